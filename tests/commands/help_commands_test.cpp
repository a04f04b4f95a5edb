#include "commands/commands.h"
#include "content/help.h"
#include "form/memory_form.h"
#include "shell/failure.h"
#include "shell/identity.h"
#include "support/test_main.h"

#include <QTest>

#include <algorithm>
#include <span>
#include <string>

using namespace Qt::StringLiterals;

class HelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The lines around section three's list of the buttons, which holds two lines for each
    // button (below).
    void help_framing()
    {
        const QString text = 帮助();
        QVERIFY(text.startsWith(u'\n'));
        QVERIFY(text.endsWith(u"单击“退出”按钮或右上角关闭符号可退出该软件。"_s));

        const QStringList parts = text.split(u'\n');
        const qsizetype listed = 2 * qsizetype(按钮命令().size());
        const qsizetype lines = 19 + listed; // 47 with the fourteen buttons
        QCOMPARE(parts.size(), lines + 1);    // and the empty line of the leading break
        QCOMPARE(parts[0], QString());
        const QList<qsizetype> headings = {1, 5, 6, 11, 14, lines - 3};
        for (qsizetype n = 1; n <= lines; ++n) {
            const QString& line = parts[n];
            QVERIFY2(!line.isEmpty(), qPrintable(u"line %1"_s.arg(n)));
            if (headings.contains(n))
                QVERIFY2(line[0] != u' ', qPrintable(line));
            else
                QVERIFY2(line.startsWith(u"    "_s) && line[4] != u' ', qPrintable(line));
            const bool trailing = line.endsWith(u' ');
            QCOMPARE(trailing, n == 7);
        }
        QVERIFY(parts[7].endsWith(u"。"_s + QString(4, u' ')));
        QCOMPARE(parts[6], u"（一）输入参数"_s);
        QCOMPARE(parts[15], u"    单击技术要点区的一个按钮，就能在信息文本框中看到相关信息。逐一说明如下："_s);
        QCOMPARE(parts[lines - 3], u"（四）帮助、关于和退出"_s);

        // 1314 characters with the fourteen buttons: the list's lines (each with its line
        // break) aside, the parts around it.
        qsizetype list = 0;
        for (qsizetype n = 16; n < 16 + listed; ++n)
            list += parts[n].toUcs4().size() + 1;
        QCOMPARE(text.toUcs4().size() - list, qsizetype(544));

        // Menu labels stand in curved quotes; the text holds no straight ones.
        QVERIFY(!text.contains(u'"'));
        QCOMPARE(text.count(u'“'), text.count(u'”'));
        QVERIFY(text.contains(u"“恢复到初始值”"_s));
    }

    // Section three names every button in order, by its label as the window shows it and
    // numbered "N、", and says below what it shows.
    void help_lists_the_buttons()
    {
        const QStringList parts = 帮助().split(u'\n');
        const std::span<const 命令> rows = 按钮命令();
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString number = QString::fromLatin1(std::to_string(i + 1));
            QCOMPARE(parts[qsizetype(16 + 2 * i)], u"    "_s + number + u"、"_s + rows[i].标签.toString());
            QVERIFY2(!rows[i].说明.isEmpty(), qPrintable(rows[i].标签.toString()));
            QCOMPARE(parts[qsizetype(17 + 2 * i)], u"    "_s + rows[i].说明.toString());
        }
    }

    // What the help says of each button of the program.
    void help_explains_the_buttons_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shows"); // the words after "单击该按钮，即可在信息文本框中"
        // clang-format off
        QTest::newRow("耕地选择")       << u"耕地选择"_s       << u"显示适合种植花生的土质类型等要求。"_s;
        QTest::newRow("品种和种子选择") << u"品种和种子选择"_s << u"显示花生繁种适合种植的花生品种、对种子质量和数量的要求。"_s;
        QTest::newRow("地膜覆盖")       << u"地膜覆盖"_s       << u"给出保证花生种子正常出苗或后期低温促进花生生长发育的设施栽培措施。"_s;
        QTest::newRow("种植密度和方式") << u"种植密度和方式"_s << u"显示花生良种繁殖的种植密度、种植规格和播种方式。"_s;
        QTest::newRow("平衡施肥")       << u"平衡施肥"_s       << u"显示科学施肥的建议，花生植株营养平衡有利于促进花生健康发育、增强对病虫害的抗性，减少化肥农药的用量。"_s;
        QTest::newRow("水分管理")       << u"水分管理"_s       << u"显示在播种和花生其他不同生长发育对土壤水分的要求，可据此进行灌溉以保证花生正常生长发育对水分的需求。"_s;
        QTest::newRow("化学除草")       << u"化学除草"_s       << u"显示花生地防除杂草的措施建议。"_s;
        QTest::newRow("生长调控")       << u"生长调控"_s       << u"显示控制花生营养生长的措施建议。"_s;
        QTest::newRow("病虫防控")       << u"病虫防控"_s       << u"显示防控花生病虫害的一般建议。"_s;
        QTest::newRow("及时收获")       << u"及时收获"_s       << u"显示花生宜收获的时间及方式。"_s;
        QTest::newRow("科学干燥")       << u"科学干燥"_s       << u"显示种用花生的干燥方式和注意事项。"_s;
        QTest::newRow("质量检测")       << u"质量检测"_s       << u"显示需要检测的质量指标和要求。"_s;
        QTest::newRow("加工包装")       << u"加工包装"_s       << u"显示花生种子的加工和包装要求。"_s;
        QTest::newRow("安全存放")       << u"安全存放"_s       << u"显示花生种子安全存放的具体要求。"_s;
        // clang-format on
    }
    void help_explains_the_buttons()
    {
        QFETCH(QString, label);
        QFETCH(QString, shows);
        const QStringList parts = 帮助().split(u'\n');
        const auto line = std::find_if(parts.begin() + 16, parts.end(), [&](const QString& l) {
            return l.endsWith(u"、"_s + label) && l.startsWith(u"    "_s);
        });
        QVERIFY2(line != parts.end() && line + 1 != parts.end(), qPrintable(label));
        QCOMPARE(*(line + 1), u"    单击该按钮，即可在信息文本框中"_s + shows);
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
        上下文 c{form, [&] { seenAtSave << form.信息(); }};
        helptext(c);
        QCOMPARE(seenAtSave, QStringList{u"旧的内容"_s});
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.片段()[0].first, 帮助());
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
