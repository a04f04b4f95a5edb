// tarvo-batch: the recommendation for every plot of a sheet, from the command line.
#include "batch/batch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <exception>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const QString 用法 = QStringLiteral("用法：tarvo-batch 输入.xlsx 输出.xlsx");

void 写(std::FILE* to, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

void 消息(const QString& line) { 写(stderr, QStringLiteral("tarvo-batch: ") + line + u'\n'); }

bool 错误输出是终端()
{
#ifdef _WIN32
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
                    "输入：工作簿的活动工作表，第 1 行为列名，以下每行一个地块，空行跳过。\n"
                    "  列名含 省、市、区(县)、镇(乡)、村、屯、地块、经度、纬度、海拔、氮、磷、钾、钙、镁、硫、\n"
                    "  硼、钼、铁、锌、铜、钴、锰、氯、有机质、pH、土壤容重、耕层厚度 的列，按导入耕地参数的规则读入；\n"
                    "  列名恰为 面积(公顷)、目标产量(㎏/h㎡)（或 目标产量）、氮肥、磷肥、钾肥、钙肥、微肥 的列，\n"
                    "  填入这些项，如同手工输入；没有的项取初始值。\n"
                    "输出：工作表“施肥建议”，第 1 行为 35 个参数名和“施肥建议”，每个地块一行：\n"
                    "  计算后的 35 项参数和完整的施肥建议。输出文件写完后才替换原有文件。\n"
                    "退出码：0 全部计算完成；1 中途停止（原有输出文件不变）；2 输入文件或参数有误（不写输出）。\n"
                    "\n"
                    "  --help     显示本说明\n"
                    "  --version  显示版本\n");
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args == QStringList{QStringLiteral("--help")}) {
        写(stdout, 帮助());
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        写(stdout, QStringLiteral("tarvo-batch " TARVO_VERSION "\n"));
        return 0;
    }
    if (args.size() != 2 || args[0].startsWith(u'-') || args[1].startsWith(u'-')) {
        消息(用法 + QStringLiteral("（--help 查看说明）"));
        return 2;
    }

    进度回调 progress;
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1000;
    const bool terminal = 错误输出是终端();
    const auto line = [&](long long done, long long total) {
        const QString count = total >= done ? QStringLiteral("%1/%2").arg(done).arg(total) : QString::number(done);
        return QStringLiteral("\r已完成 %1 个地块，用时 %2 秒  ").arg(count, QString::number(static_cast<double>(clock.elapsed()) / 1000.0, 'f', 1));
    };
    long long last = 0, lastTotal = 0;
    if (terminal)
        progress = [&](long long done, long long total) {
            last = done;
            lastTotal = total;
            if (clock.elapsed() - shown < 100)
                return;
            shown = clock.elapsed();
            写(stderr, line(done, total));
        };
    批处理结果 result;
    try {
        result = 施肥建议表(args[0], args[1], progress);
    } catch (const std::exception& e) {
        result = {1, QStringLiteral("运行中止：%1").arg(QString::fromUtf8(e.what())), 0};
    }
    if (terminal && last > 0)
        写(stderr, line(last, lastTotal) + u'\n');
    消息(result.消息);
    return result.退出码;
}
