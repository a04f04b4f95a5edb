#pragma once
// The program asks for its fonts by their Chinese names, "宋体" (a serif Song face) and
// "华文黑体" (a sans-serif Hei face). Where they are not installed, these substitutes take
// their place, in order, so that Chinese shows on Windows and Linux alike.
#include <QString>

void 安装字体替代();

// The family that a font asked for as `family` ("宋体", "华文黑体") takes: the family
// itself where it is installed, else the first of its substitutes that is (the family itself
// when none is); looked up once. A font made with it is found at once each time one of its
// sizes is loaded, where a font asked for by a missing name has the system sort every
// installed font for that name's fallbacks first. The substitutes after it become its own,
// so that a character it lacks is looked for in the same families, in the same order.
QString 字体族(const QString& family);
