#include "commands/commands.h"
#include "content/topics.h"
#include "form/memory_form.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QList>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <vector>
#include <functional>
#include <span>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

int 尾部空格(QStringView line)
{
    int n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == u' ')
        ++n;
    return n;
}

int 首部空格(QStringView line)
{
    int n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

// What a stage text may hold: CJK ideographs, the full-width punctuation and unit signs
// of the texts, and ASCII digits, letters, %, /, . and spaces (plus line breaks).
bool 可用字符(char32_t c)
{
    if (c >= 0x4E00 && c <= 0x9FFF)
        return true;
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    return std::u32string_view(U" \n%/.，、。；：（）～㎏㎝㎡℃").find(c) != std::u32string_view::npos;
}

const 命令* 按标签(const QString& label)
{
    const std::span<const 命令> rows = 按钮命令();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const 命令& c) { return c.标签 == label; });
    return it == rows.end() ? nullptr : &*it;
}

// A command's context on the in-memory form, with the save given.
命令上下文 上下文于(内存表单& form, std::function<void()> save)
{
    return 命令上下文{{form, std::move(save)}, {}, {}, {}, {}};
}

} // namespace

class TopicsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttons()
    {
        const QStringList expected = {
            u"耕地选择"_s, u"品种和种子选择"_s, u"地膜覆盖"_s, u"种植密度和方式"_s,
            u"平衡施肥"_s, u"水分管理"_s, u"化学除草"_s, u"生长调控"_s, u"病虫防控"_s,
            u"及时收获"_s, u"科学干燥"_s, u"质量检测"_s, u"加工包装"_s, u"安全存放"_s,
        };
        QStringList labels;
        for (const 命令& c : 按钮命令())
            labels << c.标签.toString();
        QCOMPARE(labels, expected);

        // Every button but 平衡施肥 is a stage that shows its text; the texts stand in the
        // order of the buttons and each is shown by one.
        QStringList shown, texts;
        for (const 命令& c : 按钮命令()) {
            QCOMPARE(c.处理 == &显示阶段, c.标签 != u"平衡施肥");
            if (c.处理 == &显示阶段)
                shown << c.文本.toString();
        }
        for (const 技术主题& t : 技术主题表)
            texts << t.文本.toString();
        QCOMPARE(shown, texts);
    }

    // The menu bar's commands in order, with the handlers they run; the import and exit
    // leave the information area as it is.
    void menu()
    {
        QStringList labels, names, keep;
        for (const 命令& c : 菜单命令()) {
            labels << c.标签.toString();
            names << c.处理名.toString();
            if (c.保留信息)
                keep << c.标签.toString();
        }
        QCOMPARE(labels, (QStringList {u"导入耕地参数"_s, u"恢复到初始值"_s, u"帮助"_s, u"关于"_s, u"退出"_s}));
        QCOMPARE(names, (QStringList {u"InputDataFile"_s, u"恢复"_s, u"helptext"_s, u"about"_s, u"退出"_s}));
        QCOMPARE(keep, (QStringList {u"导入耕地参数"_s, u"退出"_s}));
        int closed = 0;
        内存表单 form;
        命令上下文 c = 上下文于(form, [] {});
        c.关闭窗口 = [&] { ++closed; };
        菜单命令()[4].处理(c, 菜单命令()[4]);
        QCOMPARE(closed, 1);
    }

    // 平衡施肥 hands what its report recommends to the window (for a press that ran twice,
    // the second run's), and nothing when it ends with a message.
    void recommendation_handed_on()
    {
        const 命令& row = *按标签(u"平衡施肥"_s);
        内存表单 form;
        std::vector<推荐结果> handed;
        命令上下文 c = 上下文于(form, [] {});
        c.已推荐 = [&](const 推荐结果& r) { handed.push_back(r); };
        row.处理(c, row);
        QCOMPARE(handed.size(), size_t(1));
        QVERIFY(handed[0].有报告);
        QCOMPARE(handed[0].用量.front().肥料, u"硫酸钾复合肥"_s);
        form.设值(参数::速效氮, u"200"_s);
        row.处理(c, row);
        QCOMPARE(handed.size(), size_t(2));
        QVERIFY(handed[1].改用分开施肥);
        QCOMPARE(handed[1].用量.front().肥料, u"重过磷酸钙"_s);
        form.设值(参数::容重, u"1,4"_s);
        row.处理(c, row);
        QCOMPARE(handed.size(), size_t(2));
    }

    void stage_texts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("handlerName");
        QTest::addColumn<QString>("textName");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("closing");
        QTest::addColumn<QList<int>>("subItems");  // lines indented by 16 spaces
        QTest::addColumn<int>("trailLine");        // the line with trailing spaces, or 0
        QTest::addColumn<int>("trailSpaces");
        // clang-format off
        QTest::newRow("耕地选择")       << u"耕地选择"_s       << u"耕地选择"_s << u"耕地选择"_s << 113 << 2 << 12 << QList<int>{}     << 0 << 0;
        QTest::newRow("品种和种子选择") << u"品种和种子选择"_s << u"花生良种"_s << u"花生良种"_s << 173 << 4 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("地膜覆盖")       << u"地膜覆盖"_s       << u"地膜覆盖"_s << u"地膜覆盖"_s << 145 << 2 << 8  << QList<int>{}     << 2 << 12;
        QTest::newRow("种植密度和方式") << u"种植密度和方式"_s << u"种植"_s     << u"种植"_s     << 315 << 4 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("水分管理")       << u"水分管理"_s       << u"水分管理"_s << u"水分管理"_s << 319 << 6 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("化学除草")       << u"化学除草"_s       << u"化学除草"_s << u"化学除草"_s << 227 << 4 << 8  << QList<int>{2, 4} << 4 << 24;
        QTest::newRow("生长调控")       << u"生长调控"_s       << u"生长调控"_s << u"生长调控"_s << 159 << 2 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("病虫防控")       << u"病虫防控"_s       << u"病虫防控"_s << u"病虫防控"_s << 151 << 3 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("及时收获")       << u"及时收获"_s       << u"收获"_s     << u"收获"_s     << 186 << 4 << 8  << QList<int>{}     << 4 << 12;
        QTest::newRow("科学干燥")       << u"科学干燥"_s       << u"干燥"_s     << u"科学干燥"_s << 181 << 4 << 8  << QList<int>{3, 4} << 0 << 0;
        QTest::newRow("质量检测")       << u"质量检测"_s       << u"检测"_s     << u"检测"_s     << 84  << 1 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("加工包装")       << u"加工包装"_s       << u"包装"_s     << u"包装"_s     << 155 << 3 << 8  << QList<int>{}     << 0 << 0;
        QTest::newRow("安全存放")       << u"安全存放"_s       << u"存放"_s     << u"存放"_s     << 64  << 1 << 8  << QList<int>{}     << 0 << 0;
        // clang-format on
    }
    void stage_texts()
    {
        QFETCH(QString, label);
        QFETCH(QString, handlerName);
        QFETCH(QString, textName);
        QFETCH(int, chars);
        QFETCH(int, lines);
        QFETCH(int, closing);
        QFETCH(QList<int>, subItems);
        QFETCH(int, trailLine);
        QFETCH(int, trailSpaces);

        // The button's row names the handler and shows the text of its name.
        const 命令* row = 按标签(label);
        QVERIFY(row);
        QCOMPARE(row->处理名.toString(), handlerName);
        QCOMPARE(row->文本, 主题(textName).文本);
        QVERIFY(!row->保留信息);

        // The handler saves while the area still shows what it showed, then replaces it.
        内存表单 form;
        form.追加(u"旧的内容"_s, 标签::无);
        QStringList seenAtSave;
        命令上下文 c = 上下文于(form, [&] { seenAtSave << form.信息(); });
        row->处理(c, *row);
        QCOMPARE(seenAtSave, QStringList{u"旧的内容"_s});
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.片段()[0].second, 标签::tag1);
        const QString text = form.信息();
        QCOMPARE(text, row->文本.toString());

        // A second click saves again and shows the text once.
        row->处理(c, *row);
        QCOMPARE(seenAtSave.size(), qsizetype(2));
        QCOMPARE(seenAtSave[1], text);
        QCOMPARE(form.信息(), text);

        // Nothing on the form changes.
        const 内存表单 fresh;
        for (int i = 0; i < 参数个数; ++i) {
            QCOMPARE(form.值(第(i)), fresh.值(第(i)));
            QCOMPARE(form.选项(第(i)), fresh.选项(第(i)));
        }

        // Counts and framing.
        QCOMPARE(text.toUcs4().size(), qsizetype(chars));
        const QStringList parts = text.split(u'\n');
        QCOMPARE(parts.size(), qsizetype(lines + 2)); // leading break, the lines, the closing run
        QCOMPARE(parts.first(), QString());
        QCOMPARE(parts.last(), QString(closing, u' '));
        for (int n = 1; n <= lines; ++n) {
            const QString& line = parts[n];
            QCOMPARE(首部空格(line), subItems.contains(n) ? 16 : 12);
            QCOMPARE(尾部空格(line), n == trailLine ? trailSpaces : 0);
        }
        for (char32_t ch : text.toUcs4())
            QVERIFY2(可用字符(ch) || (textName == u"地膜覆盖"_s && ch == U')'),
                     qPrintable(u"U+%1"_s.arg(static_cast<uint>(ch), 4, 16, QChar(u'0'))));
    }

    // The mixed parenthesis of 地膜覆盖 is kept; no sentence ends twice; the planting
    // densities are those of peanuts (per 666.7 ㎡, some ten thousand holes for either type).
    void quirks_kept()
    {
        const QString mulch = 按标签(u"地膜覆盖"_s)->文本.toString();
        QVERIFY(mulch.contains(u"（12℃)时"_s));
        QCOMPARE(mulch.count(u')'), qsizetype(1));
        const QString weeding = 按标签(u"化学除草"_s)->文本.toString();
        QVERIFY(weeding.contains(u"茎叶喷雾。"_s + QString(24, u' ') + u'\n'));
        for (const 技术主题& t : 技术主题表)
            QVERIFY2(!t.文本.contains(u"。。"_s), qPrintable(t.名称.toString()));
        const QString planting = 按标签(u"种植密度和方式"_s)->文本.toString();
        const QRegularExpression density(u"每666.7㎡约播种(\\d+)穴"_s);
        int densities = 0;
        for (auto m = density.globalMatch(planting); m.hasNext(); ++densities) {
            const int holes = m.next().captured(1).toInt();
            QVERIFY2(holes >= 8000 && holes <= 20000, qPrintable(QString::number(holes)));
        }
        QCOMPARE(densities, 2);
        QVERIFY(按标签(u"科学干燥"_s)->文本.startsWith(u"\n            收获后应及时安全干燥"_s));
    }

    // A save that fails ends every stage handler before the area is cleared.
    void failing_save_leaves_area()
    {
        for (const 命令& row : 按钮命令()) {
            if (row.处理 != &显示阶段)
                continue;
            内存表单 form;
            form.追加(u"旧的内容"_s, 标签::tag2);
            命令上下文 c = 上下文于(form, [] { throw 失败("backup file cannot be written"); });
            QVERIFY_THROWS_EXCEPTION(失败, row.处理(c, row));
            QCOMPARE(form.片段().size(), size_t(1));
            QCOMPARE(form.信息(), u"旧的内容"_s);
            QCOMPARE(form.片段()[0].second, 标签::tag2);
        }
    }
};

TARVO_TEST(TopicsTest)
#include "stage_commands_test.moc"
