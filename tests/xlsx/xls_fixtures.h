#pragma once
// .xls workbooks made in code, for the cases that no spreadsheet program writes (hostile
// files) and for the fuzz target's and the benchmark's files: BIFF8 or BIFF5 records, and
// a compound file around them (version 3, 512-byte sectors; a stream under 4096 bytes in
// the mini stream, a larger one in sectors of its own, with DIFAT sectors where the FAT
// outgrows the header's 109 entries). Header only, on Qt Core.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace xls夹具 {

inline QByteArray 十六(quint32 v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + static_cast<char>(v >> 8 & 0xFF); }
inline QByteArray 三十二(quint32 v) { return 十六(v & 0xFFFF) + 十六(v >> 16); }
inline QByteArray 双(double x)
{
    QByteArray out(8, '\0');
    quint64 bits;
    std::memcpy(&bits, &x, 8);
    qToLittleEndian(bits, out.data());
    return out;
}

// One record; a body longer than 8224 bytes goes on in CONTINUE records (cut anywhere: a
// string cut there would need its flags again, which the caller must see to).
inline QByteArray 记录(quint16 type, const QByteArray& body)
{
    QByteArray out = 十六(type) + 十六(static_cast<quint32>(qMin<qsizetype>(body.size(), 8224))) + body.left(8224);
    for (qsizetype at = 8224; at < body.size(); at += 8224)
        out += 十六(0x003C) + 十六(static_cast<quint32>(qMin<qsizetype>(body.size() - at, 8224))) + body.mid(at, 8224);
    return out;
}

// A BIFF8 string: its length (16 bits, or 8 with shortLength), the flags, UTF-16 characters.
inline QByteArray 串8(const QString& text, bool shortLength = false)
{
    QByteArray out = shortLength ? QByteArray(1, static_cast<char>(text.size())) : 十六(static_cast<quint32>(text.size()));
    out += '\x01';
    for (const QChar c : text)
        out += 十六(c.unicode());
    return out;
}

inline QByteArray 格头(int row, int col, int xf) { return 十六(static_cast<quint32>(row)) + 十六(static_cast<quint32>(col)) + 十六(static_cast<quint32>(xf)); }
inline QByteArray 数格(int row, int col, double x, int xf = 0) { return 记录(0x0203, 格头(row, col, xf) + 双(x)); }
inline QByteArray RK格(int row, int col, quint32 rk, int xf = 0) { return 记录(0x027E, 格头(row, col, xf) + 三十二(rk)); }
inline QByteArray 共享串格(int row, int col, quint32 index, int xf = 0) { return 记录(0x00FD, 格头(row, col, xf) + 三十二(index)); }
inline QByteArray 文本格(int row, int col, const QString& text) { return 记录(0x0204, 格头(row, col, 0) + 串8(text)); }
inline QByteArray 真假格(int row, int col, int value, bool error) { return 记录(0x0205, 格头(row, col, 0) + static_cast<char>(value) + static_cast<char>(error ? 1 : 0)); }
// A formula with its result: a number, or (type 0 text, 1 truth, 2 error, 3 empty text)
// with its value; the formula's tokens are "1" alone.
inline QByteArray 公式格(int row, int col, double x, int xf = 0)
{
    return 记录(0x0006, 格头(row, col, xf) + 双(x) + 十六(0) + 三十二(0) + 十六(3) + QByteArray("\x1E\x01\x00", 3));
}
inline QByteArray 公式格(int row, int col, int type, int value)
{
    QByteArray result(8, '\0');
    result[0] = static_cast<char>(type);
    result[2] = static_cast<char>(value);
    result[6] = result[7] = '\xFF';
    return 记录(0x0006, 格头(row, col, 0) + result + 十六(0) + 三十二(0) + 十六(3) + QByteArray("\x1E\x01\x00", 3));
}
inline QByteArray 串结果(const QString& text) { return 记录(0x0207, 串8(text)); }

// The workbook stream: globals (BOF, the code page for BIFF5, the date system, the window
// with the active sheet, XF 0 General, XF 1 a date (14), XF 2 a time (20), XF 3 a custom
// format 164 "0.00"; BIFF8's shared strings; extra records), then each sheet between its
// BOF and EOF.
struct 簿 {
    bool biff5 = false;
    int 代码页 = 936; // BIFF5's
    bool 日期1904 = false;
    int 活动 = 0;
    QList<QString> 共享串;
    QByteArray 全局附加;
    QList<QByteArray> 工作表记录; // each sheet's records
};

inline QByteArray 工作簿流(const 簿& b)
{
    const QByteArray version = 十六(b.biff5 ? 0x0500 : 0x0600);
    const auto bof = [&](quint32 type) {
        return 记录(0x0809, version + 十六(type) + (b.biff5 ? 十六(0) + 十六(0) : QByteArray(12, '\0')));
    };
    QByteArray globals = bof(0x0005);
    if (b.biff5)
        globals += 记录(0x0042, 十六(static_cast<quint32>(b.代码页)));
    globals += 记录(0x0022, 十六(b.日期1904 ? 1 : 0));
    globals += 记录(0x003D, QByteArray(10, '\0') + 十六(static_cast<quint32>(b.活动)) + QByteArray(6, '\0'));
    globals += 记录(0x041E, 十六(164) + (b.biff5 ? QByteArray("\x04" "0.00", 5) : 串8(QStringLiteral("0.00"))));
    for (const int format : {0, 14, 20, 164})
        globals += 记录(0x00E0, 十六(0) + 十六(static_cast<quint32>(format)) + QByteArray(b.biff5 ? 12 : 16, '\0'));
    if (!b.biff5 && !b.共享串.isEmpty()) {
        // Split between strings, as Excel does for strings that fit in a record.
        QByteArray piece = 三十二(static_cast<quint32>(b.共享串.size())) + 三十二(static_cast<quint32>(b.共享串.size()));
        quint16 type = 0x00FC;
        for (const QString& s : b.共享串) {
            const QByteArray one = 串8(s);
            if (piece.size() + one.size() > 8224) {
                globals += 记录(type, piece);
                type = 0x003C;
                piece.clear();
            }
            piece += one;
        }
        globals += 记录(type, piece);
    }
    globals += b.全局附加;
    // BOUNDSHEET records, their offsets filled in once the globals' length is known.
    qsizetype sheetsLength = 0;
    for (int i = 0; i < b.工作表记录.size(); ++i)
        sheetsLength += 4 + 6 + (b.biff5 ? 2 : 3);
    const qsizetype eof = 4;
    qsizetype at = globals.size() + sheetsLength + eof;
    QByteArray bodies;
    for (int i = 0; i < b.工作表记录.size(); ++i) {
        const QByteArray name = b.biff5 ? QByteArray("\x01S", 2) : QByteArray("\x01\x00S", 3);
        globals += 记录(0x0085, 三十二(static_cast<quint32>(at)) + 十六(0) + name);
        const QByteArray sheet = bof(0x0010) + b.工作表记录[i] + 记录(0x000A, {});
        bodies += sheet;
        at += sheet.size();
    }
    return globals + 记录(0x000A, {}) + bodies;
}

// The compound file around one stream named name, and where its parts lie, for tests that
// spoil them.
struct 复合 {
    QByteArray 文件;
    qsizetype 目录 = 0;      // the directory sector's offset (entry 0 the root, 1 the stream)
    qsizetype 流fat = 0;     // the offset of the FAT entry of the stream's first sector (or
                             // of the mini FAT entry, for a stream in the mini stream)
};

inline 复合 复合文件(const QByteArray& stream, const QString& name = QStringLiteral("Workbook"))
{
    constexpr quint32 链尾 = 0xFFFFFFFE, 空 = 0xFFFFFFFF, FAT扇 = 0xFFFFFFFD, DIFAT扇 = 0xFFFFFFFC;
    const auto 扇数 = [](qsizetype bytes) { return static_cast<quint32>((bytes + 511) / 512); };
    const bool mini = stream.size() < 4096;
    const quint32 data = mini ? 扇数(((stream.size() + 63) / 64) * 64) : 扇数(stream.size());
    const quint32 miniFat = mini ? 扇数(((stream.size() + 63) / 64) * 4) : 0;
    quint32 fat = 1, difat = 0;
    for (;;) {
        const quint32 total = data + miniFat + 1 + fat + difat;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    // Sectors: data, mini FAT, directory, FAT, DIFAT.
    const quint32 miniFatAt = data, dirAt = data + miniFat, fatAt = dirAt + 1, difatAt = fatAt + fat;
    const quint32 total = difatAt + difat;
    QList<quint32> table(static_cast<qsizetype>(fat) * 128, 空);
    const auto chain = [&](quint32 first, quint32 count) {
        for (quint32 i = 0; i < count; ++i)
            table[first + i] = i + 1 < count ? first + i + 1 : 链尾;
    };
    chain(0, data);
    chain(miniFatAt, miniFat);
    chain(dirAt, 1);
    for (quint32 i = 0; i < fat; ++i)
        table[fatAt + i] = FAT扇;
    for (quint32 i = 0; i < difat; ++i)
        table[difatAt + i] = DIFAT扇;

    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + 十六(0x3E) + 十六(3) + 十六(0xFFFE)
        + 十六(9) + 十六(6) + QByteArray(6, '\0') + 三十二(0) + 三十二(fat) + 三十二(dirAt) + 三十二(0) + 三十二(4096)
        + 三十二(mini ? miniFatAt : 链尾) + 三十二(miniFat) + 三十二(difat ? difatAt : 链尾) + 三十二(difat);
    for (quint32 i = 0; i < 109; ++i)
        header += 三十二(i < fat ? fatAt + i : 空);

    QByteArray body = stream;
    body.resize(static_cast<qsizetype>(data) * 512, '\0');
    QByteArray miniTable;
    if (mini) {
        const quint32 n = static_cast<quint32>((stream.size() + 63) / 64);
        for (quint32 i = 0; i < n; ++i)
            miniTable += 三十二(i + 1 < n ? i + 1 : 链尾);
        miniTable.resize(static_cast<qsizetype>(miniFat) * 512, '\xFF');
    }
    const auto entry = [](const QString& entryName, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (qsizetype i = 0; i < entryName.size(); ++i)
            qToLittleEndian(entryName[i].unicode(), e.data() + 2 * i);
        qToLittleEndian(static_cast<quint16>(2 * (entryName.size() + 1)), e.data() + 0x40);
        e[0x42] = static_cast<char>(type);
        e[0x43] = 1; // black
        qToLittleEndian(0xFFFFFFFFu, e.data() + 0x44);
        qToLittleEndian(0xFFFFFFFFu, e.data() + 0x48);
        qToLittleEndian(child, e.data() + 0x4C);
        qToLittleEndian(start, e.data() + 0x74);
        qToLittleEndian(size, e.data() + 0x78);
        return e;
    };
    const quint32 size = static_cast<quint32>(stream.size());
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, mini ? 0 : 链尾, mini ? data * 512 : 0)
        + entry(name, 2, 0xFFFFFFFF, 0, size);
    for (int i = 0; i < 2; ++i) {
        QByteArray unused(128, '\0');
        qToLittleEndian(0xFFFFFFFFu, unused.data() + 0x44);
        qToLittleEndian(0xFFFFFFFFu, unused.data() + 0x48);
        qToLittleEndian(0xFFFFFFFFu, unused.data() + 0x4C);
        dir += unused;
    }
    QByteArray fatBytes;
    for (const quint32 v : table)
        fatBytes += 三十二(v);
    QByteArray difatBytes;
    for (quint32 d = 0; d < difat; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 n = 109 + d * 127 + i;
            difatBytes += 三十二(n < fat ? fatAt + n : 空);
        }
        difatBytes += 三十二(d + 1 < difat ? difatAt + d + 1 : 链尾);
    }
    复合 out;
    out.文件 = header + body + miniTable + dir + fatBytes + difatBytes;
    out.目录 = 512 + static_cast<qsizetype>(dirAt) * 512;
    out.流fat = mini ? 512 + static_cast<qsizetype>(miniFatAt) * 512 : 512 + static_cast<qsizetype>(fatAt) * 512;
    Q_ASSERT(out.文件.size() == 512 + static_cast<qsizetype>(total) * 512);
    return out;
}

} // namespace xls夹具
