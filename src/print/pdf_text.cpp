#include "print/pdf_text.h"

#include <QGlyphRun>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Kangxi radicals and the CJK radicals supplement: the characters that share a glyph with
// an ideograph in CJK faces.
bool 是部首(char32_t c) { return c >= 0x2E80 && c <= 0x2FDF; }

// Of two characters drawn with one glyph, the one the map names.
bool 更宜(char32_t a, char32_t b)
{
    if (是部首(a) != 是部首(b))
        return !是部首(a);
    return a < b;
}

void 择优(std::optional<char32_t>& best, char32_t c)
{
    if (!best || 更宜(c, *best))
        best = c;
}

// The parts of the file that the finish reads and rewrites: the end of a PDF as Qt writes
// it, from byte `base` of the file on (the pages before it have gone on to the file).
// Qt's files hold objects "N 0 obj … endobj", then one cross-reference section "xref" of
// 20-byte entries, the trailer and "startxref" with the section's offset. Offsets are the
// file's; an object before `base` is not at hand.
class PDF文件 {
public:
    PDF文件(const QByteArray& bytes, qsizetype base) : b_(bytes), base_(base) {}

    bool 读交叉引用()
    {
        const qsizetype sx = b_.lastIndexOf("startxref");
        if (sx < 0)
            return false;
        startxrefNumber_ = sx + 9;
        qsizetype at = startxrefNumber_;
        const std::optional<qsizetype> xref = 数(at);
        if (!xref || *xref < base_ || !b_.mid(*xref - base_).startsWith("xref"))
            return false;
        xref_ = *xref - base_;
        at = xref_ + 4;
        for (;;) {
            qsizetype probe = at;
            const std::optional<qsizetype> first = 数(probe);
            const std::optional<qsizetype> count = 数(probe);
            if (!first || !count)
                break;
            at = probe;
            while (at < b_.size() && (b_[at] == '\r' || b_[at] == '\n' || b_[at] == ' '))
                ++at;
            for (qsizetype i = 0; i < *count; ++i, at += 20) {
                if (at + 20 > b_.size())
                    return false;
                if (b_[at + 17] != 'n')
                    continue;
                qsizetype p = at;
                const std::optional<qsizetype> offset = 数(p);
                if (!offset || *offset >= base_ + b_.size())
                    return false;
                if (*offset >= base_)
                    对象_[static_cast<int>(*first + i)] = *offset - base_;
                条目_.push_back({at, *offset});
            }
        }
        trailer_ = at;
        return !条目_.empty();
    }

    // Object n's dictionary (or other value), up to its stream or its end; empty when it is
    // not at hand.
    QByteArray 字典(int n) const
    {
        const auto it = 对象_.find(n);
        if (it == 对象_.end())
            return {};
        const qsizetype start = it->second;
        qsizetype end = b_.indexOf("endobj", start);
        const qsizetype stream = b_.indexOf("stream", start);
        if (stream >= 0 && (end < 0 || stream < end))
            end = stream;
        return end < 0 ? QByteArray() : b_.mid(start, end - start);
    }

    // The number after `key` in a dictionary, or the object it refers to ("/Length 18 0 R").
    static std::optional<qsizetype> 键数(const QByteArray& dict, const char* key, bool* reference = nullptr)
    {
        // The key itself, not a longer name that begins with it (/Length1).
        const auto keyLength = static_cast<qsizetype>(qstrlen(key));
        qsizetype at = dict.indexOf(key);
        while (at >= 0 && at + keyLength < dict.size() && dict[at + keyLength] != ' ' && dict[at + keyLength] != '\n')
            at = dict.indexOf(key, at + 1);
        if (at < 0)
            return std::nullopt;
        at += keyLength;
        const std::optional<qsizetype> n = 数(dict, at);
        if (reference) {
            qsizetype probe = at;
            const std::optional<qsizetype> generation = 数(dict, probe);
            while (probe < dict.size() && dict[probe] == ' ')
                ++probe;
            *reference = generation && probe < dict.size() && dict[probe] == 'R';
        }
        return n;
    }

    struct 流 {
        qsizetype 起; // the object's first byte, in the bytes at hand
        qsizetype 止; // just after its "endobj"
        QByteArray 数据;
    };
    // Stream object n, its data inflated when it is compressed.
    std::optional<流> 读流(int n) const
    {
        const auto it = 对象_.find(n);
        if (it == 对象_.end())
            return std::nullopt;
        const QByteArray dict = 字典(n);
        bool reference = false;
        std::optional<qsizetype> length = 键数(dict, "/Length", &reference);
        if (length && reference) {
            qsizetype at = 0;
            const QByteArray value = 字典(static_cast<int>(*length));
            const qsizetype obj = value.indexOf("obj");
            at = obj < 0 ? value.size() : obj + 3;
            length = 数(value, at);
        }
        qsizetype data = it->second + dict.size();
        if (!length || !b_.mid(data).startsWith("stream"))
            return std::nullopt;
        data += 6;
        if (data < b_.size() && b_[data] == '\r')
            ++data;
        if (data < b_.size() && b_[data] == '\n')
            ++data;
        const qsizetype end = b_.indexOf("endobj", data + *length);
        if (end < 0 || data + *length > b_.size())
            return std::nullopt;
        流 out{it->second, end + 6, b_.mid(data, *length)};
        if (dict.contains("/FlateDecode")) {
            // A zlib stream; qUncompress wants the length first, and grows its buffer from
            // a guess that is too small.
            QByteArray framed(4, '\0');
            framed += out.数据;
            out.数据 = qUncompress(framed);
            if (out.数据.isEmpty())
                return std::nullopt;
        } else if (dict.contains("/Filter")) {
            return std::nullopt;
        }
        return out;
    }

    // The Type 0 fonts' ToUnicode streams, by object number.
    std::vector<int> 字符映射流() const
    {
        std::vector<int> out;
        for (const auto& [n, offset] : 对象_) {
            const QByteArray dict = 字典(n);
            if (!dict.contains("/Subtype /Type0"))
                continue;
            bool reference = false;
            const std::optional<qsizetype> map = 键数(dict, "/ToUnicode", &reference);
            if (map && reference)
                out.push_back(static_cast<int>(*map));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    struct 改动 {
        qsizetype 起, 止; // in the bytes at hand
        QByteArray 新;
    };
    // The bytes at hand from `from` on with the bytes [起, 止) of each change replaced, the
    // cross-reference entries and startxref moved with the objects, and every offset after
    // the file's byte `shiftedAfter` (before the bytes at hand) moved by `shift` besides.
    // Changes lie at or after `from`, before the cross-reference section, and do not
    // overlap; `from` is at most the section's start.
    QByteArray 改写自(qsizetype from, std::vector<改动> changes, qsizetype shiftedAfter, qsizetype shift) const
    {
        std::sort(changes.begin(), changes.end(), [](const 改动& a, const 改动& c) { return a.起 < c.起; });
        const auto moved = [&](qsizetype offset) { // a file offset, where it goes
            qsizetype d = offset > shiftedAfter ? shift : 0;
            for (const 改动& c : changes)
                if (c.起 + base_ < offset)
                    d += c.新.size() - (c.止 - c.起);
            return offset + d;
        };
        QByteArray out;
        qsizetype at = from;
        for (const 改动& c : changes) {
            out += b_.mid(at, c.起 - at);
            out += c.新;
            at = c.止;
        }
        // Where a byte at hand after the last change stands in `out`.
        const qsizetype after = out.size() - at;
        out += b_.mid(at, startxrefNumber_ - at);
        for (const auto& [entry, offset] : 条目_) {
            const QByteArray digits = QByteArray::number(moved(offset)).rightJustified(10, '0');
            out.replace(entry + after, 10, digits);
        }
        out += "\n" + QByteArray::number(moved(base_ + xref_)) + " \n%%EOF\n";
        return out;
    }

    qsizetype 交叉引用起() const { return xref_; }

private:
    std::optional<qsizetype> 数(qsizetype& at) const { return 数(b_, at); }
    static std::optional<qsizetype> 数(const QByteArray& b, qsizetype& at)
    {
        while (at < b.size() && (b[at] == ' ' || b[at] == '\n' || b[at] == '\r'))
            ++at;
        qsizetype n = 0;
        const qsizetype start = at;
        while (at < b.size() && b[at] >= '0' && b[at] <= '9' && at - start < 15)
            n = n * 10 + (b[at++] - '0');
        if (at == start)
            return std::nullopt;
        return n;
    }

    const QByteArray& b_;
    qsizetype base_;
    std::unordered_map<int, qsizetype> 对象_;                   // at hand: object, its place in b_
    std::vector<std::pair<qsizetype, qsizetype>> 条目_;         // entry's place in b_, the file offset it holds
    qsizetype xref_ = 0;                                        // in b_
    qsizetype startxrefNumber_ = 0;
    qsizetype trailer_ = 0;
};

// A ToUnicode CMap: its entries (a code and the UTF-16 text it stands for) and the text
// around them.
struct 字符映射 {
    QByteArray 头, 尾;
    std::vector<std::pair<quint32, QString>> 项;
};

std::optional<字符映射> 读映射(const QByteArray& cmap)
{
    字符映射 out;
    const qsizetype first = cmap.indexOf("beginbf");
    const qsizetype tail = cmap.lastIndexOf("endcmap");
    if (first < 0 || tail < first)
        return std::nullopt;
    out.头 = cmap.left(cmap.lastIndexOf('\n', first) + 1);
    out.尾 = cmap.mid(tail);

    // Tokens: <hex>, [, ], words; numbers are words.
    qsizetype at = out.头.size();
    enum { 无, 单, 段 } state = 无;
    std::vector<QByteArray> hex; // the pending hex strings of an entry
    bool inArray = false;
    const auto units = [](const QByteArray& h) {
        QString s;
        for (qsizetype i = 0; i + 4 <= h.size(); i += 4)
            s += QChar(static_cast<char16_t>(h.mid(i, 4).toUInt(nullptr, 16)));
        return s;
    };
    while (at < tail) {
        const char c = cmap[at];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++at;
        } else if (c == '<') {
            const qsizetype end = cmap.indexOf('>', at);
            if (end < 0)
                return std::nullopt;
            const QByteArray h = cmap.mid(at + 1, end - at - 1);
            at = end + 1;
            if (state == 单) {
                hex.push_back(h);
                if (hex.size() == 2) {
                    out.项.emplace_back(hex[0].toUInt(nullptr, 16), units(hex[1]));
                    hex.clear();
                }
            } else if (state == 段) {
                if (inArray) {
                    const quint32 code = hex[0].toUInt(nullptr, 16) + static_cast<quint32>(hex.size() - 2);
                    hex.push_back(h);
                    out.项.emplace_back(code, units(h));
                } else {
                    hex.push_back(h);
                    if (hex.size() == 3) {
                        // A run of codes for consecutive characters: the last unit counts up.
                        const quint32 from = hex[0].toUInt(nullptr, 16), to = hex[1].toUInt(nullptr, 16);
                        QString text = units(hex[2]);
                        if (text.isEmpty() || to < from)
                            return std::nullopt;
                        for (quint32 code = from; code <= to; ++code) {
                            out.项.emplace_back(code, text);
                            text.back() = QChar(static_cast<char16_t>(text.back().unicode() + 1));
                        }
                        hex.clear();
                    }
                }
            }
        } else if (c == '[' || c == ']') {
            inArray = c == '[' && state == 段 && hex.size() == 2;
            if (c == ']')
                hex.clear();
            ++at;
        } else {
            qsizetype end = at;
            const auto delimiter = [](char d) { return d == ' ' || d == '\n' || d == '\r' || d == '\t' || d == '<' || d == '[' || d == ']'; };
            while (end < tail && !delimiter(cmap[end]))
                ++end;
            const QByteArray word = cmap.mid(at, end - at);
            at = end;
            if (word == "beginbfchar")
                state = 单;
            else if (word == "beginbfrange")
                state = 段;
            else if (word.startsWith("endbf"))
                state = 无;
            hex.clear();
        }
    }
    return out;
}

QByteArray 十六进制(QStringView text)
{
    QByteArray out;
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QByteArray 写映射(const 字符映射& map)
{
    QByteArray out = map.头;
    // At most 100 entries to a block.
    for (size_t i = 0; i < map.项.size(); i += 100) {
        const size_t n = std::min<size_t>(100, map.项.size() - i);
        out += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            const auto& [code, text] = map.项[k];
            out += '<' + QByteArray::number(code, 16).rightJustified(4, '0').toUpper() + "> <" + 十六进制(text) + ">\n";
        }
        out += "endbfchar\n";
    }
    return out + map.尾;
}

// Names in `map` the characters that the faces of `drawn` drew into this font. A face drew
// into it when every glyph that it drew is one of the glyphs the map covers (as the map
// names them, in that face); a glyph's entry then names the best character that such a face
// drew with it. True when an entry changed.
bool 改正(字符映射& map, const 所画文字& drawn)
{
    QString named;                // the entries of one character, in order
    std::vector<size_t> entries;  // their places in map.项
    for (size_t i = 0; i < map.项.size(); ++i) {
        const QString& t = map.项[i].second;
        const bool one = t.size() == 1 || (t.size() == 2 && t[0].isHighSurrogate() && t[1].isLowSurrogate());
        if (one && t[0].unicode() != 0) {
            named += t;
            entries.push_back(i);
        }
    }
    std::vector<std::optional<char32_t>> best(entries.size());
    for (const 所画文字::字面& face : drawn.字面表()) {
        const QList<quint32> covered = face.字体.glyphIndexesForString(named);
        if (static_cast<size_t>(covered.size()) != entries.size())
            continue;
        const std::unordered_set<quint32> inFont(covered.begin(), covered.end());
        const std::vector<char32_t> chars(face.字.begin(), face.字.end());
        const QList<quint32> glyphs = face.字体.glyphIndexesForString(QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size())));
        if (static_cast<size_t>(glyphs.size()) != chars.size())
            continue;
        std::unordered_map<quint32, std::optional<char32_t>> own;
        bool inside = true, any = false;
        for (size_t j = 0; j < chars.size() && inside; ++j) {
            const quint32 g = glyphs[static_cast<qsizetype>(j)];
            if (g == 0)
                continue;
            any = true;
            inside = inFont.count(g) > 0;
            择优(own[g], chars[j]);
        }
        if (!inside || !any)
            continue;
        for (size_t k = 0; k < entries.size(); ++k) {
            const auto it = own.find(covered[static_cast<qsizetype>(k)]);
            if (it != own.end() && it->second)
                择优(best[k], *it->second);
        }
    }
    bool changed = false;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!best[k])
            continue;
        QString& text = map.项[entries[k]].second;
        const char32_t c = *best[k];
        const QString want = QString::fromUcs4(&c, 1);
        if (text != want) {
            text = want;
            changed = true;
        }
    }
    return changed;
}

// The end of the file from `base` on, finished: each font's text map named as `drawn` says,
// every offset after the file's byte `shiftedAfter` moved by `shift` (the creation date's
// change of length). Unchanged when it is not laid out as Qt writes it.
QByteArray 定尾(QByteArray tail, qsizetype base, const 所画文字& drawn, qsizetype shiftedAfter, qsizetype shift)
{
    PDF文件 file(tail, base);
    if (!file.读交叉引用())
        return tail;
    std::vector<PDF文件::改动> changes;
    for (int n : file.字符映射流()) {
        const std::optional<PDF文件::流> stream = file.读流(n);
        if (!stream)
            continue;
        std::optional<字符映射> map = 读映射(stream->数据);
        if (!map || !改正(*map, drawn))
            continue;
        const QByteArray cmap = 写映射(*map);
        changes.push_back({stream->起, stream->止,
                           QByteArray::number(n) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n"
                               + cmap + "\nendstream\nendobj"});
    }
    if (changes.empty() && shift == 0)
        return tail;
    qsizetype from = file.交叉引用起();
    for (const PDF文件::改动& c : changes)
        from = std::min(from, c.起);
    QByteArray rewritten = file.改写自(from, std::move(changes), shiftedAfter, shift);
    tail.truncate(from);
    return tail + rewritten;
}

// What goes on to the device at a time.
constexpr qsizetype 块长 = 1 << 20;
// How much of the file's head is looked through for the creation date.
constexpr qsizetype 头长上限 = 64 * 1024;

} // namespace

void 所画文字::记(const QRawFont& font, const std::vector<char32_t>& chars)
{
    if (!font.isValid() || chars.empty())
        return;
    auto face = std::find_if(字面_.begin(), 字面_.end(), [&](const 字面& f) { return f.字体 == font; });
    if (face == 字面_.end())
        face = 字面_.insert(字面_.end(), 字面{font, {}});
    face->字.insert(chars.begin(), chars.end());
}

PDF流::PDF流(QIODevice& out, QDate date) : out_(out), date_(date)
{
    open(QIODevice::WriteOnly);
}

PDF流::~PDF流() = default;

qint64 PDF流::writeData(const char* data, qint64 size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    if (!头完_) {
        头_ += bytes;
        过头(false);
    } else if (收尾_) {
        尾_ += bytes;
    } else {
        送(bytes);
    }
    if (!收尾_)
        尾起_ += size;
    return size;
}

void PDF流::收尾()
{
    if (!头完_)
        过头(true);
    收尾_ = true;
}

void PDF流::过头(bool last)
{
    const std::optional<bool> done = 过头于(头_);
    if (!done && !last && 头_.size() < 头长上限)
        return; // the first object has not ended yet
    头完_ = true;
    送(头_);
    头_.clear();
}

std::optional<bool> PDF流::过头于(QByteArray& head)
{
    // The document's information comes first in Qt's files: "1 0 obj << /Title (…) …
    // /CreationDate (D:YYYYMMDDHHmmSS" and the offset from UTC ("Z", "+08'00'") ") >>
    // endobj". Its strings escape their parentheses.
    const qsizetype obj = head.indexOf(" obj");
    if (obj < 0)
        return std::nullopt;
    QByteArray key;
    for (qsizetype at = obj + 4; at < head.size(); ++at) {
        const char c = head[at];
        if (c == '/') {
            const qsizetype start = at;
            while (at + 1 < head.size() && head[at + 1] != ' ' && head[at + 1] != '(' && head[at + 1] != '\n' && head[at + 1] != '/')
                ++at;
            key = head.mid(start, at + 1 - start);
        } else if (c == '(') {
            qsizetype end = at + 1;
            while (end < head.size() && head[end] != ')')
                end += head[end] == '\\' ? 2 : 1;
            if (end >= head.size())
                return std::nullopt;
            if (key == "/CreationDate" && date_.isValid()) {
                // The document's day at midnight UTC stands for the moment of writing, as long
                // as the old text, so that nothing moves.
                const qsizetype start = at + 1;
                const qsizetype length = end - start;
                const QByteArray day = "D:" + date_.toString(Qt::ISODate).remove(u'-').toLatin1() + "000000";
                QByteArray text = length == day.size() + 7 ? day + "+00'00'" : day + 'Z';
                if (text.size() != length) {
                    差位_ = start; // the head is the file's first bytes
                    差_ = text.size() - length;
                }
                head.replace(start, length, text);
                return true;
            }
            at = end;
        } else if (head.mid(at, 6) == "endobj") {
            return false;
        }
    }
    return std::nullopt;
}

void PDF流::送(QByteArrayView bytes)
{
    缓_ += bytes;
    if (缓_.size() >= 块长)
        冲();
}

void PDF流::冲()
{
    if (!缓_.isEmpty() && !失败_ && out_.write(缓_) != 缓_.size())
        失败_ = true;
    缓_.clear();
}

bool PDF流::完成(const 所画文字& drawn)
{
    if (!头完_)
        过头(true);
    if (收尾_) {
        送(定尾(std::move(尾_), 尾起_, drawn, 差位_, 差_));
        尾_.clear();
    }
    冲();
    return !失败_;
}
