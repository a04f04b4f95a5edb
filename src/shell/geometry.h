#pragma once
// Size and place of the main window: 80 % of the screen's width and 60 % of its height,
// centred; every product and half truncated toward zero.

#include <QString>

struct 窗口几何 {
    int 宽;
    int 高;
    int x;
    int y;
};

窗口几何 计算几何(int screenWidth, int screenHeight);

// "{}x{}+{}+{}": width, height, x, y.
QString 几何文本(const 窗口几何& g);
