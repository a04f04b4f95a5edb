#pragma once
// The recommendation on paper: what a printout or a PDF shows of the form and of the
// information area, as plain texts and numbers. print_render.h lays it out on A4 pages, for
// the window's printing and PDF export and for tarvo-batch's cards; this part decides every
// word of it. It belongs to the print library but uses Qt Core only (no font, no painter),
// so that what goes on paper is tested as the core is, without a display; the include
// check holds it to that.
//
// What the area shows decides the document. A recommendation (the run's result is given)
// is of the plot it was worked out for: its location, fields and area are the result's
// field texts, whatever the form holds by now. It holds, top to bottom: the title, the date
// right-aligned, the line that the form has changed since (only when it has), the sample
// line (a card of tarvo-batch: its sample number), the location line (only when a location
// field is filled in), the coordinate line (only when one of the three was filled in), the
// field table (the soil values nine to a row as on screen, then area, target yield and the
// five fertilisers, each caption above its value), the nutrient balance and this plot's
// amounts (when the run wrote its report; in place of the amounts the line 无用量 when the
// area does not read), then the area's text line by line. Any other text (a stage text, the
// help, About, a message) is the title, the date and the text, with the form as it is.
// Every page ends with the footer 页脚(n, m), n and m counting that document's pages; a page
// after a document's first begins with 续页标题.

#include "fertiliser/recommendation.h"
#include "form/form_port.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct 打印单元 {
    QString 标题; // the field's caption
    QString 值;   // what the field holds, as it holds it
};

// The balance of one major nutrient in kg per hectare, as the run counts it (推荐结果::平衡):
// the crop's demand beside what covers it, part after part.
struct 供给段 {
    enum 来源 { 土壤, 根瘤菌, 肥料 };
    来源 类;
    QString 名称; // 土壤, 根瘤菌 or the product
    double 千克;
};
struct 养分柱 {
    QString 养分; // 氮, 磷, 钾 or 钙
    double 需求;
    // The soil (when its value reads), for N the rhizobia (when they supply any), then each
    // recommended product that carries the nutrient, in the run's order.
    std::vector<供给段> 供给;
    // Every part with its value in whole kilograms: "需求 248；土壤 92 + 根瘤菌 93 + 尿素 69";
    // a soil value that does not read is "土壤 无检测值".
    QString 标注;
};
struct 平衡图 {
    QString 标题; // 养分平衡（㎏/公顷）
    std::array<养分柱, 4> 养分;
};
// The legend of the chart: the demand bar, then the three kinds of supply.
inline constexpr std::array<QStringView, 4> 平衡图例{u"需求", u"土壤", u"根瘤菌", u"肥料"};

// What each recommended product comes to on this plot: its per-hectare figure and that
// figure times the area, each with its unit (㎏ or g).
struct 用量行 {
    QString 肥料;
    QString 每公顷;
    QString 本地块;
};
struct 用量表 {
    QString 标题; // 本地块用量（面积 X 公顷）, X as the area field held it for the run
    std::vector<用量行> 行;
};
// The captions of the amounts table's three rows.
inline constexpr std::array<QStringView, 3> 用量表头{u"肥料", u"每公顷", u"本地块"};

struct 打印稿 {
    QString 标题;  // 青垄宝典; a text of its own command's: 文本标题 of that command's label
    QDate 当日;    // the date the document carries
    QString 日期;  // 日期：YYYY-MM-DD
    // For a recommendation whose fields the form no longer holds (an import, a value typed
    // since the run): "表单在计算后已改动，本卡按计算时的数值。请重新按“平衡施肥”。"; else empty.
    QString 改动;
    // The location fields 省 to 地块 that are filled in, joined by spaces; empty when none is.
    QString 位置;
    // "地块：" and 位置; empty when no location field is filled in.
    QString 地块;
    // "经度：…  纬度：…  海拔：…" with those of the three that differ from their start
    // values; empty when none does.
    QString 坐标;
    // Rows of cells: two rows of nine soil fields, then the seven fields of the yield frame.
    std::vector<std::vector<打印单元>> 表格;
    // The information area's text, one entry per line, indents kept; white-space lines at
    // its end are left out.
    QStringList 正文;
    // What the recommendation that the text shows recommended (none for a stage text, the
    // help, About, a message): the document is then a recommendation.
    std::optional<推荐结果> 推荐;
    // The balance of N, P, K and Ca, when the run wrote its report.
    std::optional<平衡图> 平衡;
    // The amounts for this plot, when the run wrote its report, recommended a product with a
    // per-hectare figure and the area reads as a number above zero.
    std::optional<用量表> 用量;
    // In their place, when the run recommended such a product but the area gives no amount:
    // "面积未填，没有计算本地块用量。" (or, for an area that reads but is not above zero,
    // "面积为 0，没有计算本地块用量。").
    QString 无用量;
    // The sample the document is of, as a card names it ("样品编号：S-001"); empty for the
    // window's own print.
    QString 样品;

    bool 是推荐() const { return 推荐.has_value(); }
};

// Builds the document from the form and the information area's current text on `date`.
// `recommended` is what the recommendation in 信息 recommended, when 信息 is one: the
// document then shows its fields, and the form only tells whether they are still the form's.
打印稿 打印稿之(const 表单& form, const QString& 信息, QDate date, const 推荐结果* recommended = nullptr);

// "第 N 页，共 M 页".
QString 页脚(int page, int pages);

// The title of a text that a command of its own shows (a stage text, the help, About),
// printed as its heading: "青垄宝典 · <the command's label>", e.g. "青垄宝典 · 耕地选择".
QString 文本标题(QStringView label);

// The line that begins every page of a document after its first: "青垄宝典 · <位置>（续）"
// for a recommendation with a location; else "第 N 个地块（续）" for the N-th document of a
// file of several (a cards file), or the document's title and "（续）". `index` counts
// from 0.
QString 续页标题(const 打印稿& document, size_t index, size_t count);

// The PDF file's title: "青垄宝典 施肥建议 <位置>" for a recommendation ("青垄宝典 施肥建议"
// without a location, and for a file of several documents), the document's title for any
// other text.
QString 文件标题(const 打印稿& first, size_t count);

// The PDF's suggested file name: for a text of its own command's "<label>-<YYYY-MM-DD>.pdf";
// else "<地块>-<date>.pdf", or "青垄宝典-<date>.pdf" when the plot name is not filled in.
// Characters that a file name may not hold become "_".
QString 建议文件名(const 表单& form, QDate date, QStringView label = {});

// A field counts as filled in when it holds more than white space and is not the
// missing-value marker "--".
bool 已填(const QString& value);
