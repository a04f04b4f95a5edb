/*
 * Builds the welcome text and banner, and picks font sizes and a field width for the window's text
 * width. The 字段宽 of the chosen bracket is the kind of N that 居中 pads to.
 */
#include "content/welcome.h"

#include "shell/identity.h"

#include <QList>

#include <array>

QString 欢迎文本()
{
    // Lines 2 to 9 without their indentation: 4 spaces for 2 to 6, 12 for the notes.
    static constexpr std::array<QStringView, 8> 行 = {
        u"本软件为花生种子生产提供技术指导。",
        u"单击栽培技术要点下的按钮获得相关信息。",
        u"根据土壤养分状况、pH值等参数精准确定施肥品种和用量。",
        u"请先在软件中上部参数区输入花生地的土壤矿质营养、有机质和pH测定值,",
        u"以及输入或选择花生地面积、目标产量、拟选用的化肥种类。",
        u"备注：",
        u"土壤参数中交换性钙单位为：cmol/㎏，有机质单位为g/㎏，其余都为㎎/㎏。",
        u"土壤容重单位为g/cm³;耕地面积单位为公顷；目标产量单位为：㎏/公顷。",
    };
    QString text = QString(26, QLatin1Char(' ')) + QLatin1Char('\n');
    for (size_t i = 0; i < 行.size(); ++i)
        text += QString(i < 5 ? 4 : 12, QLatin1Char(' ')) + 行[i].toString() + QLatin1Char('\n');
    return text + QString(8, QLatin1Char(' '));
}

QString 横幅()
{
    return QStringLiteral("欢迎使用《") + app_name + QStringLiteral("》!");
}

// The tests run from wide to narrow, so each needs only its lower bound: a width of 1000 fails
// 1135, passes 981 and gets bracket 6. Reordering them would hide the narrower brackets.
宽度档 选宽度档(int w)
{
    // clang-format off
    if (w >= 1903) return {1, 42, 24, 47};
    if (w >= 1719) return {2, 42, 24, 45};
    if (w >= 1519) return {3, 36, 18, 43};
    if (w >= 1423) return {4, 36, 18, 38};
    if (w >= 1135) return {5, 28, 16, 39};
    if (w >= 981)  return {6, 16, 12, 70};
    if (w >= 717)  return {7, 14, 11, 53};
    if (w >= 608)  return {8, 14, 11, 41};
    if (w >= 509)  return {9, 14, 11, 31};
    return {10, 14, 11, 27};
    // clang-format on
}

QString 居中(const QString& banner, int N)
{
    // Counts code points, so a character stored as two UTF-16 units counts once.
    const int L = static_cast<int>(banner.toUcs4().size());
    if (L >= N)
        return banner;
    // With L = 10 and N = 27, 8 asterisks go left and 9 right.
    const int left = (N - L) / 2;
    return QString(left, QLatin1Char('*')) + banner + QString(N - L - left, QLatin1Char('*'));
}
