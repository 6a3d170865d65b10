/*
 * Tests the program-wide search of TU1_DM on a small database: what a search text hits, how hits
 * are worded and limited, and what remains after an error. Most tests choose the areas in the
 * options, call the helper suche and compare its list, one text per row that GlobalSuche left in
 * SuchIBDataSet. The data module is reached through the global U1_DM, which the fixture sets and
 * clears. After suche the dataset still stands on its last hit, so a test can go on to read that
 * hit's keys.
 */
#include "mainwindow_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using Opt = TU1_DM::SuchOptionen;

/// The houses of the main-window fixture, with addresses and caretaker phones that hold no digits
/// the tests search for, and a house 12 whose unit has no resident.
class GlobaleSucheTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
        exec(QStringLiteral("UPDATE OBJEKTE SET OPLZORT = '50667 Köln', HMTEL = NULL"));
        addHouse(12, QStringLiteral("Zwölfer"), QStringLiteral("Hauptstr. 5"), 0);
        // House 12 was added after the update above, so its address and caretaker phone have to be
        // set again here.
        exec(QStringLiteral("UPDATE OBJEKTE SET OPLZORT = '50667 Köln', HMTEL = NULL WHERE ONR = 12"));
        addUnit(12, 3, QStringLiteral("Laden"), QString(), QString());
    }
    void TearDown() override
    {
        // The global is cleared before the object goes, and the module goes before the base class
        // takes down the fixture it was built on.
        U1_DM = nullptr;
        u1.reset();
        MainWindowTest::TearDown();
    }

    std::unique_ptr<TU1_DM> u1;

    // Adds a contact with phone 0221 and fax 0222. A supplier gets the number 70000 + knr, so 600
    // becomes 70600, while a plain contact gets NULL. The search words its hits accordingly as
    // "Lieferant" or "Kontakt".
    static void kontakt(int knr, const QString& name, bool lieferant = false)
    {
        db::Query q(mainConn(), QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, TEL1, FAX) VALUES (:KNR, :L, :NAME, '0221', '0222')"));
        q.bind("KNR", knr).bind("NAME", name);
        if (lieferant)
            q.bind("L", 70000 + knr);
        else
            q.bindNull("L");
        q.exec();
    }

    /// The search's hits as "DATENBANK|FELD|TITEL".
    static QStringList suche(const QString& text, const Opt& opt)
    {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. On a failed
        // search the error text is recorded and the hits collected so far are still returned.
        EXPECT_TRUE(U1_DM->GlobalSuche(text, opt)) << U1_DM->SuchFehler.toStdString();
        QStringList hits;
        MemoryDataset& t = U1_DM->SuchIBDataSet;
        for (int r = 0; r < t.rowCount(); ++r) {
            // fieldValue reads the current row, so the cursor has to move along. It stays on the
            // last hit, which tests with a single hit use afterwards.
            t.setCurrentRow(r);
            hits << db::toString(t.fieldValue(QStringLiteral("DATENBANK"))) + QLatin1Char('|') +
                        db::toString(t.fieldValue(QStringLiteral("FELD"))) + QLatin1Char('|') +
                        db::toString(t.fieldValue(QStringLiteral("TITEL")));
        }
        return hits;
    }
};

TEST_F(GlobaleSucheTest, HouseNumberIsSearchedInHousesOnly)
{
    // The default options include the houses. "12" meets house number 12, which the title shows
    // with three digits as 012.
    EXPECT_EQ(suche(QStringLiteral("12"), Opt{}), QStringList{QStringLiteral("Objekt->|ONR|Haus 012 Zwölfer, Hauptstr. 5")});
    EXPECT_EQ(U1_DM->SuchIBDataSet.fieldValue(QStringLiteral("ONR")), db::DbValue(int64_t(12)));

    // House 12 has a unit 3, yet with houses switched off its house number must not bring that
    // unit up.
    Opt wohnungen;
    wohnungen.objekte = false;
    wohnungen.wohnungen = true;
    EXPECT_TRUE(suche(QStringLiteral("12"), wohnungen).isEmpty());
}

TEST_F(GlobaleSucheTest, WholeWordsLookAtTheFirstOccurrenceOnly)
{
    // The last name is the telling one. In "Rosenweg, Rose" the first "Rose" is followed by "nweg"
    // and is no whole word, and the second one is not considered, so the name is missing from the
    // whole-word result.
    const QStringList namen = {QStringLiteral("Anna Rose"), QStringLiteral("Rose"), QStringLiteral("Rosenweg"),
                               QStringLiteral("Rosenweg, Rose")};
    for (int i = 0; i < namen.size(); ++i)
        kontakt(500 + i, namen[i]);
    Opt opt;
    opt.objekte = false;
    opt.kontakte = true;

    auto gefunden = [&](bool ganzeWoerter) {
        opt.ganzeWoerter = ganzeWoerter;
        QStringList names;
        // Cuts the name out of a hit: the third part after the bars, then what follows "Kontakt: "
        // and ends before " Tel.". A title starting "Kontakt: Anna Rose Tel. 0221" gives "Anna
        // Rose".
        for (const QString& hit : suche(QStringLiteral("Rose"), opt))
            names << hit.section(QLatin1Char('|'), 2).section(QStringLiteral("Kontakt: "), 1).section(QStringLiteral(" Tel."), 0, 0).trimmed();
        return names;
    };
    EXPECT_EQ(gefunden(true), (QStringList{QStringLiteral("Anna Rose"), QStringLiteral("Rose")}));
    // Without whole words all four match. The comparison also fixes the order of the hits, which
    // is that of the contact numbers 500 to 503.
    EXPECT_EQ(gefunden(false), namen);
}

TEST_F(GlobaleSucheTest, LowerCaseWithUmlautFindsCapitals)
{
    // The stored name has a capital Ü and the search text a small one, so a comparison that folds
    // only the letters A to Z would miss it.
    kontakt(600, QStringLiteral("GRÜNBERG"), true);
    Opt opt;
    opt.objekte = false;
    opt.kontakte = true;
    EXPECT_EQ(suche(QStringLiteral("grünb"), opt),
              QStringList{QStringLiteral("Lieferant->|NAME|Lieferant: GRÜNBERG  Tel. 0221 Fax 0222")});
    // For a contact, NR carries its KNR.
    EXPECT_EQ(U1_DM->SuchIBDataSet.fieldValue(QStringLiteral("NR")), db::DbValue(int64_t(600)));
}

TEST_F(GlobaleSucheTest, HouseZeroIsNeverAHit)
{
    // Works whether or not a row for house 0 exists already.
    exec(QStringLiteral("UPDATE OR INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (0, 'Vorlagenhaus', 1) MATCHING (ONR)"));
    // With all houses shown the manager condition cannot be what keeps the house out, so the empty
    // result comes from its number.
    Vars->AlleObjekteZeigen = true;
    EXPECT_TRUE(suche(QStringLiteral("Vorlagenhaus"), Opt{}).isEmpty());
}

TEST_F(GlobaleSucheTest, ResidentsOwnersAndUnitsCarryTheirKeys)
{
    Opt opt;
    opt.objekte = false;
    opt.wohnungen = true;
    EXPECT_EQ(suche(QStringLiteral("huber"), opt), QStringList{QStringLiteral("Eigentümer->|ENAME|Haus 007 E.003.00 Huber ")});
    const MemoryDataset& t = U1_DM->SuchIBDataSet;
    // Account number and title name the same owner: 200300 is written E.003.00, and ENR is the
    // unit 3 in its middle.
    EXPECT_EQ(t.fieldValue(QStringLiteral("KNR")), db::DbValue(int64_t(200300)));
    EXPECT_EQ(t.fieldValue(QStringLiteral("ENR")), db::DbValue(int64_t(3)));

    // The manager condition: house 9 belongs to manager 2.
    EXPECT_TRUE(suche(QStringLiteral("Fremd"), opt).isEmpty());
    // Showing all houses lifts the manager condition, so the same text now finds the resident of
    // house 9.
    Vars->AlleObjekteZeigen = true;
    EXPECT_EQ(suche(QStringLiteral("Fremd"), opt), QStringList{QStringLiteral("Bewohner->|BNAME|Haus 009 B.001.00 Fremd ")});
}

TEST_F(GlobaleSucheTest, PostingsFromTheMonthsSettingOn)
{
    // Both postings contain "Miete". They differ in age: seen from 1 June 2025, the first is
    // twelve days old and the second more than a year.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, BETRAG, TEXT) VALUES "
                        "(9001, 1, 1, 100100, 1200, '2025-05-20', 1234.5, 'Miete Mai')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, BETRAG, TEXT) VALUES "
                        "(9002, 1, 1, 4000, 1200, '2024-05-20', 10, 'Miete Vorjahr')"));
    Opt opt;
    opt.objekte = false;
    opt.buchungen = true;
    // A fixed day keeps the period searched independent of the clock of the machine.
    opt.heute = QDate(2025, 6, 1);
    EXPECT_EQ(suche(QStringLiteral("Miete"), opt),
              QStringList{QStringLiteral("Buchung->|TEXT|Buchung: 20.05.2025 Miete Mai   1.234,50 €  (Haus 001  Kto. B.001.00)")});
    const MemoryDataset& t = U1_DM->SuchIBDataSet;
    EXPECT_EQ(t.fieldValue(QStringLiteral("NR")), db::DbValue(int64_t(9001)));
    EXPECT_EQ(t.fieldValue(QStringLiteral("ENR")), db::DbValue(int64_t(1)));
    // The amount as a grid shows it, the date as German text.
    EXPECT_EQ(suche(QStringLiteral("1234,5"), opt).value(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("BETRAG"));
    EXPECT_EQ(suche(QStringLiteral("20.05."), opt).value(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("DATUM"));
    // Thirteen months back from 1 June 2025 is 1 May 2024, which takes in the posting of 20 May
    // 2024.
    opt.monate = 13;
    EXPECT_EQ(suche(QStringLiteral("Miete"), opt).size(), 2);
}

TEST_F(GlobaleSucheTest, SixtyMatchesGiveFiftyOneHitsAndOneMessage)
{
    for (int i = 0; i < 60; ++i)
        kontakt(700 + i, QStringLiteral("Massentreffer %1").arg(i));
    Opt opt;
    opt.objekte = true;
    opt.kontakte = true;
    opt.buchungen = true;
    // The search stops at the hit that exceeds the limit of 50, and that hit stays in the dataset:
    // 50 + 1 = 51.
    EXPECT_EQ(suche(QStringLiteral("Massentreffer"), opt).size(), 51);
    // Postings are switched on as well, yet reaching the limit among the contacts must not lead to
    // a second message.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().front().text,
              QStringLiteral("Die Suche nach 'Massentreffer' ergab mehr als 50 Treffer. Bitte einen eindeutigeren Suchbegriff eingeben."));
    EXPECT_TRUE(U1_DM->SuchStop);
}

TEST_F(GlobaleSucheTest, AFailingQueryKeepsTheHitsAndTellsTheError)
{
    // The connection fails while the rows after the first hit are read.
    U1_DM->ShowSuchStatus = [](const QString& text) {
        // The status callback is told of the hits while the search is running, so throwing from it
        // interrupts the search right after the first one.
        if (text == QStringLiteral("Treffer 1"))
            throw db::DbError(QStringLiteral("Verbindung zum Server unterbrochen"));
    };
    Opt opt;
    opt.kontakte = true;
    // Called directly, because suche would count the false as a test failure. The exception must
    // not come out of GlobalSuche: it turns into the return value and SuchFehler.
    EXPECT_FALSE(U1_DM->GlobalSuche(QStringLiteral("Sonnenhof"), opt));
    EXPECT_EQ(U1_DM->SuchIBDataSet.rowCount(), 1);
    EXPECT_EQ(U1_DM->SuchFehler, QStringLiteral("Verbindung zum Server unterbrochen"));
    EXPECT_TRUE(U1_DM->SuchStop);
}

TEST_F(GlobaleSucheTest, TheEnginesPreselectionKeepsEveryHit)
{
    kontakt(800, QStringLiteral("Grünberg & Söhne"), true);
    kontakt(801, QStringLiteral("MÜLLER-Lüdenscheidt"));
    exec(QStringLiteral("UPDATE LIEFERAN SET ORT = 'Köln', NOTIZ = 'Schlüssel beim Nachbarn, Rosenweg 12' WHERE KNR = 801"));
    exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, OBJEKT, BEARBEITER, KATEGORIE, BEMERKUNG) VALUES "
                        "(1, '2025-05-20', '10:30:00', 'Begehung Straße', 1, 'Verwalter', 'Begehung', 'Bitte SCHLÜSSEL mitbringen')"));
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, ZEIT, BETREFF, OBJEKT, BEARBEITER, KATEGORIE, DOKUMENT) VALUES "
                        "(1, '2025-04-02', '09:05:00', 'Rechnung 4711', 1, 'Verwalter', 'Rechnung', 'rechnung_4711.pdf')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, BETRAG, TEXT, BELEGNR) VALUES "
                        "(9101, 1, 1, 100100, 1200, '2025-05-20', 1234.5, 'Miete Mai Grünberg', '4711')"));
    // The text holds % and _, which are wildcards in an SQL LIKE and have to be taken literally by
    // the search.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, BETRAG, TEXT) VALUES "
                        "(9102, 1, 1, 4000, 1200, '2025-03-01', -20, 'Gutschrift 50%_Rabatt')"));
    Vars->AlleObjekteZeigen = true;

    // Text in any case and with umlauts, numbers, amounts, dates and times, signs the engine
    // could read as patterns, and texts nothing holds.
    const QStringList texte = {
        QStringLiteral("grünberg"), QStringLiteral("GRÜN"), QStringLiteral("müller"), QStringLiteral("köln"),
        QStringLiteral("Straße"), QStringLiteral("schlüssel"), QStringLiteral("Rosenweg"), QStringLiteral("Haus"),
        QStringLiteral("1234,5"), QStringLiteral("1.234"), QStringLiteral("-20"), QStringLiteral("4711"),
        QStringLiteral("12"), QStringLiteral("0221"), QStringLiteral("20.05.2025"), QStringLiteral("10:30"),
        QStringLiteral("e"), QStringLiteral("50%_"), QStringLiteral("%"), QStringLiteral("'"),
        QStringLiteral("nirgends"), QStringLiteral("Söhne "), QStringLiteral("Miete Mai"),
    };
    Opt opt;
    opt.wohnungen = opt.kontakte = opt.buchungen = true;
    opt.heute = QDate(2025, 6, 1);
    int gefunden = 0;
    for (const bool ganzeWoerter : {false, true}) {
        opt.ganzeWoerter = ganzeWoerter;
        for (const QString& text : texte) {
            // The reference result: the same options, but with each row read and compared by the
            // program instead of being preselected by the engine.
            Opt jedeZeile = opt;
            jedeZeile.jedeZeileLesen = true;
            const QStringList erwartet = suche(text, jedeZeile);
            // The lists are compared as they stand, so a lost hit, an extra one or a changed order
            // all fail.
            EXPECT_EQ(suche(text, opt), erwartet) << text.toStdString() << (ganzeWoerter ? " (whole words)" : "");
            gefunden += int(erwartet.size());
        }
    }
    // Two empty lists are equal as well. The count over all texts makes sure that the comparison
    // above had real hits to work on.
    EXPECT_GT(gefunden, 40) << "the fixture gives the texts something to find";
}

} // namespace
} // namespace kovaro::test
