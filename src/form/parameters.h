#pragma once
// The parameter set: the 35 fields of the form in the order of the saved list 参数.
// One descriptor row per field is the single source from which the widgets, the backup
// file, the reset, the import and the tests are built.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>

// The fields, named after their input widgets, in the order of the list 参数.
enum class 参数 : int {
    省, 市, 县, 乡, 村, 屯, 地块, 经度, 纬度, 海拔,
    速效氮, 速效磷, 速效钾, 速效钙, 速效镁, 速效硫, 速效硼, 速效钼, 速效铁,
    速效锌, 速效铜, 速效钴, 速效锰, 速效氯, 有机质, pH, 容重, 耕层厚度,
    耕地面积, 目标产量,
    氮肥, 磷肥, 钾肥, 钙肥, 微肥,
};
inline constexpr int 参数个数 = 35;
inline constexpr int 序号(参数 p) { return static_cast<int>(p); }
inline constexpr 参数 第(int i) { return static_cast<参数>(i); }

enum class 种类 { 文本, 数值 };
enum class 控件 { 输入框, 下拉框 };
enum class 框架 { 位置参数, 土壤养分, 产量 };

struct 字段描述 {
    参数 字段;
    QStringView 名称;   // widget objectName; the holder adds "V", the caption "Label"
    QStringView 标题;   // caption text above the widget
    种类 类;
    QStringView 初值;   // start value as the field shows it (60, 4.0, 0°0′0″)
    控件 件;
    框架 框;
    int 行;             // grid row of the widget; its caption stands in the row above
    int 列;
    int 宽度;           // width in characters of the field font; 0: the toolkit's default
    int 标题间距;       // space in pixels on every side of the caption
};

// clang-format off
inline constexpr std::array<字段描述, 参数个数> 参数表 {{
//   field          name          caption               kind         start                 widget        frame             row col width pad
    {参数::省,      u"省",        u"省",                种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 0, 12, 2},
    {参数::市,      u"市",        u"市",                种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 1, 10, 2},
    {参数::县,      u"县",        u"区(县)",            种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 2, 12, 2},
    {参数::乡,      u"乡",        u"镇(乡)",            种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 3,  8, 2},
    {参数::村,      u"村",        u"村",                种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 4,  8, 2},
    {参数::屯,      u"屯",        u"屯",                种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 5,  8, 2},
    {参数::地块,    u"地块",      u"地块",              种类::文本, u"",                  控件::下拉框, 框架::位置参数, 1, 6,  8, 2},
    {参数::经度,    u"经度",      u"经度",              种类::文本, u"0\u00b00\u20320\u2033", 控件::输入框, 框架::位置参数, 1, 7, 20, 0},
    {参数::纬度,    u"纬度",      u"纬度",              种类::文本, u"0\u00b00\u20320\u2033", 控件::输入框, 框架::位置参数, 1, 8, 20, 0},
    {参数::海拔,    u"海拔",      u"海拔",              种类::文本, u"0",                 控件::输入框, 框架::位置参数, 1, 9,  8, 0},
    {参数::速效氮,  u"速效氮",    u"氮",                种类::数值, u"60",                控件::输入框, 框架::土壤养分, 1, 0,  8, 0},
    {参数::速效磷,  u"速效磷",    u"磷",                种类::数值, u"10",                控件::输入框, 框架::土壤养分, 1, 1,  8, 0},
    {参数::速效钾,  u"速效钾",    u"钾",                种类::数值, u"50",                控件::输入框, 框架::土壤养分, 1, 2,  8, 0},
    {参数::速效钙,  u"速效钙",    u"钙",                种类::数值, u"4.0",               控件::输入框, 框架::土壤养分, 1, 3,  8, 0},
    {参数::速效镁,  u"速效镁",    u"镁",                种类::数值, u"80",                控件::输入框, 框架::土壤养分, 1, 4,  8, 0},
    {参数::速效硫,  u"速效硫",    u"硫",                种类::数值, u"45",                控件::输入框, 框架::土壤养分, 1, 5,  8, 0},
    {参数::速效硼,  u"速效硼",    u"硼",                种类::数值, u"0.5",               控件::输入框, 框架::土壤养分, 1, 6,  8, 0},
    {参数::速效钼,  u"速效钼",    u"钼",                种类::数值, u"0.15",              控件::输入框, 框架::土壤养分, 1, 7,  8, 0},
    {参数::速效铁,  u"速效铁",    u"铁",                种类::数值, u"10",                控件::输入框, 框架::土壤养分, 1, 8,  8, 0},
    {参数::速效锌,  u"速效锌",    u"锌",                种类::数值, u"0.5",               控件::输入框, 框架::土壤养分, 3, 0,  8, 0},
    {参数::速效铜,  u"速效铜",    u"铜",                种类::数值, u"1.0",               控件::输入框, 框架::土壤养分, 3, 1,  8, 0},
    {参数::速效钴,  u"速效钴",    u"钴",                种类::数值, u"0.5",               控件::输入框, 框架::土壤养分, 3, 2,  8, 0},
    {参数::速效锰,  u"速效锰",    u"锰",                种类::数值, u"10",                控件::输入框, 框架::土壤养分, 3, 3,  8, 0},
    {参数::速效氯,  u"速效氯",    u"氯",                种类::数值, u"0.5",               控件::输入框, 框架::土壤养分, 3, 4,  8, 0},
    {参数::有机质,  u"有机质",    u"有机质",            种类::数值, u"10",                控件::输入框, 框架::土壤养分, 3, 5,  8, 0},
    {参数::pH,      u"pH",        u"pH",                种类::数值, u"4.8",               控件::输入框, 框架::土壤养分, 3, 6,  8, 0},
    {参数::容重,    u"容重",      u"容重",              种类::数值, u"1.4",               控件::输入框, 框架::土壤养分, 3, 7,  8, 0},
    {参数::耕层厚度, u"耕层厚度", u"耕层厚度",          种类::数值, u"20",                控件::输入框, 框架::土壤养分, 3, 8,  8, 0},
    {参数::耕地面积, u"耕地面积", u"面积(公顷)",        种类::数值, u"1",                 控件::输入框, 框架::产量,     1, 0, 16, 2},
    {参数::目标产量, u"目标产量", u"目标产量(\u338f/h\u33a1)", 种类::数值, u"4500",      控件::下拉框, 框架::产量,     1, 1, 16, 2},
    {参数::氮肥,    u"氮肥",      u"氮肥",              种类::文本, u"硫酸钾复合肥",      控件::下拉框, 框架::产量,     1, 2, 16, 2},
    {参数::磷肥,    u"磷肥",      u"磷肥",              种类::文本, u"硫酸钾复合肥",      控件::下拉框, 框架::产量,     1, 3, 16, 2},
    {参数::钾肥,    u"钾肥",      u"钾肥",              种类::文本, u"硫酸钾复合肥",      控件::下拉框, 框架::产量,     1, 4, 16, 2},
    {参数::钙肥,    u"钙肥",      u"钙肥",              种类::文本, u"优等品钙镁磷肥",    控件::下拉框, 框架::产量,     1, 5, 16, 2},
    {参数::微肥,    u"微肥",      u"微肥",              种类::文本, u"硼酸",              控件::下拉框, 框架::产量,     1, 6, 16, 2},
}};
// clang-format on

inline constexpr const 字段描述& 描述(参数 p) { return 参数表[static_cast<size_t>(序号(p))]; }

// 位置: the captions of items 0 to 9.
QStringList 位置();

// 养分: the preset soil values, captions of items 10 to 27 with their start values; the
// fertiliser run compares Mg to Co against them as critical values. Made from 参数表, where
// a start value written without a point shows as an integer.
struct 养分项 {
    QStringView 名称;
    double 值;
    bool 整数; // shows without a decimal point
};
const std::array<养分项, 18>& 养分();
// The preset of a soil field (items 10 to 27) as a value and as the text it shows.
const 养分项& 养分之(参数 soilField);
QString 养分文本(const 养分项& item);

// 参数名: the names under which items 0 to 27 are looked for in an imported sheet.
QStringList 参数名();

// The fourteen preset target yields, 2250 to 12000 in steps of 750.
QStringList 预设目标产量();

// The choice list a drop-down offers at start (empty for the location drop-downs and for
// entries).
QStringList 初始选项(参数 p);

// The missing-value marker.
inline const QString 缺失 = QStringLiteral("--");

// A text that lasts as long as the program (a literal of its own) as a QString that refers
// to it: no copy, no allocation, no count of users shared between threads.
inline QString 原文(QStringView literal)
{
    return QString::fromRawData(literal.data(), literal.size());
}
