#pragma once
// The main form 主界面: builds every widget of the main window, implements the form port
// over them and binds the menu commands, the stage buttons and the size change
// of the information area to the program's handlers, each through the handler guard.
// A menu command runs once its menu has finished: queued, never inside the menu's
// activation, so that a dialog's event loop cannot delete a menu under the command.

#include "commands/commands.h"
#include "form/form_port.h"
#include "shell/geometry.h"
#include "window/info_area.h"

#include <QFrame>
#include <QString>

#include <array>
#include <optional>
#include <functional>
#include <utility>
#include <vector>

class QMainWindow;
class QMenuBar;
class 打印命令;
class 批量命令;

class 主界面 final : public QFrame, public 表单 {
public:
    // Builds the form into the master window, every field at its start value.
    主界面(QMainWindow* master, QString back_path);

    // Restores the last saved values from the backup file in back_path (start-up does, once,
    // before the window shows); a failed restore leaves the start values and is told below
    // the welcome text. When back_path holds no backup file, the newest one of the folders
    // that 其他数据文件夹 gives (asked only then) is restored, and that is told there.
    void 还原(const std::function<QStringList()>& 其他数据文件夹 = {});

    // A message of the start below the welcome text, after those before it: in red what
    // went wrong, in green what the user should know. It shows with every banner until a
    // command writes.
    enum class 启动消息种类 { 警示, 提示 };
    void 加启动消息(const QString& text, 启动消息种类 kind);

    // The form port.
    QString 值(参数 field) const override;
    void 设值(参数 field, const QString& text) override;
    QStringList 选项(参数 field) const override;
    void 设选项(参数 field, const QStringList& choices) override;
    void 聚焦(参数 field) override;
    void 清空() override;
    void 追加(const QString& text, 标签 tag) override;

    // Runs one handler through the handler guard; false when it ended with an error. `操作`
    // names what the user did, for the line the user reads (the handler's name when empty).
    bool 运行(const QString& handler, const std::function<void()>& body, const QString& 操作 = {});

    // The size-change handler of the information area: the fonts of the tags for the text
    // width w, and the banner and welcome text drawn anew while they are what the area
    // shows (no command has written since the last banner, or the area is empty). A
    // command's text stays; only its body text takes the new body font.
    using QFrame::resize;
    void resize(int w);

    // The open-file dialog of the import, with its title and the folder it starts in; the
    // empty text when cancelled. Tests replace it.
    std::function<QString(const QString& title, const QString& folder)> 选择文件;

    // Every font of the window at `percent` % of the size its layout gives it (the
    // information area's bracket fonts included, from the next size change on).
    void 设字体百分比(int percent);
    int 字体百分比() const { return 字体百分比_; }

    // The window's natural size with the current fonts: the least client width at which
    // every stage button, caption, the heading and the menu bar show their whole text
    // (entries down to their own minimum), and for a window `width` wide the client height
    // with every row at its size hint and the information area without text, and the height
    // of one of its body lines. The latter also sets the area's minimum height to 最少行数
    // body lines.
    int 自然宽() const;
    内容高度 自然高(int width);

    QWidget* 输入框(参数 field) const { return 输入_[static_cast<size_t>(序号(field))]; }
    信息区* 技术内容() const { return 技术内容_; }
    // "打印…" and "导出PDF…" of the information area and Ctrl+P.
    打印命令* 打印() const { return 打印_; }
    // "批量施肥建议…" of the information area and the .xlsx files dropped on it.
    批量命令* 批量() const { return 批量_; }
    const QString& welcome_text2() const { return welcome_text2_; }
    // What the start had to say below the welcome text, the messages joined by an empty line
    // (empty when the last saved values came back whole from back_path).
    QString 启动消息() const;
    // What the recommendation that the area shows recommended: the last run's, while
    // nothing but a note below it has been written to the area since it wrote its report.
    std::optional<推荐结果> 显示着的推荐() const;
    // The label of the command whose fixed text the area shows (a stage, 帮助, 关于), while
    // nothing but a note below it has been written since; empty otherwise.
    QString 显示着的文本名() const;

private:
    void 创建界面元素();
    QFont 字体(const char16_t* family, int points, bool bold) const;
    void 设字体(QWidget* w, const QFont& base);
    void 建菜单();
    void 建参数框(QWidget* central);
    void 建技术框();
    // Runs one command of the menu bar or a stage button through the handler guard.
    void 执行(const 命令& c);
    QString 选择导入文件();
    // An import set the fields (what it said of what it did not read, or nothing).
    void 已导入(const QString& handler, const QString& notice);

    QMainWindow* 主窗口_;
    QString back_path_;
    std::array<QWidget*, 参数个数> 输入_{};
    QMenuBar* mainmenubar_ = nullptr;
    信息区* 技术内容_ = nullptr;
    QString welcome_text2_;
    std::vector<std::pair<QString, 启动消息种类>> 启动消息_;
    std::optional<推荐结果> 上次推荐_;
    quint64 推荐写次数_ = 0;
    QString 文本名_;
    quint64 文本名写次数_ = 0;
    // The start's message goes with the banner until a command has written.
    bool 启动消息随横幅_ = true;
    // Where the last file picked for an import lies; empty before the first in this run.
    QString 上次导入文件夹_;
    int 字体百分比_ = 100;
    // Each widget that takes a font of the layout, with that font at 100 %.
    std::vector<std::pair<QWidget*, QFont>> 字体表_;
    打印命令* 打印_ = nullptr; // owned by the information area
    批量命令* 批量_ = nullptr; // owned by the information area
};
