#include "window/info_area.h"

#include "print/fonts.h"
#include "shell/guard.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <utility>
#include <vector>

namespace {
// Marks the text written with tag1 (the red text of a failure too), so that a change of the
// body font reaches it.
constexpr int 正文标记 = QTextFormat::UserProperty;
} // namespace

信息区::信息区(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("技术内容"));
    setAccessibleName(QStringLiteral("技术内容"));
    setAcceptRichText(false);
    // What the user types here is never read and the next writer replaces it; without an
    // undo history the area does not grow with every command.
    document()->setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    // The scroll bar always shows, so that writing text never changes the text width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tag1_.setProperty(正文标记, true);
    设字体百分比(100);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(QStringLiteral("wheat")));
    setPalette(p);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
}

void 信息区::设字体百分比(int percent)
{
    QFont base(字体族(QStringLiteral("宋体")));
    base.setPointSizeF(18 * percent / 100.0);
    base.setBold(false);
    setFont(base);
    QFont bold = base;
    bold.setBold(true);
    tag1_.setFont(bold);
}

QSize 信息区::视口外框() const
{
    return size() - maximumViewportSize();
}

int 信息区::行高(const QFont& font, int lines) const
{
    const auto margin = static_cast<int>(std::ceil(document()->documentMargin()));
    return QFontMetrics(font).lineSpacing() * lines + 2 * margin + 视口外框().height();
}

QTextCharFormat& 信息区::格式(标签 tag)
{
    switch (tag) {
    case 标签::tag1:
        return tag1_;
    case 标签::tag2:
        return tag2_;
    case 标签::无:
        break;
    }
    return 无_;
}

void 信息区::清空()
{
    ++写次数_;
    附言起点_ = -1;
    附言主_.clear();
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    all.setCharFormat(无_);
}

void 信息区::一次写入(const std::function<void()>& body)
{
    QTextCursor edit(document());
    edit.beginEditBlock();
    try {
        body();
    } catch (...) {
        edit.endEditBlock();
        throw;
    }
    edit.endEditBlock();
}

void 信息区::追加(const QString& text, 标签 tag)
{
    ++写次数_;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, 格式(tag));
    // The text shows from its beginning: the widget's own cursor, which the insertion
    // carried along to the end, goes back to the start.
    setTextCursor(QTextCursor(document()));
}

QSize 信息区::sizeHint() const
{
    const QSize base = QTextEdit::sizeHint();
    const int frame = 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    return {base.width(), QFontMetrics(font()).lineSpacing() * 24 + frame};
}

void 信息区::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (尺寸改变)
        尺寸改变(viewport()->width());
}

void 信息区::追加红字(const QString& text) { 追加着色(text, QColor(QStringLiteral("red"))); }

void 信息区::追加着色(const QString& text, const QColor& colour)
{
    QTextCharFormat format = tag1_;
    format.setForeground(colour);
    ++写次数_;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    cursor.insertText(text, format);
    const int end = cursor.position();
    // The view shows the whole text where it fits, else its beginning; the cursor stands at
    // its beginning.
    QTextCursor at(document());
    at.setPosition(end);
    setTextCursor(at);
    ensureCursorVisible();
    at.setPosition(start);
    setTextCursor(at);
    ensureCursorVisible();
}

void 信息区::去附言(const QString& owner)
{
    if ((附言起点_ < 0 && 附言主_.isEmpty()) || (!owner.isEmpty() && owner != 附言主_))
        return;
    if (附言起点_ < 0) {
        清空(); // the note took the banner's place: it is all the area shows
        return;
    }
    QTextCursor note(document());
    note.setPosition(附言起点_);
    note.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    note.removeSelectedText();
    附言起点_ = -1;
    附言主_.clear();
}

void 信息区::附言(const QString& text, 附言类 kind, const QString& owner)
{
    去附言();
    const bool follows = !显示着横幅() && !document()->isEmpty();
    if (!follows)
        清空();
    const int noteStart = follows ? document()->characterCount() - 1 : -1;
    const quint64 before = 写次数_;
    if (follows)
        追加(QStringLiteral("\n\n"), 标签::无);
    追加着色(text, QColor(QString::fromLatin1(kind == 附言类::失败 ? "red" : "blue")));
    // A note below a command's text leaves that text as it was: its writes are not the
    // text's (正文写次数). A note in the banner's place is the area's text (正文), but still
    // the owner's.
    if (follows)
        附言写次数_ += 写次数_ - before;
    附言起点_ = noteStart;
    附言主_ = owner;
}

void 信息区::告知(const QString& message, quint64 since, 失败时 how)
{
    if (how == 失败时::附于其后) {
        附言(message, 附言类::失败, QString());
        return;
    }
    const bool follows = 写次数_ != since && !document()->isEmpty();
    if (!follows)
        清空();
    if (follows)
        追加(QStringLiteral("\n\n"), 标签::无);
    追加红字(message);
}

bool 信息区::运行(const QString& handler, const std::function<void()>& body, 失败时 how, const QString& 操作)
{
    const quint64 since = 写次数_;
    return 守护(
        handler, body,
        [this, handler, since, how](const QString& message) {
            告知(message, since, how);
            if (how == 失败时::附于其后)
                附言主_ = handler;
        },
        操作);
}

void 信息区::显示开头()
{
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

QString 信息区::正文() const
{
    const QString all = toPlainText();
    return 附言起点_ >= 0 ? all.left(附言起点_) : all;
}

void 信息区::正文随标签()
{
    QTextCharFormat font;
    font.setFont(tag1_.font());
    // The ranges first: a change of format may join a fragment to its neighbours.
    std::vector<std::pair<int, int>> text;
    std::vector<int> blocks; // empty lines take their height from the block's format
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b.charFormat().hasProperty(正文标记))
            blocks.push_back(b.position());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(正文标记))
                text.emplace_back(it.fragment().position(), it.fragment().length());
    }
    if (text.empty() && blocks.empty())
        return;
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const int at : blocks) {
        edit.setPosition(at);
        edit.mergeBlockCharFormat(font);
    }
    for (const auto& [at, length] : text) {
        edit.setPosition(at);
        edit.setPosition(at + length, QTextCursor::KeepAnchor);
        edit.mergeCharFormat(font);
    }
    edit.endEditBlock();
}
