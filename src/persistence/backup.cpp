#include "persistence/backup.h"

#include "form/numbers.h"
#include "shell/failure.h"

#include <QFile>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QThread>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void 写字符串(QByteArray& out, const QString& text)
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

void 写缺失(QByteArray& out) { 写字符串(out, 缺失); }

// How a number item of the file shows in a field. An integer literal stays as its digits
// (85 -> "85"); anything with a point, an exponent or a NaN/Infinity word is a double and
// shows by the double rule (6E1 -> "60.0").
QString 数的文本(std::string_view literal)
{
    const bool 负 = !literal.empty() && literal.front() == '-';
    const std::string_view body = 负 ? literal.substr(1) : literal;
    if (!body.empty() && body.find_first_not_of("0123456789") == std::string_view::npos) {
        if (body == "0")
            return QStringLiteral("0"); // an integer has no negative zero
        return QString::fromLatin1(literal.data(), static_cast<qsizetype>(literal.size()));
    }
    if (body.find('N') != std::string_view::npos)
        return 显示小数(std::numeric_limits<double>::quiet_NaN());
    if (body.find('I') != std::string_view::npos)
        return 显示小数(负 ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity());
    const QString text = QString::fromLatin1(literal.data(), static_cast<qsizetype>(literal.size()));
    const std::optional<double> value = 读数(text);
    return value ? 显示小数(*value) : text; // the parser only hands over JSON numbers
}

// Collects the items of a top-level array as field texts. Anything else at the top level
// stops the parse, so that the form is left as it is. Nested arrays and objects become
// their JSON text, written the way the save writes: ", " and ": " as separators.
class 收集器 : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, 收集器> {
public:
    std::vector<QString> 项;

    bool Null() { return 标量(QStringLiteral("null")); }
    bool Bool(bool b) { return 标量(b ? QStringLiteral("true") : QStringLiteral("false")); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        return 标量(数的文本(std::string_view(s, n)));
    }
    bool String(const char* s, rapidjson::SizeType n, bool)
    {
        const QString text = QString::fromUtf8(s, static_cast<qsizetype>(n));
        if (深度_ == 1) {
            项.push_back(text);
            return true;
        }
        if (深度_ == 0)
            return false;
        值前();
        写字符串(嵌套_, text);
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType n, bool)
    {
        值前();
        写字符串(嵌套_, QString::fromUtf8(s, static_cast<qsizetype>(n)));
        嵌套_ += ": ";
        键后_ = true;
        return true;
    }
    bool StartArray()
    {
        if (深度_ == 0) {
            深度_ = 1;
            return true;
        }
        return 开始('[');
    }
    bool EndArray(rapidjson::SizeType)
    {
        if (深度_ == 1) {
            深度_ = 0;
            return true;
        }
        return 结束(']');
    }
    bool StartObject() { return 深度_ != 0 && 开始('{'); }
    bool EndObject(rapidjson::SizeType) { return 结束('}'); }

private:
    int 深度_ = 0;         // 0 outside the top array, 1 inside it, more inside an item
    QByteArray 嵌套_;      // JSON text of the nested item being read
    std::vector<bool> 有项_; // per open nested container: holds a value already
    bool 键后_ = false;    // an object key was just written

    bool 标量(const QString& text)
    {
        if (深度_ == 0)
            return false;
        if (深度_ == 1) {
            项.push_back(text);
            return true;
        }
        值前();
        嵌套_ += text.toLatin1();
        return true;
    }
    void 值前()
    {
        if (深度_ < 2)
            return;
        if (!键后_ && 有项_.back())
            嵌套_ += ", ";
        有项_.back() = true;
        键后_ = false;
    }
    bool 开始(char bracket)
    {
        if (深度_ == 1)
            嵌套_.clear();
        else
            值前();
        嵌套_ += bracket;
        有项_.push_back(false);
        ++深度_;
        return true;
    }
    bool 结束(char bracket)
    {
        嵌套_ += bracket;
        有项_.pop_back();
        --深度_;
        if (深度_ == 1)
            项.push_back(QString::fromLatin1(嵌套_));
        return true;
    }
};

} // namespace

QString 备份文件路径(const QString& back_path) { return back_path + QStringLiteral("/backdata.txt"); }

QByteArray 编码备份(const 表单& form)
{
    QByteArray out;
    out.reserve(512);
    out += '[';
    for (const 字段描述& d : 参数表) {
        if (d.字段 != 参数::省)
            out += ", ";
        const QString text = form.值(d.字段);
        if (d.框 == 框架::位置参数) {
            if (是空白文本(text))
                写缺失(out);
            else
                写字符串(out, text);
        } else if (d.类 == 种类::数值) {
            if (const std::optional<double> value = 读数(text))
                out += 显示小数(*value).toLatin1();
            else
                写缺失(out);
        } else {
            写字符串(out, text);
        }
    }
    out += ']';
    return out;
}

namespace {

// One try: writes the temporary file and renames it over the old one. False when only the
// rename failed (the temporary file is then gone and the old file untouched); a failure
// to create or write the temporary file throws.
bool 写入并替换(const QString& path, const QByteArray& bytes, QString& why)
{
    // write() is buffered and commit() does not report a failed final flush, so both are
    // checked here.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw 失败("cannot create the backup file: " + file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        file.commit();
        throw 失败("cannot write the backup file: " + reason);
    }
    if (file.commit())
        return true;
    why = file.errorString();
    return false;
}

} // namespace

void 备份(const 表单& form, const QString& back_path)
{
    const QByteArray bytes = 编码备份(form);
    const QString path = 备份文件路径(back_path);
    // The new content goes to a temporary file beside the old one and replaces it by a
    // rename, so an interrupted or failed save leaves the previous file whole. On Windows
    // the rename fails while another program (a sync client, a virus scanner, an editor)
    // holds the old file open without delete sharing, mostly for a moment only: the save
    // tries again for about a second before it gives up.
    QElapsedTimer clock;
    clock.start();
    QString why;
    for (;;) {
        if (写入并替换(path, bytes, why))
            return;
        if (clock.elapsed() >= 替换重试毫秒)
            break;
        QThread::msleep(50);
    }
    throw 失败("cannot replace the backup file: " + why.toStdString());
}

void 还原(表单& form, const QString& back_path)
{
    QFile file(备份文件路径(back_path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;

    收集器 items;
    rapidjson::MemoryStream stream(data.constData(), static_cast<size_t>(data.size()));
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag
        | rapidjson::kParseNanAndInfFlag;
    // The stream ends at the first NUL byte; a NUL before the real end is not JSON either.
    if (reader.Parse<flags>(stream, items).IsError() || stream.Tell() != static_cast<size_t>(data.size()))
        return;

    const size_t n = std::min(items.项.size(), static_cast<size_t>(参数个数));
    for (size_t i = 0; i < n; ++i)
        form.设值(第(static_cast<int>(i)), items.项[i]);
    if (n < static_cast<size_t>(参数个数))
        throw 失败("the backup file holds only " + std::to_string(n) + " items");
}
