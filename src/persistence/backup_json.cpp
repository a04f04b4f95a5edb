#include "persistence/backup_json.h"

#include "form/numbers.h"

#include <limits>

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
    if (!body.empty() && body.find_first_not_of("0123456789") == std::string_view::npos) {
        if (body.find_first_not_of('0') == std::string_view::npos)
            return QStringLiteral("0"); // an integer has no negative zero
        return QString::fromLatin1(literal.data(), static_cast<qsizetype>(literal.size()));
    }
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

    备份项 读()
    {
        备份项 out;
        if (读文档())
            out.项 = std::move(项_);
        else
            out.原因 = QStringLiteral("byte %1: %2").arg(p_ - 头_).arg(QLatin1StringView(错_));
        return out;
    }

private:
    const char* const 头_;
    const char* p_;
    const char* const 尾_;
    const char* 错_ = "";

    std::vector<QString> 项_;
    std::vector<char> 栈_;    // the open containers, '[' or '{'; the first is the top array
    QByteArray 嵌套_;         // JSON text of the nested item being read
    std::vector<bool> 有项_;  // per nested container: holds a value already
    bool 键后_ = false;       // an object key was just written

    bool 错(const char* what)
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

    bool 读文档()
    {
        空白();
        if (到尾() || *p_ != '[')
            return 错("not an array");
        ++p_;
        栈_.push_back('[');
        bool 刚开 = true;
        while (!栈_.empty()) {
            空白();
            const char 闭 = 栈_.back() == '[' ? ']' : '}';
            if (!到尾() && *p_ == 闭) {
                ++p_;
                关闭(闭);
                刚开 = false;
                continue;
            }
            if (!刚开) {
                if (到尾() || *p_ != ',')
                    return 错(闭 == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
                ++p_;
                空白();
            }
            刚开 = false;
            if (栈_.back() == '{') {
                QString key;
                if (到尾() || *p_ != '"')
                    return 错("expected a key");
                if (!字符串(key))
                    return false;
                空白();
                if (到尾() || *p_ != ':')
                    return 错("expected ':'");
                ++p_;
                空白();
                值前();
                写JSON字符串(嵌套_, key);
                嵌套_ += ": ";
                键后_ = true;
            }
            if (到尾())
                return 错("expected a value");
            if (*p_ == '[' || *p_ == '{') {
                打开(*p_);
                ++p_;
                刚开 = true;
                continue;
            }
            if (!标量())
                return false;
        }
        空白();
        if (!到尾())
            return 错("text after the array");
        return true;
    }

    bool 标量()
    {
        if (*p_ == '"') {
            QString text;
            if (!字符串(text))
                return false;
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
            if (!到尾() && *p_ == 'i' && !词("inity"))
                return 错("invalid value");
        } else {
            if (到尾())
                return 错("invalid value");
            if (*p_ == '0')
                ++p_;
            else if (!数字串())
                return 错("invalid value");
            if (!到尾() && *p_ == '.') {
                ++p_;
                if (!数字串())
                    return 错("expected a digit after the point");
            }
            if (!到尾() && (*p_ == 'e' || *p_ == 'E')) {
                ++p_;
                if (!到尾() && (*p_ == '+' || *p_ == '-'))
                    ++p_;
                if (!数字串())
                    return 错("expected an exponent");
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
                return 错("unterminated string");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"' || c == '\\') {
                out += QString::fromUtf8(run, p_ - run);
                if (c == '"') {
                    ++p_;
                    return true;
                }
                ++p_;
                if (到尾())
                    return 错("unterminated string");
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
                    for (int k = 0; k < 4; ++k, ++p_) {
                        if (到尾())
                            return 错("unterminated string");
                        const char h = *p_;
                        int v = 0;
                        if (h >= '0' && h <= '9')
                            v = h - '0';
                        else if (h >= 'a' && h <= 'f')
                            v = h - 'a' + 10;
                        else if (h >= 'A' && h <= 'F')
                            v = h - 'A' + 10;
                        else
                            return 错("invalid \\u escape");
                        unit = static_cast<char16_t>(unit * 16 + v);
                    }
                    out += QChar(unit);
                    break;
                }
                default:
                    --p_;
                    return 错("invalid escape");
                }
                run = p_;
            } else if (c < 0x20) {
                return 错("control character in a string");
            } else {
                ++p_;
            }
        }
    }

    bool 放(const QString& text)
    {
        if (栈_.size() == 1) {
            项_.push_back(text);
        } else {
            值前();
            嵌套_ += text.toLatin1();
        }
        return true;
    }
    void 值前()
    {
        if (!键后_ && 有项_.back())
            嵌套_ += ", ";
        有项_.back() = true;
        键后_ = false;
    }
    void 打开(char bracket)
    {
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
        if (栈_.empty())
            return;
        嵌套_ += bracket;
        有项_.pop_back();
        if (栈_.size() == 1)
            项_.push_back(QString::fromLatin1(嵌套_));
    }
};

} // namespace

备份项 解码备份(QByteArrayView bytes) { return 读者(bytes).读(); }
