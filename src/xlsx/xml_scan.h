#pragma once
// Internal to the .xlsx reader (its interface is reader.h).
//
// A forward-only reader of UTF-8 XML for the parts of a workbook. The worksheet part grows
// with the sheet (a 100,000-row sheet is some 130 MB of XML) and must be read at a small
// multiple of the time it takes to inflate; general parsers take 10 to 30 times that. It
// reads what the package uses: elements and attributes by local name (a prefix is
// dropped), character data with the five predefined entities and character references,
// CDATA sections; comments and processing instructions are passed over. A document type
// declaration is refused (the package format forbids one), so no entity is ever declared,
// expanded or fetched. Malformed XML throws 失败.
//
// Memory stays small whatever the input: character data comes in pieces (a long run of
// text is never held whole), and an open element costs its name; the scanner holds a
// block of input only while it reads it (借). Views returned stay valid until the next
// call of 下一个().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class XML扫描 {
public:
    // The input comes in blocks the source lends: 长 bytes at 数据, with 前 writable bytes
    // before them and one after, valid until the source is called again; 长 = 0 at the
    // end of the part. The scanner reads a block where it lies: only what a token left
    // unfinished at the end of one block is copied, into the room before the next.
    struct 借 {
        char* 数据 = nullptr;
        size_t 长 = 0;
        size_t 前 = 0;
    };
    using 来源 = std::function<借()>;
    // The room before each block that lets the scanner go on without copying the block.
    static constexpr size_t 块前 = 4096;
    enum class 记号 { 开始, 结束, 文本, 完 };

    explicit XML扫描(来源 source);

    // The next token; 完 once the root element has closed and the input has ended.
    记号 下一个()
    {
        if (待结束_) {
            待结束_ = false;
            return 记号::结束;
        }
        return 读记号();
    }
    // The local name of the element that starts or ends.
    std::string_view 名() const { return 名_; }
    // A start tag's attribute by local name, decoded; empty when absent.
    std::string_view 属性(std::string_view localName)
    {
        // Most often the first one and plain: cells begin with r.
        if (属性数_ > 0 && !属性_[0].码 && 同名(属性_[0].名, localName))
            return 属性_[0].值;
        return 属性慢(localName);
    }
    bool 有属性(std::string_view localName) const;
    // A start tag's attributes in order, by local name, raw: 码 marks a value that 属性()
    // would decode (a reference, a white space character to normalise).
    struct 属性项 {
        std::string_view 名;
        std::string_view 值; // raw, between the quotes
        bool 码 = false;
    };
    std::span<const 属性项> 属性们() const { return {属性_.data(), 属性数_}; }
    // A piece of character data, decoded.
    std::string_view 文本() const { return 文本_; }

    // For a reader that takes the common form of its elements straight off the input: the
    // input buffered from the next token on (at least a few KiB where the input has them),
    // followed by a NUL; empty outside the root or while a self-closing element's end is
    // still to come. The reader may then pass over a start of it with 越过(): bytes that
    // it has read as whole elements, each as 下一个() would have read it and found it
    // well-formed. Views returned before end with 生(); 名(), 属性() and 文本() are not
    // called again before the next 下一个().
    std::string_view 生();
    void 越过(size_t bytes) { 位_ += bytes; }

private:
    // Equality of short names, without a call to memcmp for the few bytes they have.
    static bool 同名(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    记号 读记号();
    std::string_view 属性慢(std::string_view localName);
    bool 补();
    std::string_view 余(size_t from) const { return {数_ + 位_ + from, 末_ - 位_ - from}; }
    size_t 找(std::string_view needle, size_t from);
    size_t 标签尾();
    记号 开始标签();
    bool 试开始标签();
    bool 快开始标签();
    // A start tag read up to pos: the element is open (or closed at once when self-closing),
    // named by its local name, kept on the stack by its qualified one.
    void 进元素(size_t pos, std::string_view localName, std::string_view qname, bool selfClosing);
    void 记属性(size_t i, const char* name, const char* nameEnd, const char* value, const char* valueEnd, bool 码)
    {
        if (i == 属性满_) {
            属性_.emplace_back();
            ++属性满_;
        }
        // Field by field: an item built first and copied in stalls the store-to-load
        // forwarding on every attribute.
        属性项& a = 属性_[i];
        a.名 = std::string_view(name, static_cast<size_t>(nameEnd - name));
        a.值 = std::string_view(value, static_cast<size_t>(valueEnd - value));
        a.码 = 码;
    }
    记号 结束标签(size_t end);
    bool 文本片();
    void 解码(std::string_view raw, std::string& out) const;

    来源 来源_;
    // The input not consumed yet is 数_[位_, 末_), followed by a NUL that stops the scanning
    // loops at the end without a bound check in each of them. 数_ points into the block
    // lent last, or into 留_ when a token runs on past the room before the next block.
    char* 数_ = nullptr;
    size_t 位_ = 0; // start of the next token
    size_t 末_ = 0;
    std::unique_ptr<char[]> 留_;
    size_t 留容_ = 0;
    void 留够(size_t bytes, size_t keep);
    bool 尽_ = false;
    bool 开头_ = true;
    bool 有根_ = false;
    bool 根完_ = false;
    bool 待结束_ = false;
    std::string 栈名_;              // qualified names of the open elements, joined
    std::vector<uint32_t> 栈起_;    // where each starts in 栈名_
    std::string_view 名_;
    std::vector<属性项> 属性_; // of the last start tag: the first 属性数_ (the rest is old)
    size_t 属性数_ = 0;
    size_t 属性满_ = 0;        // 属性_.size(), kept apart from the vector's own count
    std::string 属性值_;
    std::string_view 文本_;
    std::string 解码文_;
};

// XML's white space (space, tab, line feed, carriage return) taken off both ends: how a
// number or a date written in an attribute or a cell is read.
inline std::string_view 去XML空白(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}
