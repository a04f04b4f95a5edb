#include "xlsx/xml_scan.h"

#include "shell/failure.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// A tag is read on from the next block when fewer bytes than this are left, so that what
// is left fits in the room before the next block.
constexpr size_t 前看 = XML扫描::块前;

// Character classes for the scanning loops: each loop runs over the bytes whose class has
// none of its stop bits. NUL stops every loop, since one follows the buffered input; a NUL
// inside the input is an ordinary byte.
enum : unsigned char {
    空白类 = 1,   // white space
    名止 = 2,     // ends an element name or calls for a look: white space > / : < NUL
    属名止 = 4,   // likewise for an attribute name: also = " '
    值止 = 8,     // ends a quoted value or calls for decoding it: " ' < & CR LF TAB NUL
    文止 = 16,    // character data: < & CR NUL
    简名 = 32,    // a name character of the fast path: ASCII letters, digits, _ . -
};

constexpr auto 类表 = [] {
    std::array<unsigned char, 256> t{};
    for (const char c : {' ', '\t', '\n', '\r'})
        t[static_cast<unsigned char>(c)] |= 空白类 | 名止 | 属名止;
    for (const char c : {'>', '/', ':', '<', '\0'})
        t[static_cast<unsigned char>(c)] |= 名止 | 属名止;
    for (const char c : {'=', '"', '\''})
        t[static_cast<unsigned char>(c)] |= 属名止;
    for (const char c : {'"', '\'', '<', '&', '\r', '\n', '\t', '\0'})
        t[static_cast<unsigned char>(c)] |= 值止;
    for (const char c : {'<', '&', '\r', '\0'})
        t[static_cast<unsigned char>(c)] |= 文止;
    for (int c = 0; c < 256; ++c)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-')
            t[static_cast<size_t>(c)] |= 简名;
    return t;
}();

inline bool 是(char c, unsigned char bits) { return (类表[static_cast<unsigned char>(c)] & bits) != 0; }

bool 空白(char c) { return 是(c, 空白类); }

std::string_view 本地名(std::string_view qname)
{
    const size_t colon = qname.rfind(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

void 写UTF8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool 合法字符(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}
} // namespace

XML扫描::XML扫描(来源 source) : 来源_(std::move(source))
{
    留够(前看, 0);
    数_ = 留_.get();
    数_[0] = '\0';
}

// Makes 留_ hold at least bytes and the NUL after them, keeping its first keep bytes.
void XML扫描::留够(size_t bytes, size_t keep)
{
    if (bytes < 留容_)
        return;
    const size_t size = std::max(留容_ * 2, bytes + 1);
    std::unique_ptr<char[]> bigger(new char[size]);
    if (keep)
        std::memcpy(bigger.get(), 留_.get(), keep);
    留_ = std::move(bigger);
    留容_ = size;
}

// Reads the next block of input behind what is not consumed yet. Offsets relative to 位_
// stay valid; views into the input do not.
bool XML扫描::补()
{
    if (尽_)
        return false;
    // What is left goes to 留_ first, since the source may take back the block it lent.
    const size_t carry = 末_ - 位_;
    if (数_ == 留_.get()) {
        if (位_ > 0 && carry > 0)
            std::memmove(数_, 数_ + 位_, carry);
    } else {
        留够(carry, 0);
        if (carry)
            std::memcpy(留_.get(), 数_ + 位_, carry);
    }
    数_ = 留_.get();
    位_ = 0;
    末_ = carry;
    const 借 next = 来源_();
    if (next.长 == 0) {
        尽_ = true;
        数_[末_] = '\0';
        return false;
    }
    if (carry <= next.前) {
        数_ = next.数据 - carry;
        if (carry)
            std::memcpy(数_, 留_.get(), carry);
    } else {
        留够(carry + next.长, carry);
        std::memcpy(留_.get() + carry, next.数据, next.长);
        数_ = 留_.get();
    }
    末_ = carry + next.长;
    数_[末_] = '\0';
    return true;
}

// Offset from 位_ of needle at or after from, reading more input as needed; the input
// ending first is a truncated document.
size_t XML扫描::找(std::string_view needle, size_t from)
{
    for (;;) {
        const size_t at = 余(0).find(needle, from);
        if (at != std::string_view::npos)
            return at;
        const size_t have = 末_ - 位_;
        from = have >= needle.size() ? have - needle.size() + 1 : 0;
        if (!补())
            throw 失败("XML ends inside markup");
    }
}

// Offset from 位_ of the '>' that closes the tag starting at 位_ ('>' may stand inside a
// quoted attribute value).
size_t XML扫描::标签尾()
{
    size_t i = 1;
    char quote = 0;
    for (;;) {
        const char* p = 数_ + 位_;
        const size_t have = 末_ - 位_;
        for (; i < have; ++i) {
            const char c = p[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '>') {
                return i;
            } else if (c == '"' || c == '\'') {
                quote = c;
            }
        }
        if (!补())
            throw 失败("XML ends inside a tag");
    }
}

XML扫描::记号 XML扫描::读记号()
{
    for (;;) {
        if (位_ >= 末_ && !补()) {
            if (!有根_ || !根完_)
                throw 失败("XML document is incomplete");
            return 记号::完;
        }
        if (开头_) {
            开头_ = false;
            while (末_ - 位_ < 3 && 补()) {
            }
            const std::string_view head = 余(0);
            if (head.starts_with("\xEF\xBB\xBF"))
                位_ += 3;
            else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
                throw 失败("worksheet XML is not UTF-8");
            continue;
        }
        if (数_[位_] != '<') {
            if (文本片())
                return 记号::文本;
            continue;
        }
        // Most tags fit in what is buffered; keep a few KiB ahead so that they parse in one go.
        if (末_ - 位_ < 前看)
            补();
        const char* const p = 数_ + 位_;
        const char second = p[1]; // the NUL after the input when the '<' is its last byte
        if (second == '/') {
            // End tags are short and hold no quotes.
            size_t k = 2;
            while (p[k] != '>' && 位_ + k < 末_)
                ++k;
            return 结束标签(位_ + k < 末_ ? k : 找(">", 2));
        } else if (second == '?') {
            位_ += 找("?>", 2) + 2;
        } else if (second == '!') {
            while (末_ - 位_ < 9 && 补()) {
            }
            const std::string_view head = 余(0).substr(0, 9);
            if (head.starts_with("<!--")) {
                const size_t end = 找("-->", 4);
                if (余(4).substr(0, end - 4).find("--") != std::string_view::npos)
                    throw 失败("'--' inside an XML comment");
                位_ += end + 3;
            } else if (head.starts_with("<![CDATA[")) {
                if (!有根_ || 根完_ || 栈起_.empty())
                    throw 失败("CDATA outside the root element");
                const size_t end = 找("]]>", 9);
                文本_ = 余(9).substr(0, end - 9);
                位_ += end + 3;
                return 记号::文本;
            } else {
                throw 失败("document type declarations are not allowed");
            }
        } else {
            return 快开始标签() ? 记号::开始 : 开始标签();
        }
    }
}

// Character data from 位_ up to the next '<' or the end of what is buffered. A piece never
// ends inside an entity reference or between CR and LF. Returns false for white space
// outside the root element, which is passed over.
bool XML扫描::文本片()
{
    size_t end;
    bool decode = false;
    for (;;) {
        const char* p = 数_ + 位_;
        const size_t have = 末_ - 位_;
        size_t k = 0;
        for (;; ++k) {
            while (!是(p[k], 文止))
                ++k;
            if (p[k] == '<' || k >= have)
                break;
            if (p[k] != '\0')
                decode = true;
        }
        end = k;
        if (end == have && !尽_) {
            // Hold back an unfinished entity reference or a final CR for the next piece.
            const std::string_view piece(p, end);
            const size_t amp = piece.rfind('&');
            if (amp != std::string_view::npos && piece.find(';', amp) == std::string_view::npos)
                end = amp;
            if (end > 0 && p[end - 1] == '\r')
                --end;
            if (end == 0) {
                补(); // when the input has ended, the next round takes what there is
                decode = false;
                continue;
            }
        }
        break;
    }
    const std::string_view raw = 余(0).substr(0, end);
    位_ += end;
    if (!有根_ || 根完_ || 栈起_.empty()) {
        if (!std::all_of(raw.begin(), raw.end(), 空白))
            throw 失败("text outside the root element");
        return false;
    }
    if (!decode) {
        文本_ = raw;
    } else {
        解码文_.clear();
        解码(raw, 解码文_);
        文本_ = 解码文_;
    }
    return true;
}

// Parses the start tag at 位_ in one pass over the buffer (after 快开始标签 has passed
// it); a tag that runs past what is buffered is first read whole (标签尾) and parsed again.
XML扫描::记号 XML扫描::开始标签()
{
    if (!试开始标签()) {
        标签尾();
        if (!试开始标签())
            throw 失败("malformed tag");
    }
    return 记号::开始;
}

// The common shape of a start tag, in fewer steps: a name without a prefix, attributes
// each after one space, in double quotes, with values that need no decoding, and '>' or
// "/>". False for anything else (the general parser then reads the tag).
bool XML扫描::快开始标签()
{
    const char* const b = 数_;
    const char* const nameStart = b + 位_ + 1;
    const char* q = nameStart;
    while (是(*q, 简名))
        ++q;
    if (q == nameStart || 根完_)
        return false;
    const char* const nameEnd = q;
    size_t count = 0;
    while (*q == ' ') {
        const char* const an = ++q;
        while (是(*q, 简名))
            ++q;
        if (q == an || q[0] != '=' || q[1] != '"')
            return false;
        const char* const ae = q;
        q += 2;
        const char* const vs = q;
        while (!是(*q, 值止))
            ++q;
        if (*q != '"')
            return false;
        记属性(count++, an, ae, vs, q, false);
        ++q;
    }
    bool 自闭 = false;
    if (*q == '>') {
        ++q;
    } else if (q[0] == '/' && q[1] == '>') {
        自闭 = true;
        q += 2;
    } else {
        return false;
    }
    属性数_ = count;
    const std::string_view name(nameStart, static_cast<size_t>(nameEnd - nameStart));
    进元素(static_cast<size_t>(q - b), name, name, 自闭);
    return true;
}

std::string_view XML扫描::生()
{
    if (待结束_ || 栈起_.empty())
        return {};
    if (末_ - 位_ < 前看)
        补();
    return 余(0);
}

void XML扫描::进元素(size_t pos, std::string_view localName, std::string_view qname, bool selfClosing)
{
    位_ = pos;
    有根_ = true;
    名_ = localName;
    if (selfClosing) {
        待结束_ = true;
        if (栈起_.empty())
            根完_ = true;
    } else {
        栈起_.push_back(static_cast<uint32_t>(栈名_.size()));
        栈名_.append(qname);
    }
}

// The start tag at 位_, or false when it runs past the buffered input. Relies on the NUL
// after the input: every loop stops there, and only then is the position compared with
// the end.
bool XML扫描::试开始标签()
{
    const char* const b = 数_;
    const char* const e = b + 末_;
    const char* const nameStart = b + 位_ + 1;
    const char* q = nameStart;
    const char* colon = nullptr;
    for (;; ++q) {
        while (!是(*q, 名止))
            ++q;
        if (*q == ':')
            colon = q;
        else if (*q == '<')
            throw 失败("'<' inside a tag");
        else if (*q != '\0' || q == e)
            break;
    }
    if (q == e)
        return false;
    if (q == nameStart)
        throw 失败("element without a name");
    const std::string_view qname(nameStart, static_cast<size_t>(q - nameStart));
    属性数_ = 0;
    bool 自闭 = false;
    // Here q is at white space, '>', '/' (after the name or an attribute value).
    for (;;) {
        while (空白(*q))
            ++q;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q[1] == '>') {
                自闭 = true;
                q += 2;
                break;
            }
            if (q + 1 == e)
                return false;
            throw 失败("'/' inside a tag");
        }
        if (q == e)
            return false;
        const char* const an = q;
        const char* acolon = nullptr;
        for (;; ++q) {
            while (!是(*q, 属名止))
                ++q;
            const char c = *q;
            if (c == ':')
                acolon = q + 1;
            else if (c == '<' || c == '"' || c == '\'')
                throw 失败("malformed attribute");
            else if (c != '\0' || q == e)
                break;
        }
        const char* const ae = q;
        while (空白(*q))
            ++q;
        if (*q != '=' || ae == an) {
            if (q == e)
                return false;
            throw 失败("malformed attribute");
        }
        ++q;
        while (空白(*q))
            ++q;
        const char quote = *q;
        if (quote != '"' && quote != '\'') {
            if (q == e)
                return false;
            throw 失败("attribute value without quotes");
        }
        const char* const vs = ++q;
        bool 码 = false;
        for (;; ++q) {
            while (!是(*q, 值止))
                ++q;
            if (*q == quote)
                break;
            if (*q == '<')
                throw 失败("'<' in an attribute value");
            if (q == e)
                return false;
            码 |= *q != '\0' && *q != '"' && *q != '\'';
        }
        const char* const nameFrom = acolon ? acolon : an;
        记属性(属性数_++, nameFrom, ae, vs, q, 码);
        ++q;
        if (!空白(*q) && *q != '>' && *q != '/') {
            if (q == e)
                return false;
            throw 失败("attributes must be separated by white space");
        }
    }
    if (根完_)
        throw 失败("a second root element");
    进元素(static_cast<size_t>(q - b), colon ? qname.substr(static_cast<size_t>(colon + 1 - nameStart)) : qname, qname,
          自闭);
    return true;
}

XML扫描::记号 XML扫描::结束标签(size_t end)
{
    std::string_view qname(数_ + 位_ + 2, end - 2);
    位_ += end + 1;
    while (!qname.empty() && 空白(qname.back()))
        qname.remove_suffix(1);
    if (栈起_.empty() || !同名(std::string_view(栈名_.data() + 栈起_.back(), 栈名_.size() - 栈起_.back()), qname))
        throw 失败("mismatched end tag");
    名_ = 本地名(qname);
    // 名_ views the buffer, not 栈名_, which shrinks now.
    栈名_.resize(栈起_.back());
    栈起_.pop_back();
    if (栈起_.empty())
        根完_ = true;
    return 记号::结束;
}

bool XML扫描::有属性(std::string_view localName) const
{
    return std::any_of(属性_.begin(), 属性_.begin() + static_cast<std::ptrdiff_t>(属性数_),
                       [&](const 属性项& a) { return 同名(a.名, localName); });
}

std::string_view XML扫描::属性慢(std::string_view localName)
{
    for (size_t i = 0; i < 属性数_; ++i) {
        const 属性项& a = 属性_[i];
        if (!同名(a.名, localName))
            continue;
        if (!a.码)
            return a.值;
        属性值_.clear();
        解码(a.值, 属性值_);
        // Attribute values normalise white space characters to spaces.
        std::replace_if(属性值_.begin(), 属性值_.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
        return 属性值_;
    }
    return {};
}

// The predefined entities and character references; CR LF and a lone CR become LF.
void XML扫描::解码(std::string_view raw, std::string& out) const
{
    out.reserve(out.size() + raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out.push_back(c);
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos)
            throw 失败("unterminated entity reference");
        const std::string_view ref = raw.substr(i + 1, semi - i - 1);
        i = semi;
        if (ref == "lt")
            out.push_back('<');
        else if (ref == "gt")
            out.push_back('>');
        else if (ref == "amp")
            out.push_back('&');
        else if (ref == "quot")
            out.push_back('"');
        else if (ref == "apos")
            out.push_back('\'');
        else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 8)
                throw 失败("bad character reference");
            char32_t value = 0;
            for (const char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    throw 失败("bad character reference");
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
            }
            if (!合法字符(value))
                throw 失败("character reference to a character XML does not allow");
            写UTF8(value, out);
        } else {
            throw 失败("undeclared entity");
        }
    }
}
