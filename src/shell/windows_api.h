#pragma once
// The Windows API, for the few places that call it directly, without the macros that
// would clash with the C++ library (min, max) and without what the program never uses.

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
