#include "shell/geometry.h"

#include <algorithm>
#include <optional>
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

namespace {
// `pos` moved as little as possible so that [pos, pos + extent) lies in [low, high); the
// low end wins when the extent does not fit.
int 放入(int pos, int extent, int low, int high)
{
    return std::max(low, std::min(pos, high - extent));
}
} // namespace

窗口安排 安排窗口(QSize screen, QRect available, QMargins frame, const 内容量尺& content)
{
    const 窗口几何 specified = 计算几何(screen.width(), screen.height());
    const int roomW = std::max(1, available.width() - frame.left() - frame.right());
    const int roomH = std::max(1, available.height() - frame.top() - frame.bottom());

    // The content measured at one font factor: its natural size, and the window it takes
    // when that fits.
    struct 量度 {
        int 宽, 高;
        内容高度 高度;
        std::optional<窗口几何> 窗口;
    };
    内容高度 last{};
    const auto 量 = [&](int percent) {
        const int naturalW = content.自然宽(percent);
        const int w = std::min(std::max(specified.宽, naturalW), roomW);
        const 内容高度 h = content.高度(percent, w);
        last = h;
        量度 m{naturalW, h.高(最少行数), h, std::nullopt};
        if (naturalW <= roomW && m.高 <= roomH)
            m.窗口 = 窗口几何{w, std::min(std::max(specified.高, h.高(自然行数)), roomH), 0, 0};
        return m;
    };
    // Each measure lays the whole window out: at full size first, which is all a screen of
    // the usual size needs; else at the factor that the room suggests (the content scales
    // with its fonts, save for fixed margins), then a step up or down at a time from there,
    // so that the largest factor that fits is found in two or three measures, not nine.
    窗口安排 out{{roomW, roomH, 0, 0}, 最小字体百分比};
    std::optional<内容高度> taken;
    const auto take = [&](const 量度& m, int percent) {
        out = {*m.窗口, percent};
        taken = m.高度;
    };
    const 量度 full = 量(最大字体百分比);
    if (full.窗口) {
        take(full, 最大字体百分比);
    } else {
        const double room = std::min(static_cast<double>(roomW) / std::max(1, full.宽),
                                     static_cast<double>(roomH) / std::max(1, full.高));
        int percent = static_cast<int>(room * 100) / 字体百分比步长 * 字体百分比步长;
        percent = std::clamp(percent, 最小字体百分比, 最大字体百分比 - 字体百分比步长);
        if (const 量度 first = 量(percent); first.窗口) {
            take(first, percent);
            for (int up = percent + 字体百分比步长; up < 最大字体百分比; up += 字体百分比步长) {
                const 量度 larger = 量(up);
                if (!larger.窗口)
                    break;
                take(larger, up);
            }
        } else {
            for (int down = percent - 字体百分比步长; down >= 最小字体百分比; down -= 字体百分比步长)
                if (const 量度 smaller = 量(down); smaller.窗口) {
                    take(smaller, down);
                    break;
                }
        }
    }
    // When nothing fits, the last measure was at the smallest factor, which the window takes.
    out.最大化 = taken.value_or(last).高(最大化行数) > roomH;
    窗口几何& g = out.几何;
    g.x = static_cast<int>((screen.width() - g.宽) / 2.0);
    g.y = static_cast<int>((screen.height() - g.高) / 2.0);
    g.x = 放入(g.x, g.宽 + frame.left() + frame.right(), available.left(), available.left() + available.width());
    g.y = 放入(g.y, g.高 + frame.top() + frame.bottom(), available.top(), available.top() + available.height());
    return out;
}
