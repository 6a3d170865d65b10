/*
 * Runs the appointment list, its edit dialog, the archive list and the commands between them
 * against a real database, and checks the result in the tables, the message texts, the calendar
 * files and the printed PDF. SetUp stores a small fixed set of rows and replaces the calendar
 * starter by a recorder. The dialogs are modal, so what a test wants to do in one is prepared
 * before the click that opens it: through the vorDialog hooks, a zero timer, a ModalDriver step or
 * an answer laid ready in messages. Dates are counted from today, so the expected lists don't
 * depend on the day of the run.
 */
#include "documents/nachweis_satz.h"
#include "documents/ui/doc_preview.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/nw_list_dlg.h"
#include "documents/ui/termin_befehle.h"
#include "documents/ui/termin_dlg.h"
#include "documents/ui/termin_liste_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/grid_setup.h"
#include "reports/page_renderer.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/app_fixture.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>

namespace kovaro::test {
namespace {

/// One house with a unit, an owner and a contact; appointments today, in a week and next year;
/// two archive folders with one record.
class TerminDialogeTest : public AppTest
{
protected:
    // The base class must set up first, as the statements here need its connection. Old rows are
    // deleted before the new ones go in, so the fixed numbers don't clash with what the database
    // already holds.
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* t : {"TERMINE", "NACHWEIS", "ARCHIV_TREE", "EIGADR", "LIEFERAN"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        sql(QStringLiteral("DELETE FROM KONTEN WHERE ONR IN (41, 42)"));
        sql(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR IN (41, 42)"));
        // MATCHING (NR) changes an existing row 1 instead of failing on a duplicate key.
        sql(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME) VALUES (1, 'Verwaltung') MATCHING (NR)"));
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = true;
        for (const auto& [nr, bez] : QList<std::pair<int, QString>>{{10000, "Schriftverkehr"}, {10001, "Briefpost"}})
            sql(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (%1, '%2')").arg(nr).arg(bez));
        sql(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, VERWNR) VALUES (41, 'Lindenhof', 'Am Hof 1', 0, 1)"));
        sql(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (41, 100100, 'B.001.00', 'Meier', 61)"));
        sql(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (5, 'Albers', 'Anna')"));
        sql(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, BRANCHE, ORT, TEL1) VALUES (9, 'Dachbau', 'Dach', 'Celle', '1')"));
        // Read once, so that rows and expectations of a test start from the same day.
        heute = QDate::currentDate();
        // Numbers 1 and 3 belong to house 41, 2 to owner 5, and 4 has owner 0, which is a stored
        // value and not NULL. The list tests depend on this difference.
        termin(1, heute, "Heizung warten", "OBJEKT = 41, KNR = 100100");
        termin(2, heute.addDays(7), "Versammlung", "EIG = 5");
        termin(3, heute.addDays(400), "Dach ansehen", "OBJEKT = 41");
        termin(4, heute, "Ohne Eigentümer", "EIG = 0");
        sql(QStringLiteral("INSERT INTO NACHWEIS (NR, DATUM, ZEIT, BETREFF, ERLEDIGT, ARCHIV_TREE_NR, OBJEKT, KATEGORIE) "
                           "VALUES (1, '2026-03-02', '09:00', 'Mängelanzeige', 'J', 10001, 41, 'Technik')"));
        (void)queryInt(mainConn(), QStringLiteral("SELECT GEN_ID(TERMINE_NR_GEN, 1000) FROM RDB$DATABASE"));
        (void)queryInt(mainConn(), QStringLiteral("SELECT GEN_ID(NACHWEIS_NR_GEN, 1000) FROM RDB$DATABASE"));
        // The generators were moved on by 1000 just before, so appointments and records added by
        // the dialogs can't take the fixed numbers used above.
        mainConn().commitRetaining();
        Vars->Auswahl().Aendern({.objekt = 41});
        Vars->TermineOutlook = false;
        Vars->FaxMoeglich = false;
        gestartet.clear();
        // Nothing is started: the call is noted as one line, program and arguments separated by
        // blanks, and the result is whatever the test has set in starterGelingt. The function
        // holds a pointer to this fixture.
        KalenderStarter() = [this](const QString& programm, const QStringList& argumente) {
            gestartet << programm + QLatin1Char(' ') + argumente.join(QLatin1Char(' '));
            return starterGelingt;
        };
    }
    void TearDown() override
    {
        // The recorder points to this fixture, which is destroyed after the test, so it has to go
        // before that.
        KalenderStarter() = {};
        Vars->TermineOutlook = false;
        AppTest::TearDown();
    }

    static void sql(const QString& s) { execSql(mainConn(), s); }
    static void termin(int nr, const QDate& datum, const char* betreff, const char* mehr)
    {
        // The row goes in with what all appointments share, open and at 10:00. Date and subject
        // are put in by one arg call, so a percent sign in the date or subject text isn't taken
        // for a place holder.
        sql(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, ERLEDIGT) VALUES (%1, '%2', '10:00', '%3', 'N')")
                .arg(nr)
                .arg(datum.toString(Qt::ISODate), QString::fromUtf8(betreff)));
        // The extra text is a ready SET list, for example "OBJEKT = 41, KNR = 100100", and is put
        // into the statement as it stands. Links that aren't named there are not touched.
        sql(QStringLiteral("UPDATE TERMINE SET %1 WHERE NR = %2").arg(QString::fromLatin1(mehr)).arg(nr));
    }
    // The first value of the first column; without a row it is an empty string, not an error.
    static QString wert(const QString& sqlText) { return queryColumn(mainConn(), sqlText).value(0); }

    /// The list as Execute prepares it, without showing it modally.
    std::unique_ptr<TTerminListeDlg> liste(int haus = -1, int eig = -1, int zeitraum = 8)
    {
        // An owner of 0 opens the owner view for all owners, -1 leaves the owner out. Range entry
        // 8 reaches from 01.01.1900 to 31.12.9999, so the rows shown don't depend on their dates.
        auto d = std::make_unique<TTerminListeDlg>();
        d->VorgabeHaus = haus;
        d->VorgabeEigentuemer = eig;
        d->VorgabeZeitraum = zeitraum;
        // The timer fires once Execute runs its event loop and closes the list at once. It has to
        // be set before Execute, which would otherwise wait for a user.
        QTimer::singleShot(0, d.get(), [p = d.get()] { p->accept(); });
        d->Execute();
        d->show();
        // Done after Execute, because that chooses a range itself. A negative value keeps the one
        // it chose, which is what the test of the today view needs.
        if (zeitraum >= 0)
            d->ZeitCBox->setCurrentIndex(zeitraum);
        return d;
    }
    // The numbers in the order of the list's rows, so a comparison checks the order as well as the
    // selection. The grid may sort differently.
    static QList<int> gezeigt(const TTerminListeDlg& d)
    {
        QList<int> nrs;
        for (const NachweisZeile& z : d.zeilen())
            nrs << z.nr;
        return nrs;
    }

    QDate heute;
    // One entry for each hand-off to the calendar, failed ones included.
    QStringList gestartet;
    // Set to false to play a calendar program that can't be started. GoogleTest builds a new
    // fixture for each test, so the next one begins with true.
    bool starterGelingt = true;
};

TEST_F(TerminDialogeTest, NewAppointmentFromTheOwnerViewAsksForTheOwnerAndKeepsTheDevice)
{
    auto d = liste(-1, 0);
    d->GeraeteModus = true;
    d->GeraetNr = 77;
    int gezeigtDlg = 0;
    // Called with the finished dialog before it runs modally. Checks and input can be done here,
    // but closing it has to wait for its event loop.
    d->vorDialog = [&](TTerminDlg& dlg) {
        ++gezeigtDlg;
        EXPECT_TRUE(dlg.EigentuemerRadio->isChecked());
        EXPECT_EQ(dlg.EigCBox->currentIndex(), -1) << "no owner chosen";
        EXPECT_TRUE(textsFit(&dlg, QStringLiteral("termin_dlg")));
        dlg.show();
        dlg.BetreffEdit->setText(QStringLiteral("Zählerwechsel"));
        // Can be called directly, since saving is refused without an owner and the dialog stays
        // open.
        dlg.SpeichernClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Eigentümer auswählen")));
        dlg.EigCBox->setCurrentIndex(dlg.EigCBox->findData(5));
        // This save succeeds and closes the dialog, so it is queued until the modal loop runs.
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); });
    };
    d->NeuClick();
    // Without this count the test could pass over the checks in the hook if the dialog never
    // opened.
    EXPECT_EQ(gezeigtDlg, 1);
    // The owner comes from the box, the device from GeraetNr, and a new appointment is open. A
    // NULL in one of the parts would make the whole text NULL.
    EXPECT_EQ(wert(QStringLiteral("SELECT EIG || '|' || GNR || '|' || ERLEDIGT FROM TERMINE WHERE BETREFF = 'Zählerwechsel'")),
              QStringLiteral("5|77|N"));
    EXPECT_TRUE(gestartet.isEmpty()) << "no calendar without the setting";
}

TEST_F(TerminDialogeTest, HouseOutsideTheOpenersListIsNotSelectedAndSavingAsksForOne)
{
    sql(QStringLiteral("UPDATE TERMINE SET OBJEKT = 99, KNR = NULL WHERE NR = 3"));
    auto d = liste();
    d->vorDialog = [&](TTerminDlg& dlg) {
        // House 99 isn't offered in the box. Nothing may be selected in its place, or saving would
        // move the appointment to another house without notice; the units depend on the house and
        // stay empty.
        EXPECT_EQ(dlg.HausCBox->currentIndex(), -1);
        EXPECT_EQ(dlg.EinheitCBox->count(), 0);
        dlg.SpeichernClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte ein Objekt auswählen.")));
        // Without a date nothing is written either.
        dlg.HausCBox->setCurrentIndex(1);
        // The lowest date of the edit field stands for "no date", as the field itself can't be
        // empty.
        dlg.DatumEdit->setDate(dlg.DatumEdit->minimumDate());
        dlg.SpeichernClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte ein Datum eingeben!")));
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
    };
    // A cancelled dialog gives false, and the row keeps house 99 although another house had been
    // chosen in the box.
    EXPECT_FALSE(d->TerminBearbeiten(3));
    EXPECT_EQ(wert(QStringLiteral("SELECT OBJEKT FROM TERMINE WHERE NR = 3")), QStringLiteral("99"));
}

TEST_F(TerminDialogeTest, NewAppointmentGoesToTheCalendarChangedOneDoesNot)
{
    Vars->TermineOutlook = true;
    auto d = liste(41);
    d->vorDialog = [](TTerminDlg& dlg) {
        dlg.BetreffEdit->setText(QStringLiteral("Abnahme"));
        // Typed in freely, at a minute that shows the typed text is used: 14:37 has to arrive in
        // the calendar file as T143700.
        dlg.ZeitCBox->setEditText(QStringLiteral("14:37"));
        // A remark made of blanks counts as empty and must not appear in the calendar file.
        dlg.BemerkungEdit->setPlainText(QStringLiteral("   "));
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); });
    };
    d->NeuClick();
    ASSERT_EQ(gestartet.size(), 1);
    EXPECT_TRUE(gestartet[0].startsWith(QStringLiteral("xdg-open "))) << gestartet[0].toStdString();
    // "xdg-open " has 9 characters, so the path of the calendar file starts at index 9.
    QFile ics(gestartet[0].mid(9));
    ASSERT_TRUE(ics.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ics.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("T143700"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SUMMARY:Abnahme"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Bemerkung"))) << text.toStdString();

    // A failing hand-off is shown; the appointment stays stored.
    starterGelingt = false;
    // Saving comes before the hand-off, so the failure costs the calendar entry but not the
    // appointment.
    d->vorDialog = [](TTerminDlg& dlg) {
        dlg.BetreffEdit->setText(QStringLiteral("Zweiter"));
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); });
    };
    d->NeuClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("kann nicht an Ihr Kalenderprogramm übergeben werden")));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE BETREFF = 'Zweiter'")), QStringLiteral("1"));

    // The failed attempt was noted too and has to go, or the check after the change would find it.
    gestartet.clear();
    d->vorDialog = [](TTerminDlg& dlg) { QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); }); };
    ASSERT_TRUE(d->TerminBearbeiten(1));
    EXPECT_TRUE(gestartet.isEmpty());
}

TEST_F(TerminDialogeTest, TodayViewShowsThirtyDaysAndNarrowsToToday)
{
    // A range of -1 keeps what Execute sets up, which is the state a user sees first.
    auto d = liste(-1, -1, -1);
    EXPECT_TRUE(d->HeuteBtn->isChecked());
    EXPECT_EQ(d->BisEdit->date(), heute.addDays(30));
    EXPECT_EQ(d->ZeitCBox->currentText(), QStringLiteral("Eingegebenes Datum")) << "not 'Heute' over 30 days";
    // Number 3 is 400 days away and so outside the 30 days; 2 and 4 belong to the owner view.
    EXPECT_EQ(gezeigt(*d), (QList<int>{1}));
    EXPECT_EQ(d->AnzahlLabel->text(), QStringLiteral("Termine: 1"));
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("termin_liste")));
    d->show();
    d->HeuteClick();
    EXPECT_EQ(d->BisEdit->date(), heute);
    EXPECT_EQ(d->ZeitCBox->currentText(), QStringLiteral("Heute"));

    // Owner view "<alle>" includes EIG 0; the house view only rows with neither owner nor contact.
    auto eig = liste(-1, 0);
    // In ascending date order: 4 is today, 2 in a week. Owner 0 counts as an owner entry although
    // no owner 0 exists in the test data.
    EXPECT_EQ(gezeigt(*eig), (QList<int>{4, 2}));
    auto haus = liste(41);
    EXPECT_EQ(gezeigt(*haus), (QList<int>{1, 3}));
    // Typed in small letters to show that the search ignores case; "Heizung warten" must still be
    // found.
    haus->SuchEdit->setText(QStringLiteral("heizung"));
    haus->RefreshListe();
    EXPECT_EQ(gezeigt(*haus), (QList<int>{1}));
}

TEST_F(TerminDialogeTest, GridGroupsByDayInTheTodayViewAndKeepsTheUsersLayout)
{
    {
        auto d = liste(-1, 0); // owner view: "Ohne Eigentümer" today, "Versammlung" in a week
        // Narrows the range that liste() had set to everything, so number 4 is the one appointment
        // left.
        d->HeuteClick();
        EXPECT_EQ(d->Liste->groupColumns(), QStringList{QStringLiteral("DATUM")});
        // Row 0 is the heading of the day. The appointment itself follows below it, so a row of
        // the view can't be used directly as an index into the appointments.
        EXPECT_TRUE(d->Liste->view()->model()->index(0, 0).data(GridViewModel::IsGroupRowRole).toBool());
        ASSERT_NE(d->aktuell(), nullptr) << "a group row is never the current appointment";
        EXPECT_EQ(d->aktuell()->nr, 4);
        d->resize(1024, 768);
        EXPECT_TRUE(textsFit(d.get(), QStringLiteral("termin_liste_gruppiert")));
        d->show();
        d->ListeClick();
        EXPECT_TRUE(d->Liste->groupColumns().isEmpty());
        EXPECT_EQ(d->aktuell()->nr, 4) << "switching the view keeps the current appointment";

        // The wide range brings in number 2, a week later than 4, and the newest appointment moves
        // to the top.
        d->ZeitCBox->setCurrentIndex(8);
        EXPECT_EQ(d->aktuell()->nr, 2) << "newest first";
        EXPECT_TRUE(textsFit(d.get(), QStringLiteral("termin_liste_liste")));
        d->show();
        // The signal is sent directly, so no real mouse event is needed.
        emit d->Liste->view()->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(AktGrid.data(), d->Liste) << "the right mouse button opens the grid settings";
        d->Liste->setColumnVisible(QStringLiteral("BEMERKUNG"), false);
        // The flag means descending, so false sorts the subjects from A to Z. Both changes must
        // outlive this dialog, which is destroyed at the end of the block.
        d->Liste->setSortKeys({{QStringLiteral("BETREFF"), false}});
        d->accept();
    }
    auto d = liste(-1, 0);
    d->ListeClick();
    d->ZeitCBox->setCurrentIndex(8);
    EXPECT_FALSE(d->Liste->isColumnVisible(QStringLiteral("BEMERKUNG")));
    ASSERT_NE(d->aktuell(), nullptr);
    // "Ohne Eigentümer" comes before "Versammlung". With the designed order, newest first, number
    // 2 would be on top, so 4 proves that the stored order was read.
    EXPECT_EQ(d->aktuell()->nr, 4) << "sorted by subject as stored";
    EXPECT_FALSE(d->Liste->isColumnVisible(QStringLiteral("NR")));
    // Back to the designed layout for the other cases.
    d->Liste->setColumnVisible(QStringLiteral("BEMERKUNG"), true);
    // The layout is kept beyond the dialog, so the changes are taken back here; otherwise other
    // tests could start with a hidden column and another order.
    d->Liste->setSortKeys({{QStringLiteral("DATUM"), true}, {QStringLiteral("ZEIT"), true}});
    d->HeuteClick();
}

TEST_F(TerminDialogeTest, TheDayViewShowsTheDaysInDateOrderAndTheListKeepsItsOwn)
{
    // A third day makes the order clear, and owner 0 puts the appointment into the owner view.
    termin(5, heute.addDays(25), "Zählerablesung", "EIG = 0");
    auto d = liste(-1, 0); // "Ohne Eigentümer" today, "Versammlung" in a week, the reading in 25 days
    d->HeuteClick();
    // Widens the range while the grouping by day stays on; HeuteClick alone would leave a single
    // day.
    d->ZeitCBox->setCurrentIndex(8);
    ASSERT_EQ(d->Liste->groupColumns(), QStringList{QStringLiteral("DATUM")});
    QStringList tage;
    QAbstractItemModel* m = d->Liste->view()->model();
    // Headings and appointments are rows of the same model, told apart by the role. Just the
    // headings are collected, in the order shown.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data(GridViewModel::IsGroupRowRole).toBool())
            tage << m->index(r, 0).data().toString();
    // Stops the test here if a day is missing, since the loop below reads the entries 0 to 2.
    ASSERT_EQ(tage.size(), 3) << tage.join(u'|').toStdString();
    d->resize(1024, 768);
    (void)checkWindow(d.get(), QStringLiteral("termin_liste_tage_geordnet"));
    const QDate erwartet[] = {heute, heute.addDays(7), heute.addDays(25)};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(tage[i].contains(NachweisDatumText(erwartet[i]))) << tage.join(u'|').toStdString();

    d->ListeClick();
    // The flat list has its own order, newest first by date and then time. Showing the days in
    // ascending order must not have replaced it.
    const std::vector<GridLayout::SortKey> neuesteZuerst{{QStringLiteral("DATUM"), true}, {QStringLiteral("ZEIT"), true}};
    EXPECT_EQ(d->Liste->sortKeys(), neuesteZuerst);
    d->HeuteClick();
    sql(QStringLiteral("DELETE FROM TERMINE WHERE NR = 5"));
}

TEST_F(TerminDialogeTest, PreviewMovesTheListAsideAndBackWhenClosed)
{
    QTemporaryDir dir;
    const QString brief = dir.filePath(QStringLiteral("brief.txt"));
    QFile f(brief);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Sehr geehrte Damen und Herren,\n");
    // Closed before the preview opens the file, so that the text is written out completely.
    f.close();
    sql(QStringLiteral("UPDATE TERMINE SET DOKUMENT = '%1' WHERE NR = 1").arg(brief));
    mainConn().commitRetaining();

    auto d = liste(41);
    d->show();
    // A place clearly different from the 10 to which the preview moves the list, so that both the
    // move and the way back can be seen.
    d->move(300, 40);
    ASSERT_TRUE(d->waehle(1));
    d->VorschauClick();
    auto* vorschau = d->findChild<TDocPreview*>();
    ASSERT_NE(vorschau, nullptr);
    EXPECT_TRUE(vorschau->isVisible());
    EXPECT_EQ(d->x(), 10);
    d->VorschauClick(); // a second look keeps the place to return to
    // Had the second click noted the position again, it would have taken 10, and closing would
    // leave the list there instead of at 300.
    vorschau->close();
    EXPECT_EQ(d->x(), 300);
}

TEST_F(TerminDialogeTest, CancelledResubmissionLeavesNoRowAndReturnsToTheSource)
{
    auto d = liste(41);
    ASSERT_TRUE(d->waehle(3));
    // The answer is laid ready before the click, because the question comes up inside it.
    messages->answer(mrYes);
    d->vorDialog = [](TTerminDlg& dlg) {
        EXPECT_EQ(dlg.BetreffEdit->text(), QStringLiteral("Dach ansehen"));
        // The copy is already filled in when the dialog opens, and cancelling has to remove it
        // again.
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
    };
    d->WiedervorlageClick();
    // The four appointments from SetUp. A fifth would be the copy left behind.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM TERMINE")), QStringLiteral("4"));
    ASSERT_NE(d->aktuell(), nullptr);
    EXPECT_EQ(d->aktuell()->nr, 3);

    messages->answer(mrYes);
    d->vorDialog = [this](TTerminDlg& dlg) {
        dlg.DatumEdit->setDate(heute.addDays(2));
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); });
    };
    d->WiedervorlageClick();
    // The source and its copy. Both are open, so the source was not marked as done.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE BETREFF = 'Dach ansehen' AND ERLEDIGT = 'N'")),
              QStringLiteral("2"));
}

TEST_F(TerminDialogeTest, SavedAsArchiveRecordWithoutOwnerAndDeleted)
{
    auto d = liste(-1, 0);
    ASSERT_TRUE(d->waehle(4));
    // With this box ticked the appointment is deleted once it has been stored in the archive.
    d->vorOrdnerDialog = [](TTree_AuswahlDlg& dlg) { dlg.LoeschenCheck->setChecked(true); };
    ModalDriver driver;
    // The step waits for a dialog of this type and then runs inside its modal loop, so a
    // successful save can close it directly.
    driver.then<TTree_AuswahlDlg>([this](TTree_AuswahlDlg& dlg) {
        EXPECT_EQ(dlg.BetreffLabel->text(), QStringLiteral("Ohne Eigentümer"));
        dlg.SpeichernClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Ordner auswählen.")));
        dlg.OrdnerCBox->setCurrentIndex(dlg.OrdnerCBox->findText(QStringLiteral("Briefpost")));
        dlg.SpeichernClick();
    });
    d->InNachweisClick();
    // Zero means that the prepared step was used up, so the folder dialog did appear and the
    // checks in it ran.
    EXPECT_EQ(driver.pending(), 0);
    // COALESCE makes a missing owner visible as -1 and keeps the whole text from becoming NULL.
    // Owner 0 of the appointment is therefore stored in the archive as no owner, not as 0.
    EXPECT_EQ(wert(QStringLiteral("SELECT ARCHIV_TREE_NR || '|' || COALESCE(EIG, -1) FROM NACHWEIS WHERE BETREFF = "
                                  "'Ohne Eigentümer'")),
              QStringLiteral("10001|-1"));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE NR = 4")), QStringLiteral("0"));
}

TEST_F(TerminDialogeTest, DeleteAllRemovesExactlyTheListedRows)
{
    auto d = liste(41);
    messages->answer(mrOk);
    d->AlleLoeschenClick();
    // The house view lists 1 and 3. The owner appointments 2 and 4 aren't in the list and must
    // survive.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT NR FROM TERMINE ORDER BY NR")), (QStringList{"2", "4"}));
    EXPECT_TRUE(d->zeilen().empty());
    // The list is empty now, so sending has to stop with a message.
    d->SendenClick(44);
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

TEST_F(TerminDialogeTest, NewEntryReturnsItsNumberAndTheArchiveListStillReadsRecords)
{
    // Built without liste(), whose timer would close the list. With NeuEintrag set, Execute goes
    // straight to the dialog for a new appointment and returns its result.
    TTerminListeDlg d;
    d.VorgabeHaus = 41;
    d.NeuEintrag = true;
    d.GeraeteModus = true;
    d.GeraetNr = 12;
    d.vorDialog = [](TTerminDlg& dlg) {
        dlg.BetreffEdit->setText(QStringLiteral("Wartung Gerät"));
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.SpeichernClick(); });
    };
    EXPECT_EQ(d.Execute(), mrOk);
    // The row is looked up by the number the list returns, so a wrong NeueTerminNr would give an
    // empty text. House and device come from the settings made above.
    EXPECT_EQ(wert(QStringLiteral("SELECT BETREFF || '|' || GNR || '|' || OBJEKT FROM TERMINE WHERE NR = %1").arg(d.NeueTerminNr)),
              QStringLiteral("Wartung Gerät|12|41"));

    TNwListDlg archiv;
    archiv.Vorbereiten();
    // The record has a fixed date, so the widest range is needed to find it on any day.
    archiv.ZeitCBox->setCurrentIndex(8);
    ASSERT_EQ(archiv.zeilen().size(), 1u);
    EXPECT_EQ(archiv.zeilen()[0].betreff, QStringLiteral("Mängelanzeige"));
}

TEST_F(TerminDialogeTest, ArchiveRecordBecomesAnAppointmentOrACalendarEntry)
{
    // The commands have to be registered before they are used.
    TerminBefehleAnmelden();
    ModalDriver driver;
    // Laid ready before the command, which returns after the dialog is closed.
    driver.then<TNachweisInTerminDlg>([this](TNachweisInTerminDlg& dlg) {
        dlg.DatumEdit->setDate(heute.addDays(3));
        dlg.ZeitEdit->setTime(QTime(8, 15));
        dlg.accept();
    });
    EXPECT_TRUE(NachweisInTerminBefehl(nullptr, 1));
    // The record is marked as done, but the appointment made from it starts as open. The house is
    // taken over.
    EXPECT_EQ(wert(QStringLiteral("SELECT DATUM || '|' || ERLEDIGT || '|' || OBJEKT FROM TERMINE WHERE BETREFF = "
                                  "'Mängelanzeige'")),
              heute.addDays(3).toString(Qt::ISODate) + QStringLiteral("|N|41"));
    EXPECT_EQ(wert(QStringLiteral("SELECT ERLEDIGT FROM NACHWEIS WHERE NR = 1")), QStringLiteral("J"));

    // With this setting the same command writes a calendar file instead of an appointment.
    Vars->TermineOutlook = true;
    driver.then<TNachweisInTerminDlg>([](TNachweisInTerminDlg& dlg) { dlg.accept(); });
    EXPECT_TRUE(NachweisInTerminBefehl(nullptr, 1));
    ASSERT_EQ(gestartet.size(), 1);
    QFile ics(gestartet[0].mid(9));
    ASSERT_TRUE(ics.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ics.readAll()).contains(QStringLiteral("CATEGORIES:Technik")));
    // Still the one appointment from the first call; the second must not have stored another.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM TERMINE WHERE BETREFF = 'Mängelanzeige'")), QStringLiteral("1"));
}

TEST_F(TerminDialogeTest, TheTakeOverOffersTheDateEnteredBeforeWhileTheListIsOpen)
{
    TerminBefehleAnmelden();
    // Passed to both calls as the window they belong to, so the second one can find the date
    // entered in the first.
    QWidget archiv;
    ModalDriver driver;
    driver.then<TNachweisInTerminDlg>([this](TNachweisInTerminDlg& dlg) {
        dlg.DatumEdit->setDate(heute.addDays(9));
        dlg.ZeitEdit->setTime(QTime(14, 30));
        // Cancelled on purpose: the date is to be remembered even if no appointment was made.
        dlg.reject();
    });
    EXPECT_FALSE(NachweisInTerminBefehl(&archiv, 1));
    QDate wieder;
    QTime zeit;
    // The values are read before anything is entered, so they are what the dialog offers by
    // itself.
    driver.then<TNachweisInTerminDlg>([&](TNachweisInTerminDlg& dlg) {
        wieder = dlg.DatumEdit->date();
        zeit = dlg.ZeitEdit->time();
        EXPECT_EQ(checkWindow(&dlg, QStringLiteral("termin_uebernahme_datum")).join(u'\n').toStdString(), "");
        dlg.reject();
    });
    EXPECT_FALSE(NachweisInTerminBefehl(&archiv, 1));
    EXPECT_EQ(wieder, heute.addDays(9));
    EXPECT_EQ(zeit, QTime(14, 30));
}

TEST_F(TerminDialogeTest, ArchiveResubmissionCanBeCancelledAndOpensTheCopy)
{
    TerminBefehleAnmelden();
    TNwListDlg archiv;
    archiv.Vorbereiten();
    archiv.ZeitCBox->setCurrentIndex(8);
    archiv.show();
    EXPECT_TRUE(archiv.action(QStringLiteral("WiedervorlageClick"))->isEnabled());
    // First the refusal: with No, the number of records has to stay at one.
    messages->answer(mrNo);
    archiv.action(QStringLiteral("WiedervorlageClick"))->trigger();
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), QStringLiteral("1"));

    messages->answer(mrYes);
    QString geoeffnet;
    archiv.vorDialog = [&](TNWDlg& dlg) {
        // Shows that the dialog opens the copy, whose subject has "(1)" added, and not the source.
        geoeffnet = dlg.BetreffEdit->text();
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
    };
    archiv.action(QStringLiteral("WiedervorlageClick"))->trigger();
    EXPECT_EQ(geoeffnet, QStringLiteral("Mängelanzeige(1)"));
    // The copy stays in the folder of its source although the dialog was cancelled. The
    // appointment list behaves differently there and removes its copy.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE BETREFF = 'Mängelanzeige(1)' AND ARCHIV_TREE_NR = "
                                  "10001")),
              QStringLiteral("1"));

    // Fax without a fax server: the message before any recipient is chosen.
    archiv.action(QStringLiteral("FaxClick"))->trigger();
    // SetUp switched fax off through FaxMoeglich, so no recipient dialog has to be prepared here.
    EXPECT_TRUE(messages->saw(QStringLiteral("Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein "
                                             "Fax-Server konfiguriert.")));
}

TEST_F(TerminDialogeTest, ListPrintsToPdfWithTheShippedLayout)
{
    QTemporaryDir ordner;
    auto d = liste(41);
    // Opens the data of the list for the report; it has to come before prepare, which fills the
    // pages from it.
    d->DruckDatenOeffnen();
    QFile layout(QStringLiteral(":/data/reports/layouts/925.qr2"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    QString fehler;
    // Gives no pages on failure and puts the reason into fehler, which the following line shows.
    const auto seiten = d->designer().prepare(QString::fromUtf8(layout.readAll()), &fehler);
    ASSERT_TRUE(seiten) << fehler.toStdString();
    const QString datei = screenshotDir() + QStringLiteral("/terminliste.pdf");
    ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, datei, &fehler));
    const QString text = pdfText(datei);
    // The heading carries the range of entry 8, so it also proves that the range reaches the
    // report.
    EXPECT_TRUE(text.contains(QStringLiteral("Terminliste 01.01.1900 bis 31.12.9999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Heizung warten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dach ansehen"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Versammlung"))) << "only the listed rows";
}

// "Drucken" of the archive list and of the appointment list: the report selection's "Drucken" and
// the print dialog's PDF file carry the rows the list shows.
TEST_F(TerminDialogeTest, TheArchiveAndAppointmentListsPrintThroughTheReportSelectionAndThePrintDialog)
{
    DruckBefehl druck({QStringLiteral("TNachwListDlg"), QStringLiteral("TTerminListDlg")});
    QTemporaryDir ordner;
    {
        SCOPED_TRACE("Dokumenten- und Nachweismanagement");
        TNwListDlg archiv;
        archiv.Vorbereiten();
        archiv.ZeitCBox->setCurrentIndex(8);
        archiv.show();
        ModalDriver fahrer;
        // The click is passed as a function so that the helper can prepare the dialogs before it
        // runs; the click itself returns after they are closed.
        const Druckergebnis e = druck.drucke(fahrer, [&] { archiv.action(QStringLiteral("DruckenClick"))->trigger(); },
                                             ordner.filePath(QStringLiteral("nachweise.pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : {QStringLiteral("Dokumenten- und Nachweisliste"), QStringLiteral("Mängelanzeige"), QStringLiteral("09:00")})
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
        // "09:00" is also found inside "09:00:00", so the check above can't tell the two apart and
        // the long form is ruled out here.
        EXPECT_FALSE(e.text.contains(QStringLiteral("09:00:00"))) << "the time as its column has room for it";
    }
    {
        SCOPED_TRACE("Terminliste");
        auto d = liste(41);
        ModalDriver fahrer;
        const Druckergebnis e = druck.drucke(fahrer, [&] { d->action(QStringLiteral("DruckenClick"))->trigger(); },
                                             ordner.filePath(QStringLiteral("termine.pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : {QStringLiteral("Terminliste"), QStringLiteral("Heizung warten"), QStringLiteral("Dach ansehen")})
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
        // "Versammlung" belongs to an owner and isn't in the list of house 41, so finding it would
        // mean that the report reads the table and not the list.
        EXPECT_FALSE(e.text.contains(QStringLiteral("Versammlung"))) << "only the listed rows";
    }
}

} // namespace
} // namespace kovaro::test
