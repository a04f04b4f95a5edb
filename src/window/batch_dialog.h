#pragma once
// 批量施肥建议: tarvo-batch's run of a whole sheet, from the window. The dialog takes the lab's
// sheet (化验结果表), the output workbook (施肥建议表) and, when asked, the cards' PDF; it shows
// what the run will make of the sheet before anything runs (batch/batch.h: 预览批表), runs
// 施肥建议表 on a thread of its own with a progress bar, and says at the end how many plots
// were written. It never touches the window's form or its backup file: the run works on its
// own in-memory forms.
//
// Threads: the review and the run each work on a QThread; the dialog polls the run's
// atomics with a timer and never lets a thread outlive it (closing it while a run works
// cancels the run and waits for it, at most about a second). A QThread, not a thread of the
// system's own making: what Qt keeps for a thread (the run's font caches and font files, when
// it makes cards) is then let go by that thread as its last work, where for a thread that Qt
// did not start, Windows' Qt lets it go later on a watcher thread of its own, beside the
// threads still at work.
//
// The entry point is 批量命令: "批量施肥建议…" in the information area's context menu, and an
// .xlsx, .xls or .csv file dropped on the area.

#include "batch/batch.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;
class 信息区;
class 打印命令;
struct 批预览;
struct 批处理结果;

class 批量施肥对话框 final : public QDialog {
public:
    explicit 批量施肥对话框(QWidget* parent);
    // Cancels a run that still works and waits for it and for the review.
    ~批量施肥对话框() override;

    // The input as if picked with 浏览…: the outputs follow it unless the user set them, and
    // the review starts. Ignored while a run works.
    void 设输入(const QString& path);
    bool 运行中() const { return 运行线程_ != nullptr; }

    // What the dialog asks of the user and of the system; tests replace them.
    // The open dialog for the input: its title and the folder it starts in; empty when cancelled.
    std::function<QString(const QString& title, const QString& folder)> 选择输入;
    // A save dialog: its title, the suggested path and the name filter; empty when cancelled.
    std::function<QString(const QString& title, const QString& suggested, const QString& filter)> 选择保存;
    // Opens a file or a folder with the system's program for it; false when it could not.
    std::function<bool(const QUrl& url)> 打开网址;

    // Closing (关闭, the title bar, Esc) stops a run that works and waits for it first.
    void reject() override;

private:
    void 建界面();
    // Runs a button's work through the handler guard, its failure in red in the dialog.
    void 执行(const QString& handler, const std::function<void()>& body);
    void 浏览输入();
    void 浏览输出();
    void 浏览卡片();
    void 保存模板();
    void 开始();
    void 取消();
    void 打开(const QUrl& url);
    void 输入改了();
    void 开始预览(const QString& input);
    void 预览到了(const QString& input, const 批预览& review);
    void 清除预览(const QString& note);
    void 显示警告(const QStringList& warnings);
    // The units the two lists say, where they differ from the headings'.
    void 单位改了();
    void 显示单位(const 批预览& review);
    void 显示地块(const 批预览& review);
    void 轮询();
    void 运行结束(const 批处理结果& result);
    // Stops a run that works and waits for its thread (and the review's).
    void 停下并等待();
    void 更新按钮();
    void 说(const QString& text, bool red);

    QLineEdit* 输入_ = nullptr;
    QLineEdit* 输出_ = nullptr;
    QCheckBox* 要卡片_ = nullptr;
    QLineEdit* 卡片_ = nullptr;
    QPushButton* 卡片浏览_ = nullptr;
    QLabel* 概况_ = nullptr;
    QLabel* 警告_ = nullptr;
    QLabel* 单位_ = nullptr;
    // The units the area and the target yield are read in: 公顷 or 亩 (and 平方米 where the
    // heading says so), the heading's unit to begin with.
    QComboBox* 面积单位_ = nullptr;
    QComboBox* 产量单位_ = nullptr;
    QLabel* 错误_ = nullptr;
    QTableWidget* 列表_ = nullptr;
    QTableWidget* 地块表_ = nullptr;
    QProgressBar* 进度条_ = nullptr;
    QLabel* 用时_ = nullptr;
    QLabel* 结果_ = nullptr;
    QPushButton* 开始_ = nullptr;
    QPushButton* 取消_ = nullptr;
    QPushButton* 关闭_ = nullptr;
    QPushButton* 模板_ = nullptr;
    QPushButton* 打开结果_ = nullptr;
    QPushButton* 打开文件夹_ = nullptr;
    QTimer* 计时器_ = nullptr;

    // The outputs follow the input until the user sets them.
    bool 输出自定_ = false;
    bool 卡片自定_ = false;
    // The input the review shown is of; 开始 waits for a review without error of the input.
    QString 预览了_;
    bool 预览可运行_ = false;
    QStringList 预览警告_;
    std::shared_ptr<批预览> 预览_; // the review shown, in the units chosen
    单位选择 选单位_;
    // The review of the input in the field once it is done (a later one waits for it).
    std::unique_ptr<QThread> 预览线程_;
    QString 预览中_;
    QString 待预览_;

    // The run: its thread, what it reports, and what it was started on.
    std::unique_ptr<QThread> 运行线程_;
    std::atomic<bool> 取消标志_{false};
    std::atomic<long long> 已完成_{0};
    std::atomic<long long> 总数_{0};
    std::atomic<bool> 已结束_{false};
    std::unique_ptr<批处理结果> 结果值_;
    QElapsedTimer 计时_;
    QString 运行输出_;
    bool 输出原有_ = false;
    QString 上次输出_; // the output of the last run that wrote one
    QString 上次文件夹_; // where the last file picked in this dialog lies
};

// "批量施肥建议…" below "导出PDF…" in the area's context menu, and .xlsx, .xls and .csv files dropped on the
// area: each opens the dialog (one at a time; it comes to the front when open) once the
// menu's activation or the drop has ended (queued). A failure is told in the area.
class 批量命令 final : public QObject {
public:
    批量命令(信息区* area, 打印命令& menu, QWidget* window);

    // Opens the dialog, on that input when one is given.
    void 打开(const QString& input = {});
    // The open dialog, none when closed.
    批量施肥对话框* 对话框() const { return 对话框_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    信息区* area_;
    QWidget* viewport_; // the area's, where files are dropped
    QWidget* window_;
    QPointer<批量施肥对话框> 对话框_;
};
