/*
 * Reads one sheet of a BIFF5 or BIFF8 workbook and hands its cells to a row sink. 逐行读簿 takes the
 * workbook stream out of the compound file, 记录流 cuts that stream into records with their CONTINUE
 * pieces, and 游标 walks the bytes of one record across its pieces. 工作簿读者 goes through the globals
 * substream first and keeps its styles, shared strings, code page, date system and sheet positions
 * as members. The cells of a sheet refer to these by index, so the sheet can only be read
 * afterwards. Structural errors that the checks find end the read with an exception.
 */
#include "xlsx/biff.h"

#include "form/numbers.h"
#include "xlsx/compound.h"
#include "xlsx/dates.h"
#include "xlsx/gb18030.h"
#include "xlsx/row_sink.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xls内部 {

namespace {

// Being noreturn, it can end a branch of a function that has to return a value, as in 错误格.
[[noreturn]] void 坏(const char* what) { throw 坏表格(表格种类::xls, std::string("xls: ") + what); }

// Little-endian whatever the host: the bytes 34 12 give 0x1234. The casts to unsigned char matter
// where char is signed, since a byte from 0x80 up would otherwise extend its sign over the high
// half. The caller checks that two bytes are there.
std::uint16_t 读16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
std::uint32_t 读32(const char* p) { return 读16(p) | static_cast<std::uint32_t>(读16(p + 2)) << 16; }
double 读双(const char* p)
{
    // The bits are put together as an integer and then copied, so neither the alignment of p nor
    // the byte order of the host matters.
    const std::uint64_t bits = 读32(p) | static_cast<std::uint64_t>(读32(p + 4)) << 32;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

namespace 类 {
constexpr std::uint16_t BOF = 0x0809, EOF_ = 0x000A, CONTINUE = 0x003C, CODEPAGE = 0x0042, DATEMODE = 0x0022,
                        WINDOW1 = 0x003D, BOUNDSHEET = 0x0085, FORMAT = 0x041E, XF = 0x00E0, SST = 0x00FC,
                        FILEPASS = 0x002F, DIMENSIONS = 0x0200, NUMBER = 0x0203, RK = 0x027E, MULRK = 0x00BD,
                        LABELSST = 0x00FD, LABEL = 0x0204, RSTRING = 0x00D6, BOOLERR = 0x0205, FORMULA = 0x0006,
                        STRING = 0x0207;
}

// A record: its type and its bytes, the first piece and those of the CONTINUE records after it.
struct 记录 {
    std::uint16_t 类 = 0;
    // Views into the stream, not copies: they stay valid as long as the stream's bytes do. 头 adds
    // one piece for each header it reads, so a record filled by 下一个 has at least one and 首 may
    // take the front.
    std::vector<std::string_view> 段;
    std::string_view 首() const { return 段.front(); }
};

// Keeps 位_ at the start of a record header or at the end of the stream; each read moves it over
// whole records. Only 到 can put it elsewhere, at an offset taken from the file, which is why 读表
// checks for a BOF record right after the jump.
class 记录流 {
public:
    explicit 记录流(std::string_view stream) : 流_(stream) {}
    void 到(size_t at)
    {
        if (at >= 流_.size())
            坏("sheet offset beyond the stream");
        位_ = at;
    }
    // The next record, false at the end of the stream.
    bool 下一个(记录& r)
    {
        if (位_ >= 流_.size())
            return false;
        // The caller uses the same record again and again, and 头 only appends, so the pieces of
        // the previous record must go first.
        r.段.clear();
        r.类 = 头(r);
        // Looks at the next type without consuming it. CONTINUE records are taken in here, so the
        // callers' loops see a long record, such as a big SST, as one.
        while (位_ + 4 <= 流_.size() && 读16(流_.data() + 位_) == 类::CONTINUE) {
            记录 c;
            头(c);
            r.段.push_back(c.段.front());
        }
        return true;
    }

private:
    std::uint16_t 头(记录& r)
    {
        // 位_ never exceeds the size here, so the subtraction cannot wrap. One to three stray bytes
        // at the end of the stream count as a record cut short, not as the end.
        if (流_.size() - 位_ < 4)
            坏("record cut short");
        const std::uint16_t type = 读16(流_.data() + 位_);
        const std::uint16_t length = 读16(流_.data() + 位_ + 2);
        if (流_.size() - 位_ - 4 < length)
            坏("record cut short");
        r.段.push_back(流_.substr(位_ + 4, length));
        // Four bytes of header, type and length, then the body; the length does not include the
        // header.
        位_ += 4 + size_t{length};
        return type;
    }

    std::string_view 流_;
    size_t 位_ = 0;
};

// Reads a record's bytes in order, across its pieces.
class 游标 {
public:
    // Keeps a reference to the record's pieces: the cursor must not be used once the record has
    // been read anew by 记录流::下一个 or has gone.
    explicit 游标(const 记录& r) : 段_(r.段)
    {
        for (const std::string_view piece : 段_)
            总_ += piece.size();
    }
    bool 完() const { return 号_ + 1 >= 段_.size() && 位_ >= 段_[号_].size(); }
    unsigned char 字节()
    {
        if (!前进())
            坏("record too short");
        return static_cast<unsigned char>(段_[号_][位_++]);
    }
    std::uint16_t 读16()
    {
        const unsigned lo = 字节();
        return static_cast<std::uint16_t>(lo | unsigned{字节()} << 8);
    }
    std::uint32_t 读32()
    {
        const std::uint32_t lo = 读16();
        return lo | std::uint32_t{读16()} << 16;
    }
    void 跳(std::uint64_t n)
    {
        while (n > 0) {
            if (!前进())
                坏("record too short");
            // Takes what the current piece still has and goes on in the next one. The flags byte
            // that opens a CONTINUE piece inside characters is not looked for here, as skipped
            // data has none.
            const size_t take = static_cast<size_t>(std::min<std::uint64_t>(n, 段_[号_].size() - 位_));
            位_ += take;
            n -= take;
        }
    }
    // cch characters of a BIFF8 string, 8-bit (the low byte of the code point) or UTF-16,
    // the flags byte read again at the start of every CONTINUE piece.
    QString 字符(size_t cch, bool wide)
    {
        QString out;
        // A character takes at least one byte, so the record's size bounds the reservation however
        // large the count in the file is.
        out.reserve(static_cast<qsizetype>(std::min<size_t>(cch, 总_)));
        while (out.size() < static_cast<qsizetype>(cch)) {
            if (位_ >= 段_[号_].size()) {
                if (号_ + 1 >= 段_.size())
                    坏("string cut short");
                ++号_;
                位_ = 0;
                // The width can change in the middle of a string: its first part may be 8-bit and
                // the part after the CONTINUE header UTF-16. Without this read the flags byte
                // would be taken for a character.
                wide = (字节() & 1) != 0;
                continue;
            }
            const std::string_view piece = 段_[号_];
            const size_t want = cch - static_cast<size_t>(out.size());
            if (wide) {
                // Only whole UTF-16 units are taken from a piece. With 5 bytes left and 4
                // characters wanted n is 2; the next round finds the single byte left over, gets n
                // = 0 and throws.
                const size_t n = std::min(want, (piece.size() - 位_) / 2);
                if (n == 0)
                    坏("string cut inside a character");
                // The qualified name reaches the free function, which the member 读16 hides.
                for (size_t i = 0; i < n; ++i)
                    out.append(QChar(::xls内部::读16(piece.data() + 位_ + 2 * i)));
                位_ += 2 * n;
            } else {
                const size_t n = std::min(want, piece.size() - 位_);
                out.append(QLatin1StringView(piece.data() + 位_, static_cast<qsizetype>(n)));
                位_ += n;
            }
        }
        return out;
    }
    // The rest of the current piece's bytes, as they are.
    std::string_view 字节串(size_t n)
    {
        // The result is a view into the stream, so the bytes must lie within one piece; a run that
        // crosses into a CONTINUE piece is refused.
        if (!前进() || 段_[号_].size() - 位_ < n)
            坏("record too short");
        const std::string_view out = 段_[号_].substr(位_, n);
        位_ += n;
        return out;
    }

private:
    // At a byte to read, moving to the next piece where this one is used up.
    bool 前进()
    {
        // A loop and not a single step, because a piece may be empty.
        while (位_ >= 段_[号_].size()) {
            if (号_ + 1 >= 段_.size())
                return false;
            ++号_;
            位_ = 0;
        }
        return true;
    }
    const std::vector<std::string_view>& 段_;
    size_t 总_ = 0; // the record's bytes, all pieces: a bound on a string's length, found once
    size_t 号_ = 0;
    size_t 位_ = 0;
};

// Windows-1252's characters at 0x80-0x9F; the five that it leaves out stay as they are, as
// Windows reads them.
constexpr char16_t 西文高位[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The ways to decode 8-bit text: Windows-1252 through the table above, Latin-1, GB18030 and UTF-8.
enum class 码 { 西文, 拉丁, 中文, 统一 };

// An unlisted code page throws, so that text is not decoded by a wrong table unnoticed.
码 代码页码(int codePage)
{
    switch (codePage) {
    case 1252:
    case 32769: // Excel's own number for Windows Latin 1
        return 码::西文;
    case 367:   // ASCII
    case 20127:
    case 28591: // ISO 8859-1
        return 码::拉丁;
    case 936:
    case 54936:
        return 码::中文;
    case 65001:
        return 码::统一;
    default:
        throw 代码页不支持(codePage);
    }
}

QString 单字节文本(std::string_view bytes, 码 code)
{
    switch (code) {
    case 码::中文:
        return GB18030文本(bytes);
    case 码::统一:
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    case 码::拉丁:
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    case 码::西文:
        break;
    }
    // Latin-1 maps each byte to the code point of the same number, which agrees with Windows-1252
    // except at 0x80-0x9F. Those are then replaced from the table: byte 0x80 takes entry 0,
    // U+20AC, the euro sign.
    QString out = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar& c : out)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar(西文高位[c.unicode() - 0x80]);
    return out;
}

// Serves one call of 读: the globals append to the member lists. It keeps views into the stream and
// a reference to the sink, so both must outlive it.
class 工作簿读者 {
public:
    工作簿读者(std::string_view stream, const 行回调& sink) : 流_(stream), 汇_(sink) {}

    表范围 读(int sheet)
    {
        全局();
        // A negative number asks for the sheet that was active when the workbook was saved. The
        // index counts from 0 in the order of the BOUNDSHEET records, charts and macro sheets
        // included, so the entry's type is checked as well.
        const int at = sheet >= 0 ? sheet : 活动_;
        if (static_cast<size_t>(at) >= 表_.size())
            坏("the active sheet does not exist");
        if (表_[static_cast<size_t>(at)].类型 != 0)
            坏("the active sheet is not a worksheet");
        return 读表(表_[static_cast<size_t>(at)].位置);
    }

private:
    struct 表项 {
        size_t 位置;
        unsigned char 类型; // 0 a worksheet (or dialog sheet), 1 macros, 2 a chart, 6 a module
    };

    void 全局()
    {
        记录 r;
        if (!流_.下一个(r) || r.类 != 类::BOF || r.首().size() < 4)
            坏("no BOF record");
        // The version decides the layout of strings, formats and dimensions from here on; the name
        // of the stream plays no part in it.
        const std::uint16_t version = 读16(r.首().data());
        if (version == 0x0600)
            八_ = true;
        else if (version != 0x0500)
            坏("not BIFF5 or BIFF8");
        if (读16(r.首().data() + 2) != 0x0005)
            坏("the first substream is not the globals");
        std::map<int, 日期格式> custom;
        // Format numbers in the order of the XF records, which is the index that cells use. They
        // are turned into date kinds only at EOF, when every FORMAT record of the globals is
        // known.
        std::vector<int> xfFormats;
        bool window = false;
        for (;;) {
            if (!流_.下一个(r))
                坏("globals without EOF");
            const std::string_view b = r.首();
            switch (r.类) {
            case 类::EOF_:
                for (const int id : xfFormats) {
                    const auto it = custom.find(id);
                    // A format defined in the file goes before the built-in meaning of the same
                    // number.
                    样式_.push_back(it != custom.end() ? it->second : 内置日期格式(id));
                }
                return;
            case 类::FILEPASS:
                // Thrown as a type of its own and at once, before the records that follow, whose
                // contents are encrypted, are interpreted.
                throw 加密工作簿("the workbook is encrypted");
            case 类::CODEPAGE:
                // BIFF8 strings carry their own width flag and need no code page, so one that is
                // unsupported does not stop a BIFF8 file.
                if (b.size() >= 2 && !八_)
                    码_ = 代码页码(读16(b.data()));
                break;
            case 类::DATEMODE:
                if (b.size() >= 2)
                    日期1904_ = 读16(b.data()) == 1;
                break;
            case 类::WINDOW1:
                // Only the first window counts; a workbook can have several, each with its own
                // active sheet.
                if (!window && b.size() >= 12) {
                    活动_ = 读16(b.data() + 10);
                    window = true;
                }
                break;
            case 类::BOUNDSHEET:
                if (b.size() < 6)
                    坏("BOUNDSHEET too short");
                表_.push_back({读32(b.data()), static_cast<unsigned char>(b[5])});
                break;
            case 类::FORMAT: {
                游标 c(r);
                const int id = c.读16();
                // BIFF8 has a 16-bit count of characters with a flags byte after it, BIFF5 an
                // 8-bit count of bytes in the code page read so far.
                custom[id] = 格式码日期格式(八_ ? 八位串(c, c.读16()) : 单字节文本(c.字节串(c.字节()), 码_));
                break;
            }
            case 类::XF:
                if (b.size() < 4)
                    坏("XF too short");
                xfFormats.push_back(读16(b.data() + 2));
                break;
            case 类::SST:
                if (八_)
                    共享串(r);
                break;
            default:
                break;
            }
        }
    }

    // A BIFF8 string after its character count: the flags, then the characters; rich-text
    // runs and East Asian phonetic data after them are passed over.
    static QString 八位串(游标& c, size_t cch)
    {
        const unsigned char flags = c.字节();
        std::uint16_t runs = 0;
        std::uint32_t ext = 0;
        // Both lengths stand before the characters, the data they measure after them: 4 bytes for
        // each run, then ext bytes. With 2 runs and ext 10, 18 bytes are passed over, which leaves
        // the cursor at the next string of an SST.
        if (flags & 0x08)
            runs = c.读16();
        if (flags & 0x04)
            ext = c.读32();
        QString out = c.字符(cch, (flags & 1) != 0);
        c.跳(std::uint64_t{runs} * 4 + ext);
        return out;
    }

    void 共享串(const 记录& r)
    {
        游标 c(r);
        c.读32(); // the strings' uses
        const std::uint32_t unique = c.读32();
        // A string takes at least 3 bytes, its count and its flags, so the count in the file
        // cannot force a large reservation. The first piece gives only an estimate; the vector
        // grows for strings in CONTINUE pieces.
        串_.reserve(std::min<size_t>(unique, r.首().size() / 3 + 1));
        // Ends early where the data runs out before the stated count; a cell that points past the
        // strings found is refused in 读表.
        for (std::uint32_t i = 0; i < unique && !c.完(); ++i)
            串_.push_back(八位串(c, c.读16()));
    }

    QString 单元串(游标& c) { return 八_ ? 八位串(c, c.读16()) : 单字节文本(c.字节串(c.读16()), 码_); }

    // An xf beyond the list counts as no date, and a date format whose number 序列日期 cannot turn
    // into a date falls through to the plain number. Negative zero equals 0 as well and so gives
    // "0".
    格 数格(double x, std::uint16_t xf) const
    {
        const 日期格式 kind = xf < 样式_.size() ? 样式_[xf] : 日期格式::否;
        if (kind != 日期格式::否)
            if (auto iso = 序列日期(x, 日期1904_, kind))
                return 格::日期(std::move(*iso));
        // A whole number shows in plain digits, as a workbook's own text of it reads.
        if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 1e16)
            return 格::整数(x == 0 ? QStringLiteral("0") : 显示整数(x));
        return 格::小数(x);
    }

    static 格 错误格(unsigned char code)
    {
        switch (code) {
        case 0x00:
            return 格::错误(QStringLiteral("#NULL!"));
        case 0x07:
            return 格::错误(QStringLiteral("#DIV/0!"));
        case 0x0F:
            return 格::错误(QStringLiteral("#VALUE!"));
        case 0x17:
            return 格::错误(QStringLiteral("#REF!"));
        case 0x1D:
            return 格::错误(QStringLiteral("#NAME?"));
        case 0x24:
            return 格::错误(QStringLiteral("#NUM!"));
        case 0x2A:
            return 格::错误(QStringLiteral("#N/A"));
        case 0x2B:
            return 格::错误(QStringLiteral("#GETTING_DATA"));
        default:
            坏("unknown error code");
        }
    }

    // Bit 0 divides by 100, bit 1 marks a 30-bit signed integer in the upper bits; otherwise those
    // bits are the top of a double whose other 34 bits are zero. For example 4939 is 1234 * 4 + 3:
    // shifted right by 2 it gives 1234, and divided by 100 it gives 12.34. 0x3FF00000 is the
    // double 1.0.
    static double RK值(std::uint32_t rk)
    {
        double x;
        if (rk & 2) {
            x = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
        } else {
            const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
            std::memcpy(&x, &bits, sizeof x);
        }
        return (rk & 1) ? x / 100 : x;
    }

    表范围 读表(size_t at)
    {
        流_.到(at);
        记录 r;
        if (!流_.下一个(r) || r.类 != 类::BOF)
            坏("the sheet has no BOF record");
        表格内部::行集 rows(汇_, 表格种类::xls);
        // Substreams, such as those of embedded charts, nest inside the sheet with their own BOF
        // and EOF. Counting them keeps their records out of the cells and stops the loop at the
        // sheet's own EOF.
        int depth = 1;
        // A FORMULA whose string result the next STRING record holds.
        std::optional<std::pair<int, int>> 待串;
        while (depth > 0) {
            if (!流_.下一个(r))
                坏("sheet without EOF");
            if (r.类 == 类::BOF) {
                ++depth;
                continue;
            }
            if (r.类 == 类::EOF_) {
                --depth;
                continue;
            }
            if (depth > 1)
                continue;
            const std::string_view b = r.首();
            if (r.类 == 类::STRING) {
                // A STRING without a waiting formula is passed over. Records that are not cells
                // leave 待串 alone, so some may stand between the FORMULA and its STRING.
                if (待串) {
                    游标 c(r);
                    rows.放(待串->second, 格::式果(格::文字(单元串(c))));
                    待串.reset();
                }
                continue;
            }
            if (r.类 == 类::DIMENSIONS) {
                if (汇_.范围 && b.size() >= (八_ ? 8u : 4u)) {
                    // The file gives the row after the last used one, counted from 0, which equals
                    // the last row counted from 1: with rows 1 to 10 in use it holds 10. Zero
                    // means an empty sheet; that and a value above 最大行 are not reported.
                    const std::uint32_t last = 八_ ? 读32(b.data() + 4) : 读16(b.data() + 2);
                    if (last > 0 && last <= static_cast<std::uint32_t>(最大行))
                        汇_.范围(static_cast<int>(last));
                }
                continue;
            }
            if (r.类 != 类::NUMBER && r.类 != 类::RK && r.类 != 类::MULRK && r.类 != 类::LABELSST && r.类 != 类::LABEL
                && r.类 != 类::RSTRING && r.类 != 类::BOOLERR && r.类 != 类::FORMULA)
                continue;
            if (b.size() < 6)
                坏("cell record too short");
            // Where a FORMULA's STRING record does not follow, its result is the empty text.
            待串.reset();
            // Rows and columns count from 0 in the file and from 1 in the row set.
            const int row = 读16(b.data()) + 1;
            const int col = 读16(b.data() + 2) + 1;
            const std::uint16_t xf = 读16(b.data() + 4);
            switch (r.类) {
            case 类::NUMBER:
                if (b.size() < 14)
                    坏("NUMBER too short");
                if (rows.要(row, col))
                    rows.放(col, 数格(读双(b.data() + 6), xf));
                break;
            case 类::RK:
                if (b.size() < 10)
                    坏("RK too short");
                if (rows.要(row, col))
                    rows.放(col, 数格(RK值(读32(b.data() + 6)), xf));
                break;
            case 类::MULRK: {
                if (b.size() < 12 || (b.size() - 6) % 6 != 0)
                    坏("MULRK length");
                // The body is the row, the first column, n items of 6 bytes (xf, then RK) and the
                // last column. 24 bytes make n = 3, with items at 4, 10 and 16, so the xf read
                // above belongs to the first item only.
                const size_t n = (b.size() - 6) / 6;
                for (size_t i = 0; i < n; ++i) {
                    const int c = col + static_cast<int>(i);
                    const char* item = b.data() + 4 + 6 * i;
                    if (rows.要(row, c))
                        rows.放(c, 数格(RK值(读32(item + 2)), 读16(item)));
                }
                break;
            }
            case 类::LABELSST: {
                if (b.size() < 10)
                    坏("LABELSST too short");
                const std::uint32_t index = 读32(b.data() + 6);
                // Checked before the cell is known to be wanted, so a bad index is an error even
                // in a cell that would be passed over.
                if (index >= 串_.size())
                    坏("shared string index beyond the table");
                if (rows.要(row, col))
                    rows.放(col, 格::文字(串_[index]));
                break;
            }
            case 类::LABEL:
            case 类::RSTRING:
                if (rows.要(row, col)) {
                    游标 c(r);
                    // Row, column and xf, already read above. The formatting runs that an RSTRING
                    // has after its text are left unread.
                    c.跳(6);
                    rows.放(col, 格::文字(单元串(c)));
                }
                break;
            case 类::BOOLERR:
                if (b.size() < 8)
                    坏("BOOLERR too short");
                if (rows.要(row, col)) {
                    const auto v = static_cast<unsigned char>(b[6]);
                    // Byte 7 tells whether byte 6 is an error code or a truth value.
                    rows.放(col, b[7] ? 错误格(v) : 格::真假(v != 0));
                }
                break;
            case 类::FORMULA: {
                if (b.size() < 20)
                    坏("FORMULA too short");
                if (!rows.要(row, col))
                    break;
                const auto* v = reinterpret_cast<const unsigned char*>(b.data() + 6);
                // The 8 bytes of the result are a double unless the top two are both 0xFF, a
                // pattern that as a double would be a NaN. Then byte 0 tells the kind, and byte 2
                // holds the truth value or the error code.
                if (v[6] != 0xFF || v[7] != 0xFF) {
                    rows.放(col, 格::式果(数格(读双(b.data() + 6), xf)));
                } else if (v[0] == 0) {
                    // The empty text is put at once, and 待串 remembers the column for the STRING
                    // record that may follow with the real text.
                    rows.放(col, 格::式果(格::文字(QString())));
                    待串.emplace(row, col);
                } else if (v[0] == 1) {
                    rows.放(col, 格::式果(格::真假(v[2] != 0)));
                } else if (v[0] == 2) {
                    rows.放(col, 格::式果(错误格(v[2])));
                } else if (v[0] == 3) {
                    rows.放(col, 格::式果(格::文字(QString())));
                } else {
                    坏("unknown formula result");
                }
                break;
            }
            default:
                break;
            }
        }
        return rows.完();
    }

    记录流 流_;
    const 行回调& 汇_;
    bool 八_ = false;
    码 码_ = 码::西文;
    bool 日期1904_ = false;
    int 活动_ = 0;
    std::vector<表项> 表_;
    std::vector<日期格式> 样式_;
    std::vector<QString> 串_;
};

} // namespace

表范围 逐行读簿(std::string_view file, const 行回调& sink, qint64 cap, int sheet)
{
    size_t which = 0;
    // BIFF8 files name their stream "Workbook", BIFF5 files "Book". The string has to live until
    // the read is done, since the records, their pieces and the cursors are views into it.
    const std::string stream = 复合流(file, {u"Workbook", u"Book"}, cap, which);
    工作簿读者 reader(stream, sink);
    return reader.读(sheet);
}

} // namespace xls内部
