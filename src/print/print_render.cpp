#include "print/print_render.h"

#include "shell/native_file.h"

#include "shell/identity.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace {

constexpr qreal 正文字号 = 12;
constexpr qreal 标题字号 = 18;
// Lengths of the layout in pixels of a 96 dpi screen; the text layout scales them to the device.
constexpr qreal 表格上距 = 8;

QFont 宋体(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // Characters straight through the font's character map: Chinese and Latin need no
    // shaping, and a glyph that shaping substitutes (Noto CJK's proportional digits in a
    // Latin run) has no way back to its character in the PDF, so that a reader's copy or
    // search would lose it.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setKerning(false);
    return f;
}

QTextCharFormat 字(qreal points = 正文字号, bool bold = false)
{
    QTextCharFormat f;
    f.setFont(宋体(points, bold));
    return f;
}

QTextBlockFormat 段(Qt::Alignment alignment, qreal top = 0)
{
    QTextBlockFormat f;
    f.setAlignment(alignment);
    f.setTopMargin(top);
    return f;
}

// Rows of equal length make one table: caption above value, a thin rule round each cell.
// The soil values stand in equal columns, as on screen; the yield row's columns are as wide
// as their widest text. A table whose texts do not fit the width at 12 pt takes a smaller
// size (down to 9 pt) rather than breaking a caption or a fertiliser name.
void 表(QTextCursor& c, std::span<const std::vector<打印单元>> rows, QPaintDevice* device, qreal width)
{
    const int columns = static_cast<int>(rows.front().size());
    constexpr qreal padding = 2;
    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(padding);
    format.setTopMargin(表格上距);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));

    const QFontMetricsF metrics(宋体(正文字号), device);
    // Padding and rule per cell (the layout's lengths are pixels of a 96 dpi screen) and a
    // millimetre of air, in device pixels.
    const qreal extra = (2 * padding + 1) * device->logicalDpiX() / 96.0 + device->logicalDpiX() / 25.4;
    QList<qreal> natural;
    qreal sum = 0;
    for (int col = 0; col < columns; ++col) {
        qreal w = 0;
        for (const auto& row : rows) {
            w = std::max(w, metrics.horizontalAdvance(row[static_cast<size_t>(col)].标题));
            w = std::max(w, metrics.horizontalAdvance(row[static_cast<size_t>(col)].值));
        }
        natural << w;
        sum += w;
    }
    qreal points = 正文字号;
    if (columns != 9 || sum > 0) {
        const qreal room = width - columns * extra;
        const qreal widest = columns == 9 ? *std::max_element(natural.begin(), natural.end()) * columns : sum;
        if (widest > room && widest > 0)
            points = std::max(9.0, std::floor(正文字号 * room / widest * 2) / 2);
    }
    QList<QTextLength> widths;
    for (qreal w : natural)
        widths << QTextLength(QTextLength::PercentageLength,
                              columns == 9 || sum <= 0 ? 100.0 / columns : 100 * (w + extra) / (sum + columns * extra));
    format.setColumnWidthConstraints(widths);
    QTextTable* table = c.insertTable(static_cast<int>(rows.size()) * 2, columns, format);
    QTextTableCellFormat captionCell;
    captionCell.setBackground(QColor(0xee, 0xee, 0xee));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t col = 0; col < rows[r].size(); ++col) {
            const int row = static_cast<int>(r) * 2;
            const int column = static_cast<int>(col);
            QTextTableCell caption = table->cellAt(row, column);
            caption.setFormat(captionCell);
            QTextCursor cc = caption.firstCursorPosition();
            cc.setBlockFormat(段(Qt::AlignHCenter));
            cc.insertText(rows[r][col].标题, 字(points));
            cc = table->cellAt(row + 1, column).firstCursorPosition();
            cc.setBlockFormat(段(Qt::AlignHCenter));
            cc.insertText(rows[r][col].值, 字(points));
        }
    c.movePosition(QTextCursor::End);
}

// Returns the number of the first block of the information area's text.
int 排版(QTextDocument& doc, const 打印稿& d, qreal width)
{
    doc.setDefaultFont(宋体(正文字号));
    doc.setDocumentMargin(0);
    QTextOption wrap;
    // Chinese lines have no spaces to break at.
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);

    QTextCursor c(&doc);
    // One edit: the document is laid out once at its end, not again after every insertion.
    c.beginEditBlock();
    c.setBlockFormat(段(Qt::AlignHCenter));
    c.insertText(d.标题, 字(标题字号, true));
    c.insertBlock(段(Qt::AlignRight), 字());
    c.insertText(d.日期, 字());
    c.insertBlock(段(Qt::AlignLeft), 字());
    c.insertText(d.地块, 字());
    if (!d.坐标.isEmpty()) {
        c.insertBlock(段(Qt::AlignLeft), 字());
        c.insertText(d.坐标, 字());
    }
    c.insertBlock(段(Qt::AlignLeft), 字());

    const std::span<const std::vector<打印单元>> rows(d.表格);
    size_t first = 0;
    while (first < rows.size()) {
        size_t end = first + 1;
        while (end < rows.size() && rows[end].size() == rows[first].size())
            ++end;
        if (!rows[first].empty())
            表(c, rows.subspan(first, end - first), doc.documentLayout()->paintDevice(), width);
        first = end;
    }

    // The block after the last table stays empty, as a space above the text.
    int textStart = -1;
    for (const QString& line : d.正文) {
        c.insertBlock(段(Qt::AlignLeft), 字());
        if (textStart < 0)
            textStart = c.block().blockNumber();
        c.insertText(line, 字());
    }
    c.endEditBlock();
    return textStart;
}

// One document laid out on pages of the body's size (the page inside its margins, less the
// footer). The layout moves a line that would cross a page's end to the top of the next
// page. The head (title to tables) is drawn by the layout; the lines of the area's text one
// by one, each on the page where it starts: a line that the layout drew on two pages would
// be clipped off one of them for the eye, but its text would stay in the PDF twice.
class 版面 {
public:
    版面(const 打印稿& document, QPagedPaintDevice& device, QSizeF body) : body_(body)
    {
        doc_.documentLayout()->setPaintDevice(&device);
        doc_.setPageSize(body);
        const int firstText = 排版(doc_, document, body.width());
        页数_ = doc_.pageCount();

        const QTextBlock textStart = doc_.findBlockByNumber(firstText);
        headEnd_ = textStart.isValid() && textStart.layout()->lineCount() > 0
            ? textStart.layout()->position().y() + textStart.layout()->lineAt(0).y()
            : doc_.size().height();
        byPage_.resize(static_cast<size_t>(std::max(页数_, 1)));
        for (QTextBlock b = textStart; b.isValid(); b = b.next()) {
            QTextLayout* text = b.layout();
            const QPointF at = text->position();
            for (int n = 0; n < text->lineCount(); ++n) {
                const QTextLine line = text->lineAt(n);
                const qreal top = at.y() + line.y();
                const auto page = static_cast<size_t>(std::clamp(static_cast<int>(std::floor((top + 0.5) / body.height())),
                                                                 0, static_cast<int>(byPage_.size()) - 1));
                byPage_[page].push_back({line, at});
            }
        }
    }

    int 页数() const { return 页数_; }

    // Draws page i (from 0) of the document inside the margins, the footer left out.
    void 画(QPainter& painter, int i) const
    {
        const QRectF page(0, i * body_.height(), body_.width(), body_.height());
        painter.save();
        painter.translate(0, -page.top());
        painter.setClipRect(page);
        painter.setPen(Qt::black);
        const QRectF head = page & QRectF(0, 0, body_.width(), headEnd_);
        if (!head.isEmpty()) {
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = head;
            context.palette.setColor(QPalette::Text, Qt::black);
            doc_.documentLayout()->draw(&painter, context);
        }
        for (const 行& l : byPage_[static_cast<size_t>(i)])
            l.line.draw(&painter, l.at);
        painter.restore();
    }

private:
    struct 行 {
        QTextLine line;
        QPointF at; // the position of the block's layout in the document
    };
    QSizeF body_;
    QTextDocument doc_;
    int 页数_ = 0;
    qreal headEnd_ = 0;
    std::vector<std::vector<行>> byPage_;
};

// Why a file could not be made, in words a user can act on, with the system's own text.

} // namespace

void 设A4(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
}

bool 印出(const 打印稿& document, QPagedPaintDevice& device)
{
    return 印出(稿件{1, [&document](size_t) { return document; }}, device);
}

bool 印出(const 稿件& documents, QPagedPaintDevice& device)
{
    if (documents.份数 == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device pixels; the painter's origin is the top left corner inside the margins.
    const QRectF inside = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QFont footerFont = 宋体(正文字号);
    const qreal footer = QFontMetricsF(footerFont, &device).lineSpacing() * 2;
    const QSizeF body(inside.width(), inside.height() - footer);

    // The footers count the pages of the whole file, so every document is laid out once to
    // count its pages before the first page is drawn, and again when it is drawn: only one
    // laid-out document is held at a time, however many the file has.
    std::vector<int> pages(documents.份数);
    long long total = 0;
    for (size_t d = 0; d < documents.份数; ++d) {
        pages[d] = 版面(documents.稿(d), device, body).页数();
        total += pages[d];
    }
    if (total > std::numeric_limits<int>::max())
        return false;
    int page = 0;
    for (size_t d = 0; d < documents.份数; ++d) {
        const 版面 layout(documents.稿(d), device, body);
        // Laid out as it was counted: the same text on the same device.
        if (layout.页数() != pages[d])
            return false;
        for (int i = 0; i < pages[d]; ++i, ++page) {
            if (page > 0 && !device.newPage())
                return false;
            layout.画(painter, i);
            painter.setFont(footerFont);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                             页脚(page + 1, static_cast<int>(total)));
        }
    }
    return painter.end();
}

std::optional<QString> 写PDF(const 打印稿& document, const QString& path)
{
    return 写PDF(稿件{1, [&document](size_t) { return document; }}, path);
}

std::optional<QByteArray> PDF内容(const 稿件& documents)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        if (documents.份数 > 0)
            writer.setTitle(documents.稿(0).标题);
        writer.setCreator(app_name);
        设A4(writer);
        painted = 印出(documents, writer);
    }
    if (!painted)
        return std::nullopt;
    return bytes;
}

std::optional<QString> 写PDF(const 稿件& documents, const QString& path)
{
    // Made whole in memory first: the file is replaced once, durably, by what is complete.
    const std::optional<QByteArray> bytes = PDF内容(documents);
    if (!bytes)
        return QStringLiteral("无法生成PDF内容");
    try {
        替换文件(path, *bytes);
    } catch (const 替换失败& e) {
        return e.说明();
    }
    return std::nullopt;
}

std::optional<QString> 可写PDF(const QString& path)
{
    try {
        文件替换 probe(path); // its temporary file goes with it
    } catch (const 替换失败& e) {
        return e.说明();
    }
    return std::nullopt;
}
