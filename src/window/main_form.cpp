#include "window/main_form.h"

#include "commands/commands.h"
#include "commands/import.h"
#include "persistence/backup.h"
#include "persistence/backup_start.h"
#include "print/fonts.h"
#include "content/welcome.h"
#include "shell/diagnostic.h"
#include "shell/guard.h"
#include "window/batch_dialog.h"
#include "window/print_commands.h"
#include "window/user_folders.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

namespace {

QFont 基本字体(const char16_t* family, int points, bool bold)
{
    QFont f(字体族(QString::fromUtf16(family)), points);
    f.setBold(bold);
    return f;
}

QFont 缩放(QFont f, int percent)
{
    if (percent != 100)
        f.setPointSizeF(f.pointSizeF() * percent / 100.0);
    return f;
}

// A field asks for a width of N characters of its font (0: the toolkit's default), but
// may shrink below it: the window's natural width counts each field at its minimum, two
// characters, and a drop-down at the width at which its longest choice shows whole.
template <typename Base>
class 字段 final : public Base {
public:
    字段(QWidget* parent, int chars) : Base(parent), chars_(chars) {}
    QSize sizeHint() const override
    {
        QSize s = Base::sizeHint();
        if (chars_ > 0)
            s.setWidth(QFontMetrics(this->font()).horizontalAdvance(QLatin1Char('0')) * chars_ + 12);
        return s;
    }
    QSize minimumSizeHint() const override
    {
        QSize s = Base::minimumSizeHint();
        const QFontMetrics metrics(this->font());
        int width = metrics.horizontalAdvance(QLatin1Char('0')) * 2 + 12;
        if constexpr (std::is_same_v<Base, QComboBox>) {
            // Measured here, with the current font: the toolkit keeps the minimum of the
            // first font.
            int text = 0;
            for (int i = 0; i < this->count(); ++i)
                text = std::max(text, metrics.horizontalAdvance(this->itemText(i)));
            if (text > 0) {
                QStyleOptionComboBox option;
                this->initStyleOption(&option);
                width = std::max(width, this->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                                        QSize(text, metrics.height()), this).width());
            }
        }
        s.setWidth(width);
        return s;
    }

private:
    int chars_;
};

// The styles: backgrounds and text colours by palette, which every platform style honours
// for frames, captions and entries. Only the stage buttons take a style sheet, as a native
// button style may ignore a palette's button colour.
void 着色(QWidget* w, QPalette::ColorRole role, const char16_t* colour, bool fill = false)
{
    QPalette p = w->palette();
    p.setColor(role, QColor(QString::fromUtf16(colour)));
    w->setPalette(p);
    if (fill)
        w->setAutoFillBackground(true);
}

constexpr const char16_t* 背景色[2] = {u"wheat", u"cornsilk"};

QFrame* 分隔线(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(2);
    着色(line, QPalette::Window, u"red", true);
    return line;
}

const QString 按钮样式 = QStringLiteral("QPushButton { background-color: skyblue; color: green; }");
const QString 菜单样式 = QStringLiteral("QMenuBar { border: 2px inset gray; }"
                                        "QMenuBar::item:selected { border: 1px solid gray; }");


struct 框架布局 {
    框架 框;
    const char16_t* 名称;
    int 列数;
    int 权重;
    std::array<int, 10> 最小列宽;
    QFont 字段字体;
};

} // namespace

主界面::主界面(QMainWindow* master, QString back_path)
    : QFrame(master), 主窗口_(master), back_path_(std::move(back_path))
{
    选择文件 = [this](const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileName(this, title, folder, 表格文件类型);
    };
    创建界面元素();
    打印_ = new 打印命令(*this, 技术内容_, 主窗口_);
    打印_->显示着的推荐 = [this] { return 显示着的推荐(); };
    打印_->显示着的文本名 = [this] { return 显示着的文本名(); };
    批量_ = new 批量命令(技术内容_, *打印_, 主窗口_);
}

void 主界面::创建界面元素()
{
    auto* central = new QWidget(主窗口_);
    // The content asks the window for no size: start-up sizes the window from the screen
    // and the content's natural size, and the user may then make it smaller than the
    // content, which is squeezed, so that every width of the information area is reachable.
    central->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* stack = new QVBoxLayout(central);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    主窗口_->setCentralWidget(central);
    // The form's own container stands at the top and holds nothing.
    setParent(central);
    setFixedHeight(0);
    stack->addWidget(this);

    建菜单();
    stack->addWidget(分隔线(central));

    建参数框(central);

    stack->addWidget(分隔线(central));
    建技术框();

    技术内容_ = new 信息区(central);
    技术内容_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    技术内容_->setMaximumHeight(技术内容_->sizeHint().height());
    stack->addSpacing(2);
    stack->addWidget(技术内容_, 1);
    stack->addSpacing(2);
    stack->addStretch(0);
    技术内容_->尺寸改变 = [this](int w) {
        运行(QStringLiteral("resize"), [this, w] { resize(w); }, QStringLiteral("改变窗口大小"));
    };

}

void 主界面::还原(const std::function<QStringList()>& 其他数据文件夹)
{
    // Leftovers of cut-short saves are cleared away first; a missing or damaged backup file
    // leaves the start values, and what the start found is kept for the welcome text.
    守护(
        QStringLiteral("还原"),
        [&] {
            if (const QString failed = 启动还原(*this, back_path_); !failed.isEmpty())
                加启动消息(failed, 启动消息种类::警示);
            else if (const QString found = 还原早先备份(*this, back_path_, 其他数据文件夹); !found.isEmpty())
                加启动消息(found, 启动消息种类::提示);
        },
        [this](const QString& message) { 加启动消息(message, 启动消息种类::警示); }, QStringLiteral("恢复上次保存的数据"));
}

void 主界面::加启动消息(const QString& text, 启动消息种类 kind) { 启动消息_.emplace_back(text, kind); }

QString 主界面::启动消息() const
{
    QStringList texts;
    for (const auto& [text, kind] : 启动消息_)
        texts << text;
    return texts.join(QStringLiteral("\n\n"));
}

void 主界面::建参数框(QWidget* central)
{
    auto* stack = static_cast<QVBoxLayout*>(central->layout());
    // clang-format off
    const std::array<框架布局, 3> 布局 {{
        {框架::位置参数, u"位置参数", 10, 200, {20, 25, 25, 25, 25, 25, 25, 30, 30, 20}, 基本字体(u"宋体", 14, true)},
        {框架::土壤养分, u"土壤养分",  9, 200, {20, 20, 20, 20, 20, 20, 20, 20, 20},     基本字体(u"宋体", 18, true)},
        {框架::产量,     u"产量",      7, 600, {50, 100, 100, 100, 100, 100, 100},       基本字体(u"宋体", 16, true)},
    }};
    // clang-format on
    const QFont 标题字体 = 基本字体(u"宋体", 14, false);
    for (const 框架布局& l : 布局) {
        auto* frame = new QFrame(central);
        frame->setObjectName(QString::fromUtf16(l.名称));
        着色(frame, QPalette::Window, 背景色[1], true);
        // The fields take the frame's font as they are made, resolved once for the frame:
        // given to each field afterwards, it would lay each field's text out again and each
        // drop-down's list (and the list's popup) with it.
        设字体(frame, l.字段字体);
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(0);
        for (int c = 0; c < l.列数; ++c) {
            grid->setColumnMinimumWidth(c, l.最小列宽[static_cast<size_t>(c)]);
            grid->setColumnStretch(c, l.权重);
        }
        for (const 字段描述& d : 参数表) {
            if (d.框 != l.框)
                continue;
            const size_t i = static_cast<size_t>(序号(d.字段));
            auto* caption = new QLabel(d.标题.toString(), frame);
            caption->setObjectName(d.名称.toString() + QStringLiteral("Label"));
            着色(caption, QPalette::Window, 背景色[1], true);
            caption->setTextFormat(Qt::PlainText);
            设字体(caption, 标题字体);
            caption->setAlignment(Qt::AlignCenter);
            caption->setContentsMargins(d.标题间距, d.标题间距, d.标题间距, d.标题间距);
            grid->addWidget(caption, d.行 - 1, d.列);

            // Colour first: a widget that gets it after its text lays it out again.
            QWidget* input = nullptr;
            if (d.件 == 控件::下拉框) {
                auto* combo = new 字段<QComboBox>(frame, d.宽度);
                着色(combo, QPalette::Text, u"red");
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setCompleter(nullptr); // typed text stays as typed
                combo->lineEdit()->setAlignment(Qt::AlignCenter);
                combo->lineEdit()->setMaxLength(字段最大长度);
                combo->addItems(初始选项(d.字段));
                combo->setEditText(d.初值.toString());
                // Qt on Linux announces a combo box by its description, not its name.
                combo->setAccessibleDescription(d.标题.toString());
                input = combo;
            } else {
                auto* edit = new 字段<QLineEdit>(frame, d.宽度);
                着色(edit, QPalette::Text, u"red");
                edit->setAlignment(Qt::AlignCenter);
                edit->setMaxLength(字段最大长度);
                edit->setText(d.初值.toString());
                input = edit;
            }
            input->setObjectName(d.名称.toString());
            input->setAccessibleName(d.标题.toString());
            input->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            caption->setBuddy(input);
            grid->addWidget(input, d.行, d.列);
            输入_[i] = input;
        }
        stack->addWidget(frame);
    }

}

void 主界面::建菜单()
{
    mainmenubar_ = new QMenuBar(主窗口_);
    mainmenubar_->setObjectName(QStringLiteral("mainmenubar"));
    设字体(mainmenubar_, 基本字体(u"宋体", 18, true));
    mainmenubar_->setNativeMenuBar(false);
    mainmenubar_->setStyleSheet(菜单样式);
    主窗口_->setMenuBar(mainmenubar_);
    for (const 命令& c : 菜单命令()) {
        QAction* action = mainmenubar_->addAction(c.标签.toString());
        action->setObjectName(c.处理名.toString());
        connect(action, &QAction::triggered, this, [this, &c] { 执行(c); }, Qt::QueuedConnection);
    }
}

void 主界面::建技术框()
{
    auto* frame = new QFrame(parentWidget());
    frame->setObjectName(QStringLiteral("技术"));
    着色(frame, QPalette::Window, 背景色[1], true);
    frame->setStyleSheet(按钮样式);
    const std::span<const 命令> buttons = 按钮命令();
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(0);
    for (int c = 0; c < 每行按钮数; ++c) {
        grid->setColumnMinimumWidth(c, 30);
        grid->setColumnStretch(c, 600);
    }
    auto* title = new QLabel(QStringLiteral("技术要点"), frame);
    title->setObjectName(QStringLiteral("技术标签1"));
    着色(title, QPalette::WindowText, u"green");
    title->setTextFormat(Qt::PlainText);
    设字体(title, 基本字体(u"宋体", 28, true));
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 10, 0, 10);
    grid->addWidget(title, 0, 0, 1, 每行按钮数);

    const QFont buttonFont = 基本字体(u"华文黑体", 18, true);
    for (size_t n = 0; n < buttons.size(); ++n) {
        const 命令& c = buttons[n];
        auto* button = new QPushButton(c.标签.toString(), frame);
        button->setObjectName(c.标签.toString());
        设字体(button, buttonFont);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, &c] { 执行(c); });
        const int i = static_cast<int>(n);
        grid->addWidget(button, 1 + i / 每行按钮数, i % 每行按钮数);
    }
    static_cast<QVBoxLayout*>(parentWidget()->layout())->addWidget(frame);
}

QFont 主界面::字体(const char16_t* family, int points, bool bold) const
{
    return 缩放(基本字体(family, points, bold), 字体百分比_);
}

void 主界面::设字体(QWidget* w, const QFont& base)
{
    w->setFont(缩放(base, 字体百分比_));
    字体表_.emplace_back(w, base);
}

void 主界面::设字体百分比(int percent)
{
    if (percent == 字体百分比_)
        return;
    字体百分比_ = percent;
    for (const auto& [w, base] : 字体表_)
        w->setFont(缩放(base, percent));
    技术内容_->设字体百分比(percent);
    技术内容_->setMaximumHeight(技术内容_->sizeHint().height());
}

namespace {
// The minimum size of the window's content after a change of fonts. Laid out only when the
// event loop runs, the layouts still hold the sizes of the fonts before: each frame's
// layout and its place in the stack are invalidated first.
QSize 内容最小尺寸(QWidget* central)
{
    central->ensurePolished();
    for (QObject* child : central->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            if (w->layout())
                w->layout()->invalidate();
            w->updateGeometry();
        }
    central->layout()->invalidate();
    return central->layout()->minimumSize();
}
} // namespace

int 主界面::自然宽() const
{
    mainmenubar_->ensurePolished();
    return std::max(内容最小尺寸(主窗口_->centralWidget()).width(), mainmenubar_->sizeHint().width());
}

内容高度 主界面::自然高(int width)
{
    // The body font that the information area will take at this width.
    const int textWidth = width - 技术内容_->视口外框().width();
    const QFont body = 字体(u"宋体", 选宽度档(textWidth).正文字号, false);
    const int least = std::min(技术内容_->行高(body, 最少行数), 技术内容_->maximumHeight());
    技术内容_->setMinimumHeight(least);
    mainmenubar_->ensurePolished();
    const int total = mainmenubar_->sizeHint().height() + 内容最小尺寸(主窗口_->centralWidget()).height();
    return {total - least + 技术内容_->行高(body, 0), QFontMetrics(body).lineSpacing()};
}

void 主界面::执行(const 命令& c)
{
    const QString handler = c.处理名.toString();
    命令保存 save([this] { 备份(*this, back_path_); });
    const quint64 since = 技术内容_->写次数();
    const bool done = 技术内容_->运行(
        handler,
        [this, &c, &save] {
            命令上下文 context{{*this, std::ref(save)},
                               [this] { return 选择导入文件(); },
                               [this] { 主窗口_->close(); },
                               [this](const 推荐结果& r) {
                                   上次推荐_ = r;
                                   推荐写次数_ = 技术内容_->正文写次数();
                               },
                               [this, &c](const QString& notice) { 已导入(c.处理名.toString(), notice); }};
            c.处理(context, c);
        },
        c.保留信息 ? 信息区::失败时::附于其后 : 信息区::失败时::替换, c.标签.toString());
    if (done && 显示固定文本(c)) {
        文本名_ = c.标签.toString();
        文本名写次数_ = 技术内容_->正文写次数();
    }
    // What the command's last save said, when it failed, follows what the command showed,
    // which shows from its beginning as any command's text does. Every command that saves
    // writes the area anew, so a later save that succeeds never leaves the message beside
    // its text.
    if (!save.失败().isEmpty()) {
        诊断(handler, save.失败());
        const bool wrote = 技术内容_->写次数() != since;
        技术内容_->告知(save.失败(), since, 信息区::失败时::附于其后);
        if (wrote)
            技术内容_->显示开头();
    }
}

void 主界面::已导入(const QString& handler, const QString& notice)
{
    // The import's earlier failure or notice goes; a new notice follows the area's text.
    技术内容_->去附言(handler);
    if (!notice.isEmpty())
        技术内容_->附言(notice, 信息区::附言类::提示, handler);
    else if (技术内容_->document()->isEmpty())
        resize(技术内容_->viewport()->width()); // the failure had replaced the banner
}

std::optional<推荐结果> 主界面::显示着的推荐() const
{
    if (上次推荐_ && 技术内容_->正文写次数() == 推荐写次数_)
        return 上次推荐_;
    return std::nullopt;
}

QString 主界面::显示着的文本名() const
{
    return !文本名_.isEmpty() && 技术内容_->正文写次数() == 文本名写次数_ ? 文本名_ : QString();
}

QString 主界面::选择导入文件()
{
    const QString folder = 上次导入文件夹_.isEmpty() ? 文档文件夹() : 上次导入文件夹_;
    const QString path = 选择文件(QStringLiteral("导入耕地参数"), folder);
    if (!path.isEmpty())
        上次导入文件夹_ = QFileInfo(path).absolutePath();
    return path;
}

QString 主界面::值(参数 field) const
{
    QWidget* w = 输入框(field);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return static_cast<QLineEdit*>(w)->text();
}

void 主界面::设值(参数 field, const QString& text)
{
    QWidget* w = 输入框(field);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else
        static_cast<QLineEdit*>(w)->setText(text);
}

QStringList 主界面::选项(参数 field) const
{
    QStringList out;
    if (auto* combo = qobject_cast<QComboBox*>(输入框(field)))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

void 主界面::设选项(参数 field, const QStringList& choices)
{
    auto* combo = qobject_cast<QComboBox*>(输入框(field));
    if (!combo)
        return;
    // Replacing the list must not change what the field holds.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(choices);
    combo->setEditText(text);
}

void 主界面::聚焦(参数 field) { 输入框(field)->setFocus(Qt::OtherFocusReason); }

void 主界面::清空() { 技术内容_->清空(); }

void 主界面::追加(const QString& text, 标签 tag) { 技术内容_->追加(text, tag); }

bool 主界面::运行(const QString& handler, const std::function<void()>& body, const QString& 操作)
{
    return 技术内容_->运行(handler, body, 信息区::失败时::替换, 操作);
}

void 主界面::resize(int w)
{
    welcome_text2_ = 欢迎文本();
    const 宽度档 档 = 选宽度档(w);
    QTextCharFormat& tag2 = 技术内容_->格式(标签::tag2);
    // The brackets choose by width alone; their fonts follow the window's font factor.
    tag2.setFont(字体(u"宋体", 档.横幅字号, false));
    tag2.setForeground(QColor(QStringLiteral("red")));
    QTextCharFormat& tag1 = 技术内容_->格式(标签::tag1);
    const QFont body = 字体(u"宋体", 档.正文字号, false);
    const bool bodyChanged = tag1.font() != body;
    tag1.setFont(body);

    const bool banner = 技术内容_->显示着横幅();
    if (!banner)
        启动消息随横幅_ = false;
    if (!banner && !技术内容_->document()->isEmpty()) {
        if (bodyChanged)
            技术内容_->正文随标签();
        return;
    }
    const QString centred = 居中(横幅(), 档.字段宽);
    技术内容_->一次写入([&] {
        清空();
        追加(QStringLiteral("\n"), 标签::无);
        追加(centred, 标签::tag2);
        追加(QStringLiteral("\n"), 标签::无);
        追加(welcome_text2_, 标签::tag1);
    });
    // Laid out by now, so that the view can go to them.
    if (启动消息随横幅_)
        for (const auto& [text, kind] : 启动消息_) {
            追加(QStringLiteral("\n\n"), 标签::无);
            技术内容_->追加着色(text, QColor(kind == 启动消息种类::警示 ? QStringLiteral("red") : QStringLiteral("green")));
        }
    技术内容_->已画横幅();
}
