// What a new installation brings: the settings row, the first manager, house 0, the chart
// templates with their keys, the DATEV charts and the bank codes.
#include "bookkeeping/auslieferung.h"
#include "bookkeeping/bankleitzahlen.h"
#include "bookkeeping/konto_auswahl.h"
#include "bookkeeping/ruecklast.h"
#include "bookkeeping/spez_konten.h"
#include "bookkeeping/ui/spez_konten_dlg.h"
#include "documents/serien_versand.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/schema_migrations.h"
#include "foundation/tvars.h"
#include "masterdata/haus_anlage.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "payments/mahnliste.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/shipped_database.h"
#include "support/sql_helpers.h"

#include <QFile>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

using namespace kovaro;
using namespace kovaro::test;

namespace {

// Checks what a freshly installed database holds and that the program can work with it as it
// stands. The fixture asks for the shipped database before the suite is set up; its tests read
// that content with SQL through count() and column(), then run settings, templates, new houses,
// fee lookups and structure steps on it. Templates are rows of STAMMKTO whose ONR is a template
// number from 1 to 11, and new houses take their accounts from there. BankCodeImportTest, further
// down, does not ask for the shipped database; it feeds the bank code import good and damaged
// contents and has dropped tables rebuilt.
class ShippedContentTest : public AppTest
{
protected:
    // The switch comes before the base class call, so that AppTest already finds the choice made
    // when it sets up the suite.
    static void SetUpTestSuite()
    {
        setShippedDatabase(true);
        AppTest::SetUpTestSuite();
    }

    int count(const QString& sql) { return int(queryInt(mainConn(), sql)); }
    // Gives one string per row, so queries that need several columns join them with || and
    // expectations read like 98000:30. In SQL one null operand makes the whole joined value null,
    // so a missing part shows up as a mismatch.
    QStringList column(const QString& sql) { return queryColumn(mainConn(), sql); }
};

TEST_F(ShippedContentTest, SettingsLoadAsAGermanInstallationBeforeItsFirstStart)
{
    Vars->LoadStatusSettings();
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[1], 0.19);
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[2], 0.07);
    EXPECT_EQ(Vars->Land, 1);
    EXPECT_EQ(Vars->GeldSymbol, QStringLiteral("EUR"));
    EXPECT_EQ(Vars->IstBuchhaltung, 255);
    EXPECT_TRUE(Vars->AlleObjekteZeigen);
    EXPECT_TRUE(Vars->ZaehlerAnfangEnde);
    EXPECT_EQ(Vars->MahnTage1, 14);
    EXPECT_DOUBLE_EQ(Vars->MahnGeb3, 10.0);
    EXPECT_TRUE(Vars->ObjektArten->contains(QStringLiteral("Haus")));
    EXPECT_TRUE(Vars->EinheitArten->contains(QStringLiteral("Wohnung")));
    for (const char* kategorie : {"Arzt", "Angehörige", "Ansprechpartner", "Hersteller", "Kundendienst", "Lieferant"})
        EXPECT_TRUE(Vars->Kategorien->contains(QString::fromUtf8(kategorie))) << kategorie;
    // FIRST is quoted because Firebird would otherwise take it for the row limit of SELECT FIRST
    // n. Comparing with a list of one also proves that STATUS has exactly one row.
    EXPECT_EQ(column(QStringLiteral("SELECT \"FIRST\" FROM STATUS")), QStringList{QStringLiteral("F")});

    // The share assignment rewrites lines 68..72 and 108..112 of the field mapping: they must be
    // the share fields, whatever else the list holds.
    const QStringList felder = Vars->ReadStatusList(QStringLiteral("HEFELDER"));
    // The highest index read below is 108 + 4 = 112, so at least 113 entries are needed. ASSERT
    // stops here, since a shorter list would be read past its end.
    ASSERT_GT(felder.size(), 112);
    for (int i = 0; i < 5; ++i) {
        // For i = 0 entry 68 must start with 166;B-Anteil1; and for i = 4 entry 72 with
        // 170;B-Anteil5;. The E block is checked the same way, from 171 in entry 108 to 175 in
        // entry 112.
        EXPECT_TRUE(felder[68 + i].startsWith(QStringLiteral("%1;B-Anteil%2;").arg(166 + i).arg(i + 1))) << felder[68 + i].toStdString();
        EXPECT_TRUE(felder[108 + i].startsWith(QStringLiteral("%1;E-Anteil%2;").arg(171 + i).arg(i + 1))) << felder[108 + i].toStdString();
    }
}

TEST_F(ShippedContentTest, TheFirstManagerHouseZeroAndTheArchiveFoldersAreThere)
{
    const QList<ManagerListRow> managers = Managers::list(mainConn());
    // Has to stop the test when the list is empty, because managers.first() is read further down.
    ASSERT_EQ(managers.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE WBZPW IS NULL")), 1);
    // A manager made later does not collide with the shipped one.
    EXPECT_EQ(Main_DM->NextGeneratorId(QStringLiteral("VERWALTER_NR_GEN")), managers.first().nr + 1);

    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ':' || KKLASSE FROM KONTEN WHERE ONR = 0 ORDER BY KNR")),
              (QStringList{QStringLiteral("98000:30"), QStringLiteral("99990:30")}));
    for (const char* text : {"ABRNKEINLTEXT", "ABRNKABSCHLTEXTGUTH", "ABRNKABSCHLTEXTNACHZ", "ABRWEGEINLTEXT", "ABRWEGABSCHLTEXTGUTH",
                             "ABRWEGABSCHLTEXTNACHZ", "WIPLEINLTEXT", "WIPLABSCHLTEXT"})
    {
        // The loop value is a column name. CHAR_LENGTH of a null text is null, which is not
        // greater than 50, so a missing text counts 0 and fails just like a short one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 0 AND CHAR_LENGTH(%1) > 50").arg(QString::fromLatin1(text))), 1)
            << text;
        // Each line becomes one line of a statement row, which holds 250 characters.
        for (const QString& zeile : column(QStringLiteral("SELECT %1 FROM OBJEKTE WHERE ONR = 0").arg(QString::fromLatin1(text))).join(u'\n').split(u'\n'))
            EXPECT_LE(zeile.size(), 250) << text << ": " << zeile.toStdString();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE WHERE MOD(NR, 10000) = 0 ORDER BY NR")),
              (QStringList{"10000 Schriftverkehr", "20000 Verträge", "30000 Pläne", "40000 Buchhaltung", "50000 Abrechnungen"}));
}

TEST_F(ShippedContentTest, TemplatesHoldOnlyTheirOwnKeysAndNoReservedNumbers)
{
    // Five, three and three templates make eleven. Together with the next check, that no number
    // lies outside 1 to 11, this lets the loops in these tests run from 1 to 11.
    EXPECT_EQ(column(QStringLiteral("SELECT LAND || ':' || COUNT(*) FROM MUSTERKR GROUP BY LAND ORDER BY LAND")),
              (QStringList{QStringLiteral("1:5"), QStringLiteral("2:3"), QStringLiteral("3:3")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MUSTERKR WHERE MKRNR NOT BETWEEN 1 AND 11")), 0);
    // A template the user saves gets the next number after the protected ones.
    EXPECT_EQ(Main_DM->NextGeneratorId(QStringLiteral("MUSTERKR_MKRNR_GEN")), 12);

    // STAMMKTO keeps the template number in ONR, whereas BUSCHLU and EUSCHLU keep it in MKRNR;
    // their ONR serves for houses and, with -1, for the sample keys.
    for (int mkr = 1; mkr <= 11; ++mkr) {
        SCOPED_TRACE(mkr);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = %1 AND KKLASSE = 1").arg(mkr)), 10);
        // Collects the forbidden accounts in one query: a class outside the four listed, a number
        // from 100000 up, where personal accounts such as 100100 and 200100 lie, or one of the
        // reserved numbers and ranges. A single hit, for example account 1200, makes the count 1
        // and fails.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = %1 AND (KKLASSE NOT IN (1, 19, 24, 27) OR "
                                       "KNR >= 100000 OR KNR IN (98000, 99990, 30000, 30100, 840) OR KNR BETWEEN 60000 AND 60190 "
                                       "OR KNR BETWEEN 1000 AND 1099 OR KNR BETWEEN 1200 AND 1299)")
                            .arg(mkr)),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU WHERE MKRNR = %1").arg(mkr)), 49);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EUSCHLU WHERE MKRNR = %1").arg(mkr)), 50);
        // UNION ALL keeps duplicates, so a number with ART 2 in both tables would appear twice and
        // fail the comparison.
        EXPECT_EQ(column(QStringLiteral("SELECT NR FROM BUSCHLU WHERE MKRNR = %1 AND ART = 2 UNION ALL "
                                        "SELECT NR FROM EUSCHLU WHERE MKRNR = %1 AND ART = 2 ORDER BY 1")
                             .arg(mkr)),
                  (QStringList{"2", "48", "49", "51", "98", "99"}));
        // Every key an account names is one of the template's, of the account's side.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO K WHERE K.ONR = %1 AND K.KUSCHLNR1 <> -1 AND NOT EXISTS "
                                       "(SELECT 1 FROM BUSCHLU B WHERE B.MKRNR = K.ONR AND B.NR = K.KUSCHLNR1 AND B.BEZ <> 'Frei' "
                                       "AND K.KBEW = 'J') AND NOT EXISTS (SELECT 1 FROM EUSCHLU E WHERE E.MKRNR = K.ONR AND "
                                       "E.NR = K.KUSCHLNR1 AND E.BEZ <> 'Frei' AND K.KBEW = 'N')")
                            .arg(mkr)),
                  0);
    }
    // The German templates name accounts of the DATEV chart.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO S JOIN MUSTERKR M ON M.MKRNR = S.ONR WHERE M.LAND = 1 AND "
                                   "(S.DATEVKNR IS NULL OR NOT EXISTS (SELECT 1 FROM DATEVS04 D WHERE D.KNR = S.DATEVKNR))")),
              0);
    // The sample keys are template 1's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU B JOIN BUSCHLU T ON T.MKRNR = 1 AND T.NR = B.NR AND T.BEZ = B.BEZ "
                                   "WHERE B.ONR = -1")),
              49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EUSCHLU WHERE ONR = -1")), 50);
}

// The dialog offers 5 of the 11 templates, the number counted for LAND 1 above, so the settings
// with the country have to be loaded before it is prepared.
TEST_F(ShippedContentTest, TheTemplateChoiceOffersTheTemplatesOfTheCountry)
{
    Vars->LoadStatusSettings();
    TMKrListDlg liste;
    liste.Verwalten = false;
    liste.Vorbereiten();
    liste.show();
    EXPECT_EQ(liste.AnzahlLabel->text(), QStringLiteral(" Anzahl: 5"));
    liste.grab().save(workDir() + QStringLiteral("/musterkontenrahmen_auswahl.png"));
}

// Builds 33 houses, eleven templates times three kinds, numbered 100 to 132; template 4 with kind
// 2 becomes house 111. Kind 0 takes the accounts with KBEW J, kind 1 those with N, kind 2 both,
// and accounts without KBEW go to each kind. Earlier houses are not removed inside the loop, so
// the queries on KONTEN and on the house's keys name the house.
TEST_F(ShippedContentTest, AHouseOfEachKindTakesEachTemplateOfItsCountry)
{
    int onr = 100;
    for (int mkr = 1; mkr <= 11; ++mkr) {
        for (int art = 0; art <= 2; ++art, ++onr) {
            SCOPED_TRACE(QStringLiteral("template %1, kind %2").arg(mkr).arg(art).toStdString());
            execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST, VERWNR) VALUES (%1, 'Haus %1', %2, 1)")
                                    .arg(onr)
                                    .arg(art));
            Vars->LoadUmlageschluessel(mkr, true);
            const int kopiert = UebernimmMusterkonten(mainConn(), onr, mkr, art);
            NeuesHausAbschliessen(mainConn(), onr, art, QStringLiteral("Haus %1").arg(onr));
            EXPECT_GT(kopiert, 5);
            // What the house holds from the template is exactly the template's accounts of its sides.
            const QString seite = art == 0 ? QStringLiteral("(KBEW = 'J' OR KBEW IS NULL)")
                                  : art == 1 ? QStringLiteral("(KBEW = 'N' OR KBEW IS NULL)")
                                             : QStringLiteral("1 = 1");
            // The number reported as copied must equal the template's own rows for the same sides,
            // so a skipped account shows up as a difference.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = %1 AND %2").arg(mkr).arg(seite)), kopiert);
            // Each key an account of the house names exists as a key of the house.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KONTEN K WHERE K.ONR = %1 AND K.KUSCHLNR1 <> -1 AND NOT EXISTS "
                                           "(SELECT 1 FROM BUSCHLU B WHERE B.ONR = K.ONR AND B.NR = K.KUSCHLNR1) AND NOT EXISTS "
                                           "(SELECT 1 FROM EUSCHLU E WHERE E.ONR = K.ONR AND E.NR = K.KUSCHLNR1)")
                                .arg(onr)),
                      0);
            // A house of kind 1 has its keys looked for in EUSCHLU, kinds 0 and 2 in BUSCHLU.
            // Entries called Frei do not count, so a house with nothing but free places fails.
            EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = %2 AND BEZ <> 'Frei'")
                                .arg(art == 1 ? QStringLiteral("EUSCHLU") : QStringLiteral("BUSCHLU"))
                                .arg(onr)),
                      3);
            // No personal account comes from a template.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KKLASSE BETWEEN 60 AND 64").arg(onr)), 0);
            // A returned direct debit and a dunning run with a fee find their fee accounts on each side
            // the house and its template have, accounts that the special accounts' picker offers.
            for (const auto& [seiteArt, vorlageKonto, mahnKonto, personKonto] :
                 {std::tuple{1, 42250, 42260, 100100}, std::tuple{0, 52250, 52260, 200100}}) {
                SCOPED_TRACE(personKonto);
                // seiteArt is the kind of house that lacks this side: 1 for the residents' account
                // 100100, 0 for the owners' account 200100. So kind 1 expects nothing for 100100
                // and kind 2 can expect both, but only where the template itself has the fee
                // account.
                const bool erwartet = art != seiteArt &&
                                      count(QStringLiteral("SELECT COUNT(*) FROM STAMMKTO WHERE ONR = %1 AND KNR = %2").arg(mkr).arg(vorlageKonto)) == 1;
                const auto gebuehr = LeseGebuehrenKonto(mainConn(), onr, personKonto);
                EXPECT_EQ(gebuehr.has_value(), erwartet);
                if (gebuehr) {
                    EXPECT_EQ(gebuehr->Knr, vorlageKonto);
                }
                // Asks the reverse question: the result names the house without a dunning fee
                // account and is empty when the account exists. House 101, of kind 1, asked for
                // 100100 must give 101.
                EXPECT_EQ(HausOhneMahngebuehrenKonto(mainConn(), {{onr, personKonto}}), erwartet ? std::nullopt : std::optional(onr));
                const std::optional<MahngebuehrKonto> mahn = MahngebuehrKontoLesen(mainConn(), onr, personKonto);
                ASSERT_EQ(mahn.has_value(), erwartet);
                if (mahn) {
                    EXPECT_EQ(mahn->konto, mahnKonto);
                    EXPECT_NE(mahn->konto, gebuehr->Knr);
                    // Gives 1 for the owners' account 200100 and 0 for the residents' 100100. This
                    // int hides the SQL text of the same name in the loop outside.
                    const int seite = personKonto > 199999 ? 1 : 0;
                    // The picker's two conditions are put into the SQL straight after the account
                    // number, so each has to bring its own AND or be empty. Exactly one hit means
                    // that the filter lets this account through.
                    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = %2 %3 %4")
                                        .arg(onr)
                                        .arg(mahn->konto)
                                        .arg(KontoAuswahl::ArtBedingung(1), KontoAuswahl::SeitenBedingung(seite))),
                              1)
                        << "the picker offers it";
                }
            }
            // The special accounts of the new house close as they are, with the switches as a fresh
            // installation has them.
            TSpezKonten spez(mainConn(), onr);
            spez.LoadSpezKonten();
            // An empty result means no objection; a refusal carries a text, which goes into the
            // failure message.
            const std::optional<TSpezKonten::Ablehnung> abgelehnt = spez.SchliessenPruefen();
            EXPECT_FALSE(abgelehnt.has_value()) << (abgelehnt ? abgelehnt->Text.toStdString() : std::string());
            if (mkr == 1 && art == 0) {
                // As the manager meets them: both fee accounts named on the residents' tab.
                TSpezKontenDlg dlg(onr);
                dlg.show();
                EXPECT_EQ(dlg.KontoLabels[TSpezKonten::BMahn]->text(), QStringLiteral("42260 Mahnkosten"));
                EXPECT_TRUE(textsFit(&dlg, QStringLiteral("spezielle_konten_neues_mietshaus")));
            }
        }
    }
}

// Each case turns the shipped templates back into an older shape, asks which structure steps are
// due, runs those and compares the fee accounts with the shipped ones. The cases share one
// database, so each relies on the one before it having restored the accounts.
TEST_F(ShippedContentTest, AnOlderInstallationsTemplatesGetTheShippedFeeAccounts)
{
    // COALESCE puts a dash in place of a null, because one null operand would turn the whole
    // joined line into null and different rows could no longer be told apart.
    const QString rows = QStringLiteral("SELECT ONR || '|' || KNR || '|' || KBEZ || '|' || KKLASSE || '|' || KBEW || '|' || KKSTNR "
                                        "|| '|' || KUSCHLNR1 || '|' || COALESCE(DATEVKNR, '-') || '|' || COALESCE(USTVOR, '-') || '|' "
                                        "|| COALESCE(IFREI1, '-') FROM STAMMKTO WHERE KNR IN (42250, 52250, 42260, 52260) ORDER BY ONR, KNR");
    const QStringList shipped = column(rows);
    EXPECT_EQ(shipped.size(), 28);

    // The older shapes: before the returned-debit fee accounts; with them as they first came
    // (the owners' one allocable) and no dunning-fee accounts; with the dunning-fee accounts only
    // missing. The structure update asks every step on the old shape, then runs the due ones in
    // order, and brings each shape to what a new installation has.
    const struct
    {
        // One or more statements separated by a semicolon and a blank, run one after the other;
        // the second case holds two.
        const char* alteForm;
        QStringList schritte;
    } faelle[] = {
        {"DELETE FROM STAMMKTO WHERE KNR IN (42250, 52250, 42260, 52260)",
         {QStringLiteral("STAMMKTO Rücklastschriftgebühren"), QStringLiteral("STAMMKTO Mahnkosten")}},
        {"UPDATE STAMMKTO SET KKSTNR = 1 WHERE KNR = 52250; DELETE FROM STAMMKTO WHERE KNR IN (42260, 52260)",
         {QStringLiteral("STAMMKTO Rücklastschriftgebühren Eigentümer nicht umlagefähig"), QStringLiteral("STAMMKTO Mahnkosten")}},
        {"DELETE FROM STAMMKTO WHERE KNR IN (42260, 52260)", {QStringLiteral("STAMMKTO Mahnkosten")}},
    };
    const auto& steps = schemaMigrations(Schema::Database::Main);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.alteForm);
        for (const QString& sql : QString::fromUtf8(f.alteForm).split(QStringLiteral("; ")))
            execSql(mainConn(), sql);
        // Collected completely before anything runs. Asking and running in one loop could change a
        // later answer, because a step that adds accounts alters what the next one finds.
        QStringList faellig;
        for (const SchemaMigration& m : steps)
            if (m.needed(mainConn()))
                faellig << m.name;
        EXPECT_EQ(faellig, f.schritte);
        for (const SchemaMigration& m : steps)
            if (faellig.contains(m.name))
                m.run(mainConn());
        // Compares all the joined columns, so an account that came back with another key, class or
        // DATEV number fails too.
        EXPECT_EQ(column(rows), shipped);
    }
}

TEST_F(ShippedContentTest, TheDatevChartInUseIsTheOneTheSettingsName)
{
    ASSERT_EQ(column(QStringLiteral("SELECT VERWTEL2 FROM STATUS")), QStringList{QStringLiteral("4")});
    const QString rows = QStringLiteral("SELECT KNR || '|' || KONTO || '|' || ART || '|' || FINANZ || '|' || STEXP FROM %1 ORDER BY KNR");
    const QStringList inUse = column(rows.arg(QStringLiteral("DATEVS04")));
    EXPECT_EQ(inUse, column(rows.arg(QStringLiteral("SKR04"))));
    // Shows that the comparison can tell the charts apart; if SKR03 and SKR04 held the same rows,
    // the equality above would prove nothing.
    EXPECT_NE(inUse, column(rows.arg(QStringLiteral("SKR03"))));
    // Each kind the account picker offers finds accounts.
    for (const char* bedingung : {"ART = 'Kostenkonto'", "ART = 'Erlöskonto'", "FINANZ = 'J'", "ART = 'Aktivkonto' AND FINANZ = 'N'",
                                  "ART = 'Passivkonto'", "ART = 'Debitoren'", "ART = 'Kreditoren'"})
        for (const char* tabelle : {"SKR03", "SKR04"})
            EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(tabelle), QString::fromUtf8(bedingung))), 0)
                << tabelle << ": " << bedingung;
}

TEST_F(ShippedContentTest, TheInstallationImportedTheBundesbankFile)
{
    const QString datei = Bankleitzahlen::neuesteDatei();
    ASSERT_FALSE(datei.isEmpty()) << "scripts/setup.sh installs the Bundesbank's bank codes";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM ONLBBLZ")), 1000);
    TU1_DM u1(dm());
    // The code is passed with blanks between its groups and must still find the bank.
    EXPECT_EQ(u1.GetBankNameByBLZ(QStringLiteral("100 100 10")), QStringLiteral("Postbank Ndl DB PFK"));
}

class BankCodeImportTest : public AppTest
{
};

// A stale row goes in first, a good file replaces it, then damaged contents are tried. The rows of
// the good import stay as the yardstick: after the failures there must still be three.
TEST_F(BankCodeImportTest, MainEntriesReplaceTheTableAndABrokenLineWritesNothing)
{
    execSql(mainConn(), QStringLiteral("INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (99999999, 'Alt')"));
    EXPECT_EQ(Bankleitzahlen::importieren(mainConn(), testDataPath(QStringLiteral("bookkeeping/data/blz_gut.txt"))), 3);
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT BLZ || ' ' || BANK FROM ONLBBLZ ORDER BY BLZ")),
              (QStringList{QStringLiteral("10020030 Musterbank Berlin"), QStringLiteral("20030040 Spk Beispielstadt"),
                           QStringLiteral("30040050 VB Süd-Muster")}));
    TU1_DM u1(dm());
    EXPECT_EQ(u1.GetBankNameByBLZ(QStringLiteral("300 400 50")), QStringLiteral("VB Süd-Muster"));

    struct Case
    {
        const char* name;
        QByteArray inhalt;
        const char* meldung;
    };
    // The damaged cases are made from lines of the good file, so each differs from valid content
    // in just the intended place.
    QFile gut(testDataPath(QStringLiteral("bookkeeping/data/blz_gut.txt")));
    ASSERT_TRUE(gut.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = gut.readAll().split('\n');
    QByteArray ohneZiffern = zeilen[1];
    // Eight bytes replace eight, so the line keeps its length and the check of the digits is the
    // one that has to object.
    ohneZiffern.replace(0, 8, "1002003X");
    QByteArray merkmal = zeilen[1];
    // Offset 8 is the byte right after the eight digits of the code; it holds the mark, and 7 must
    // be refused there.
    merkmal[8] = '7';
    // Messages count lines from 1. The case with the wrong mark puts its line at the top and
    // expects Zeile 1; the others start with a good line and expect Zeile 2. left(100) produces
    // the 100 of 168 characters in the first message.
    const Case faelle[] = {
        {"cut line", QByteArray(zeilen[0] + '\n' + zeilen[1].left(100) + '\n'), "Zeile 2 fehlerhaft: die Zeile hat 100 statt 168"},
        {"letter in the code", QByteArray(zeilen[0] + '\n' + ohneZiffern + '\n'), "Zeile 2 fehlerhaft: \"1002003X\""},
        {"unknown mark", QByteArray(merkmal + '\n'), "Zeile 1 fehlerhaft: das Merkmal"},
        {"empty line inside", QByteArray(zeilen[0] + "\n\n" + zeilen[2] + '\n'), "Zeile 2 fehlerhaft: die Zeile ist leer"},
    };
    for (const Case& c : faelle) {
        try {
            (void)Bankleitzahlen::lesen(c.inhalt);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            // Looks for a part of the message only, so the wording after it may vary. An exception
            // not derived from std::runtime_error is not caught here and fails the test.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.meldung))) << c.name << ": " << e.what();
        }
    }
    // The whole file is read before anything is written.
    EXPECT_THROW(Bankleitzahlen::importieren(mainConn(), testDataPath(QStringLiteral("bookkeeping/data/blz_kaputt.txt"))),
                 std::runtime_error);
    // Still the three rows of the first import; a table emptied before the file was read would
    // show 0.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM ONLBBLZ")), 3);
    EXPECT_THROW(Bankleitzahlen::importieren(mainConn(), testDataPath(QStringLiteral("bookkeeping/data/fehlt.txt"))), std::runtime_error);
}

TEST_F(BankCodeImportTest, OlderDatabasesGetTheBankCodeAndArchiveFolderTables)
{
    conn().detach(); // the suite's own second attachment would count as another workstation
    // Prepared statements kept in the cache can still refer to the tables, and Firebird refuses to
    // drop a table that is in use.
    mainConn().clearStatementCache();
    execSql(mainConn(), QStringLiteral("DROP TABLE ONLBBLZ"));
    execSql(mainConn(), QStringLiteral("DROP TABLE ARCHIV_TREE"));
    execSql(mainConn(), QStringLiteral("DROP TABLE STRUKTURSTAND")); // older than the record of its structure
    // Firebird carries out the drops at commit, so the update must not start before this line.
    mainConn().commit();
    dm().UpgradeSchemaA();
    mainConn().commitRetaining();
    EXPECT_TRUE(dm().TableExists(QStringLiteral("ONLBBLZ")));
    // The 18 rows show that the update fills the folder table as well as creating it; for the bank
    // codes only the table's existence is asked for.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE")), 18);
}

} // namespace
