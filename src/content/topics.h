#pragma once
// The stage texts: thirteen fixed guidance texts on peanut-seed production, each under its
// name. The buttons that show them, and the handlers behind those buttons, are commands
// (commands/commands.h).

#include <QStringView>

#include <array>

// One text: a leading line break, each line indented by 12 spaces (16 for a sub-item) and
// ending with a line break, then a closing run of 8 spaces (12 for 耕地选择).
struct 技术主题 {
    QStringView 名称;
    QStringView 文本;
};

// The thirteen texts, in the order of their buttons.
extern const std::array<技术主题, 13> 技术主题表;

// The text of that name; there is one for each row of 技术主题表.
const 技术主题& 主题(QStringView name);
