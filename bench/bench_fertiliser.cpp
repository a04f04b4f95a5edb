// One complete balanced-fertilisation run on the in-memory form, without file I/O (the
// save is a no-op): the start values (compound report) and an acid soil with separate
// fertilisers. Median over repetitions.
#include "fertiliser/catalogue.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void 运行(benchmark::State& state, const std::vector<std::pair<参数, QString>>& fields)
{
    内存表单 form;
    for (const auto& [field, text] : fields)
        form.设值(field, text);
    上下文 context {form, [] {}};
    for (auto _ : state) {
        // A run leaves the form in a state from which the next run writes the same report.
        平衡施肥(context);
        benchmark::DoNotOptimize(form);
    }
}

void 起始值(benchmark::State& state) { 运行(state, {}); }

void 酸性土(benchmark::State& state)
{
    运行(state, {{参数::速效氮, u"40"_s}, {参数::速效磷, u"8"_s}, {参数::速效钾, u"40"_s},
                 {参数::速效钙, u"1.0"_s}, {参数::速效镁, u"50"_s}, {参数::有机质, u"15"_s},
                 {参数::pH, u"5.5"_s}, {参数::容重, u"1.3"_s}, {参数::目标产量, u"6000"_s},
                 {参数::氮肥, 品名::尿素.toString()}, {参数::磷肥, 品名::重过磷酸钙.toString()},
                 {参数::钾肥, 品名::硫酸钾.toString()}, {参数::钙肥, 品名::石灰.toString()}});
}

} // namespace

BENCHMARK(起始值)->Name("run/start_values")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(酸性土)->Name("run/acid_soil")->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
