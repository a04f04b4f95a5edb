#pragma once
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
// text is never held whole), and an open element costs its name. Views returned stay
// valid until the next call of 下一个().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class XML扫描 {
public:
    // Fills buf with at most size bytes and returns the count; 0 at the end of the part.
    using 来源 = std::function<size_t(char* buf, size_t size)>;
    enum class 记号 { 开始, 结束, 文本, 完 };

    explicit XML扫描(来源 source);

    // The next token; 完 once the root element has closed and the input has ended.
    记号 下一个();
    // The local name of the element that starts or ends.
    std::string_view 名() const { return 名_; }
    // A start tag's attribute by local name, decoded; empty when absent.
    std::string_view 属性(std::string_view localName);
    bool 有属性(std::string_view localName) const;
    // A piece of character data, decoded.
    std::string_view 文本() const { return 文本_; }

private:
    struct 属性项 {
        std::string_view 名;
        std::string_view 值; // raw, between the quotes
    };
    bool 补();
    size_t 找(std::string_view needle, size_t from);
    size_t 标签尾();
    记号 开始标签();
    记号 结束标签(size_t end);
    bool 文本片();
    void 解码(std::string_view raw, std::string& out) const;

    来源 来源_;
    std::string 缓冲_;
    size_t 位_ = 0; // start of the next token in 缓冲_
    bool 尽_ = false;
    bool 开头_ = true;
    bool 有根_ = false;
    bool 根完_ = false;
    bool 待结束_ = false;
    std::string 栈名_;              // qualified names of the open elements, joined
    std::vector<uint32_t> 栈起_;    // where each starts in 栈名_
    std::string_view 名_;
    std::vector<属性项> 属性_;
    std::string 属性值_;
    std::string_view 文本_;
    std::string 解码文_;
};
