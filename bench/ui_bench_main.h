/*
 * Supplies the entry point for benchmark programs that open the real window. The macro expands to
 * a complete main, so a program uses it once, outside any namespace.
 */
#pragma once
// main() of the benchmarks that drive the real window, offscreen.
#include "print/fonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The platform must be set before QApplication is constructed, because Qt picks its platform
// plugin there. The application object then outlives the benchmarks, whose widgets need it.
#define TARVO_UI_BENCHMARK_MAIN()                                                           \
    int main(int argc, char** argv)                                                         \
    {                                                                                       \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                            \
        QApplication app(argc, argv);                                                       \
        安装字体替代();                                                                     \
        benchmark::Initialize(&argc, argv);                                                 \
        benchmark::RunSpecifiedBenchmarks();                                                \
        benchmark::Shutdown();                                                              \
        return 0;                                                                           \
    }
