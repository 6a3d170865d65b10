// The shares rows of personal accounts: the recomputation of the house totals adds a missing row,
// and it does so whatever the person's own number is.

#include "unit_fixture.h"

#include "masterdata/gesamt_anteile.h"
#include "foundation/tvars.h"

namespace kovaro::test {
namespace {

class ShareRowsTest : public UnitTest
{
};

TEST_F(ShareRowsTest, AMissingRowIsAddedWhenThePersonNumbersHaveDriftedFromTheShareNumbers)
{
    haus(3, 0);
    einheit(3, 1, QStringLiteral("EG links"));
    einheit(3, 2, QStringLiteral("EG rechts"));
    // The next resident's number from its own generator meets a number the shares rows already use.
    const int64_t belegt = num(QStringLiteral("SELECT MAX(ID) FROM ANTEILE"));
    const int64_t jetzt = num(QStringLiteral("SELECT GEN_ID(BEW_EIG_ID_GEN, 0) FROM RDB$DATABASE"));
    num(QStringLiteral("SELECT GEN_ID(BEW_EIG_ID_GEN, %1) FROM RDB$DATABASE").arg(belegt - 1 - jetzt));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ) VALUES (3, 100201, 2, 60, 'Untermieter')"));
    exec(QStringLiteral("DELETE FROM ANTEILE WHERE ONR = 3 AND KNR = 100201"));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME) VALUES (3, 100201, 2, GEN_ID(BEW_EIG_ID_GEN, 1), 'Kern')"));
    ASSERT_EQ(num(QStringLiteral("SELECT ID FROM BEWOHNER WHERE ONR = 3 AND KNR = 100201")), belegt);
    const QStringList vorher = column(QStringLiteral("SELECT ONR || '/' || KNR || ' ' || ID FROM ANTEILE ORDER BY ONR, KNR"));

    RecalcGesamtAnteile(mainConn(), *Vars, 3);

    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTEILE WHERE ONR = 3 AND KNR = 100201")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM ANTEILE")), num(QStringLiteral("SELECT COUNT(*) FROM ANTEILE")));
    // The rows that were there keep their numbers.
    for (const QString& zeile : vorher)
        EXPECT_TRUE(column(QStringLiteral("SELECT ONR || '/' || KNR || ' ' || ID FROM ANTEILE ORDER BY ONR, KNR")).contains(zeile))
            << zeile.toStdString();
}

} // namespace
} // namespace kovaro::test
