#pragma once
// A console program that writes PDF files needs a GUI application (QPdfWriter and the fonts
// come with one) but no display: on Linux it runs on the offscreen platform unless
// QT_QPA_PLATFORM names another; on Windows on the default windows platform, whose fonts
// (GDI) are the system's. The program's font substitutions are installed.

#include <QCoreApplication>

#include <memory>

std::unique_ptr<QCoreApplication> 无窗口图形应用(int& argc, char** argv);
