// The sample association 998 of a new installation through its year as its manager runs it: the
// statement, the heating statement and the reconciliation printed after both; the budget plan of
// the next year and the new house money that takes the place of the owners' payments.

#include "association/geld_anpassung.h"
#include "association/ui/rueck_l_dlg.h"
#include "association/ui/weg_abstimmung_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/haus_kontext.h"
#include "foundation/tvars.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "reports/u1_dm.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_empfaenger.h"
#include "statements/ui/abr_umgebung_sitzung.h"
#include "support/app_fixture.h"
#include "support/druck_befehl.h"
#include "support/shipped_database.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

constexpr int kWeg = 998;

class MusterWegTest : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        setShippedDatabase(true);
        AppTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        AppTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
        Vars->Land = 1;
        Vars->GeldSymbol = QStringLiteral("€");
        Vars->AlleObjekteZeigen = true;
        Vars->Auswahl().Aendern({.objekt = kWeg, .hausText = QStringLiteral("998 Muster-WEG Haus")});
        Vars->LoadUmlageschluessel(kWeg, false);
    }
    void TearDown() override
    {
        U1_DM = nullptr;
        m_u1.reset();
        AppTest::TearDown();
    }

    static AbrUmgebung umgebung()
    {
        return AbrUmgebungAusSitzung(*Vars, HausKontext::laden(mainConn(), kWeg).value_or(HausKontext{}));
    }

    /// A run of the statement window over `von`..`bis` (a budget plan: the year before as its base)
    /// for every recipient it offers.
    static AbrAuftrag auftrag(int modus, const QDate& von, const QDate& bis)
    {
        Vars->AbrModus = modus;
        AbrAuftrag a;
        LeseHausVorgaben(mainConn(), kWeg, modus, a.vorgaben);
        a.umgebung = umgebung();
        a.vorgaben.abrVon = von;
        a.vorgaben.abrBis = bis;
        const bool wipl = modus == 4 || modus == 5;
        a.basisVon = wipl ? von.addYears(-1) : von;
        a.basisBis = wipl ? bis.addYears(-1) : bis;
        EmpfaengerAnfrage e;
        e.onr = kWeg;
        e.modus = modus;
        e.hausArt = a.umgebung.haus.hausArt();
        e.abrVon = von;
        e.abrBis = bis;
        e.wiplAltVon = a.basisVon;
        e.wiplAltBis = a.basisBis;
        const EmpfaengerListe l = FillEmpfaenger(mainConn(), e);
        a.zielZeilen = l.quelle;
        a.vorgaben.abrSeite = l.abrSeite;
        return a;
    }

    std::unique_ptr<TU1_DM> m_u1;
};

// The heating statement run after the association's statement leaves that statement's results to
// the reconciliation, which then shows and prints the year.
// The sample houses' reserve positions carry the key their shares are computed by, the key of the
// addition account, and the reserves statement opens on it.
TEST_F(MusterWegTest, TheReservePositionsCarryTheKeyOfTheirAdditionAccount)
{
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT R.ONR || ' ' || R.USCHL || ' ' || K.KUSCHLNR1 FROM RUECKPOS R JOIN KONTEN K "
                                                   "ON K.ONR = R.ONR AND K.KNR = R.KZUF WHERE R.ONR IN (998, 999) ORDER BY R.ONR")),
              (QStringList{QStringLiteral("998 52 52"), QStringLiteral("999 52 52")}));
    TRueckLDlg dlg;
    ASSERT_TRUE(dlg.Vorbereiten());
    EXPECT_EQ(dlg.SchluesselCombo->currentIndex() + 50, 52);
    dlg.reject();
}

TEST_F(MusterWegTest, TheReconciliationAfterTheHeatingStatementStillReadsTheAssociationsStatement)
{
    const QDate von(2025, 1, 1), bis(2025, 12, 31);
    ASSERT_TRUE(FuehreAbrechnungAus(dm(), *DM_2, auftrag(3, von, bis), {}, nullptr).ausgefuehrt);

    Vars->AbrModus = 10;
    EmpfaengerAnfrage heiz;
    heiz.onr = kWeg;
    heiz.modus = 10;
    heiz.hausArt = 1;
    heiz.abrVon = von;
    heiz.abrBis = bis;
    const QStringList heizEmpfaenger = FillEmpfaenger(mainConn(), heiz).quelle;
    ASSERT_FALSE(heizEmpfaenger.isEmpty());
    const int lauf = FuehreHeizkostenLaufAus(mainConn(), umgebung(), heizEmpfaenger, von, bis);
    heating::LoescheHeizLauf(mainConn(), lauf);
    mainConn().commitRetaining();

    DruckBefehl druck({QStringLiteral("TWEGVermoegen")});
    TWEGAbstimmungDlg dlg;
    dlg.show();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("WEG Abstimmung Rücklagen / Vermögen lt. Abrechnung vom 01.01.2025 bis 31.12.2025"));
    ASSERT_TRUE(dlg.DruckenBtn->isEnabled());
    QTemporaryDir ordner(workDir() + QStringLiteral("/musterwegXXXXXX"));
    druck.pruefeKnopf(dlg, QStringLiteral("DruckenBtn"), ordner.filePath(QStringLiteral("abstimmung.pdf")),
                      {QStringLiteral("Abstimmung Rücklagen / Vermögen der WEG zum 31.12.2025"),
                       QStringLiteral("Abrechnungszeitraum 01.01.2025 - 31.12.2025"), QStringLiteral("Kosten im Abrechnungszeitraum")});
    dlg.reject();
}

// The owners pay their reserves with the house money: the budget plan's new house money, which
// holds the reserve addition, takes the place of everything they paid, and step 5 finds nothing
// else still asked of them.
TEST_F(MusterWegTest, TheNewHouseMoneyOfABudgetPlanTakesThePlaceOfAllTheOwnersPay)
{
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT TRIM(BEZ) FROM VORAUSZ WHERE ONR IN (998, 999) AND KKLASSE >= 15 ORDER BY ONR")),
              (QStringList{QStringLiteral("Hausgeld"), QStringLiteral("Hausgeld")}));
    execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 2400 WHERE ONR = 998 AND KNR = 30000"));
    mainConn().commitRetaining();
    ASSERT_TRUE(FuehreAbrechnungAus(dm(), *DM_2, auftrag(4, QDate(2026, 1, 1), QDate(2026, 12, 31)), {}, nullptr).ausgefuehrt);
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT KNR || ' ' || HGALT FROM NKMASTER WHERE ONR = 998 ORDER BY KNR")),
              (QStringList{QStringLiteral("200100 370.00"), QStringLiteral("200200 320.00"), QStringLiteral("200300 360.00")}));
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM NKANPASS WHERE ONR = 998 AND ART = 3"), -1), 3);
    EXPECT_TRUE(geldanpassung::WeitereZahlungsarten(mainConn(), kWeg, {}).empty());
}

} // namespace
} // namespace kovaro::test
