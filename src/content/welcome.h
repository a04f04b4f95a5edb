#pragma once
// The welcome banner and welcome text of the information area, and the width brackets
// that choose their font sizes.

#include <QString>

// The welcome text: a line of 26 spaces, nine lines in all, then a closing run of 8 spaces.
QString 欢迎文本();

// "欢迎使用《青垄宝典》!"
QString 横幅();

struct 宽度档 {
    int 档;         // 1 to 10
    int 横幅字号;   // tag2, points
    int 正文字号;   // tag1, points
    int 字段宽;     // N, characters the banner is centred in
};

// The bracket for the text width w (pixels, without the scroll bar). The gaps of the
// table (717, 981, 1719) join the bracket above them: 7, 6 and 2.
宽度档 选宽度档(int w);

// The banner centred with asterisks in a field of N characters; the odd one goes right.
// A banner at least N long is used unchanged.
QString 居中(const QString& banner, int N);
