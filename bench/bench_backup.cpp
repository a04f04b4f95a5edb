// One save of the form (encode + atomic replace of backdata.txt) and one restore, each
// reported as the median over repetitions.
#include "form/memory_form.h"
#include "persistence/backup.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void 保存(benchmark::State& state)
{
    QTemporaryDir dir;
    const 内存表单 form;
    for (auto _ : state)
        备份(form, dir.path());
}

void 读回(benchmark::State& state)
{
    QTemporaryDir dir;
    备份(内存表单(), dir.path());
    内存表单 form;
    for (auto _ : state) {
        还原(form, dir.path());
        benchmark::DoNotOptimize(form);
    }
}

} // namespace

BENCHMARK(保存)->Name("save")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(读回)->Name("restore")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
