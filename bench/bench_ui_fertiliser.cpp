// One complete balanced-fertilisation run through the real window: the button "平衡施肥"
// clicked on the start values, with its four saves of the backup file.
#include "window/main_form.h"
#include "window/startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui_bench_main.h"

namespace {
void 平衡施肥按钮(benchmark::State& state)
{
    QTemporaryDir dir;
    主窗口 root = 启动([&] { return dir.path(); });
    root.窗口->show();
    QApplication::processEvents();
    auto* button = root.窗口->findChild<QPushButton*>(QStringLiteral("平衡施肥"));
    for (auto _ : state) {
        button->click();
        // The first run clears the Ca choice; put the start choice back so that every run
        // computes the same report.
        root.界面->设值(参数::钙肥, QStringLiteral("优等品钙镁磷肥"));
    }
    state.SetLabel(std::to_string(root.界面->技术内容()->toPlainText().size()) + " characters of report");
}
BENCHMARK(平衡施肥按钮)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

TARVO_UI_BENCHMARK_MAIN()
