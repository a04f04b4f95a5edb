/*
 * Writes strings as ASCII JSON and reads a backup array back into one text per item. The reader
 * makes a single forward pass with an explicit stack of open brackets instead of recursion, so
 * deep nesting does not use up the call stack. Scalars at the top level become items directly; a
 * nested array or object is written out again as normalised JSON text and becomes one item when it
 * closes. An error stops the pass with p_ at the place it was found, which gives the byte offset
 * in the message.
 */
#include "persistence/backup_json.h"

#include "form/numbers.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

// Works on UTF-16 units, not characters, so a surrogate pair comes out as two escapes and a lone
// surrogate survives.
void 写JSON字符串(QByteArray& out, const QString& text)
{
    static constexpr char 十六进制[] = "0123456789abcdef";
    out += '"';
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                out += static_cast<char>(c);
            } else {
                out += "\\u";
                // Four hex digits, highest first: 省 is U+7701, so the shifts 12, 8, 4 and 0 give
                // 7, 7, 0 and 1.
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += 十六进制[(c >> shift) & 0xF];
            }
        }
    }
    out += '"';
}

QString 数项文本(std::string_view literal)
{
    const bool 负 = !literal.empty() && literal.front() == '-';
    const std::string_view body = 负 ? literal.substr(1) : literal;
    // Pure digits are kept as text and do not pass through a double, so long integers lose no
    // digits. "-0" and "000" both become "0".
    if (!body.empty() && body.find_first_not_of("0123456789") == std::string_view::npos) {
        if (body.find_first_not_of('0') == std::string_view::npos)
            return QStringLiteral("0"); // an integer has no negative zero
        return QString::fromLatin1(literal.data(), static_cast<qsizetype>(literal.size()));
    }
    // A capital N occurs in NaN but not in Infinity or a decimal number, so one letter is enough
    // to tell them apart. The sign of a NaN is dropped.
    if (body.find('N') != std::string_view::npos)
        return 显示小数(std::numeric_limits<double>::quiet_NaN());
    if (body.find('I') != std::string_view::npos)
        return 显示小数(负 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    const QString text = QString::fromLatin1(literal.data(), static_cast<qsizetype>(literal.size()));
    const std::optional<double> value = 读数(text);
    return value ? 显示小数(*value) : text; // the reader only hands over JSON numbers
}

namespace {

class 读者 {
public:
    explicit 读者(QByteArrayView bytes) : 头_(bytes.data()), p_(bytes.data()), 尾_(bytes.data() + bytes.size()) {}

    // Items are handed over only after the whole document was read, so a fault near the end yields
    // no items at all. The offset counts from 0 at the start of the bytes, a byte-order mark
    // included. Call it once per reader, since it moves the results out.
    备份项 读()
    {
        备份项 out;
        if (读文档())
            out.项 = std::move(项_);
        else
            out.原因 = 空_ ? QStringLiteral("文件中没有内容") : QStringLiteral("第 %1 字节：%2").arg(p_ - 头_).arg(QStringView(余下为空() ? u"文件到这里就结束了（可能没有写完）" : 错_));
        out.空 = 空_;
        out.乱码项 = std::move(乱码项_);
        return out;
    }

private:
    const char* const 头_;
    const char* p_;
    const char* const 尾_;
    // Must point to a literal, as only the pointer is kept.
    const char16_t* 错_ = u"";
    bool 空_ = false; // nothing but white space and NULs
    std::vector<int> 乱码项_;

    // Finished top-level items. While an item is being read, the size of this list is its index.
    std::vector<QString> 项_;
    std::vector<char> 栈_;    // the open containers, '[' or '{'; the first is the top array
    QByteArray 嵌套_;         // JSON text of the nested item being read
    std::vector<bool> 有项_;  // per nested container: holds a value already
    bool 键后_ = false;       // an object key was just written

    bool 错(const char16_t* what)
    {
        错_ = what;
        return false;
    }
    bool 到尾() const { return p_ == 尾_; }
    void 空白()
    {
        while (p_ != 尾_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }
    // Moves p_ only on a full match, so the alternatives can be tried one after another from the
    // same place.
    bool 词(std::string_view word)
    {
        if (static_cast<size_t>(尾_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }
    static bool 是数字(char c) { return c >= '0' && c <= '9'; }
    bool 数字串()
    {
        if (到尾() || !是数字(*p_))
            return false;
        while (p_ != 尾_ && 是数字(*p_))
            ++p_;
        return true;
    }

    // Nothing but NULs from p_ on: the end of a file cut short, as a power cut leaves it.
    bool 余下为空() const { return std::all_of(p_, 尾_, [](char c) { return c == '\0'; }); }

    // White space and NULs: a file system that lost the end of a write after a power cut
    // fills it with NULs, and editors add a line break.
    void 尾部空白()
    {
        while (p_ != 尾_ && (*p_ == '\0' || *p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    bool 读文档()
    {
        // The byte-order mark that Notepad puts before UTF-8.
        if (尾_ - p_ >= 3 && std::string_view(p_, 3) == "\xef\xbb\xbf")
            p_ += 3;
        空白();
        if (到尾() || *p_ != '[') {
            // Looks ahead to tell an empty file from a wrong one, then goes back, so that the
            // offset names the first unexpected byte.
            const char* here = p_;
            尾部空白();
            空_ = 到尾();
            p_ = here;
            return 错(u"内容不是以“[”开始的列表");
        }
        ++p_;
        栈_.push_back('[');
        // True just after an opening bracket, where a value may follow without a comma. Each round
        // of the loop either closes a container or reads one value or opening bracket.
        bool 刚开 = true;
        while (!栈_.empty()) {
            空白();
            const char 闭 = 栈_.back() == '[' ? ']' : '}';
            // The closing bracket is tested before the comma, not after it. In "[1,]" the "]" is
            // therefore taken for a value and refused.
            if (!到尾() && *p_ == 闭) {
                ++p_;
                关闭(闭);
                刚开 = false;
                continue;
            }
            if (!刚开) {
                if (到尾() || *p_ != ',')
                    return 错(闭 == ']' ? u"这里应当是“,”或“]”" : u"这里应当是“,”或“}”");
                ++p_;
                空白();
            }
            刚开 = false;
            if (栈_.back() == '{') {
                QString key;
                if (到尾() || *p_ != '"')
                    return 错(u"这里应当是带引号的键名");
                if (!字符串(key))
                    return false;
                空白();
                if (到尾() || *p_ != ':')
                    return 错(u"这里应当是“:”");
                ++p_;
                空白();
                // Writes the comma before the key; 键后_ then keeps the value from getting one of
                // its own. An object is always nested, so 有项_ has an entry here.
                值前();
                写JSON字符串(嵌套_, key);
                嵌套_ += ": ";
                键后_ = true;
            }
            if (到尾())
                return 错(u"这里应当还有一项");
            if (*p_ == '[' || *p_ == '{') {
                打开(*p_);
                ++p_;
                刚开 = true;
                continue;
            }
            if (!标量())
                return false;
        }
        尾部空白();
        if (!到尾())
            return 错(u"列表后面还有别的内容");
        return true;
    }

    // Needs p_ before the end, which the caller has checked.
    bool 标量()
    {
        if (*p_ == '"') {
            QString text;
            if (!字符串(text))
                return false;
            // Depth 1 is the top array, where the decoded text is the item. Deeper strings are
            // escaped again to keep the nested text valid JSON.
            if (栈_.size() == 1) {
                项_.push_back(std::move(text));
            } else {
                值前();
                写JSON字符串(嵌套_, text);
            }
            return true;
        }
        if (词("true"))
            return 放(QStringLiteral("true"));
        if (词("false"))
            return 放(QStringLiteral("false"));
        if (词("null"))
            return 放(QStringLiteral("null"));
        const char* start = p_;
        if (*p_ == '-')
            ++p_;
        if (词("NaN")) {
        } else if (词("Inf")) {
            // Takes both "Inf" and "Infinity". Other letters after "Inf" are left for the comma
            // check in 读文档, which refuses them.
            if (!到尾() && *p_ == 'i' && !词("inity"))
                return 错(u"不是有效的值");
        } else {
            if (到尾())
                return 错(u"不是有效的值");
            // A leading zero stands alone: in "012" the number ends after 0, and the 1 then fails
            // as a missing comma.
            if (*p_ == '0')
                ++p_;
            else if (!数字串())
                return 错(u"不是有效的值");
            if (!到尾() && *p_ == '.') {
                ++p_;
                if (!数字串())
                    return 错(u"小数点后面应当是数字");
            }
            if (!到尾() && (*p_ == 'e' || *p_ == 'E')) {
                ++p_;
                if (!到尾() && (*p_ == '+' || *p_ == '-'))
                    ++p_;
                if (!数字串())
                    return 错(u"指数应当是数字");
            }
        }
        return 放(数项文本(std::string_view(start, static_cast<size_t>(p_ - start))));
    }

    // A string at p_ (on its opening quote) into out.
    bool 字符串(QString& out)
    {
        ++p_;
        const char* run = p_; // raw bytes since the last escape, read as UTF-8
        for (;;) {
            if (到尾())
                return 错(u"字符串没有结束");
            // Unsigned, because as a signed char the bytes of multi-byte UTF-8 would be negative
            // and be refused as control characters.
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"' || c == '\\') {
                // Flushes the raw bytes before the quote or escape, which keeps the text in order.
                文字(out, run, p_);
                if (c == '"') {
                    ++p_;
                    return true;
                }
                ++p_;
                if (到尾())
                    return 错(u"字符串没有结束");
                switch (*p_++) {
                case '"': out += u'"'; break;
                case '\\': out += u'\\'; break;
                case '/': out += u'/'; break;
                case 'b': out += u'\b'; break;
                case 'f': out += u'\f'; break;
                case 'n': out += u'\n'; break;
                case 'r': out += u'\r'; break;
                case 't': out += u'\t'; break;
                case 'u': {
                    char16_t unit = 0;
                    // Each escape adds one UTF-16 unit, unchecked. Two escapes in a row form a
                    // pair again, and a lone surrogate goes through as the writer left it.
                    for (int k = 0; k < 4; ++k, ++p_) {
                        if (到尾())
                            return 错(u"字符串没有结束");
                        const char h = *p_;
                        int v = 0;
                        if (h >= '0' && h <= '9')
                            v = h - '0';
                        else if (h >= 'a' && h <= 'f')
                            v = h - 'a' + 10;
                        else if (h >= 'A' && h <= 'F')
                            v = h - 'A' + 10;
                        else
                            return 错(u"\\u 后面应当是四位十六进制数");
                        unit = static_cast<char16_t>(unit * 16 + v);
                    }
                    out += QChar(unit);
                    break;
                }
                default:
                    // The switch has already stepped past the character; going back makes the
                    // offset point at it.
                    --p_;
                    return 错(u"无效的转义符");
                }
                run = p_;
            } else if (c < 0x20) {
                return 错(u"字符串中有控制字符");
            } else {
                ++p_;
            }
        }
    }

    // Raw bytes of a string, read as UTF-8. What is not UTF-8 (a hand edit saved in another
    // code page) reads as U+FFFD, and the item is noted.
    void 文字(QString& out, const char* from, const char* to)
    {
        const QByteArrayView run(from, to - from);
        // Pure ASCII needs no decoder and cannot be garbled.
        if (std::all_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            out += QLatin1StringView(run);
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding happens during this append, so hasError has to be asked afterwards.
        out += utf8.decode(run);
        // The current item is not in 项_ yet, so the size is its index; strings and keys inside a
        // nested item count for that item. Comparing with the last entry is enough to avoid
        // duplicates, as the index never falls.
        const int item = static_cast<int>(项_.size());
        if (utf8.hasError() && (乱码项_.empty() || 乱码项_.back() != item))
            乱码项_.push_back(item);
    }

    bool 放(const QString& text)
    {
        if (栈_.size() == 1) {
            项_.push_back(text);
        } else {
            值前();
            // The texts passed in are ASCII literals and numbers, so Latin-1 loses nothing.
            嵌套_ += text.toLatin1();
        }
        return true;
    }
    // Call before each key or value of a nested container. For {"a":1,"b":2}, key a finds no
    // earlier value, 1 follows a key, and only b gets the comma, giving {"a": 1, "b": 2}.
    void 值前()
    {
        if (!键后_ && 有项_.back())
            嵌套_ += ", ";
        有项_.back() = true;
        键后_ = false;
    }
    void 打开(char bracket)
    {
        // At depth 1 a new nested item begins, so the text of the previous one is dropped. The
        // test has to come before the push below.
        if (栈_.size() == 1)
            嵌套_.clear();
        else
            值前();
        嵌套_ += bracket;
        有项_.push_back(false);
        栈_.push_back(bracket);
    }
    void 关闭(char bracket)
    {
        栈_.pop_back();
        // The top array has no entry in 有项_ and no text in 嵌套_, so it must leave before both are
        // touched.
        if (栈_.empty())
            return;
        嵌套_ += bracket;
        有项_.pop_back();
        // Back at depth 1 the nested item is complete and is stored as a single text.
        if (栈_.size() == 1)
            项_.push_back(QString::fromLatin1(嵌套_));
    }
};

} // namespace

备份项 解码备份(QByteArrayView bytes) { return 读者(bytes).读(); }
