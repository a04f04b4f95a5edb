#include "shell/geometry.h"

#include <string>

窗口几何 计算几何(int screenWidth, int screenHeight)
{
    窗口几何 g{};
    g.宽 = static_cast<int>(screenWidth * 0.8);
    g.高 = static_cast<int>(screenHeight * 0.6);
    g.x = static_cast<int>((screenWidth - g.宽) / 2.0);
    g.y = static_cast<int>((screenHeight - g.高) / 2.0);
    return g;
}

QString 几何文本(const 窗口几何& g)
{
    const std::string s = std::to_string(g.宽) + "x" + std::to_string(g.高) + "+"
        + std::to_string(g.x) + "+" + std::to_string(g.y);
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
