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

// The information area's lines of body text: the natural height gives it 自然行数; the
// fonts shrink until the content fits with 最少行数; a window that can give it fewer than
// 最大化行数 even with the whole available height opens maximised.
inline constexpr int 自然行数 = 8;
inline constexpr int 最少行数 = 4;
inline constexpr int 最大化行数 = 6;

// The client height for a window of some width: every row at its size hint and the
// information area's frame and margins (无正文), and one body line of the area (每行).
struct 内容高度 {
    int 无正文;
    int 每行;
    int 高(int lines) const { return 无正文 + lines * 每行; }
    // The whole lines that a client area `height` high gives the information area.
    int 行数(int height) const { return 每行 > 0 ? (height - 无正文) / 每行 : 0; }
};

// What the window's content needs, measured with every font at `percent` % of its size:
// the least width at which every button, caption and heading shows its whole text, and the
// height for a window `width` wide (the information area's body font follows its width).
struct 内容量尺 {
    std::function<int(int percent)> 自然宽;
    std::function<内容高度(int percent, int width)> 高度;
};

struct 窗口安排 {
    窗口几何 几何; // client size; x, y place the frame's top left corner
    int 字体百分比;
    bool 最大化 = false; // the window opens maximised; 几何 is its size when restored
};

// The window for a screen of the given size. `available` is the part of the screen that
// windows may take (without the taskbar), in the screen's coordinates; `frame` is what the
// window system adds around the client area. The width is the larger of 80 % of the screen
// and the natural width, the height the larger of 60 % and the natural height (the area at
// 自然行数 lines), each capped at the available room; the frame is placed by the centring
// formula and then kept inside the available part. The font factor is the largest at which
// the natural width and the height with the area at 最少行数 lines fit; when none fits, the
// smallest, and the window takes the whole available room. Where the available height
// leaves the area fewer than 最大化行数 lines, the window opens maximised.
窗口安排 安排窗口(QSize screen, QRect available, QMargins frame, const 内容量尺& content);
