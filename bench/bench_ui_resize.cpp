// The size-change handler of the information area: the time per size-change event at
// three window widths while the banner shows (drawn anew each time), and with a
// recommendation on screen (which stays), through the real widget (offscreen).
#include "window/main_form.h"
#include "window/startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui_bench_main.h"

namespace {
void 尺寸改变(benchmark::State& state)
{
    QTemporaryDir dir;
    主窗口 root = 启动([&] { return dir.path(); });
    root.窗口->show();
    QApplication::processEvents();
    信息区* area = root.界面->技术内容();
    const int width = static_cast<int>(state.range(0));
    const int height = area->height();
    int n = 0;
    for (auto _ : state) {
        // Alternate by one pixel so that every resize is a real size change.
        area->resize(width + (n++ & 1), height);
    }
    state.SetLabel("text width " + std::to_string(area->viewport()->width()));
}
BENCHMARK(尺寸改变)->Arg(1920)->Arg(1200)->Arg(600)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A recommendation on screen: within one bracket a size change only lays the text out
// anew; across brackets (the area's width alternating with the second argument) its body
// text also takes the other bracket's body font every time.
void 尺寸改变_推荐(benchmark::State& state)
{
    QTemporaryDir dir;
    主窗口 root = 启动([&] { return dir.path(); });
    root.窗口->show();
    QApplication::processEvents();
    root.窗口->findChild<QPushButton*>(QStringLiteral("平衡施肥"))->click();
    信息区* area = root.界面->技术内容();
    const QString shown = area->toPlainText();
    const int width = static_cast<int>(state.range(0));
    const int other = state.range(1) > 0 ? static_cast<int>(state.range(1)) : width + 1;
    const int height = area->height();
    int n = 0;
    for (auto _ : state)
        area->resize(n++ & 1 ? other : width, height);
    if (area->toPlainText() != shown)
        state.SkipWithError("the recommendation did not stay");
    state.SetLabel("text width " + std::to_string(area->viewport()->width()));
}
BENCHMARK(尺寸改变_推荐)->Args({1920, 0})->Args({1920, 1200})->Args({600, 0})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

TARVO_UI_BENCHMARK_MAIN()
