#include "persistence/xlsx/xml_scan.h"

#include "shell/failure.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t 块 = 256 * 1024;

bool 空白(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Equality of short names, without a call to memcmp for the few bytes they have.
bool 同名(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether text needs decoding: an entity or character reference, or a CR. (A plain loop:
// find_first_of calls memchr once per character of the text.)
bool 要解码(std::string_view text, bool attribute)
{
    for (const char c : text)
        if (c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t')))
            return true;
    return false;
}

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

XML扫描::XML扫描(来源 source) : 来源_(std::move(source)) {}

// Appends the next block of input, first dropping what earlier tokens consumed. Offsets
// relative to 位_ stay valid.
bool XML扫描::补()
{
    if (尽_)
        return false;
    if (位_ > 0) {
        缓冲_.erase(0, 位_);
        位_ = 0;
    }
    const size_t old = 缓冲_.size();
    缓冲_.resize(old + 块);
    const size_t n = 来源_(缓冲_.data() + old, 块);
    缓冲_.resize(old + n);
    if (n == 0) {
        尽_ = true;
        return false;
    }
    return true;
}

// Offset from 位_ of needle at or after from, reading more input as needed; the input
// ending first is a truncated document.
size_t XML扫描::找(std::string_view needle, size_t from)
{
    for (;;) {
        const size_t at = std::string_view(缓冲_).find(needle, 位_ + from);
        if (at != std::string_view::npos)
            return at - 位_;
        const size_t have = 缓冲_.size() - 位_;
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
        const char* p = 缓冲_.data() + 位_;
        const size_t have = 缓冲_.size() - 位_;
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

XML扫描::记号 XML扫描::下一个()
{
    if (待结束_) {
        待结束_ = false;
        return 记号::结束;
    }
    for (;;) {
        if (位_ >= 缓冲_.size() && !补()) {
            if (!有根_ || !根完_)
                throw 失败("XML document is incomplete");
            return 记号::完;
        }
        if (开头_) {
            开头_ = false;
            while (缓冲_.size() - 位_ < 3 && 补()) {
            }
            if (缓冲_.compare(位_, 3, "\xEF\xBB\xBF") == 0)
                位_ += 3;
            else if (缓冲_.compare(位_, 2, "\xFF\xFE") == 0 || 缓冲_.compare(位_, 2, "\xFE\xFF") == 0)
                throw 失败("worksheet XML is not UTF-8");
            continue;
        }
        if (缓冲_[位_] != '<') {
            if (文本片())
                return 记号::文本;
            continue;
        }
        // Most tags fit in what is buffered; keep a few KiB ahead so that they parse in one go.
        if (缓冲_.size() - 位_ < 4096)
            补();
        const char second = 位_ + 1 < 缓冲_.size() ? 缓冲_[位_ + 1] : '\0';
        if (second == '/') {
            // End tags are short and hold no quotes.
            size_t k = 位_ + 2;
            while (k < 缓冲_.size() && 缓冲_[k] != '>')
                ++k;
            return 结束标签(k < 缓冲_.size() ? k - 位_ : 找(">", 2));
        } else if (second == '?') {
            位_ += 找("?>", 2) + 2;
        } else if (second == '!') {
            while (缓冲_.size() - 位_ < 9 && 补()) {
            }
            const std::string_view head = std::string_view(缓冲_).substr(位_, 9);
            if (head.starts_with("<!--")) {
                const size_t end = 找("-->", 4);
                if (std::string_view(缓冲_).substr(位_ + 4, end - 4).find("--") != std::string_view::npos)
                    throw 失败("'--' inside an XML comment");
                位_ += end + 3;
            } else if (head.starts_with("<![CDATA[")) {
                if (!有根_ || 根完_ || 栈起_.empty())
                    throw 失败("CDATA outside the root element");
                const size_t end = 找("]]>", 9);
                文本_ = std::string_view(缓冲_).substr(位_ + 9, end - 9);
                位_ += end + 3;
                return 记号::文本;
            } else {
                throw 失败("document type declarations are not allowed");
            }
        } else {
            return 开始标签();
        }
    }
}

// Character data from 位_ up to the next '<' or the end of what is buffered. A piece never
// ends inside an entity reference or between CR and LF. Returns false for white space
// outside the root element, which is passed over.
bool XML扫描::文本片()
{
    size_t end;
    for (;;) {
        const char* p = 缓冲_.data() + 位_;
        const size_t have = 缓冲_.size() - 位_;
        // Cell values are short: look at a few bytes before handing over to memchr.
        size_t k = 0;
        while (k < have && k < 16 && p[k] != '<')
            ++k;
        const void* lt = k < have && p[k] == '<' ? p + k : k < have ? std::memchr(p + k, '<', have - k) : nullptr;
        end = lt ? static_cast<size_t>(static_cast<const char*>(lt) - p) : have;
        if (!lt && !尽_) {
            // Hold back an unfinished entity reference or a final CR for the next piece.
            const std::string_view piece(p, end);
            const size_t amp = piece.rfind('&');
            if (amp != std::string_view::npos && piece.find(';', amp) == std::string_view::npos)
                end = amp;
            if (end > 0 && p[end - 1] == '\r')
                --end;
            if (end == 0) {
                if (!补())
                    continue; // input ended: take what there is
                continue;
            }
        }
        break;
    }
    const std::string_view raw = std::string_view(缓冲_).substr(位_, end);
    位_ += end;
    if (!有根_ || 根完_ || 栈起_.empty()) {
        if (!std::all_of(raw.begin(), raw.end(), 空白))
            throw 失败("text outside the root element");
        return false;
    }
    if (!要解码(raw, false)) {
        文本_ = raw;
    } else {
        解码文_.clear();
        解码(raw, 解码文_);
        文本_ = 解码文_;
    }
    return true;
}

// Parses the start tag at 位_ in one pass over the buffer; a tag that runs past what is
// buffered is first read whole (标签尾) and parsed again.
XML扫描::记号 XML扫描::开始标签()
{
    for (bool whole = false;; whole = true) {
        const char* p = 缓冲_.data();
        const size_t n = 缓冲_.size();
        const auto 截断 = [&]() -> bool {
            if (whole)
                throw 失败("malformed tag");
            标签尾();
            return true;
        };
        size_t i = 位_ + 1;
        size_t colon = 0;
        while (i < n && !空白(p[i]) && p[i] != '>' && p[i] != '/') {
            if (p[i] == ':')
                colon = i;
            else if (p[i] == '<')
                throw 失败("'<' inside a tag");
            ++i;
        }
        if (i == n && 截断())
            continue;
        const size_t nameStart = 位_ + 1;
        if (i == nameStart)
            throw 失败("element without a name");
        const std::string_view qname(p + nameStart, i - nameStart);
        属性_.clear();
        bool 自闭 = false, 完整 = false;
        while (i < n) {
            while (i < n && 空白(p[i]))
                ++i;
            if (i == n)
                break;
            if (p[i] == '>') {
                完整 = true;
                ++i;
                break;
            }
            if (p[i] == '/') {
                if (i + 1 == n)
                    break;
                if (p[i + 1] != '>')
                    throw 失败("'/' inside a tag");
                自闭 = 完整 = true;
                i += 2;
                break;
            }
            const size_t an = i;
            size_t acolon = 0;
            while (i < n && p[i] != '=' && !空白(p[i]) && p[i] != '>' && p[i] != '/') {
                if (p[i] == ':')
                    acolon = i + 1;
                else if (p[i] == '<' || p[i] == '"' || p[i] == '\'')
                    throw 失败("malformed attribute");
                ++i;
            }
            const size_t ae = i;
            while (i < n && 空白(p[i]))
                ++i;
            if (i == n)
                break;
            if (ae == an || p[i] != '=')
                throw 失败("malformed attribute");
            ++i;
            while (i < n && 空白(p[i]))
                ++i;
            if (i == n)
                break;
            const char quote = p[i];
            if (quote != '"' && quote != '\'')
                throw 失败("attribute value without quotes");
            const size_t vs = ++i;
            while (i < n && p[i] != quote) {
                if (p[i] == '<')
                    throw 失败("'<' in an attribute value");
                ++i;
            }
            if (i == n)
                break;
            const size_t nameFrom = acolon > an ? acolon : an;
            属性_.push_back({std::string_view(p + nameFrom, ae - nameFrom), std::string_view(p + vs, i - vs)});
            ++i;
            if (i < n && !空白(p[i]) && p[i] != '>' && p[i] != '/')
                throw 失败("attributes must be separated by white space");
        }
        if (!完整) {
            截断();
            continue;
        }
        if (根完_)
            throw 失败("a second root element");
        位_ = i;
        有根_ = true;
        名_ = colon ? qname.substr(colon - nameStart + 1) : qname;
        if (自闭) {
            待结束_ = true;
            if (栈起_.empty())
                根完_ = true;
        } else {
            栈起_.push_back(static_cast<uint32_t>(栈名_.size()));
            栈名_.append(qname);
        }
        return 记号::开始;
    }
}

XML扫描::记号 XML扫描::结束标签(size_t end)
{
    std::string_view qname(缓冲_.data() + 位_ + 2, end - 2);
    位_ += end + 1;
    while (!qname.empty() && 空白(qname.back()))
        qname.remove_suffix(1);
    if (栈起_.empty() || !同名(std::string_view(栈名_.data() + 栈起_.back(), 栈名_.size() - 栈起_.back()), qname))
        throw 失败("mismatched end tag");
    名_ = 本地名(qname);
    // 名_ views 缓冲_, not 栈名_, which shrinks now.
    栈名_.resize(栈起_.back());
    栈起_.pop_back();
    if (栈起_.empty())
        根完_ = true;
    return 记号::结束;
}

bool XML扫描::有属性(std::string_view localName) const
{
    return std::any_of(属性_.begin(), 属性_.end(), [&](const 属性项& a) { return 同名(a.名, localName); });
}

std::string_view XML扫描::属性(std::string_view localName)
{
    for (const 属性项& a : 属性_) {
        if (!同名(a.名, localName))
            continue;
        if (!要解码(a.值, true))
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
