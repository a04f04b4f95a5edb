#pragma once
// Internal to the .xlsx reader (its interface is reader.h): the package, a zip read through
// libzip from a device or from memory, and its parts, each inflated piece by piece and read
// as XML. Part names are matched without regard to case; no part may inflate to more than
// the package's cap.

#include "shell/failure.h"
#include "xlsx/xml_scan.h"

#include <QHash>
#include <QString>

#include <zip.h>

#include <array>
#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class QIODevice;

namespace xlsx内部 {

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

class 设备源;

// A device that the package opened for reading and closes again at its end.
class 设备门 {
public:
    explicit 设备门(QIODevice& device);
    ~设备门();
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
    包(QIODevice& device, qint64 cap);
    // A package held in memory, read where it lies.
    包(const char* data, size_t size, qint64 cap);
    ~包();
    包(const 包&) = delete;
    包& operator=(const 包&) = delete;

    bool 有(const QString& part) const { return 号_.contains(part.toLower()); }
    zip_t* zip() { return 包_.get(); }
    // The entry of a part; of names equal but for case, the first entry.
    zip_uint64_t 号(const QString& part) const;
    qint64 上限() const { return 上限_; }

private:
    void 打开(源针 source);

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
//
// Such a part, when deflated, is inflated with zlib straight from its deflated bytes
// rather than through libzip's inflating layer, so that the checksum (a sixth of the work
// of inflating) can be taken by whichever of the two threads has time for it: the reader,
// as each block is lent, while the inflating thread sets the pace; the inflating thread,
// block by block, while the reader lags behind (half of the ring filled). The reader
// compares the part's checksum, and the inflating thread its length, at the end of the
// part, where libzip compares them. Parts stored otherwise (stored, another method,
// encrypted) go through libzip as the small ones do.
class 部件流 {
public:
    部件流(包& p, const QString& part);
    ~部件流();
    部件流(const 部件流&) = delete;
    部件流& operator=(const 部件流&) = delete;

    // The next block, lent until the next call; an empty one at the end of the part.
    XML扫描::借 借();

private:
    static constexpr size_t 块长 = 256 * 1024;
    struct 块 {
        std::unique_ptr<char[]> 存; // the room before the data, the data, one more byte
        size_t 长 = 0;              // 0 marks the end of the part
        // Of a part inflated here: the block's own checksum, when the inflating thread
        // took it (已校), which it does while the reader lags behind.
        unsigned long 校 = 0;
        bool 已校 = false;
    };

    struct 解压;
    struct 放解压 {
        void operator()(解压* z) const;
    };

    void 解压循环();
    size_t 填块(char* buf);
    size_t 解压块(char* buf);
    [[noreturn]] void 已损坏() const;

    std::unique_ptr<zip_file_t, 关件> 文件_; // closed after the inflating thread has ended
    std::string 名_;
    qint64 上限_;
    qint64 已读_ = 0; // the inflating thread's
    // Inflated here from the deflated bytes (解压块), with the checksum and length the zip
    // gives, and the reader's checksum of what it was lent; null when libzip inflates.
    std::unique_ptr<解压, 放解压> 解压_;
    uint32_t 应校验_ = 0;
    zip_uint64_t 应长_ = 0;
    unsigned long 校验_ = 0;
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

inline QString 文(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A non-negative number in an attribute or a cell (an index, an id), white space around it
// allowed; anything else throws 失败 ("bad <what>: ...").
inline int 读非负(std::string_view text, const char* what)
{
    if (!text.empty() && text.size() <= 9) { // plain digits, the common form, at once
        int v = 0;
        size_t i = 0;
        for (; i < text.size(); ++i) {
            const unsigned d = static_cast<unsigned char>(text[i] - '0');
            if (d > 9)
                break;
            v = v * 10 + static_cast<int>(d);
        }
        if (i == text.size())
            return v;
    }
    text = 去XML空白(text);
    int v = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < 0)
        throw 失败(std::string("bad ") + what + ": " + std::string(text));
    return v;
}

} // namespace xlsx内部
