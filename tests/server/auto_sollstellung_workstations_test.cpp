// Two workstations run the monthly target posting of the same month of one house through the
// Firebird server: the house is posted once, and the workstation that came second names it.

#include "workstation_fixture.h"

#include "bookkeeping/payment_fixture.h"
#include "foundation/tvars.h"
#include "payments/auto_sollstellung.h"
#include "reports/u1_dm.h"

namespace kovaro::test {
namespace {

class MonthlyTargetPostingTest : public WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 1, MONAT = 1"));
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 100, Z2 = 50, VBEGINN = '2020-01-01' WHERE ONR = 1"));
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM SOLLGEST", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM KONTEN", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }
    static AutoSollAuftrag hausEins(int monat)
    {
        AutoSollAuftrag a;
        a.monat = monat;
        a.jahr = 2028;
        a.datum = QDate(2028, monat, 1);
        a.onr = 1;
        return a;
    }
    static QString ausgelassen()
    {
        return QStringLiteral("Es wurden keine Sollstellungen erstellt.\n\nHaus 001 wurde inzwischen an einem anderen Arbeitsplatz "
                              "sollgestellt und ist hier ausgelassen.");
    }
};

/// Calls `beiSchritt` when the run has asked its questions and starts on the houses.
class SchrittHaken : public ProgressRecorder
{
public:
    std::function<void()> beiSchritt;
    void setStep(double schritt) override
    {
        ProgressRecorder::setStep(schritt);
        if (beiSchritt)
            beiSchritt();
    }
};

TEST_F(MonthlyTargetPostingTest, TheSameMonthOfAHouseIsPostedOnce)
{
    auto second = anotherWorkstation();
    TDM_2 secondBooks(*second);
    TU1_DM secondLists(*second);
    AutomatischeSollstellung zweiter(second->IBDatabase1, secondBooks, secondLists);
    TU1_DM firstLists(dm());
    AutomatischeSollstellung erster(mainConn(), dm2(), firstLists);
    ProgressRecorder progress;

    // The second workstation runs while the first holds the month of house 1 uncommitted: it is
    // told at once and posts nothing.
    int zweiteErgebnis = -2;
    erster.vorKonto = [&](int, int) {
        if (zweiteErgebnis == -2) {
            ProgressRecorder p2;
            zweiteErgebnis = zweiter.RunSollstellung(hausEins(4), p2);
        }
    };
    EXPECT_EQ(erster.RunSollstellung(hausEins(4), progress), 2);
    EXPECT_EQ(zweiteErgebnis, 0);
    EXPECT_EQ(zweiter.AnderswoSollgestellt(), QList<int>{1});
    EXPECT_TRUE(messages->saw(ausgelassen()));
    second->IBDatabase1.commitRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE DATUM = '2028-04-01' AND KHABEN = 60010")), 2);

    // The second one read the month as open, but the first committed it before the claim: the
    // conditional claim finds it flagged.
    erster.vorKonto = {};
    messages->clear();
    SchrittHaken haken;
    haken.beiSchritt = [&] { EXPECT_EQ(erster.RunSollstellung(hausEins(5), progress), 2); };
    EXPECT_EQ(zweiter.RunSollstellung(hausEins(5), haken), 0);
    EXPECT_EQ(zweiter.AnderswoSollgestellt(), QList<int>{1});
    EXPECT_TRUE(messages->saw(ausgelassen()));
    second->IBDatabase1.commitRetaining();

    // Afterwards the second workstation sees the month as done and asks first.
    messages->clear();
    EXPECT_EQ(zweiter.RunSollstellung(hausEins(5), progress), -1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits durchgeführt.")));
    second->IBDatabase1.rollback();

    mainConn().commitRetaining();
    EXPECT_EQ(text(QStringLiteral("SELECT SMONAT FROM SOLLGEST WHERE ONR = 1 AND JAHR = 2028")), QStringLiteral("000110000000"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE KHABEN = 60010")), 4);
    EXPECT_BALANCES_RIGHT();
}

} // namespace
} // namespace kovaro::test
