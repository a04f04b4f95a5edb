/*
 * Lets the user turn a sheet of lab results into a sheet of fertilizer advice, and optionally PDF
 * cards, without blocking the window. A path set in the input field is read on one thread; its
 * review returns as a queued call, fills the tables and decides whether a run may start. The run
 * works on a second thread that reports through atomic counters, a cancel flag and an end flag,
 * while a timer polls them on the dialog's own thread. The run's result is read only once its
 * thread has been waited for. Both threads hold the dialog's pointer, so they must end before it
 * goes. A menu command, or a sheet dropped on the information area, opens the dialog.
 */
#include "window/batch_dialog.h"

#include "batch/batch.h"
#include "cards/cards.h"
#include "form/parameters.h"
#include "print/print_render.h"
#include "shell/failure.h"
#include "shell/guard.h"
#include "shell/system_error.h"
#include "shell/threads.h"
#include "window/info_area.h"
#include "window/print_commands.h"
#include "window/user_folders.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <system_error>

namespace {

// Waits for the thread to end, if there is one, and lets it go.
void 等完(std::unique_ptr<QThread>& t)
{
    // 停下并等待 calls this for both threads, whether or not either was ever started, so an empty
    // pointer is an ordinary case.
    if (!t)
        return;
    // The wait has to come before the reset: Qt aborts the program when a QThread object is
    // destroyed while its thread still runs.
    t->wait();
    t.reset();
}

constexpr QStringView 输出后缀 = u"-施肥建议.xlsx";
constexpr QStringView 卡片后缀 = u"-施肥卡.pdf";
const QString 表格筛选 = QStringLiteral("XLSX (*.xlsx)");
const QString PDF筛选 = QStringLiteral("PDF (*.pdf)");

// A file beside the input, named after it.
QString 旁边(const QString& input, QStringView suffix)
{
    const QFileInfo info(input);
    // Only the last extension goes, so 化验.2024.csv gives 化验.2024-施肥建议.xlsx beside it, and two
    // inputs that differ only in an earlier part of the name keep separate outputs.
    return info.dir().filePath(info.completeBaseName() + suffix.toString());
}

// What a path field holds, as the program's paths are written (the user may type
// backslashes on Windows).
QString 路径(const QLineEdit* edit)
{
    return QDir::fromNativeSeparators(edit->text().trimmed());
}

void 设路径(QLineEdit* edit, const QString& path)
{
    edit->setText(QDir::toNativeSeparators(path));
}

QString 用处文本(const 列用处& c)
{
    switch (c.用) {
    case 列用处::种::样品:
        return QStringLiteral("样品编号，原样写在结果第一列");
    case 列用处::种::字段:
        // A column marked as a field but carrying none is not dereferenced; it leaves the switch
        // and is described as kept, like 保留.
        if (c.字段)
            return QStringLiteral("读作“%1”").arg(描述(*c.字段).标题.toString());
        break;
    case 列用处::种::保留:
        break;
    }
    return QStringLiteral("原样保留");
}

QTableWidget* 新表格(QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setMinimumHeight(90);
    return table;
}

QTableWidgetItem* 格子(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Wrapping is off in these tables, so a narrow column cuts its text short; the tooltip still
    // gives the whole of it.
    item->setToolTip(text);
    return item;
}

void 着色(QLabel* label, bool red)
{
    QPalette p = label->palette();
    // The ordinary colour is taken from the parent, because the label's own palette may still hold
    // the red of an earlier message. The label therefore needs a parent whenever red is false.
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : label->parentWidget()->palette().color(QPalette::WindowText));
    label->setPalette(p);
}

} // namespace

批量施肥对话框::批量施肥对话框(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("批量施肥建议"));
    setWindowTitle(QStringLiteral("批量施肥建议"));
    // A Chinese face of its own, as the main window's: the system's dialog font (MS Shell
    // Dlg) may come to a face that draws no text in an entry.
    QFont face = font();
    face.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("华文黑体")});
    setFont(face);
    选择输入 = [this](const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileName(this, title, folder, 表格文件类型);
    };
    选择保存 = [this](const QString& title, const QString& suggested, const QString& filter) {
        QFileDialog dialog(this, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        // A name typed without an extension gets the one of the suggested file: with 施肥卡.pdf
        // suggested, typing "a" gives a.pdf.
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
        dialog.selectFile(QFileInfo(suggested).fileName());
        // An empty string stands for a cancelled dialog; the callers test for it and then leave
        // their fields alone.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    打开网址 = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    建界面();
    计时器_ = new QTimer(this);
    // Five times a second at least, whatever the run does: it only stores two counters.
    计时器_->setInterval(100);
    connect(计时器_, &QTimer::timeout, this, [this] { 执行(QStringLiteral("批量施肥建议进度"), [this] { 轮询(); }); });
    // The dialog deletes itself once it is finished, however it was closed, so a pointer to it is
    // good for one showing only.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    更新按钮();
}

批量施肥对话框::~批量施肥对话框()
{
    // The functions on both threads use this object's members, so they have to end while those
    // members still exist.
    停下并等待();
    // The field loses the focus while the widgets go (editingFinished), when this dialog is
    // no longer whole.
    输入_->disconnect(this);
}

void 批量施肥对话框::建界面()
{
    auto* stack = new QVBoxLayout(this);

    auto* files = new QGridLayout;
    const auto 行 = [&](int row, const QString& caption, QLineEdit*& edit, QPushButton*& browse, const QString& name) {
        auto* label = new QLabel(caption, this);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setAccessibleName(caption);
        label->setBuddy(edit);
        browse = new QPushButton(QStringLiteral("浏览…"), this);
        // 更新按钮 finds the browse buttons by this ending of their object names; a button named
        // otherwise would stay enabled during a run.
        browse->setObjectName(name + QStringLiteral("浏览"));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a path
        // field would then press one of them.
        browse->setAutoDefault(false);
        files->addWidget(label, row, 0);
        files->addWidget(edit, row, 1);
        files->addWidget(browse, row, 2);
    };
    QPushButton* inputBrowse = nullptr;
    QPushButton* outputBrowse = nullptr;
    行(0, QStringLiteral("化验结果表"), 输入_, inputBrowse, QStringLiteral("化验结果表"));
    行(1, QStringLiteral("施肥建议表"), 输出_, outputBrowse, QStringLiteral("施肥建议表"));
    要卡片_ = new QCheckBox(QStringLiteral("同时生成施肥卡（PDF）"), this);
    要卡片_->setObjectName(QStringLiteral("同时生成施肥卡"));
    卡片_ = new QLineEdit(this);
    卡片_->setObjectName(QStringLiteral("施肥卡"));
    卡片_->setAccessibleName(QStringLiteral("施肥卡"));
    卡片浏览_ = new QPushButton(QStringLiteral("浏览…"), this);
    卡片浏览_->setObjectName(QStringLiteral("施肥卡浏览"));
    卡片浏览_->setAutoDefault(false);
    files->addWidget(要卡片_, 2, 0);
    files->addWidget(卡片_, 2, 1);
    files->addWidget(卡片浏览_, 2, 2);
    files->setColumnStretch(1, 1);
    stack->addLayout(files);

    auto* review = new QGroupBox(QStringLiteral("读取预览"), this);
    auto* reviewStack = new QVBoxLayout(review);
    错误_ = new QLabel(review);
    错误_->setObjectName(QStringLiteral("预览错误"));
    错误_->setWordWrap(true);
    错误_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    着色(错误_, true);
    错误_->hide();
    概况_ = new QLabel(QStringLiteral("选择化验结果表后，这里显示各列的用处和前几个地块。"), review);
    概况_->setObjectName(QStringLiteral("预览概况"));
    概况_->setWordWrap(true);
    警告_ = new QLabel(review);
    警告_->setObjectName(QStringLiteral("预览警告"));
    警告_->setWordWrap(true);
    警告_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    警告_->setAutoFillBackground(true);
    警告_->setMargin(4);
    {
        // Background and text colour are both fixed, so the warning stays legible whatever colours
        // the desktop's theme gives to labels.
        QPalette p = 警告_->palette();
        p.setColor(QPalette::Window, QColor(0xff, 0xf1, 0xc2));
        p.setColor(QPalette::WindowText, QColor(0x8a, 0x3b, 0x00));
        警告_->setPalette(p);
        QFont bold = 警告_->font();
        bold.setBold(true);
        警告_->setFont(bold);
    }
    警告_->hide();
    auto* units = new QHBoxLayout;
    const auto 单位框 = [&](const QString& caption, const QString& name) {
        auto* label = new QLabel(caption, review);
        auto* box = new QComboBox(review);
        box->setObjectName(name);
        box->setAccessibleName(caption);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        label->setBuddy(box);
        units->addWidget(label);
        units->addWidget(box);
        units->addSpacing(12);
        // The activated signal comes only from the user's own choice. 预览到了 fills these lists and
        // sets their index from code, which must not count as a choice of unit.
        connect(box, &QComboBox::activated, this, [this] { 执行(QStringLiteral("选择单位"), [this] { 单位改了(); }); });
        return box;
    };
    面积单位_ = 单位框(QStringLiteral("面积单位"), QStringLiteral("面积单位"));
    产量单位_ = 单位框(QStringLiteral("目标产量单位"), QStringLiteral("目标产量单位"));
    units->addStretch(1);
    单位_ = new QLabel(review);
    单位_->setObjectName(QStringLiteral("预览单位"));
    单位_->setWordWrap(true);
    单位_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reviewStack->addWidget(错误_);
    reviewStack->addWidget(概况_);
    reviewStack->addLayout(units);
    reviewStack->addWidget(单位_);
    reviewStack->addWidget(警告_);

    auto* split = new QSplitter(Qt::Horizontal, review);
    split->setChildrenCollapsible(false);
    列表_ = 新表格(split, QStringLiteral("各列用处"));
    列表_->setColumnCount(3);
    列表_->setHorizontalHeaderLabels({QStringLiteral("列"), QStringLiteral("表头"), QStringLiteral("用处")});
    列表_->verticalHeader()->hide();
    列表_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    列表_->horizontalHeader()->setStretchLastSection(true);
    地块表_ = 新表格(split, QStringLiteral("前几个地块"));
    地块表_->setRowCount(参数个数);
    QStringList captions;
    // The table lies on its side: each parameter is a row and each plot a column, and 显示地块 relies
    // on row f being parameter f.
    for (int f = 0; f < 参数个数; ++f)
        captions << 描述(第(f)).标题.toString();
    地块表_->setVerticalHeaderLabels(captions);
    地块表_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    地块表_->horizontalHeader()->setDefaultSectionSize(110);
    split->addWidget(列表_);
    split->addWidget(地块表_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    reviewStack->addWidget(split, 1);
    stack->addWidget(review, 1);

    auto* progress = new QHBoxLayout;
    进度条_ = new QProgressBar(this);
    进度条_->setObjectName(QStringLiteral("进度"));
    // A range of 0 to 1 at value 0 draws an empty, idle bar. A range of 0 to 0 would draw Qt's
    // busy animation, which 开始 uses while the total is unknown.
    进度条_->setRange(0, 1);
    进度条_->setValue(0);
    进度条_->setTextVisible(true);
    进度条_->setFormat(QString());
    用时_ = new QLabel(this);
    用时_->setObjectName(QStringLiteral("用时"));
    progress->addWidget(进度条_, 1);
    progress->addWidget(用时_);
    stack->addLayout(progress);

    结果_ = new QLabel(this);
    结果_->setObjectName(QStringLiteral("结果"));
    结果_->setWordWrap(true);
    结果_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(结果_);

    auto* buttons = new QHBoxLayout;
    const auto 按钮 = [this, buttons](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    模板_ = 按钮(QStringLiteral("保存模板…"), QStringLiteral("保存模板"));
    打开结果_ = 按钮(QStringLiteral("打开结果"), QStringLiteral("打开结果"));
    打开文件夹_ = 按钮(QStringLiteral("打开所在文件夹"), QStringLiteral("打开所在文件夹"));
    buttons->addStretch(1);
    开始_ = 按钮(QStringLiteral("开始"), QStringLiteral("开始"));
    取消_ = 按钮(QStringLiteral("取消"), QStringLiteral("取消"));
    关闭_ = 按钮(QStringLiteral("关闭"), QStringLiteral("关闭"));
    stack->addLayout(buttons);

    connect(inputBrowse, &QPushButton::clicked, this, [this] { 执行(QStringLiteral("浏览化验结果表"), [this] { 浏览输入(); }); });
    connect(outputBrowse, &QPushButton::clicked, this, [this] { 执行(QStringLiteral("浏览施肥建议表"), [this] { 浏览输出(); }); });
    connect(卡片浏览_, &QPushButton::clicked, this, [this] { 执行(QStringLiteral("浏览施肥卡"), [this] { 浏览卡片(); }); });
    // Typing alone reads nothing; it only compares the field with the reviewed path again, so 开始
    // goes grey as soon as the two differ.
    connect(输入_, &QLineEdit::textEdited, this, [this] { 更新按钮(); });
    connect(输入_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus. A path already
        // reviewed, or being read right now, is not read a second time.
        if (路径(输入_) != 预览了_ && 路径(输入_) != 预览中_)
            执行(QStringLiteral("读取化验结果表"), [this] { 输入改了(); });
    });
    // An output the user typed is kept; emptied, it follows the input again.
    connect(输出_, &QLineEdit::textEdited, this, [this](const QString& text) { 输出自定_ = !text.trimmed().isEmpty(); });
    // textEdited is not sent for setText, so the name that 输入改了 suggests does not mark the field
    // as the user's own.
    connect(卡片_, &QLineEdit::textEdited, this, [this](const QString& text) { 卡片自定_ = !text.trimmed().isEmpty(); });
    connect(要卡片_, &QCheckBox::toggled, this, [this] { 更新按钮(); });
    connect(模板_, &QPushButton::clicked, this, [this] { 执行(QStringLiteral("保存模板"), [this] { 保存模板(); }); });
    connect(开始_, &QPushButton::clicked, this, [this] { 执行(QStringLiteral("开始"), [this] { 开始(); }); });
    connect(取消_, &QPushButton::clicked, this, [this] { 执行(QStringLiteral("取消"), [this] { 取消(); }); });
    connect(关闭_, &QPushButton::clicked, this, [this] { close(); });
    connect(打开结果_, &QPushButton::clicked, this, [this] {
        执行(QStringLiteral("打开结果"), [this] { 打开(QUrl::fromLocalFile(上次输出_)); });
    });
    connect(打开文件夹_, &QPushButton::clicked, this, [this] {
        执行(QStringLiteral("打开所在文件夹"), [this] { 打开(QUrl::fromLocalFile(QFileInfo(上次输出_).absolutePath())); });
    });

    // As large as the review wants, within the screen the window is on.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
    // A large screen gets 960 by 620. With the fallback of 1024 by 700, the width is 1024 * 9 / 10
    // = 921 and the height 700 * 85 / 100 = 595.
    resize(std::min(960, room.width() * 9 / 10), std::min(620, room.height() * 85 / 100));
}

// The slots run their work through here, so a 告知失败 thrown by 开始, 保存模板 or 打开 ends as red text in
// the result line instead of passing through Qt's event loop.
void 批量施肥对话框::执行(const QString& handler, const std::function<void()>& body)
{
    守护(handler, body, [this](const QString& message) { 说(message, true); });
}

void 批量施肥对话框::说(const QString& text, bool red)
{
    结果_->setText(text);
    着色(结果_, red);
}

// Works out every enabled state anew from the members, so it must be called after each change to
// the run, the review or the last output.
void 批量施肥对话框::更新按钮()
{
    const bool running = 运行中();
    // The review must be free of errors and also belong to the path now in the field; a good
    // review of another file does not allow a run.
    const bool ready = 预览可运行_ && !预览了_.isEmpty() && 预览了_ == 路径(输入_);
    开始_->setEnabled(!running && ready);
    取消_->setEnabled(running);
    for (QWidget* w : findChildren<QLineEdit*>())
        w->setEnabled(!running);
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->objectName().endsWith(QStringLiteral("浏览")))
            b->setEnabled(!running);
    要卡片_->setEnabled(!running);
    for (QComboBox* box : {面积单位_, 产量单位_})
        box->setEnabled(!running && box->count() > 0);
    // This has to follow the loops above, which enable every path field and browse button; the
    // card's own two also depend on the check box.
    卡片_->setEnabled(!running && 要卡片_->isChecked());
    卡片浏览_->setEnabled(!running && 要卡片_->isChecked());
    模板_->setEnabled(!running);
    // 上次输出_ is emptied when a run starts and set only when one succeeds, so after a failed or
    // cancelled run these buttons do not open an older result.
    const bool written = !running && !上次输出_.isEmpty();
    打开结果_->setEnabled(written);
    打开文件夹_->setEnabled(written);
}

void 批量施肥对话框::设输入(const QString& path)
{
    if (运行中())
        return;
    设路径(输入_, path);
    // Setting the text from code sends no editingFinished, so the reading is started here by hand.
    执行(QStringLiteral("读取化验结果表"), [this] { 输入改了(); });
}

void 批量施肥对话框::输入改了()
{
    const QString input = 路径(输入_);
    if (!input.isEmpty()) {
        上次文件夹_ = QFileInfo(input).absolutePath();
        if (!输出自定_)
            设路径(输出_, 旁边(input, 输出后缀));
        if (!卡片自定_)
            设路径(卡片_, 旁边(input, 卡片后缀));
    }
    // Withdrawn before the reading starts: when the same path is read again, 预览了_ still equals the
    // field, and this flag alone keeps 开始 disabled until the new review is in.
    预览可运行_ = false;
    if (input.isEmpty())
        清除预览(QStringLiteral("选择化验结果表后，这里显示各列的用处和前几个地块。"));
    else
        开始预览(input);
    更新按钮();
}

void 批量施肥对话框::开始预览(const QString& input)
{
    // One reading runs at a time, and only the latest waiting path is kept: if B and then C are
    // chosen while A is being read, B is never opened.
    if (预览线程_) {
        待预览_ = input; // read once the one under way is done
        return;
    }
    待预览_.clear();
    预览中_ = input;
    清除预览(QStringLiteral("正在读取 %1 …").arg(路径文本(input)));
    // A big sheet takes its time to open (its shared strings are read whole): the window
    // goes on meanwhile. The result comes back as one queued call; the destructor waits for
    // the thread, and a call still queued then goes with the dialog.
    预览线程_ = 起线程([this, input] {
        auto review = std::make_shared<批预览>();
        try {
            *review = 预览批表(input);
        } catch (...) {
            // An exception that left the thread's function would end the program. As the review's
            // error text it reaches 预览到了, which shows it like any sheet that cannot be used.
            review->错误 = 内部错误(QStringLiteral("读取化验结果表"), std::current_exception());
        }
        QMetaObject::invokeMethod(this, [this, input, review] {
            // This runs on the dialog's thread. The finished thread must be let go before 预览到了, or
            // a waiting path passed to 开始预览 would find 预览线程_ still set and only be put back to
            // wait.
            等完(预览线程_);
            预览中_.clear();
            执行(QStringLiteral("读取化验结果表"), [&] { 预览到了(input, *review); });
        }, Qt::QueuedConnection);
    });
}

void 批量施肥对话框::清除预览(const QString& note)
{
    错误_->hide();
    警告_->hide();
    预览_.reset();
    // A unit chosen for one sheet must not reach the run of the next. 预览了_ and 预览可运行_ are left as
    // they are; the callers set them.
    选单位_ = {};
    for (QComboBox* box : {面积单位_, 产量单位_}) {
        box->clear();
        box->setEnabled(false);
    }
    单位_->clear();
    单位_->hide();
    概况_->setText(note);
    列表_->setRowCount(0);
    地块表_->setColumnCount(0);
}

void 批量施肥对话框::预览到了(const QString& input, const 批预览& review)
{
    if (!待预览_.isEmpty()) {
        // A copy is needed because 开始预览 takes its argument by reference and clears 待预览_ before
        // using it; passing the member itself would hand over a path that turns empty. The review
        // just finished is dropped unseen.
        const QString next = 待预览_;
        开始预览(next);
        return;
    }
    if (input != 路径(输入_))
        return; // the field has changed since; its own review follows when it is finished
    清除预览(QString());
    // Recorded for a faulty sheet too, so that leaving the field does not read it again; 预览可运行_ is
    // what tells the two cases apart.
    预览了_ = input;
    预览可运行_ = review.错误.isEmpty();
    if (!review.错误.isEmpty()) {
        错误_->setText(review.错误);
        错误_->show();
        概况_->setText(QStringLiteral("这张表不能计算。"));
        更新按钮();
        return;
    }
    int read = 0, kept = 0;
    for (const 列用处& c : review.列) {
        read += c.用 == 列用处::种::字段 ? 1 : 0;
        kept += c.用 == 列用处::种::保留 ? 1 : 0;
    }
    // A count of zero means that the number of rows is not known yet, not that the sheet is empty,
    // so it is worded differently.
    const QString plots = review.地块数 > 0 ? QStringLiteral("表中有 %1 行地块").arg(review.地块数)
                                            : QStringLiteral("表中地块的行数要读完才知道");
    概况_->setText(QStringLiteral("%1；%2 列读作参数，%3 列原样保留；找到 18 个土壤养分名中的 %4 个。")
                       .arg(plots)
                       .arg(read)
                       .arg(kept)
                       .arg(review.土壤名数));
    预览警告_ = review.警告;
    显示警告(预览警告_);
    列表_->setRowCount(static_cast<int>(review.列.size()));
    for (int r = 0; r < static_cast<int>(review.列.size()); ++r) {
        const 列用处& c = review.列[static_cast<size_t>(r)];
        列表_->setItem(r, 0, 格子(列字母(c.列)));
        列表_->setItem(r, 1, 格子(c.列名));
        列表_->setItem(r, 2, 格子(用处文本(c)));
    }
    预览_ = std::make_shared<批预览>(review);
    // Each list offers 公顷 and 亩, and the heading's own unit where it is another.
    for (const bool yield : {false, true}) {
        QComboBox* box = yield ? 产量单位_ : 面积单位_;
        // Without a unit column there is nothing to choose: the list stays empty, and 更新按钮 keeps
        // an empty list disabled.
        if (!review.表头 || !review.表头->单位列(yield))
            continue;
        const 面积单位 taken = review.表头->读法(yield).面积;
        for (const 面积单位 u : {面积单位::公顷, 面积单位::亩, 面积单位::平方米})
            if (u != 面积单位::平方米 || taken == u)
                box->addItem(yield ? QStringLiteral("每") + 单位名(u) : 单位名(u), static_cast<int>(u));
        box->setCurrentIndex(box->findData(static_cast<int>(taken)));
        box->setEnabled(true);
    }
    显示单位(review);
    显示地块(review);
    更新按钮();
}

void 批量施肥对话框::显示单位(const 批预览& review)
{
    单位_->setText(review.单位.join(u'\n'));
    单位_->setVisible(!review.单位.isEmpty());
}

void 批量施肥对话框::单位改了()
{
    if (!预览_ || !预览_->表头)
        return;
    // A unit that is the heading's own is no choice: the heading's reading (and its words) stay.
    const auto chosen = [&](bool yield) -> std::optional<面积单位> {
        const QComboBox* box = yield ? 产量单位_ : 面积单位_;
        if (!box->isEnabled() || box->currentIndex() < 0)
            return std::nullopt;
        const auto u = static_cast<面积单位>(box->currentData().toInt());
        // Read afresh from the heading row, so the comparison is with the sheet's own unit and not
        // with a choice already applied to 预览_. If the heading says 亩, picking 公顷 gives a choice,
        // and picking 亩 again gives none.
        const 批表头 plain(预览_->表头->首行());
        return u == plain.读法(yield).面积 ? std::nullopt : std::optional<面积单位>(u);
    };
    // The area unit comes first and the yield unit second. 开始 passes this same value to the run,
    // so the run uses the units that the review shows.
    选单位_ = {chosen(false), chosen(true)};
    换单位(*预览_, 选单位_);
    显示单位(*预览_);
    显示地块(*预览_);
}

void 批量施肥对话框::显示地块(const 批预览& review)
{
    // The columns must exist before the items are set, since QTableWidget takes no item outside
    // its current size.
    地块表_->setColumnCount(static_cast<int>(review.前几个.size()));
    QStringList rows;
    for (int p = 0; p < static_cast<int>(review.前几个.size()); ++p) {
        const auto& [row, fields] = review.前几个[static_cast<size_t>(p)];
        rows << QStringLiteral("第 %1 行").arg(row);
        for (int f = 0; f < 参数个数; ++f)
            地块表_->setItem(f, p, 格子(fields[static_cast<size_t>(f)]));
    }
    地块表_->setHorizontalHeaderLabels(rows);
}

void 批量施肥对话框::显示警告(const QStringList& warnings)
{
    QStringList lines;
    for (const QString& w : warnings)
        lines << QStringLiteral("！ ") + w;
    警告_->setText(lines.join(u'\n'));
    警告_->setVisible(!lines.isEmpty());
}

void 批量施肥对话框::浏览输入()
{
    const QString current = 路径(输入_);
    // The dialog opens in the folder of the current path if that still exists, else in the last
    // one used, else in the documents folder.
    const QString folder = !current.isEmpty() && QFileInfo(current).absoluteDir().exists() ? QFileInfo(current).absolutePath()
                           : !上次文件夹_.isEmpty()                                         ? 上次文件夹_
                                                                                             : 文档文件夹();
    const QString path = 选择输入(QStringLiteral("选择化验结果表"), folder);
    if (!path.isEmpty())
        设输入(path);
}

void 批量施肥对话框::浏览输出()
{
    const QString current = 路径(输出_);
    const QString path = 选择保存(QStringLiteral("施肥建议表保存为"),
                                  current.isEmpty() ? QDir(文档文件夹()).filePath(QStringLiteral("施肥建议.xlsx")) : current, 表格筛选);
    if (path.isEmpty())
        return;
    设路径(输出_, path);
    // Set by hand, as 设路径 sends no textEdited; without it the next input would replace the place
    // the user has just picked.
    输出自定_ = true;
}

void 批量施肥对话框::浏览卡片()
{
    const QString current = 路径(卡片_);
    const QString path = 选择保存(QStringLiteral("施肥卡保存为"),
                                  current.isEmpty() ? QDir(文档文件夹()).filePath(QStringLiteral("施肥卡.pdf")) : current, PDF筛选);
    if (path.isEmpty())
        return;
    设路径(卡片_, path);
    卡片自定_ = true;
}

void 批量施肥对话框::保存模板()
{
    const QString folder = 上次文件夹_.isEmpty() ? 文档文件夹() : 上次文件夹_;
    const QString path = 选择保存(QStringLiteral("保存模板"), QDir(folder).filePath(QStringLiteral("化验结果表模板.xlsx")), 表格筛选);
    if (path.isEmpty())
        return;
    // The reason names the file or, where the folder failed, the folder: the file is named
    // either way.
    if (const std::optional<QString> why = 写批表模板(path))
        throw 告知失败(QStringLiteral("保存模板失败：") +
                       (why->contains(路径文本(path)) ? *why : QStringLiteral("模板%1没有写成：%2").arg(路径文本(path), *why)));
    说(QStringLiteral("模板已保存：%1").arg(路径文本(path)), false);
}

void 批量施肥对话框::开始()
{
    if (运行中())
        return;
    const QString input = 路径(输入_);
    const QString output = 路径(输出_);
    if (input.isEmpty())
        throw 告知失败(QStringLiteral("请先选择化验结果表。"));
    if (output.isEmpty())
        throw 告知失败(QStringLiteral("请填写施肥建议表的保存位置。"));
    // The chosen units and the finding that the sheet is usable belong to the reviewed path, so a
    // run on any other path is not begun.
    if (input != 预览了_ || !预览可运行_)
        return;
    批设置 settings;
    if (要卡片_->isChecked()) {
        const QString cards = 路径(卡片_);
        if (cards.isEmpty())
            throw 告知失败(QStringLiteral("请填写施肥卡的保存位置。"));
        // The card writer watches the same cancel flag as the calculation, so one press of 取消
        // reaches both.
        settings.卡片 = 卡片写者(cards, &取消标志_);
        settings.卡片文件 = cards;
    }
    settings.取消 = &取消标志_;
    settings.单位 = 选单位_;
    // Relaxed order is enough, because the counters are only displayed and nothing else is read on
    // the strength of them. The two may briefly come from different reports, which 轮询 allows for.
    settings.进度 = [this](long long done, long long total) {
        已完成_.store(done, std::memory_order_relaxed);
        总数_.store(total, std::memory_order_relaxed);
    };
    // All shared state is reset before the thread exists. A cancel flag left over from the last
    // run would stop the new one, and an end flag left set would make the first poll wait for the
    // whole run.
    取消标志_.store(false);
    已完成_.store(0);
    总数_.store(0);
    已结束_.store(false);
    结果值_ = std::make_unique<批处理结果>();
    运行输出_ = output;
    // Noted before the run, since afterwards the file's presence no longer tells whether it was
    // there already; the message for a cancelled run needs to know.
    输出原有_ = QFileInfo::exists(output);
    上次输出_.clear();
    说(QStringLiteral("正在计算……"), false);
    进度条_->setRange(0, 0);
    进度条_->setFormat(QString());
    用时_->setText(QStringLiteral("用时 0.0 秒"));
    运行线程_ = 起线程([this, input, output, settings] {
        批处理结果 result;
        // Nothing may leave the thread: an error ends the run as a failure the dialog shows.
        try {
            result = 施肥建议表(input, output, settings);
        } catch (...) {
            result.退出码 = 1;
            result.消息 = 内部错误(QStringLiteral("批量施肥建议"), std::current_exception());
        }
        *结果值_ = std::move(result);
        // Stored after 结果值_ is filled. The release pairs with the acquire in 轮询, so whoever sees
        // the flag set also sees the complete result.
        已结束_.store(true, std::memory_order_release);
        // The end is shown at once, not at the next tick; the destructor waits for the
        // thread, and a call still queued then goes with the dialog.
        QMetaObject::invokeMethod(this, [this] { 执行(QStringLiteral("批量施肥建议进度"), [this] { 轮询(); }); }, Qt::QueuedConnection);
    });
    // The thread's closing call is queued and cannot run before this function returns, so even a
    // very short run finds the clock started.
    计时_.start();
    计时器_->start();
    更新按钮();
}

void 批量施肥对话框::取消()
{
    if (!运行中())
        return;
    // Only asks. The run goes on until it notices the flag, and the code it returns, not this
    // request, decides what 运行结束 shows.
    取消标志_.store(true);
    说(QStringLiteral("正在取消……"), false);
}

void 批量施肥对话框::轮询()
{
    // The end of a run can bring both a timer tick and the queued call; the later one finds no run
    // and stops here, so 运行结束 is not repeated for one result.
    if (!运行中()) {
        计时器_->stop();
        return;
    }
    const long long done = 已完成_.load(std::memory_order_relaxed);
    const long long total = 总数_.load(std::memory_order_relaxed);
    // QProgressBar counts in int: 3,000,000,000 plots would be shown as 2,147,483,647 on the bar,
    // while the text keeps the true number.
    const auto clamp = [](long long n) { return static_cast<int>(std::min<long long>(n, INT_MAX)); };
    if (total > 0) {
        进度条_->setRange(0, clamp(total));
        进度条_->setValue(clamp(std::min(done, total)));
        // Every plot computed: the workbook (and the cards) are being written and read back.
        进度条_->setFormat(done >= total ? QStringLiteral("%1 / %2 个地块，正在写出文件……").arg(done).arg(total)
                                         : QStringLiteral("%1 / %2 个地块").arg(done).arg(total));
    } else {
        进度条_->setRange(0, 0);
        进度条_->setFormat(QStringLiteral("%1 个地块").arg(done));
    }
    // One decimal place: 12,340 ms is shown as 12.3.
    用时_->setText(QStringLiteral("用时 %1 秒").arg(QString::number(static_cast<double>(计时_.elapsed()) / 1000.0, 'f', 1)));
    if (!已结束_.load(std::memory_order_acquire))
        return;
    // The flag is set shortly before the thread function returns, so the thread may still be in
    // its last steps; the wait is brief.
    等完(运行线程_);
    计时器_->stop();
    const 批处理结果 result = *结果值_;
    运行结束(result);
}

void 批量施肥对话框::运行结束(const 批处理结果& result)
{
    // What the whole run found (formula cells beyond the first rows) joins the review's.
    QStringList warnings = 预览警告_;
    for (const QString& w : result.警告)
        if (!warnings.contains(w))
            warnings << w;
    显示警告(warnings);
    // 0 is success and 3 a cancelled run. Any other code, including the 1 that 开始 sets for a
    // caught exception, is a failure whose text is in 消息.
    switch (result.退出码) {
    case 0:
        上次输出_ = 运行输出_;
        // At least 1, because a sheet with no plots would otherwise give the range 0 to 0 and
        // leave the bar busy after the end.
        进度条_->setRange(0, std::max(1, static_cast<int>(std::min<long long>(result.地块数, INT_MAX))));
        进度条_->setValue(进度条_->maximum());
        // One arg fills both places: 25 plots give 25 / 25.
        进度条_->setFormat(QStringLiteral("%1 / %1 个地块").arg(result.地块数));
        说(QStringLiteral("已为 %1 个地块写出施肥建议；其中 %2 个地块缺少检测值").arg(result.地块数).arg(result.缺值地块数), false);
        break;
    case 3:
        进度条_->setRange(0, 1);
        进度条_->setValue(0);
        进度条_->setFormat(QString());
        说(QStringLiteral("已取消，没有写出任何文件") +
               (输出原有_ ? QStringLiteral("；原有的施肥建议表%1保持原样。").arg(路径文本(运行输出_)) : QStringLiteral("。")),
           false);
        break;
    default:
        进度条_->setRange(0, 1);
        进度条_->setValue(0);
        进度条_->setFormat(QString());
        说(result.消息, true);
        break;
    }
    更新按钮();
}

void 批量施肥对话框::打开(const QUrl& url)
{
    if (!打开网址(url))
        throw 告知失败(QStringLiteral("无法打开%1：这台电脑上没有能打开它的程序，或者它已不在。").arg(路径文本(url.toLocalFile())));
}

void 批量施肥对话框::停下并等待()
{
    if (运行线程_) {
        // The flag must be set before the wait, or closing would last as long as the whole run.
        // The reading of a sheet has no such flag and is waited for to its end.
        取消标志_.store(true);
        等完(运行线程_);
        计时器_->stop();
    }
    等完(预览线程_);
}

// Esc, the close button and the window's own close all come here. With the timer stopped no poll
// will report the run any more, so its result is settled here, after the wait that makes 结果值_
// complete.
void 批量施肥对话框::reject()
{
    if (运行中()) {
        停下并等待();
        运行结束(*结果值_);
    }
    QDialog::reject();
}

批量命令::批量命令(信息区* area, 打印命令& menu, QWidget* window) : QObject(area), area_(area), window_(window)
{
    auto* action = new QAction(QStringLiteral("批量施肥建议…"), this);
    action->setObjectName(QStringLiteral("批量施肥建议"));
    // Queued, so that the dialog opens only after the menu has finished handling the click.
    connect(action, &QAction::triggered, this, [this] { 打开(); }, Qt::QueuedConnection);
    menu.加命令(action);
    viewport_ = area_->viewport();
    // Qt delivers drags over a scroll area to its viewport, so the filter has to sit there and not
    // on the area.
    viewport_->installEventFilter(this);
}

void 批量命令::打开(const QString& input)
{
    area_->运行(QStringLiteral("批量施肥建议"), [&] {
        // An open dialog is reused and brought forward. The menu passes no path and leaves its
        // fields alone; a file dropped during a run is ignored by 设输入.
        if (!对话框_)
            对话框_ = new 批量施肥对话框(window_);
        if (!input.isEmpty())
            对话框_->设输入(input);
        对话框_->show();
        对话框_->raise();
        对话框_->activateWindow();
    }, 信息区::失败时::附于其后);
}

namespace {
// The first local .xlsx, .xls or .csv file (any case) among what is dragged, empty when
// there is none. The file's bytes then tell how it is read.
QString 拖来的表(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // Dragging a.txt, B.CSV and c.xlsx together yields B.CSV; the others are not queued.
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (url.isLocalFile()
            && (path.endsWith(u".xlsx", Qt::CaseInsensitive) || path.endsWith(u".xls", Qt::CaseInsensitive)
                || path.endsWith(u".csv", Qt::CaseInsensitive)))
            return path;
    }
    return {};
}
} // namespace

bool 批量命令::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport as it was bound: the area is not asked while it is being destroyed.
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both cases, since QDragEnterEvent derives from QDragMoveEvent.
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (拖来的表(e->mimeData()).isEmpty())
            break;
        // Always a copy, even when the source proposes a move, after which it might delete the
        // user's file.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QString path = 拖来的表(e->mimeData());
        if (path.isEmpty())
            break;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // Once the drop has ended: the source's drag loop may still be under way.
        QMetaObject::invokeMethod(this, [this, path] { 打开(path); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
