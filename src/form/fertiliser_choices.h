#pragma once
// The products that the five fertiliser drop-downs offer at start, in their order, each with
// its mass share of the drop-down's nutrient (N, phosphate, potash, calcium, the trace
// element). These rows are the fertiliser catalogue's content tables too
// (fertiliser/catalogue.h), which add calcium nitrate (offered only by the list for an
// alkaline soil) and the magnesium table: a name and its share are written once.

#include <QStringView>

#include <array>
#include <cstddef>

struct 含量行 {
    QStringView 名称;
    double 含量; // mass share of the table's nutrient in the product
};

// Oxide shares of 优等品钙镁磷肥 (calcium-magnesium phosphate); its rows in the phosphate,
// calcium and magnesium tables are the P₂O₅, CaO and MgO shares. The MgO share turns an
// amount of the product into the MgO it supplies.
struct 氧化物份额 {
    QStringView 氧化物;
    double 份额;
};
// clang-format off
inline constexpr std::array<氧化物份额, 4> 钙镁磷肥成分 {{
    {u"P\u2082O\u2085", 0.18}, {u"CaO", 0.45}, {u"SiO\u2082", 0.2}, {u"MgO", 0.12},
}};
// clang-format on
inline constexpr double 钙镁磷肥份额(QStringView oxide)
{
    for (const 氧化物份额& row : 钙镁磷肥成分) {
        bool same = row.氧化物.size() == oxide.size();
        for (qsizetype i = 0; same && i < oxide.size(); ++i)
            same = row.氧化物[i] == oxide[i];
        if (same)
            return row.份额;
    }
    return 0;
}

// clang-format off
inline constexpr std::array<含量行, 4> 氮肥选项 {{
    {u"尿素", 0.46}, {u"硫酸铵", 0.21}, {u"硝酸铵", 0.34}, {u"硫酸钾复合肥", 0.15},
}};
inline constexpr std::array<含量行, 7> 磷肥选项 {{
    {u"优等品钙镁磷肥", 钙镁磷肥份额(u"P\u2082O\u2085")}, {u"普通过磷酸钙", 0.16}, {u"重过磷酸钙", 0.45},
    {u"硫酸钾复合肥", 0.15}, {u"磷矿粉", 0.15}, {u"石灰", 0}, {u"石膏", 0},
}};
inline constexpr std::array<含量行, 2> 钾肥选项 {{
    {u"硫酸钾", 0.5}, {u"硫酸钾复合肥", 0.15},
}};
inline constexpr std::array<含量行, 5> 钙肥选项 {{
    {u"石灰", 0.9}, {u"石膏", 0.31}, {u"优等品钙镁磷肥", 钙镁磷肥份额(u"CaO")}, {u"特级过磷酸钙", 0.2},
    {u"普通过磷酸钙", 0.12},
}};
inline constexpr std::array<含量行, 7> 微肥选项 {{
    {u"硼酸", 0.175}, {u"钼酸铵", 0.5}, {u"硫酸亚铁", 0.19}, {u"螯合态铁", 0.1},
    {u"硫酸锌", 0.35}, {u"硫酸锰", 0.26}, {u"硫酸铜", 0.24},
}};
// clang-format on

// Rows followed by one more.
template <size_t N>
constexpr std::array<含量行, N + 1> 加行(const std::array<含量行, N>& rows, 含量行 last)
{
    std::array<含量行, N + 1> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = rows[i];
    out[N] = last;
    return out;
}
