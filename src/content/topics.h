#pragma once
// The stage texts: thirteen fixed guidance texts on peanut-seed production, the buttons
// that show them and the handlers behind those buttons.

#include "form/form_port.h"

#include <QStringView>

#include <array>

using 处理函数 = void (*)(上下文&);

// One stage: the button's label, the handler it runs, and the text that handler shows.
// Label, handler and text share one name except in seven rows (e.g. the button
// "科学干燥" runs 干燥, which shows the text 科学干燥).
struct 技术主题 {
    QStringView 按钮;
    QStringView 处理名;
    QStringView 文本名;
    处理函数 处理;
    // A leading line break, each line indented by 12 spaces (16 for a sub-item) and ending
    // with a line break, then a closing run of 8 spaces (12 for 耕地选择).
    QStringView 文本;
};

// The thirteen stages with a text, in button order.
extern const std::array<技术主题, 13> 技术主题表;

// The fourteen stage-button labels in layout order: the thirteen stages, with the
// balanced-fertilisation button "平衡施肥" fifth.
extern const std::array<QStringView, 14> 技术按钮;

// The common steps of the commands that show a fixed text: save the form, clear the
// information area, append the text as body text. A save that fails (throws) ends the
// command before the area is touched.
void 保存并显示(上下文& c, QStringView text);

void 耕地选择(上下文& c);
void 花生良种(上下文& c);
void 地膜覆盖(上下文& c);
void 种植(上下文& c);
void 水分管理(上下文& c);
void 化学除草(上下文& c);
void 生长调控(上下文& c);
void 病虫防控(上下文& c);
void 收获(上下文& c);
void 干燥(上下文& c);
void 检测(上下文& c);
void 包装(上下文& c);
void 存放(上下文& c);
