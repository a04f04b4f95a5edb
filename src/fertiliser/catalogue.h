#pragma once
// The fertilisers the recommendation knows. Six content tables map a product name to the
// mass share of one nutrient in it; a composition table gives the oxide shares of the
// calcium-magnesium phosphate; two pH rows give the phosphate and calcium choices that
// suit the soil. 肥料选择 narrows the form's choices to those rows.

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

struct 含量行 {
    QStringView 名称;
    double 含量; // mass share of the table's nutrient in the product
};
using 含量表 = std::span<const 含量行>;

// The rows stand in the order of the form's start choice lists (初始选项), which offer the
// same names.
// 硝酸钙 (calcium nitrate) comes last in 磷肥 and 钙肥: the form offers it only through the
// list for a soil pH of 7 and above. Its Ca row is the CaO share of fertiliser-grade calcium
// nitrate (15.5 % N, 19 % Ca, so 0.26 CaO); it carries no phosphate.
// clang-format off
inline constexpr std::array<含量行, 4> 氮肥 {{
    {u"尿素", 0.46}, {u"硫酸铵", 0.21}, {u"硝酸铵", 0.34}, {u"硫酸钾复合肥", 0.15},
}};
inline constexpr std::array<含量行, 8> 磷肥 {{
    {u"优等品钙镁磷肥", 0.18}, {u"普通过磷酸钙", 0.16}, {u"重过磷酸钙", 0.45}, {u"硫酸钾复合肥", 0.15},
    {u"磷矿粉", 0.15}, {u"石灰", 0}, {u"石膏", 0}, {u"硝酸钙", 0},
}};
inline constexpr std::array<含量行, 2> 钾肥 {{
    {u"硫酸钾", 0.5}, {u"硫酸钾复合肥", 0.15},
}};
inline constexpr std::array<含量行, 6> 钙肥 {{
    {u"石灰", 0.9}, {u"石膏", 0.31}, {u"优等品钙镁磷肥", 0.45}, {u"特级过磷酸钙", 0.2},
    {u"普通过磷酸钙", 0.12}, {u"硝酸钙", 0.26},
}};
inline constexpr std::array<含量行, 1> 镁肥 {{
    {u"优等品钙镁磷肥", 0.12},
}};
inline constexpr std::array<含量行, 7> 微肥 {{
    {u"硼酸", 0.175}, {u"钼酸铵", 0.5}, {u"硫酸亚铁", 0.19}, {u"螯合态铁", 0.1},
    {u"硫酸锌", 0.35}, {u"硫酸锰", 0.26}, {u"硫酸铜", 0.24},
}};

// Oxide shares of 优等品钙镁磷肥; its rows in 磷肥, 钙肥 and 镁肥 are the P₂O₅, CaO and MgO
// shares. The MgO share turns an amount of the product into the MgO it supplies.
struct 氧化物份额 {
    QStringView 氧化物;
    double 份额;
};
inline constexpr std::array<氧化物份额, 4> 钙镁磷肥成分 {{
    {u"P\u2082O\u2085", 0.18}, {u"CaO", 0.45}, {u"SiO\u2082", 0.2}, {u"MgO", 0.12},
}};
// clang-format on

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
// "请输入土壤pH值！", moves the focus to the pH entry and throws 失败 with lists and choices
// untouched. Otherwise it sets both choice lists for the pH and replaces a choice that is
// not in its list (membership by equal text) by the default.
void 肥料选择(表单& form);

// The message shown for an unreadable pH.
inline constexpr QStringView pH提示 = u"请输入土壤pH值！";
