#include "xlsx/package.h"

#include "shell/failure.h"
#include "xlsx/crc.h"
#include "xlsx/reader.h"

#include <QIODevice>

#include <zlib.h>

#include <system_error>

namespace xlsx内部 {

namespace {

std::string 窄(const QString& s) { return s.toStdString(); }

} // namespace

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
        return static_cast<设备源*>(self)->回应(data, len, cmd);
    }

    zip_int64_t 错(int code)
    {
        zip_error_set(&错_, code, 0);
        return -1;
    }

    zip_int64_t 回应(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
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

设备门::设备门(QIODevice& device)
{
    if (device.isOpen())
        return;
    if (!device.open(QIODevice::ReadOnly))
        throw 失败("cannot open the file");
    开_ = &device;
}

设备门::~设备门()
{
    if (开_)
        开_->close();
}

包::包(QIODevice& device, qint64 cap) : 门_(std::in_place, device), 上限_(cap)
{
    if (!device.isReadable() || device.isSequential())
        throw 失败("not a zip archive");
    设备源_ = std::make_unique<设备源>(device);
    打开(设备源_->源());
}

包::包(const char* data, size_t size, qint64 cap) : 上限_(cap)
{
    if (size == 0)
        throw 失败("not a zip archive");
    zip_source_t* s = zip_source_buffer_create(data, size, 0, nullptr);
    if (!s)
        throw 失败("not a zip archive");
    打开(源针(s));
}

包::~包() = default;

zip_uint64_t 包::号(const QString& part) const
{
    const auto it = 号_.constFind(part.toLower());
    if (it == 号_.constEnd())
        throw 失败("missing part " + 窄(part));
    return *it;
}

void 包::打开(源针 source)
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

// The inflation of a deflated part from its deflated bytes, read through libzip in pieces.
struct 部件流::解压 {
    static constexpr uInt 入长 = 64 * 1024;
    z_stream 流{};
    std::unique_ptr<unsigned char[]> 入{new unsigned char[入长]};
    bool 完 = false; // the deflated data has ended
};

void 部件流::放解压::operator()(解压* z) const
{
    inflateEnd(&z->流);
    delete z;
}

部件流::部件流(包& p, const QString& part) : 名_(窄(part)), 上限_(p.上限())
{
    const zip_uint64_t index = p.号(part);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(p.zip(), index, 0, &info) < 0)
        throw 失败("cannot open part " + 名_);
    const bool ahead = (info.valid & ZIP_STAT_SIZE) != 0 && info.size > 块长;
    constexpr zip_uint64_t 须知 = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    const bool here = ahead && (info.valid & 须知) == 须知 && info.comp_method == ZIP_CM_DEFLATE
        && info.encryption_method == ZIP_EM_NONE;
    文件_.reset(zip_fopen_index(p.zip(), index, here ? ZIP_FL_COMPRESSED : 0));
    if (!文件_)
        throw 失败("cannot open part " + 名_);
    if (!ahead)
        return;
    if (here) {
        std::unique_ptr<解压> z = std::make_unique<解压>();
        if (inflateInit2(&z->流, -MAX_WBITS) != Z_OK)
            throw 失败("cannot inflate part " + 名_);
        解压_.reset(z.release());
        应校验_ = info.crc;
        应长_ = info.size;
    }
    try {
        工_ = std::thread([this] { 解压循环(); });
    } catch (const std::system_error&) {
        throw 失败("cannot start inflating part " + 名_);
    }
}

部件流::~部件流()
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

XML扫描::借 部件流::借()
{
    if (!工_.joinable()) {
        // Read here, into the one block.
        块& b = 环_[0];
        if (完_)
            return {};
        if (!b.存)
            b.存.reset(new char[XML扫描::块前 + 块长 + 1]);
        b.长 = 填块(b.存.get() + XML扫描::块前);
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
    if (b.长 == 0) {
        if (解压_ && 校验_ != 应校验_)
            已损坏();
        return {}; // the end of the part, checked; it stays
    }
    借出_ = true;
    char* const data = b.存.get() + XML扫描::块前;
    if (解压_ && b.已校)
        校验_ = crc32_combine(校验_, b.校, static_cast<z_off_t>(b.长));
    else if (解压_) // before the scanner, which may write into the room before the data, not into it
        校验_ = 校验和32(static_cast<std::uint32_t>(校验_), data, b.长);
    return {data, b.长, XML扫描::块前};
}

// The inflating thread: fills the free blocks in turn until the end of the part, a
// failure or the reader's end.
void 部件流::解压循环()
{
    size_t tail = 0;
    for (;;) {
        size_t filled = 0;
        {
            std::unique_lock lock(锁_);
            有空_.wait(lock, [this] { return 停_ || 满_ < 环_.size(); });
            if (停_)
                return;
            filled = 满_;
        }
        // The block at tail is free: the reader uses only the 满_ blocks from its 头_.
        块& b = 环_[tail];
        try {
            if (!b.存) // blocks are made as they are first needed: most parts are small
                b.存.reset(new char[XML扫描::块前 + 块长 + 1]);
            b.长 = 填块(b.存.get() + XML扫描::块前);
            b.已校 = 解压_ && b.长 > 0 && filled >= 环_.size() / 2;
            if (b.已校)
                b.校 = 校验和32(0, b.存.get() + XML扫描::块前, b.长);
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
size_t 部件流::填块(char* buf)
{
    if (解压_)
        return 解压块(buf);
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

// The next piece of a part inflated here: a block unless at its end (0 there); the
// length the zip gives is compared where the deflated data ends.
size_t 部件流::解压块(char* buf)
{
    解压& z = *解压_;
    if (z.完)
        return 0;
    z.流.next_out = reinterpret_cast<Bytef*>(buf);
    z.流.avail_out = static_cast<uInt>(块长);
    while (z.流.avail_out > 0) {
        if (z.流.avail_in == 0) {
            const zip_int64_t n = zip_fread(文件_.get(), z.入.get(), 解压::入长);
            if (n < 0)
                throw 失败("cannot inflate part " + 名_);
            if (n == 0)
                已损坏(); // the deflated data ends before its last block
            z.流.next_in = z.入.get();
            z.流.avail_in = static_cast<uInt>(n);
        }
        const int r = inflate(&z.流, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            z.完 = true;
            break;
        }
        if (r != Z_OK)
            throw 失败("cannot inflate part " + 名_);
    }
    const size_t n = 块长 - z.流.avail_out;
    已读_ += static_cast<qint64>(n);
    if (已读_ > 上限_)
        throw 部件过大("part " + 名_ + " inflates beyond the cap");
    if (z.完 && static_cast<zip_uint64_t>(已读_) != 应长_)
        已损坏();
    return n;
}

void 部件流::已损坏() const { throw 失败("part " + 名_ + " is damaged"); }

} // namespace xlsx内部
