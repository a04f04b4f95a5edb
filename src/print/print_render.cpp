#include "print/print_render.h"

#include "print/balance_chart.h"
#include "print/pdf_text.h"
#include "print/text_block.h"
#include "shell/identity.h"
#include "shell/native_file.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHashSeed>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr qreal 正文字号 = 12;
constexpr qreal 最小字号 = 10.5;
constexpr qreal 标题字号 = 18;
constexpr qreal 页脚字号 = 10.5;
constexpr qreal 表格最小字号 = 9;
// The tightest pitch of the body's lines, in ems.
constexpr qreal 最密行距 = 1.2;
// Lengths in millimetres.
constexpr qreal 单元内距 = 0.6;
constexpr qreal 表间距 = 1.5;
constexpr qreal 块间距 = 2.5;

qreal 毫米(qreal mm, const QPaintDevice* d) { return mm * d->logicalDpiY() / 25.4; }
qreal 像素(qreal points, const QPaintDevice* d) { return points * d->logicalDpiY() / 72.0; }

// How tightly a document is set: the body text's size in points and the pitch of its lines
// in ems of that size.
struct 设定 {
    qreal 字号;
    qreal 行距;
};

// From the loosest to the tightest: the font's own line spacing at 12 pt, then closer lines
// down to 1.2 em, then smaller text at that pitch down to 10.5 pt.
std::vector<设定> 设定表(const QPaintDevice* device)
{
    const qreal natural = QFontMetricsF(宋体(正文字号), device).lineSpacing() / 像素(正文字号, device);
    std::vector<设定> out{{正文字号, natural}};
    for (const qreal em : {1.35, 1.3, 1.25, 最密行距})
        if (em < natural - 1e-6)
            out.push_back({正文字号, em});
    const qreal tightest = std::min(natural, 最密行距);
    for (qreal points = 正文字号 - 0.5; points >= 最小字号 - 1e-6; points -= 0.5)
        out.push_back({points, tightest});
    return out;
}

// Rows of cells with a 0.5 pt rule round every cell, captions on grey. The soil values
// stand in equal columns, as on screen; other tables' columns are as wide as their widest
// text. A table whose texts do not fit the width at the body's size takes a smaller size
// (down to 9 pt) rather than breaking a caption or a fertiliser name.
class 表版 {
public:
    struct 格 {
        QString 文;
        bool 表头;
    };

    表版(const std::vector<std::vector<格>>& rows, bool equal, const QPaintDevice* device, qreal width, qreal points)
        : pad_(毫米(单元内距, device)), pen_(像素(0.5, device))
    {
        const size_t columns = rows.front().size();
        const auto widths = [&](qreal size) {
            const QFontMetricsF metrics(宋体(size), device);
            std::vector<qreal> natural(columns, 0);
            for (const auto& row : rows)
                for (size_t c = 0; c < columns; ++c)
                    natural[c] = std::max(natural[c], metrics.horizontalAdvance(row[c].文));
            return natural;
        };
        // Padding, rule and a millimetre of air in each cell.
        const qreal extra = 2 * pad_ + pen_ + 毫米(1, device);
        std::vector<qreal> natural = widths(points);
        const auto need = [&](const std::vector<qreal>& n) {
            qreal sum = 0;
            for (qreal w : n)
                sum += equal ? *std::max_element(n.begin(), n.end()) + extra : w + extra;
            return sum;
        };
        size_ = points;
        if (need(natural) > width) {
            const qreal text = need(natural) - static_cast<qreal>(columns) * extra;
            const qreal room = width - static_cast<qreal>(columns) * extra;
            size_ = std::max(表格最小字号, std::floor(points * room / text * 2) / 2);
            natural = widths(size_);
        }
        qreal sum = 0;
        for (qreal w : natural)
            sum += w + extra;
        x_.push_back(0);
        for (size_t c = 0; c < columns; ++c)
            x_.push_back(x_.back() + (equal || sum <= 0 ? width / static_cast<qreal>(columns) : (natural[c] + extra) * width / sum));
        const QFont font = 宋体(size_);
        for (const auto& row : rows) {
            cells_.emplace_back();
            for (const 格& g : row)
                cells_.back().push_back({排文(g.文, font, device), g.表头});
        }
        size_px_ = 像素(size_, device);
    }

    qreal 行() const { return static_cast<qreal>(cells_.size()) * size_px_; }
    qreal 定() const { return static_cast<qreal>(cells_.size()) * 2 * pad_; }

    void 画(QPainter& painter, qreal top, qreal em, 所画文字* drawn) const
    {
        const qreal pitch = size_px_ * em;
        const qreal row = pitch + 2 * pad_;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xee, 0xee, 0xee));
        for (size_t r = 0; r < cells_.size(); ++r)
            for (size_t c = 0; c < cells_[r].size(); ++c)
                if (cells_[r][c].表头)
                    painter.drawRect(QRectF(x_[c], top + static_cast<qreal>(r) * row, x_[c + 1] - x_[c], row));
        painter.setPen(Qt::black);
        for (size_t r = 0; r < cells_.size(); ++r)
            for (size_t c = 0; c < cells_[r].size(); ++c) {
                const 排文& t = cells_[r][c].文;
                t.画(painter, 0, (x_[c] + x_[c + 1] - t.宽()) / 2, top + static_cast<qreal>(r) * row + pad_, pitch, drawn);
            }
        const qreal bottom = top + static_cast<qreal>(cells_.size()) * row;
        QPainterPath rules;
        for (size_t r = 0; r <= cells_.size(); ++r) {
            rules.moveTo(x_.front(), top + static_cast<qreal>(r) * row);
            rules.lineTo(x_.back(), top + static_cast<qreal>(r) * row);
        }
        for (qreal x : x_) {
            rules.moveTo(x, top);
            rules.lineTo(x, bottom);
        }
        QPen pen(Qt::black, pen_);
        pen.setCapStyle(Qt::SquareCap);
        painter.strokePath(rules, pen);
        painter.restore();
    }

private:
    struct 单元 {
        排文 文;
        bool 表头;
    };
    qreal pad_, pen_;
    qreal size_ = 正文字号, size_px_ = 0;
    std::vector<qreal> x_; // the columns' edges
    std::vector<std::vector<单元>> cells_;
};

// One piece of a page's flow: 行 × em + 定 device pixels high at a line pitch of em ems,
// drawn by 画 with its top at `top`. A gap is left out at the top of a page.
struct 块 {
    qreal 行 = 0;
    qreal 定 = 0;
    bool 间隔 = false;
    std::function<void(QPainter&, qreal top, qreal em, 所画文字*)> 画;
    qreal 高(qreal em) const { return 行 * em + 定; }
};

// A document laid out at one size of its body text: the pieces of its flow, in order.
class 排版 {
public:
    排版(const 打印稿& d, const QPaintDevice* device, qreal width, qreal points, const QString& continuation)
        : device_(device), width_(width), px_(像素(points, device)), font_(宋体(points)),
          续_(continuation, font_, device, width)
    {
        const QFont titleFont = 宋体(标题字号, true);
        const 排文& title = 文(d.标题, titleFont, 0);
        const qreal titleHeight = QFontMetricsF(titleFont, device).lineSpacing();
        块表.push_back({0, titleHeight, false, [this, &title, titleHeight](QPainter& p, qreal top, qreal, 所画文字* drawn) {
                          title.画(p, 0, (width_ - title.宽()) / 2, top, titleHeight, drawn);
                      }});
        const 排文& date = 文(d.日期, font_, 0);
        块表.push_back({px_, 0, false, [this, &date](QPainter& p, qreal top, qreal em, 所画文字* drawn) {
                          date.画(p, 0, width_ - date.宽(), top, px_ * em, drawn);
                      }});
        if (!d.改动.isEmpty())
            段落(d.改动, 宋体(points, true));
        if (d.是推荐()) {
            if (!d.样品.isEmpty())
                段落(d.样品);
            if (!d.地块.isEmpty())
                段落(d.地块);
            if (!d.坐标.isEmpty())
                段落(d.坐标);
            间隔(0, 毫米(块间距, device));
            const std::span<const std::vector<打印单元>> rows(d.表格);
            size_t first = 0;
            while (first < rows.size()) {
                size_t end = first + 1;
                while (end < rows.size() && rows[end].size() == rows[first].size())
                    ++end;
                if (!rows[first].empty()) {
                    if (first > 0)
                        间隔(0, 毫米(表间距, device));
                    表格(rows.subspan(first, end - first));
                }
                first = end;
            }
            if (d.平衡) {
                间隔(0, 毫米(块间距, device));
                const 平衡图版& chart = 图_.emplace_back(*d.平衡, device, width, points);
                块表.push_back({chart.行(), chart.定(), false, [&chart](QPainter& p, qreal top, qreal em, 所画文字* drawn) {
                                  chart.画(p, top, em, drawn);
                              }});
            }
            if (d.用量) {
                用量(*d.用量);
            } else if (!d.无用量.isEmpty()) {
                间隔(0, 毫米(块间距, device));
                段落(d.无用量);
            }
        }
        // The text keeps half a line of space above it.
        间隔(px_ / 2, 0);
        for (const QString& line : d.正文)
            段落(line);
    }
    排版(const 排版&) = delete;
    排版& operator=(const 排版&) = delete;

    std::vector<块> 块表;

    // The line that begins every page after the first, and half a line of space below it.
    qreal 续页高(qreal em) const { return static_cast<qreal>(续_.行数()) * px_ * em + px_ * em / 2; }
    void 画续页(QPainter& painter, qreal em, 所画文字* drawn) const
    {
        for (int i = 0; i < 续_.行数(); ++i)
            续_.画(painter, i, 0, i * px_ * em, px_ * em, drawn);
    }

private:
    const 排文& 文(const QString& text, const QFont& font, qreal width)
    {
        return 文_.emplace_back(text, font, device_, width);
    }
    void 间隔(qreal lines, qreal fixed) { 块表.push_back({lines, fixed, true, {}}); }

    // A text wrapped at the page's width, each line a piece of its own.
    void 段落(const QString& text) { 段落(text, font_); }
    void 段落(const QString& text, const QFont& font)
    {
        const 排文& t = 文(text, font, width_);
        for (int i = 0; i < std::max(1, t.行数()); ++i)
            块表.push_back({px_, 0, false, [this, &t, i](QPainter& p, qreal top, qreal em, 所画文字* drawn) {
                              t.画(p, i, 0, top, px_ * em, drawn);
                          }});
    }

    void 表格(std::span<const std::vector<打印单元>> rows)
    {
        std::vector<std::vector<表版::格>> cells;
        for (const auto& row : rows) {
            cells.emplace_back();
            cells.emplace_back();
            for (const 打印单元& c : row) {
                cells[cells.size() - 2].push_back({c.标题, true});
                cells.back().push_back({c.值, false});
            }
        }
        const 表版& table = 表_.emplace_back(cells, rows.front().size() == 9, device_, width_, 像素到点(px_));
        块表.push_back({table.行(), table.定(), false, [&table](QPainter& p, qreal top, qreal em, 所画文字* drawn) {
                          table.画(p, top, em, drawn);
                      }});
    }

    // Its caption, then a table of three rows: the products, their per-hectare figures and
    // their amounts for the plot, each row after its caption.
    void 用量(const 用量表& amounts)
    {
        间隔(0, 毫米(块间距, device_));
        std::vector<std::vector<表版::格>> cells(用量表头.size());
        for (size_t r = 0; r < 用量表头.size(); ++r)
            cells[r].push_back({用量表头[r].toString(), true});
        for (const 用量行& row : amounts.行) {
            cells[0].push_back({row.肥料, true});
            cells[1].push_back({row.每公顷, false});
            cells[2].push_back({row.本地块, false});
        }
        const 排文& caption = 文(amounts.标题, font_, 0);
        const 表版& table = 表_.emplace_back(cells, false, device_, width_, 像素到点(px_));
        块表.push_back({px_ + table.行(), table.定(), false, [this, &caption, &table](QPainter& p, qreal top, qreal em, 所画文字* drawn) {
                          caption.画(p, 0, 0, top, px_ * em, drawn);
                          table.画(p, top + px_ * em, em, drawn);
                      }});
    }

    qreal 像素到点(qreal px) const { return px * 72.0 / device_->logicalDpiY(); }

    const QPaintDevice* device_;
    qreal width_;
    qreal px_; // the body's size in device pixels
    QFont font_;
    排文 续_;
    std::deque<排文> 文_;
    std::deque<表版> 表_;
    std::deque<平衡图版> 图_;
};

// Where each piece goes: for every page the pieces on it with their tops. A piece that would
// cross the page's end begins the next page, below the continuation line.
struct 分页 {
    std::vector<std::vector<std::pair<const 块*, qreal>>> 页;
};

分页 分页之(const 排版& layout, qreal em, qreal height)
{
    分页 out;
    out.页.emplace_back();
    qreal y = 0;
    qreal pageTop = 0;
    for (const 块& b : layout.块表) {
        const qreal h = b.高(em);
        if (b.间隔 && y == pageTop && !out.页.back().empty())
            continue;
        if (y + h > height && y > pageTop) {
            out.页.emplace_back();
            pageTop = y = layout.续页高(em);
            if (b.间隔)
                continue;
        }
        if (b.画)
            out.页.back().push_back({&b, y});
        y += h;
    }
    return out;
}

// One document on pages of the body's size (the page inside its margins, less the footer),
// at the loosest setting that needs as few pages as the tightest one.
class 版面 {
public:
    版面(const 打印稿& document, size_t index, size_t count, const QPaintDevice& device, QSizeF body,
         std::optional<size_t> setting = std::nullopt)
        : device_(&device), body_(body), continuation_(续页标题(document, index, count)), settings_(设定表(&device))
    {
        if (setting && *setting < settings_.size()) {
            chosen_ = *setting;
        } else {
            const int loosest = 页数于(document, 0);
            const size_t last = settings_.size() - 1;
            const int fewest = loosest > 1 ? 页数于(document, last) : loosest;
            if (fewest < loosest) {
                // Pages only fall as the setting tightens: the loosest setting that needs no
                // more than the fewest pages lies after one that needs more.
                size_t fits = last, not_ = 0;
                while (fits - not_ > 1) {
                    const size_t mid = (fits + not_) / 2;
                    (页数于(document, mid) <= fewest ? fits : not_) = mid;
                }
                chosen_ = fits;
            }
        }
        pages_ = 分页之(排版于(document, chosen_), settings_[chosen_].行距, body_.height());
    }

    int 页数() const { return static_cast<int>(pages_.页.size()); }
    size_t 设定序号() const { return chosen_; }

    // Draws page i (from 0) of the document inside the margins, the footer left out.
    void 画(QPainter& painter, int i, 所画文字* drawn) const
    {
        const qreal em = settings_[chosen_].行距;
        painter.save();
        painter.setPen(Qt::black);
        if (i > 0)
            layouts_.at(settings_[chosen_].字号)->画续页(painter, em, drawn);
        for (const auto& [piece, top] : pages_.页[static_cast<size_t>(i)])
            piece->画(painter, top, em, drawn);
        painter.restore();
    }

private:
    const 排版& 排版于(const 打印稿& document, size_t setting)
    {
        std::unique_ptr<排版>& layout = layouts_[settings_[setting].字号];
        if (!layout)
            layout = std::make_unique<排版>(document, device_, body_.width(), settings_[setting].字号, continuation_);
        return *layout;
    }
    int 页数于(const 打印稿& document, size_t setting)
    {
        return static_cast<int>(分页之(排版于(document, setting), settings_[setting].行距, body_.height()).页.size());
    }

    const QPaintDevice* device_;
    QSizeF body_;
    QString continuation_;
    std::vector<设定> settings_;
    std::map<qreal, std::unique_ptr<排版>> layouts_; // by the body's size
    size_t chosen_ = 0;
    分页 pages_;
};

// Qt's PDF writer keeps the file's fonts in a QHash and writes them out in the hash's order,
// so that with the process's random hash seed two runs numbered the fonts' objects
// differently. While a file is made the seed is the deterministic one.
class 定序 {
public:
    定序() { QHashSeed::setDeterministicGlobalSeed(); }
    ~定序() { QHashSeed::resetRandomGlobalSeed(); }
    定序(const 定序&) = delete;
    定序& operator=(const 定序&) = delete;
};

bool 印出(const 稿件& documents, QPagedPaintDevice& device, 所画文字* drawn)
{
    if (documents.份数 == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device pixels; the painter's origin is the top left corner inside the margins.
    const QRectF inside = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QFont footerFont = 宋体(页脚字号);
    const qreal footerLine = QFontMetricsF(footerFont, &device).lineSpacing();
    const QSizeF body(inside.width(), inside.height() - footerLine * 1.5);

    // Each document counts its own pages (a card is handed out alone); only one laid-out
    // document is held at a time, however many the file has.
    for (size_t d = 0; d < documents.份数; ++d) {
        const 打印稿 document = documents.稿(d);
        const 版面 layout(document, d, documents.份数, device, body);
        for (int i = 0; i < layout.页数(); ++i) {
            if ((d > 0 || i > 0) && !device.newPage())
                return false;
            layout.画(painter, i, drawn);
            const 排文 footer(页脚(i + 1, layout.页数()), footerFont, &device);
            footer.画(painter, 0, (body.width() - footer.宽()) / 2, inside.height() - footerLine, footerLine, drawn);
        }
    }
    return painter.end();
}

} // namespace

QPageLayout A4版式()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

void 设A4(QPagedPaintDevice& device)
{
    device.setPageLayout(A4版式());
}

bool 印出(const 打印稿& document, QPagedPaintDevice& device)
{
    return 印出(稿件{1, [&document](size_t) { return document; }}, device);
}

bool 印出(const 稿件& documents, QPagedPaintDevice& device)
{
    return 印出(documents, device, nullptr);
}

std::optional<QString> 写PDF(const 打印稿& document, const QString& path, const QPageLayout& page)
{
    return 写PDF(稿件{1, [&document](size_t) { return document; }}, path, page);
}

std::optional<QByteArray> PDF内容(const 稿件& documents, const QPageLayout& page)
{
    QByteArray bytes;
    所画文字 drawn;
    QDate date;
    bool painted = false;
    {
        const 定序 order;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        if (documents.份数 > 0) {
            const 打印稿 first = documents.稿(0);
            writer.setTitle(文件标题(first, documents.份数));
            date = first.当日;
        }
        writer.setCreator(app_name + QStringLiteral(" " TARVO_VERSION));
        writer.setPageLayout(page);
        painted = 印出(documents, writer, &drawn);
    }
    if (!painted)
        return std::nullopt;
    return 定稿PDF(std::move(bytes), drawn, date);
}

std::optional<QString> 写PDF(const 稿件& documents, const QString& path, const QPageLayout& page)
{
    // Made whole in memory first: the file is replaced once, durably, by what is complete.
    const std::optional<QByteArray> bytes = PDF内容(documents, page);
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
