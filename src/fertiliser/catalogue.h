#pragma once
// The fertilisers the recommendation knows. Six content tables map a product name to the
// mass share of one nutrient in it; a composition table gives the oxide shares of the
// calcium-magnesium phosphate (both in form/fertiliser_choices.h, whose rows are also the
// drop-downs' start lists); two pH rows give the phosphate and calcium choices that suit
// the soil. 肥料选择 narrows the form's choices to those rows.

#include "form/fertiliser_choices.h"
#include "form/form_port.h"
#include "shell/failure.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <span>

// Product names that the recommendation sets or tests by name.
namespace 品名 {
inline constexpr QStringView 尿素 = u"尿素";
inline constexpr QStringView 硫酸钾复合肥 = u"硫酸钾复合肥";
inline constexpr QStringView 优等品钙镁磷肥 = u"优等品钙镁磷肥";
inline constexpr QStringView 普通过磷酸钙 = u"普通过磷酸钙";
inline constexpr QStringView 重过磷酸钙 = u"重过磷酸钙";
inline constexpr QStringView 石灰 = u"石灰";
inline constexpr QStringView 石膏 = u"石膏";
inline constexpr QStringView 硫酸钾 = u"硫酸钾";
} // namespace 品名

using 含量表 = std::span<const 含量行>;

// The content tables: the drop-downs' start lists (form/fertiliser_choices.h) and calcium
// nitrate, which comes last in 磷肥 and 钙肥: the form offers it only through the list for a
// soil pH of 7 and above. Its Ca row is the CaO share of fertiliser-grade calcium nitrate
// (15.5 % N, 19 % Ca, so 0.26 CaO); it carries no phosphate.
inline constexpr auto 氮肥 = 氮肥选项;
inline constexpr auto 磷肥 = 加行(磷肥选项, {u"硝酸钙", 0});
inline constexpr auto 钾肥 = 钾肥选项;
inline constexpr auto 钙肥 = 加行(钙肥选项, {u"硝酸钙", 0.26});
inline constexpr std::array<含量行, 1> 镁肥 {{{u"优等品钙镁磷肥", 钙镁磷肥份额(u"MgO")}}};
inline constexpr auto 微肥 = 微肥选项;

// A product name that a content table has no row for: an empty text, the marker "--", a
// typed name. The fertiliser run then asks for a choice instead of a soil value.
struct 无此品种 : 失败 {
    using 失败::失败;
};

// The share of a product in a table; throws 无此品种 when the table has no row of that name.
double 含量(含量表 table, QStringView name);
double 成分(QStringView oxide);

// The phosphate and calcium choices for a soil pH, each with the default that replaces a
// choice outside the list.
struct pH选项 {
    QStringList 磷肥;
    QString 磷肥默认;
    QStringList 钙肥;
    QString 钙肥默认;
};
const pH选项& 按pH(double pH);

// Reads the P and Ca choices, then the soil pH. An unreadable pH shows
// "请输入土壤pH值！", moves the focus to the pH entry and throws 已告知 with lists and
// choices untouched. Otherwise it sets both choice lists for the pH and replaces a choice that is
// not in its list (membership by equal text) by the default.
void 肥料选择(表单& form);

// The message shown for an unreadable pH.
inline constexpr QStringView pH提示 = u"请输入土壤pH值！";
