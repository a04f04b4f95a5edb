// The spreadsheet reader on generated workbooks: 30 columns x 1,000 and x 100,000 rows, a
// sparse sheet with values in A1 and XFD1048576, and a sheet of 2 million empty styled
// cells. Each is timed through InputDataFile (open, stream, ws_data, the 28 names), read
// whole row by row (逐行读表, every cell decoded, as the batch reads a sheet), and against
// the floor any reader stands on: opening the package and inflating its sheet and
// shared-string parts with the same libzip and zlib.
//
//   bench_xlsx                      Google Benchmark run over all four, then --ratio 5
//   bench_xlsx --ratio [RUNS]       the read of every cell of the 30 x 100,000 sheet against
//                                   its floor, interleaved RUNS times (default 9): both
//                                   medians and their ratio (goal: at most 1.2)
//   bench_xlsx --make DIR           writes the four workbooks into DIR
//   bench_xlsx --import FILE        one import; prints its milliseconds
//   bench_xlsx --rows FILE          one read of every cell; prints its milliseconds
//   bench_xlsx --inflate FILE       inflates the sheet part once; prints its milliseconds
//   bench_xlsx --floor FILE         the floor of --rows once; prints its milliseconds
// bench/xlsx_vs_openpyxl.sh runs --make, --import and --inflate against openpyxl, with peak
// memory.
#include "commands/import.h"
#include "form/memory_form.h"
#include "form/parameters.h"
#include "xlsx/reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <zip.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Spreadsheet columns count in base 26 without a zero digit, so 1 is subtracted before each
// remainder and each division. For c = 28, 27 % 26 = 1 gives B and 27 / 26 = 1 then gives A, which
// makes AB. Column numbers start at 1; 0 yields an empty string.
std::string 列名(int c)
{
    std::string s;
    for (; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// Two cell formats: index 0 is plain, index 1 shows two decimals. Cells written with s="1" refer
// to the second by its position, so the order of the xf elements matters.
const char* const 样式 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts><cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)";

using 档 = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// Writes a workbook whose sheet XML comes from body (called with a sink for the rows),
// with the given shared strings. The parts are deflated at zlib's default level, and held
// in memory until the archive is written at its close.
void 写簿(const QString& path, const std::function<void(const std::function<void(const std::string&)>&)>& body,
          const std::vector<std::string>& strings)
{
    // libzip keeps only a pointer to each part's bytes, so they must stay in place until zip_close
    // reads them. A deque never moves its elements when it grows; a vector would, and short
    // strings carry their bytes inside themselves.
    std::deque<std::string> contents; // outlive the archive
    // With zip_discard as deleter, an exception on the way out drops the archive without writing
    // it.
    档 zip(zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr), &zip_discard);
    if (!zip)
        throw std::runtime_error("cannot create " + path.toStdString());
    // Adds one part to the archive under the given name. The string is moved into contents first,
    // so the source's pointer refers to the stored copy and not to the parameter, which dies with
    // the call.
    const auto text = [&](const char* name, std::string content) {
        const std::string& data = contents.emplace_back(std::move(content));
        zip_source_t* source = zip_source_buffer(zip.get(), data.data(), data.size(), 0);
        // A successful zip_file_add takes over the source; after a failure it still belongs to the
        // caller, hence the zip_source_free below. That call accepts null, which covers a source
        // that could not be made.
        const zip_int64_t index = source ? zip_file_add(zip.get(), name, source, 0) : -1;
        if (index < 0) {
            zip_source_free(source);
            throw std::runtime_error("cannot write a part");
        }
        if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) < 0)
            throw std::runtime_error("cannot deflate a part");
    };
    // Every part but the styles gets this declaration in front; 样式 carries its own.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    text("[Content_Types].xml", decl + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)");
    text("_rels/.rels", decl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    text("xl/workbook.xml", decl + R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    text("xl/_rels/workbook.xml.rels", decl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
    text("xl/styles.xml", 样式);
    // The strings go into the XML unescaped, so callers must pass text without & or <. Their order
    // fixes the indexes that cells of type s use, starting at 0.
    std::string s = decl + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
        + std::to_string(strings.size()) + "\" uniqueCount=\"" + std::to_string(strings.size()) + "\">";
    for (const std::string& t : strings)
        s += "<si><t>" + t + "</t></si>";
    text("xl/sharedStrings.xml", s + "</sst>");
    s = decl + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>";
    // The body runs once, at this point, and its pieces are appended to one string. The sheet's
    // whole XML is therefore in memory before it is compressed.
    body([&](const std::string& piece) { s += piece; });
    text("xl/worksheets/sheet1.xml", s + "</sheetData></worksheet>");
    // The parts are read, deflated and written to disk only here. If this fails, the handle is
    // still owned by zip and its deleter frees it; after success it must be released, or it would
    // be freed twice.
    if (zip_close(zip.get()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    zip.release(); // freed by its close
}

// A header row of 30 columns (a plot name, the 28 import names, a remark) and rows of
// plots: the plot's name as a shared string, numbers in the other columns.
void 写宽表(const QString& path, int rows)
{
    std::vector<std::string> strings{"地块"};
    for (const QString& name : 参数名())
        strings.push_back(name.toStdString());
    strings.push_back("备注");
    // The plot names follow the headings in the shared strings. With 30 headings, row 2 uses index
    // 30 + 0, which is the first plot name, and row 3 uses index 31.
    const size_t headers = strings.size();
    for (int r = 2; r <= rows + 1; ++r)
        strings.push_back("地块" + std::to_string(r - 1));
    写簿(path, [&](const auto& out) {
        std::string row = "<row r=\"1\" spans=\"1:30\">";
        // Column c takes string c - 1, so the 30 columns rely on there being exactly 28 import
        // names between the plot heading and the remark.
        for (int c = 1; c <= 30; ++c)
            row += "<c r=\"" + 列名(c) + "1\" t=\"s\"><v>" + std::to_string(c - 1) + "</v></c>";
        out(row + "</row>");
        for (int r = 2; r <= rows + 1; ++r) {
            const std::string n = std::to_string(r);
            row = "<row r=\"" + n + "\" spans=\"1:30\">";
            row += "<c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(headers + static_cast<size_t>(r - 2)) + "</v></c>";
            for (int c = 2; c <= 30; ++c) {
                // Repeatable values from 0 to 999 that vary by row and column. In row 2, column 2
                // gives (62 + 34) % 1000 = 96, written as 96; column 3 gives 113, written with one
                // decimal as 11.3 because its number divides by 3.
                const int v = (r * 31 + c * 17) % 1000;
                if (c % 3 == 0)
                    row += "<c r=\"" + 列名(c) + n + "\" s=\"1\"><v>" + std::to_string(v / 10) + "." + std::to_string(v % 10) + "</v></c>";
                else
                    row += "<c r=\"" + 列名(c) + n + "\"><v>" + std::to_string(v) + "</v></c>";
            }
            out(row + "</row>");
        }
    }, strings);
}

// XFD1048576 is the last cell an xlsx sheet can have, column 16,384 of row 1,048,576. Two cells
// this far apart show whether the import's cost follows the cells present or the range they span.
void 写稀疏表(const QString& path)
{
    写簿(path, [](const auto& out) {
        out(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)");
    }, {"地块"});
}

// Headings and one plot in A1:C2, then 2,000 rows x 1,000 columns of styled empty cells.
void 写空格表(const QString& path)
{
    写簿(path, [](const auto& out) {
        out(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>)"
            R"(<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2"><v>60</v></c><c r="C2"><v>6.5</v></c></row>)");
        // Rows 3 to 2002 make 2,000 rows, times 1,000 columns. Each cell has a style but no value,
        // so all this XML adds no data to the plot above.
        for (int r = 3; r <= 2002; ++r) {
            const std::string n = std::to_string(r);
            std::string row = "<row r=\"" + n + "\">";
            for (int c = 1; c <= 1000; ++c)
                row += "<c r=\"" + 列名(c) + n + "\" s=\"1\"/>";
            out(row + "</row>");
        }
    }, {"地块", "速效氮", "pH", "1号"});
}

// The position in this array is the benchmark argument, and 全写 pairs each position with its
// generator. A new workbook needs an entry here, a call there and a wider DenseRange.
const char* const 名[] = {"wide_1000.xlsx", "wide_100000.xlsx", "sparse_A1_XFD1048576.xlsx", "empty_styled_2M.xlsx"};

void 全写(const QString& dir)
{
    写宽表(dir + u'/' + QString::fromLatin1(名[0]), 1000);
    写宽表(dir + u'/' + QString::fromLatin1(名[1]), 100000);
    写稀疏表(dir + u'/' + QString::fromLatin1(名[2]));
    写空格表(dir + u'/' + QString::fromLatin1(名[3]));
}

// Each call starts from a new form, so no import sees values left by the one before. The callback
// supplies the path that InputDataFile asks for, and reading one field afterwards keeps the result
// in use.
void 导入(const QString& path)
{
    内存表单 form;
    InputDataFile(form, [&] { return path; });
    benchmark::DoNotOptimize(form.值(参数::速效氮));
}

// Inflates the named parts of the package at path, as the reader's inflating thread does
// (libzip, blocks of 256 KiB); the bytes they hold.
qint64 解压(const QString& path, std::initializer_list<const char*> parts)
{
    const 档 zip(zip_open(path.toUtf8().constData(), ZIP_RDONLY, nullptr), &zip_discard);
    if (!zip)
        throw std::runtime_error("cannot open the package");
    static char buf[256 * 1024];
    qint64 total = 0;
    for (const char* part : parts) {
        zip_file_t* f = zip_fopen(zip.get(), part, 0);
        if (!f)
            throw std::runtime_error(std::string("cannot open part ") + part);
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
            total += n;
        zip_fclose(f);
    }
    return total;
}

qint64 解压表(const QString& path) { return 解压(path, {"xl/worksheets/sheet1.xml"}); }
// The floor of 读全表: what any reader of every cell must at least do.
qint64 底(const QString& path) { return 解压(path, {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}); }

// Every cell of the sheet, decoded and looked at; the count of cells that hold a value.
long long 读全表(const QString& path)
{
    long long cells = 0;
    double sum = 0;
    行回调 sink;
    sink.行 = [&](int, std::vector<格>& row) {
        for (const 格& c : row) {
            cells += !c.空的();
            sum += c.数值();
        }
    };
    逐行读表(path, sink);
    benchmark::DoNotOptimize(sum);
    return cells;
}

double 毫秒(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double 中值(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The read of every cell of the 30 x 100,000 sheet against its floor, in turns so that a
// change in the machine's load falls on both alike.
void 比(const QString& path, int runs)
{
    const qint64 bytes = 底(path); // warms the page cache
    const long long cells = 读全表(path);
    std::vector<double> reads, floors;
    for (int i = 0; i < runs; ++i) {
        floors.push_back(毫秒([&] { 底(path); }));
        reads.push_back(毫秒([&] { 读全表(path); }));
        std::printf("run %d: read %.1f ms, floor %.1f ms\n", i + 1, reads.back(), floors.back());
    }
    const double read = 中值(reads), floor = 中值(floors);
    std::printf("%s: %lld cells, %.1f MiB of XML\n", 名[1], cells, static_cast<double>(bytes) / (1 << 20));
    std::printf("median: read every cell %.1f ms, floor (inflate sheet + shared strings) %.1f ms\n", read, floor);
    std::printf("ratio read / floor: %.2f (goal <= 1.2)\n", read / floor);
}

// Folder of the generated workbooks. The benchmarks are registered before main runs, so they read
// it only when executed, and main must set it before that.
QString g_dir;

void BM_import(benchmark::State& state)
{
    const QString path = g_dir + u'/' + QString::fromLatin1(名[state.range(0)]);
    for (auto _ : state)
        导入(path);
    state.SetLabel(名[state.range(0)]);
}
// Both ends of DenseRange are included, giving all four workbooks. The fixed count of 3 replaces
// the library's own search for an iteration count.
BENCHMARK(BM_import)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_inflate_sheet(benchmark::State& state)
{
    const QString path = g_dir + u'/' + QString::fromLatin1(名[state.range(0)]);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = 解压表(path);
    state.SetLabel(std::string(名[state.range(0)]) + ", " + std::to_string(bytes >> 20) + " MiB of XML");
}
BENCHMARK(BM_inflate_sheet)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_rows(benchmark::State& state)
{
    const QString path = g_dir + u'/' + QString::fromLatin1(名[state.range(0)]);
    long long cells = 0;
    for (auto _ : state)
        cells = 读全表(path);
    state.SetLabel(std::string(名[state.range(0)]) + ", " + std::to_string(cells) + " cells");
}
BENCHMARK(BM_rows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_floor_rows(benchmark::State& state)
{
    const QString path = g_dir + u'/' + QString::fromLatin1(名[state.range(0)]);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = 底(path);
    state.SetLabel(std::string(名[state.range(0)]) + ", sheet and shared strings, " + std::to_string(bytes >> 20)
                   + " MiB");
}
BENCHMARK(BM_floor_rows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && argc <= 3 && std::strcmp(argv[1], "--ratio") == 0) {
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + QString::fromLatin1(名[1]);
        写宽表(path, 100000);
        比(path, argc == 3 ? std::max(1, std::atoi(argv[2])) : 9);
        return 0;
    }
    if (argc == 3) {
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
        else if (std::strcmp(argv[1], "--rows") == 0)
            读全表(arg);
        else if (std::strcmp(argv[1], "--inflate") == 0)
            解压表(arg);
        else if (std::strcmp(argv[1], "--floor") == 0)
            底(arg);
        else
            return 2;
        std::printf("%.3f\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
        return 0;
    }
    QTemporaryDir dir;
    g_dir = dir.path();
    全写(g_dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (argc == 1) // not for a chosen benchmark
        比(g_dir + u'/' + QString::fromLatin1(名[1]), 5);
    return 0;
}
