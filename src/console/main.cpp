// tarvo-batch: the recommendation for every plot of a sheet, from the command line.
#include "batch/batch.h"
#include "batch/cells.h"
#include "cards/cards.h"
#include "console/console_app.h"
#include "print/print_render.h"
#include "shell/console.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Shared by the help text and by the message for a command line that 读参数 refuses.
const QString 用法 = QStringLiteral(
    "用法：tarvo-batch [--pdf 卡片.pdf] [--area-unit ha|mu] [--yield-unit ha|mu] 输入表 输出.xlsx；tarvo-batch --cells 表格文件");

// A Windows console gets the text as UTF-16, whatever its code page; a file or a pipe UTF-8.
void 写(std::FILE* to, const QString& text) { 写到控制台(to, text); }

void 消息(const QString& line) { 写(stderr, QStringLiteral("tarvo-batch: ") + line + u'\n'); }

// Progress redraws its line with a carriage return, which only makes sense on a terminal; main
// asks this once, before the run starts.
bool 错误输出是终端()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

QString 帮助()
{
    return 用法 + QStringLiteral(
                    "\n\n"
                    "为表中每个地块计算平衡施肥建议，写成一张新表。\n"
                    "输入：.xlsx、.xls（Excel 97-2003、Excel 5.0/95）或 .csv 表格（UTF-8 或 GB18030/GBK，\n"
                    "  逗号、制表符或分号分隔），按文件内容而非扩展名识别；工作簿取活动工作表。\n"
                    "  第 1 行为列名，以下每行一个地块，空行跳过。\n"
                    "  列名含 省、市、区(县)、镇(乡)、村、屯、地块、经度、纬度、海拔、氮、磷、钾、钙、镁、硫、\n"
                    "  硼、钼、铁、锌、铜、钴、锰、氯、有机质、pH、土壤容重、耕层厚度 的列，按导入耕地参数的规则读入；\n"
                    "  列名含“面积”和“目标产量”的列（各取最左边的一列）按列名中的单位读入，换算成公顷和\n"
                    "  ㎏/公顷：公顷、hm²、ha 不换算，亩 面积÷15、每亩产量×15，㎡、m²、平方米 面积÷10000；\n"
                    "  列名没有单位时按公顷、㎏/公顷读入。没有面积列时各地块的面积为“--”，不计算本地块用量。\n"
                    "  列名恰为 氮肥、磷肥、钾肥、钙肥、微肥 的列，填入这些项，如同手工输入；没有的项取初始值。\n"
                    "  A 列是样品列（样品编号等），原样写出，不读入参数。\n"
                    "  若第一次计算改用了分开施用的肥料，就随即再算一次，与在窗口中按“平衡施肥”相同。\n"
                    "输出：三张工作表。\n"
                    "  “施肥建议”：每个地块一行，A 列、计算后的 35 项参数（列名与导入时相同，可再次导入）、\n"
                    "    完整的施肥建议，以及没有读入的其他列；\n"
                    "  “用量”：每个地块每种有每公顷用量的肥料一行（样品、行号、肥料、每公顷用量、单位、\n"
                    "    面积、本地块用量），都是数值；\n"
                    "  “汇总”：每种肥料的合计用量和地块数。\n"
                    "  输出文件写在同一文件夹的临时文件中，读回检查无误后才替换原有文件。\n"
                    "  “用量”超过 1048576 行时接着写在“用量(2)”“用量(3)”……中。\n"
                    "退出码：0 全部计算完成；1 中途停止（原有输出文件不变），或文件已替换但未能写到磁盘上；\n"
                    "  2 输入文件或参数有误（不写输出）。\n"
                    "\n"
                    "  --pdf 卡片.pdf  另写一个 PDF 文件，每个地块一张施肥建议卡（样品编号、地块、土壤养分表、\n"
                    "                  施肥建议），每张卡从新的一页开始，页码按这个地块计；写不成时退出码为 1，\n"
                    "                  输出文件与原有的卡片文件都不变\n"
                    "  --area-unit ha|mu   面积列按公顷（ha）或亩（mu）读入，不看列名中的单位\n"
                    "  --yield-unit ha|mu  目标产量列按每公顷（ha）或每亩（mu）读入，不看列名中的单位\n"
                    "  --cells 表格文件  按程序读到的样子列出表格已用区域的单元格：每行一行，单元格以制表符分隔，\n"
                    "                  文本中的制表符、换行和反斜杠写作 \\t、\\n、\\\\，数字为能读回原值的最短写法，\n"
                    "                  日期为 ISO 文本，公式单元格为导入所取的内容（.xlsx 为公式文本，.xls 为最后的计算结果）；\n"
                    "                  读不了时退出码为 2\n"
                    "  --help          显示本说明\n"
                    "  --version       显示版本\n");
}

// The arguments: [--pdf CARDS.pdf] [--area-unit U] [--yield-unit U] INPUT OUTPUT, the
// options anywhere before the two files or between them, each once. Nothing when they are
// not that.
struct 参数行 {
    QString 输入, 输出;
    // Empty when --pdf was not given; main then leaves the card settings at their defaults.
    std::optional<QString> 卡片;
    单位选择 单位;
};

// The match is exact and case-sensitive, so "MU" gives nothing, and 读参数 then refuses the whole
// command line.
std::optional<面积单位> 读单位名(const QString& name)
{
    if (name == u"ha")
        return 面积单位::公顷;
    if (name == u"mu")
        return 面积单位::亩;
    return std::nullopt;
}

std::optional<参数行> 读参数(const QStringList& args)
{
    参数行 out;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--pdf") {
            // A second --pdf, a missing value and an empty one are refused. So is a value that
            // starts with "-": in "--pdf --area-unit mu" the next option is not swallowed as the
            // name of the card file.
            if (out.卡片 || i + 1 >= args.size() || args[i + 1].isEmpty() || args[i + 1].startsWith(u'-'))
                return std::nullopt;
            // The increment steps over the value, so the loop does not count it as one of the two
            // files.
            out.卡片 = args[++i];
        } else if (args[i] == u"--area-unit" || args[i] == u"--yield-unit") {
            // A reference to the optional that this option fills, so one branch serves both units
            // and an already filled one reveals a repeat.
            std::optional<面积单位>& unit = args[i] == u"--area-unit" ? out.单位.面积 : out.单位.产量;
            // The order of the tests matters: a repeat is caught before the assignment could
            // overwrite it, and the bound is checked before args[i + 1] is read. The assignment
            // itself is the last test: "mu" fills the unit and goes on, while "acre" leaves it
            // empty and ends in the refusal.
            if (unit || i + 1 >= args.size() || !(unit = 读单位名(args[i + 1])))
                return std::nullopt;
            ++i;
        } else if (args[i].startsWith(u'-') || args[i].isEmpty()) {
            // Unknown options end here, and so does a file name that begins with "-"; such a file
            // can still be given with a path in front, as in "./-a.csv".
            return std::nullopt;
        } else {
            files.append(args[i]);
        }
    }
    if (files.size() != 2)
        return std::nullopt;
    out.输入 = files[0];
    out.输出 = files[1];
    return out;
}

// Whether the command line asks for cards, read before Qt reads it: only then is the
// program a GUI application (fonts and QPdfWriter need one), without a display; a run
// without cards stays on Qt Core.
bool 要卡片(int argc, char** argv)
{
    // Starts at 1 to skip the program name. An exact match in any position counts, even on a
    // command line that 读参数 refuses later; the answer decides only which kind of application
    // object is built.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0)
            return true;
    return false;
}

} // namespace

// Picks the mode by the exact shape of the arguments: --help or --version alone, --cells with one
// file, and anything else goes through 读参数 to the batch run. Requested text goes to stdout;
// messages and progress go to stderr, so redirected output stays free of them.
int main(int argc, char** argv)
{
    // Qt's own English warnings (a platform's start-up notes among them) are kept off
    // stderr, which carries the program's one line; a failure says itself there.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg)
            写(stderr, QStringLiteral("tarvo-batch: ") + text + u'\n');
    });
    // Declared outside the branches so that the application object lives until main returns,
    // whichever kind it is.
    std::unique_ptr<QCoreApplication> app;
    if (要卡片(argc, argv)) {
        app = 无窗口图形应用(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Taken from Qt rather than argv: on Windows Qt reads the Unicode command line, which keeps
    // Chinese file names intact. The first entry is the program name and is dropped.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args == QStringList{QStringLiteral("--help")}) {
        写(stdout, 帮助());
        return 0;
    }
    if (args.size() == 2 && args[0] == u"--cells") {
        // Collects lines so that a large sheet is written in blocks of about 32768 characters
        // instead of one write for each line.
        QString pending;
        try {
            列出单元格(
                args[1],
                [&](const QString& line) {
                    pending += line;
                    if (pending.size() >= 32768) {
                        写(stdout, pending);
                        pending.clear();
                    }
                },
                批部件上限);
        } catch (const std::exception& e) {
            // Writes the lines gathered before the failure, so the listing shows how far the
            // reading came before the message explains why it stopped.
            写(stdout, pending);
            消息(读表失败说明(args[1], e, 批部件上限));
            return 2;
        }
        // The remainder that never reached the block size; a small sheet is written entirely here.
        写(stdout, pending);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        写(stdout, QStringLiteral("tarvo-batch " TARVO_VERSION "\n"));
        return 0;
    }
    const std::optional<参数行> given = 读参数(args);
    if (!given) {
        消息(用法 + QStringLiteral("（--help 查看说明）"));
        return 2;
    }
    批设置 settings;
    // The run checks the cards' file with the others before anything is read.
    if (given->卡片) {
        settings.卡片 = 卡片写者(*given->卡片);
        settings.卡片文件 = *given->卡片;
    }
    settings.单位 = given->单位;
    // Notes from the run take the same route as the program's own messages: stderr, with the
    // program name in front.
    settings.说明 = 消息;

    QElapsedTimer clock;
    clock.start();
    // Lies far enough in the past for the first report to pass the 100 ms test below: at 0 ms
    // elapsed the difference is already 1000.
    qint64 shown = -1000;
    const bool terminal = 错误输出是终端();
    // Formats one progress line. The leading carriage return overwrites the previous one, and the
    // trailing spaces cover leftovers of a slightly longer line. A total smaller than the count is
    // left out: 5 of 20 shows "5/20", but 25 with a total of 20 shows just "25". The time is in
    // seconds with one decimal, so 1500 ms shows as 1.5.
    const auto line = [&](long long done, long long total) {
        const QString count = total >= done ? QStringLiteral("%1/%2").arg(done).arg(total) : QString::number(done);
        return QStringLiteral("\r已完成 %1 个地块，用时 %2 秒  ").arg(count, QString::number(static_cast<double>(clock.elapsed()) / 1000.0, 'f', 1));
    };
    long long last = 0, lastTotal = 0;
    // Set only for a terminal. The callback captures local variables by reference, so it must not
    // be called after main has returned.
    if (terminal)
        settings.进度 = [&](long long done, long long total) {
            // Recorded before the throttle can return, so the closing line below has the latest
            // count even when that report was not drawn.
            last = done;
            lastTotal = total;
            if (clock.elapsed() - shown < 100)
                return;
            shown = clock.elapsed();
            写(stderr, line(done, total));
        };
    批处理结果 result;
    try {
        result = 施肥建议表(given->输入, given->输出, settings);
    } catch (const std::exception& e) {
        // An exception leaves result as it was initialised, so only the exit code and the message
        // need setting; the code below then reports it like any other outcome.
        result.退出码 = 1;
        result.消息 = QStringLiteral("运行中止：%1").arg(QString::fromUtf8(e.what()));
    }
    // Draws the last count once more, since the throttle may have skipped it, and ends the line so
    // that the messages below start on a fresh one.
    if (terminal && last > 0)
        写(stderr, line(last, lastTotal) + u'\n');
    for (const QString& warning : result.警告)
        消息(warning);
    // Comes after the warnings, so the outcome of the run is the last line on stderr.
    消息(result.消息);
    return result.退出码;
}
