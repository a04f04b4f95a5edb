#pragma once
// The program asks for its fonts by their Chinese names, "宋体" (a serif Song face) and
// "华文黑体" (a sans-serif Hei face). Where they are not installed, these substitutes take
// their place, in order, so that Chinese shows on Windows and Linux alike.
void 安装字体替代();
