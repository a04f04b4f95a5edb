/*
 * Checks that a reset puts the preset into a disordered form, replaces the information area with
 * the welcome text, and leads to an exact backup line on the next save. One expected list of 35
 * values serves the location, full reset and failure tests, while the backup has its own expected
 * bytes. A wrapper form that refuses one field shows how far the filling gets when setting a value
 * fails.
 */
#include "form/memory_form.h"
#include "content/welcome.h"
#include "persistence/backup.h"
#include "commands/reset.h"
#include "shell/failure.h"
#include "support/forms.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The whole form after a reset, items 0 to 34.
const QStringList 预设 {
    u"广西"_s, u"南宁"_s, u"武鸣区"_s, u"罗波镇"_s, u"凤林村"_s, u"内凌屯"_s, u"地块1"_s, QString(), QString(), QString(),
    u"60"_s, u"10"_s, u"50"_s, u"4.0"_s, u"80"_s, u"45"_s, u"0.5"_s, u"0.15"_s, u"10"_s,
    u"0.5"_s, u"1.0"_s, u"0.5"_s, u"10"_s, u"0.5"_s, u"10"_s, u"4.8"_s, u"1.4"_s, u"20"_s,
    u"1"_s, u"4500"_s,
    QString(), QString(), QString(), QString(), QString(),
};

// What the next save writes after a reset.
const QByteArray 预设行 = R"(["\u5e7f\u897f", "\u5357\u5b81", "\u6b66\u9e23\u533a", "\u7f57\u6ce2\u9547", "\u51e4\u6797\u6751", "\u5185\u51cc\u5c6f", "\u5730\u57571", "--", "--", "--", 60.0, 10.0, 50.0, 4.0, 80.0, 45.0, 0.5, 0.15, 10.0, 0.5, 1.0, 0.5, 10.0, 0.5, 10.0, 4.8, 1.4, 20.0, 1.0, 4500.0, "", "", "", "", ""])";


// A form on which setting one field fails.
class 设值失败表单 final : public 表单 {
public:
    explicit 设值失败表单(参数 failing) : failing_(failing) {}
    QString 值(参数 field) const override { return inner.值(field); }
    void 设值(参数 field, const QString& text) override
    {
        // Throws before forwarding, so the refused field keeps the value it had.
        if (field == failing_)
            throw 失败("field cannot be set");
        inner.设值(field, text);
    }
    QStringList 选项(参数 field) const override { return inner.选项(field); }
    void 设选项(参数 field, const QStringList& choices) override { inner.设选项(field, choices); }
    void 聚焦(参数 field) override { inner.聚焦(field); }
    void 清空() override { inner.清空(); }
    void 追加(const QString& text, 标签 tag) override { inner.追加(text, tag); }
    // Public so that a test can fill the form directly, past the failing setter.
    内存表单 inner;

private:
    参数 failing_;
};

// A form with every field changed, a narrowed choice list and a report on show.
void 弄乱(表单& form)
{
    for (const 字段描述& d : 参数表)
        form.设值(d.字段, u"x"_s);
    // A list no reset would produce by itself, so a test can tell whether the reset touched it.
    form.设选项(参数::磷肥, {u"narrowed"_s});
    form.清空();
    form.追加(u"report"_s, 标签::tag1);
}

} // namespace

class ResetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preset_location()
    {
        QCOMPARE(默认位置(), 预设.mid(0, 10));
    }

    void reset_fills_the_preset_and_shows_the_welcome_text()
    {
        内存表单 form;
        弄乱(form);
        // Taken after the disordering, so this is the narrowed list: a reset sets the values but
        // leaves these choices as they are.
        const QStringList choices = form.选项(参数::磷肥);
        恢复(form);
        QCOMPARE(全部值(form), 预设);
        QCOMPARE(form.选项(参数::磷肥), choices);
        QCOMPARE(form.选项(参数::氮肥), 初始选项(参数::氮肥));
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.片段().front().first, 欢迎文本());
        QCOMPARE(form.片段().front().second, 标签::tag1);

        // A second reset leaves the same form and the same information area.
        const auto pieces = form.片段();
        恢复(form);
        QCOMPARE(全部值(form), 预设);
        QCOMPARE(form.片段(), pieces);
    }

    void save_after_reset_writes_the_288_byte_line()
    {
        QCOMPARE(预设行.size(), 288);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        内存表单 form;
        // With a longer line already in the file, a save that overwrote without truncating would
        // leave old bytes after the new line and fail the comparison.
        备份(form, dir.path()); // the longer start line is there before
        恢复(form);
        备份(form, dir.path());
        QFile file(备份文件路径(dir.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), 预设行);
    }

    void failing_field_ends_the_block_data()
    {
        QTest::addColumn<参数>("failing");
        QTest::newRow("first field") << 参数::省;
        QTest::newRow("a soil field") << 参数::速效钙;
        QTest::newRow("last field") << 参数::微肥;
    }
    void failing_field_ends_the_block()
    {
        QFETCH(参数, failing);
        设值失败表单 form(failing);
        // Goes to the inner form, because the wrapper would throw as soon as the failing field was
        // set.
        弄乱(form.inner);
        // The failure must stay inside the reset; an exception escaping here would fail the test.
        恢复(form);
        // Fields are filled in index order and the first failure stops the filling. If the failing
        // index were 10, items 0 to 9 would hold the preset while item 10 and those after it kept
        // "x".
        for (int i = 0; i < 参数个数; ++i)
            QCOMPARE(form.值(第(i)), i < 序号(failing) ? 预设.at(i) : u"x"_s);
        // The welcome text still replaces the report, even when the filling stopped early.
        QCOMPARE(form.inner.信息(), 欢迎文本());
    }
};

TARVO_TEST(ResetTest)
#include "reset_test.moc"
