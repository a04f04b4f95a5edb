#pragma once
// GB18030 (which contains GBK and GB2312) decoded by the program itself, with tables made
// once from the C library's converter (make_gb18030_table.py, glibc 2.36): the same text on
// every system, where Windows has code page 54936 and Linux iconv, but Wine neither and the
// Windows build no iconv. The mapping is glibc's, in which the codes that GB18030-2000 left
// in the private use area (the vertical forms at A6D9-A6F3, the radicals and CJK extension
// characters at FE50-FEA0, the euro sign at A2E3) give their characters; Windows' 54936
// and 936 still give private use code points there. Single bytes are ASCII (0x80 is the euro sign, as code page
// 936 has it); two-byte codes from the table (six of them
// characters beyond the basic plane); four-byte codes of the basic plane from its
// runs, those from 90 30 81 30 up the supplementary planes in order. A byte that begins
// no valid code, and a code that is not assigned, give U+FFFD.

#include <QString>

#include <string_view>

QString GB18030文本(std::string_view bytes);
