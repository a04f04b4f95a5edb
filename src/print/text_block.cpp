#include "print/text_block.h"

#include "print/page_record.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHashFunctions>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace {

// The big-endian number of `bytes` bytes at `at` of a font table; 0 past its end.
uint 表数(const QByteArray& table, qsizetype at, int bytes)
{
    uint n = 0;
    for (int i = 0; i < bytes; ++i)
        n = n << 8 | (at + i < table.size() ? static_cast<uchar>(table[at + i]) : 0u);
    return n;
}

// What tells a face from another, as a thread's QRawFont gives it.
struct 面征 {
    QString 族, 样式;
    qreal 像素 = 0;
    int 粗细 = 0;
    QFont::Style 斜 = QFont::StyleNormal;
    QByteArray 头; // the 'head' table: the font file's revision, dates and checksum

    static 面征 之(const QRawFont& f)
    {
        return {f.familyName(), f.styleName(), f.pixelSize(), f.weight(), f.style(), f.fontTable("head")};
    }
    bool operator==(const 面征&) const = default;
};

// A name of the face alone, whatever its size: FNV-1a of what tells it from others.
QByteArray 面名(const 面征& sign)
{
    quint64 h = 0xcbf29ce484222325ull;
    const auto add = [&h](QByteArrayView bytes) {
        for (const char c : bytes) {
            h ^= static_cast<uchar>(c);
            h *= 0x100000001b3ull;
        }
        h ^= 0xff; // a field's end
        h *= 0x100000001b3ull;
    };
    add(sign.族.toUtf8());
    add(sign.样式.toUtf8());
    add(QByteArray::number(sign.粗细));
    add(QByteArray::number(static_cast<int>(sign.斜)));
    add(sign.头);
    return "F" + QByteArray::number(h % 1'000'000'000'000ull);
}

字面资料 资料之(const QRawFont& f, const 面征& sign)
{
    // A bold request that found a regular face: Qt thickens its glyphs when it paints them.
    const QByteArray os2 = f.fontTable("OS/2");
    const bool thickened = sign.粗细 >= 600 && os2.size() >= 6 && 表数(os2, 4, 2) < 600;
    return {面名(sign), sign.像素, thickened, f.lineThickness()};
}

// The faces of the program, numbered in the order they were first met, with the request
// and a text that met each.
struct 登记项 {
    面征 征;
    qreal 字号;
    bool 粗;
    QString 样字;
    字面资料 资料;
};

class 字面登记 {
public:
    int 号(const QRawFont& face, qreal points, bool bold, QStringView sample)
    {
        面征 sign = 面征::之(face);
        const std::lock_guard lock(锁_);
        for (size_t i = 0; i < 项_.size(); ++i)
            if (项_[i].征 == sign)
                return static_cast<int>(i);
        字面资料 about = 资料之(face, sign);
        项_.push_back({std::move(sign), points, bold, sample.toString(), std::move(about)});
        return static_cast<int>(项_.size() - 1);
    }
    登记项 项(int number)
    {
        const std::lock_guard lock(锁_);
        return 项_.at(static_cast<size_t>(number));
    }
    字面资料 资料(int number)
    {
        const std::lock_guard lock(锁_);
        return 项_.at(static_cast<size_t>(number)).资料;
    }

private:
    std::mutex 锁_;
    std::vector<登记项> 项_;
};

字面登记& 登记()
{
    static 字面登记 faces;
    return faces;
}

// The characters of `text` that `run` draws, each with its glyph: those whose glyph in the
// run's face is one of the run's glyphs, each once.
std::vector<std::pair<quint32, char32_t>> 所画(const QGlyphRun& run, QStringView text)
{
    std::vector<char32_t> chars;
    const QRawFont font = run.rawFont();
    if (!font.isValid() || text.isEmpty())
        return {};
    std::unordered_set<char32_t> seen;
    for (const uint c : text.toUcs4())
        if (seen.insert(c).second)
            chars.push_back(c);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size())));
    if (static_cast<size_t>(glyphs.size()) != chars.size())
        return {};
    const QList<quint32> used = run.glyphIndexes();
    std::vector<std::pair<quint32, char32_t>> out;
    for (size_t i = 0; i < chars.size(); ++i) {
        const quint32 g = glyphs[static_cast<qsizetype>(i)];
        if (g != 0 && used.contains(g))
            out.emplace_back(g, chars[i]);
    }
    return out;
}

// The advance widths of a face's glyphs in thousandths of its em, from its own tables
// (hhea, hmtx, head): whole numbers that do not depend on the size it is drawn at, nor on
// the system's font engine. Empty for a face without them.
std::vector<quint16> 字宽表之(const QRawFont& face)
{
    const QByteArray hhea = face.fontTable("hhea"), hmtx = face.fontTable("hmtx"), head = face.fontTable("head");
    const uint em = 表数(head, 18, 2);
    const uint metrics = 表数(hhea, 34, 2);
    if (em == 0 || metrics == 0 || hmtx.size() < static_cast<qsizetype>(metrics) * 4)
        return {};
    std::vector<quint16> out(metrics);
    for (uint g = 0; g < metrics; ++g)
        out[g] = static_cast<quint16>(std::min<uint>((表数(hmtx, static_cast<qsizetype>(g) * 4, 2) * 1000 + em / 2) / em, 65535));
    return out;
}

// The shaped texts that a thread keeps, at most this many characters of them; past that it
// starts afresh.
constexpr size_t 文字上限 = 64 * 1024;

} // namespace

QFont 宋体(qreal points, bool bold)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setKerning(false);
    return f;
}

排文::排文(排版环境& env, const QString& text, qreal points, bool bold, qreal width)
{
    QTextLayout layout(text, env.字体(points, bold), env.设备());
    QTextOption option;
    // Chinese lines have no spaces to break at.
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (width > 0)
            line.setLineWidth(width);
        else
            line.setNumColumns(static_cast<int>(text.size()) + 1);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();

    auto lines = std::make_shared<std::vector<排行>>();
    lines->reserve(static_cast<size_t>(layout.lineCount()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        排行& row = lines->emplace_back();
        row.宽 = l.naturalTextWidth();
        row.高 = l.height();
        const QStringView lineText = QStringView(text).mid(l.textStart(), l.textLength());
        for (const QGlyphRun& run : l.glyphRuns()) {
            字形段& piece = row.段.emplace_back();
            piece.字面 = env.字面号(run.rawFont(), points, bold, lineText);
            piece.字形 = run.glyphIndexes();
            piece.位置 = run.positions();
            piece.宽 = env.字形宽(piece.字面, run.rawFont(), piece.字形);
            piece.字 = 所画(run, lineText);
        }
    }
    行_ = std::move(lines);
}

void 排文::画(页录& page, int line, qreal x, qreal top, qreal pitch) const
{
    if (line >= 行数())
        return;
    page.字(行_, line, QPointF(x, top + (pitch - (*行_)[static_cast<size_t>(line)].高) / 2));
}

struct 排版环境::字体项 {
    qreal 字号;
    bool 粗;
    QFont 字体;
    QFontMetricsF 度量;
    std::unordered_map<QString, qreal> 宽;
};

size_t 排版环境::文键散列::operator()(const 文键& k) const noexcept
{
    return qHashMulti(0, k.文, k.字号, k.粗, k.宽);
}

排版环境::排版环境(const QPaintDevice* device) : device_(device) {}
排版环境::~排版环境() = default;

排版环境::字体项& 排版环境::项(qreal points, bool bold)
{
    for (const auto& f : 字体_)
        if (f->字号 == points && f->粗 == bold)
            return *f;
    QFont font(宋体(points, bold), device_);
    QFontMetricsF metrics(font, device_);
    return *字体_.emplace_back(std::make_unique<字体项>(字体项{points, bold, font, metrics, {}}));
}

const QFont& 排版环境::字体(qreal points, bool bold) { return 项(points, bold).字体; }

qreal 排版环境::行高(qreal points, bool bold) { return 项(points, bold).度量.lineSpacing(); }

qreal 排版环境::字宽(const QString& text, qreal points)
{
    字体项& f = 项(points, false);
    if (f.宽.size() > 文字上限 / 16)
        f.宽.clear();
    const auto [it, fresh] = f.宽.try_emplace(text, 0);
    if (fresh)
        it->second = f.度量.horizontalAdvance(text);
    return it->second;
}

排文 排版环境::文(const QString& text, qreal points, bool bold, qreal width)
{
    文键 key{text, points, bold, width};
    if (const auto it = 文_.find(key); it != 文_.end())
        return it->second;
    排文 shaped(*this, text, points, bold, width);
    if (文字数_ + static_cast<size_t>(text.size()) > 文字上限) {
        文_.clear();
        文字数_ = 0;
    }
    文字数_ += static_cast<size_t>(text.size());
    文_.emplace(std::move(key), shaped);
    return shaped;
}

int 排版环境::字面号(const QRawFont& face, qreal points, bool bold, QStringView sample)
{
    for (const auto& [font, number] : 字面_)
        if (font == face)
            return number;
    const int number = 登记().号(face, points, bold, sample);
    字面_.emplace_back(face, number);
    return number;
}

std::vector<quint16> 排版环境::字形宽(int number, const QRawFont& face, const QList<quint32>& glyphs)
{
    auto [it, fresh] = 宽_.try_emplace(number);
    if (fresh)
        it->second = 字宽表之(face);
    const std::vector<quint16>& widths = it->second;
    std::vector<quint16> out;
    out.reserve(static_cast<size_t>(glyphs.size()));
    // Glyphs past the table's end have its last advance.
    for (const quint32 g : glyphs)
        out.push_back(widths.empty() ? 0 : widths[std::min<size_t>(g, widths.size() - 1)]);
    return out;
}

QRawFont 排版环境::本线程字面(int number) const
{
    for (const auto& [font, n] : 字面_)
        if (n == number)
            return font;
    return QRawFont();
}

字面资料 字面资料之(int number) { return 登记().资料(number); }

QRawFont 字面解析::字体(int number)
{
    if (const auto it = 已解_.find(number); it != 已解_.end())
        return it->second;
    QRawFont found = env_.本线程字面(number);
    if (!found.isValid()) {
        const 登记项 known = 登记().项(number);
        const QFont& request = env_.字体(known.字号, known.粗);
        const QRawFont primary = QRawFont::fromFont(request);
        if (primary.isValid() && 面征::之(primary) == known.征) {
            found = primary;
        } else {
            // The request fell back to another face for these characters: the same text
            // shaped here falls back alike.
            QTextLayout layout(known.样字, request, env_.设备());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            layout.createLine().setNumColumns(static_cast<int>(known.样字.size()) + 1);
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns())
                if (面征::之(run.rawFont()) == known.征) {
                    found = run.rawFont();
                    break;
                }
        }
    }
    if (found.isValid())
        已解_.emplace(number, found);
    return found;
}
