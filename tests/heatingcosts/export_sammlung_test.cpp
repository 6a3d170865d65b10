// The export review of a house: users numbered per unit with their gaps, costs in both versions,
// the fuel data, the export list with its ticks, the billing firms and the control-list lines.
#include "heating_fixture.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "heatingcosts/abr_firmen.h"
#include "heatingcosts/ergebnis_uebernahme.h"
#include "heatingcosts/exchange_import.h"
#include "heatingcosts/export_run.h"
#include "heatingcosts/export_protokoll.h"
#include "heatingcosts/export_sammlung.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "heatingcosts/hxv_zustand.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace heating;

// Helpers that set up a house billed by a firm and run the review steps on it through the shared
// mainConn(). Each test uses house numbers of its own, and most checks select by ONR; keep to this
// in a new test, so that its rows cannot be counted by another.
class ExportSammlungTest : public HeatingTest
{
protected:
    /// House `onr` billed by the firm, units 1..`einheiten` registered, fuel `code`, heating period 2026, the
    /// area key 1 filled with 50 per resident.
    static void firmenHaus(int onr, int einheiten, int code = 11)
    {
        // The basic house comes first, since the update after it only changes an existing OBJEKTE
        // row and sets the fuel and the mark for billing by a firm.
        haus(onr, 0, einheiten);
        exec(QStringLiteral("UPDATE OBJEKTE SET EXTHEIZART = %1, HEIZEXTERN = 'J' WHERE ONR = %2").arg(code).arg(onr));
        schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
        for (int e = 1; e <= einheiten; ++e)
            registriert(onr, e);
        // Makes the rows permanent but keeps the transaction open, so the test can go on with the
        // same connection.
        mainConn().commitRetaining();
    }
    static void registriert(int onr, int enr)
    {
        // The key is the house padded to nine digits and the unit padded to four: house 7, unit 12
        // gives 0000000070012. The first nine digits are the form of key that the fuel data use,
        // as in 000000026 for house 26.
        exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                            "('%1', 4711, %2, %3, 'Ofenweg 1', '12345 Musterstadt')")
                 .arg(QStringLiteral("%1%2").arg(onr, 9, 10, QChar(u'0')).arg(enr, 4, 10, QChar(u'0')))
                 .arg(onr)
                 .arg(enr));
    }
    static ExportPruefung pruefung(int onr)
    {
        // value() throws if the house cannot be loaded or has no billing period, so a wrong setup
        // ends the test here instead of giving a review of nothing. Call it again after changing
        // the house, because the result holds the period as it was when loaded.
        const ExportObjekt o = LadeExportObjekt(mainConn(), onr).value();
        const auto z = o.abrechnungszeitraum().value();
        // Key 1 is given in both pairs, the same key that firmenHaus sets up.
        return ExportPruefung{o, z.first, z.second, QmSchluessel{1, QStringLiteral("Wohnfläche"), 1, QStringLiteral("Wohnfläche")}};
    }
    // Sorted by unit and then by start of use, so the list shows the users of a unit in the order
    // of time.
    static QStringList nummern(int onr)
    {
        QStringList n;
        db::Query q(mainConn(), QStringLiteral("SELECT ABRFIRMA_ID FROM HK_WOHN WHERE ONR = :ONR ORDER BY ENR, WOHNVON"));
        q.bind("ONR", onr);
        for (q.exec(); q.next();)
            n << q.asString(QStringLiteral("ABRFIRMA_ID"));
        return n;
    }
    /// An account for the firm's cost kind `iheizext`, shown as `knrStr` (none when empty).
    static void firmenKonto(int onr, int knr, int iheizext, const QString& knrStr)
    {
        // The account is named after its number, for example Kosten 4000; the expected hint texts
        // further down contain this name. The second marker is used twice for that reason.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, IHEIZEXT, KNRSTR) "
                            "VALUES (%1, %2, 'Kosten %2', 1, 'J', 2, %3, %4)")
                 .arg(onr)
                 .arg(knr)
                 .arg(iheizext)
                 .arg(knrStr.isEmpty() ? QStringLiteral("NULL") : u'\'' + knrStr + u'\''));
    }
};

TEST_F(ExportSammlungTest, AUnitLetForTheWholePeriodGetsHouseUnitAndZero)
{
    firmenHaus(7, 12);
    // Leaves unit 12 as the only registered one of twelve units, so any further number in the
    // result would come from a unit without a SET_A row.
    exec(QStringLiteral("DELETE FROM SET_A WHERE ONR = 7 AND ENR <> 12"));
    belegt(7, 101200, d(2020, 1, 1), QDate());
    const NutzerErgebnis r = SammleNutzer(mainConn(), pruefung(7));
    // Resident 101200 belongs to unit 12. The number 007012.00 consists of three digits for the
    // house, three for the unit and a count of the users that starts at 00.
    EXPECT_EQ(r.art, NutzerErgebnis::Art::Ok) << r.meldung(7).toStdString();
    EXPECT_EQ(nummern(7), QStringList{QStringLiteral("007012.00")}) << "only the registered unit";
}

TEST_F(ExportSammlungTest, SuccessiveResidentsAreNumberedAndAGapOfOneDayStopsTheReview)
{
    // The two houses differ by a single day. With a move-out on 30 June, moving in on 1 July
    // follows directly, while 2 July leaves 1 July without a resident.
    for (const auto& [onr, einzug] : {std::pair{20, d(2026, 7, 1)}, std::pair{21, d(2026, 7, 2)}}) {
        firmenHaus(onr, 1);
        ehemalig(onr, 100101);
        belegt(onr, 100101, d(2019, 1, 1), d(2026, 6, 30));
        belegt(onr, 100100, einzug, QDate());
        mainConn().commitRetaining();
    }
    EXPECT_EQ(SammleNutzer(mainConn(), pruefung(20)).art, NutzerErgebnis::Art::Ok);
    // The earlier user gets 00 although its resident number 100101 is the higher one: the count
    // follows the dates and not the resident numbers.
    EXPECT_EQ(nummern(20), (QStringList{QStringLiteral("020001.00"), QStringLiteral("020001.01")}));

    // The gap is reported together with the unit it was found in, and the message is built from
    // that unit.
    const NutzerErgebnis luecke = SammleNutzer(mainConn(), pruefung(21));
    EXPECT_EQ(luecke.art, NutzerErgebnis::Art::Luecke);
    EXPECT_EQ(luecke.enr, 1);
    EXPECT_EQ(luecke.meldung(21), QStringLiteral("Es können keine Abrechnungsdaten erstellt werden, da Leerstände in der "
                                                 "Wohneinheit 1 vorhanden sind."));
}

TEST_F(ExportSammlungTest, MovingOutOnTheStartOrInOnTheEndIsNoUse)
{
    firmenHaus(22, 2);
    ehemalig(22, 100101);
    // The former resident leaves on 1 January 2026, the first day of the period, and must not
    // count as a user. The other resident of unit 1 covers the whole year.
    belegt(22, 100101, d(2019, 1, 1), d(2026, 1, 1));
    belegt(22, 100100, d(2020, 1, 1), QDate());
    ehemalig(22, 100201);
    // The mirrored case in unit 2: moving in on 31 December, the last day, gives no use either,
    // while the resident before leaves on 30 December. Two users therefore remain for the two
    // units.
    belegt(22, 100201, d(2026, 12, 31), QDate());
    belegt(22, 100200, d(2020, 1, 1), d(2026, 12, 30));
    mainConn().commitRetaining();
    SammleNutzer(mainConn(), pruefung(22));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HK_WOHN WHERE ONR = 22")), 2);
    // KOVARO_ID holds the ID of a row in ANTEILE as text, hence the cast. The join leads back to
    // the residents and shows that neither of the two border cases was taken.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HK_WOHN H JOIN ANTEILE A ON A.ONR = 22 AND A.ID = "
                                 "CAST(H.KOVARO_ID AS INTEGER) WHERE H.ONR = 22 AND A.KNR IN (100101, 100201)")),
              0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HK_WOHN WHERE ONR = 22 AND WOHNBIS = '2026-12-30'")), 1)
        << "the move-out within the period ends the use";
}

TEST_F(ExportSammlungTest, NoRegisteredUnitIsRefused)
{
    firmenHaus(23, 1);
    // The unit keeps its SET_A row, but its residents are gone half a year before the 2026 period
    // begins. Registration alone is not enough: without a use in the period no unit is left to
    // bill.
    exec(QStringLiteral("UPDATE BEWOHNER SET VENDE = '2025-06-30' WHERE ONR = 23"));
    mainConn().commitRetaining();
    EXPECT_EQ(SammleNutzer(mainConn(), pruefung(23)).art, NutzerErgebnis::Art::KeineEinheit);
}

TEST_F(ExportSammlungTest, BillingPeriodRules)
{
    // The year 1900 stands for dates that were never set. The rules have to treat this pair like
    // empty dates, and the table below covers both forms.
    const QDate unsetVon(1900, 1, 1), unsetBis(1900, 12, 31);
    // One case of the table; an empty erwartet means that the house has no billing period.
    struct Fall
    {
        const char* name;
        const char* bsonst;
        QDate hkVon, hkBis, bkVon, bkBis;
        std::optional<std::pair<QDate, QDate>> erwartet;
    };
    // The two periods overlap but share neither start nor end, so the result shows without doubt
    // which of them was chosen.
    const std::pair hk{d(2026, 1, 1), d(2026, 12, 31)};
    const std::pair bk{d(2025, 7, 1), d(2026, 6, 30)};
    // The value 1 in bsonst goes straight to the statement period and never falls back to the
    // heating period. With 0 or 2 the heating period comes first, and the statement period steps
    // in only if both ends of the heating period are unset. With just one end set there is no
    // period at all, although a complete statement period is at hand.
    const Fall faelle[] = {
        {"heating period", "0", hk.first, hk.second, bk.first, bk.second, hk},
        {"statement period when the heating period is unset", "0", unsetVon, unsetBis, bk.first, bk.second, bk},
        {"statement period when the heating period is empty", "2", QDate(), QDate(), bk.first, bk.second, bk},
        {"half a heating period gives none", "0", hk.first, unsetBis, bk.first, bk.second, std::nullopt},
        {"owners' association: statement period", "1", hk.first, hk.second, bk.first, bk.second, bk},
        {"owners' association without it: none", "1", hk.first, hk.second, unsetVon, unsetBis, std::nullopt},
        {"nothing set", "0", QDate(), QDate(), QDate(), QDate(), std::nullopt},
    };
    for (const Fall& f : faelle) {
        // A new object for each case, filled by hand and without the database, so no date is left
        // over from the case before.
        ExportObjekt o;
        o.bsonst = QString::fromLatin1(f.bsonst);
        o.hkVon = f.hkVon;
        o.hkBis = f.hkBis;
        o.bkVon = f.bkVon;
        o.bkBis = f.bkBis;
        EXPECT_EQ(o.abrechnungszeitraum(), f.erwartet) << f.name;
    }
}

TEST_F(ExportSammlungTest, CostsInBothVersionsWithHouseholdServicesParts)
{
    firmenHaus(24, 1, 33); // gas: no stock
    firmenKonto(24, 4000, 10, QStringLiteral("4000"));
    firmenKonto(24, 4200, 20, QStringLiteral("4200"));
    // Gives amounts of 200, 600 and 1000 with quantities of 2000, 6000 and 10000; the sums
    // expected for version 2.1 are therefore 1800 and 18000.
    for (const int m : {2, 6, 10})
        buchung(24, 4000, 100.0 * m, d(2026, m, 1), 1000.0 * m, 19);
    buchung(24, 4200, 238, d(2026, 5, 5), std::nullopt, 19);
    buchung(24, 4200, 50, d(2027, 1, 5), std::nullopt, 19); // outside the period
    // The posting is found again by its amount of 238, which is unique on this account. The parts
    // are stored with kind 2 first and kind 1 second, so the order by kind that is checked below
    // cannot come from the order of storing.
    exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, BETRAG, ART) SELECT 1, BNR, 150, 2 FROM BUCHUNG WHERE ONRSOLL = 24 "
                        "AND KSOLL = 4200 AND BETRAG = 238"));
    exec(QStringLiteral("INSERT INTO HDBUCH (NR, BNR, BETRAG, ART) SELECT 2, BNR, 50, 1 FROM BUCHUNG WHERE ONRSOLL = 24 "
                        "AND KSOLL = 4200 AND BETRAG = 238"));
    mainConn().commitRetaining();

    // Three gas postings and two parts of the 238 posting make five rows. The posting of January
    // 2027 lies outside the period and would be a sixth.
    ASSERT_TRUE(SammleKosten(mainConn(), pruefung(24), ExchangeVersion::V30, QStringLiteral("€")));
    QList<KostenZeile> k = LadeKostenZeilen(mainConn(), 24);
    ASSERT_EQ(k.size(), 5) << "three gas invoices and two household-services parts";
    EXPECT_EQ(k[0].kostenschluessel, 19);
    EXPECT_EQ(k[0].menge, 2000.0);
    // The tax is taken out of the gross amount: 200 - 200 * 100 / 119 is about 31.93. It is not
    // rounded to cents, hence the comparison with a tolerance.
    EXPECT_NEAR(k[0].mwst, 200 - 200 * 100.0 / 119, 1e-9);
    EXPECT_EQ(k[3].hdart, 1) << "the parts by kind";
    EXPECT_EQ(k[3].hdbetrag, 50);
    EXPECT_EQ(k[4].hdart, 2);
    EXPECT_EQ(k[3].betrag, 238) << "each part carries the whole amount";
    EXPECT_EQ(k[4].betrag, 238);

    // The second collection replaces the rows of the first one. If it only added to them, there
    // would be seven rows instead of two.
    ASSERT_TRUE(SammleKosten(mainConn(), pruefung(24), ExchangeVersion::V21, QStringLiteral("€")));
    k = LadeKostenZeilen(mainConn(), 24);
    ASSERT_EQ(k.size(), 2) << "the gas as one sum, the other posting once";
    EXPECT_EQ(k[0].betrag, 1800);
    EXPECT_EQ(k[0].menge, 18000.0);
    EXPECT_EQ(k[0].rechnungsdatum, d(2026, 10, 1)) << "dated as the last posting";
    // Version 2.1 has no household-services parts, so the posting appears once with kind 0.
    EXPECT_EQ(k[1].hdart, 0);
}

TEST_F(ExportSammlungTest, FuelCostsThatDoNotGoToTheFirmAreNamedWithTheirReason)
{
    // Oil is kept in stock: an invoice without its quantity is left out, and the page says which.
    firmenHaus(36, 1);
    firmenKonto(36, 4000, 10, QStringLiteral("4000"));
    // The two deliveries differ in their quantity only as far as the rule is concerned: the first
    // has 1000 and goes to the firm, the second has none and must turn up in the hint.
    buchung(36, 4000, 1100, d(2026, 3, 1), 1000.0, 19);
    buchung(36, 4000, 3850, d(2026, 10, 15), std::nullopt, 19);
    mainConn().commitRetaining();
    ASSERT_TRUE(SammleKosten(mainConn(), pruefung(36), ExchangeVersion::V30, QStringLiteral("€")));
    EXPECT_EQ(LadeKostenZeilen(mainConn(), 36, 10).size(), 1);
    // The hint lists the left-out posting with date, account and amount in German notation. The
    // oil unit in the text follows from fuel code 11, the default of firmenHaus.
    EXPECT_EQ(BrennstoffHinweis(mainConn(), pruefung(36), QStringLiteral("€")),
              QStringLiteral("Nicht an die Abrechnungsfirma übergeben, weil ohne Brennstoffmenge gebucht:\n"
                             "15.10.2026   4000 Kosten 4000   3.850,00 €\n"
                             "Bei Öl in Liter zählt jede Lieferung mit ihrer Menge. Tragen Sie die Menge in der Buchung "
                             "nach und prüfen Sie die Kostenpunkte erneut."));

    // Gas from the mains has no stock: every invoice goes, with or without a quantity.
    firmenHaus(37, 1, 33);
    firmenKonto(37, 4000, 10, QStringLiteral("4000"));
    // The same kind of posting without a quantity as in house 36, but with fuel code 33; only the
    // fuel decides that it goes this time.
    buchung(37, 4000, 500, d(2026, 4, 1), std::nullopt, 19);
    mainConn().commitRetaining();
    ASSERT_TRUE(SammleKosten(mainConn(), pruefung(37), ExchangeVersion::V30, QStringLiteral("€")));
    EXPECT_EQ(LadeKostenZeilen(mainConn(), 37, 10).size(), 1);
    // An empty text means that there is nothing to tell.
    EXPECT_EQ(BrennstoffHinweis(mainConn(), pruefung(37), QStringLiteral("€")), QString());

    // Nothing posted in the period, or no fuel account at all: the page says that no fuel cost goes.
    firmenHaus(38, 1);
    firmenKonto(38, 4000, 10, QStringLiteral("4000"));
    firmenKonto(38, 4200, 20, QStringLiteral("4200"));
    // The account exists and has a posting, but from December 2025, while the period is 2026.
    buchung(38, 4000, 700, d(2025, 12, 1), 500.0, 19); // before the period
    mainConn().commitRetaining();
    // The hint is asked for without a collection before it: it works from the accounts and
    // postings and does not need the collected cost rows.
    EXPECT_EQ(BrennstoffHinweis(mainConn(), pruefung(38), QStringLiteral("€")),
              QStringLiteral("Auf dem Brennstoffkonto 4000 Kosten 4000 ist im Abrechnungszeitraum nichts gebucht: es werden "
                             "keine Brennstoffkosten übergeben."));
    // Takes the account out of the fuel kind. Account 4200 keeps its kind 20, so the house still
    // has an account for the firm, only none for fuel.
    exec(QStringLiteral("UPDATE KONTEN SET IHEIZEXT = 0 WHERE ONR = 38 AND KNR = 4000"));
    mainConn().commitRetaining();
    EXPECT_TRUE(BrennstoffHinweis(mainConn(), pruefung(38), QStringLiteral("€")).startsWith(
        QStringLiteral("Das Haus hat kein Konto für Brennstoffkosten")));
}

TEST(HeatingMessages, LinesBreakOnlyBetweenSentences)
{
    // A message box wraps a sentence to its own width; a break inside one cuts it in the middle.
    const QStringList texte{pruefHinweis(), fehlendesKontoMeldung(), keinFestbetragMeldung(false), keinFestbetragMeldung(true),
                            exportDiskHint(true, ExchangeVersion::V30), exportDiskHint(false, ExchangeVersion::V21),
                            keineKaltwasserkostenMeldung(), keinWaehrungssymbolMeldung()};
    // Looks at the character before each break. A sentence end or a colon is accepted, and so is
    // another break, which allows empty lines and the pair of carriage return and line feed. A
    // break as the very first character fails, because nothing stands before it.
    for (const QString& t : texte)
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == u'\n' || t[i] == u'\r') {
                EXPECT_TRUE(i > 0 && QStringLiteral(".?!:\n\r").contains(t[i - 1])) << qPrintable(t);
            }
}

TEST_F(ExportSammlungTest, AHouseWithoutAccountForTheFirmKeepsItsPreviousCosts)
{
    firmenHaus(25, 1);
    // Created with konto and not with firmenKonto, so it is given no cost kind of the firm. The
    // posting on it lies in the period and still must not be collected.
    konto(25, 4200, 1);
    buchung(25, 4200, 99, d(2026, 5, 5), std::nullopt, 19);
    // Stands for the result of an earlier review. It has to survive, so the missing account must
    // be noticed before the old rows are deleted.
    exec(QStringLiteral("INSERT INTO HK_KOSTEN (ONR, IHEIZEXT, KOSTENSCHLUESSEL, BETRAG) VALUES (25, 20, 29, 1)"));
    mainConn().commitRetaining();
    EXPECT_FALSE(SammleKosten(mainConn(), pruefung(25), ExchangeVersion::V30, QStringLiteral("€")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HK_KOSTEN WHERE ONR = 25")), 1) << "the previous review stays";
}

TEST_F(ExportSammlungTest, FuelDataNeedAnEndStockAndReplaceTheRow)
{
    firmenHaus(26, 1, 11);
    const ExportPruefung p = pruefung(26);
    BSatzEingabe e;
    // A start stock alone is not accepted: the call returns false and leaves SET_B without a row.
    e.anfangsbestand = 1500;
    EXPECT_FALSE(SpeichereBSatz(mainConn(), p, QStringLiteral("000000026"), QStringLiteral("€"), e));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SET_B WHERE ONR = 26")), 0);
    e.endbestand = 300;
    e.enddatum = d(2026, 12, 31);
    ASSERT_TRUE(SpeichereBSatz(mainConn(), p, QStringLiteral("000000026"), QStringLiteral("€"), e));
    // Saving the same data a second time is deliberate. The count of one row below shows that the
    // house's row is replaced and not joined by another.
    ASSERT_TRUE(SpeichereBSatz(mainConn(), p, QStringLiteral("000000026"), QStringLiteral("€"), e));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SET_B WHERE ONR = 26")), 1);
    EXPECT_EQ(dbl(QStringLiteral("SELECT ENDBESTAND FROM SET_B WHERE ONR = 26")), 300);
    // The start date does not come from the input but from the period of the review.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SET_B WHERE ONR = 26 AND ABRVON = '2026-01-01'")), 1);
}

TEST_F(ExportSammlungTest, TicksSurviveOnlyWhileThePeriodIsUnchanged)
{
    QTemporaryDir daten;
    for (const int onr : {27, 28}) {
        firmenHaus(onr, 1);
        // Stores fuel data for exactly the 2026 heating period that firmenHaus sets up. This is
        // the period that the ticks are later measured against.
        exec(QStringLiteral("INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS) VALUES ('x', %1, '2026-01-01', "
                            "'2026-12-31')")
                 .arg(onr));
    }
    mainConn().commitRetaining();
    // The first call only supplies the texts of the entries, since the saved list identifies a
    // house by its whole line.
    ExportListen l = FuelleExportListen(mainConn(), daten.path());
    ExportListenDatei datei;
    // Takes the two houses of this test and passes over others that may be in the list. The comma
    // keeps both additions under the one condition; entries and ticks are parallel lists and must
    // stay equally long.
    for (const QString& e : l.haeuser)
        if (e.startsWith(QLatin1String("027")) || e.startsWith(QLatin1String("028")))
            datei.eintraege << e, datei.haken << true;
    datei.eintraege << QStringLiteral("999 -> gone  x   y");
    datei.haken << true;
    datei.speichern(daten.path());

    // Moves the end of the heating period to January 2027, so the fuel data of house 28 no longer
    // match it. The house stays in the export list and loses only its tick.
    exec(QStringLiteral("UPDATE OBJEKTE SET HKBIS = '2027-01-31' WHERE ONR = 28"));
    mainConn().commitRetaining();
    l = FuelleExportListen(mainConn(), daten.path());
    // Three entries were saved and two come back, as there is no house 999.
    ASSERT_EQ(l.export_.size(), 2) << "an entry without its house is dropped";
    EXPECT_TRUE(l.export_[0].startsWith(QLatin1String("027 -> Haus  Ofenweg 1")));
    EXPECT_EQ(l.haken, (QList<bool>{true, false}));
    // A house taken into the export list is no longer offered in the list of houses.
    EXPECT_FALSE(l.haeuser.contains(l.export_[0]));
    // The numbers are taken from the start of each entry whether it is ticked or not: 028 is
    // included although its tick is gone.
    EXPECT_EQ(ExportOnrListe(l.export_), QStringLiteral("027,028"));
}

TEST_F(ExportSammlungTest, FirmsKeepOneStandardAndGetANewKeyWhenEdited)
{
    AbrFirma f{0, QStringLiteral("Wärme GmbH"), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), {}, {}, {}, false,
               QStringLiteral("4711")};
    // Without an old key the firm is stored as a new row, and the return value is its key.
    const int a = AbrFirmaSpeichern(mainConn(), std::nullopt, f);
    f.firma = QStringLiteral("Messdienst AG");
    const int b = AbrFirmaSpeichern(mainConn(), std::nullopt, f);
    StandardFirmaSetzen(mainConn(), a);
    // Making the second firm the standard has to take the flag from the first, which the count of
    // one confirms.
    StandardFirmaSetzen(mainConn(), b);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRFIRM WHERE STANDARD = 'J'")), 1);

    f.tel = QStringLiteral("0301234");
    // Editing returns a new key and the old one is no longer valid, so a caller has to go on with
    // the returned value. The record passed in carries false for the flag, yet the standard firm
    // stays the standard: an edit does not change that choice.
    const int neu = AbrFirmaSpeichern(mainConn(), b, f);
    EXPECT_NE(neu, b);
    EXPECT_EQ(StandardFirma(mainConn())->id, neu) << "the flag stays with the row";
    EXPECT_EQ(StandardFirma(mainConn())->tel, QStringLiteral("0301234"));

    // A town of blanks counts as missing. The exception must come before anything is written, so
    // the number of firms stays at two.
    f.ort = QStringLiteral("  ");
    EXPECT_THROW(AbrFirmaSpeichern(mainConn(), std::nullopt, f), std::invalid_argument);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRFIRM")), 2);
}

TEST_F(ExportSammlungTest, StockLinesOfTheCostControlList)
{
    // A missing stock gives a line with an empty caption, which is the sign that there is nothing
    // to print.
    EXPECT_TRUE(bestandszeile(QStringLiteral("Anfangsbestand:"), std::nullopt, std::nullopt, QDate(), 33, QStringLiteral("E"))
                    .caption.isEmpty())
        << "no stock, no line";
    // A stock of zero is treated like a missing one, even when an amount of 10 is given with it.
    EXPECT_TRUE(bestandszeile(QStringLiteral("Endbestand:"), 0.0, 10.0, d(2025, 1, 1), 11, QStringLiteral("E")).caption.isEmpty());
    // Code 11 gives litres with three decimals. The amount is missing here, which leaves its
    // column empty but does not suppress the line.
    const Bestandszeile oel =
        bestandszeile(QStringLiteral("Anfangsbestand:"), 1500.0, std::nullopt, d(2025, 1, 1), 11, QStringLiteral("E"));
    EXPECT_EQ(oel.caption, QStringLiteral("Anfangsbestand:"));
    EXPECT_EQ(oel.menge, QStringLiteral("1.500,000 Liter"));
    EXPECT_TRUE(oel.betrag.isEmpty());
    EXPECT_EQ(oel.datum, QStringLiteral("am 01.01.2025"));
    EXPECT_EQ(bestandszeile(QStringLiteral("Endbestand:"), 800.25, 640.2, d(2025, 12, 31), 11, QStringLiteral("E")).betrag,
              QStringLiteral("640,20 EUR"));
}

TEST_F(ExportSammlungTest, InitStatReadsErrorForAMissingFile)
{
    QTemporaryDir dir;
    // Reading a missing file reports an error and must not create the file as a side effect, which
    // the next check makes sure of.
    EXPECT_EQ(initstat::initStat(dir.path()), QStringLiteral("ERROR"));
    EXPECT_FALSE(QFile::exists(initstat::pfad(dir.path())));
    initstat::alt(dir.path());
    EXPECT_EQ(initstat::initStat(dir.path()), QStringLiteral("OLD"));
}

TEST_F(ExportSammlungTest, TheManagerAddressIsOneRowFoundByItsOldValues)
{
    // The count at the end covers the whole table, so it has to start without rows.
    exec(QStringLiteral("DELETE FROM VERW"));
    mainConn().commitRetaining();
    VerwAdresse v;
    v.name = QStringLiteral("Petra Muster");
    v.ort = QStringLiteral("12345 Ort");
    // With an empty table the loaded address is empty too. No row matches it as the old values, so
    // the first save has to insert one.
    VerwSpeichern(mainConn(), VerwLaden(mainConn()), v);
    VerwAdresse neu = v;
    neu.str = QStringLiteral("Marktplatz 3");
    neu.tel = QStringLiteral("030 1234");
    // The old values are loaded again right before saving, because the row is found by them. If
    // they did not match the stored ones, the changed address would not reach this row and the
    // checks below would fail.
    VerwSpeichern(mainConn(), VerwLaden(mainConn()), neu);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERW")), 1);
    EXPECT_EQ(VerwLaden(mainConn()).str, QStringLiteral("Marktplatz 3"));
    EXPECT_EQ(VerwLaden(mainConn()).tel, QStringLiteral("030 1234"));
}

} // namespace
} // namespace kovaro::test
