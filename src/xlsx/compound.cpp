/*
 * Copies one named stream out of a compound file held in memory. The constructor checks the
 * header, then loads the FAT, the directory and the mini FAT in that order, because the later two
 * are themselves chains in the FAT. 找流 then walks the directory and collects the stream through 链
 * or, for a small one, 迷你链. A failed check ends in 坏, so a constructed object has a directory with
 * a root entry.
 */
#include "xlsx/compound.h"

#include "xlsx/reader.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace xls内部 {

namespace {

constexpr std::uint32_t 链尾 = 0xFFFFFFFE;
constexpr std::uint32_t 无 = 0xFFFFFFFF;
constexpr std::uint32_t 上限号 = 0xFFFFFFFA; // sector numbers above this are markers

[[noreturn]] void 坏(const char* what) { throw 坏表格(表格种类::xls, std::string("compound file: ") + what); }

// Little-endian, so the bytes FE FF read as 0xFFFE. Without the casts to unsigned char, bytes from
// 0x80 up could be sign-extended and spoil the upper bits.
std::uint16_t 读16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
std::uint32_t 读32(const char* p) { return 读16(p) | static_cast<std::uint32_t>(读16(p + 2)) << 16; }

class 复合文件 {
public:
    explicit 复合文件(std::string_view file) : 文_(file)
    {
        static constexpr char 标记[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        // 512 bytes cover the header reads below: the last of the 109 FAT entries ends at 0x4C + 4
        // * 109 = 512.
        if (file.size() < 512 || std::memcmp(file.data(), 标记, 8) != 0)
            坏("no header");
        const char* h = file.data();
        if (读16(h + 0x1C) != 0xFFFE)
            坏("byte order");
        const std::uint16_t shift = 读16(h + 0x1E);
        if (shift != 9 && shift != 12)
            坏("sector size");
        // 迷你链 and 找流 have the sizes 64 and 4096 written in, so a header that states others is
        // refused.
        if (读16(h + 0x20) != 6 || 读32(h + 0x38) != 4096)
            坏("mini sector size");
        扇长_ = size_t{1} << shift;
        // The header takes the room of a whole sector. The count below rounds up: 1300 bytes in
        // 512-byte sectors give (788 + 511) / 512 = 2 sectors, the last with 276 bytes.
        if (file.size() <= 扇长_)
            坏("no sectors");
        // A last sector cut short is read as far as it goes.
        扇数_ = (file.size() - 扇长_ + 扇长_ - 1) / 扇长_;

        // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
        const std::uint32_t fatCount = 读32(h + 0x2C);
        // This bound keeps the list and the reserve below in proportion to the file, whatever
        // count the header claims.
        if (fatCount > 扇数_)
            坏("FAT larger than the file");
        std::vector<std::uint32_t> fatSectors;
        for (size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(读32(h + 0x4C + 4 * i));
        std::uint32_t difat = 读32(h + 0x44);
        for (size_t steps = 0; fatSectors.size() < fatCount; ++steps) {
            if (difat >= 上限号 || steps >= 扇数_)
                坏("DIFAT chain");
            const std::string_view s = 扇区(difat);
            if (s.size() < 扇长_)
                坏("DIFAT sector cut short");
            // The last four bytes of a DIFAT sector hold the number of the next one, so a 512-byte
            // sector lists 127 FAT sectors, not 128.
            for (size_t i = 0; i + 1 < 扇长_ / 4 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(读32(s.data() + 4 * i));
            difat = 读32(s.data() + 扇长_ - 4);
        }
        fat_.reserve(fatSectors.size() * (扇长_ / 4));
        // The table is indexed by sector number, so the FAT sectors must be appended in list
        // order: with 512-byte sectors the second one describes sectors 128 to 255.
        for (const std::uint32_t n : fatSectors) {
            const std::string_view s = 扇区(n);
            for (size_t i = 0; i + 4 <= s.size(); i += 4)
                fat_.push_back(读32(s.data() + i));
        }

        目录_ = 链(fat_, 读32(h + 0x30), std::string::npos, false);
        if (目录_.size() < 128)
            坏("no directory");
        const char* root = 目录_.data();
        if (root[0x42] != 5)
            坏("no root entry");
        const std::uint32_t miniFat = 读32(h + 0x3C);
        // A marker here means that there is no mini FAT. The table then stays empty, and a small
        // stream that is not empty fails in 迷你链.
        if (miniFat < 上限号) {
            const std::string bytes = 链(fat_, miniFat, std::string::npos, false);
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
                迷你fat_.push_back(读32(bytes.data() + i));
        }
        // The root entry's start and size describe the mini stream, which 迷你链 loads when it is
        // first needed.
        根始_ = 读32(root + 0x74);
        根长_ = 长度(root);
    }

    std::string 找流(std::initializer_list<std::u16string_view> names, qint64 cap, size_t& found)
    {
        const size_t entries = 目录_.size() / 128;
        for (size_t which = 0; which < names.size(); ++which) {
            const std::u16string_view want = *(names.begin() + which);
            // The root's children: a tree through the left and right siblings.
            std::vector<std::uint32_t> stack{读32(目录_.data() + 0x4C)};
            // Meeting an entry twice is a fault, which ends a walk through a looping tree. The
            // marks start afresh for each name, as each name gets its own walk.
            std::vector<bool> seen(entries, false);
            while (!stack.empty()) {
                const std::uint32_t id = stack.back();
                stack.pop_back();
                if (id == 无)
                    continue;
                if (id >= entries || seen[id])
                    坏("directory tree");
                seen[id] = true;
                const char* e = 目录_.data() + 128 * size_t{id};
                // Just the two siblings are pushed, not the entry's own child, so a stream inside
                // a nested storage is not found.
                stack.push_back(读32(e + 0x44));
                stack.push_back(读32(e + 0x48));
                if (e[0x42] != 2 || !名是(e, want))
                    continue;
                const std::uint64_t size = 长度(e);
                // Checked before the copy, so that an oversized stream costs no memory.
                if (size > static_cast<std::uint64_t>(cap))
                    throw 部件过大("the workbook stream exceeds the cap");
                found = which;
                const std::uint32_t start = 读32(e + 0x74);
                // The size alone decides which table start belongs to: 4095 bytes are looked up in
                // the mini FAT, 4096 in the FAT.
                if (size < 4096)
                    return 迷你链(start, static_cast<size_t>(size));
                return 链(fat_, start, static_cast<size_t>(size), true);
            }
        }
        坏("no workbook stream");
    }

private:
    std::string_view 扇区(std::uint32_t n) const
    {
        if (n >= 扇数_)
            坏("sector beyond the file");
        // Sector 0 follows the header's sector, hence n + 1. The last sector of the file may come
        // back shorter than 扇长_.
        const size_t at = (size_t{n} + 1) * 扇长_;
        return 文_.substr(at, 扇长_);
    }

    // A stream's size; a version 3 file (512-byte sectors) holds only its low 32 bits.
    std::uint64_t 长度(const char* entry) const
    {
        const std::uint64_t low = 读32(entry + 0x78);
        return 扇长_ == 512 ? low : low | std::uint64_t{读32(entry + 0x7C)} << 32;
    }

    // The sectors of a chain, up to size bytes (the whole chain for npos); with exact, a
    // chain shorter than size is a fault.
    std::string 链(const std::vector<std::uint32_t>& table, std::uint32_t start, size_t size, bool exact) const
    {
        std::string out;
        if (size != std::string::npos) {
            // Tested before the reserve, so that a damaged size cannot ask for a huge allocation.
            if (size > 文_.size())
                坏("stream larger than the file");
            out.reserve(size);
        }
        std::uint32_t n = start;
        // With a given size the walk stops once it has enough bytes and never looks for the end
        // marker; with npos only 链尾 ends it. Other markers lie outside the table and fail as a
        // broken chain.
        for (size_t steps = 0; out.size() < size && n != 链尾; ++steps) {
            if (n >= table.size() || steps >= 扇数_)
                坏("sector chain");
            const std::string_view s = 扇区(n);
            // The last sector is cut to what is still wanted: 5000 bytes take nine sectors of 512
            // and 392 bytes of a tenth.
            out.append(s.substr(0, std::min(s.size(), size - out.size())));
            n = table[n];
        }
        if (exact && out.size() < size)
            坏("stream cut short");
        return out;
    }

    std::string 迷你链(std::uint32_t start, size_t size)
    {
        if (!迷你流读了_) {
            迷你流_ = 链(fat_, 根始_, static_cast<size_t>(std::min<std::uint64_t>(根长_, 文_.size())), true);
            迷你流读了_ = true;
        }
        std::string out;
        out.reserve(size);
        std::uint32_t n = start;
        // The end marker is not tested for: a chain that ends too early leads to an index outside
        // the table. An empty stream returns without start being looked at.
        for (size_t steps = 0; out.size() < size; ++steps) {
            if (n >= 迷你fat_.size() || steps >= 迷你fat_.size() || size_t{n} * 64 >= 迷你流_.size())
                坏("mini sector chain");
            out.append(std::string_view(迷你流_).substr(size_t{n} * 64, std::min<size_t>(64, size - out.size())));
            n = 迷你fat_[n];
        }
        if (out.size() < size)
            坏("stream cut short");
        return out;
    }

    // The stored length counts bytes and includes the closing zero, so Workbook must have 2 * (8 +
    // 1) = 18; 64 bytes is the most an entry has room for.
    static bool 名是(const char* entry, std::u16string_view want)
    {
        const std::uint16_t bytes = 读16(entry + 0x40);
        if (bytes != 2 * (want.size() + 1) || bytes > 64)
            return false;
        for (size_t i = 0; i < want.size(); ++i) {
            char16_t c = 读16(entry + 2 * i);
            char16_t w = want[i];
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
            if (w >= u'a' && w <= u'z')
                w = static_cast<char16_t>(w - 32);
            if (c != w)
                return false;
        }
        return true;
    }

    // A view, not a copy: the file's bytes must outlive the object.
    std::string_view 文_;
    size_t 扇长_ = 512;
    size_t 扇数_ = 0;
    std::vector<std::uint32_t> fat_, 迷你fat_;
    std::string 目录_;
    std::uint32_t 根始_ = 链尾;
    std::uint64_t 根长_ = 0;
    std::string 迷你流_;
    bool 迷你流读了_ = false;
};

} // namespace

std::string 复合流(std::string_view file, std::initializer_list<std::u16string_view> names, qint64 cap, size_t& found)
{
    复合文件 f(file);
    return f.找流(names, cap, found);
}

} // namespace xls内部
