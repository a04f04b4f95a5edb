// tarvo-batch: the recommendation for every plot of a sheet, from the command line.
#include "batch/batch.h"
#include "batch/cells.h"
#include "batch/cards.h"
#include "print/console_app.h"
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

const QString 用法 = QStringLiteral("用法：tarvo-batch [--pdf 卡片.pdf] 输入表 输出.xlsx；tarvo-batch --cells 表格文件");

// A Windows console gets the text as UTF-16, whatever its code page; a file or a pipe UTF-8.
void 写(std::FILE* to, const QString& text) { 写到控制台(to, text); }

void 消息(const QString& line) { 写(stderr, QStringLiteral("tarvo-batch: ") + line + u'\n'); }

// Tells whether stderr is a terminal. The progress line rewrites itself in place, which would only
// clutter a log file or a pipe, so main sets up progress only when this holds.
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
    // The exit codes promised here are kept by main's own returns as well as by the batch result,
    // so a change on one side needs the other.
    return 用法 + QStringLiteral(
                    "\n\n"
                    "为表中每个地块计算平衡施肥建议，写成一张新表。\n"
                    "输入：.xlsx、.xls（Excel 97-2003、Excel 5.0/95）或 .csv 表格（UTF-8 或 GB18030/GBK，\n"
                    "  逗号、制表符或分号分隔），按文件内容而非扩展名识别；工作簿取活动工作表。\n"
                    "  第 1 行为列名，以下每行一个地块，空行跳过。\n"
                    "  列名含 省、市、区(县)、镇(乡)、村、屯、地块、经度、纬度、海拔、氮、磷、钾、钙、镁、硫、\n"
                    "  硼、钼、铁、锌、铜、钴、锰、氯、有机质、pH、土壤容重、耕层厚度 的列，按导入耕地参数的规则读入；\n"
                    "  列名恰为 面积(公顷)、目标产量(㎏/h㎡)（或 目标产量）、氮肥、磷肥、钾肥、钙肥、微肥 的列，\n"
                    "  填入这些项，如同手工输入；没有的项取初始值。\n"
                    "  A 列是样品列（样品编号等），原样写出，不读入参数。\n"
                    "  若第一次计算改用了分开施用的肥料，就随即再算一次，与在窗口中按“平衡施肥”相同。\n"
                    "输出：三张工作表。\n"
                    "  “施肥建议”：每个地块一行，A 列、计算后的 35 项参数（列名与导入时相同，可再次导入）、\n"
                    "    完整的施肥建议，以及没有读入的其他列；\n"
                    "  “用量”：每个地块每种有每公顷用量的肥料一行（样品、行号、肥料、每公顷用量、单位、\n"
                    "    面积、本地块用量），都是数值；\n"
                    "  “汇总”：每种肥料的合计用量和地块数。\n"
                    "  输出文件写在同一文件夹的临时文件中，读回检查无误后才替换原有文件。\n"
                    "退出码：0 全部计算完成；1 中途停止（原有输出文件不变）；2 输入文件或参数有误（不写输出）。\n"
                    "\n"
                    "  --pdf 卡片.pdf  另写一个 PDF 文件，每个地块一张施肥建议卡（地块、土壤养分表、施肥建议），\n"
                    "                  每张卡从新的一页开始，页脚按整个文件计页；写不成时退出码为 1，\n"
                    "                  输出文件与原有的卡片文件都不变\n"
                    "  --cells 表格文件  按程序读到的样子列出表格已用区域的单元格：每行一行，单元格以制表符分隔，\n"
                    "                  文本中的制表符、换行和反斜杠写作 \\t、\\n、\\\\，数字为能读回原值的最短写法，\n"
                    "                  日期为 ISO 文本，公式单元格为导入所取的内容（.xlsx 为公式文本，.xls 为最后的计算结果）；\n"
                    "                  读不了时退出码为 2\n"
                    "  --help          显示本说明\n"
                    "  --version       显示版本\n");
}

// The arguments: [--pdf CARDS.pdf] INPUT OUTPUT, the option anywhere before the two files
// or between them. Nothing when they are not that.
struct 参数行 {
    QString 输入, 输出;
    // Unset when --pdf was not given; 读参数 also uses that to notice a second --pdf.
    std::optional<QString> 卡片;
};

std::optional<参数行> 读参数(const QStringList& args)
{
    参数行 out;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--pdf") {
            // Refuses a repeated --pdf, one with nothing after it, and a value that is empty or
            // starts with a dash. In "--pdf --cells x" the second word is therefore not taken for
            // a file name.
            if (out.卡片 || i + 1 >= args.size() || args[i + 1].isEmpty() || args[i + 1].startsWith(u'-'))
                return std::nullopt;
            // The increment steps over the value, so that it is not counted among the two files.
            out.卡片 = args[++i];
        } else if (args[i].startsWith(u'-') || args[i].isEmpty()) {
            // An unknown option is an error instead of a file name; a file whose name starts with
            // a dash has to be given with a folder, such as ./-a.csv.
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
    // Looks at the raw arguments from 1 on, past the program name, and does not judge whether the
    // option is well formed; 读参数 does that later, once the application object exists.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's own English warnings (a platform's start-up notes among them) are kept off
    // stderr, which carries the program's one line; a failure says itself there.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // A fatal message is let through because Qt ends the program after it, and nothing later
        // in main could report the failure.
        if (type == QtFatalMsg)
            写(stderr, QStringLiteral("tarvo-batch: ") + text + u'\n');
    });
    std::unique_ptr<QCoreApplication> app;
    if (要卡片(argc, argv)) {
        app = 无窗口图形应用(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments();
    // Drops the program name, so that args[0] is the first word the user typed.
    args.removeFirst();
    // Counts only as the sole argument; together with others, --help falls through to 读参数, which
    // refuses it for its leading dash.
    if (args == QStringList{QStringLiteral("--help")}) {
        写(stdout, 帮助());
        return 0;
    }
    if (args.size() == 2 && args[0] == u"--cells") {
        QString pending;
        try {
            列出单元格(
                args[1],
                [&](const QString& line) {
                    pending += line;
                    // Lines are gathered into blocks of at least 32768 characters to save a
                    // console or pipe write per row. The check comes after a whole line is added,
                    // so a block always ends at a line's end.
                    if (pending.size() >= 32768) {
                        写(stdout, pending);
                        pending.clear();
                    }
                },
                批部件上限);
        } catch (const std::exception& e) {
            // The lines read before the failure are still printed, ahead of the message; a caller
            // must go by exit code 2, not by whether stdout is empty.
            写(stdout, pending);
            消息(读表失败说明(args[1], e, 批部件上限));
            return 2;
        }
        // What remained below the block size goes out here; without this a small sheet would print
        // nothing.
        写(stdout, pending);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        // The literals are joined at compile time, so TARVO_VERSION has to be defined as a string
        // literal itself.
        写(stdout, QStringLiteral("tarvo-batch " TARVO_VERSION "\n"));
        return 0;
    }
    const std::optional<参数行> given = 读参数(args);
    if (!given) {
        消息(用法 + QStringLiteral("（--help 查看说明）"));
        return 2;
    }
    批设置 settings;
    if (given->卡片) {
        const QString& path = *given->卡片;
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(given->输入).absoluteFilePath() ||
            QFileInfo(path).absoluteFilePath() == QFileInfo(given->输出).absoluteFilePath()) {
            消息(QStringLiteral("卡片文件不能是输入或输出文件：%1").arg(QDir::toNativeSeparators(path)));
            return 2;
        }
        // A folder that cannot take the cards fails the run before any plot is computed.
        if (const std::optional<QString> why = 可写PDF(path)) {
            消息(QStringLiteral("无法写出卡片 %1（%2），输出文件与已有的卡片文件都未动")
                     .arg(QDir::toNativeSeparators(path), *why));
            // Code 1 and not 2: the arguments are well formed, but the output cannot be made.
            return 1;
        }
        settings.卡片 = 卡片写者(path);
    }
    // Notes that arise during the run go through the same prefix and stream as main's own
    // messages.
    settings.说明 = 消息;

    QElapsedTimer clock;
    clock.start();
    // Starting at -1000 lets the first report through the 100 ms limit: at 0 ms elapsed the
    // difference is already 1000.
    qint64 shown = -1000;
    const bool terminal = 错误输出是终端();
    const auto line = [&](long long done, long long total) {
        // A total smaller than the count is not shown: 120 of 0 gives "120", while 120 of 500
        // gives "120/500".
        const QString count = total >= done ? QStringLiteral("%1/%2").arg(done).arg(total) : QString::number(done);
        // The carriage return puts each report over the one before, and the two trailing spaces
        // cover what a slightly shorter text would leave behind.
        return QStringLiteral("\r已完成 %1 个地块，用时 %2 秒  ").arg(count, QString::number(static_cast<double>(clock.elapsed()) / 1000.0, 'f', 1));
    };
    long long last = 0, lastTotal = 0;
    if (terminal)
        settings.进度 = [&](long long done, long long total) {
            // The counts are stored before the limit is checked, so that the closing line after
            // the run has the latest ones even if their own report was held back.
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
        // An exception that escapes the run ends like any other stop, with a message and code 1;
        // warnings are then empty unless the result already had some by default.
        result.退出码 = 1;
        result.消息 = QStringLiteral("运行中止：%1").arg(QString::fromUtf8(e.what()));
    }
    // Repeats the progress with the final counts and ends it with a line feed, so that the
    // messages below start on a line of their own. Nothing is written if no plot was reported
    // done.
    if (terminal && last > 0)
        写(stderr, line(last, lastTotal) + u'\n');
    for (const QString& warning : result.警告)
        消息(warning);
    // The outcome comes after the warnings, which makes it the last line on stderr.
    消息(result.消息);
    return result.退出码;
}
