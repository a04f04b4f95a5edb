/*
 * Checks the fertiliser tables and the choice of P and Ca products by soil pH. The start lists are
 * compared with the rows of the tables themselves, in their order, while the lists offered for a
 * pH are written out here. The pH tests fill an in-memory form, make the choice once and read back
 * the chosen products, the two lists, the message and the focus.
 */
#include "fertiliser/catalogue.h"
#include "form/memory_form.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
template <size_t N>
QStringList 行名(const std::array<含量行, N>& table)
{
    QStringList out;
    for (const 含量行& row : table)
        out << row.名称.toString();
    return out;
}

// Works on its own copy of the names and keeps the order of the rest; a list without the product
// comes back unchanged.
QStringList 除硝酸钙(QStringList names)
{
    names.removeAll(u"硝酸钙"_s);
    return names;
}
} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void start_lists_are_the_table_rows_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("rows");
        // The field travels through the data table as an int, and 第() turns it back in the test.
        // 硝酸钙 has a row in both the P and the Ca table but stands in neither start list, hence the
        // two filtered rows.
        QTest::newRow("氮肥") << 序号(参数::氮肥) << 行名(氮肥);
        QTest::newRow("磷肥") << 序号(参数::磷肥) << 除硝酸钙(行名(磷肥));
        QTest::newRow("钾肥") << 序号(参数::钾肥) << 行名(钾肥);
        QTest::newRow("钙肥") << 序号(参数::钙肥) << 除硝酸钙(行名(钙肥));
        QTest::newRow("微肥") << 序号(参数::微肥) << 行名(微肥);
    }
    void start_lists_are_the_table_rows()
    {
        QFETCH(int, field);
        QFETCH(QStringList, rows);
        QCOMPARE(初始选项(第(field)), rows);
    }

    void calcium_nitrate_rows()
    {
        QVERIFY(!初始选项(参数::钙肥).contains(u"硝酸钙"_s));
        QVERIFY(!初始选项(参数::磷肥).contains(u"硝酸钙"_s));
        // The product must still be found here, because the Ca list from pH 7 offers it. Its row
        // in the P table says 0.0; a name without a row would throw instead.
        QCOMPARE(含量(钙肥, u"硝酸钙"), 0.26);
        QCOMPARE(含量(磷肥, u"硝酸钙"), 0.0);
    }

    void calcium_magnesium_phosphate_matches_its_composition()
    {
        // One product has a row in three tables and an entry for each oxide in the composition.
        // The figures must agree, or one dose would be credited with shares that contradict each
        // other.
        QCOMPARE(含量(磷肥, u"优等品钙镁磷肥"), 成分(u"P\u2082O\u2085"));
        QCOMPARE(含量(钙肥, u"优等品钙镁磷肥"), 成分(u"CaO"));
        QCOMPARE(含量(镁肥, u"优等品钙镁磷肥"), 成分(u"MgO"));
        QCOMPARE(成分(u"SiO\u2082"), 0.2);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("share");
        QTest::newRow("尿素") << u"尿素"_s << true << 0.46;
        QTest::newRow("硫酸钾复合肥") << u"硫酸钾复合肥"_s << true << 0.15;
        QTest::newRow("marker") << u"--"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("a phosphate is no N fertiliser") << u"重过磷酸钙"_s << false << 0.0;
        // Names are matched as they stand: a trailing space finds no row, and a missing row throws
        // instead of counting as a share of 0.
        QTest::newRow("trailing space") << u"尿素 "_s << false << 0.0;
    }
    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(double, share);
        if (found)
            QCOMPARE(含量(氮肥, name), share);
        else
            QVERIFY_THROWS_EXCEPTION(失败, 含量(氮肥, name));
    }

    void choice_by_ph_data()
    {
        QTest::addColumn<QString>("ph");
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("pAfter");
        QTest::addColumn<QString>("caAfter");
        QTest::addColumn<bool>("acid");
        // The boundary is 7: 6.9 is acid, 7 itself is not. A choice that the new list holds stays;
        // another one, also an empty one or the marker, is replaced. Below 7 the replacement is
        // 优等品钙镁磷肥 for both fields, from 7 it is 重过磷酸钙 for P and 普通过磷酸钙 for Ca. The P replacement
        // from 7 is the second entry of its list, so taking the first would fail here.
        QTest::newRow("start values") << u"4.8"_s << u"硫酸钾复合肥"_s << u"优等品钙镁磷肥"_s
                                      << u"硫酸钾复合肥"_s << u"优等品钙镁磷肥"_s << true;
        QTest::newRow("pH exactly 7") << u"7"_s << u"磷矿粉"_s << u"石灰"_s
                                      << u"重过磷酸钙"_s << u"普通过磷酸钙"_s << false;
        QTest::newRow("pH 6.9") << u"6.9"_s << u"普通过磷酸钙"_s << u"硝酸钙"_s
                                << u"优等品钙镁磷肥"_s << u"优等品钙镁磷肥"_s << true;
        QTest::newRow("pH 8 replaces the acid-soil Ca choice")
            << u" 8 "_s << u"重过磷酸钙"_s << u"优等品钙镁磷肥"_s << u"重过磷酸钙"_s << u"普通过磷酸钙"_s << false;
        QTest::newRow("pH 8 keeps 石膏") << u"8"_s << u"重过磷酸钙"_s << u"石膏"_s
                                         << u"重过磷酸钙"_s << u"石膏"_s << false;
        QTest::newRow("empty choices after a reset") << u"4.8"_s << QString() << QString()
                                                     << u"优等品钙镁磷肥"_s << u"优等品钙镁磷肥"_s << true;
        QTest::newRow("marker choices, alkaline") << u"7.5"_s << u"--"_s << u"--"_s
                                                  << u"重过磷酸钙"_s << u"普通过磷酸钙"_s << false;
        QTest::newRow("特级过磷酸钙 below 7") << u"5"_s << u"优等品钙镁磷肥"_s << u"特级过磷酸钙"_s
                                              << u"优等品钙镁磷肥"_s << u"优等品钙镁磷肥"_s << true;
        QTest::newRow("特级过磷酸钙 from 7") << u"7.0"_s << u"普通过磷酸钙"_s << u"特级过磷酸钙"_s
                                             << u"普通过磷酸钙"_s << u"普通过磷酸钙"_s << false;
        QTest::newRow("硝酸钙 stays from 7") << u"7.5"_s << u"硫酸钾复合肥"_s << u"硝酸钙"_s
                                             << u"硫酸钾复合肥"_s << u"硝酸钙"_s << false;
    }
    void choice_by_ph()
    {
        QFETCH(QString, ph);
        QFETCH(QString, p);
        QFETCH(QString, ca);
        QFETCH(QString, pAfter);
        QFETCH(QString, caAfter);
        QFETCH(bool, acid);
        内存表单 form;
        form.设值(参数::pH, ph);
        form.设值(参数::磷肥, p);
        form.设值(参数::钙肥, ca);
        肥料选择(form);
        QCOMPARE(form.值(参数::磷肥), pAfter);
        QCOMPARE(form.值(参数::钙肥), caAfter);
        const QStringList pList = acid
            ? QStringList {u"优等品钙镁磷肥"_s, u"重过磷酸钙"_s, u"磷矿粉"_s, u"硫酸钾复合肥"_s}
            : QStringList {u"普通过磷酸钙"_s, u"重过磷酸钙"_s, u"硫酸钾复合肥"_s};
        const QStringList caList = acid ? QStringList {u"优等品钙镁磷肥"_s, u"石灰"_s}
                                        : QStringList {u"普通过磷酸钙"_s, u"硝酸钙"_s, u"石膏"_s};
        QCOMPARE(form.选项(参数::磷肥), pList);
        QCOMPARE(form.选项(参数::钙肥), caList);
        QVERIFY(form.片段().empty());
    }

    void unreadable_ph_data()
    {
        QTest::addColumn<QString>("ph");
        QTest::newRow("marker") << u"--"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("decimal comma") << u"4,8"_s;
    }
    void unreadable_ph()
    {
        QFETCH(QString, ph);
        内存表单 form;
        form.设值(参数::pH, ph);
        form.设值(参数::钙肥, u"特级过磷酸钙"_s);
        // This text must be gone afterwards: the one piece expected below is the new message.
        form.追加(u"earlier text"_s, 标签::tag2);
        QVERIFY_THROWS_EXCEPTION(已告知, 肥料选择(form)); // the message is shown: the guard adds nothing
        QCOMPARE(form.片段().size(), size_t(1));
        QCOMPARE(form.片段().front().first, u"请输入土壤pH值！"_s);
        QCOMPARE(form.片段().front().second, 标签::tag1);
        QCOMPARE(form.焦点(), std::optional(参数::pH));
        // A pH that does not read leaves lists and choices alone, so 特级过磷酸钙 stays chosen although
        // neither pH list holds it.
        QCOMPARE(form.选项(参数::磷肥), 初始选项(参数::磷肥));
        QCOMPARE(form.选项(参数::钙肥), 初始选项(参数::钙肥));
        QCOMPARE(form.值(参数::磷肥), u"硫酸钾复合肥"_s);
        QCOMPARE(form.值(参数::钙肥), u"特级过磷酸钙"_s);
    }
};

TARVO_TEST(CatalogueTest)
#include "catalogue_test.moc"
