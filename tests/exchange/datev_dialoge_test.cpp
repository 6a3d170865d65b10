// The DATEV windows driven headless: the client list's refusals, the client editor's rules and house
// lists, the journal dialog's period controls and an export from the dialog that equals the format
// fixtures.
#include "bookkeeping/dm_2.h"
#include "exchange/datev_mandanten.h"
#include "exchange/ui/datev_ex_dlg.h"
#include "exchange/ui/dman_ed_dlg.h"
#include "exchange/ui/dman_list_dlg.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "support/app_fixture.h"
#include "support/druck_befehl.h"
#include "support/pdf_text.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QDir>

namespace kovaro::test {
namespace {

// Returns the raw bytes of a fixture, or an empty array when the file cannot be opened. No failure
// is reported here; a missing fixture shows up only because the exported bytes compared with it
// are not empty.
QByteArray datevFixture(const char* name)
{
    QFile f(testDataPath(QStringLiteral("exchange/data/") + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The books are inserted once for the suite and the tests only read them, while clients and the
// period globals in Vars change from test to test. Each test therefore sets up the clients and the
// period it relies on instead of trusting what an earlier one left.
class DatevDialoge : public AppTest
{
protected:
    // Houses 12, 14 and 15 belong to manager 1 and house 16 to manager 2, which is what the
    // editor's house list is checked against. All three postings lie on house 12 and add up to
    // 10.00 - 25.50 + 7.00 = -8.50. The last is dated 30 December 2024 but has 5 January 2025 as
    // WDATUM, so it is the one row the 10-day rule can move out of the year.
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        db::Connection& c = mainConn();
        for (const char* sql : {
                 "INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Eins')",
                 "INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Zwei')",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR) VALUES (12, 'Lindenhof', 'Lindenstr. 12', '50667 Köln', 1)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR) VALUES (14, 'Am Markt', '', '', 1)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, VERWNR) VALUES (15, 'Fremd', 'Weg 1', '', 1)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (16, 'Anderer Verwalter', 2)",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (1200, NULL)",
                 "INSERT INTO DATEVS04 (KNR, STEXP) VALUES (8400, 'J')",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (12, 1200, '01200', 20, 1200)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (12, 60010, '60010', 10, 8400)",
                 "INSERT INTO KONTEN (ONR, KNR, KNRSTR, KKLASSE, DATEVKNR) VALUES (0, 99990, '99990', 30, 1590)",
                 "INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR) "
                 "VALUES (5001, 12, 1200, 12, 60010, '2024-05-02', '2024-05-02', 10.00, 'Miete', 3)",
                 "INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR) "
                 "VALUES (5002, 12, 1200, 12, 60010, '2024-05-03', '2024-05-03', -25.50, 'Rückzahlung', 4)",
                 "INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR) "
                 "VALUES (5003, 12, 1200, 12, 60010, '2024-12-30', '2025-01-05', 7.00, 'Miete Januar', 5)",
             })
            execSql(c, QString::fromUtf8(sql));
        c.commit();
    }

    // Emptying DATEVMAN before each test lets the counts start at zero and keeps houses from being
    // held by a client of an earlier test.
    void SetUp() override
    {
        AppTest::SetUp();
        // With manager 1 current and the display of all houses off, house 16 must stay out of the
        // editor's lists.
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = false;
        execSql(mainConn(), QStringLiteral("DELETE FROM DATEVMAN"));
        mainConn().commitRetaining();
    }

    /// A client of the export fixtures' header, holding `objekte`.
    static int mandant(const QString& name, const QString& objekte, const QString& pfad = QStringLiteral("/tmp/"))
    {
        DatevMandantDaten d;
        d.Name = name;
        d.Steuerberater = QStringLiteral("Steuer Meier");
        d.BeraterNr = 1234567;
        d.MandantenNr = 12345;
        d.Sachbearb = QStringLiteral("AB");
        d.Pfad = pfad;
        // The list is one string with a semicolon before and after each number, such as ";12;14;".
        // An empty string is a client without houses.
        d.Objekte = objekte;
        d.OnrText = false;
        // The returned number is the client's key in DATEVMAN; the row is written directly, so a
        // list window that is already open does not show it until it is refreshed.
        const int nr = DatevMandantSpeichern(mainConn(), d);
        mainConn().commitRetaining();
        return nr;
    }

    // Sets the period and its kind before a journal window is built, since the window takes its
    // starting values from Vars. Kind 7 is the freely entered period, the one that uses the two
    // dates; without dates it spans the whole of 2024.
    static void periode(int art, QDate von = {2024, 1, 1}, QDate bis = {2024, 12, 31})
    {
        Vars->ZeitraumVon = QDateTime(von, QTime(0, 0));
        Vars->ZeitraumBis = QDateTime(bis, QTime(0, 0));
        Vars->WriteZeitraumArt(QStringLiteral("1"), art);
    }

    // Collects the lines in display order, so comparing with a QStringList checks the order as
    // well as the content.
    static QStringList zeilen(const QListWidget* l)
    {
        QStringList z;
        for (int i = 0; i < l->count(); ++i)
            z << l->item(i)->text();
        return z;
    }

    static QString keinEintrag() { return QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."); }
};

TEST_F(DatevDialoge, TheClientListRefusesWithoutAClientAndForAClientWithoutHouses)
{
    TDManListDlg liste;
    liste.show();
    EXPECT_EQ(liste.StatusLabel->text(), QStringLiteral(" Anzahl: 0"));
    // The three buttons share one refusal. Clearing the messages before each click makes the
    // comparison see that button's message alone, and objectName tells which one failed.
    for (QPushButton* b : {liste.BearbeitenBtn, liste.LoeschenBtn, liste.PrimanotaBtn}) {
        messages->clear();
        b->click();
        EXPECT_EQ(messages->texts(), QStringList({keinEintrag()})) << b->objectName().toStdString();
    }

    mandant(QStringLiteral("Ohne Häuser"), QString());
    // The client was stored past the open window, so the count stays at 0 until this refresh.
    liste.RefreshList(-1);
    EXPECT_EQ(liste.StatusLabel->text(), QStringLiteral(" Anzahl: 1"));
    messages->clear();
    // No script is queued, so a journal window opened by the click would end up in unexpected().
    // The check at the end of the test thus proves that the refusal comes before any window.
    ModalDriver driver;
    liste.PrimanotaBtn->click();
    EXPECT_EQ(messages->texts(), QStringList({"DATEV-Export nicht möglich. Bearbeiten Sie den Mandanten und ordnen Sie ihm "
                                               "mindestens ein Objekt zu."}));

    // Deleting asks with the name and keeps the client on "Nein".
    messages->clear();
    // The answer has to be queued before the click, because the question is asked and answered
    // while click() is still running.
    messages->answer(mrNo);
    liste.LoeschenBtn->click();
    EXPECT_EQ(messages->texts(), QStringList({"Mandant \"Ohne Häuser\" wirklich löschen?"}));
    EXPECT_EQ(liste.Anzahl(), 1);
    messages->answer(mrYes);
    liste.LoeschenBtn->click();
    EXPECT_EQ(liste.Anzahl(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

// Three editor sessions build on each other: a new client takes houses 12 and 14, a further new
// client finds nothing left, and editing the first one gives house 12 back. The stored list goes
// from ";12;14;" to ";14;".
TEST_F(DatevDialoge, TheEditorChecksRequiredFieldsAndOffersOnlyFreeHouses)
{
    mandant(QStringLiteral("Nachbar"), QStringLiteral(";15;"));
    ModalDriver driver;
    // ExecuteNew fills this in with the number of the stored client; the later reads and the edit
    // session depend on it.
    int neu = -1;
    // The script must be queued before ExecuteNew, which does not return until the window closes.
    // Everything inside runs while the window is open.
    driver.then<TDManEdDlg>([&](TDManEdDlg& ed) {
        // The defaults of a new client; house 15 is the other client's, 16 another manager's.
        EXPECT_EQ(ed.BeraterNrEdit->text(), QStringLiteral("1"));
        EXPECT_EQ(ed.MandantenNrEdit->text(), QStringLiteral("1"));
        EXPECT_TRUE(ed.OnrTextCBox->isChecked());
        // A line is the house number padded to three digits, the name, then street and town. Empty
        // parts leave no stray comma: house 14 has neither and reads "014->Am Markt".
        EXPECT_EQ(zeilen(ed.FreiListe), QStringList({"012->Lindenhof, Lindenstr. 12, 50667 Köln", "014->Am Markt"}));
        EXPECT_TRUE(zeilen(ed.ZugeordnetListe).isEmpty());
        // Nothing is assigned yet, so there is nothing to move back.
        EXPECT_FALSE(ed.LinksBtn->isEnabled());

        ed.SpeichernBtn->click(); // no name, adviser or clerk yet
        EXPECT_EQ(messages->texts().last(), QStringLiteral("Geben Sie alle mit * gekennzeichneten Felder vollständig ein."));
        EXPECT_EQ(ed.Seiten->currentIndex(), 0);
        ed.NameEdit->setText(QStringLiteral("Hausverwaltung Lindenhof"));
        ed.StbNameEdit->setText(QStringLiteral("Steuer Meier"));
        ed.SachbearbEdit->setText(QStringLiteral("AB"));
        // Entered without a closing slash on purpose; the stored path is expected to have gained
        // one.
        ed.PfadEdit->setText(QStringLiteral("/daten/datev"));
        // The required fields are now filled, so the same button gets as far as the house rule.
        // That shows the order of the checks, and the refusal switches to the page where the
        // houses are assigned.
        ed.SpeichernBtn->click();
        EXPECT_EQ(messages->texts().last(), QStringLiteral("Bitte ordnen Sie mindestens ein Objekt dem Mandanten zu."));
        EXPECT_EQ(ed.Seiten->currentIndex(), 1);

        // ">" moves the chosen lines from the last one down; one at a time they keep the order.
        ed.FreiListe->item(0)->setSelected(true);
        ed.RechtsBtn->click();
        EXPECT_EQ(zeilen(ed.FreiListe), QStringList({"014->Am Markt"}));
        // After a move the next remaining line is selected by the window itself. The second click
        // relies on this: it moves house 14 without the test selecting it.
        EXPECT_TRUE(ed.FreiListe->item(0)->isSelected());
        ed.RechtsBtn->click();
        EXPECT_EQ(zeilen(ed.ZugeordnetListe), QStringList({"012->Lindenhof, Lindenstr. 12, 50667 Köln", "014->Am Markt"}));
        // With the free list empty both buttons to the right are switched off.
        EXPECT_FALSE(ed.RechtsBtn->isEnabled());
        EXPECT_FALSE(ed.AlleRechtsBtn->isEnabled());
        // This save passes both rules, closes the window and lets ExecuteNew return true.
        ed.SpeichernBtn->click();
    });
    TDManEdDlg ed;
    EXPECT_TRUE(ed.ExecuteNew(neu));
    // If the window had never appeared, the checks in the script would have been skipped without a
    // failure. No pending script means they ran.
    EXPECT_EQ(driver.pending(), 0);
    const auto gespeichert = DatevMandantLesen(mainConn(), neu);
    // Stops the test here when nothing was stored, because the next lines dereference the result.
    ASSERT_TRUE(gespeichert);
    EXPECT_EQ(gespeichert->Objekte, QStringLiteral(";12;14;"));
    EXPECT_EQ(gespeichert->Pfad, QStringLiteral("/daten/datev/"));
    // Reads four flag columns in one go: DATEVOBE J, DATUMDRUCK N, KENNWORT N and ONRTEXT J, the
    // last matching the box that was ticked by default. A NULL in one of them would make the whole
    // SQL concatenation NULL and fail the comparison too.
    EXPECT_EQ(db::toString(queryValue(mainConn(), QStringLiteral("select DATEVOBE || DATUMDRUCK || KENNWORT || ONRTEXT from "
                                                                 "DATEVMAN where NR=%1").arg(neu))),
              QStringLiteral("JNNJ"));

    // Every house taken: a further client cannot be made.
    messages->clear();
    driver.then<TDManEdDlg>([&](TDManEdDlg& ed) {
        // Houses 12 and 14 went to the client just made, 15 is the neighbour's and 16 belongs to
        // manager 2, so nothing is left to offer.
        EXPECT_TRUE(zeilen(ed.FreiListe).isEmpty());
        ed.NameEdit->setText(QStringLiteral("Dritter"));
        ed.StbNameEdit->setText(QStringLiteral("X"));
        ed.SachbearbEdit->setText(QStringLiteral("XY"));
        // The required fields are filled first so that the refusal can only come from the houses.
        // With an empty free list the message differs from the one asking to assign a house.
        ed.SpeichernBtn->click();
        EXPECT_EQ(messages->texts(), QStringList({"Sie können keinen neuen Mandanten anlegen, da bereits alle Objekte anderen "
                                                   "Mandanten zugeordnet wurden. Bearbeiten Sie zuerst die anderen Mandanten "
                                                   "(Objektzuordnung aufheben)."}));
        // The refused save leaves the window open; without this click ExecuteNew would not return.
        ed.AbbruchBtn->click();
    });
    TDManEdDlg dritter;
    int keiner = -1;
    EXPECT_FALSE(dritter.ExecuteNew(keiner));

    // Editing the client shows its own houses on the right; moving one back frees it.
    driver.then<TDManEdDlg>([&](TDManEdDlg& ed) {
        EXPECT_EQ(zeilen(ed.ZugeordnetListe).size(), 2);
        ed.AlleLinksBtn->click();
        // Moving all back also starts at the last line and appends: 14 goes first, then 12, so the
        // free list is not sorted by number. Item 0 is therefore house 14, and it is the one
        // assigned again below.
        EXPECT_EQ(zeilen(ed.FreiListe), QStringList({"014->Am Markt", "012->Lindenhof, Lindenstr. 12, 50667 Köln"}));
        ed.FreiListe->item(0)->setSelected(true);
        ed.RechtsBtn->click();
        ed.SpeichernBtn->click();
    });
    TDManEdDlg bearbeiten;
    EXPECT_TRUE(bearbeiten.ExecuteEdit(neu));
    // House 12 was left on the free side when saving, so it is gone from the stored list.
    EXPECT_EQ(DatevMandantLesen(mainConn(), neu)->Objekte, QStringLiteral(";14;"));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
}

TEST_F(DatevDialoge, TheJournalFollowsThePeriodControlsAndKeepsTheKind)
{
    periode(7);
    // The window works from this struct alone; no client needs to be stored for it.
    DatevMandant m;
    m.Objekte = QStringLiteral(";12;");
    m.OnrText = false;
    {
        TDatevExDlg dlg(m);
        dlg.show();
        EXPECT_EQ(dlg.ZeitCBox->currentIndex(), 7);
        EXPECT_EQ(dlg.VonMEdit->date(), QDate(2024, 1, 1));
        EXPECT_EQ(dlg.Anzahl(), 3);
        // All three postings count: 10.00 - 25.50 + 7.00 = -8.50.
        EXPECT_TRUE(dlg.StatusText().startsWith(QStringLiteral("Mandantensumme:   -8,50 ")));

        // The 10-day rule leaves out the payment of the last days that belongs to January.
        dlg.ZehnTageCBox->setChecked(true);
        // Posting 5003 drops out, dated 30 December with 5 January as WDATUM. Unticking brings it
        // back, so the journal is rebuilt on each change of the box.
        EXPECT_EQ(dlg.Anzahl(), 2);
        dlg.ZehnTageCBox->setChecked(false);
        EXPECT_EQ(dlg.Anzahl(), 3);

        // Another kind, then a typed date: the kind becomes the entered period.
        dlg.ZeitCBox->setCurrentIndex(8);
        // Kind 8 needs no typed dates, so the date field disappears.
        EXPECT_FALSE(dlg.VonMEdit->isVisible());
        dlg.ZeitCBox->setCurrentIndex(6);
        // Changing a date while kind 6 is chosen is what must switch the box to kind 7.
        dlg.VonMEdit->setDate(QDate(2024, 5, 3));
        dlg.BisMEdit->setDate(QDate(2024, 5, 31));
        EXPECT_EQ(dlg.ZeitCBox->currentIndex(), 7);
        EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 5, 3));
        // From 3 to 31 May only posting 5002 remains; 5001 of 2 May lies one day too early.
        EXPECT_EQ(dlg.Anzahl(), 1);
        // The row has to exist before its cell is read. Column 4 holds the posting text.
        ASSERT_EQ(dlg.Grid()->model()->rowCount(), 1);
        EXPECT_EQ(dlg.Grid()->model()->index(0, 4).data().toString(), QStringLiteral("Rückzahlung"));
        dlg.accept();
    }
    // Built after the first window is gone, so kind and dates can only come from what that window
    // left behind in Vars and the stored kind.
    TDatevExDlg wieder(m);
    EXPECT_EQ(wieder.ZeitCBox->currentIndex(), 7);
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2024, 5, 3));
    EXPECT_EQ(Vars->ZeitraumBis.date(), QDate(2024, 5, 31));
}

TEST_F(DatevDialoge, TheExportFromTheDialogWritesTheFormatsFixture)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // The fixture bytes contain the header too, so adviser, numbers and clerk from mandant() and
    // the period of 2024 must match it. The path needs its closing slash, which the success
    // message repeats.
    mandant(QStringLiteral("Lindenhof"), QStringLiteral(";12;"), ordner.path() + u'/');
    periode(7);
    TDManListDlg liste;
    liste.show();
    ModalDriver driver;
    driver.then<TDatevExDlg>([&](TDatevExDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Primanota und DATEV-Export Mandant Lindenhof für Steuerberater Steuer Meier"));
        // The payment for January stays out: the journal holds the fixture's two rows.
        dlg.ZehnTageCBox->setChecked(true);
        // Only 10.00 and -25.50 may reach the files; with the 7.00 of 30 December the export would
        // hold a third record and miss the fixture.
        EXPECT_EQ(dlg.Anzahl(), 2);
        messages->clear();
        dlg.ExportBtn->click();
        EXPECT_EQ(messages->texts(), QStringList({"DATEV-Exportdateien wurden in \"" + ordner.path() + "/\" erstellt."}));
        // Closes the modal window so that the click on PrimanotaBtn can return and the files can
        // be compared.
        dlg.ZurueckBtn->click();
    });
    liste.PrimanotaBtn->click();
    EXPECT_EQ(driver.pending(), 0);
    QFile de(ordner.filePath(QStringLiteral("DE001"))), dv(ordner.filePath(QStringLiteral("DV01")));
    ASSERT_TRUE(de.open(QIODevice::ReadOnly));
    ASSERT_TRUE(dv.open(QIODevice::ReadOnly));
    // The accounts in the files are the DATEVKNR values of KONTEN: house account 60010 is exported
    // as 8400, while 1200 keeps its number.
    EXPECT_EQ(de.readAll(), datevFixture("datev_negativ.de001"));
    EXPECT_EQ(dv.readAll(), datevFixture("datev_negativ.dv01"));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
}

TEST_F(DatevDialoge, TheShippedPrimanotaPrintsTheJournalLikeAPostingJournal)
{
    DatevMandant m;
    m.Objekte = QStringLiteral(";12;");
    TDatevJournal journal(mainConn(), *DM_2);
    // The last argument leaves the 10-day rule off, so all three postings are in. That is where
    // the expected totals come from: 10.00 + 7.00 = 17,00 on one side and 25,50 on the other.
    ASSERT_TRUE(journal.BuildJournal(m, {2024, 1, 1}, {2024, 12, 31}, false));
    QFile layout(QStringLiteral(":/data/reports/layouts/890.qr2"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    reports::ReportEngine engine(dataModuleDatasets());
    reports::SetUpReportComponent(engine);
    // The heading values are not read from the journal rows: the caller puts the start, the end
    // and the totals line into erg[0] to erg[2] before prepare() lays out the pages.
    engine.kopf.erg[0] = QStringLiteral("01.01.2024");
    engine.kopf.erg[1] = QStringLiteral("31.12.2024");
    engine.kopf.erg[2] = journal.StatusText();
    QString fehler;
    const auto seiten = engine.prepare(QString::fromUtf8(layout.readAll()), &fehler);
    ASSERT_TRUE(seiten) << fehler.toStdString();
    const QString pdf = workDir() + QStringLiteral("/primanota_datev.pdf");
    ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, pdf, &fehler)) << fehler.toStdString();
    // Checking the text extracted from the finished PDF covers layout, data and rendering
    // together, including umlauts.
    const QString text = pdfText(pdf);
    for (const char* erwartet : {"Primanota", "Buchungszeitraum:", "01.01.2024", "31.12.2024", "Umsatz Soll", "Umsatz Haben",
                                 "Gegenkonto", "Belegfeld 1", "Buchungstext", "02.05.2024", "Rückzahlung", "25,50", "17,00",
                                 "Anzahl Buchungssätze:", "Mandantensumme:", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

// "Primanota drucken" as a user meets it: the report selection and the print dialog's PDF file hold
// the journal the window lists, with its period.
TEST_F(DatevDialoge, PrimanotaPrintsTheListedJournalThroughThePrintDialog)
{
    periode(7);
    DatevMandant m;
    m.Objekte = QStringLiteral(";12;");
    m.OnrText = false;
    DruckBefehl druck({QStringLiteral("TDatevExDlg")});
    TDatevExDlg dlg(m);
    dlg.show();
    // Qt replaces the XXXXXX with random characters, so runs do not meet each other's files, and
    // removes the folder when the object goes.
    QTemporaryDir ordner(workDir() + QStringLiteral("/primanotaXXXXXX"));
    // "Miete Januar" is expected because the 10-day box is not ticked, so the posting of 30
    // December belongs to the listed journal.
    druck.pruefeKnopf(dlg, QStringLiteral("DruckenBtn"), ordner.filePath(QStringLiteral("primanota.pdf")),
                      {QStringLiteral("Primanota"), QStringLiteral("01.01.2024"), QStringLiteral("Rückzahlung"),
                       QStringLiteral("Miete Januar"), QStringLiteral("25,50")});
    dlg.reject();
}

TEST_F(DatevDialoge, ScreenshotsOfTheThreeWindows)
{
    const QString ordner = workDir() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder is already there, so repeated runs just write the
    // images again.
    ASSERT_TRUE(QDir().mkpath(ordner));
    mandant(QStringLiteral("Hausverwaltung Lindenhof"), QStringLiteral(";12;"));
    periode(7);
    TDManListDlg liste;
    liste.show();
    EXPECT_TRUE(liste.grab().save(ordner + QStringLiteral("/datev_mandanten_liste.png")));
    ModalDriver driver;
    driver.then<TDManEdDlg>([&](TDManEdDlg& ed) {
        EXPECT_TRUE(ed.grab().save(ordner + QStringLiteral("/datev_mandant_daten.png")));
        // The second page is shown before the second picture, as grab() paints the window in its
        // current state.
        ed.Seiten->setCurrentIndex(1);
        EXPECT_TRUE(ed.grab().save(ordner + QStringLiteral("/datev_mandant_objekte.png")));
        // The editor has to fit a screen of 1024 by 768 pixels.
        EXPECT_LE(ed.width(), 1024);
        EXPECT_LE(ed.height(), 768);
        ed.AbbruchBtn->click();
    });
    liste.BearbeitenBtn->click();
    // Queued only after the editor has closed, so each script meets the window its button opens.
    driver.then<TDatevExDlg>([&](TDatevExDlg& dlg) {
        EXPECT_TRUE(dlg.grab().save(ordner + QStringLiteral("/datev_primanota.png")));
        EXPECT_LE(dlg.width(), 1024);
        dlg.ZurueckBtn->click();
    });
    liste.PrimanotaBtn->click();
    EXPECT_EQ(driver.pending(), 0);
}

} // namespace
} // namespace kovaro::test
