#include "print/print_render.h"

#include "print/balance_chart.h"
#include "print/page_record.h"
#include "print/pdf_writer.h"
#include "print/text_block.h"
#include "shell/identity.h"
#include "shell/native_file.h"
#include "shell/processors.h"
#include "shell/threads.h"

#include <QBuffer>
#include <QHashSeed>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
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

// What laying out asks of a paint device (its size and resolution), taken from it once and
// answered on any thread; it is never painted on.
class 度量设备 final : public QPaintDevice {
public:
    explicit 度量设备(const QPaintDevice& device)
        : 值_{device.width(),       device.height(),      device.widthMM(),     device.heightMM(),
              device.colorCount(),  device.depth(),       device.logicalDpiX(), device.logicalDpiY(),
              device.physicalDpiX(), device.physicalDpiY(), qRound(device.devicePixelRatio()),
              qRound(device.devicePixelRatio() * devicePixelRatioFScale())}
    {
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const int i = static_cast<int>(m) - static_cast<int>(PdmWidth);
        return i >= 0 && i < static_cast<int>(std::size(值_)) ? 值_[i] : 0;
    }

private:
    int 值_[12];
};

// How tightly a document is set: the body text's size in points and the pitch of its lines
// in ems of that size.
struct 设定 {
    qreal 字号;
    qreal 行距;
};

// From the loosest to the tightest: the font's own line spacing at 12 pt, then closer lines
// down to 1.2 em, then smaller text at that pitch down to 10.5 pt.
std::vector<设定> 设定表(排版环境& env)
{
    const qreal natural = env.行高(正文字号) / 像素(正文字号, env.设备());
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

    // Its height needs only the widths of its texts; the texts are shaped when it is drawn.
    表版(排版环境& env, std::vector<std::vector<格>> rows, bool equal, qreal width, qreal points)
        : env_(env), rows_(std::move(rows)), pad_(毫米(单元内距, env.设备())), pen_(像素(0.5, env.设备()))
    {
        const size_t columns = rows_.front().size();
        const auto widths = [&](qreal size) {
            std::vector<qreal> natural(columns, 0);
            for (const auto& row : rows_)
                for (size_t c = 0; c < columns; ++c)
                    natural[c] = std::max(natural[c], env.字宽(row[c].文, size));
            return natural;
        };
        // Padding, rule and a millimetre of air in each cell.
        const qreal extra = 2 * pad_ + pen_ + 毫米(1, env.设备());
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
        size_px_ = 像素(size_, env.设备());
    }

    qreal 行() const { return static_cast<qreal>(rows_.size()) * size_px_; }
    qreal 定() const { return static_cast<qreal>(rows_.size()) * 2 * pad_; }

    void 画(页录& page, qreal top, qreal em) const
    {
        const qreal pitch = size_px_ * em;
        const qreal row = pitch + 2 * pad_;
        page.存();
        page.笔(QPen(Qt::NoPen));
        page.刷(QColor(0xee, 0xee, 0xee));
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c)
                if (rows_[r][c].表头)
                    page.矩形(QRectF(x_[c], top + static_cast<qreal>(r) * row, x_[c + 1] - x_[c], row));
        page.笔(QPen(QColor(Qt::black)));
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                const 排文 t = env_.文(rows_[r][c].文, size_);
                t.画(page, 0, (x_[c] + x_[c + 1] - t.宽()) / 2, top + static_cast<qreal>(r) * row + pad_, pitch);
            }
        const qreal bottom = top + static_cast<qreal>(rows_.size()) * row;
        QPainterPath rules;
        for (size_t r = 0; r <= rows_.size(); ++r) {
            rules.moveTo(x_.front(), top + static_cast<qreal>(r) * row);
            rules.lineTo(x_.back(), top + static_cast<qreal>(r) * row);
        }
        for (qreal x : x_) {
            rules.moveTo(x, top);
            rules.lineTo(x, bottom);
        }
        QPen pen(Qt::black, pen_);
        pen.setCapStyle(Qt::SquareCap);
        page.描(rules, pen);
        page.复();
    }

private:
    排版环境& env_;
    std::vector<std::vector<格>> rows_;
    qreal pad_, pen_;
    qreal size_ = 正文字号, size_px_ = 0;
    std::vector<qreal> x_; // the columns' edges
};

// One piece of a page's flow: 行 × em + 定 device pixels high at a line pitch of em ems,
// recorded by 画 with its top at `top`. A gap is left out at the top of a page.
struct 块 {
    qreal 行 = 0;
    qreal 定 = 0;
    bool 间隔 = false;
    std::function<void(页录&, qreal top, qreal em)> 画;
    qreal 高(qreal em) const { return 行 * em + 定; }
};

// A document laid out at one size of its body text: the pieces of its flow, in order.
class 排版 {
public:
    排版(排版环境& env, const 打印稿& d, qreal width, qreal points, const QString& continuation)
        : env_(env), width_(width), points_(points), px_(像素(points, env.设备())),
          续_(env.文(continuation, points, false, width))
    {
        const 排文 title = env.文(d.标题, 标题字号, true);
        const qreal titleHeight = env.行高(标题字号, true);
        块表.push_back({0, titleHeight, false, [this, title, titleHeight](页录& p, qreal top, qreal) {
                          title.画(p, 0, (width_ - title.宽()) / 2, top, titleHeight);
                      }});
        const 排文 date = env.文(d.日期, points);
        块表.push_back({px_, 0, false, [this, date](页录& p, qreal top, qreal em) {
                          date.画(p, 0, width_ - date.宽(), top, px_ * em);
                      }});
        if (!d.改动.isEmpty())
            段落(d.改动, true);
        if (d.是推荐()) {
            if (!d.样品.isEmpty())
                段落(d.样品);
            if (!d.地块.isEmpty())
                段落(d.地块);
            if (!d.坐标.isEmpty())
                段落(d.坐标);
            间隔(0, 毫米(块间距, env.设备()));
            const std::span<const std::vector<打印单元>> rows(d.表格);
            size_t first = 0;
            while (first < rows.size()) {
                size_t end = first + 1;
                while (end < rows.size() && rows[end].size() == rows[first].size())
                    ++end;
                if (!rows[first].empty()) {
                    if (first > 0)
                        间隔(0, 毫米(表间距, env.设备()));
                    表格(rows.subspan(first, end - first));
                }
                first = end;
            }
            if (d.平衡) {
                间隔(0, 毫米(块间距, env.设备()));
                const 平衡图版& chart = 图_.emplace_back(env, *d.平衡, width, points);
                块表.push_back({chart.行(), chart.定(), false, [&chart](页录& p, qreal top, qreal em) { chart.画(p, top, em); }});
            }
            if (d.用量) {
                用量(*d.用量);
            } else if (!d.无用量.isEmpty()) {
                间隔(0, 毫米(块间距, env.设备()));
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
    void 画续页(页录& page, qreal em) const
    {
        for (int i = 0; i < 续_.行数(); ++i)
            续_.画(page, i, 0, i * px_ * em, px_ * em);
    }

private:
    void 间隔(qreal lines, qreal fixed) { 块表.push_back({lines, fixed, true, {}}); }

    // A text wrapped at the page's width, each line a piece of its own.
    void 段落(const QString& text, bool bold = false)
    {
        const 排文 t = env_.文(text, points_, bold, width_);
        for (int i = 0; i < std::max(1, t.行数()); ++i)
            块表.push_back({px_, 0, false, [this, t, i](页录& p, qreal top, qreal em) { t.画(p, i, 0, top, px_ * em); }});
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
        const 表版& table = 表_.emplace_back(env_, std::move(cells), rows.front().size() == 9, width_, 像素到点(px_));
        块表.push_back({table.行(), table.定(), false, [&table](页录& p, qreal top, qreal em) { table.画(p, top, em); }});
    }

    // Its caption, then a table of three rows: the products, their per-hectare figures and
    // their amounts for the plot, each row after its caption.
    void 用量(const 用量表& amounts)
    {
        间隔(0, 毫米(块间距, env_.设备()));
        std::vector<std::vector<表版::格>> cells(用量表头.size());
        for (size_t r = 0; r < 用量表头.size(); ++r)
            cells[r].push_back({用量表头[r].toString(), true});
        for (const 用量行& row : amounts.行) {
            cells[0].push_back({row.肥料, true});
            cells[1].push_back({row.每公顷, false});
            cells[2].push_back({row.本地块, false});
        }
        const 表版& table = 表_.emplace_back(env_, std::move(cells), false, width_, 像素到点(px_));
        块表.push_back({px_ + table.行(), table.定(), false, [this, caption = amounts.标题, &table](页录& p, qreal top, qreal em) {
                          env_.文(caption, points_).画(p, 0, 0, top, px_ * em);
                          table.画(p, top + px_ * em, em);
                      }});
    }

    qreal 像素到点(qreal px) const { return px * 72.0 / env_.设备()->logicalDpiY(); }

    排版环境& env_;
    qreal width_;
    qreal points_;
    qreal px_; // the body's size in device pixels
    排文 续_;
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

// The pages of a file: the page inside its margins, the body (that less the footer) and
// the settings that a document may be set at. Plain values, the same on every thread.
struct 页面 {
    QRectF 内;
    qreal 页脚行 = 0;
    QSizeF 正文;
    std::vector<设定> 设定表;
};

// One document on pages of the body's size, at the loosest setting that needs as few pages
// as the tightest one; laid out at no size twice. The search for that setting starts from
// `start` (the last document's, which most documents of a file share).
class 版面 {
public:
    版面(排版环境& env, const 打印稿& document, size_t index, size_t count, const 页面& page, size_t start)
        : env_(env), document_(document), page_(page), continuation_(续页标题(document, index, count))
    {
        const std::vector<设定>& settings = page.设定表;
        const size_t last = settings.size() - 1;
        start = std::min(start, last);
        // Pages only fall as the setting tightens; no setting needs fewer than one page.
        const int atStart = 页数于(start);
        const int fewest = atStart == 1 || start == last ? atStart : 页数于(last);
        const auto fits = [&](size_t s) { return 页数于(s) <= fewest; };
        if (atStart <= fewest) {
            // The loosest setting that fits is this one or a looser one.
            chosen_ = start;
            if (start > 0 && fits(start - 1)) {
                size_t fit = start - 1, not_ = 0;
                if (fits(0)) {
                    fit = 0;
                } else {
                    while (fit - not_ > 1) {
                        const size_t mid = (fit + not_) / 2;
                        (fits(mid) ? fit : not_) = mid;
                    }
                }
                chosen_ = fit;
            }
        } else {
            // A tighter one: the loosest that fits lies after one that needs more.
            size_t fit = last, not_ = start;
            while (fit - not_ > 1) {
                const size_t mid = (fit + not_) / 2;
                (fits(mid) ? fit : not_) = mid;
            }
            chosen_ = fit;
        }
        pages_ = 分页之(排版于(chosen_), settings[chosen_].行距, page_.正文.height());
    }

    int 页数() const { return static_cast<int>(pages_.页.size()); }
    size_t 设定序号() const { return chosen_; }

    // Records page i (from 0) of the document inside the margins, the footer left out.
    void 画(页录& page, int i) const
    {
        const qreal em = page_.设定表[chosen_].行距;
        page.存();
        page.笔(QPen(QColor(Qt::black)));
        if (i > 0)
            layouts_.at(page_.设定表[chosen_].字号)->画续页(page, em);
        for (const auto& [piece, top] : pages_.页[static_cast<size_t>(i)])
            piece->画(page, top, em);
        page.复();
    }

private:
    const 排版& 排版于(size_t setting)
    {
        std::unique_ptr<排版>& layout = layouts_[page_.设定表[setting].字号];
        if (!layout)
            layout = std::make_unique<排版>(env_, document_, page_.正文.width(), page_.设定表[setting].字号, continuation_);
        return *layout;
    }
    int 页数于(size_t setting)
    {
        const auto [it, fresh] = pages_at_.try_emplace(setting, 0);
        if (fresh)
            it->second = static_cast<int>(分页之(排版于(setting), page_.设定表[setting].行距, page_.正文.height()).页.size());
        return it->second;
    }

    排版环境& env_;
    const 打印稿& document_;
    const 页面& page_;
    QString continuation_;
    std::map<qreal, std::unique_ptr<排版>> layouts_; // by the body's size
    std::map<size_t, int> pages_at_;                 // pages by setting
    size_t chosen_ = 0;
    分页 pages_;
};

// A document laid out and recorded, page by page, each with its footer.
struct 录稿 {
    打印稿 稿;
    std::vector<页录> 页;
};

录稿 录(排版环境& env, 打印稿 document, size_t index, size_t count, const 页面& page, size_t& setting)
{
    录稿 out{std::move(document), {}};
    const 版面 layout(env, out.稿, index, count, page, setting);
    setting = layout.设定序号();
    for (int i = 0; i < layout.页数(); ++i) {
        页录& p = out.页.emplace_back();
        layout.画(p, i);
        const 排文 footer = env.文(页脚(i + 1, layout.页数()), 页脚字号);
        footer.画(p, 0, (page.正文.width() - footer.宽()) / 2, page.内.height() - page.页脚行, page.页脚行);
    }
    return out;
}

// The pages of a file's documents made side by side on worker threads, each with a
// 排版环境 of its own, and taken in order by the thread that writes them. At most 窗
// documents are made ahead of the one being written, so that memory stays flat however
// many the file has. A failure of a document's making comes back from the 取 that reaches
// it.
class 分排 {
public:
    using 做法 = std::function<std::vector<页内容>(排版环境& env, size_t d, size_t& setting)>;

    分排(size_t count, 做法 make, const QPaintDevice& metrics, unsigned threads)
        : 份数_(count), 做_(std::move(make)), metrics_(metrics), 窗_(4 * threads), 槽_(窗_)
    {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                线程_.push_back(起线程([this] { 干(); }));
            } catch (const std::system_error&) {
                break; // a thread that the system would not make is not waited for
            }
        }
    }

    size_t 线程数() const { return 线程_.size(); }
    ~分排()
    {
        {
            const std::lock_guard lock(锁_);
            停_ = true;
        }
        有活_.notify_all();
        for (const auto& t : 线程_)
            t->wait();
    }
    分排(const 分排&) = delete;
    分排& operator=(const 分排&) = delete;

    std::vector<页内容> 取(size_t d)
    {
        槽 taken;
        {
            std::unique_lock lock(锁_);
            有果_.wait(lock, [&] { return 槽_[d % 窗_].序 == d && 槽_[d % 窗_].完; });
            taken = std::move(槽_[d % 窗_]);
            槽_[d % 窗_] = 槽{};
            已取_ = d + 1;
        }
        有活_.notify_all();
        if (taken.错)
            std::rethrow_exception(taken.错);
        return std::move(taken.页);
    }

private:
    struct 槽 {
        size_t 序 = SIZE_MAX;
        bool 完 = false;
        std::vector<页内容> 页;
        std::exception_ptr 错;
    };

    void 干()
    {
        排版环境 env(&metrics_); // this thread's, gone with it
        size_t setting = 0;
        for (;;) {
            size_t d = 0;
            {
                std::unique_lock lock(锁_);
                有活_.wait(lock, [&] { return 停_ || 下一_ >= 份数_ || 下一_ < 已取_ + 窗_; });
                if (停_ || 下一_ >= 份数_)
                    return;
                d = 下一_++;
            }
            槽 done;
            done.序 = d;
            done.完 = true;
            try {
                done.页 = 做_(env, d, setting);
            } catch (...) {
                done.错 = std::current_exception();
            }
            {
                const std::lock_guard lock(锁_);
                槽_[d % 窗_] = std::move(done);
            }
            有果_.notify_all();
        }
    }

    const size_t 份数_;
    const 做法 做_;
    const QPaintDevice& metrics_;
    const size_t 窗_;
    std::mutex 锁_;
    std::condition_variable 有活_, 有果_;
    std::vector<槽> 槽_;  // under 锁_
    size_t 下一_ = 0;     // the next document to make, under 锁_
    size_t 已取_ = 0;     // the documents taken, under 锁_
    bool 停_ = false;     // under 锁_
    std::vector<std::unique_ptr<QThread>> 线程_;
};

// The number that 设排版线程数 put in place, or -1 for the processors'.
std::atomic<int> 定线程数{-1};

unsigned 排版线程数(size_t documents)
{
    if (documents < 2)
        return 0;
    if (const int set = 定线程数.load(); set >= 0)
        return static_cast<unsigned>(set);
    // One processor is left to the thread that writes the pages in order.
    return std::min(可用处理器数(), 8u) - 1;
}

// Qt's PDF writer keeps a file's fonts in a QHash; the seed is the deterministic one while
// it makes the fonts of one of ours.
class 定序 {
public:
    定序() { QHashSeed::setDeterministicGlobalSeed(); }
    ~定序() { QHashSeed::resetRandomGlobalSeed(); }
    定序(const 定序&) = delete;
    定序& operator=(const 定序&) = delete;
};

页面 页面之(排版环境& env, const QPageLayout& layout, int resolution)
{
    // Device pixels; the painter's origin is the top left corner inside the margins.
    页面 page;
    page.内 = layout.paintRectPixels(resolution);
    page.页脚行 = env.行高(页脚字号);
    page.正文 = QSizeF(page.内.width(), page.内.height() - page.页脚行 * 1.5);
    page.设定表 = 设定表(env);
    return page;
}

bool 印于(const 稿件& documents, QPagedPaintDevice& device)
{
    if (documents.份数 == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const 度量设备 metrics(device);
    排版环境 env(&metrics);
    const 页面 page = 页面之(env, device.pageLayout(), device.logicalDpiX());
    字面解析 faces(env);
    size_t setting = 0;
    // Each document counts its own pages (a card is handed out alone).
    for (size_t d = 0; d < documents.份数; ++d) {
        const 录稿 r = 录(env, documents.稿(d), d, documents.份数, page, setting);
        for (size_t i = 0; i < r.页.size(); ++i) {
            if ((d > 0 || i > 0) && !device.newPage())
                return false;
            if (!r.页[i].可画(faces))
                return false;
            r.页[i].画(painter, faces);
        }
    }
    return painter.end();
}

// What writing a PDF file came to.
struct PDF写成 {
    bool 画成; // every page and font made
    bool 写成; // every byte went to out
};

// The pages of `count` documents, made by `make` (on worker threads where there are
// several), written in order into a PDF file in out: its title and creator the file's,
// its creation date `date`.
PDF写成 写文件(size_t count, const 分排::做法& make, 排版环境& env, const QPaintDevice& metrics, const PDF页版式& layout,
              const QString& title, QDate date, QIODevice& out)
{
    const 定序 order;
    PDF写手 writer(out, layout, title, app_name + QStringLiteral(" " TARVO_VERSION), date);
    std::optional<分排> workers;
    if (const unsigned threads = 排版线程数(count); threads > 0)
        workers.emplace(count, make, metrics, threads);
    if (workers && workers->线程数() > 0) {
        for (size_t d = 0; d < count; ++d)
            for (const 页内容& p : workers->取(d))
                writer.加页(p);
    } else {
        size_t setting = 0;
        for (size_t d = 0; d < count; ++d)
            for (const 页内容& p : make(env, d, setting))
                writer.加页(p);
    }
    字面解析 faces(env);
    const bool finished = writer.完成(faces);
    return {finished || writer.失败(), !writer.失败()};
}

// What the pages of a PDF file are laid out for: Qt's PDF writer's resolution and page
// size, taken from one that writes nothing.
struct PDF设备 {
    explicit PDF设备(const QPageLayout& page) : writer(&none)
    {
        writer.setPageLayout(page);
        版式 = {writer.pageLayout(), writer.resolution()};
    }
    QBuffer none;
    QPdfWriter writer;
    PDF页版式 版式;
};

PDF写成 写入PDF(const 稿件& documents, QIODevice& out, const QPageLayout& pageLayout)
{
    if (documents.份数 == 0)
        return {false, true};
    std::optional<打印稿> first = documents.稿(0);
    const QString title = 文件标题(*first, documents.份数);
    const QDate date = first->当日;
    const PDF设备 pdf(pageLayout);
    const 度量设备 metrics(pdf.writer);
    排版环境 env(&metrics);
    const 页面 page = 页面之(env, pdf.版式.版式, pdf.版式.分辨率);
    std::mutex firstTaken;
    const 分排::做法 make = [&](排版环境& own, size_t d, size_t& setting) {
        std::optional<打印稿> document;
        if (d == 0) {
            const std::lock_guard lock(firstTaken);
            document.swap(first);
        }
        const 录稿 r = 录(own, document ? std::move(*document) : documents.稿(d), d, documents.份数, page, setting);
        std::vector<页内容> pages;
        for (const 页录& p : r.页)
            pages.push_back(页内容之(p, pdf.版式));
        return pages;
    };
    return 写文件(documents.份数, make, env, metrics, pdf.版式, title, date, out);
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
    return 印于(documents, device);
}

std::optional<QString> 写PDF(const 打印稿& document, const QString& path, const QPageLayout& page)
{
    return 写PDF(稿件{1, [&document](size_t) { return document; }}, path, page);
}

std::optional<QByteArray> PDF内容(const 稿件& documents, const QPageLayout& page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!写入PDF(documents, buffer, page).画成)
        return std::nullopt;
    buffer.close();
    return bytes;
}

bool 写出PDF(const 稿件& documents, const QString& path, const QPageLayout& page, std::optional<临时名式> naming)
{
    // The pages go to a temporary file as they are made; it replaces the file only when it
    // is whole.
    文件替换 file(path, 替换方式::覆盖, naming);
    const PDF写成 made = 写入PDF(documents, file.设备(), page);
    if (!made.写成)
        throw 替换失败(替换失败::步骤::写入, file.临时路径(), file.设备().errorString());
    if (!made.画成)
        return false;
    file.完成();
    return true;
}

std::optional<QString> 写PDF(const 稿件& documents, const QString& path, const QPageLayout& page)
{
    try {
        if (!写出PDF(documents, path, page, std::nullopt))
            return QStringLiteral("无法生成PDF内容");
    } catch (const 替换失败& e) {
        return e.说明();
    }
    return std::nullopt;
}

std::optional<QString> 重画PDF(const 稿件& documents, size_t count, const QString& path)
{
    if (documents.份数 == 0 || count == 0)
        return QStringLiteral("无法生成PDF内容");
    try {
        文件替换 file(path);
        const PDF设备 pdf(A4版式());
        const 度量设备 metrics(pdf.writer);
        排版环境 env(&metrics);
        const 页面 page = 页面之(env, pdf.版式.版式, pdf.版式.分辨率);
        std::vector<录稿> laid;
        size_t setting = 0;
        for (size_t d = 0; d < documents.份数; ++d)
            laid.push_back(录(env, documents.稿(d), d, documents.份数, page, setting));
        const 分排::做法 make = [&](排版环境&, size_t d, size_t&) {
            std::vector<页内容> pages;
            for (const 页录& p : laid[d % laid.size()].页)
                pages.push_back(页内容之(p, pdf.版式));
            return pages;
        };
        const PDF写成 made =
            写文件(count, make, env, metrics, pdf.版式, 文件标题(laid.front().稿, count), laid.front().稿.当日, file.设备());
        if (!made.写成)
            throw 替换失败(替换失败::步骤::写入, file.临时路径(), file.设备().errorString());
        if (!made.画成)
            return QStringLiteral("无法生成PDF内容");
        file.完成();
    } catch (const 替换失败& e) {
        return e.说明();
    }
    return std::nullopt;
}

std::optional<unsigned> 设排版线程数(std::optional<unsigned> threads)
{
    const int old = 定线程数.exchange(threads ? static_cast<int>(std::min(*threads, 64u)) : -1);
    return old < 0 ? std::nullopt : std::optional<unsigned>(static_cast<unsigned>(old));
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
