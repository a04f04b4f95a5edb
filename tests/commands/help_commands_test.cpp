/*
 * Checks the help and about texts word for word, then the way the two commands put them on an
 * in-memory form. The text tests split the help on line breaks and address lines by index, so
 * inserting or removing a line shifts the numbers they use. The command tests put old content in
 * the area, run the command, and inspect the pieces left there.
 */
#include "commands/commands.h"
#include "content/help.h"
#include "form/memory_form.h"
#include "shell/failure.h"
#include "shell/identity.h"
#include "support/test_main.h"

#include <QTest>

#include <string>

using namespace Qt::StringLiterals;

class HelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void help_framing()
    {
        const QString text = 帮助.toString();
        // Counted in code points, since QString's own size counts UTF-16 units and would give two
        // for a character outside the basic plane.
        QCOMPARE(text.toUcs4().size(), qsizetype(1314));
        QVERIFY(text.startsWith(u'\n'));
        QVERIFY(text.endsWith(u"单击“退出”按钮或右上角关闭符号可退出该软件。"_s));

        const QStringList parts = text.split(u'\n');
        QCOMPARE(parts.size(), qsizetype(48)); // the empty line of the leading break, 47 lines
        QCOMPARE(parts[0], QString());
        const QList<int> headings = {1, 5, 6, 11, 14, 44};
        for (int n = 1; n <= 47; ++n) {
            const QString& line = parts[n];
            QVERIFY2(!line.isEmpty(), qPrintable(u"line %1"_s.arg(n)));
            // Headings start at the margin; the other lines are indented by exactly four spaces,
            // so a fifth space fails too.
            if (headings.contains(n))
                QVERIFY2(line[0] != u' ', qPrintable(line));
            else
                QVERIFY2(line.startsWith(u"    "_s) && line[4] != u' ', qPrintable(line));
            const bool trailing = line.endsWith(u' ');
            QCOMPARE(trailing, n == 7);
        }
        QVERIFY(parts[7].endsWith(u"。"_s + QString(4, u' ')));
        QCOMPARE(parts[6], u"（一）输入参数"_s);
        QCOMPARE(parts[44], u"（四）帮助、关于和退出"_s);

        // Menu labels stand in curved quotes; the text holds no straight ones.
        QVERIFY(!text.contains(u'"'));
        QCOMPARE(text.count(u'“'), text.count(u'”'));
        QVERIFY(text.contains(u"“恢复到初始值”"_s));
    }

    // Section three names the fourteen buttons in order, each by its label as the window
    // shows it and numbered "N、".
    void help_lists_the_buttons()
    {
        const QStringList parts = 帮助.toString().split(u'\n');
        for (int i = 0; i < 14; ++i) {
            const QString number = QString::fromLatin1(std::to_string(i + 1));
            QCOMPARE(parts[16 + 2 * i], u"    "_s + number + u"、"_s + 按钮命令()[size_t(i)].标签.toString());
        }
    }

    void about_text()
    {
        QCOMPARE(abouttext(), u"\n软件名称："_s + app_name + u"\n简称："_s + app_abbr + u"\n版本号：V1.0\n"_s);
        // The comparison above follows the name constants, so this literal is what catches a
        // change to them.
        QCOMPARE(abouttext(), u"\n软件名称：青垄宝典\n简称：TARVO\n版本号：V1.0\n"_s);
    }

    void helptext_saves_then_shows()
    {
        内存表单 form;
        form.追加(u"旧的内容"_s, 标签::无);
        QStringList seenAtSave;
        // The save records what the area shows when it is called, which proves it runs before the
        // old content is cleared.
        上下文 c{form, [&] { seenAtSave << form.信息(); }};
        helptext(c);
        QCOMPARE(seenAtSave, QStringList{u"旧的内容"_s});
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.片段()[0].first, 帮助.toString());
        QCOMPARE(form.片段()[0].second, 标签::tag1);
    }

    void helptext_failing_save_leaves_area()
    {
        内存表单 form;
        form.追加(u"旧的内容"_s, 标签::tag2);
        上下文 c{form, [] { throw 失败("backup file cannot be written"); }};
        // The exception must reach the caller with the area untouched, so the save has to come
        // before the clearing.
        QVERIFY_THROWS_EXCEPTION(失败, helptext(c));
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.信息(), u"旧的内容"_s);
    }

    // about takes no save at all; it replaces whatever the area showed.
    void about_shows_without_saving()
    {
        内存表单 form;
        form.追加(u"\n"_s, 标签::无);
        form.追加(u"横幅"_s, 标签::tag2);
        about(form);
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.片段()[0].first, abouttext());
        QCOMPARE(form.片段()[0].second, 标签::tag1);
    }
};

TARVO_TEST(HelpTest)
#include "help_commands_test.moc"
