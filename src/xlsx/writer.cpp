#include "xlsx/writer.h"

#include "shell/ordered_work.h"
#include "xlsx/cell.h"
#include "xlsx/dates.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype 冲出长 = 1 << 20;  // bytes gathered before they go to the device
constexpr int 压缩级别 = 1;            // the fastest: the XML still shrinks to a tenth
constexpr std::uint64_t 四G = 0xFFFFFFFFull;

const char* const 主空间 = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const 关系空间 = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

void 加32(QByteArray& out, std::uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.append(b, 4);
}
void 加16(QByteArray& out, std::uint16_t v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.append(b, 2);
}

// A raw deflate stream (as a zip entry holds it) whose output goes to a sink piece by
// piece, with the CRC and the sizes of what went in.
class 压缩流 {
public:
    using 出口 = std::function<void(const char* data, size_t size)>;
    explicit 压缩流(出口 sink) : 出_(std::move(sink))
    {
        std::memset(&z_, 0, sizeof z_);
        if (deflateInit2(&z_, 压缩级别, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw 失败("deflateInit2 failed");
        crc_ = crc32(0L, Z_NULL, 0);
    }
    ~压缩流() { deflateEnd(&z_); }
    压缩流(const 压缩流&) = delete;
    压缩流& operator=(const 压缩流&) = delete;

    void 写(const char* data, size_t size)
    {
        if (size == 0)
            return;
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data), size);
        入_ += size;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z_.avail_in = static_cast<uInt>(size);
        推(Z_NO_FLUSH);
    }
    void 结束() { 推(Z_FINISH); }

    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }
    std::uint64_t 原长() const { return 入_; }
    std::uint64_t 压缩长() const { return 出长_; }

private:
    void 推(int flush)
    {
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(缓_.data());
            z_.avail_out = static_cast<uInt>(缓_.size());
            const int r = deflate(&z_, flush);
            if (r == Z_STREAM_ERROR)
                throw 失败("deflate failed");
            const size_t made = 缓_.size() - z_.avail_out;
            if (made > 0) {
                出长_ += made;
                出_(缓_.data(), made);
            }
            if (flush == Z_FINISH ? r == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0))
                return;
        }
    }

    z_stream z_;
    uLong crc_;
    std::uint64_t 入_ = 0, 出长_ = 0;
    std::array<char, 256 * 1024> 缓_{};
    出口 出_;
};

// A deflate stream made by several threads: each piece of XML is deflated on its own (a
// piece but the last ends on a byte boundary, without the final block), and the pieces
// go to the sink in order, which together make one deflate stream; the CRCs are combined.
// The caller hands over the next piece meanwhile; a fault comes back from 写 or 结束.
class 并行压缩 {
public:
    using 出口 = 压缩流::出口;
    explicit 并行压缩(出口 sink)
        : 出_(std::move(sink)), 工作_(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 2u), [](块& b) { 压缩并校验(b); })
    {
    }
    并行压缩(const 并行压缩&) = delete;
    并行压缩& operator=(const 并行压缩&) = delete;

    void 写(std::string&& piece)
    {
        if (piece.empty())
            return;
        if (有待_)
            交(std::move(待_), false);
        待_ = std::move(piece);
        有待_ = true;
    }
    void 结束()
    {
        交(有待_ ? std::move(待_) : std::string(), true);
        有待_ = false;
        收(0);
    }

    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }
    std::uint64_t 原长() const { return 入_; }
    std::uint64_t 压缩长() const { return 出长_; }

private:
    struct 块 {
        std::string 入, 出;
        bool 末 = false;
        uLong crc = 0;
    };

    void 交(std::string&& in, bool last)
    {
        auto b = std::make_shared<块>();
        b->入 = std::move(in);
        b->末 = last;
        工作_.交(std::move(b));
        收(2 * 工作_.线程数() + 1);
    }

    // Sends the finished pieces at the front to the sink; while more than keep are under
    // way, waits for the first of them.
    void 收(size_t keep)
    {
        工作_.取(keep, [this](块& b) {
            crc_ = 入_ == 0 ? b.crc : crc32_combine(crc_, b.crc, static_cast<z_off_t>(b.入.size()));
            入_ += b.入.size();
            出长_ += b.出.size();
            出_(b.出.data(), b.出.size());
        });
    }

    static void 压缩并校验(块& b)
    {
        b.crc = crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(b.入.data()), b.入.size());
        b.出 = 压缩块(b.入, b.末);
    }

    static std::string 压缩块(const std::string& in, bool last)
    {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (deflateInit2(&z, 压缩级别, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw 失败("deflateInit2 failed");
        std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool ok = last ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        if (!ok)
            throw 失败("deflate failed");
        return out;
    }

    出口 出_;
    std::string 待_;
    bool 有待_ = false;
    uLong crc_ = 0;
    std::uint64_t 入_ = 0, 出长_ = 0;
    有序工作<块> 工作_; // last: its workers stop before the rest goes
};

// Text for XML content or an attribute: the markup characters as entities; the characters
// that XML 1.0 does not allow (C0 controls but tab and line feed, U+FFFE, U+FFFF), a
// carriage return (which XML reads as a line feed) and "_" before "x", four hex digits and
// "_" as spreadsheet programs escape them (_x000D_), so that they read back as written.
// Every other character, U+007F and the C1 controls among them, is written as itself.
template <class 串>
void 加转义(串& out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const char* p = utf8.constData();
    const qsizetype n = utf8.size();
    qsizetype from = 0;
    const auto hex4 = [](const char* s) {
        for (int i = 0; i < 4; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i])))
                return false;
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        const char* entity = nullptr;
        char escaped[12];
        if (c == '&')
            entity = "&amp;";
        else if (c == '<')
            entity = "&lt;";
        else if (c == '>')
            entity = "&gt;";
        else if (c == '"')
            entity = "&quot;";
        else if (c < 0x20 && c != '\t' && c != '\n') {
            std::snprintf(escaped, sizeof escaped, "_x%04X_", c);
            entity = escaped;
        } else if (c == '_' && i + 6 < n && p[i + 1] == 'x' && p[i + 6] == '_' && hex4(p + i + 2)) {
            entity = "_x005F_";
        } else if (c == 0xEF && i + 2 < n && static_cast<unsigned char>(p[i + 1]) == 0xBF
                   && (static_cast<unsigned char>(p[i + 2]) == 0xBE || static_cast<unsigned char>(p[i + 2]) == 0xBF)) {
            // U+FFFE, U+FFFF: EF BF BE, EF BF BF
            std::snprintf(escaped, sizeof escaped, "_x%04X_", 0xFFFE + (static_cast<unsigned char>(p[i + 2]) - 0xBE));
            out.append(p + from, static_cast<size_t>(i - from));
            out.append(escaped);
            i += 2;
            from = i + 1;
            continue;
        }
        if (entity) {
            out.append(p + from, static_cast<size_t>(i - from));
            out.append(entity);
            from = i + 1;
        }
    }
    out.append(p + from, static_cast<size_t>(n - from));
}

template <class 串>
void 加数(串& out, double x)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

template <class 串>
void 加整数(串& out, long long x)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// A column as a cell reference names it: A, B, ... Z, AA ...
const QByteArray& 列名(int column)
{
    static std::vector<QByteArray> names;
    static std::mutex lock;
    const std::lock_guard guard(lock);
    while (static_cast<int>(names.size()) <= column)
        names.push_back(::列字母(names.size()).toLatin1());
    return names[static_cast<size_t>(column)];
}

} // namespace

struct 簿写者::内部 {
    QIODevice& 设备;
    std::uint64_t 位置 = 0;
    QByteArray 缓;
    struct 条目 {
        QByteArray 名;
        std::uint32_t crc = 0;
        std::uint64_t 压缩长 = 0, 原长 = 0, 偏移 = 0;
        bool 有描述符 = false;
    };
    std::vector<条目> 条目们;
    std::vector<std::unique_ptr<表写者>> 表们;
    std::vector<QString> 表名;
    std::vector<size_t> 次序; // the sheets (by the order they were added) in the workbook's order
    bool 完 = false;

    explicit 内部(QIODevice& out) : 设备(out) {}

    void 写(const char* data, size_t size)
    {
        缓.append(data, static_cast<qsizetype>(size));
        位置 += size;
        if (缓.size() >= 冲出长)
            冲();
    }
    void 写(const QByteArray& bytes) { 写(bytes.constData(), static_cast<size_t>(bytes.size())); }
    void 冲()
    {
        if (缓.isEmpty())
            return;
        if (设备.write(缓) != 缓.size())
            throw 写出错误(设备.errorString());
        缓.clear();
    }

    void 局部头(const 条目& e)
    {
        QByteArray h;
        加32(h, 0x04034b50);
        加16(h, 20);
        加16(h, e.有描述符 ? 0x0808 : 0x0800); // UTF-8 names; sizes after the data
        加16(h, 8);                            // deflated
        加16(h, 0);                            // 00:00
        加16(h, 0x21);                         // 1980-01-01: the same bytes for the same content
        加32(h, e.有描述符 ? 0 : e.crc);
        加32(h, e.有描述符 ? 0 : static_cast<std::uint32_t>(e.压缩长));
        加32(h, e.有描述符 ? 0 : static_cast<std::uint32_t>(e.原长));
        加16(h, static_cast<std::uint16_t>(e.名.size()));
        加16(h, 0);
        h.append(e.名);
        写(h);
    }

    static void 查大小(const 条目& e)
    {
        if (e.压缩长 > 四G || e.原长 > 四G)
            throw 失败("part " + e.名.toStdString() + " beyond 4 GiB");
    }

    // An entry whose whole content is at hand, deflated here.
    void 整条目(const char* name, const QByteArray& content)
    {
        QByteArray packed;
        压缩流 z([&](const char* d, size_t n) { packed.append(d, static_cast<qsizetype>(n)); });
        z.写(content.constData(), static_cast<size_t>(content.size()));
        z.结束();
        已压缩条目(QByteArray(name), packed, z.crc(), z.原长());
    }

    void 已压缩条目(const QByteArray& name, const QByteArray& packed, std::uint32_t crc, std::uint64_t size)
    {
        条目 e{name, crc, static_cast<std::uint64_t>(packed.size()), size, 位置, false};
        查大小(e);
        if (位置 > 四G)
            throw 失败("package beyond 4 GiB");
        局部头(e);
        写(packed);
        条目们.push_back(e);
    }

    void 目录()
    {
        const std::uint64_t start = 位置;
        for (const 条目& e : 条目们) {
            QByteArray h;
            加32(h, 0x02014b50);
            加16(h, 20);
            加16(h, 20);
            加16(h, e.有描述符 ? 0x0808 : 0x0800);
            加16(h, 8);
            加16(h, 0);
            加16(h, 0x21);
            加32(h, e.crc);
            加32(h, static_cast<std::uint32_t>(e.压缩长));
            加32(h, static_cast<std::uint32_t>(e.原长));
            加16(h, static_cast<std::uint16_t>(e.名.size()));
            加16(h, 0);
            加16(h, 0);
            加16(h, 0);
            加16(h, 0);
            加32(h, 0);
            加32(h, static_cast<std::uint32_t>(e.偏移));
            h.append(e.名);
            写(h);
        }
        const std::uint64_t size = 位置 - start;
        if (start > 四G || 条目们.size() > 0xFFFF)
            throw 失败("package beyond 4 GiB");
        QByteArray end;
        加32(end, 0x06054b50);
        加16(end, 0);
        加16(end, 0);
        加16(end, static_cast<std::uint16_t>(条目们.size()));
        加16(end, static_cast<std::uint16_t>(条目们.size()));
        加32(end, static_cast<std::uint32_t>(size));
        加32(end, static_cast<std::uint32_t>(start));
        加16(end, 0);
        写(end);
        冲();
    }
};

struct 表写者::内部 {
    簿写者::内部* 簿 = nullptr;
    bool 直写 = false; // the first sheet: deflated straight into the package
    bool 活动 = false;
    QByteArray 名;     // the entry's name
    QByteArray 压缩;   // a later sheet's deflated bytes
    std::unique_ptr<并行压缩> 流; // the first sheet's straight into the package, a later one's into memory
    std::string 行缓;   // XML not yet deflated
    size_t 条目号 = 0;

    std::uint64_t 总长 = 0; // the XML handed over so far

    void 出(std::string_view xml)
    {
        总长 += xml.size();
        行缓.append(xml);
        if (行缓.size() >= 256 * 1024)
            推();
    }
    void 推()
    {
        if (行缓.empty())
            return;
        流->写(std::move(行缓));
        行缓 = std::string();
        行缓.reserve(300 * 1024);
    }
    void 结束()
    {
        推();
        流->结束();
    }
    std::uint32_t crc() const { return 流->crc(); }
    std::uint64_t 原长() const { return 流->原长(); }
    std::uint64_t 压缩长() const { return 流->压缩长(); }
};

行文本::行文本(int row, std::optional<double> heightPoints) : 行_(row)
{
    x_ += "<row r=\"";
    加整数(x_, row);
    x_ += '"';
    if (heightPoints) {
        x_ += " ht=\"";
        加数(x_, *heightPoints);
        x_ += "\" customHeight=\"1\"";
    }
    x_ += '>';
}

void 行文本::格头(int column, 格式 format)
{
    x_ += "<c r=\"";
    const QByteArray& name = 列名(column);
    x_.append(name.constData(), static_cast<size_t>(name.size()));
    加整数(x_, 行_);
    x_ += '"';
    if (format != 格式::常规) {
        x_ += " s=\"";
        加整数(x_, static_cast<int>(format));
        x_ += '"';
    }
}

void 行文本::文本(int column, QStringView text, 格式 format)
{
    if (text.isEmpty())
        return;
    格头(column, format);
    x_ += " t=\"inlineStr\"><is><t";
    if (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'))
        x_ += " xml:space=\"preserve\"";
    x_ += '>';
    加转义(x_, text);
    x_ += "</t></is></c>";
}

void 行文本::数(int column, double x, 格式 format)
{
    if (!std::isfinite(x))
        return;
    格头(column, format);
    x_ += "><v>";
    加数(x_, x);
    x_ += "</v></c>";
}

void 行文本::值(int column, const 格& cell)
{
    switch (cell.类()) {
    case 格类::空: return;
    case 格类::整数: {
        // The digits as the sheet gave them, however long.
        格头(column, 格式::常规);
        x_ += "><v>";
        const QByteArray digits = cell.显示().toLatin1();
        x_.append(digits.constData(), static_cast<size_t>(digits.size()));
        x_ += "</v></c>";
        return;
    }
    case 格类::小数: 数(column, cell.数值()); return;
    case 格类::真值:
        格头(column, 格式::常规);
        x_ += cell.显示() == u"TRUE" ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        return;
    case 格类::错误:
        格头(column, 格式::常规);
        x_ += " t=\"e\"><v>";
        加转义(x_, cell.显示());
        x_ += "</v></c>";
        return;
    case 格类::日期:
        if (const std::optional<日期序列值> serial = 日期序列(cell.显示())) {
            数(column, serial->序列,
              serial->格式 == 日期格式::时间 ? 格式::时间 : serial->有时刻 ? 格式::日期时间 : 格式::日期);
            return;
        }
        break;
    case 格类::文本:
    case 格类::公式: break;
    }
    文本(column, cell.显示());
}

std::string 行文本::取()
{
    x_ += "</row>";
    return std::move(x_);
}

表写者::表写者(std::unique_ptr<内部> d) : d_(std::move(d)) {}

std::uint64_t 表写者::原长() const { return d_->总长 + 预读_.size() + (当前_ ? 当前_->长度() : 0); }
表写者::~表写者() = default;

void 表写者::列宽(int column, double width, 格式 format)
{
    if (已定_ || column < 0)
        return;
    if (static_cast<int>(宽_.size()) <= column)
        宽_.resize(static_cast<size_t>(column) + 1, {0.0, 0});
    宽_[static_cast<size_t>(column)] = {width, static_cast<int>(format)};
}

void 表写者::写头()
{
    QByteArray h = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
    h += 主空间;
    h += "\" xmlns:r=\"";
    h += 关系空间;
    h += "\"><sheetViews><sheetView ";
    if (d_->活动)
        h += "tabSelected=\"1\" ";
    h += "workbookViewId=\"0\">";
    if (冻结_)
        h += "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
             "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>";
    h += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    bool any = false;
    for (size_t c = 0; c < 宽_.size(); ++c) {
        const auto [width, format] = 宽_[c];
        if (width <= 0 && format == 0)
            continue;
        if (!any)
            h += "<cols>";
        any = true;
        h += "<col min=\"";
        加整数(h, static_cast<long long>(c) + 1);
        h += "\" max=\"";
        加整数(h, static_cast<long long>(c) + 1);
        h += "\" width=\"";
        加数(h, width > 0 ? width : 8.43);
        h += '"';
        if (format != 0) {
            h += " style=\"";
            加整数(h, format);
            h += '"';
        }
        h += " customWidth=\"1\"/>";
    }
    if (any)
        h += "</cols>";
    h += "<sheetData>";
    d_->出(std::string_view(h.constData(), static_cast<size_t>(h.size())));
}

void 表写者::定列宽()
{
    if (已定_)
        return;
    写头();
    已定_ = true;
    d_->出(预读_);
    预读_ = std::string();
}

void 表写者::开始行(std::optional<double> heightPoints)
{
    结束行();
    当前_.emplace(行_ + 1, heightPoints);
    列_ = 0;
}

void 表写者::文本(QStringView text, 格式 format) { 当前_->文本(列_++, text, format); }

void 表写者::数(double x, 格式 format) { 当前_->数(列_++, x, format); }

void 表写者::值(const 格& cell) { 当前_->值(列_++, cell); }

void 表写者::空() { ++列_; }

void 表写者::结束行()
{
    if (!当前_)
        return;
    行文本 row = std::move(*当前_);
    当前_.reset();
    加行(std::move(row));
}

void 表写者::加行(行文本&& row)
{
    if (row.行() != 行_ + 1)
        throw 失败("rows out of order");
    if (!已定_ && 行_ >= 预读行数)
        定列宽();
    ++行_;
    if (已定_)
        d_->出(row.取());
    else
        预读_ += row.取();
}

簿写者::簿写者(QIODevice& out) : d_(std::make_unique<内部>(out)) {}

簿写者::~簿写者() = default;

表写者& 簿写者::加表(const QString& name, std::optional<size_t> before)
{
    内部& d = *d_;
    auto sheet = std::make_unique<表写者::内部>();
    sheet->簿 = &d;
    sheet->直写 = d.表们.empty();
    sheet->活动 = sheet->直写;
    sheet->名 = "xl/worksheets/sheet" + QByteArray::number(static_cast<qulonglong>(d.表们.size()) + 1) + ".xml";
    表写者::内部* raw = sheet.get();
    if (raw->直写) {
        内部::条目 e{raw->名, 0, 0, 0, d.位置, true};
        d.局部头(e);
        raw->条目号 = d.条目们.size();
        d.条目们.push_back(e);
        raw->流 = std::make_unique<并行压缩>([&d](const char* data, size_t size) { d.写(data, size); });
    } else {
        raw->流 = std::make_unique<并行压缩>(
            [raw](const char* data, size_t size) { raw->压缩.append(data, static_cast<qsizetype>(size)); });
    }
    d.表们.push_back(std::make_unique<表写者>(std::move(sheet)));
    d.表名.push_back(name);
    // The first stays first: it is the active sheet.
    const size_t at = d.次序.empty() ? 0 : before ? std::clamp<size_t>(*before, 1, d.次序.size()) : d.次序.size();
    d.次序.insert(d.次序.begin() + static_cast<std::ptrdiff_t>(at), d.表们.size() - 1);
    return *d.表们.back();
}

void 簿写者::完成()
{
    内部& d = *d_;
    if (d.完)
        return;
    d.完 = true;
    for (size_t i = 0; i < d.表们.size(); ++i) {
        表写者& sheet = *d.表们[i];
        sheet.结束行();
        sheet.定列宽();
        表写者::内部& s = *sheet.d_;
        s.出("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
             "footer=\"0.3\"/></worksheet>");
        s.结束();
        if (s.直写) {
            内部::条目& e = d.条目们[s.条目号];
            e.crc = s.crc();
            e.压缩长 = s.压缩长();
            e.原长 = s.原长();
            内部::查大小(e);
            QByteArray descriptor;
            加32(descriptor, 0x08074b50);
            加32(descriptor, e.crc);
            加32(descriptor, static_cast<std::uint32_t>(e.压缩长));
            加32(descriptor, static_cast<std::uint32_t>(e.原长));
            d.写(descriptor);
        } else {
            d.已压缩条目(s.名, s.压缩, s.crc(), s.原长());
            s.压缩 = {};
        }
    }
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    QByteArray types = head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                              "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QByteArray book = head + "<workbook xmlns=\"" + 主空间 + "\" xmlns:r=\"" + 关系空间
                      + "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    QByteArray rels = head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const size_t i : d.次序) {
        const QByteArray n = QByteArray::number(static_cast<qulonglong>(i) + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
                 + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"";
        加转义(book, d.表名[i]);
        book += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet"
                + n + ".xml\"/>";
    }
    types += "</Types>";
    book += "</sheets></workbook>";
    rels += "<Relationship Id=\"rId" + QByteArray::number(static_cast<qulonglong>(d.表们.size()) + 1)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
              "</Relationships>";
    const QByteArray root = head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                   "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                   "</Relationships>";
    const QByteArray styles =
        head + "<styleSheet xmlns=\"" + 主空间
        + "\"><numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
          "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/><numFmt numFmtId=\"166\" formatCode=\"hh:mm:ss\"/></numFmts>"
          "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
          "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"6\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
          "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
          "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
          "<alignment vertical=\"top\" wrapText=\"1\"/></xf>"
          "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    d.整条目("xl/workbook.xml", book);
    d.整条目("xl/_rels/workbook.xml.rels", rels);
    d.整条目("xl/styles.xml", styles);
    d.整条目("[Content_Types].xml", types);
    d.整条目("_rels/.rels", root);
    d.目录();
}
