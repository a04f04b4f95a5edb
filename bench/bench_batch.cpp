// tarvo-batch, the computation alone: one plot from its sheet row to its result (the
// import's matching and cell texts, the typed values, the whole run of 平衡施肥 on a fresh
// in-memory form), over a set of varied plots; and the XML of a plot's rows of the output
// (its row of 施肥建议, its rows of 用量), which the same worker makes. bench/batch.sh times
// whole runs, sheet in to sheet out, with their peak memory.
#include "batch/batch.h"
#include "batch/output.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Row 1 as a sheet laid out for the program: a running number, the 28 import names, the
// seven typed fields.
std::vector<格> 列名()
{
    std::vector<格> out{格::文字(u"编号"_s)};
    for (const QString& name : 参数名())
        out.push_back(格::文字(name));
    for (const 参数 f : 输入项)
        out.push_back(格::文字(描述(f).标题.toString()));
    return out;
}

格 数(QRandomGenerator& rng, double lo, double hi)
{
    return 格::读数字(QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', 2).toStdString());
}

// Plots of every kind: acid and alkaline soils, deficient and rich, both layouts.
std::vector<std::vector<格>> 地块(int count)
{
    QRandomGenerator rng(12);
    const QStringList n{u"尿素"_s, u"硫酸铵"_s, u"硫酸钾复合肥"_s}, k{u"硫酸钾"_s, u"硫酸钾复合肥"_s};
    std::vector<std::vector<格>> rows;
    for (int i = 0; i < count; ++i) {
        std::vector<格> row{格::读数字(std::to_string(i + 1))};
        for (int c = 0; c < 10; ++c)
            row.push_back(格::文字(u"东岭"_s));
        for (size_t s = 0; s < 18; ++s)
            row.push_back(数(rng, 养分()[s].值 * 0.5, 养分()[s].值 * 2.0));
        row[1 + 25] = 数(rng, 4.5, 8.5); // pH
        row[1 + 26] = 数(rng, 1.1, 1.5); // bulk density
        row.push_back(格::读数字("1"));
        row.push_back(格::读数字(std::to_string(3000 + 750 * rng.bounded(10))));
        row.push_back(格::文字(n[rng.bounded(3)]));
        row.push_back(格::文字(u"重过磷酸钙"_s));
        row.push_back(格::文字(k[rng.bounded(2)]));
        row.push_back(格::文字(u"石灰"_s));
        row.push_back(格::文字(u"硼酸"_s));
        rows.push_back(std::move(row));
    }
    return rows;
}

void 每地块(benchmark::State& state)
{
    const 批表头 header(列名());
    const std::vector<std::vector<格>> rows = 地块(1000);
    size_t i = 0;
    for (auto _ : state) {
        地块结果 r = 计算地块(header, rows[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % rows.size();
    }
}

void 每地块的行(benchmark::State& state)
{
    const 批表头 header(列名());
    std::vector<地块结果> plots;
    for (const std::vector<格>& row : 地块(1000))
        plots.push_back(计算地块(header, row));
    size_t i = 0;
    for (auto _ : state) {
        行文本 advice = 建议表写者::建议行(plots[i]);
        std::vector<行文本> amounts = 建议表写者::用量行(plots[i]);
        benchmark::DoNotOptimize(advice);
        benchmark::DoNotOptimize(amounts);
        i = (i + 1) % plots.size();
    }
}

} // namespace

BENCHMARK(每地块的行)->Name("batch/rows_per_plot")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(每地块)->Name("batch/per_plot")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
