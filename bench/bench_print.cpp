// Cards as tarvo-batch --pdf and the batch dialog make them, and their floor, in one run.
//
// print/cards: a file of 10,000 cards of different plots (the run's results made before, as
// the batch holds them; each card made from its plot's fields and report, laid out with its
// balance chart and amounts, set tighter until it fits its page), written to a file as
// 写PDF writes it; per_card is the time of one card. print/cards_floor: what writing alone
// costs, the pages of 100 of the same cards laid out and recorded before, written in turn
// 10,000 times into a file the same way (each page's content made and deflated, the fonts
// at the end). At the end the medians of both and their ratio. A file's cards are made on
// one thread for each further processor that the process may use beside the one that
// writes them: pin the run to the processors it is to be measured on (taskset -c 0-3 …),
// and, on a machine that others share, take the ratio of one run, its repetitions
// interleaved (--benchmark_enable_random_interleaving=true). Their CPU column is the
// process's, all threads together: for 10,000 cards, so that its milliseconds are tenths
// of a microsecond of work per card.
//
// print/card_start_values and print/card_long: a file of one card (the start values' card
// fits at 11.5 pt; the long card, every location field, a soil short of everything,
// separate fertilisers, needs the search down to 11 pt), made in memory: mostly what any
// PDF file costs (Qt makes the fonts' subsets).
// Run offscreen, as tarvo-batch does.
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "console/console_app.h"
#include "print/document.h"
#include "print/print_render.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using 字段值 = std::vector<std::pair<参数, QString>>;

const QDate 卡日期(2026, 5, 1);

// A plot as the batch keeps it: what the run recommended and wrote.
struct 地块 {
    推荐结果 推荐;
    QString 报告;
};

地块 算(const 字段值& fields)
{
    内存表单 form;
    for (const auto& [f, v] : fields)
        form.设值(f, v);
    上下文 c{form, [] {}};
    推荐结果 result = 平衡施肥(c);
    return {std::move(result), form.信息()};
}

打印稿 卡片(const 地块& plot)
{
    const 内存表单 form(plot.推荐.字段);
    return 打印稿之(form, plot.报告, 卡日期, &plot.推荐);
}

const 字段值 长卡片字段{{参数::省, u"广西壮族自治区"_s}, {参数::市, u"南宁市"_s}, {参数::县, u"武鸣区"_s},
                       {参数::乡, u"双桥镇"_s}, {参数::村, u"伏唐村"_s}, {参数::屯, u"那王屯"_s},
                       {参数::地块, u"东坡3号"_s}, {参数::经度, u"108°16′E"_s}, {参数::纬度, u"23°9′N"_s},
                       {参数::海拔, u"120m"_s}, {参数::速效氮, u"40"_s}, {参数::速效磷, u"8"_s},
                       {参数::速效钾, u"40"_s}, {参数::速效钙, u"1.0"_s}, {参数::速效镁, u"50"_s},
                       {参数::速效硫, u"10"_s}, {参数::速效硼, u"0.3"_s}, {参数::速效铁, u"4"_s},
                       {参数::速效铜, u"0.1"_s}, {参数::速效钴, u"0.1"_s}, {参数::速效锰, u"5"_s},
                       {参数::pH, u"5.5"_s}, {参数::耕地面积, u"2.5"_s}, {参数::目标产量, u"6000"_s},
                       {参数::氮肥, u"尿素"_s}, {参数::磷肥, u"优等品钙镁磷肥"_s}, {参数::钾肥, u"硫酸钾"_s},
                       {参数::钙肥, u"优等品钙镁磷肥"_s}};

// Plots of one village with soils of their own: each card has its own numbers, names and
// amounts; a fifth keep the compound fertiliser, which the soil may meet.
const std::vector<地块>& 地块表()
{
    static const std::vector<地块> plots = [] {
        QRandomGenerator rng(26);
        const auto value = [&](double lo, double hi, int digits) {
            return QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', digits);
        };
        std::vector<地块> out;
        constexpr int count = 10'000;
        out.reserve(count);
        for (int i = 0; i < count; ++i) {
            字段值 fields = 长卡片字段;
            fields.push_back({参数::地块, u"东坡%1号"_s.arg(i + 1)});
            fields.push_back({参数::速效氮, value(20, 120, 1)});
            fields.push_back({参数::速效磷, value(3, 30, 1)});
            fields.push_back({参数::速效钾, value(20, 150, 0)});
            fields.push_back({参数::速效钙, value(0.5, 8, 2)});
            fields.push_back({参数::速效镁, value(20, 200, 0)});
            fields.push_back({参数::速效硼, value(0.1, 1, 2)});
            fields.push_back({参数::pH, value(4.5, 7.5, 1)});
            fields.push_back({参数::耕地面积, value(0.2, 30, 1)});
            fields.push_back({参数::目标产量, QString::number(3000 + 750 * rng.bounded(6))});
            if (i % 5 == 4)
                for (const 参数 f : {参数::氮肥, 参数::磷肥, 参数::钾肥})
                    fields.push_back({f, u"硫酸钾复合肥"_s});
            out.push_back(算(fields));
        }
        return out;
    }();
    return plots;
}

constexpr size_t 文件卡数 = 10'000;

void 卡片文件(benchmark::State& state)
{
    const std::vector<地块>& plots = 地块表();
    const 稿件 file{文件卡数, [&plots](size_t i) { return 卡片(plots[i % plots.size()]); }};
    QTemporaryDir dir(QDir::currentPath() + u"/bench-cards-XXXXXX"_s);
    const QString path = dir.filePath(u"cards.pdf"_s);
    for (auto _ : state)
        if (const std::optional<QString> why = 写PDF(file, path))
            state.SkipWithError(why->toStdString().c_str());
    state.counters["per_card"] = benchmark::Counter(static_cast<double>(文件卡数),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void 卡片底线(benchmark::State& state)
{
    const std::vector<地块>& plots = 地块表();
    const 稿件 laid{100, [&plots](size_t i) { return 卡片(plots[i]); }};
    QTemporaryDir dir(QDir::currentPath() + u"/bench-cards-XXXXXX"_s);
    const QString path = dir.filePath(u"floor.pdf"_s);
    for (auto _ : state)
        if (const std::optional<QString> why = 重画PDF(laid, 文件卡数, path))
            state.SkipWithError(why->toStdString().c_str());
    state.counters["per_card"] = benchmark::Counter(static_cast<double>(文件卡数),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void 写一张(benchmark::State& state, const 打印稿& card)
{
    const 稿件 one{1, [&card](size_t) { return card; }};
    for (auto _ : state) {
        std::optional<QByteArray> bytes = PDF内容(one);
        benchmark::DoNotOptimize(bytes);
    }
}

void 初始值卡片(benchmark::State& state) { 写一张(state, 卡片(算({}))); }
void 长卡片(benchmark::State& state) { 写一张(state, 卡片(算(长卡片字段))); }

// The console's report, and the medians of per_card kept for the ratio at the end.
class 比值报告 : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                if (const auto it = run.counters.find("per_card"); it != run.counters.end())
                    中位_[run.run_name.function_name] = it->second.value;
    }
    void 比()
    {
        const auto cards = 中位_.find("print/cards"), floor = 中位_.find("print/cards_floor");
        if (cards == 中位_.end() || floor == 中位_.end() || floor->second <= 0)
            return;
        std::printf("per card: %.3f ms, floor %.3f ms, ratio %.2f\n", cards->second * 1e3, floor->second * 1e3,
                    cards->second / floor->second);
    }

private:
    std::map<std::string, double> 中位_;
};

} // namespace

BENCHMARK(卡片文件)->Name("print/cards")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(卡片底线)->Name("print/cards_floor")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(初始值卡片)->Name("print/card_start_values")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(长卡片)->Name("print/card_long")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const auto app = 无窗口图形应用(argc, argv);
    benchmark::Initialize(&argc, argv);
    比值报告 report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.比();
    benchmark::Shutdown();
    return 0;
}
