// The statements of the sample houses a new installation brings, and the check that names a cost
// of the period no statement line passes on.
#include "statement_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "heatingcosts/heizkosten_rechnung.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_empfaenger.h"
#include "statements/abr_kostenpruefung.h"
#include "statements/ruecklage_check.h"
#include "statements/ui/umlage_kontroll_druck.h"
#include "support/shipped_database.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class SampleStatementTest : public StatementTest
{
protected:
    static void SetUpTestSuite()
    {
        setShippedDatabase(true);
        StatementTest::SetUpTestSuite();
    }

    /// A run of the whole year 2025 for every recipient, as the statement window starts it.
    AbrAuftrag auftrag(int onr, int modus)
    {
        Vars->Auswahl().Aendern({.objekt = onr});
        Vars->LoadUmlageschluessel(onr, false);
        Vars->AbrModus = modus;
        AbrAuftrag a;
        LeseHausVorgaben(mainConn(), onr, modus, a.vorgaben);
        return jahresAuftrag(onr, modus, 2025, a);
    }
};

TEST_F(SampleStatementTest, EachSampleHouseDistributesTheCostsOfItsYear)
{
    const struct
    {
        int onr, modus;
    } faelle[] = {{997, 1}, {998, 3}, {999, 3}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.onr);
        const AbrErgebnis e = FuehreAbrechnungAus(dm(), *DM_2, auftrag(f.onr, f.modus), {}, nullptr);
        ASSERT_TRUE(e.ausgefuehrt);
        EXPECT_EQ(NichtVerteiltText(e.nichtVerteilt), QString());
        EXPECT_GT(num(QStringLiteral("SELECT COUNT(*) FROM NKDETAIL WHERE ONR = %1").arg(f.onr)), 0);
    }
    // The associations' heating of the year reaches the statements through their heating line.
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT SUM(KANTEIL) FROM NKDETAIL WHERE ONR = 998 AND TRIM(KANRS) = '50400'")), 3420.0);
    // The rental house's residents carry their share of the heating: no prepayment goes back whole.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = 997 AND KNR < 200000 AND COALESCE(HKANT, 0) <= 0")), 0);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT SUM(HKANT) FROM NKMASTER WHERE ONR = 997")), 3850.0);
    // The heating statements name the fuel each house burns ("Brennstoffkosten (Erdgas H)") and the
    // unit it is metered in: gas in cubic metres, oil in litres.
    const struct
    {
        int onr;
        const char* brennstoff;
        const char* einheit;
    } heizungen[] = {{998, "Erdgas H", "cbm"}, {999, "Heizöl", "Liter"}};
    for (const auto& h : heizungen) {
        EXPECT_EQ(heating::Brennstoffe().value(heating::LadeHeizVorgaben(mainConn(), h.onr).brennstoffArt),
                  QString::fromUtf8(h.brennstoff))
            << h.onr;
        const std::optional<heating::HeizHaus> haus = heating::LadeHeizHaus(mainConn(), h.onr);
        ASSERT_TRUE(haus);
        EXPECT_EQ(haus->heizEinh, QString::fromUtf8(h.einheit)) << h.onr;
    }
    // The owners' statements compute no new house money; only budget plans do.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR IN (998, 999) AND HGNEUVZ IS NOT NULL")), 0);
}

TEST_F(SampleStatementTest, ACostThatNoLineTakesOrAKeyTotalOfZeroIsNamedWithItsAmount)
{
    // Water by persons with nobody counted, and the owners' fuel of a house billed by an outside firm.
    exec(QStringLiteral("UPDATE PERSONEN SET PTNR = NULL WHERE ONR = 997"));
    const AbrErgebnis e = FuehreAbrechnungAus(dm(), *DM_2, auftrag(997, 1), {}, nullptr);
    ASSERT_TRUE(e.ausgefuehrt);
    QStringList namen;
    for (const AbrNichtVerteilt& n : e.nichtVerteilt)
        namen << QStringLiteral("%1 %2 %3").arg(n.knrStr).arg(n.kosten.toDouble(), 0, 'f', 2).arg(n.verteilt.toDouble(), 0, 'f', 2);
    EXPECT_EQ(namen, (QStringList{QStringLiteral("40200 2440.00 0.00"), QStringLiteral("40810 760.00 0.00")}));
    EXPECT_TRUE(NichtVerteiltText(e.nichtVerteilt).contains(QStringLiteral("Konto 40200 Wasserversorgung: 2.440,00 € (verteilt wurden 0,00 €)")))
        << NichtVerteiltText(e.nichtVerteilt).toStdString();
    // The run commits: the sample's own settings go back for the next case.
    exec(QStringLiteral("UPDATE PERSONEN SET PTNR = 1 WHERE ONR = 997"));
    mainConn().commit();

    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J' WHERE ONR = 998"));
    const AbrErgebnis weg = FuehreAbrechnungAus(dm(), *DM_2, auftrag(998, 3), {}, nullptr);
    ASSERT_EQ(weg.nichtVerteilt.size(), 1u);
    EXPECT_EQ(weg.nichtVerteilt[0].knr, 50400);
    EXPECT_TRUE(weg.nichtVerteilt[0].ohneZeile);
    EXPECT_TRUE(NichtVerteiltText(weg.nichtVerteilt).contains(QStringLiteral("3.420,00 € (keine Abrechnungsposition nimmt sie auf)")));
    // The control list of the run names it too, under its totals.
    abrechnung::Aufrufe aufrufe;
    aufrufe.UmlageKontrollWahl = [](const QStringList&) { return std::optional<QString>(QString()); };
    QString vermerk = QStringLiteral("nicht gedruckt");
    aufrufe.Bericht = [&vermerk](const QString&, ReportDataset&, const reports::BerichtKopf& kopf) { vermerk = kopf.erg[2]; };
    EXPECT_TRUE(abrechnung::UmlageKontrollDrucken(aufrufe, 998, QStringLiteral("998"), true, abrechnung::LeereListe::Meldung));
    EXPECT_TRUE(vermerk.startsWith(QStringLiteral("Nicht vollständig verteilt:\nKonto 50400 "))) << vermerk.toStdString();
    EXPECT_TRUE(vermerk.contains(QStringLiteral("3.420,00 € (keine Abrechnungsposition nimmt sie auf)"))) << vermerk.toStdString();
    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'N' WHERE ONR = 998"));
    mainConn().commit();
}

// A run of two of the rental house's four residents passes on their shares only: no account is named
// for what the others' shares would have been, yet a key whose total is 0 still is.
TEST_F(SampleStatementTest, ARunOfSomeResidentsIsMeasuredByTheirOwnShares)
{
    const auto zweiVonVier = [&] {
        AbrAuftrag a = auftrag(997, 1);
        EXPECT_GE(a.zielZeilen.size(), 4);
        a.zielZeilen = a.zielZeilen.mid(0, 2);
        return FuehreAbrechnungAus(dm(), *DM_2, a, {}, nullptr);
    };
    const AbrErgebnis e = zweiVonVier();
    ASSERT_TRUE(e.ausgefuehrt);
    EXPECT_EQ(NichtVerteiltText(e.nichtVerteilt), QString());
    EXPECT_GT(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 997 AND KABRECHNEN = 1 AND KNR < 200000")), 0);

    exec(QStringLiteral("UPDATE PERSONEN SET PTNR = NULL WHERE ONR = 997"));
    const AbrErgebnis ohnePersonen = zweiVonVier();
    ASSERT_TRUE(ohnePersonen.ausgefuehrt);
    QStringList namen;
    for (const AbrNichtVerteilt& n : ohnePersonen.nichtVerteilt)
        namen << n.knrStr;
    EXPECT_TRUE(namen.contains(QStringLiteral("40200"))) << NichtVerteiltText(ohnePersonen.nichtVerteilt).toStdString();
    EXPECT_FALSE(namen.contains(QStringLiteral("40100"))) << NichtVerteiltText(ohnePersonen.nichtVerteilt).toStdString();
    exec(QStringLiteral("UPDATE PERSONEN SET PTNR = 1 WHERE ONR = 997"));
    mainConn().commit();
}

// The owners' reserve addition reaches them through their reserve shares ("darin Zuführung ..." on
// page 2), not through a statement line: the association's run after the reserve check, with the
// addition booked as the owners paid it, names no missing cost. Where the addition reaches no
// owner (a run without reserve shares, as outside Germany) it is still named.
TEST_F(SampleStatementTest, TheReserveAdditionPassedOnThroughTheOwnersSharesIsNoMissingCost)
{
    Vars->Land = 1;
    // The budget plan's addition of the year, which the sample leaves to the user.
    exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 2400 WHERE ONR = 998 AND KNR = 30000"));
    mainConn().commitRetaining();
    AbrAuftrag a = auftrag(998, 3);
    double ist = 0, gebucht = 0;
    const auto hinweis = [&](const QString& konto, double i, double g, double) {
        EXPECT_EQ(konto, QStringLiteral("30000"));
        ist = i;
        gebucht = g;
        return false;
    };
    EXPECT_FALSE(CheckRuecklageAnteile(mainConn(), *DM_2, 998, a.rlAnteile, a.vorgaben.abrVon, a.vorgaben.abrBis, hinweis));
    ASSERT_GT(ist, 0);
    // Booked as the notice asks: the addition the owners paid with their house money.
    const int bnr = int(num(QStringLiteral("SELECT GEN_ID(BUCHUNG_BNR_GEN, 1) FROM RDB$DATABASE")));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR) "
                        "VALUES (%1, 998, 998, 30000, 840, '2025-12-31', '2025-12-31', %2, 'Zuführung Rücklagen', %1)")
             .arg(bnr)
             .arg(ist - gebucht, 0, 'f', 2));
    mainConn().commitRetaining();
    EXPECT_TRUE(CheckRuecklageAnteile(mainConn(), *DM_2, 998, a.rlAnteile, a.vorgaben.abrVon, a.vorgaben.abrBis, hinweis));

    const AbrErgebnis mitAnteilen = FuehreAbrechnungAus(dm(), *DM_2, a, {}, nullptr);
    ASSERT_TRUE(mitAnteilen.ausgefuehrt);
    EXPECT_EQ(NichtVerteiltText(mitAnteilen.nichtVerteilt), QString());
    EXPECT_GT(dbl(QStringLiteral("SELECT SUM(WEG_ZUF_GES_SOLL) FROM NKMASTER WHERE ONR = 998")), 0);

    const AbrErgebnis ohneAnteile = FuehreAbrechnungAus(dm(), *DM_2, auftrag(998, 3), {}, nullptr);
    ASSERT_TRUE(ohneAnteile.ausgefuehrt);
    ASSERT_EQ(ohneAnteile.nichtVerteilt.size(), 1u) << NichtVerteiltText(ohneAnteile.nichtVerteilt).toStdString();
    EXPECT_EQ(ohneAnteile.nichtVerteilt[0].knr, 30000);
    EXPECT_TRUE(ohneAnteile.nichtVerteilt[0].ohneZeile);
    EXPECT_NEAR(ohneAnteile.nichtVerteilt[0].kosten.toDouble(), ist, 0.005);

    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = %1").arg(bnr));
    exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 0 WHERE ONR = 998 AND KNR = 30000"));
    mainConn().commit();
}

} // namespace
} // namespace kovaro::test
