// The size-change handler of the information area: the time per size-change event at
// three window widths, through the real widget (offscreen).
#include "window/main_form.h"
#include "window/startup.h"

#include <QApplication>
#include <QMainWindow>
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
} // namespace

TARVO_UI_BENCHMARK_MAIN()
