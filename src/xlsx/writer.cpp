#include "xlsx/writer.h"

#include "shell/ordered_work.h"
#include "xlsx/cell.h"
#include "xlsx/crc.h"
#include "xlsx/dates.h"

#include <QFile>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype 冲出长 = 1 << 20;  // bytes gathered before they go to the device
constexpr int 压缩级别 = 1;            // the fastest: the XML still shrinks to a tenth
constexpr int 压缩内存级 = 7;          // a hash table of 16 K: as tight, and faster on rows of a few KB
constexpr size_t 件长 = 1 << 20;       // XML deflated as one piece: fewer, larger pieces pack tighter
// The largest value a 32-bit size or offset field of the zip can hold. Larger values throw instead
// of being cut by the casts to 32 bits.
constexpr std::uint64_t 四G = 0xFFFFFFFFull;

const char* const 主空间 = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const 关系空间 = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Lowest byte first, whatever the byte order of the machine: 0x04034b50 goes out as 50 4B 03 04,
// which is "PK" followed by 3 and 4.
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
        if (deflateInit2(&z_, 压缩级别, Z_DEFLATED, -15, 压缩内存级, Z_DEFAULT_STRATEGY) != Z_OK)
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
        crc_ = 校验和32(static_cast<std::uint32_t>(crc_), data, size);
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
        // Each round offers the whole output buffer again, because one call of deflate may yield
        // more than the buffer holds.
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
            // Without a finish, the work is done once the input is used up and room is left in the
            // buffer; a full buffer may mean that more output is pending. A finish has to go on
            // until zlib reports the end of the stream. Z_BUF_ERROR is not a fault here: it comes
            // when the previous round happened to fill the buffer exactly.
            if (flush == Z_FINISH ? r == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0))
                return;
        }
    }

    z_stream z_;
    uLong crc_;
    std::uint64_t 入_ = 0, 出长_ = 0;
    // Held inside the object, so a local 压缩流, as in 整条目, takes these 256 KiB from the stack.
    std::array<char, 256 * 1024> 缓_{};
    出口 出_;
};

// Room for a piece's bytes, kept by a deflating thread in its loop (not as a thread_local,
// whose destructor at the thread's end crashes now and then in MinGW's runtime) from one
// piece to the next and never cleared: a piece is a megabyte, inflated or deflated into it.
struct 缓冲 {
    std::unique_ptr<char[]> 存;
    size_t 长 = 0;
    char* 至少(size_t size)
    {
        if (size > 长) {
            存.reset(new char[size]);
            长 = size;
        }
        return 存.get();
    }
};

// What 核对 checks a piece of a part against: where its deflated bytes lie (from the
// start of the part's data), its lengths and CRC, and for a sheet the rows it holds.
struct 段 {
    std::uint64_t 起 = 0;
    std::uint64_t 压缩长 = 0, 原长 = 0;
    uLong crc = 0;
    int 首行 = 0, 行数 = 0;
    bool 末 = false; // ends the deflate stream
};

// A piece of XML to be deflated on its own: raw deflate (a piece but the last ends on a
// byte boundary, without the final block), with its CRC.
struct 压缩件 {
    std::string 入, 出; // 入 let go once deflated
    size_t 原长 = 0;
    bool 末 = false;
    uLong crc = 0;
    int 首行 = 0, 行数 = 0;
    bool 完 = false; // under the pool's lock
    std::exception_ptr 错;
};

std::string 压缩块(const std::string& in, bool last, 缓冲& room)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 压缩级别, Z_DEFLATED, -15, 压缩内存级, Z_DEFAULT_STRATEGY) != Z_OK)
        throw 失败("deflateInit2 failed");
    const size_t bound = deflateBound(&z, static_cast<uLong>(in.size())) + 16;
    char* const out = room.至少(bound);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(bound);
    const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0);
    const size_t made = bound - z.avail_out;
    deflateEnd(&z);
    if (!ok)
        throw 失败("deflate failed");
    return std::string(out, made);
}

// room: the deflating thread's, for the piece it deflates.
void 做件(压缩件& b, 缓冲& room)
{
    try {
        b.crc = 校验和32(0, b.入.data(), b.入.size());
        b.出 = 压缩块(b.入, b.末, room);
        b.原长 = b.入.size();
        std::string().swap(b.入);
    } catch (...) {
        b.错 = std::current_exception();
    }
}

std::optional<QString> 查段(const std::string& packed, const 段& piece, 缓冲& raw);

// The check of a piece while the rest is still being written (簿写者::写时核对): of the
// first sheet read back from the file, where its data begins there; of a later sheet its
// deflated bytes in memory, whose CRC the check at the end compares with the file's bytes.
struct 早查件 {
    段 片;
    std::uint64_t 文件起 = 0;
    bool 在内存 = false;
    std::string 数据;   // 在内存: the deflated bytes, let go once checked
    uLong 压缩crc = 0; // 在内存: their CRC
    std::optional<QString> 错;
    std::exception_ptr 异常;
    bool 完 = false; // under the pool's lock
};

// raw: the deflating thread's room, for the piece it inflates to check it.
void 做查(早查件& job, const QString& path, 缓冲& raw)
{
    try {
        if (job.在内存) {
            job.压缩crc = 校验和32(0, job.数据.data(), job.数据.size());
            job.错 = 查段(job.数据, job.片, raw);
            std::string().swap(job.数据);
            return;
        }
        QFile in(path);
        std::string packed(static_cast<size_t>(job.片.压缩长), '\0');
        if (!in.open(QIODevice::ReadOnly))
            job.错 = QStringLiteral("打不开：%1").arg(in.errorString());
        else if (!in.seek(static_cast<qint64>(job.文件起))
                 || in.read(packed.data(), static_cast<qint64>(packed.size())) != static_cast<qint64>(packed.size()))
            job.错 = QStringLiteral("读不出：%1").arg(in.errorString());
        else
            job.错 = 查段(packed, job.片, raw);
    } catch (...) {
        job.异常 = std::current_exception();
    }
}

// The workbook's deflating threads, shared by its sheets: pieces are done in the order
// they come, whichever sheet they belong to; the checks of pieces made while the workbook
// is written (簿写者::写时核对) when no piece waits to be deflated.
class 压缩池 {
public:
    explicit 压缩池(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                工人_.emplace_back([this] { 工人循环(); });
            } catch (const std::system_error&) {
                break; // fewer threads, or none
            }
        }
    }
    ~压缩池()
    {
        {
            const std::lock_guard lock(锁_);
            停_ = true;
        }
        有活_.notify_all();
        for (std::thread& t : 工人_)
            t.join();
    }
    压缩池(const 压缩池&) = delete;
    压缩池& operator=(const 压缩池&) = delete;

    size_t 线程数() const { return 工人_.size(); }

    void 交(const std::shared_ptr<压缩件>& b)
    {
        if (工人_.empty()) {
            做件(*b, 室_);
            b->完 = true;
            return;
        }
        {
            const std::lock_guard lock(锁_);
            待_.push_back(b);
        }
        有活_.notify_one();
    }
    void 等(const 压缩件& b)
    {
        std::unique_lock lock(锁_);
        有果_.wait(lock, [&] { return b.完; });
    }
    bool 完了(const 压缩件& b)
    {
        const std::lock_guard lock(锁_);
        return b.完;
    }
    // A piece to check (做查: from the file at path, or from memory); only with threads.
    void 交查(const std::shared_ptr<早查件>& job, const QString& path)
    {
        {
            const std::lock_guard lock(锁_);
            查路径_ = path;
            查_.push_back(job);
        }
        有活_.notify_one();
    }
    void 等(const 早查件& job)
    {
        std::unique_lock lock(锁_);
        有果_.wait(lock, [&] { return job.完; });
    }

private:
    void 工人循环()
    {
        缓冲 room;
        for (;;) {
            std::shared_ptr<压缩件> b;
            std::shared_ptr<早查件> check;
            QString path;
            {
                std::unique_lock lock(锁_);
                有活_.wait(lock, [this] { return 停_ || !待_.empty() || !查_.empty(); });
                if (停_)
                    return;
                if (!待_.empty()) {
                    b = std::move(待_.front());
                    待_.pop_front();
                } else {
                    check = std::move(查_.front());
                    查_.pop_front();
                    path = 查路径_;
                }
            }
            if (b)
                做件(*b, room);
            else
                做查(*check, path, room);
            {
                const std::lock_guard lock(锁_);
                (b ? b->完 : check->完) = true;
            }
            有果_.notify_all();
        }
    }

    std::mutex 锁_;
    std::condition_variable 有活_, 有果_;
    std::deque<std::shared_ptr<压缩件>> 待_;
    std::deque<std::shared_ptr<早查件>> 查_;
    QString 查路径_;
    bool 停_ = false;
    缓冲 室_; // the caller's, where no thread could be started
    std::vector<std::thread> 工人_; // last: started once the rest is there
};

// A deflate stream made on the pool: each piece of XML is deflated on its own, and the
// pieces go to the sink in order, which together make one deflate stream; the CRCs are
// combined, and each piece is kept as a 段. The caller hands over the next piece
// meanwhile; a fault comes back from 写 or 结束.
class 并行压缩 {
public:
    using 出口 = 压缩流::出口;
    // sent, when set, is told of each piece once it has gone to the sink.
    并行压缩(压缩池& pool, 出口 sink, std::function<void(const 段&)> sent = {})
        : 池_(pool), 出_(std::move(sink)), 已出_(std::move(sent))
    {
    }
    并行压缩(const 并行压缩&) = delete;
    并行压缩& operator=(const 并行压缩&) = delete;

    // A piece holding rows rows from firstRow on (none: 0, 0).
    void 写(std::string&& piece, int firstRow, int rows)
    {
        if (piece.empty())
            return;
        if (待_)
            交(std::move(待_));
        待_ = std::make_shared<压缩件>();
        待_->入 = std::move(piece);
        待_->首行 = firstRow;
        待_->行数 = rows;
    }
    void 结束()
    {
        if (!待_)
            待_ = std::make_shared<压缩件>();
        待_->末 = true;
        交(std::move(待_));
        收(0);
    }

    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }
    std::uint64_t 原长() const { return 入_; }
    std::uint64_t 压缩长() const { return 出长_; }
    const std::vector<段>& 段们() const { return 段_; }

private:
    void 交(std::shared_ptr<压缩件> b)
    {
        池_.交(b);
        序_.push_back(std::move(b));
        收(2 * 池_.线程数() + 1);
    }

    // Sends the finished pieces at the front to the sink; while more than keep are under
    // way, waits for the first of them.
    void 收(size_t keep)
    {
        while (!序_.empty()) {
            压缩件& b = *序_.front();
            if (序_.size() > keep)
                池_.等(b);
            else if (!池_.完了(b))
                return;
            const std::shared_ptr<压缩件> done = std::move(序_.front());
            序_.pop_front();
            if (done->错)
                std::rethrow_exception(done->错);
            crc_ = 入_ == 0 ? done->crc : crc32_combine(crc_, done->crc, static_cast<z_off_t>(done->原长));
            段_.push_back({出长_, done->出.size(), done->原长, done->crc, done->首行, done->行数, done->末});
            入_ += done->原长;
            出长_ += done->出.size();
            出_(done->出.data(), done->出.size());
            if (已出_)
                已出_(段_.back());
        }
    }

    压缩池& 池_;
    出口 出_;
    std::function<void(const 段&)> 已出_;
    std::shared_ptr<压缩件> 待_;
    std::deque<std::shared_ptr<压缩件>> 序_;
    uLong crc_ = 0;
    std::uint64_t 入_ = 0, 出长_ = 0;
    std::vector<段> 段_;
};

// Text for XML content or an attribute: the markup characters as entities; the characters
// that XML 1.0 does not allow (C0 controls but tab and line feed, U+FFFE, U+FFFF), a
// carriage return (which XML reads as a line feed) and "_" before "x", four hex digits and
// "_" as spreadsheet programs escape them (_x000D_), so that they read back as written.
// Every other character, U+007F and the C1 controls among them, is written as itself.
// The UTF-16 units below U+0080 written as they are.
constexpr std::array<bool, 128> 原样 = [] {
    std::array<bool, 128> out{};
    for (int c = 0x20; c < 0x80; ++c)
        out[static_cast<size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '"' && c != '_';
    out['\t'] = out['\n'] = true;
    return out;
}();

// The characters of text before stop (all by default) escaped: those after stop are still
// looked at where an escape depends on what follows ("_" before "x", a surrogate pair).
template <class 串>
void 加转义(串& out, QStringView text, qsizetype stop = -1)
{
    // Encoded straight from UTF-16 as QString::toUtf8 encodes (a lone surrogate as "?"),
    // through a buffer with room for the longest escape.
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const char16_t* const upTo = stop < 0 ? end : p + stop;
    const auto hex = [](char16_t c) { return c < 0x80 && std::isxdigit(static_cast<unsigned char>(c)); };
    char buf[1024];
    char* o = buf;
    char* const full = buf + sizeof buf - 8;
    const auto put = [&o](std::string_view bytes) {
        std::memcpy(o, bytes.data(), bytes.size());
        o += bytes.size();
    };
    while (p < upTo) {
        if (o >= full) {
            out.append(buf, static_cast<typename 串::size_type>(o - buf));
            o = buf;
        }
        const char16_t c = *p++;
        if (c >= 0x800) {
            if (c < 0xD800 || (c >= 0xE000 && c < 0xFFFE)) {
                o[0] = static_cast<char>(0xE0 | (c >> 12));
                o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                o[2] = static_cast<char>(0x80 | (c & 0x3F));
                o += 3;
            } else if (c >= 0xFFFE) {
                put(c == 0xFFFE ? "_xFFFE_" : "_xFFFF_");
            } else if (c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
                o[0] = static_cast<char>(0xF0 | (u >> 18));
                o[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                o[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                o[3] = static_cast<char>(0x80 | (u & 0x3F));
                o += 4;
            } else {
                *o++ = '?';
            }
        } else if (c < 0x80) {
            if (原样[c]) {
                *o++ = static_cast<char>(c);
            } else if (c == '&') {
                put("&amp;");
            } else if (c == '<') {
                put("&lt;");
            } else if (c == '>') {
                put("&gt;");
            } else if (c == '"') {
                put("&quot;");
            } else if (c == '_') {
                if (end - p >= 6 && p[0] == 'x' && p[5] == '_' && hex(p[1]) && hex(p[2]) && hex(p[3]) && hex(p[4]))
                    put("_x005F_");
                else
                    *o++ = '_';
            } else {
                std::snprintf(o, 8, "_x%04X_", static_cast<unsigned>(c));
                o += 7;
            }
        } else {
            o[0] = static_cast<char>(0xC0 | (c >> 6));
            o[1] = static_cast<char>(0x80 | (c & 0x3F));
            o += 2;
        }
    }
    out.append(buf, static_cast<typename 串::size_type>(o - buf));
}

template <class 串>
void 加数(串& out, double x)
{
    char buf[32];
    // The shortest digits that read back as the same double, and independent of the locale: 0.1
    // gives "0.1", never a decimal comma. The longest such text has 24 characters.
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

// A column (from 0) as a cell reference names it: A, B, ... Z, AA ... XFD.
void 加列名(std::string& out, int column)
{
    char letters[8];
    int n = 0;
    for (unsigned c = static_cast<unsigned>(column) + 1; c > 0 && n < 8; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
}

// The check of one piece: inflated from its bytes in the file on its own to its length
// and CRC, and for a sheet the numbers of the rows it holds.
std::optional<QString> 查段(const std::string& packed, const 段& piece, 缓冲& room)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, -15) != Z_OK)
        throw std::bad_alloc();
    const size_t room_size = static_cast<size_t>(piece.原长) + 1;
    char* const raw = room.至少(room_size);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(raw);
    z.avail_out = static_cast<uInt>(room_size);
    int r = Z_OK;
    while (r == Z_OK && z.avail_in > 0 && z.avail_out > 0)
        r = inflate(&z, Z_SYNC_FLUSH);
    const size_t made = room_size - z.avail_out;
    // A piece but the last ends where the next block begins, on a byte boundary (its
    // bits all used, the stream not ended): the next piece, which refers to nothing before
    // it, then reads on in one stream as on its own.
    const int at = z.data_type;
    inflateEnd(&z);
    if (r == Z_MEM_ERROR)
        throw std::bad_alloc();
    const bool whole = piece.末 ? r == Z_STREAM_END : (r == Z_OK || r == Z_BUF_ERROR) && at == 128;
    if (!whole || z.avail_in != 0 || made != piece.原长)
        return QStringLiteral("解压后与写出的不同");
    if (校验和32(0, raw, made) != piece.crc)
        return QStringLiteral("校验和与写出的不同");
    // The rows: each "<row" begins one (text holds no "<"), 'w' rare outside them.
    int expected = piece.首行, seen = 0;
    const char* const begin = raw;
    const char* const end = begin + made;
    for (const char* w = begin; (w = static_cast<const char*>(std::memchr(w, 'w', static_cast<size_t>(end - w)))); ++w) {
        if (w - begin < 3 || std::memcmp(w - 3, "<ro", 3) != 0)
            continue;
        int number = 0;
        const char* q = w + 1;
        if (end - q < 5 || std::memcmp(q, " r=\"", 4) != 0)
            return QStringLiteral("行号与写出的不同");
        q += 4;
        const auto [after, ec] = std::from_chars(q, end, number);
        if (ec != std::errc() || after == end || *after != '"' || number != expected)
            return QStringLiteral("行号与写出的不同");
        ++expected;
        ++seen;
    }
    if (seen != piece.行数)
        return QStringLiteral("读回 %1 行，应有 %2 行").arg(seen).arg(piece.行数);
    return std::nullopt;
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
        // For 核对: the pieces of its data, and for a sheet its name and rows; the checks of
        // its first pieces made while it was written (写时核对).
        std::vector<段> 段们;
        std::optional<QString> 表名;
        int 行数 = 0;
        std::vector<std::shared_ptr<早查件>> 早查;
    };
    std::vector<条目> 条目们;
    // For 核对: the bytes written outside the parts' data (headers, descriptors, the
    // directory), with where they stand.
    std::vector<std::pair<std::uint64_t, QByteArray>> 元;
    std::vector<std::unique_ptr<表写者>> 表们;
    std::vector<QString> 表名;
    std::vector<size_t> 次序; // the sheets (by the order they were added) in the workbook's order
    bool 完 = false;
    // 写时核对: the file the package goes to, and the first sheet's pieces not yet wholly in it.
    std::optional<QString> 查路径;
    std::deque<段> 待查;
    mutable 压缩池 池; // last: its threads stop before the rest goes

    内部(QIODevice& out, unsigned threads) : 设备(out), 池(threads) {}

    void 写(const char* data, size_t size)
    {
        缓.append(data, static_cast<qsizetype>(size));
        位置 += size;
        if (缓.size() >= 冲出长)
            冲();
    }
    void 写(const QByteArray& bytes) { 写(bytes.constData(), static_cast<size_t>(bytes.size())); }
    void 写元(const QByteArray& bytes)
    {
        元.emplace_back(位置, bytes);
        写(bytes);
    }
    void 冲()
    {
        if (缓.isEmpty())
            return;
        if (设备.write(缓) != 缓.size())
            throw 写出错误(设备.errorString());
        缓.clear();
        // The first sheet's pieces now wholly in the file go to be checked, while rows are
        // written; those that reach the file as the workbook is finished are 核对's.
        while (!完 && !待查.empty() && 数据起(条目们.front()) + 待查.front().起 + 待查.front().压缩长 <= 位置) {
            auto job = std::make_shared<早查件>();
            job->片 = 待查.front();
            job->文件起 = 数据起(条目们.front()) + job->片.起;
            待查.pop_front();
            池.交查(job, *查路径);
            条目们.front().早查.push_back(std::move(job));
        }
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
        写元(h);
    }
    static std::uint64_t 数据起(const 条目& e) { return e.偏移 + 30 + static_cast<std::uint64_t>(e.名.size()); }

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
        已压缩条目(QByteArray(name), packed, z.crc(), z.原长(),
                   {{0, static_cast<std::uint64_t>(packed.size()), z.原长(), z.crc(), 0, 0, true}});
    }

    void 已压缩条目(const QByteArray& name, const QByteArray& packed, std::uint32_t crc, std::uint64_t size,
                    std::vector<段> pieces, std::optional<QString> sheet = std::nullopt, int rows = 0)
    {
        条目 e{name, crc, static_cast<std::uint64_t>(packed.size()), size, 位置, false, std::move(pieces), std::move(sheet), rows, {}};
        查大小(e);
        if (位置 > 四G)
            throw 失败("package beyond 4 GiB");
        局部头(e);
        写(packed);
        条目们.push_back(std::move(e));
    }

    void 目录()
    {
        const std::uint64_t start = 位置;
        QByteArray all;
        for (const 条目& e : 条目们) {
            QByteArray& h = all;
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
        }
        const std::uint64_t size = static_cast<std::uint64_t>(all.size());
        if (start > 四G || 条目们.size() > 0xFFFF)
            throw 失败("package beyond 4 GiB");
        加32(all, 0x06054b50);
        加16(all, 0);
        加16(all, 0);
        加16(all, static_cast<std::uint16_t>(条目们.size()));
        加16(all, static_cast<std::uint16_t>(条目们.size()));
        加32(all, static_cast<std::uint32_t>(size));
        加32(all, static_cast<std::uint32_t>(start));
        加16(all, 0);
        写元(all);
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
    std::vector<std::shared_ptr<早查件>> 早查; // a later sheet's pieces checked in memory
    std::string 行缓;   // XML not yet deflated
    int 缓首行 = 0, 缓行数 = 0; // the rows in it
    // An index and not a pointer, because 条目们 may reallocate as entries are added.
    size_t 条目号 = 0;

    std::uint64_t 总长 = 0; // the XML handed over so far

    // XML that holds rows rows from firstRow on (or none).
    void 出(std::string_view xml, int firstRow = 0, int rows = 0)
    {
        总长 += xml.size();
        行缓.append(xml);
        记行(firstRow, rows);
    }
    // A row, numbered row, straight into the buffer.
    void 出行(const 行文本& line, int row)
    {
        const size_t before = 行缓.size();
        line.写入(行缓, row);
        总长 += 行缓.size() - before;
        记行(row, 1);
    }
    void 记行(int firstRow, int rows)
    {
        if (rows > 0 && 缓行数 == 0)
            缓首行 = firstRow;
        缓行数 += rows;
        if (行缓.size() >= 件长)
            推();
    }
    void 推()
    {
        if (行缓.empty())
            return;
        流->写(std::move(行缓), 缓首行, 缓行数);
        行缓 = std::string();
        行缓.reserve(件长 + 件长 / 8);
        缓首行 = 缓行数 = 0;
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
    x_.reserve(heightPoints ? 4096 : 256);
    if (heightPoints) {
        x_ += " ht=\"";
        加数(x_, *heightPoints);
        x_ += "\" customHeight=\"1\"";
    }
    x_ += '>';
}

size_t 行文本::长度() const
{
    constexpr size_t 号长 = 7; // the digits of 1048576
    return x_.size() + 号位_.size() * 号长 + std::strlen("<row r=\"\"") + 号长 + std::strlen("</row>");
}

void 行文本::写入(std::string& out, int row) const
{
    char digits[16];
    const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, row).ptr - digits);
    out += "<row r=\"";
    out.append(digits, n);
    out += '"';
    size_t from = 0;
    for (const std::uint32_t at : 号位_) {
        out.append(x_, from, at - from);
        out.append(digits, n);
        from = at;
    }
    out.append(x_, from, std::string::npos);
    out += "</row>";
}

void 行文本::格头(int column, 格式 format)
{
    x_.append(std::string_view("<c"));
    if (column != 列_ + 1) {
        x_.append(std::string_view(" r=\""));
        加列名(x_, column);
        if (行_ != 0)
            加整数(x_, 行_);
        else
            号位_.push_back(static_cast<std::uint32_t>(x_.size()));
        x_ += '"';
    }
    列_ = column;
    if (format != 格式::常规) {
        x_.append(std::string_view(" s=\""));
        x_ += static_cast<char>('0' + static_cast<int>(format));
        x_ += '"';
    }
}
已转义尾::已转义尾(QStringView text) : 文(text) { 加转义(字节, text); }

void 行文本::文本(int column, QStringView text, 格式 format)
{
    if (text.isEmpty())
        return;
    格头(column, format);
    文本头(text);
    加转义(x_, text);
    x_.append(std::string_view("</t></is></c>"));
}

void 行文本::文本(int column, QStringView text, 格式 format, const 已转义尾& tail)
{
    // The tail is escaped as it would be here unless its first character pairs with the one
    // before it (a low surrogate): what it escapes depends only on it and what follows.
    const qsizetype head = text.size() - tail.文.size();
    if (tail.文.isEmpty() || head < 0 || tail.文.front().isLowSurrogate() || !text.endsWith(tail.文)) {
        文本(column, text, format);
        return;
    }
    格头(column, format);
    文本头(text);
    加转义(x_, text, head);
    x_.append(tail.字节);
    x_.append(std::string_view("</t></is></c>"));
}

void 行文本::文本头(QStringView text)
{
    const bool preserve = text.front().isSpace() || text.back().isSpace() || text.contains(u'\n');
    x_.append(preserve ? std::string_view(" t=\"inlineStr\"><is><t xml:space=\"preserve\">") : std::string_view(" t=\"inlineStr\"><is><t>"));
}

void 行文本::数(int column, double x, 格式 format)
{
    if (!std::isfinite(x))
        return;
    格头(column, format);
    x_.append(std::string_view("><v>"));
    加数(x_, x);
    x_.append(std::string_view("</v></c>"));
}

void 行文本::值(int column, const 格& cell)
{
    switch (cell.类()) {
    case 格类::空: return;
    case 格类::整数: {
        // The digits as the sheet gave them, however long.
        格头(column, 格式::常规);
        x_.append(std::string_view("><v>"));
        const double x = cell.数值();
        if (std::abs(x) < 1e15) {
            // Of at most 15 digits: the value is the integer exactly.
            加整数(x_, static_cast<long long>(x));
        } else {
            const QString digits = cell.显示();
            for (const QChar c : digits)
                x_ += static_cast<char>(c.unicode());
        }
        x_.append(std::string_view("</v></c>"));
        return;
    }
    case 格类::小数: 数(column, cell.数值()); return;
    case 格类::真值:
        格头(column, 格式::常规);
        x_.append(cell.显示() == u"TRUE" ? std::string_view(" t=\"b\"><v>1</v></c>") : std::string_view(" t=\"b\"><v>0</v></c>"));
        return;
    case 格类::错误:
        格头(column, 格式::常规);
        x_.append(std::string_view(" t=\"e\"><v>"));
        加转义(x_, cell.显示());
        x_.append(std::string_view("</v></c>"));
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

表写者::表写者(std::unique_ptr<内部> d) : d_(std::move(d)) {}

std::uint64_t 表写者::原长() const { return d_->总长 + 预读_.size() + (当前_ ? 当前_->长度() : 0); }
表写者::~表写者() = default;

void 表写者::列宽(int column, double width, 格式 format)
{
    if (已定_ || column < 0)
        return;
    // Columns skipped over get width 0 and format 0, which 写头 takes as not set.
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
    // Columns count from 0 here and from 1 in the file, so index 2 gives min="3" max="3". A column
    // with a format but no width gets 8.43, the usual default width.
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
    d_->出(预读_, 行_ > 0 ? 1 : 0, 行_); // the rows held back: every row so far
    预读_ = std::string();
}

void 表写者::开始行(std::optional<double> heightPoints)
{
    // Closes a row left open, which also raises 行_; only then does 行_ + 1 give the number of the
    // new row.
    结束行();
    当前_.emplace(行_ + 1, heightPoints);
    列_ = 0;
}

// Needs an open row, so 开始行 must come first. The column advances even when an empty text writes no
// cell.
void 表写者::文本(QStringView text, 格式 format) { 当前_->文本(列_++, text, format); }

void 表写者::数(double x, 格式 format) { 当前_->数(列_++, x, format); }

void 表写者::值(const 格& cell) { 当前_->值(列_++, cell); }

void 表写者::空() { ++列_; }

void 表写者::结束行()
{
    if (!当前_)
        return;
    行文本 row = std::move(*当前_);
    // Cleared before the row is handed on, so that a throw from 加行 leaves no open row behind.
    当前_.reset();
    加行(std::move(row));
}

void 表写者::加行(行文本&& row)
{
    if (row.行() != 0 && row.行() != 行_ + 1)
        throw 失败("rows out of order");
    if (!已定_ && 行_ >= 预读行数)
        定列宽();
    ++行_;
    if (已定_)
        d_->出行(row, 行_);
    else
        row.写入(预读_, 行_);
}

簿写者::簿写者(QIODevice& out, unsigned threads) : d_(std::make_unique<内部>(out, threads)) {}

簿写者::~簿写者() = default;

void 簿写者::写时核对(const QString& path)
{
    if (d_->池.线程数() > 0 && d_->条目们.empty())
        d_->查路径 = path;
}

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
        内部::条目 e{raw->名, 0, 0, 0, d.位置, true, {}, name, 0, {}};
        d.局部头(e);
        raw->条目号 = d.条目们.size();
        d.条目们.push_back(std::move(e));
        raw->流 = std::make_unique<并行压缩>(
            d.池, [&d](const char* data, size_t size) { d.写(data, size); },
            [&d](const 段& piece) {
                if (d.查路径)
                    d.待查.push_back(piece);
            });
    } else {
        raw->流 = std::make_unique<并行压缩>(
            d.池, [raw](const char* data, size_t size) { raw->压缩.append(data, static_cast<qsizetype>(size)); },
            [&d, raw](const 段& piece) {
                if (!d.查路径)
                    return;
                auto job = std::make_shared<早查件>();
                job->片 = piece;
                job->在内存 = true;
                job->数据.assign(raw->压缩.constData() + piece.起, static_cast<size_t>(piece.压缩长));
                d.池.交查(job, *d.查路径);
                raw->早查.push_back(std::move(job));
            });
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
            e.段们 = s.流->段们();
            e.行数 = sheet.行数();
            内部::查大小(e);
            QByteArray descriptor;
            加32(descriptor, 0x08074b50);
            加32(descriptor, e.crc);
            加32(descriptor, static_cast<std::uint32_t>(e.压缩长));
            加32(descriptor, static_cast<std::uint32_t>(e.原长));
            d.写元(descriptor);
        } else {
            d.已压缩条目(s.名, s.压缩, s.crc(), s.原长(), s.流->段们(), d.表名[i], sheet.行数());
            d.条目们.back().早查 = std::move(s.早查);
            s.压缩 = {};
        }
        s.流.reset();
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

bool 簿写者::核对(const QString& path, unsigned threads, const std::atomic<bool>* cancel) const
{
    const 内部& d = *d_;
    if (!d.完)
        throw 失败("the workbook is not finished");
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    // What was written covers the file without gaps: the headers, descriptors and the
    // directory, and each part's data, piece after piece.
    struct 件 {
        const 内部::条目* 条;
        const 段* 片;
        const 早查件* 早 = nullptr; // checked while the workbook was written
    };
    const bool early = d.查路径 == path;
    std::vector<件> pieces;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (const auto& [at, bytes] : d.元)
        spans.emplace_back(at, static_cast<std::uint64_t>(bytes.size()));
    for (const 内部::条目& e : d.条目们) {
        const QString sheet = e.表名.value_or(QString());
        std::uint64_t at = 0;
        int next = 1;
        for (const 段& p : e.段们) {
            if (p.起 != at)
                throw 失败("pieces out of order in " + e.名.toStdString());
            at += p.压缩长;
            if (p.行数 > 0) {
                if (p.首行 != next)
                    throw 失败("rows out of order in " + e.名.toStdString());
                next += p.行数;
            }
            const size_t k = static_cast<size_t>(&p - e.段们.data());
            pieces.push_back({&e, &p, early && k < e.早查.size() ? e.早查[k].get() : nullptr});
        }
        if (at != e.压缩长)
            throw 失败("pieces do not make up " + e.名.toStdString());
        if (e.表名 && next - 1 != e.行数)
            throw 核对不符(sheet, QStringLiteral("写出 %1 行，记下的是 %2 行").arg(e.行数).arg(next - 1));
        spans.emplace_back(内部::数据起(e), e.压缩长);
    }
    std::sort(spans.begin(), spans.end());
    std::uint64_t end = 0;
    for (const auto& [at, size] : spans) {
        if (at != end)
            throw 失败("what was written leaves a gap");
        end = at + size;
    }
    if (end != d.位置)
        throw 失败("what was written does not make up the package");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw 核对不符({}, QStringLiteral("打不开：%1").arg(file.errorString()));
    if (static_cast<std::uint64_t>(file.size()) != d.位置)
        throw 核对不符({}, QStringLiteral("文件长 %1 字节，写出的是 %2 字节").arg(file.size()).arg(d.位置));
    for (const auto& [at, bytes] : d.元)
        if (!file.seek(static_cast<qint64>(at)) || file.read(bytes.size()) != bytes)
            throw 核对不符({}, QStringLiteral("zip 的文件头或目录与写出的不同"));
    file.close();

    // The pieces side by side, each thread with its file of its own; of several faults the
    // first in the file is told. A piece checked while the workbook was written (写时核对)
    // is taken as found then: of the first sheet, read back from the file; of a later one,
    // from memory, and its bytes in the file now compared with those by their CRC.
    std::atomic<size_t> next{0};
    std::mutex lock;
    size_t firstBad = pieces.size();
    QString why;
    std::exception_ptr fault;
    bool stopped = false;
    const auto found = [&](size_t i, const QString& reason, std::exception_ptr e) {
        const std::lock_guard guard(lock);
        if (i < firstBad) {
            firstBad = i;
            why = reason;
            fault = e;
        }
    };
    const auto work = [&] {
        QFile in(path);
        std::string packed;
        缓冲 raw;
        size_t i = 0;
        try {
            if (!in.open(QIODevice::ReadOnly))
                return found(0, QStringLiteral("打不开：%1").arg(in.errorString()), nullptr);
            for (;;) {
                i = next.fetch_add(1);
                if (i >= pieces.size())
                    return;
                {
                    const std::lock_guard guard(lock);
                    if (i > firstBad || stopped)
                        return;
                }
                if (cancelled()) {
                    const std::lock_guard guard(lock);
                    stopped = true;
                    return;
                }
                const 段& p = *pieces[i].片;
                const 早查件* job = pieces[i].早;
                if (job) {
                    d.池.等(*job);
                    if (job->片.起 != p.起 || job->片.压缩长 != p.压缩长)
                        throw 失败("pieces checked early do not match");
                    if (job->异常)
                        return found(i, {}, job->异常);
                    if (job->错)
                        return found(i, *job->错, nullptr);
                    if (!job->在内存)
                        continue;
                }
                packed.resize(static_cast<size_t>(p.压缩长));
                if (!in.seek(static_cast<qint64>(内部::数据起(*pieces[i].条) + p.起))
                    || in.read(packed.data(), static_cast<qint64>(packed.size())) != static_cast<qint64>(packed.size()))
                    return found(i, QStringLiteral("读不出：%1").arg(in.errorString()), nullptr);
                if (job) {
                    if (校验和32(0, packed.data(), packed.size()) != job->压缩crc)
                        return found(i, QStringLiteral("与写出的不同"), nullptr);
                } else if (const std::optional<QString> bad = 查段(packed, p, raw)) {
                    return found(i, *bad, nullptr);
                }
            }
        } catch (...) {
            found(i, {}, std::current_exception());
        }
    };
    {
        std::vector<std::thread> others;
        for (unsigned t = 1; t < std::min<size_t>(std::max(threads, 1u), pieces.size()); ++t) {
            try {
                others.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
        for (std::thread& t : others)
            t.join();
    }
    if (stopped || cancelled())
        return false;
    if (fault)
        std::rethrow_exception(fault);
    if (firstBad < pieces.size()) {
        const 内部::条目& e = *pieces[firstBad].条;
        const 段& p = *pieces[firstBad].片;
        if (!e.表名)
            throw 核对不符({}, QStringLiteral("部件 %1 %2").arg(QString::fromUtf8(e.名), why));
        const QString where = p.行数 > 0 ? QStringLiteral("第 %1 至 %2 行").arg(p.首行).arg(p.首行 + p.行数 - 1)
                                         : QStringLiteral("行外的部分");
        throw 核对不符(*e.表名, where + why);
    }
    return true;
}
