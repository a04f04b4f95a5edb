// The backup file through the real window: fields hold texts of any length and any code
// units, a saved form comes back in a new window as the save meant it, and a start on a
// damaged file says so on stderr and in the window, which shows its start values.
#include "content/welcome.h"
#include "form/memory_form.h"
#include "persistence/backup.h"
#include "shell/diagnostic.h"
#include "shell/system_error.h"
#include "support/files.h"
#include "support/forms.h"
#include "support/random_form.h"
#include "support/test_main.h"
#include "window/info_area.h"
#include "window/main_form.h"
#include "window_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;
using namespace 随机表单生成;

namespace {

QString 长文本(qsizetype n)
{
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        text += QChar(static_cast<char16_t>(0x4E00 + i % 500));
    return text;
}

} // namespace

class WindowBackupTest : public QObject {
    Q_OBJECT
    窗口夹具 w_;

private Q_SLOTS:
    void init() { w_.新数据文件夹(); }
    void cleanup() { w_.关闭(); }

    void fields_hold_any_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("100000 characters") << 长文本(100000);
        QTest::newRow("just over the default limit") << 长文本(32768);
        QTest::newRow("lone surrogates, NUL, U+2028, a noncharacter")
            << (QString(QChar(0xD800)) + u"a"_s + QChar(0xDFFF) + QChar(0) + QChar(0x2028) + QChar(0xFFFF));
    }
    void fields_hold_any_text()
    {
        QFETCH(QString, text);
        w_.启动程序(false);
        for (const 字段描述& d : 参数表) {
            w_.界面()->设值(d.字段, text);
            QVERIFY2(w_.界面()->值(d.字段) == text, qPrintable(d.名称.toString()));
            // Pasted into the field after what it holds.
            QLineEdit* edit = w_.编辑行(d.字段);
            edit->end(false);
            edit->insert(text);
            QVERIFY2(w_.界面()->值(d.字段) == text + text, qPrintable(d.名称.toString()));
        }
    }

    // Random forms go through the core's round-trip test by the hundred; through the window
    // the forms keep to what the window itself could change: long texts, every kind of code
    // unit the save escapes, numbers at the ends of the double range.
    void saved_forms_come_back_in_a_new_window_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("code units the save escapes") << 0;
        QTest::newRow("long texts and extreme numbers") << 1;
        QTest::newRow("random short texts") << 2;
    }
    void saved_forms_come_back_in_a_new_window()
    {
        QFETCH(int, form);
        static const QStringList 数 {u"5e-324"_s, u"1.7976931348623157e308"_s, u"-0"_s, u"１２.５"_s, u"\u3000 1e-4 "_s,
                                     u"2.2250738585072014e-308"_s, u"1e16"_s, u"abc"_s, QString()};
        const QString 特别 = QString(QChar(0xD800)) + u"a\"\\/"_s + QChar(0xDFFF) + QChar(0) + QChar(0x2028) + QChar(0xFFFF)
            + QChar(0xFDD0) + u"\t\n\u00e9\U0001F95C"_s + QChar(0xDD5C) + QChar(0xD83E);
        随机 r(20261219);
        内存表单 typed;
        int k = 0;
        for (const 字段描述& d : 参数表) {
            ++k;
            QString text;
            if (form == 0)
                text = d.类 == 种类::数值 && k % 2 ? 数[k % 数.size()] : 特别.mid(k % 5);
            else if (form == 1)
                text = d.类 == 种类::数值 ? 数[k % 数.size()] : 长文本(k % 3 ? 40000 : 100000);
            else
                text = 随机表单(r).值(d.字段).left(12);
            typed.设值(d.字段, text);
        }
        w_.启动程序(false);
        for (const 字段描述& d : 参数表)
            w_.界面()->设值(d.字段, typed.值(d.字段));
        备份(*w_.界面(), w_.数据文件夹());
        w_.关闭();
        const QByteArray saved = w_.备份内容();
        QCOMPARE(saved, 编码备份(typed));

        w_.启动程序(false);
        for (const 字段描述& d : 参数表)
            QVERIFY2(w_.界面()->值(d.字段) == 保存后所见(d, typed.值(d.字段)), qPrintable(d.名称.toString()));
        QCOMPARE(编码备份(*w_.界面()), saved);
    }

    void damaged_file_gives_one_line_and_the_start_values()
    {
        const QByteArray saved = 编码备份(内存表单());
        QVERIFY(写文件(备份文件路径(w_.数据文件夹()), saved.left(100)));
        诊断截获 lines;
        w_.启动程序(false);
        QCOMPARE(lines.行().size(), 1);
        QVERIFY2(lines.行()[0].startsWith(u"TARVO: 还原: 上次保存的数据未能完全恢复：备份文件%1不是本程序保存的格式"_s.arg(
                     路径文本(备份文件路径(w_.数据文件夹())))),
                 qPrintable(lines.行()[0]));
        QCOMPARE(编码备份(*w_.界面()), saved);
    }

    // What the start's restore had to say shows in red below the welcome text, with every
    // banner until a command writes; a banner drawn after that comes without it.
    void start_message_shows_with_the_banner()
    {
        QVERIFY(写文件(备份文件路径(w_.数据文件夹()), 编码备份(内存表单()).left(100)));
        诊断截获 lines;
        w_.启动程序();
        const QString message = w_.界面()->启动消息();
        QVERIFY2(message.startsWith(u"上次保存的数据未能完全恢复："_s), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(备份文件路径(w_.数据文件夹()))), qPrintable(message));
        信息区* area = w_.界面()->技术内容();
        const auto banner = [&](int w) { return u"\n"_s + 居中(横幅(), 选宽度档(w).字段宽) + u"\n"_s + 欢迎文本(); };
        const auto red = [&] {
            const QTextBlock last = area->document()->lastBlock();
            return last.text() == message && last.begin().fragment().charFormat().foreground().color() == QColor(u"red"_s);
        };
        QCOMPARE(area->toPlainText(), banner(area->viewport()->width()) + u"\n\n"_s + message);
        QVERIFY(red());
        w_.窗口()->resize(w_.窗口()->width() + 300, w_.窗口()->height());
        QTRY_COMPARE(area->toPlainText(), banner(area->viewport()->width()) + u"\n\n"_s + message);
        QVERIFY(red());

        w_.按钮(u"耕地选择"_s)->click();
        QVERIFY(!area->toPlainText().contains(message));
        area->clear();
        w_.窗口()->resize(w_.窗口()->width() - 300, w_.窗口()->height());
        QTRY_COMPARE(area->toPlainText(), banner(area->viewport()->width()));
    }

    // The data folder chosen anew (a cloud client arrived) holds no backup file: the plot
    // saved in the old folder comes back, and green below the welcome text says where it
    // was and where it goes now; the first save goes to the new folder, the old file stays.
    void plot_saved_elsewhere_comes_back()
    {
        QTemporaryDir old;
        QVERIFY(old.isValid());
        const 内存表单 plot = 填满(u"东坡"_s);
        备份(plot, old.path());
        const QByteArray saved = 编码备份(plot);
        const QString chosen = w_.文件(u"WPS Cloud Files/ZORV_fold/TARVO_data"_s);
        QVERIFY(QDir().mkpath(chosen));
        诊断截获 lines;
        w_.启动程序([&] { return chosen; }, [&] { return QStringList{old.path()}; });
        QCOMPARE(编码备份(*w_.界面()), saved);
        const QString message = u"上次保存的数据在%1，已恢复；以后保存到%2。"_s.arg(路径文本(备份文件路径(old.path())),
                                                                                 路径文本(备份文件路径(chosen)));
        QCOMPARE(w_.界面()->启动消息(), message);
        QCOMPARE(lines.行(), QStringList{u"TARVO: 还原: "_s + message});
        信息区* area = w_.界面()->技术内容();
        QCOMPARE(area->toPlainText(), u"\n"_s + 居中(横幅(), 选宽度档(area->viewport()->width()).字段宽) + u"\n"_s + 欢迎文本()
                                          + u"\n\n"_s + message);
        const QTextBlock last = area->document()->lastBlock();
        QCOMPARE(last.begin().fragment().charFormat().foreground().color(), QColor(u"green"_s));

        w_.点击(u"耕地选择"_s);
        QCOMPARE(读文件(备份文件路径(chosen)), saved);
        QCOMPARE(读文件(备份文件路径(old.path())), saved);
        w_.关闭();
        // Next time the new folder's own file is read, and nothing is said.
        w_.启动程序([&] { return chosen; }, [&] { return QStringList{old.path()}; });
        QCOMPARE(w_.界面()->启动消息(), QString());
        QCOMPARE(编码备份(*w_.界面()), saved);
    }
};

TARVO_TEST(WindowBackupTest)
#include "window_backup_test.moc"
