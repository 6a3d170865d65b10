// The sample houses 997..999 a new installation brings: their books agree with a recomputation,
// and the house and unit dialogs open them as they open a user's house.
#include "payment_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "heatingcosts/ergebnis_uebernahme.h"
#include "heatingcosts/export_protokoll.h"
#include "heatingcosts/export_sammlung.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/gesamt_anteile.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "support/modal_driver.h"
#include "support/shipped_database.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// The database as shipped; the comparisons of the payment fixture run on its sample houses rather
/// than on the houses that fixture makes.
class SampleHousesTest : public PaymentTest
{
protected:
    // The switch to the shipped database has to be set before the base class prepares the suite's
    // database.
    static void SetUpTestSuite()
    {
        setShippedDatabase(true);
        PaymentTest::SetUpTestSuite();
    }
    // Calls AppTest::SetUp and deliberately passes over PaymentTest::SetUp, which would add its
    // own houses to the sample data. The settings a test needs are therefore loaded here.
    void SetUp() override
    {
        AppTest::SetUp();
        Vars->LoadStatusSettings();
        Vars->AktVerwalter = 1;
        // Installs the recalculation of a house's share totals as a callback, so that code working
        // through dm() can trigger it.
        dm().RecalcGesamtAnteile = [](int onr) { RecalcGesamtAnteile(mainConn(), *Vars, onr); };
    }
    void TearDown() override
    {
        // Removed before the base class tears down, because the callback uses the connection and
        // Vars.
        dm().RecalcGesamtAnteile = nullptr;
        AppTest::TearDown();
    }

    // Makes a house the current one, as if the user had picked it. The dialogs read
    // Vars->AktObjekt and Vars->AktHausText, so this must run before they are created.
    static void aktuell(int onr)
    {
        Vars->Auswahl().Aendern({.objekt = onr,
                                 .hausText = text(QStringLiteral("SELECT OBEZ FROM OBJEKTE WHERE ONR = %1").arg(onr)),
                                 .anzEinheiten = int(num(QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = %1").arg(onr)))});
        // The allocation keys belong to a house and have to be reloaded after the change.
        Vars->LoadUmlageschluessel(onr, false);
    }
};

TEST_F(SampleHousesTest, ThreeHousesOfTheirKindsWithAYearOfBooksThatAddUp)
{
    // BSONST tells the kinds apart: 0 is the rental house, 1 the owners' association, 2 the house
    // that is both.
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || ' ' || BSONST || ' ' || TRIM(OBEZ) || ', ' || TRIM(OSTRASSE) || ', ' || "
                                    "TRIM(OPLZORT) FROM OBJEKTE WHERE ONR > 0 ORDER BY ONR")),
              (QStringList{QStringLiteral("997 0 Muster-Mietshaus, Veilchenstr. 10, 80200 München"),
                           QStringLiteral("998 1 Muster-WEG Haus, Lilienallee 21, 80020 München"),
                           QStringLiteral("999 2 Muster-Miet/WEG Haus, Schloßallee 21, 80100 München")}));
    // Each house has its template's accounts of its sides, keys, a direct-debit bank it is linked
    // to, and the shares' totals the unit dialog keeps.
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || ':' || COUNT(*) FROM KONTEN WHERE ONR > 0 AND KNR IN (40100, 50200) GROUP BY ONR ORDER BY ONR")),
              (QStringList{QStringLiteral("997:1"), QStringLiteral("998:1"), QStringLiteral("999:2")}));
    // A house counts if both of its direct-debit banks are also linked to it in OBJBANKEN, so 3
    // means that none of the houses points to a bank it lacks.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE O WHERE O.ONR > 0 AND EXISTS (SELECT 1 FROM OBJBANKEN B WHERE "
                                 "B.ONR = O.ONR AND B.BANKNR = O.LEVBANKNR) AND EXISTS (SELECT 1 FROM OBJBANKEN B WHERE "
                                 "B.ONR = O.ONR AND B.BANKNR = O.LEVBANKNR2)")),
              3);
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || ':' || COUNT(*) FROM BUSCHLU WHERE ONR > 0 GROUP BY ONR ORDER BY ONR")),
              (QStringList{QStringLiteral("997:49"), QStringLiteral("998:49"), QStringLiteral("999:49")}));
    // GA1 is filled where there are tenants and GA50 where there are owners, so the mixed house
    // 999 has both and the other two have a zero on the side they lack.
    EXPECT_EQ(column(QStringLiteral("SELECT ONR || ' ' || GA1 || ' ' || GA50 FROM OBJEKTE WHERE ONR > 0 ORDER BY ONR")),
              (QStringList{QStringLiteral("997 261.0000 0.0000"), QStringLiteral("998 0.0000 1000.0000"),
                           QStringLiteral("999 258.0000 1000.0000")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PERSONEN WHERE ONR > 0")), 11);
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 997 AND KNR = 100300")), QStringLiteral("Hoffmann, Jürgen 1. OG links"));

    // Twelve target postings for each of the 14 paying persons, paid but for the few the file names.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT OPNR) FROM BUCHUNG WHERE ONRSOLL > 0 AND KSOLL >= 100000 AND "
                                 "OPBETRAG IS NOT NULL")),
              14 * 12);
    // The associations' owners pay one kind, their house money (its reserve share within): their
    // open month is no split item.
    EXPECT_EQ(column(QStringLiteral("SELECT ONRSOLL || '/' || KSOLL || ' ' || SUM(OPBETRAG) FROM BUCHUNG WHERE ONRSOLL > 0 AND "
                                    "KSOLL >= 100000 AND OPBETRAG <> 0 AND SPLITNR IS NULL GROUP BY ONRSOLL, KSOLL ORDER BY 1")),
              QStringList{QStringLiteral("998/200200 320.00")});
    // Here the open amounts sit on the split items. Sorting by date fixes the order of the two
    // entries for 997/100200.
    EXPECT_EQ(column(QStringLiteral("SELECT B.ONRSOLL || '/' || B.KSOLL || ' ' || S.OPBETRAG FROM SPLITBUCH S JOIN BUCHUNG B ON B.BNR = S.BNR "
                                    "WHERE S.OPBETRAG <> 0 ORDER BY B.ONRSOLL, B.KSOLL, B.DATUM")),
              (QStringList{QStringLiteral("997/100200 230.00"), QStringLiteral("997/100200 730.00"),
                           QStringLiteral("999/100200 440.00")}));
    // A lower bound is enough: it shows that house 998 has a fair number of expenses paid through
    // a bank.
    EXPECT_GT(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = 998 AND ARTSOLL = 1 AND BANKNRHABEN IS NOT NULL")), 20);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(SampleHousesTest, EachHouseOpensAndSavesUnchangedWithoutAMessage)
{
    for (int onr : {997, 998, 999}) {
        SCOPED_TRACE(onr);
        aktuell(onr);
        ModalDriver driver;
        // Queued before EditHaus, which runs the dialog modally. The handler saves without
        // changing a field.
        driver.then<THStammDlg>([](THStammDlg& dlg) {
            EXPECT_FALSE(dlg.edit(QStringLiteral("OBEZ"))->text().isEmpty());
            dlg.SpeichernClick();
        });
        THStammDlg dlg;
        QString kurz, lang;
        // Both flags start with the opposite of the expected result, so the test fails if EditHaus
        // leaves them untouched.
        bool artGeaendert = true, gespeichert = false;
        dlg.EditHaus(Vars->AktObjekt, kurz, lang, artGeaendert, gespeichert);
        EXPECT_TRUE(gespeichert);
        EXPECT_FALSE(artGeaendert);
        EXPECT_EQ(kurz, HausKurzText(onr, text(QStringLiteral("SELECT OBEZ FROM OBJEKTE WHERE ONR = %1").arg(onr))));
        // Zero pending handlers proves that the dialog really opened; otherwise the checks inside
        // the handler would be skipped unnoticed.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    }
    // Checked after all three houses were saved, since saving without a change must not shift a
    // stored balance.
    EXPECT_BALANCES_RIGHT();
}

TEST_F(SampleHousesTest, TheHouseBilledByAFirmHasWhatTheExchangeNeeds)
{
    using namespace heating;
    // 997 has its heating billed by an outside firm: its oil invoice carries the delivered quantity,
    // so the export's cost page lists it and nothing is left out ...
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(BRENNSTMENGE AS NUMERIC(12,2)) FROM BUCHUNG WHERE ONRSOLL = 997 AND KSOLL = 40400")),
              QStringLiteral("3500.00"));
    // value() throws if the house cannot be loaded, which ends the test here rather than
    // continuing with an empty result.
    const ExportObjekt haus = LadeExportObjekt(mainConn(), 997).value();
    const auto zeitraum = haus.abrechnungszeitraum().value();
    const ExportPruefung p{haus, zeitraum.first, zeitraum.second,
                           QmSchluessel{7, QStringLiteral("Heizfläche"), 1, QStringLiteral("Wohnfläche")}};
    // The costs are collected before the lines are read back below, so a failure here makes the
    // rest pointless and stops the test.
    ASSERT_TRUE(SammleKosten(mainConn(), p, ExchangeVersion::V30, QStringLiteral("€")));
    const QList<KostenZeile> brennstoff = LadeKostenZeilen(mainConn(), 997, 10);
    // Exactly one fuel line is expected; the assertion also protects the access to index 0.
    ASSERT_EQ(brennstoff.size(), 1);
    EXPECT_EQ(brennstoff[0].betrag, 3850);
    EXPECT_EQ(brennstoff[0].kostenart, QStringLiteral("Brennstoffkosten Heizung"));
    // An empty hint means that no fuel invoice is reported as lacking what the export needs.
    EXPECT_EQ(BrennstoffHinweis(mainConn(), p, QStringLiteral("€")), QString());
    // ... and the take-over of the firm's results finds the fixed-amount keys it writes into.
    EXPECT_EQ(LeseFestbetragsSchluessel(mainConn(), 997).eintraege,
              (QStringList{QStringLiteral("10 - Heizung extern"), QStringLiteral("11 - Wasser extern")}));
}

TEST_F(SampleHousesTest, EveryUnitOpensInTheUnitDialogWithItsPersons)
{
    for (int onr : {997, 998, 999}) {
        aktuell(onr);
        for (int enr : EinheitNummern(mainConn(), onr)) {
            // Names the house and unit in a failure message, as in "999/4".
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(onr).arg(enr).toStdString());
            QString bewohner, eigentuemer;
            ModalDriver driver;
            driver.then<TEStammDlg>([&](TEStammDlg& dlg) {
                // If the field is missing or is not a line edit, the cast gives null and the name
                // stays empty, which the check at the end of the loop catches for units that must
                // have a resident.
                if (auto* name = qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BNAME"))))
                    bewohner = name->text();
                // Leaves through cancel, so looking at a unit writes nothing.
                dlg.AbbruchBtnClick();
            });
            TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
            // Kind of house, unit number and both account numbers must be set before EditWohnung,
            // which uses them to load the unit. The accounts are derived from the unit number.
            dlg.HausArt = Vars->Auswahl().Kontext().hausArt();
            dlg.EinheitNr = enr;
            dlg.BewKNR = BewohnerKonto(enr);
            dlg.EigKNR = EigentuemerKonto(enr);
            // False is the result of a cancelled dialog.
            EXPECT_FALSE(dlg.EditWohnung(Vars->AktHausText));
            EXPECT_EQ(driver.pending(), 0);
            EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
            EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
            // A resident's name is required except in the pure owners' association and in unit 4
            // of house 999, where it may be empty.
            if (Vars->Auswahl().Kontext().hausArt() != hausWeg && !(onr == 999 && enr == 4)) {
                EXPECT_FALSE(bewohner.isEmpty());
            }
        }
    }
}

} // namespace
} // namespace kovaro::test
