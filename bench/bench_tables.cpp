// The import of one sheet as .xlsx, .xls and .csv: 30 columns (a plot name, the 28 import
// names, a remark) and rows of plots, the plot's name a text and numbers in the other
// columns (every third with one decimal), as bench_xlsx's wide sheet. An .xls holds at most
// 65,536 rows: every kind is timed at 30 x 65,536 (row 1 and 65,535 plots), .xlsx and .csv
// also at 30 x 100,000. Each is timed through InputDataFile (open, read, ws_data, the 28
// names), and, for the batch, read row by row.
//
//   bench_tables                    Google Benchmark run over all of them
//   bench_tables --make DIR         writes the files into DIR
//   bench_tables --import FILE      one import; prints its milliseconds
//   bench_tables --rows FILE        one read row by row, every cell decoded; prints its milliseconds
// The .xlsx is the program's own writer's (inline strings), the .xls the tests' record writer's
// (shared strings, NUMBER records), the CSV UTF-8 with commas and CR LF; a second CSV of
// 100,000 rows has every cell quoted and LF line ends, as some database exports write it.
#include "commands/import.h"
#include "form/memory_form.h"
#include "form/parameters.h"
#include "xlsx/reader.h"
#include "xlsx/writer.h"
#include "xlsx/xls_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

QStringList 表头()
{
    QStringList out{QStringLiteral("地块")};
    out += 参数名();
    out.append(QStringLiteral("备注"));
    return out;
}

// The value of row r (from 2), column c (from 2 to 30).
double 值(int r, int c)
{
    const int v = (r * 31 + c * 17) % 1000;
    return c % 3 == 0 ? v / 10.0 : v;
}

void 写xlsx(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create " + path.toStdString());
    簿写者 book(file);
    表写者& sheet = book.加表(QStringLiteral("Sheet1"));
    sheet.开始行();
    for (const QString& h : 表头())
        sheet.文本(h);
    sheet.结束行();
    for (int r = 2; r <= rows + 1; ++r) {
        sheet.开始行();
        sheet.文本(QStringLiteral("地块%1").arg(r - 1));
        for (int c = 2; c <= 30; ++c)
            sheet.数(值(r, c));
        sheet.结束行();
    }
    book.完成();
}

void 写xls(const QString& path, int rows)
{
    using namespace xls夹具;
    簿 b;
    b.共享串 = 表头();
    QByteArray cells;
    cells.reserve(static_cast<qsizetype>(rows) * 30 * 18);
    for (int c = 0; c < 30; ++c)
        cells += 共享串格(0, c, static_cast<quint32>(c));
    for (int r = 2; r <= rows + 1; ++r) {
        b.共享串.append(QStringLiteral("地块%1").arg(r - 1));
        cells += 共享串格(r - 1, 0, static_cast<quint32>(b.共享串.size() - 1));
        for (int c = 2; c <= 30; ++c)
            cells += 数格(r - 1, c - 1, 值(r, c));
    }
    b.工作表记录 = {cells};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(复合文件(工作簿流(b)).文件) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void 写csv(const QString& path, int rows, bool quoted = false)
{
    const QByteArray end = quoted ? "\n" : "\r\n";
    const char* const 数式 = quoted ? ",\"%.1f\"" : ",%.1f";
    const char* const 整式 = quoted ? ",\"%d\"" : ",%d";
    QByteArray out = quoted ? "\"" + 表头().join(u"\",\"").toUtf8() + "\"" + end : 表头().join(u',').toUtf8() + end;
    char buf[32];
    for (int r = 2; r <= rows + 1; ++r) {
        out += (quoted ? "\"地块" : "地块") + QByteArray::number(r - 1) + (quoted ? "\"" : "");
        for (int c = 2; c <= 30; ++c) {
            const double x = 值(r, c);
            const int n = c % 3 == 0 ? std::snprintf(buf, sizeof buf, 数式, x) : std::snprintf(buf, sizeof buf, 整式, static_cast<int>(x));
            out.append(buf, n);
        }
        out += end;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

const char* const 名[] = {"wide_65536.xlsx",  "wide_65536.xls",  "wide_65536.csv",
                         "wide_100000.xlsx", "wide_100000.csv", "wide_100000-quoted-lf.csv"};

void 全写(const QString& dir)
{
    const auto at = [&](int i) { return dir + u'/' + QString::fromLatin1(名[i]); };
    写xlsx(at(0), 65535);
    写xls(at(1), 65535);
    写csv(at(2), 65535);
    写xlsx(at(3), 100000);
    写csv(at(4), 100000);
    写csv(at(5), 100000, true);
}

void 导入(const QString& path)
{
    内存表单 form;
    InputDataFile(form, [&] { return path; });
    if (form.值(参数::速效氮) == 缺失)
        throw std::runtime_error("the import read nothing");
    benchmark::DoNotOptimize(form.值(参数::速效氮));
}

long long 逐行(const QString& path)
{
    long long cells = 0;
    逐行读表(path, 行回调{{}, [&](int, std::vector<格>& row) { cells += static_cast<long long>(row.size()); }});
    return cells;
}

QString g_dir;

void BM_import(benchmark::State& state)
{
    const QString path = g_dir + u'/' + QString::fromLatin1(名[state.range(0)]);
    for (auto _ : state)
        导入(path);
    state.SetLabel(名[state.range(0)]);
}
BENCHMARK(BM_import)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_rows(benchmark::State& state)
{
    const QString path = g_dir + u'/' + QString::fromLatin1(名[state.range(0)]);
    long long cells = 0;
    for (auto _ : state)
        cells = 逐行(path);
    state.SetLabel(std::string(名[state.range(0)]) + ", " + std::to_string(cells) + " cells");
}
BENCHMARK(BM_rows)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --make, --import and --rows take a file; any other arguments are Google Benchmark's.
    const bool mode = argc == 3
        && (std::strcmp(argv[1], "--make") == 0 || std::strcmp(argv[1], "--import") == 0 || std::strcmp(argv[1], "--rows") == 0);
    if (mode) {
        const QString arg = QString::fromLocal8Bit(argv[2]);
        if (std::strcmp(argv[1], "--make") == 0) {
            QDir().mkpath(arg);
            全写(arg);
            return 0;
        }
        QElapsedTimer t;
        t.start();
        if (std::strcmp(argv[1], "--import") == 0)
            导入(arg);
        else
            逐行(arg);
        std::printf("%.3f\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
        return 0;
    }
    QTemporaryDir dir;
    g_dir = dir.path();
    全写(g_dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
