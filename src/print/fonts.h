#pragma once
// The program asks for its fonts by their Chinese names, "宋体" (a serif Song face) and
// "华文黑体" (a sans-serif Hei face). Where they are not installed, these substitutes take
// their place, in order, so that Chinese shows on Windows and Linux alike. Installed once at
// start, before any other thread exists: Qt's table of substitutes is one for the process,
// and it is read without a lock wherever a font is looked up.
#include <QStringList>

void 安装字体替代();

// The families that a font asked for as `family` ("宋体", "华文黑体") takes, for
// QFont::setFamilies: the family itself where it is installed, else the first of its
// substitutes that is, followed by the substitutes after it (the family alone when none is
// installed); looked up once for the substitutes it has. A font made with them is found at
// once each time one of its sizes is loaded, where a font asked for by a missing name has the
// system sort every installed font for that name's fallbacks first; a character that the
// face lacks is looked for in the same families, in the same order. Qt's table of
// substitutes is only read, never changed.
QStringList 字体族(const QString& family);
