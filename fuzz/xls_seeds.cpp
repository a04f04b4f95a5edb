// The seed corpus of fuzz_xls: workbook streams (the target puts them into a compound file)
// with each kind of record the reader reads, written into the folder given; scripts/fuzz
// adds the whole .xls files of tests/data/xls.
#include "xlsx/xls_fixtures.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

using namespace xls夹具;

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    int n = 0;
    const auto write = [&](const 簿& b) {
        QFile f(dir + QStringLiteral("/stream-%1").arg(++n));
        return f.open(QIODevice::WriteOnly) && f.write(工作簿流(b)) >= 0;
    };
    簿 b;
    b.共享串 = {QStringLiteral("省"), QStringLiteral("山东"), QStringLiteral("速效氮")};
    b.工作表记录 = {共享串格(0, 0, 0) + 共享串格(0, 1, 2) + 共享串格(1, 0, 1) + 数格(1, 1, 60) + RK格(2, 1, (1250u << 2) | 3)
            + 记录(0x00BD, 格头(3, 0, 0) + 三十二((7u << 2) | 2) + 十六(1) + 三十二(0x3FF00000u) + 十六(1)) + 数格(4, 0, 45413, 1)
            + 数格(4, 1, 0.5, 2) + 真假格(5, 0, 1, false) + 真假格(5, 1, 7, true)};
    bool ok = write(b);
    b.工作表记录 = {文本格(0, 0, QStringLiteral("pH")) + 文本格(0, 1, QStringLiteral("氮")) + 公式格(1, 0, 6.5) + 公式格(1, 1, 0, 0)
            + 串结果(QStringLiteral("六十")) + 公式格(2, 0, 1, 1) + 公式格(2, 1, 2, 0x2A)};
    b.活动 = 0;
    ok = write(b) && ok;
    b.工作表记录 = {数格(0, 0, 1), 数格(0, 0, 2) + 记录(0x0809, 十六(0x0600) + 十六(0x0020) + QByteArray(12, '\0')) + 记录(0x000A, {})};
    b.活动 = 1;
    b.日期1904 = true;
    ok = write(b) && ok;
    簿 five;
    five.biff5 = true;
    five.工作表记录 = {记录(0x0204, 格头(0, 0, 0) + 十六(2) + QByteArray("\xCA\xA1", 2)) + 数格(1, 0, 60)};
    ok = write(five) && ok;
    five.代码页 = 1252;
    ok = write(five) && ok;
    if (!ok)
        std::fputs("xls_seeds: cannot write the corpus\n", stderr);
    return ok ? 0 : 1;
}
