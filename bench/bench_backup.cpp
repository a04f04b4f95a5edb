// One save of the form (encode + synced atomic replace of backdata.txt + sync of the data
// folder) and one restore, each reported as the median over repetitions. Two more saves
// show what the syncs cost: without the folder's sync, and without any sync.
// The folder is made beside the working directory, on the disk that the build is on.
#include "form/memory_form.h"
#include "persistence/backup.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString 无事(const QString&) { return {}; }
QString 无事(const 待同步文件&) { return {}; }

void 保存(benchmark::State& state, 备份同步 calls)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-backup-XXXXXX"));
    const 内存表单 form;
    const 备份同步 before = 换同步(calls);
    for (auto _ : state)
        备份(form, dir.path());
    换同步(before);
}

void 读回(benchmark::State& state)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-backup-XXXXXX"));
    备份(内存表单(), dir.path());
    内存表单 form;
    for (auto _ : state) {
        还原(form, dir.path());
        benchmark::DoNotOptimize(form);
    }
}

} // namespace

BENCHMARK_CAPTURE(保存, shipped, 系统同步())->Name("save")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(保存, no_folder_sync, 备份同步{系统同步().文件, &无事})
    ->Name("save without the folder sync")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(保存, no_sync, 备份同步{&无事, &无事})
    ->Name("save without our syncs")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(读回)->Name("restore")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
