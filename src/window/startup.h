#pragma once
// Start-up of the program up to the event loop: the root window sized from the primary
// screen, the data folder, the main form with the last saved values, title and geometry.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMainWindow;
class QWidget;
class 主界面;

struct 主窗口 {
    std::unique_ptr<QMainWindow> 窗口;
    主界面* 界面; // owned by the window
};

// Runs the start-up steps in their order; 找数据文件夹 finds or creates the data folder
// (start-up passes the drive search, tests a folder of their own), 其他数据文件夹 gives the
// folders where an earlier backup file may lie when the data folder holds none (asked only
// then). Shows nothing.
主窗口 启动(const std::function<QString()>& 找数据文件夹, const std::function<QStringList()>& 其他数据文件夹 = {});

// Brings the window to the front and gives it the keyboard: out of the task bar when it was
// minimised (to the size it had), above the other windows, active.
void 唤起窗口(QWidget* window);
