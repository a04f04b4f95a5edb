#pragma once
// The text of a PDF that the program wrote, read the way a PDF reader copies it: each
// page's text objects (BT … ET) with every glyph turned into the characters that its font's
// ToUnicode map names. It serves where no PDF tool runs (the Windows build under Wine) and
// beside pdftotext elsewhere. It knows only what the program writes: objects "N 0 obj",
// pages listed in the /Pages object's /Kids, content streams of "/Fn size Tf", "<glyphs>
// Tj" and "[<glyphs> n <glyphs>] TJ", Flate compression, ToUnicode maps of bfchar and
// bfrange entries.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct PDF读出 {
    std::vector<QStringList> 页;  // per page, the text of each text object in drawing order
    QString 标题, 创建者;         // the document information's /Title and /Creator
    QByteArray 创建日期;          // /CreationDate as written
    bool 有图像 = false;          // an image XObject anywhere
    bool 交叉引用对 = false;      // every entry of the cross-reference table finds its object
};

namespace pdf读 {

inline QString 拉丁(const QByteArray& b) { return QString::fromLatin1(b); }

class 文件 {
public:
    explicit 文件(const QByteArray& bytes) : b_(bytes)
    {
        static const QRegularExpression header(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\n"));
        const QString text = 拉丁(b_);
        for (auto it = header.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            objects_.insert(m.captured(1).toInt(), m.capturedEnd());
        }
    }

    // An object's text up to its stream or its end.
    QByteArray 值(int n) const
    {
        const qsizetype at = objects_.value(n, -1);
        if (at < 0)
            return {};
        const qsizetype end = b_.indexOf("endobj", at);
        const qsizetype stream = b_.indexOf("\nstream\n", at);
        return b_.mid(at, (stream >= 0 && stream < end ? stream : end) - at);
    }

    // A stream's data, inflated when compressed.
    QByteArray 流(int n) const
    {
        const QByteArray dict = 值(n);
        static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
        const QRegularExpressionMatch m = length.match(拉丁(dict));
        if (!m.hasMatch())
            return {};
        qsizetype size = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty())
            size = 值(static_cast<int>(size)).trimmed().toLongLong();
        const QByteArray data = b_.mid(objects_.value(n) + dict.size() + 8, size);
        if (!dict.contains("/FlateDecode"))
            return data;
        return qUncompress(QByteArray(4, '\0') + data);
    }

    int 引用(const QByteArray& dict, const char* key) const
    {
        const QRegularExpression re(QStringLiteral("%1 (\\d+) 0 R").arg(QLatin1StringView(key)));
        const QRegularExpressionMatch m = re.match(拉丁(dict));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    const QHash<int, qsizetype>& 对象() const { return objects_; }
    const QByteArray& 字节() const { return b_; }

private:
    const QByteArray& b_;
    QHash<int, qsizetype> objects_; // object number -> the byte after "N 0 obj\n"
};

// UTF-16 code units written as hex digits, four to a unit.
inline QString 十六进制字(const QString& hex)
{
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

// Glyph code -> characters.
inline QHash<uint, QString> 映射(const QByteArray& cmap)
{
    QHash<uint, QString> out;
    const QString text = 拉丁(cmap);
    static const QRegularExpression block(QStringLiteral("beginbf(char|range)\\n(.*?)endbf"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression array(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression triple(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto b = block.globalMatch(text); b.hasNext();) {
        const QRegularExpressionMatch m = b.next();
        const QStringList lines = m.captured(2).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (m.captured(1) == u"char") {
                const QRegularExpressionMatch e = pair.match(line);
                if (e.hasMatch())
                    out.insert(e.captured(1).toUInt(nullptr, 16), 十六进制字(e.captured(2)));
            } else if (const QRegularExpressionMatch a = array.match(line); a.hasMatch()) {
                uint code = a.captured(1).toUInt(nullptr, 16);
                for (auto h = hex.globalMatch(a.captured(3)); h.hasNext();)
                    out.insert(code++, 十六进制字(h.next().captured(1)));
            } else if (const QRegularExpressionMatch t = triple.match(line); t.hasMatch()) {
                QString first = 十六进制字(t.captured(3));
                for (uint code = t.captured(1).toUInt(nullptr, 16); code <= t.captured(2).toUInt(nullptr, 16); ++code) {
                    out.insert(code, first);
                    first.back() = QChar(static_cast<char16_t>(first.back().unicode() + 1));
                }
            }
        }
    }
    return out;
}

// A literal string of the document information: PDF escapes undone, UTF-16 after its mark.
inline QString 信息字(const QByteArray& dict, const char* key)
{
    const qsizetype at = dict.indexOf(QByteArray(key) + " (");
    if (at < 0)
        return {};
    QByteArray raw;
    for (qsizetype i = at + static_cast<qsizetype>(qstrlen(key)) + 2; i < dict.size() && dict[i] != ')'; ++i) {
        if (dict[i] == '\\' && i + 1 < dict.size()) {
            ++i;
            if (dict[i] >= '0' && dict[i] <= '7') {
                int v = 0, n = 0;
                while (n < 3 && i < dict.size() && dict[i] >= '0' && dict[i] <= '7')
                    v = v * 8 + (dict[i++] - '0'), ++n;
                --i;
                raw += static_cast<char>(v);
                continue;
            }
        }
        raw += dict[i];
    }
    if (raw.startsWith("\xfe\xff")) {
        QString out;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            out += QChar(static_cast<char16_t>((static_cast<uchar>(raw[i]) << 8) | static_cast<uchar>(raw[i + 1])));
        return out;
    }
    return 拉丁(raw);
}

// The table that startxref points to, one section "xref" of 20-byte entries: each entry in
// use names where its object begins.
inline bool 交叉引用对(const QByteArray& b)
{
    const qsizetype sx = b.lastIndexOf("startxref");
    if (sx < 0)
        return false;
    const qsizetype xref = b.mid(sx + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (!b.mid(xref).startsWith("xref\n"))
        return false;
    const QList<QByteArray> lines = b.mid(xref).split('\n');
    const QList<QByteArray> head = lines.value(1).split(' ');
    const int first = head.value(0).toInt(), count = head.value(1).toInt();
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = lines.value(2 + i);
        if (entry.size() < 18)
            return false;
        if (entry[17] == 'n' && !b.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(first + i) + " 0 obj"))
            return false;
    }
    return count > 0;
}

} // namespace pdf读

inline std::optional<PDF读出> 读PDF(const QByteArray& bytes)
{
    using namespace pdf读;
    const 文件 f(bytes);
    PDF读出 out;
    const int info = f.引用(bytes.mid(bytes.lastIndexOf("trailer")), "/Info");
    out.标题 = 信息字(f.值(info), "/Title");
    out.创建者 = 信息字(f.值(info), "/Creator");
    const QByteArray infoDict = f.值(info);
    const qsizetype date = infoDict.indexOf("/CreationDate (");
    if (date >= 0)
        out.创建日期 = infoDict.mid(date + 15, infoDict.indexOf(')', date) - date - 15);
    out.有图像 = bytes.contains("/Subtype /Image");
    out.交叉引用对 = 交叉引用对(bytes);

    int pages = -1;
    for (auto it = f.对象().begin(); it != f.对象().end(); ++it)
        if (f.值(it.key()).contains("/Type /Pages"))
            pages = it.key();
    if (pages < 0)
        return std::nullopt;
    const QByteArray kids = f.值(pages).mid(f.值(pages).indexOf("/Kids"));
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression font(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    static const QRegularExpression op(QStringLiteral("(BT)|(ET)|/(F\\d+) [0-9.]+ Tf|<([0-9A-Fa-f]+)> Tj|\\[([^\\]]*)\\] TJ"));
    static const QRegularExpression shown(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QHash<int, QHash<uint, QString>> maps; // by font object
    for (auto k = ref.globalMatch(拉丁(kids.left(kids.indexOf(']')))); k.hasNext();) {
        const QByteArray page = f.值(k.next().captured(1).toInt());
        const QByteArray resources = f.值(f.引用(page, "/Resources"));
        QHash<QString, int> fonts;
        for (auto m = font.globalMatch(拉丁(resources)); m.hasNext();) {
            const QRegularExpressionMatch fm = m.next();
            const int object = fm.captured(2).toInt();
            fonts.insert(fm.captured(1), object);
            if (!maps.contains(object))
                maps.insert(object, 映射(f.流(f.引用(f.值(object), "/ToUnicode"))));
        }
        QStringList texts;
        const QHash<uint, QString>* map = nullptr;
        for (auto m = op.globalMatch(拉丁(f.流(f.引用(page, "/Contents")))); m.hasNext();) {
            const QRegularExpressionMatch o = m.next();
            if (!o.captured(1).isEmpty())
                texts.append(QString());
            else if (!o.captured(3).isEmpty())
                map = &maps[fonts.value(o.captured(3))];
            else if ((!o.captured(4).isEmpty() || !o.captured(5).isEmpty()) && !texts.isEmpty() && map) {
                QStringList strings{o.captured(4)};
                if (o.captured(4).isEmpty()) {
                    strings.clear();
                    for (auto h = shown.globalMatch(o.captured(5)); h.hasNext();)
                        strings.append(h.next().captured(1));
                }
                for (const QString& hex : strings)
                    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                        texts.last() += map->value(hex.mid(i, 4).toUInt(nullptr, 16), QStringLiteral("\uFFFD"));
            }
        }
        out.页.push_back(texts);
    }
    return out;
}
