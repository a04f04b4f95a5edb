#include "xlsx/reader.h"

#include "shell/failure.h"
#include "shell/system_error.h"
#include "xlsx/dates.h"
#include "xlsx/formula.h"
#include "xlsx/xml_scan.h"

#include <QFile>
#include <QHash>

#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

std::string 窄(const QString& s) { return s.toStdString(); }

// ---- the package ----------------------------------------------------------------------

struct 放源 {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct 弃包 {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct 关件 {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using 源针 = std::unique_ptr<zip_source_t, 放源>;

// A device as a seekable source of libzip, at the device's own positions. libzip calls it
// from whichever thread reads the package, one at a time.
class 设备源 {
public:
    explicit 设备源(QIODevice& device) : 设备_(device) { zip_error_init(&错_); }
    ~设备源() { zip_error_fini(&错_); }
    设备源(const 设备源&) = delete;
    设备源& operator=(const 设备源&) = delete;

    // A new source over the device; this object must outlive it.
    源针 源()
    {
        zip_source_t* s = zip_source_function_create(&调, this, nullptr);
        if (!s)
            throw 失败("not a zip archive");
        return 源针(s);
    }

private:
    static zip_int64_t 调(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<设备源*>(self)->做(data, len, cmd);
    }

    zip_int64_t 错(int code)
    {
        zip_error_set(&错_, code, 0);
        return -1;
    }

    zip_int64_t 做(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return 设备_.seek(0) ? 0 : 错(ZIP_ER_SEEK);
        case ZIP_SOURCE_READ: {
            const qint64 n = 设备_.read(static_cast<char*>(data), static_cast<qint64>(len));
            if (n < 0)
                return 错(ZIP_ER_READ);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &错_);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = static_cast<zip_uint64_t>(设备_.size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&错_, data, len);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(设备_.pos()),
                                                                  static_cast<zip_uint64_t>(设备_.size()), data, len, &错_);
            if (to < 0)
                return -1;
            return 设备_.seek(to) ? 0 : 错(ZIP_ER_SEEK);
        }
        case ZIP_SOURCE_TELL:
            return 设备_.pos();
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0; // an empty file is no package
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_ACCEPT_EMPTY, -1);
        default:
            return 错(ZIP_ER_OPNOTSUPP);
        }
    }

    QIODevice& 设备_;
    zip_error_t 错_;
};

// A device that the package opened for reading and closes again at its end.
class 设备门 {
public:
    explicit 设备门(QIODevice& device)
    {
        if (device.isOpen())
            return;
        if (!device.open(QIODevice::ReadOnly))
            throw 失败("cannot open the file");
        开_ = &device;
    }
    ~设备门()
    {
        if (开_)
            开_->close();
    }
    设备门(const 设备门&) = delete;
    设备门& operator=(const 设备门&) = delete;

private:
    QIODevice* 开_ = nullptr;
};

// The package, read through libzip. Only one thread at a time may use it or a part open in
// it: a part inflated on a thread of its own is read there alone, the reader keeping off
// the package until that thread has ended (部件流).
class 包 {
public:
    包(QIODevice& device, qint64 cap) : 门_(std::in_place, device), 上限_(cap)
    {
        if (!device.isReadable() || device.isSequential())
            throw 失败("not a zip archive");
        设备源_ = std::make_unique<设备源>(device);
        打开(设备源_->源());
    }
    // A package held in memory, read where it lies.
    包(const char* data, size_t size, qint64 cap) : 上限_(cap)
    {
        if (size == 0)
            throw 失败("not a zip archive");
        zip_source_t* s = zip_source_buffer_create(data, size, 0, nullptr);
        if (!s)
            throw 失败("not a zip archive");
        打开(源针(s));
    }
    bool 有(const QString& part) const { return 号_.contains(part.toLower()); }
    zip_t* zip() { return 包_.get(); }
    // The entry of a part; of names equal but for case, the first entry.
    zip_uint64_t 号(const QString& part) const
    {
        const auto it = 号_.constFind(part.toLower());
        if (it == 号_.constEnd())
            throw 失败("missing part " + 窄(part));
        return *it;
    }
    qint64 上限() const { return 上限_; }

private:
    void 打开(源针 source)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_t* z = zip_open_from_source(source.get(), ZIP_RDONLY, &error);
        zip_error_fini(&error);
        if (!z)
            throw 失败("not a zip archive"); // the source is still ours, and freed
        source.release(); // the archive's now
        包_.reset(z);
        const zip_int64_t n = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
            if (!name)
                throw 失败("unreadable part name");
            const QString key = QString::fromUtf8(name).toLower();
            if (!号_.contains(key))
                号_.insert(key, static_cast<zip_uint64_t>(i));
        }
    }

    // Destroyed in reverse order: the archive (and with it the source) before the device
    // source it calls, the device closed last.
    std::optional<设备门> 门_;
    std::unique_ptr<设备源> 设备源_;
    std::unique_ptr<zip_t, 弃包> 包_;
    qint64 上限_;
    QHash<QString, zip_uint64_t> 号_;
};

// One part, inflated piece by piece; more than the cap, a read error or a bad checksum at
// its end is a failure. A part that says it inflates to more than one block (the sheet,
// mostly) is inflated by a thread of its own some blocks ahead of the reader, so that
// inflating and scanning overlap: it is read at the speed of the slower of the two rather
// than of both together. (What the zip says is only taken as a hint: a smaller part is
// read in the reader's thread, under the same checks.) The reader scans each block where
// it was inflated (借). A failure of the inflation reaches the reader in its place in the
// part, after the blocks before it; one the reader never gets to (a part read only in
// part) is never raised, as when the part is read in one thread.
class 部件流 {
public:
    部件流(包& p, const QString& part) : 名_(窄(part)), 上限_(p.上限())
    {
        const zip_uint64_t index = p.号(part);
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(p.zip(), index, 0, &info) < 0)
            throw 失败("cannot open part " + 名_);
        文件_.reset(zip_fopen_index(p.zip(), index, 0));
        if (!文件_)
            throw 失败("cannot open part " + 名_);
        if ((info.valid & ZIP_STAT_SIZE) == 0 || info.size <= 块长)
            return;
        try {
            工_ = std::thread([this] { 干(); });
        } catch (const std::system_error&) {
            throw 失败("cannot start inflating part " + 名_);
        }
    }
    ~部件流()
    {
        if (!工_.joinable())
            return;
        {
            const std::lock_guard lock(锁_);
            停_ = true;
        }
        有空_.notify_one();
        工_.join();
    }
    部件流(const 部件流&) = delete;
    部件流& operator=(const 部件流&) = delete;

    // The next block, lent until the next call; an empty one at the end of the part.
    XML扫描::借 借()
    {
        if (!工_.joinable()) {
            // Read here, into the one block.
            块& b = 环_[0];
            if (完_)
                return {};
            if (!b.存)
                b.存.reset(new char[XML扫描::块前 + 块长 + 1]);
            b.长 = 填(b.存.get() + XML扫描::块前);
            完_ = b.长 == 0;
            return {b.存.get() + XML扫描::块前, b.长, XML扫描::块前};
        }
        std::unique_lock lock(锁_);
        if (借出_) {
            借出_ = false;
            头_ = (头_ + 1) % 环_.size();
            // The inflating thread sleeps when the ring is full and is woken when half of
            // it is free again, not for every block.
            if (满_-- == 环_.size() / 2 + 1)
                有空_.notify_one();
        }
        有块_.wait(lock, [this] { return 满_ > 0 || 错_; });
        if (满_ == 0)
            std::rethrow_exception(错_);
        块& b = 环_[头_];
        if (b.长 == 0)
            return {}; // the end of the part, checked; it stays
        借出_ = true;
        return {b.存.get() + XML扫描::块前, b.长, XML扫描::块前};
    }

private:
    static constexpr size_t 块长 = 256 * 1024;
    struct 块 {
        std::unique_ptr<char[]> 存; // the room before the data, the data, one more byte
        size_t 长 = 0;              // 0 marks the end of the part
    };

    // The inflating thread: fills the free blocks in turn until the end of the part, a
    // failure or the reader's end.
    void 干()
    {
        size_t tail = 0;
        for (;;) {
            {
                std::unique_lock lock(锁_);
                有空_.wait(lock, [this] { return 停_ || 满_ < 环_.size(); });
                if (停_)
                    return;
            }
            // The block at tail is free: the reader uses only the 满_ blocks from its 头_.
            块& b = 环_[tail];
            try {
                if (!b.存) // blocks are made as they are first needed: most parts are small
                    b.存.reset(new char[XML扫描::块前 + 块长 + 1]);
                b.长 = 填(b.存.get() + XML扫描::块前);
            } catch (...) {
                {
                    const std::lock_guard lock(锁_);
                    错_ = std::current_exception();
                }
                有块_.notify_one();
                return;
            }
            {
                const std::lock_guard lock(锁_);
                ++满_;
            }
            有块_.notify_one();
            if (b.长 == 0)
                return;
            tail = (tail + 1) % 环_.size();
        }
    }

    // The next piece of the part, a block unless at its end (0 there). libzip compares the
    // checksum when it reaches the end, before it gives 0; a mismatch comes as a failed read.
    size_t 填(char* buf)
    {
        const zip_int64_t n = zip_fread(文件_.get(), buf, 块长);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(文件_.get()));
            throw 失败(code == ZIP_ER_CRC || code == ZIP_ER_INCONS ? "part " + 名_ + " is damaged"
                                                                 : "cannot inflate part " + 名_);
        }
        已读_ += n;
        if (已读_ > 上限_)
            throw 部件过大("part " + 名_ + " inflates beyond the cap");
        return static_cast<size_t>(n);
    }

    std::unique_ptr<zip_file_t, 关件> 文件_; // closed after the inflating thread has ended
    std::string 名_;
    qint64 上限_;
    qint64 已读_ = 0; // the inflating thread's
    std::array<块, 8> 环_;
    // Under 锁_: the count of filled blocks from 头_ on, the reader's end, the failure.
    std::mutex 锁_;
    std::condition_variable 有块_, 有空_;
    size_t 满_ = 0;
    bool 停_ = false;
    std::exception_ptr 错_;
    // The reader's: the first filled block, and whether it is lent out; the end, when the
    // part is read in the reader's thread.
    size_t 头_ = 0;
    bool 借出_ = false;
    bool 完_ = false;
    std::thread 工_;
};

// A part read as XML.
class XML部件 {
public:
    XML部件(包& p, const QString& part) : 流_(p, part), x([this] { return 流_.借(); }) {}
    // The next start tag, end tag or piece of text; false at the end of the document.
    bool 下一个()
    {
        记 = x.下一个();
        return 记 != XML扫描::记号::完;
    }
    bool 开始(std::string_view local) const { return 记 == XML扫描::记号::开始 && x.名() == local; }

private:
    部件流 流_;

public:
    XML扫描 x;
    XML扫描::记号 记 = XML扫描::记号::完;
};

QString 文(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "_x000D_" and the like stand for one character in a string of the workbook.
QString 去转义(const QString& s)
{
    if (!s.contains(u"_x"))
        return s;
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = s.sliced(i + 2, 4).toUInt(&ok, 16);
            if (ok && !s.sliced(i + 2, 4).contains(u'+') && !s.sliced(i + 2, 4).contains(u'-')) {
                out.append(QChar(static_cast<char16_t>(code)));
                i += 7;
                continue;
            }
        }
        out.append(s[i++]);
    }
    return out;
}

// ---- relationships --------------------------------------------------------------------

struct 关系 {
    QString 编号, 类型, 目标;
};

QString 规范路径(const QString& path)
{
    QStringList parts;
    for (const QString& seg : path.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == u".")
            continue;
        if (seg == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(seg);
    }
    return parts.join(u'/');
}

// The relationships of a part ("" for the package itself), targets as part names.
std::vector<关系> 读关系(包& p, const QString& source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    const QString dir = source.left(slash + 1);
    const QString relsName = dir + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
    std::vector<关系> out;
    if (!p.有(relsName))
        return out;
    XML部件 x(p, relsName);
    while (x.下一个()) {
        if (!x.开始("Relationship") || x.x.属性("TargetMode") == "External")
            continue;
        QString target = 文(x.x.属性("Target")).replace(u'\\', u'/');
        target = target.startsWith(u'/') ? 规范路径(target) : 规范路径(dir + target);
        const QString id = 文(x.x.属性("Id"));
        out.push_back({id, 文(x.x.属性("Type")), target});
    }
    return out;
}

const 关系* 按类型(const std::vector<关系>& rels, QStringView suffix)
{
    for (const 关系& r : rels)
        if (r.类型.endsWith(suffix))
            return &r;
    return nullptr;
}

int 读非负(std::string_view text, const char* what)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    int v = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < 0)
        throw 失败(std::string("bad ") + what + ": " + std::string(text));
    return v;
}

// ---- workbook and styles --------------------------------------------------------------

struct 工作簿 {
    QString 表部件;
    bool 日期1904 = false;
    QString 样式部件, 共享串部件;
};

工作簿 读工作簿(包& p)
{
    const std::vector<关系> root = 读关系(p, QString());
    const 关系* office = 按类型(root, u"/officeDocument");
    const QString wbName = office ? office->目标 : QStringLiteral("xl/workbook.xml");

    工作簿 wb;
    int active = 0;
    bool 有视图 = false;
    std::vector<QString> sheets;
    {
        XML部件 x(p, wbName);
        while (x.下一个()) {
            if (x.记 != XML扫描::记号::开始)
                continue;
            const std::string_view name = x.x.名();
            if (name == "workbookPr") {
                const std::string_view v = x.x.属性("date1904");
                wb.日期1904 = v == "1" || v == "true";
            } else if (name == "workbookView" && !有视图) {
                有视图 = true;
                if (x.x.有属性("activeTab"))
                    active = 读非负(x.x.属性("activeTab"), "activeTab");
            } else if (name == "sheet") {
                sheets.push_back(文(x.x.属性("id")));
            }
        }
    }
    if (static_cast<size_t>(active) >= sheets.size())
        throw 失败("the active sheet does not exist");
    const std::vector<关系> rels = 读关系(p, wbName);
    for (const 关系& r : rels) {
        if (r.编号 == sheets[static_cast<size_t>(active)]) {
            if (!r.类型.endsWith(u"/worksheet"))
                throw 失败("the active sheet is not a worksheet");
            wb.表部件 = r.目标;
        }
    }
    if (wb.表部件.isEmpty())
        throw 失败("the active sheet has no part");
    if (const 关系* s = 按类型(rels, u"/styles"))
        wb.样式部件 = s->目标;
    if (const 关系* s = 按类型(rels, u"/sharedStrings"))
        wb.共享串部件 = s->目标;
    return wb;
}

// The number format kind of each cell style (index of <cellXfs>).
class 样式表 {
public:
    样式表() = default;
    样式表(包& p, const QString& part)
    {
        if (part.isEmpty() || !p.有(part))
            return;
        std::map<int, 日期格式> custom;
        XML部件 x(p, part);
        int depth = 0, xfsDepth = -1;
        std::vector<int> ids;
        while (x.下一个()) {
            if (x.记 == XML扫描::记号::开始) {
                ++depth;
                const std::string_view name = x.x.名();
                if (name == "numFmt") {
                    const int id = 读非负(x.x.属性("numFmtId"), "numFmtId");
                    custom[id] = 格式码日期格式(文(x.x.属性("formatCode")));
                } else if (name == "cellXfs") {
                    xfsDepth = depth;
                } else if (name == "xf" && depth == xfsDepth + 1) {
                    ids.push_back(x.x.有属性("numFmtId") ? 读非负(x.x.属性("numFmtId"), "numFmtId") : 0);
                }
            } else if (x.记 == XML扫描::记号::结束) {
                if (depth == xfsDepth)
                    xfsDepth = -1;
                --depth;
            }
        }
        种_.reserve(ids.size());
        for (const int id : ids) {
            const auto it = custom.find(id);
            种_.push_back(it != custom.end() ? it->second : 内置日期格式(id));
        }
    }
    // A style index outside the table reads as the default style.
    日期格式 之(int style) const
    {
        return style >= 0 && static_cast<size_t>(style) < 种_.size() ? 种_[static_cast<size_t>(style)] : 日期格式::否;
    }

private:
    std::vector<日期格式> 种_;
};

// ---- the sheet ------------------------------------------------------------------------

struct 留格 {
    int 行, 列;
    格 值;
    long long 共享 = -1; // index into the shared strings, still to look up
};

struct 主公式 {
    int 行, 列;
    std::string 文;
};

// A name against a literal, compared inline (names are a few bytes).
template <size_t N>
bool 名是(std::string_view name, const char (&literal)[N])
{
    if (name.size() != N - 1)
        return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (name[i] != literal[i])
            return false;
    return true;
}

int 读索引(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
    int v = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < 0)
        throw 失败("bad index: " + std::string(text));
    return v;
}

class 表读者 {
public:
    表读者(const 样式表& styles, bool date1904) : 样式_(styles), 日期1904_(date1904) {}
    // Row by row: every cell is kept and each row that holds a value goes to the sink at
    // its end, shared strings looked up at once in the whole table.
    表读者(const 样式表& styles, bool date1904, const 行回调& sink, const std::vector<QString>& strings)
        : 样式_(styles), 日期1904_(date1904), 汇_(&sink), 串_(&strings)
    {
    }

    // The worksheet, element by element: sheetData, its rows, their cells and what a cell
    // holds; any other element is passed over with all it contains.
    void 读(XML扫描& x)
    {
        if (x.下一个() != 记::开始 || !名是(x.名(), "worksheet"))
            throw 失败("the sheet part is not a worksheet");
        子元素(x, [&] {
            if (汇_ && 名是(x.名(), "dimension")) {
                范围(x.属性("ref"));
                return false;
            }
            if (!名是(x.名(), "sheetData"))
                return false;
            子元素(x, [&] {
                if (!名是(x.名(), "row"))
                    return false;
                行首(x);
                子元素(x, [&] {
                    if (!名是(x.名(), "c"))
                        return false;
                    读格(x);
                    return true;
                });
                if (汇_)
                    交行();
                return true;
            });
            return true;
        });
        while (x.下一个() != 记::完) {
        }
    }

    int 行数 = 0, 列数 = 0;
    std::vector<留格> 留;

private:
    using 记 = XML扫描::记号;

    // Reads up to the end of the element just started: each child start goes to child,
    // which reads the child whole and returns true, or returns false to have it passed
    // over; character data directly inside goes to text.
    template <class 子, class 文字>
    static void 子元素(XML扫描& x, 子&& child, 文字&& text)
    {
        for (;;) {
            const 记 k = x.下一个();
            if (k == 记::开始) {
                if (!child())
                    跳过(x);
            } else if (k == 记::文本) {
                text(x.文本());
            } else {
                return; // the end (the scanner ends a part only after its root)
            }
        }
    }
    template <class 子>
    static void 子元素(XML扫描& x, 子&& child)
    {
        子元素(x, child, [](std::string_view) {});
    }
    // The rest of an element, all it contains.
    static void 跳过(XML扫描& x)
    {
        for (int depth = 1; depth > 0;) {
            const 记 k = x.下一个();
            if (k == 记::开始)
                ++depth;
            else if (k == 记::结束)
                --depth;
            else if (k == 记::完)
                return;
        }
    }
    static bool 不读() { return false; }

    void 读格(XML扫描& x)
    {
        格首(x);
        子元素(x, [&] {
            const std::string_view name = x.名();
            if (名是(name, "v")) {
                子元素(x, 不读, [&](std::string_view t) {
                    if (留_)
                        值文_.append(t);
                    else if (!t.empty())
                        有值文_ = true;
                });
            } else if (名是(name, "f")) {
                式首(x);
                子元素(x, 不读, [&](std::string_view t) {
                    if (留_)
                        式文_.append(t);
                });
            } else if (名是(name, "is")) {
                有串_ = true;
                // Text runs directly in the string or in its rich-text runs.
                const auto 串文 = [&] {
                    if (!名是(x.名(), "t"))
                        return false;
                    子元素(x, 不读, [&](std::string_view t) {
                        if (留_)
                            串文_.append(t);
                    });
                    return true;
                };
                子元素(x, [&] {
                    if (串文())
                        return true;
                    if (!名是(x.名(), "r"))
                        return false;
                    子元素(x, 串文);
                    return true;
                });
            } else {
                return false;
            }
            return true;
        });
        格尾();
    }

    void 行首(XML扫描& x)
    {
        const std::string_view r = x.属性("r");
        当前行_ = r.empty() ? 当前行_ + 1 : 读索引(r);
        if (当前行_ < 1 || 当前行_ > 最大行)
            throw 失败("row number off the sheet");
        当前列_ = 0;
        if (汇_) {
            if (当前行_ <= 上行_)
                throw 失败("rows out of order");
            上行_ = 当前行_;
        }
    }

    // The used range the sheet claims (<dimension ref="A1:AI1001">), as a hint for the
    // sink; one that does not parse is no hint.
    void 范围(std::string_view ref)
    {
        const size_t colon = ref.find(':');
        int col = 0, row = 0;
        if (汇_->范围 && 读位置(colon == std::string_view::npos ? ref : ref.substr(colon + 1), col, row))
            汇_->范围(row);
    }

    void 交行()
    {
        if (!行格_.empty())
            汇_->行(当前行_, 行格_);
        行格_.clear();
    }

    void 格首(XML扫描& x)
    {
        const std::string_view r = x.属性("r");
        if (r.empty()) {
            列_ = 当前列_ + 1;
            行_ = 当前行_;
            if (列_ > 最大列)
                throw 失败("cell off the sheet");
        } else if (!读位置(r, 列_, 行_)) {
            throw 失败("bad cell reference " + std::string(r));
        }
        当前列_ = 列_;
        if (汇_ && 行_ != 当前行_)
            throw 失败("cell outside its row");
        留_ = 汇_ || 行_ <= 2 || (列_ <= 2 && !宽_);
        有值文_ = 有串_ = 有式_ = 共享式_ = false;
        值文_.clear();
        式文_.clear();
        串文_.clear();
        if (留_) {
            类型_ = x.属性("t");
            const std::string_view s = x.属性("s");
            样式_号 = s.empty() ? 0 : 读索引(s);
        }
    }

    void 式首(XML扫描& x)
    {
        有式_ = true;
        if (留_ && x.属性("t") == "shared") {
            共享式_ = true;
            式号_ = x.属性("si");
        }
    }

    void 格尾()
    {
        const bool 有值 = 有值文_ || !值文_.empty() || 有串_ || 有式_;
        if (!有值)
            return;
        行数 = std::max(行数, 行_);
        列数 = std::max(列数, 列_);
        if (汇_) {
            留格 c = 成格();
            if (c.共享 >= 0) {
                if (static_cast<unsigned long long>(c.共享) >= 串_->size())
                    throw 失败("shared string index beyond the table");
                c.值 = 格::文字((*串_)[static_cast<size_t>(c.共享)]);
            }
            if (行格_.size() < static_cast<size_t>(列_))
                行格_.resize(static_cast<size_t>(列_));
            行格_[static_cast<size_t>(列_ - 1)] = std::move(c.值);
            return;
        }
        if (列_ >= 3 && !宽_) {
            // The sheet is wider than a key/value list: only rows 1 and 2 matter now.
            宽_ = true;
            std::erase_if(留, [](const 留格& c) { return c.行 > 2; });
        }
        if (留_)
            留.push_back(成格());
    }

    留格 成格()
    {
        留格 c{行_, 列_, 格(), -1};
        if (有式_) {
            std::string text = 式文_;
            if (共享式_) {
                if (!text.empty()) {
                    主_[式号_] = {行_, 列_, text};
                } else {
                    const auto it = 主_.find(式号_);
                    if (it == 主_.end())
                        throw 失败("shared formula without its first cell");
                    text = 移动公式(it->second.文, 行_ - it->second.行, 列_ - it->second.列);
                }
            }
            c.值 = 格::公式(QStringLiteral("=") + 文(text));
            return c;
        }
        if (有串_) {
            c.值 = 格::文字(去转义(文(串文_)));
            return c;
        }
        if (类型_.empty() || 类型_ == "n") {
            c.值 = 格::读数字(值文_);
            const 日期格式 kind = 样式_.之(样式_号);
            if (kind != 日期格式::否)
                if (auto iso = 序列日期(c.值.数值(), 日期1904_, kind))
                    c.值 = 格::日期(std::move(*iso));
        } else if (类型_ == "s") {
            c.共享 = 读索引(值文_);
        } else if (类型_ == "str" || 类型_ == "inlineStr") {
            c.值 = 格::文字(去转义(文(值文_)));
        } else if (类型_ == "b") {
            const std::string_view v = 值文_;
            if (v == "1" || v == "true")
                c.值 = 格::真假(true);
            else if (v == "0" || v == "false")
                c.值 = 格::真假(false);
            else
                throw 失败("bad truth value");
        } else if (类型_ == "e") {
            c.值 = 格::错误(文(值文_));
        } else if (类型_ == "d") {
            c.值 = 格::日期(ISO日期(值文_));
        } else {
            throw 失败("unknown cell type " + 类型_);
        }
        return c;
    }

    const 样式表& 样式_;
    bool 日期1904_;
    bool 宽_ = false;
    int 当前行_ = 0, 当前列_ = 0;
    int 行_ = 0, 列_ = 0;
    bool 留_ = false, 有值文_ = false, 有串_ = false, 有式_ = false, 共享式_ = false;
    std::string 类型_, 式号_, 值文_, 式文_, 串文_;
    int 样式_号 = 0;
    std::unordered_map<std::string, 主公式> 主_;
    const 行回调* 汇_ = nullptr;
    const std::vector<QString>* 串_ = nullptr;
    int 上行_ = 0;
    std::vector<格> 行格_;
};

// Scans the shared-strings table in order: want(index) says whether the string at index
// is needed, take(text) gets each needed one, and the scan ends early once done() holds.
template <class 要, class 收, class 够>
void 扫共享串(包& p, const QString& part, 要&& want, 收&& take, 够&& done)
{
    XML部件 x(p, part);
    long long index = -1;
    int depth = 0;
    int tDepth = 0; // depth of the <t> being read, 0 outside one
    bool 收中 = false, 段 = false;
    std::string text;
    while (!done() && x.下一个()) {
        if (x.记 == XML扫描::记号::开始) {
            ++depth;
            const std::string_view name = x.x.名();
            if (depth == 2 && name == "si") {
                ++index;
                收中 = want(index);
                text.clear();
            } else if (收中 && depth == 3 && name == "r") {
                段 = true;
            } else if (收中 && name == "t" && (depth == 3 || (depth == 4 && 段))) {
                tDepth = depth;
            }
        } else if (x.记 == XML扫描::记号::结束) {
            if (depth == tDepth)
                tDepth = 0;
            if (depth == 3)
                段 = false;
            if (depth == 2 && 收中) {
                take(去转义(文(text)));
                收中 = false;
            }
            --depth;
        } else if (tDepth) {
            text.append(x.x.文本());
        }
    }
}

// The shared strings at the given sorted, distinct indices; the table is read only as far
// as the last of them.
std::vector<QString> 读共享串(包& p, const QString& part, const std::vector<long long>& wanted)
{
    std::vector<QString> out(wanted.size());
    if (wanted.empty())
        return out;
    if (part.isEmpty())
        throw 失败("shared strings used but absent");
    size_t next = 0;
    扫共享串(
        p, part, [&](long long index) { return index == wanted[next]; },
        [&](QString text) { out[next++] = std::move(text); }, [&] { return next >= wanted.size(); });
    if (next < wanted.size())
        throw 失败("shared string index beyond the table");
    return out;
}

// The whole shared-strings table (none when the workbook has no such part).
std::vector<QString> 读全部共享串(包& p, const QString& part)
{
    std::vector<QString> out;
    if (part.isEmpty() || !p.有(part))
        return out;
    扫共享串(
        p, part, [](long long) { return true; }, [&](QString text) { out.push_back(std::move(text)); },
        [] { return false; });
    return out;
}

// The active sheet of an open package.
表摘要 读包(包& p)
{
    const 工作簿 wb = 读工作簿(p);
    const 样式表 styles(p, wb.样式部件);

    表读者 sheet(styles, wb.日期1904);
    {
        XML部件 part(p, wb.表部件);
        sheet.读(part.x);
    }

    std::vector<long long> wanted;
    for (const 留格& c : sheet.留)
        if (c.共享 >= 0)
            wanted.push_back(c.共享);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::vector<QString> strings = 读共享串(p, wb.共享串部件, wanted);

    表摘要 out;
    out.行数 = sheet.行数;
    out.列数 = sheet.列数;
    out.首行.resize(static_cast<size_t>(out.列数));
    out.次行.resize(static_cast<size_t>(out.列数));
    // In document order, so that a cell given twice keeps its last value.
    for (留格& c : sheet.留) {
        if (c.共享 >= 0) {
            const auto at = std::lower_bound(wanted.begin(), wanted.end(), c.共享) - wanted.begin();
            c.值 = 格::文字(strings[static_cast<size_t>(at)]);
        }
        if (out.列数 <= 2 && c.行 >= 2)
            (c.列 == 1 ? out.首列 : out.次列).emplace_back(c.行, c.行 == 2 ? c.值 : std::move(c.值));
        if (c.行 == 1)
            out.首行[static_cast<size_t>(c.列 - 1)] = std::move(c.值);
        else if (c.行 == 2)
            out.次行[static_cast<size_t>(c.列 - 1)] = std::move(c.值);
    }
    sheet.留 = {};
    for (auto* column : {&out.首列, &out.次列}) {
        const auto byRow = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (std::adjacent_find(column->begin(), column->end(), [](const auto& a, const auto& b) {
                return a.first >= b.first;
            }) == column->end())
            continue;
        std::stable_sort(column->begin(), column->end(), byRow);
        // Of cells given twice the last one stays.
        std::vector<std::pair<int, 格>> kept;
        for (size_t i = 0; i < column->size(); ++i)
            if (i + 1 == column->size() || (*column)[i + 1].first != (*column)[i].first)
                kept.push_back(std::move((*column)[i]));
        *column = std::move(kept);
    }
    return out;
}

// The active sheet of an open package, row by row.
表范围 逐行读包(包& p, const 行回调& sink)
{
    const 工作簿 wb = 读工作簿(p);
    const 样式表 styles(p, wb.样式部件);
    const std::vector<QString> strings = 读全部共享串(p, wb.共享串部件);
    表读者 sheet(styles, wb.日期1904, sink, strings);
    XML部件 part(p, wb.表部件);
    sheet.读(part.x);
    return {sheet.行数, sheet.列数};
}

} // namespace

表范围 逐行读表(QIODevice& device, const 行回调& sink, qint64 cap)
{
    包 p(device, cap);
    return 逐行读包(p, sink);
}

表范围 逐行读表(const QString& path, const 行回调& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw 打不开工作簿(文件错误原因(path, file));
    return 逐行读表(file, sink);
}

表范围 逐行读表(const char* data, size_t size, const 行回调& sink, qint64 cap)
{
    包 p(data, size, cap);
    return 逐行读包(p, sink);
}

表摘要 读表(QIODevice& device, qint64 cap)
{
    包 p(device, cap);
    return 读包(p);
}

表摘要 读表(const char* data, size_t size, qint64 cap)
{
    包 p(data, size, cap);
    return 读包(p);
}

表摘要 读表(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw 打不开工作簿(文件错误原因(path, file));
    return 读表(file);
}

QString 读表失败说明(const QString& path, const std::exception& fault)
{
    if (const auto* closed = dynamic_cast<const 打不开工作簿*>(&fault))
        return QStringLiteral("%1打不开：%2").arg(路径文本(path), closed->原因);
    if (dynamic_cast<const 部件过大*>(&fault))
        return QStringLiteral("工作表太大：%1的工作表解压后超过 %2 MB，不能在这里读入")
            .arg(路径文本(path))
            .arg(部件上限 / (1024 * 1024));
    return QStringLiteral("%1不是可读的 .xlsx 工作簿：文件已损坏，或不是 .xlsx 格式").arg(路径文本(path));
}
