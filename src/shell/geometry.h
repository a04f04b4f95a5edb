#pragma once
// Size and place of the main window: 80 % of the screen's width and 60 % of its height,
// centred; every product and half truncated toward zero. Where that size is too small for
// the window's content, the window grows to its natural size within the available screen,
// and where even that is too small, every font of the window shrinks by one common factor.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

struct 窗口几何 {
    int 宽;
    int 高;
    int x;
    int y;
};

窗口几何 计算几何(int screenWidth, int screenHeight);

// "{}x{}+{}+{}": width, height, x, y.
QString 几何文本(const 窗口几何& g);

// The font factors tried, in percent, largest first: 100, 95 ... 60.
inline constexpr int 最大字体百分比 = 100;
inline constexpr int 最小字体百分比 = 60;
inline constexpr int 字体百分比步长 = 5;

// What the window's content needs, measured with every font at `percent` % of its size:
// the least width at which every button, caption and heading shows its whole text, and
// the height with every row at its size hint for a window `width` wide (the information
// area's body font follows its width).
struct 内容量尺 {
    std::function<int(int percent)> 自然宽;
    std::function<int(int percent, int width)> 自然高;
};

struct 窗口安排 {
    窗口几何 几何; // client size; x, y place the frame's top left corner
    int 字体百分比;
};

// The window for a screen of the given size. `available` is the part of the screen that
// windows may take (without the taskbar), in the screen's coordinates; `frame` is what the
// window system adds around the client area. Each dimension is the larger of the 80 % × 60 %
// size and the natural size, capped at the available room; the frame is placed by the
// centring formula and then kept inside the available part. The font factor is the largest
// at which the natural size fits; when none fits, the smallest, and the window takes the
// whole available room.
窗口安排 安排窗口(QSize screen, QRect available, QMargins frame, const 内容量尺& content);
