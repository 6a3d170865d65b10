/*
 * Drives the record list, its delete and move commands and the saving of single records against an
 * SQL database, and checks both the rows left in NACHWEIS and the messages shown. The first
 * fixture rebuilds seven records before each test; the list tests read them through a
 * NachweisFilter, and the delete commands take rows which such a read returned. A second fixture
 * on top of it adds ready-made input for saving a record and releasing it to the portal. Answers
 * have to be queued on the scripted presenter before the command that asks for them, in the order
 * of its questions.
 */
#include "documents/archiv_liste.h"
#include "documents/archiv_satz.h"
#include "documents/nachweis_satz.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <algorithm>

namespace kovaro::test {
namespace {

/// A small archive: two houses of manager 1 and one of manager 2, two owners, one contact, a
/// record per assignment in two folders over two years.
class ArchivListeTest : public SqlTest
{
protected:
    // Leaves NACHWEIS with records 1 to 7 only, so the tests can name them by number. From OBJEKTE
    // just houses 31 to 33 are removed, and the two managers are updated or inserted, so other
    // rows of these two tables stay as they are.
    void SetUp() override
    {
        messages = std::make_unique<ScriptedPresenter>();
        for (const char* t : {"NACHWEIS", "EIGENTUEMER", "BEWOHNER", "EIGADR", "LIEFERAN"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR IN (31, 32, 33)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Erster') MATCHING (NR)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Zweiter') MATCHING (NR)"));
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (31, 'Lindenhof', 1)"));
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (32, 'Parkweg', 1)"));
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (33, 'Fremdhaus', 2)"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (5, 'Albers', 'Anna')"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (6, 'Berg', 'Bernd')"));
        // The records differ in their assignment: house and unit (1), house alone (2), owner (3
        // and 4), contact (5), a house of the other manager (6) and none of these (7). Record 1 is
        // the only one dated 2025 and record 4 the only one in folder 10002, so a filter on year
        // or folder changes the result by a known record.
        satz(1, "2025-03-01", "Mietvertrag", "OBJEKT = 31, KNR = 100100", 10001);
        satz(2, "2026-02-01", "Hausordnung", "OBJEKT = 31", 10001);
        satz(3, "2026-05-01", "Brief an Albers", "EIG = 5", 10001);
        satz(4, "2026-06-01", "Brief an Berg", "EIG = 6", 10002);
        satz(5, "2026-07-01", "Angebot Dach", "LIEF = 9", 10001);
        satz(6, "2026-08-01", "Fremd", "OBJEKT = 33", 10001);
        // The doubled apostrophe is SQL spelling; the stored processor is O'Neill. satz() pastes
        // the fragment in unchanged, so quoting is up to its caller.
        satz(7, "2026-09-01", "Ohne Haus", "BEARBEITER = 'O''Neill'", 10001);
        // New records draw their keys from the generator: well above the fixture's.
        num(QStringLiteral("SELECT GEN_ID(NACHWEIS_NR_GEN, 1000) FROM RDB$DATABASE"));
        // Gives the search test a percent sign and double quotes. They stand in the note and not
        // in the subject because the search treats upper and lower case differently in the two.
        exec(QStringLiteral("UPDATE NACHWEIS SET BEMERKUNG = 'Rabatt 10% \"netto\"' WHERE NR = 5"));
    }
    void TearDown() override { messages.reset(); }

    // Inserts the common columns first and sets the assignment in a second statement, because
    // zuordnung is a ready SET list whose columns change from record to record, for example
    // "OBJEKT = 31, KNR = 100100" or "EIG = 5". Columns it does not name stay as the insert left
    // them.
    static void satz(int nr, const char* datum, const char* betreff, const char* zuordnung, int ordner)
    {
        exec(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, BETREFF, ARCHIV_TREE_NR) VALUES (%1, '%2', '%3', %4)")
                 .arg(nr)
                 .arg(QString::fromLatin1(datum), QString::fromUtf8(betreff))
                 .arg(ordner));
        exec(QStringLiteral("UPDATE NACHWEIS SET %1 WHERE NR = %2").arg(QString::fromLatin1(zuordnung)).arg(nr));
    }

    // Runs the filter through the list query and keeps just the numbers. Their order is kept too,
    // so a comparison with an expected list also fixes the order in which the rows come back.
    static QList<int> nummern(const NachweisFilter& f)
    {
        QList<int> nrs;
        for (const NachweisZeile& z : NachweisListeLesen(conn(), f))
            nrs << z.nr;
        return nrs;
    }

    std::unique_ptr<ScriptedPresenter> messages;
};

TEST_F(ArchivListeTest, FiltersByPeriodAssignmentFolderAndProcessor)
{
    struct Fall
    {
        const char* name;
        // Changes a default filter, so that a case states only what it is about. An empty body
        // stands for the list without limits.
        std::function<void(NachweisFilter&)> setzen;
        QList<int> erwartet;
    };
    // The default filter also lists records without a house. Limited to the houses of manager 1,
    // only 1 and 2 remain: 6 belongs to house 33 of manager 2, and 3, 4, 5 and 7 have no house.
    // The contact case sets onr = 31 and still expects record 5, so the house must not count in
    // that mode. "<alle>" as processor means no limit, not a name to look for.
    const QList<Fall> faelle{
        {"whole period, every record", [](NachweisFilter&) {}, {1, 2, 3, 4, 5, 6, 7}},
        {"current year", [](NachweisFilter& f) { f.von = QDate(2026, 1, 1); f.bis = QDate(2026, 12, 31); }, {2, 3, 4, 5, 6, 7}},
        {"house with its unit", [](NachweisFilter& f) { f.onr = 31; f.knr = 100100; }, {1}},
        {"house alone", [](NachweisFilter& f) { f.onr = 31; }, {1, 2}},
        {"house <alle>, only the manager's houses",
         [](NachweisFilter& f) { f.alleObjekteZeigen = false; f.verwalter = 1; }, {1, 2}},
        {"owner mode, first owner of the list",
         [](NachweisFilter& f) { f.modus = NachweisZuordnung::Eigentuemer; f.eig = 5; }, {3}},
        {"owner mode <alle>", [](NachweisFilter& f) { f.modus = NachweisZuordnung::Eigentuemer; }, {3, 4}},
        {"contact mode <alle>", [](NachweisFilter& f) { f.modus = NachweisZuordnung::Kontakt; f.onr = 31; }, {5}},
        {"folder", [](NachweisFilter& f) { f.ordner = 10002; }, {4}},
        {"processor with an apostrophe", [](NachweisFilter& f) { f.bearbeiter = QStringLiteral("O'Neill"); }, {7}},
        {"processor <alle>", [](NachweisFilter& f) { f.bearbeiter = QStringLiteral("<alle>"); }, {1, 2, 3, 4, 5, 6, 7}},
        {"equipment", [](NachweisFilter& f) { f.gnr = 4; }, {}},
    };
    for (const Fall& fall : faelle) {
        // A new filter for each case, so that no setting carries over to the next one.
        NachweisFilter f;
        fall.setzen(f);
        EXPECT_EQ(nummern(f), fall.erwartet) << fall.name;
    }
}

TEST_F(ArchivListeTest, SearchTextIsMatchedLiterally)
{
    struct Fall
    {
        QString text;
        QList<int> erwartet;
    };
    // The subject without regard to case, the note as typed.
    for (const Fall& fall : QList<Fall>{{QStringLiteral("brief"), {3, 4}},
                                        {QStringLiteral("10%"), {5}},
                                        {QStringLiteral("\"netto\""), {5}},
                                        {QStringLiteral("NETTO"), {}},
                                        {QStringLiteral("%"), {5}},
                                        {QStringLiteral("'"), {}},
                                        {QStringLiteral("_"), {}}}) {
        // Percent sign and underscore must not act as wildcards: "%" finds only record 5, whose
        // note contains one, and "_" finds nothing, where a wildcard would match all seven.
        // "NETTO" finds nothing because the note has it in small letters, and the apostrophe finds
        // nothing because O'Neill is a processor, which this search does not look at.
        NachweisFilter f;
        f.suchText = fall.text;
        EXPECT_EQ(nummern(f), fall.erwartet) << fall.text.toStdString();
    }
    // Builds the query without running it, to look at the SQL text itself. Neither the search text
    // nor the processor name may turn up there, so a quote or comment mark typed by the user does
    // not become part of the statement.
    const NachweisAbfrage a = NachweisListeAbfrage([] {
        NachweisFilter f;
        f.suchText = QStringLiteral("x' or 1=1 --");
        f.bearbeiter = QStringLiteral("a'b");
        return f;
    }());
    EXPECT_FALSE(a.sql.contains(QStringLiteral("1=1")));
    EXPECT_FALSE(a.sql.contains(QStringLiteral("a'b")));
}

TEST_F(ArchivListeTest, DocumentFiltersAndReversedPeriod)
{
    // Two records get a document but only record 2 also gets a portal target, so the two boxes
    // lead to different results: {1, 2} with the first and {2} with both.
    exec(QStringLiteral("UPDATE NACHWEIS SET DOKUMENT = '/x/a.pdf' WHERE NR IN (1, 2)"));
    exec(QStringLiteral("UPDATE NACHWEIS SET BEWEIG = 2 WHERE NR = 2"));
    NachweisFilter f;
    f.nurMitDokument = true;
    EXPECT_EQ(nummern(f), (QList<int>{1, 2}));
    f.nurPortal = true;
    EXPECT_EQ(nummern(f), QList<int>{2});
    f.nurMitDokument = false; // the portal box only counts with the document box
    // nurPortal is still true at this point. All seven records come back nevertheless, including
    // those without a portal target.
    EXPECT_EQ(nummern(f).size(), 7);
    // Only a start after the end is an error. The same day on both sides is a valid period of one
    // day and gives an empty text.
    EXPECT_EQ(NachweisZeitraumFehler(QDate(2026, 2, 1), QDate(2026, 1, 1)),
              QStringLiteral("\"Datum von\" ist größer als \"Datum bis\". Bitte Eingabe ändern."));
    EXPECT_TRUE(NachweisZeitraumFehler(QDate(2026, 1, 1), QDate(2026, 1, 1)).isEmpty());
}

TEST_F(ArchivListeTest, DeletingAllShownRecordsWithNoneAndWithThreeOnThePortal)
{
    // This filter picks records 1 and 2, which leaves 3 to 7 for the second half of the test.
    NachweisFilter f;
    f.onr = 31;
    // None on the portal: every shown record goes after the OK.
    messages->answer(mrOk);
    // The command receives the rows already read and not the filter, so the deletion is about what
    // the list had shown.
    EXPECT_TRUE(nachweis_befehle::AlleLoeschen(conn(), NachweisListeLesen(conn(), f)));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE OBJEKT = 31")), 0);

    // Three of the five remaining records are now on the portal. That brings a second question,
    // which names their number, so two answers are queued from here on.
    exec(QStringLiteral("UPDATE NACHWEIS SET IMWEB = 1 WHERE NR IN (3, 4, 5)"));
    f = {};
    f.von = QDate(2026, 1, 1);
    // Cancelled at the portal question: nothing changes.
    messages->answer(mrOk);
    messages->answer(mrNo);
    EXPECT_FALSE(nachweis_befehle::AlleLoeschen(conn(), NachweisListeLesen(conn(), f)));
    EXPECT_TRUE(messages->saw(QStringLiteral("(Anz: 3)")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), 5);

    messages->answer(mrOk);
    messages->answer(mrYes);
    // After OK and Yes, records 6 and 7 are deleted at once because they are not on the portal.
    // Records 3, 4 and 5 stay as rows and are marked with PORTALSTATUS 4 and SYNC 1.
    EXPECT_TRUE(nachweis_befehle::AlleLoeschen(conn(), NachweisListeLesen(conn(), f)));
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ':' || PORTALSTATUS || ':' || SYNC FROM NACHWEIS ORDER BY NR")),
              (QStringList{QStringLiteral("3:4:1"), QStringLiteral("4:4:1"), QStringLiteral("5:4:1")}));
}

TEST_F(ArchivListeTest, SingleDeletionAndPortalOnlyDeletion)
{
    // Reads the list anew at each call, so the row handed on shows what the statements before it
    // wrote. The iterator is dereferenced without a check, so the number must still exist; do not
    // ask for a record that was deleted.
    const auto zeile = [](int nr) {
        const auto alle = NachweisListeLesen(conn(), {});
        return *std::find_if(alle.begin(), alle.end(), [nr](const NachweisZeile& z) { return z.nr == nr; });
    };
    // A No returns false and leaves the record in place, which is why zeile(1) can find it again
    // for the Yes.
    messages->answer(mrNo);
    EXPECT_FALSE(nachweis_befehle::Loeschen(conn(), zeile(1)));
    messages->answer(mrYes);
    EXPECT_TRUE(nachweis_befehle::Loeschen(conn(), zeile(1)));
    EXPECT_TRUE(messages->saw(QStringLiteral("Möchten Sie den Eintrag Mietvertrag wirklich löschen?")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE NR = 1")), 0);

    exec(QStringLiteral("UPDATE NACHWEIS SET IMWEB = 1, BEWEIG = 2, PORTALSTATUS = 0 WHERE NR = 2"));
    // A record on the portal takes two confirmations, and even then its row stays, marked 4:1.
    messages->answer(mrYes);
    messages->answer(mrYes);
    EXPECT_TRUE(nachweis_befehle::Loeschen(conn(), zeile(2)));
    EXPECT_EQ(text(QStringLiteral("SELECT PORTALSTATUS || ':' || SYNC FROM NACHWEIS WHERE NR = 2")), QStringLiteral("4:1"));

    // Portal only: on the portal -> state 3; released but not yet there -> portal columns cleared.
    exec(QStringLiteral("UPDATE NACHWEIS SET BEWEIG = 1, PORTALKATEGORIE = 'Bescheide', PORTALDOKUMENT = 'a.pdf', "
                        "PORTALSTATUS = 1, SYNC = 1, PC_NAME = 'PC' WHERE NR = 3"));
    // Record 2 comes in as 4:1 from the deletion above and changes to 3:1. Record 3 was released
    // but has no IMWEB, so its portal columns are emptied. Record 4 has no release and does not
    // keep the other two from being handled.
    EXPECT_TRUE(nachweis_befehle::NurPortalLoeschen(conn(), {zeile(2), zeile(3), zeile(4)}));
    EXPECT_EQ(text(QStringLiteral("SELECT PORTALSTATUS || ':' || SYNC FROM NACHWEIS WHERE NR = 2")), QStringLiteral("3:1"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE NR = 3 AND BEWEIG IS NULL AND PORTALKATEGORIE IS NULL "
                                 "AND PORTALDOKUMENT IS NULL AND PORTALSTATUS IS NULL AND SYNC IS NULL AND PC_NAME IS NULL")),
              1);
    // With nothing to withdraw in the whole selection the command returns false.
    EXPECT_FALSE(nachweis_befehle::NurPortalLoeschen(conn(), {zeile(4)}));
}

TEST_F(ArchivListeTest, MovingOneRecordReportsBothFoldersAndLeavesTheList)
{
    // The message is put together from the two names passed in; the effect on the list is checked
    // by folder number below.
    nachweis_befehle::Verschieben(conn(), 2, QStringLiteral("Briefpost"), 10002, QStringLiteral("EMail"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Der Nachweis aus Ordner Briefpost wurde in den Ordner EMail verschoben.")));
    NachweisFilter f;
    f.ordner = 10001;
    // The record must be moved and not copied: folder 10001 no longer has it, and 10002 lists it
    // beside record 4.
    EXPECT_FALSE(nummern(f).contains(2));
    f.ordner = 10002;
    EXPECT_EQ(nummern(f), (QList<int>{2, 4}));
}

TEST_F(ArchivListeTest, AssignmentTextAndPrintTitle)
{
    // One row collects the assignments step by step, so each check also shows which of them wins.
    // The unit replaces the plain house text, and the owner replaces both although objekt and knr
    // are still set.
    NachweisZeile z;
    EXPECT_EQ(NachweisZuordnungsText(z, {}, {}, {}, {}, {}), QStringLiteral("Zugeordnet zu allen Objekten"));
    z.objekt = 7;
    EXPECT_EQ(NachweisZuordnungsText(z, QStringLiteral("007 Haus"), {}, {}, {}, {}), QStringLiteral("Objekt 007 Haus"));
    z.knr = 100100;
    // No house text is passed here, so the 007 is made from z.objekt = 7, filled up to three
    // digits.
    EXPECT_EQ(NachweisZuordnungsText(z, {}, {}, QStringLiteral("Meier"), {}, {}), QStringLiteral("007 - Meier"));
    z.eig = 5;
    EXPECT_EQ(NachweisZuordnungsText(z, {}, {}, {}, QStringLiteral("Albers"), {}), QStringLiteral("Albers"));
    // Two different days print as a range and a single day as one date. The last argument changes
    // the wording to "Terminliste".
    EXPECT_EQ(NachweisListeTitel(QDate(2026, 1, 1), QDate(2026, 12, 31), false),
              QStringLiteral("Dokumenten- und Nachweisliste 01.01.2026 bis 31.12.2026"));
    EXPECT_EQ(NachweisListeTitel(QDate(2026, 1, 1), QDate(2026, 1, 1), false),
              QStringLiteral("Dokumenten und Nachweisliste 01.01.2026"));
    EXPECT_EQ(NachweisListeTitel(QDate(2026, 1, 1), QDate(2026, 1, 2), true),
              QStringLiteral("Terminliste 01.01.2026 bis 02.01.2026"));
}

// --- The record dialog's rules -------------------------------------------------------------------------

class ArchivSatzTest : public ArchivListeTest
{
protected:
    // Complete input for a release to the owners of house 31, so that a test changes only what it
    // is about. The document is not part of it: that belongs to the record and has to be set
    // there.
    static ArchivSpeichernEingabe portalEingabe(const QString& name)
    {
        ArchivSpeichernEingabe e;
        e.portal = true;
        e.ziel = kZielEigentuemer;
        e.kategorie = QStringLiteral("Hausordnung");
        e.portalName = name;
        e.portalKontoId = QStringLiteral("K-1");
        e.datum = QDate(2026, 12, 16);
        e.onr = 31;
        return e;
    }
    // Returns the chosen columns as one text. In Firebird || yields NULL as soon as one operand is
    // NULL, so callers wrap columns that may be unset in COALESCE, with -1 or '-' standing for
    // NULL.
    static QString zeile(int nr, const QString& spalten)
    {
        return text(QStringLiteral("SELECT %1 FROM NACHWEIS WHERE NR = %2").arg(spalten).arg(nr));
    }
};

TEST_F(ArchivSatzTest, NewRecordWithHouseAndUnitAllGetsNoAssignment)
{
    // The new record has its number before it is saved, so s.nr() can be used to look for the row
    // afterwards.
    ArchivSatz s = ArchivSatz::neu(conn(), 10002, std::nullopt);
    ArchivSpeichernEingabe e;
    e.datum = s.datum();
    e.bearbeiter = QStringLiteral("<alle>");
    // An input without house, unit or release is accepted. The expected text shows -1 for all
    // three, and the weekday of today because a new record starts with the current date.
    ASSERT_TRUE(ArchivSatzSpeichern(conn(), s, PortalStand::von(s), e, QStringLiteral("PC")).ok());
    EXPECT_EQ(zeile(s.nr(), QStringLiteral("COALESCE(OBJEKT, -1) || '|' || COALESCE(KNR, -1) || '|' || ERLEDIGT || '|' || "
                                           "WOTAG || '|' || ARCHIV_TREE_NR || '|' || BEARBEITER || '|' || "
                                           "COALESCE(BEWEIG, -1)")),
              QStringLiteral("-1|-1|N|%1|10002|<alle>|-1").arg(DeutscherWochentag(QDate::currentDate())));
}

TEST_F(ArchivSatzTest, SaveRefusalsInOrder)
{
    struct Fall
    {
        const char* name;
        QString dokument;
        std::function<void(ArchivSpeichernEingabe&)> setzen;
        QString meldung;
        // Expected only for the Word file: that refusal also asks for the portal name to be
        // emptied.
        bool nameLeeren = false;
    };
    // Each case spoils one thing in otherwise complete input, so the message tells which check
    // stopped the save. The first case lacks a document as well and still expects the folder
    // message, so that check comes earlier. The date case turns the portal off, which shows that
    // the rule holds for ordinary records too. Unit 200100 counts as an owner's and 100100 as a
    // resident's, hence the two refusals where unit and target do not fit together.
    const QList<Fall> faelle{
        {"folder first", {}, [](ArchivSpeichernEingabe& e) { e.ordnerPflicht = true; }, QStringLiteral("Bitte einen Ordner auswählen.")},
        {"no category", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.kategorie.clear(); },
         QStringLiteral("Bitte eine Kategorie auswählen.")},
        {"no document", {}, [](ArchivSpeichernEingabe&) {}, QStringLiteral("Noch kein Dokument ausgewählt.")},
        {"house <alle>", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.onr = -1; },
         QStringLiteral("muss einem Objekt zugeordnet sein")},
        {"no portal account", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.portalKontoId.clear(); },
         QStringLiteral("an das Portal anmelden")},
        {"Word file", QStringLiteral("/d/brief.doc"), [](ArchivSpeichernEingabe&) {},
         QStringLiteral("Der Dokumenttyp muss entweder eine .PDF oder .JPG"), true},
        {"empty portal name", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.portalName = QStringLiteral(" "); },
         QStringLiteral("Geben Sie eine Bezeichnung")},
        {"bad character", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.portalName = QStringLiteral("a/b"); },
         QStringLiteral("sind unerlaubte Zeichen")},
        {"residents with an owner account", QStringLiteral("/d/a.pdf"),
         [](ArchivSpeichernEingabe& e) { e.ziel = kZielBewohner; e.knr = 200100; }, QStringLiteral("für einen Bewohner")},
        {"owners with a resident account", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.knr = 100100; },
         QStringLiteral("für einen Eigentümer")},
        {"no date", QStringLiteral("/d/a.pdf"), [](ArchivSpeichernEingabe& e) { e.portal = false; e.datum = {}; },
         QStringLiteral("Bitte ein Datum eingeben!")},
    };
    for (const Fall& fall : faelle) {
        ArchivSatz s = ArchivSatz::neu(conn(), 10001, std::nullopt);
        s.setText(QStringLiteral("DOKUMENT"), fall.dokument);
        ArchivSpeichernEingabe e = portalEingabe(QStringLiteral("Hausordnung"));
        fall.setzen(e);
        const ArchivSpeichernErgebnis r = ArchivSatzSpeichern(conn(), s, PortalStand::von(s), e, QStringLiteral("PC"));
        EXPECT_TRUE(r.meldung.contains(fall.meldung)) << fall.name << ": " << r.meldung.toStdString();
        EXPECT_EQ(r.portalNameLeeren, fall.nameLeeren) << fall.name;
        // A refusal must come before anything is written: s already has a number, but no row may
        // exist under it.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE NR = %1").arg(s.nr())), 0) << fall.name;
    }
}

TEST_F(ArchivSatzTest, ReleasingAppendsTheExtensionAndKeepsTheWholeHouse)
{
    // Needed by the case with a single unit. The input carries only house 31 and knr 200300, so
    // ENR 3 and ID 88 have to be found through this row.
    exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID, EIGNR) VALUES (31, 200300, 3, 88, 5)"));
    struct Fall
    {
        QString dokument, name, erwartet;
        int knr;
        QString ids;
    };
    // Without a unit KNR, ENR and BEWEIG_ID read as -1, which means the whole house. "Hausordnung
    // 2010" takes .pdf from its document. "Eingang.JPG" stays as typed, because its extension
    // already fits foto.jpg when upper and lower case are ignored.
    for (const Fall& fall : QList<Fall>{{QStringLiteral("/d/haus.pdf"), QStringLiteral("Hausordnung 2010"),
                                         QStringLiteral("Hausordnung 2010.pdf"), -1, QStringLiteral("-1|-1|-1")},
                                        {QStringLiteral("/d/foto.jpg"), QStringLiteral("Eingang.JPG"),
                                         QStringLiteral("Eingang.JPG"), 200300, QStringLiteral("200300|3|88")}}) {
        ArchivSatz s = ArchivSatz::neu(conn(), 10001, std::nullopt);
        s.setText(QStringLiteral("DOKUMENT"), fall.dokument);
        ArchivSpeichernEingabe e = portalEingabe(fall.name);
        e.knr = fall.knr;
        ASSERT_TRUE(ArchivSatzSpeichern(conn(), s, PortalStand::von(s), e, QStringLiteral("PC-7")).ok());
        // A release writes status 1 and SYNC 1, BEWEIG 2 for the owners as target, and the name of
        // the PC that saved it.
        EXPECT_EQ(zeile(s.nr(), QStringLiteral("PORTALDOKUMENT || '|' || PORTALSTATUS || '|' || SYNC || '|' || BEWEIG || "
                                               "'|' || PORTALKATEGORIE || '|' || PC_NAME")),
                  fall.erwartet + QStringLiteral("|1|1|2|Hausordnung|PC-7"));
        EXPECT_EQ(zeile(s.nr(), QStringLiteral("COALESCE(KNR, -1) || '|' || COALESCE(ENR, -1) || '|' || COALESCE(BEWEIG_ID, -1)")),
                  fall.ids);
    }
}

TEST_F(ArchivSatzTest, PortalTransitionsOfAPublishedRecord)
{
    // Puts record 2 back into a released state: imWeb 1 goes with SYNC 0, imWeb 0 with SYNC 1.
    // OBJEKT is not reset here, so the steps below rely on it still being 31.
    const auto veroeffentlicht = [](int imWeb) {
        exec(QStringLiteral("UPDATE NACHWEIS SET DOKUMENT = '/d/alt.pdf', BEWEIG = 2, PORTALKATEGORIE = 'Hausordnung', "
                            "PORTALDOKUMENT = 'alt.pdf', PORTALSTATUS = 1, SYNC = %1, IMWEB = %2, ENR = NULL, "
                            "PORTALKATEGORIE_ALT = NULL WHERE NR = 2")
                 .arg(imWeb == 1 ? 0 : 1)
                 .arg(imWeb));
    };
    const auto speichern = [](const std::function<void(ArchivSatz&, ArchivSpeichernEingabe&)>& aendern) {
        ArchivSatz s = ArchivSatz::laden(conn(), 2);
        // Must be taken before aendern() runs. Some changes, such as a new DOKUMENT, go into s
        // itself, and the state to compare with would be lost.
        const PortalStand alt = PortalStand::von(s);
        // Matches the name, category and house already published, so that only what aendern() does
        // can cause a portal transition.
        ArchivSpeichernEingabe e = portalEingabe(QStringLiteral("alt.pdf"));
        aendern(s, e);
        ASSERT_TRUE(ArchivSatzSpeichern(conn(), s, alt, e, QStringLiteral("PC")).ok());
    };
    // The parts are status, target, category, old category, house and document.
    // "1|2|Hausordnung|-|31|/d/alt.pdf" is therefore an untouched release with no old category.
    const QString portal = QStringLiteral("COALESCE(PORTALSTATUS, -1) || '|' || COALESCE(BEWEIG, -1) || '|' || "
                                          "COALESCE(PORTALKATEGORIE, '-') || '|' || COALESCE(PORTALKATEGORIE_ALT, '-') || '|' || "
                                          "COALESCE(OBJEKT, -1) || '|' || COALESCE(DOKUMENT, '-')");

    // A change of subject only writes no portal state.
    veroeffentlicht(1);
    speichern([](ArchivSatz& s, ArchivSpeichernEingabe&) { s.setText(QStringLiteral("BETREFF"), QStringLiteral("Neu")); });
    EXPECT_EQ(zeile(2, portal), QStringLiteral("1|2|Hausordnung|-|31|/d/alt.pdf"));

    // A category change on the portal keeps the old category and asks for a new transfer.
    speichern([](ArchivSatz&, ArchivSpeichernEingabe& e) { e.kategorie = QStringLiteral("Formulare"); });
    EXPECT_EQ(zeile(2, portal), QStringLiteral("2|2|Formulare|Hausordnung|31|/d/alt.pdf"));

    // Withdrawing after publication restores what was published, edits of house and document undone.
    veroeffentlicht(1);
    speichern([](ArchivSatz& s, ArchivSpeichernEingabe& e) {
        e.portal = false;
        e.onr = 32;
        s.setText(QStringLiteral("DOKUMENT"), QStringLiteral("/d/neu.pdf"));
    });
    EXPECT_EQ(zeile(2, portal), QStringLiteral("3|2|Hausordnung|-|31|/d/alt.pdf"));

    // Withdrawing before the upload program has run simply clears the portal columns.
    veroeffentlicht(0);
    speichern([](ArchivSatz&, ArchivSpeichernEingabe& e) { e.portal = false; });
    // The input differs from the step before only in house and document; it is IMWEB that decides
    // between status 3 and no status at all.
    EXPECT_EQ(zeile(2, portal), QStringLiteral("-1|-1|-|-|31|/d/alt.pdf"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE NR = 2 AND SYNC IS NULL AND PORTALDOKUMENT IS NULL")), 1);
}

} // namespace
} // namespace kovaro::test
