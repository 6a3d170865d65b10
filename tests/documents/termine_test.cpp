/*
 * Calls the functions behind appointments and archive records on a test database and compares the
 * rows they leave there, mostly read back as text with SQL. Before each test the fixture empties
 * four tables and fills three of them again, so the tests can rely on appointments 1 to 5 and do
 * not depend on their order. NACHWEIS starts empty, and a test that needs an archive record
 * inserts it under a fixed number. A few tests, such as the numbering of subjects and the choice
 * of sending targets, look only at return values and need none of the rows.
 */
#include "documents/nachweis_satz.h"
#include "documents/termine.h"
#include "foundation/tvars.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libical/ical.h>

namespace kovaro::test {
namespace {

/// Appointments and archive records over one house, two owners (one without a choice, EIG 0) and
/// one contact.
class TermineTest : public SqlTest
{
protected:
    void SetUp() override
    {
        messages = std::make_unique<ScriptedPresenter>();
        for (const char* t : {"TERMINE", "NACHWEIS", "EIGADR", "LIEFERAN"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, ETEL1) VALUES (5, 'Albers', 'anna', "
                            "'Ring 1', '0301')"));
        exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, BRANCHE, ORT, TEL1, TEL2) VALUES (9, 'Dachbau', "
                            "'Dachdecker', 'Celle', '111', '222')"));
        // Rows 1 and 5 have neither an owner nor a contact, and that puts them in the house view.
        // Row 3 has EIG 0, not NULL, and therefore belongs to the owner view.
        termin(1, "2026-05-04", "Heizung warten", "OBJEKT = 31, KNR = 100100");
        termin(2, "2026-05-05", "Versammlung", "EIG = 5");
        termin(3, "2026-05-06", "Ohne Eigentümer", "EIG = 0");
        termin(4, "2026-05-07", "Dach ansehen", "LIEF = 9");
        // The apostrophe is doubled because this text becomes part of the SQL statement; the
        // stored processor is O'Neill. The 'J' replaces the 'N' that the insert wrote.
        termin(5, "2026-05-08", "Treppenhaus", "OBJEKT = 31, ERLEDIGT = 'J', BEARBEITER = 'O''Neill'");
        // Written separately because termin() reads its last argument as Latin-1, which would
        // garble the ü of a UTF-8 literal.
        exec(QStringLiteral("UPDATE TERMINE SET BEMERKUNG = 'Schlüssel beim Hausmeister' WHERE NR = 5"));
        // Moves both number generators beyond the fixed numbers the tests insert, so new rows
        // cannot collide with them. Since a generator keeps its value from test to test, new rows
        // are found by the number a function returns and not by a literal.
        num(QStringLiteral("SELECT GEN_ID(TERMINE_NR_GEN, 1000) FROM RDB$DATABASE"));
        num(QStringLiteral("SELECT GEN_ID(NACHWEIS_NR_GEN, 1000) FROM RDB$DATABASE"));
    }
    void TearDown() override { messages.reset(); }

    // Inserts the common columns first and then puts `rest` as raw SQL into the SET list of an
    // update. `betreff` is read as UTF-8 and may hold umlauts; `datum` and `rest` are read as
    // Latin-1 and have to stay ASCII.
    static void termin(int nr, const char* datum, const char* betreff, const char* rest)
    {
        exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, ERLEDIGT) VALUES (%1, '%2', '10:00', '%3', 'N')")
                 .arg(nr)
                 .arg(QString::fromLatin1(datum), QString::fromUtf8(betreff)));
        exec(QStringLiteral("UPDATE TERMINE SET %1 WHERE NR = %2").arg(QString::fromLatin1(rest)).arg(nr));
    }

    // Keeps the order in which TerminListeLesen returns the rows, so comparing with {1, 5} checks
    // the sorting as well as the selection.
    static QList<int> nummern(const TerminFilter& f)
    {
        QList<int> nrs;
        for (const NachweisZeile& z : TerminListeLesen(conn(), f))
            nrs << z.nr;
        return nrs;
    }

    std::unique_ptr<ScriptedPresenter> messages;
};

TEST_F(TermineTest, ListFiltersByViewDoneStateSearchAndDevice)
{
    // Gives row 4 both a device and a document for the last case, the only one that filters by
    // them.
    exec(QStringLiteral("UPDATE TERMINE SET GNR = 77, DOKUMENT = '/tmp/a.pdf' WHERE NR = 4"));
    struct Fall
    {
        const char* name;
        // Changes a filter that starts with its defaults, so a case names only what differs from
        // the house view with open and done appointments.
        std::function<void(TerminFilter&)> setzen;
        QList<int> erwartet;
    };
    // The other conditions narrow the chosen view and do not replace it: the period 5 to 7 May
    // covers rows 2, 3 and 4, yet the result is empty because these belong to the owner and
    // contact views. The subject is searched without regard to case, the note exactly as typed. A
    // "%" passed on as a wildcard would find rows 1 and 5 instead of nothing.
    const QList<Fall> faelle{
        {"house view <alle>: neither owner nor contact", [](TerminFilter&) {}, {1, 5}},
        {"house with unit", [](TerminFilter& f) { f.onr = 31; f.knr = 100100; }, {1}},
        {"owner view <alle> includes EIG 0", [](TerminFilter& f) { f.modus = NachweisZuordnung::Eigentuemer; }, {2, 3}},
        {"one owner", [](TerminFilter& f) { f.modus = NachweisZuordnung::Eigentuemer; f.eig = 5; }, {2}},
        {"contact view", [](TerminFilter& f) { f.modus = NachweisZuordnung::Kontakt; }, {4}},
        {"open only", [](TerminFilter& f) { f.erledigt = TerminErledigt::Offen; }, {1}},
        {"done only", [](TerminFilter& f) { f.erledigt = TerminErledigt::Erledigt; }, {5}},
        {"processor with apostrophe", [](TerminFilter& f) { f.bearbeiter = QStringLiteral("O'Neill"); }, {5}},
        {"lower-case search finds the subject in any case", [](TerminFilter& f) { f.suchText = QStringLiteral("heizung"); }, {1}},
        {"the note only as typed", [](TerminFilter& f) { f.suchText = QStringLiteral("schlüssel"); }, {}},
        {"the note as typed", [](TerminFilter& f) { f.suchText = QStringLiteral("Schlüssel"); }, {5}},
        {"search text with wildcard characters is literal", [](TerminFilter& f) { f.suchText = QStringLiteral("%"); }, {}},
        {"period", [](TerminFilter& f) { f.von = QDate(2026, 5, 5); f.bis = QDate(2026, 5, 7); }, {}},
        {"device and document",
         [](TerminFilter& f) { f.modus = NachweisZuordnung::Kontakt; f.gnr = 77; f.nurMitDokument = true; }, {4}},
    };
    for (const Fall& fall : faelle) {
        TerminFilter f;
        fall.setzen(f);
        EXPECT_EQ(nummern(f), fall.erwartet) << fall.name;
    }
}

TEST_F(TermineTest, NumberedSubjectsAndFreeFileNames)
{
    // Only a number in brackets at the very end is counted up, and a blank before it is kept; the
    // digits of a date at the end do not count. The last case shows the limit of 80 characters:
    // the text is cut to 77 so that "(1)" still fits.
    const QList<std::pair<QString, QString>> faelle{
        {QStringLiteral("Mietvertrag"), QStringLiteral("Mietvertrag(1)")},
        {QStringLiteral("Mietvertrag(1)"), QStringLiteral("Mietvertrag(2)")},
        {QStringLiteral("Brief (9)"), QStringLiteral("Brief (10)")},
        {QStringLiteral("Schreiben v. 12.03.2010"), QStringLiteral("Schreiben v. 12.03.2010(1)")},
        {QString(), QStringLiteral("(1)")},
        {QString(80, u'x'), QString(77, u'x') + QStringLiteral("(1)")},
    };
    for (const auto& [ein, aus] : faelle)
        EXPECT_EQ(BetreffNummeriert(ein), aus) << ein.toStdString();

    QTemporaryDir dir;
    const QString quelle = dir.filePath(QStringLiteral("brief.pdf"));
    // With the plain name and number 1 both taken, the search has to go on to number 2. The files
    // stay empty, since only their existence matters.
    for (const char* n : {"brief.pdf", "brief(1).pdf"}) {
        QFile f(dir.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FreierNummerierterName(quelle, &TVars::NextNumberedFileName), dir.filePath(QStringLiteral("brief(2).pdf")));
}

TEST_F(TermineTest, ArchiveResubmissionCopiesTodayWithNumberedSubject)
{
    // Filed on a Monday with a portal state and a device, copied on a Wednesday.
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, WOTAG, BETREFF, OBJEKT, KNR, EIG, ARCHIV_TREE_NR, DOKUMENT, "
                        "BEWEIG, PORTALSTATUS, GNR, KATEGORIE, ERLEDIGT) VALUES (50, '2026-05-04', 'Mo', 'Schreiben v. "
                        "12.03.2010', 31, 100100, 0, 10001, '/tmp/x.pdf', 1, 1, 77, 'Post', 'J')"));
    // A fixed point in time makes the weekday predictable: 6 May 2026 is a Wednesday, so the 'Mo'
    // of the source has to become "Mi".
    const QDateTime mittwoch(QDate(2026, 5, 6), QTime(9, 15, 30));
    const int kopie = NachweisWiedervorlage(conn(), 50, mittwoch);
    // Zero would mean that nothing was copied. The check is an ASSERT because the lookups below
    // need the new row.
    ASSERT_GT(kopie, 50);
    const auto wert = [kopie](const char* spalte) {
        return text(QStringLiteral("SELECT %1 FROM NACHWEIS WHERE NR = %2").arg(QString::fromLatin1(spalte)).arg(kopie));
    };
    // A date column read on its own arrives in German form. Where a statement joins it with ||, as
    // in the transfer test, the database writes it as 2026-01-02.
    EXPECT_EQ(wert("DATUM"), QStringLiteral("06.05.2026"));
    EXPECT_EQ(wert("WOTAG"), QStringLiteral("Mi"));
    EXPECT_EQ(wert("BETREFF"), QStringLiteral("Schreiben v. 12.03.2010(1)"));
    EXPECT_EQ(wert("ARCHIV_TREE_NR"), QStringLiteral("10001"));
    EXPECT_EQ(wert("DOKUMENT"), QStringLiteral("/tmp/x.pdf"));
    EXPECT_EQ(wert("KNR"), QStringLiteral("100100"));
    EXPECT_EQ(wert("KATEGORIE"), QStringLiteral("Post"));
    EXPECT_EQ(wert("ERLEDIGT"), QStringLiteral("N"));
    // These columns are set in the source and must not reach the copy; the owner number 0 becomes
    // NULL as well. The count is 1 only if all four are NULL.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE NR = %1 AND EIG IS NULL AND GNR IS NULL AND "
                                 "BEWEIG IS NULL AND PORTALSTATUS IS NULL").arg(kopie)),
              1);

    // Copying the copy goes on counting, from (1) to (2), and does not append a second bracket.
    const int zweite = NachweisWiedervorlage(conn(), kopie, mittwoch);
    EXPECT_EQ(text(QStringLiteral("SELECT BETREFF FROM NACHWEIS WHERE NR = %1").arg(zweite)),
              QStringLiteral("Schreiben v. 12.03.2010(2)"));
    EXPECT_EQ(NachweisWiedervorlage(conn(), 9999, mittwoch), 0);
}

TEST_F(TermineTest, ResubmissionDocumentCopyNeverOverwrites)
{
    QTemporaryDir dir;
    // The second dot shows where the number goes: before the first dot, giving brief(1).v1.pdf and
    // not brief.v1(1).pdf.
    const QString quelle = dir.filePath(QStringLiteral("brief.v1.pdf"));
    {
        // The block ends the life of both file objects, which closes them and writes their
        // contents to disk before the copy reads them.
        QFile f(quelle);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("inhalt");
        QFile belegt(dir.filePath(QStringLiteral("brief(1).v1.pdf")));
        ASSERT_TRUE(belegt.open(QIODevice::WriteOnly));
        belegt.write("fremd");
    }
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, BETREFF, DOKUMENT) VALUES (60, '2026-05-04', 'Brief', '%1')")
             .arg(quelle));
    // Resubmission takes two steps: this call copies the row with the old document path, then
    // NachweisDokumentKopieren copies the file and enters the new path in the row.
    const int kopie = NachweisWiedervorlage(conn(), 60, QDateTime::currentDateTime());
    QString fehler;
    const QString neu = NachweisDokumentKopieren(conn(), kopie, &TVars::NextNumberedFileName, &fehler);
    EXPECT_EQ(neu, dir.filePath(QStringLiteral("brief(2).v1.pdf"))) << fehler.toStdString();
    QFile kopiert(neu), belegt(dir.filePath(QStringLiteral("brief(1).v1.pdf")));
    ASSERT_TRUE(kopiert.open(QIODevice::ReadOnly) && belegt.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopiert.readAll(), QByteArray("inhalt"));
    EXPECT_EQ(belegt.readAll(), QByteArray("fremd"));
    EXPECT_TRUE(QFile::exists(quelle));
    EXPECT_EQ(text(QStringLiteral("SELECT DOKUMENT FROM NACHWEIS WHERE NR = %1").arg(kopie)), neu);

    // A source that is gone: the copy stays and keeps the first path.
    QFile::remove(quelle);
    const int dritte = NachweisWiedervorlage(conn(), 60, QDateTime::currentDateTime());
    EXPECT_TRUE(NachweisDokumentKopieren(conn(), dritte, &TVars::NextNumberedFileName, &fehler).isEmpty());
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT DOKUMENT FROM NACHWEIS WHERE NR = %1").arg(dritte)), quelle);
}

TEST_F(TermineTest, TransfersBetweenArchiveAndAppointments)
{
    exec(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, BETREFF, LIEF, ARCHIV_TREE_NR, ERLEDIGT) VALUES (70, "
                        "'2026-01-02', 'Angebot', 9, 10001, 'J')"));
    const int termin = NachweisInTermin(conn(), 70, QDate(2026, 6, 1), QTime(8, 30));
    // Date and time come from the arguments, the state is open again, and the weekday is worked
    // out anew: 1 June 2026 is a Monday. In SQL a NULL in one column makes the joined text NULL,
    // so the comparison also shows that no column is empty.
    EXPECT_EQ(text(QStringLiteral("SELECT DATUM || ' ' || ZEIT || ' ' || ERLEDIGT || ' ' || LIEF || ' ' || WOTAG FROM "
                                  "TERMINE WHERE NR = %1")
                       .arg(termin)),
              QStringLiteral("2026-06-01 08:30:00.0000 N 9 Mo"));
    EXPECT_EQ(text(QStringLiteral("SELECT ERLEDIGT || DATUM FROM NACHWEIS WHERE NR = 70")), QStringLiteral("J2026-01-02"));

    // An appointment with EIG 0 becomes an archive record without owner; with deletion it is gone.
    const int nachweis = TerminInNachweis(conn(), 3, 10002, true);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE NR = %1 AND EIG IS NULL AND ARCHIV_TREE_NR = 10002 "
                                 "AND ERLEDIGT IS NULL AND BETREFF = 'Ohne Eigentümer'")
                      .arg(nachweis)),
              1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE NR = 3")), 0);
    TerminInNachweis(conn(), 2, 10002, false);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE NR = 2")), 1);

    // The appointment's resubmission copy: its date and subject, open.
    const int kopie = TerminWiedervorlage(conn(), 5);
    // Row 5 was done and its copy is open. Unlike the copy of an archive record, this one keeps
    // the appointment's date and gets no number behind its subject.
    EXPECT_EQ(text(QStringLiteral("SELECT DATUM || BETREFF || ERLEDIGT || BEARBEITER FROM TERMINE WHERE NR = %1").arg(kopie)),
              QStringLiteral("2026-05-08TreppenhausNO'Neill"));
}

TEST_F(TermineTest, CalendarEntryReadsBackWithLibical)
{
    // The 52 seconds are there to be dropped, since the calendar entry is expected at 14:37:00. A
    // note made of blanks has to count as no note.
    exec(QStringLiteral("UPDATE TERMINE SET ZEIT = '14:37:52', BEMERKUNG = '   ', KATEGORIE = 'Technik' WHERE NR = 4"));
    const QMap<QString, db::DbValue> satz = NachweisZeileLesen(conn(), NachweisTabelle::Termine, 4);
    KalenderTermin t = TerminKalenderEintrag(conn(), satz, {}, true);
    // Of the contact's two telephone numbers, 111 and 222, the second is used. The closing line
    // breaks are there even when no note follows.
    EXPECT_EQ(t.beschreibung, QStringLiteral("Vereinbart mit:\n Kontakt/Lieferant: Dachbau, Dachdecker Celle, Tel. 222\n\n\n"));
    t.uid = QStringLiteral("t4@kovaro");
    icalcomponent* cal = icalparser_parse_string(icsText(t).constData());
    ASSERT_NE(cal, nullptr);
    // `ev` belongs to `cal` and is released with it by the one icalcomponent_free below.
    icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(ev, nullptr);
    const icaltimetype start = icalcomponent_get_dtstart(ev);
    EXPECT_EQ(QTime(start.hour, start.minute, start.second), QTime(14, 37));
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(ev)), QStringLiteral("Dach ansehen"));
    EXPECT_FALSE(QString::fromUtf8(icalcomponent_get_description(ev)).contains(QStringLiteral("Bemerkung")));
    icalcomponent_free(cal);

    // House, unit and owner with a note; the entered date replaces the row's.
    QMap<QString, db::DbValue> mit = satz;
    // An empty LIEF takes the contact out, so the description is built from house, unit and owner.
    // The names of house and unit are passed in, while the owner's address is looked up under EIG
    // 5.
    mit.insert(QStringLiteral("LIEF"), db::DbValue());
    mit.insert(QStringLiteral("OBJEKT"), db::DbValue(int64_t(31)));
    mit.insert(QStringLiteral("KNR"), db::DbValue(int64_t(100100)));
    mit.insert(QStringLiteral("EIG"), db::DbValue(int64_t(5)));
    mit.insert(QStringLiteral("BEMERKUNG"), db::DbValue(QStringLiteral("Zähler ablesen")));
    const KalenderTermin m = TerminKalenderEintrag(conn(), mit, {QStringLiteral("031 Lindenhof"), QStringLiteral("Whg. 1")},
                                                   false, QDate(2026, 7, 1));
    EXPECT_EQ(m.beschreibung, QStringLiteral("Vereinbart mit:\n Objekt: 031 Lindenhof\n Einheit: Whg. 1\n Eigentümer: Albers "
                                             "anna, Ring 1, Tel. 0301\n\n\nBemerkung:\nZähler ablesen"));
    EXPECT_EQ(m.datum, QDate(2026, 7, 1));
    EXPECT_TRUE(m.kategorien.isEmpty());
}

TEST_F(TermineTest, ProcessorTypedTwiceIsStoredOnce)
{
    EXPECT_EQ(NachweisKontakte(conn(), -1).size(), 2);
    bool neu = false;
    // The entry "<alle>" is left out of the result: {<alle>, Meier} with Kurz gives {Meier, Kurz}.
    // The second call puts it in front again and still ends with the same two names.
    QStringList liste = BearbeiterErgaenzt({QStringLiteral("<alle>"), QStringLiteral("Meier")}, QStringLiteral("Kurz"), &neu);
    EXPECT_TRUE(neu);
    liste = BearbeiterErgaenzt(QStringList{QStringLiteral("<alle>")} + liste, QStringLiteral("Kurz"), &neu);
    EXPECT_FALSE(neu);
    EXPECT_EQ(liste, (QStringList{QStringLiteral("Meier"), QStringLiteral("Kurz")}));
}

TEST_F(TermineTest, SendingTargetsFollowTheAssignment)
{
    struct Fall
    {
        const char* name;
        DokumentVersandEingabe e;
        // No value means that the input does not decide the group, as for a list without house and
        // account.
        std::optional<int> gruppe;
        bool einzel;
        int bew, eig;
    };
    const auto ohneKonto = [](int art) {
        DokumentVersandEingabe e;
        e.objekt = 31;
        e.hausArt = art;
        return e;
    };
    DokumentVersandEingabe bewohner;
    bewohner.knr = 100300;
    DokumentVersandEingabe eigentuemer;
    eigentuemer.knr = 200300;
    DokumentVersandEingabe eigAdr;
    eigAdr.modus = NachweisZuordnung::Eigentuemer;
    eigAdr.aktEinheit = 4;
    DokumentVersandEingabe liste;
    // One account number gives the accounts of both sides: 100300 leads to 200300 and the other
    // way round, and unit 4 gives 100400 and 200400. Where no account can be derived, both stay
    // -1.
    const QList<Fall> faelle{
        {"rental house without account", ohneKonto(0), 1, false, -1, -1},
        {"owners' association without account", ohneKonto(1), 2, false, -1, -1},
        {"mixed house without account", ohneKonto(2), 1, false, -1, -1},
        {"list without account keeps the group", liste, std::nullopt, false, -1, -1},
        {"resident account", bewohner, 1, true, 100300, 200300},
        {"owner account", eigentuemer, 2, true, 100300, 200300},
        {"owner view without owner", eigAdr, 5, false, 100400, 200400},
    };
    for (const Fall& f : faelle) {
        const DokumentVersandZiel z = DokumentVersandZielBestimmen(f.e);
        EXPECT_EQ(z.empfaengerGruppe, f.gruppe) << f.name;
        EXPECT_EQ(z.einzelEmpfaenger, f.einzel) << f.name;
        EXPECT_EQ(z.bewohnerKnr, f.bew) << f.name;
        EXPECT_EQ(z.eigentuemerKnr, f.eig) << f.name;
    }
}

TEST_F(TermineTest, NewAppointmentStartsFromTheOpenersViewAndSavesChecked)
{
    // The -1 arguments stand for "nothing chosen". In the owner view the missing owner is entered
    // as 0, because with NULL the row would count as a house appointment.
    TerminSatz satz = TerminSatz::neu(conn(), NachweisZuordnung::Eigentuemer, -1, -1, -1, -1, 77);
    EXPECT_EQ(satz.zahl(QStringLiteral("EIG")), 0);
    EXPECT_EQ(satz.zahl(QStringLiteral("GNR")), 77);
    EXPECT_EQ(satz.zuordnung(), NachweisZuordnung::Eigentuemer);
    EXPECT_EQ(satz.datum(), QDate::currentDate());

    TerminEingabe e;
    e.art = NachweisZuordnung::Eigentuemer;
    e.betreff = QStringLiteral("Neu");
    // Date and owner are both missing here, and the message about the date shows that it is
    // checked first.
    EXPECT_EQ(TerminSpeichern(conn(), satz, e).meldung, QStringLiteral("Bitte ein Datum eingeben!"));
    e.datum = QDate(2026, 9, 1);
    const struct
    {
        NachweisZuordnung art;
        const char* meldung;
    } ablehnungen[] = {{NachweisZuordnung::Eigentuemer, "Bitte einen Eigentümer auswählen"},
                       {NachweisZuordnung::Kontakt, "Bitte einen Kontakt auswählen"},
                       {NachweisZuordnung::ObjektEinheit, "Bitte ein Objekt auswählen."}};
    // The date is now given, so each pass fails only for the choice that its kind of assignment
    // requires.
    for (const auto& a : ablehnungen) {
        e.art = a.art;
        EXPECT_EQ(TerminSpeichern(conn(), satz, e).meldung, QString::fromUtf8(a.meldung));
    }
    // The record has its number before it is first saved, so this lookup can show that the refused
    // attempts wrote no row.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE NR = %1").arg(satz.nr())), 0);

    // A house with its unit: owner and contact columns are cleared; "<alle>" is stored as text.
    e.art = NachweisZuordnung::ObjektEinheit;
    e.onr = 31;
    e.knr = 100100;
    e.zeit = QTime(7, 30);
    e.bearbeiter = QStringLiteral("<alle>");
    ASSERT_TRUE(TerminSpeichern(conn(), satz, e).ok());
    // COALESCE keeps the empty owner from turning the whole text into NULL. The device 77 comes
    // from the creation of the record and survives the saving, and 1 September 2026 is a Tuesday,
    // hence "Di".
    EXPECT_EQ(text(QStringLiteral("SELECT OBJEKT || '/' || KNR || '/' || COALESCE(EIG, -1) || '/' || GNR || '/' || WOTAG "
                                  "|| '/' || BEARBEITER FROM TERMINE WHERE NR = %1")
                       .arg(satz.nr())),
              QStringLiteral("31/100100/-1/77/Di/<alle>"));
    // Saved again, the row is updated, not doubled.
    e.erledigt = true;
    ASSERT_TRUE(TerminSpeichern(conn(), satz, e).ok());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE NR = %1 AND ERLEDIGT = 'J'").arg(satz.nr())), 1);
}

} // namespace
} // namespace kovaro::test
