// Cards as tarvo-batch and 导出PDF… make them: the recommendation's document laid out (with its
// balance chart and amounts, set tighter until it fits its page), drawn and written as the
// bytes of a PDF file with its text maps corrected. The start values' card fits at 11.5 pt;
// the long card (every location field, a soil short of everything, separate fertilisers)
// needs the search down to 11 pt. A file of one card costs mostly what any PDF file costs
// (Qt embeds the fonts' subsets and maps every code point of their faces); print/cards
// gives the time of one card in a file of 100 (per_card), as tarvo-batch --pdf spends it.
// Run offscreen, as tarvo-batch does.
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "console/console_app.h"
#include "print/document.h"
#include "print/print_render.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

打印稿 卡片(const std::vector<std::pair<参数, QString>>& fields)
{
    内存表单 form;
    for (const auto& [f, v] : fields)
        form.设值(f, v);
    上下文 c{form, [] {}};
    const 推荐结果 result = 平衡施肥(c);
    return 打印稿之(form, form.信息(), QDate(2026, 5, 1), &result);
}

void 写卡片(benchmark::State& state, const 打印稿& card)
{
    const 稿件 one{1, [&card](size_t) { return card; }};
    for (auto _ : state) {
        std::optional<QByteArray> bytes = PDF内容(one);
        benchmark::DoNotOptimize(bytes);
    }
}

void 初始值卡片(benchmark::State& state) { 写卡片(state, 卡片({})); }

打印稿 长卡片稿()
{
    return 卡片({{参数::省, u"广西壮族自治区"_s}, {参数::市, u"南宁市"_s}, {参数::县, u"武鸣区"_s},
                         {参数::乡, u"双桥镇"_s}, {参数::村, u"伏唐村"_s}, {参数::屯, u"那王屯"_s},
                         {参数::地块, u"东坡3号"_s}, {参数::经度, u"108°16′E"_s}, {参数::纬度, u"23°9′N"_s},
                         {参数::海拔, u"120m"_s}, {参数::速效氮, u"40"_s}, {参数::速效磷, u"8"_s},
                         {参数::速效钾, u"40"_s}, {参数::速效钙, u"1.0"_s}, {参数::速效镁, u"50"_s},
                         {参数::速效硫, u"10"_s}, {参数::速效硼, u"0.3"_s}, {参数::速效铁, u"4"_s},
                         {参数::速效铜, u"0.1"_s}, {参数::速效钴, u"0.1"_s}, {参数::速效锰, u"5"_s},
                         {参数::pH, u"5.5"_s}, {参数::耕地面积, u"2.5"_s}, {参数::目标产量, u"6000"_s},
                         {参数::氮肥, u"尿素"_s}, {参数::磷肥, u"优等品钙镁磷肥"_s}, {参数::钾肥, u"硫酸钾"_s},
                         {参数::钙肥, u"优等品钙镁磷肥"_s}});
}

void 长卡片(benchmark::State& state) { 写卡片(state, 长卡片稿()); }

// 100 cards, the two kinds in turn.
void 卡片文件(benchmark::State& state)
{
    const std::vector<打印稿> cards{卡片({}), 长卡片稿()};
    constexpr size_t count = 100;
    const 稿件 file{count, [&cards](size_t i) { return cards[i % 2]; }};
    for (auto _ : state) {
        std::optional<QByteArray> bytes = PDF内容(file);
        benchmark::DoNotOptimize(bytes);
    }
    // Seconds per card ("3.4m" is 3.4 ms).
    state.counters["per_card"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(卡片文件)->Name("print/cards")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(初始值卡片)->Name("print/card_start_values")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(长卡片)->Name("print/card_long")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const auto app = 无窗口图形应用(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
