#include "persistence/xlsx/xml_scan.h"

#include "shell/failure.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t 块 = 256 * 1024;

bool 空白(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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
        } else if (head.starts_with("<!")) {
            throw 失败("document type declarations are not allowed");
        } else if (head.starts_with("<?")) {
            位_ += 找("?>", 2) + 2;
        } else if (head.starts_with("</")) {
            return 结束标签(标签尾());
        } else {
            return 开始标签(标签尾());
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
        const void* lt = std::memchr(p, '<', have);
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
    if (raw.find_first_of("&\r") == std::string_view::npos) {
        文本_ = raw;
    } else {
        解码文_.clear();
        解码(raw, 解码文_);
        文本_ = 解码文_;
    }
    return true;
}

XML扫描::记号 XML扫描::开始标签(size_t end)
{
    std::string_view tag = std::string_view(缓冲_).substr(位_ + 1, end - 1);
    位_ += end + 1;
    if (tag.find('<') != std::string_view::npos)
        throw 失败("'<' inside a tag");
    const bool 自闭 = !tag.empty() && tag.back() == '/';
    if (自闭)
        tag.remove_suffix(1);
    size_t i = 0;
    while (i < tag.size() && !空白(tag[i]))
        ++i;
    const std::string_view qname = tag.substr(0, i);
    if (qname.empty())
        throw 失败("element without a name");
    if (根完_)
        throw 失败("a second root element");
    属性_.clear();
    while (i < tag.size()) {
        while (i < tag.size() && 空白(tag[i]))
            ++i;
        if (i == tag.size())
            break;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !空白(tag[i]))
            ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && 空白(tag[i]))
            ++i;
        if (name.empty() || i == tag.size() || tag[i] != '=')
            throw 失败("malformed attribute");
        ++i;
        while (i < tag.size() && 空白(tag[i]))
            ++i;
        if (i == tag.size() || (tag[i] != '"' && tag[i] != '\''))
            throw 失败("attribute value without quotes");
        const char quote = tag[i++];
        const size_t close = tag.find(quote, i);
        if (close == std::string_view::npos)
            throw 失败("unterminated attribute value");
        属性_.push_back({本地名(name), tag.substr(i, close - i)});
        i = close + 1;
        if (i < tag.size() && !空白(tag[i]))
            throw 失败("attributes must be separated by white space");
    }
    有根_ = true;
    名_ = 本地名(qname);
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

XML扫描::记号 XML扫描::结束标签(size_t end)
{
    std::string_view qname = std::string_view(缓冲_).substr(位_ + 2, end - 2);
    位_ += end + 1;
    while (!qname.empty() && 空白(qname.back()))
        qname.remove_suffix(1);
    if (栈起_.empty() || std::string_view(栈名_).substr(栈起_.back()) != qname)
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
    return std::any_of(属性_.begin(), 属性_.end(), [&](const 属性项& a) { return a.名 == localName; });
}

std::string_view XML扫描::属性(std::string_view localName)
{
    for (const 属性项& a : 属性_) {
        if (a.名 != localName)
            continue;
        if (a.值.find_first_of("&\r\n\t<") == std::string_view::npos)
            return a.值;
        if (a.值.find('<') != std::string_view::npos)
            throw 失败("'<' in an attribute value");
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
