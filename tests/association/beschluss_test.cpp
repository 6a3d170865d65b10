// The resolution collection: numbering, the checks before saving, the filters with their bound
// values, renumbering with notes and documents, and the list and resolution dialogs driven headless.
#include "versammlung_fixture.h"

#include "association/beschluss_sammlung.h"
#include "association/ui/beschluss_dlg.h"
#include "association/ui/beschluss_list_dlg.h"
#include "association/ui/beschluss_vermerk_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"

#include <QTemporaryDir>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Fixture for the tests that need no window. Rows are written with plain SQL, so a test can store
// data without passing through PruefeBeschluss. They are read back either through the filter's own
// select or as short text lines, so one comparison covers both content and order.
class BeschlussTest : public VersammlungTest
{
protected:
    /// A stored resolution; the date "" leaves it undated.
    static void beschluss(int onr, int lfdnr, const QString& thema, const QString& text, const QString& datum = QStringLiteral("2026-03-01"),
                          const QString& stichwort = {}, int art = 0, const QString& bearbeiter = {}, int status = 0)
    {
        // OEFFNUNGSKLAUSEL is fixed to 'N' here. A test that needs 'J' has to update the row
        // afterwards, as the print test does. The keyword goes into the column THEMA_INDEX.
        db::Query q(mainConn(), QStringLiteral("INSERT INTO BESCHLUSS (ONR, LFDNR, DATUM, ART, STATUS, THEMA, TEXT, THEMA_INDEX, BEARBEITER, "
                                               "OEFFNUNGSKLAUSEL) VALUES (:ONR, :LFDNR, :DATUM, :ART, :STATUS, :THEMA, :TEXT, :STICHWORT, "
                                               ":BEARBEITER, 'N')"));
        q.bind("ONR", onr).bind("LFDNR", lfdnr).bind("ART", art).bind("STATUS", status).bind("THEMA", thema).bind("TEXT", text);
        // An empty string is bound as an empty DbValue instead of being parsed as a date. Period
        // filters depend on the difference, because an undated row must drop out of every bounded
        // period. Keyword and editor follow the same rule below.
        q.bind("DATUM", datum.isEmpty() ? db::DbValue() : db::DbValue(QDate::fromString(datum, Qt::ISODate)));
        q.bind("STICHWORT", stichwort.isEmpty() ? db::DbValue() : db::DbValue(stichwort));
        q.bind("BEARBEITER", bearbeiter.isEmpty() ? db::DbValue() : db::DbValue(bearbeiter));
        q.exec();
        // Committing here means that a later rollback on this connection cannot take the stored
        // row away again.
        mainConn().commitRetaining();
    }
    /// The numbers the filter finds, in order.
    static QList<int> treffer(const BeschlussFilter& f)
    {
        // The select carries its SQL text and the values for it separately, so binden has to run
        // before exec. Nothing is sorted here, which means that the comparisons in the tests also
        // check the order the select itself delivers.
        const GebundeneAbfrage a = BeschlussSelect(f);
        db::Query q(mainConn(), a.sql);
        a.binden(q);
        QList<int> l;
        // The loop header runs the query once as its start step and then fetches row by row. An
        // empty result gives an empty list.
        for (q.exec(); q.next();)
            l << int(q.asInt(QStringLiteral("LFDNR")));
        return l;
    }
    // One line per resolution of a house, made of number, topic and the number it belongs to, for
    // example "2 Dach 1" for a copy of number 1.
    static QStringList nummern(int onr)
    {
        // COALESCE is needed because joining text with NULL gives NULL in SQL. Without it a
        // resolution that belongs to no other would lose its whole line instead of ending in "-".
        return column(QStringLiteral("SELECT LFDNR || ' ' || THEMA || ' ' || COALESCE(GEHOERTZU, '-') FROM BESCHLUSS WHERE ONR = %1 ORDER BY LFDNR")
                          .arg(onr));
    }
};

// Numbering is checked first, then the result PruefeBeschluss gives for one fault and for several
// faults at once.
TEST_F(BeschlussTest, NewNumbersFollowTheHighestAndTheChecksComeInTheirOrder)
{
    const int onr = wegHaus();
    const int leer = wegHaus();
    for (int nr : {1, 2, 4, 10})
        beschluss(onr, nr, QStringLiteral("Thema %1").arg(nr), QStringLiteral("Wortlaut"));
    // With 1, 2, 4 and 10 in use the next number is 10 + 1 = 11. The gaps at 3 and 5 to 9 stay
    // open, although a user may still enter such a number by hand, as the case "free number"
    // shows.
    EXPECT_EQ(NaechsteLfdNr(mainConn(), onr), 11) << "gaps are not filled";
    // The second house has no resolutions, so its numbering starts at 1 and is not affected by the
    // numbers of the first house.
    EXPECT_EQ(NaechsteLfdNr(mainConn(), leer), 1);

    // A resolution that passes the checks. The cases below each change a copy of it, so an
    // expected fault comes from that change alone.
    Beschluss gut;
    gut.onr = onr;
    gut.lfdnr = 4;
    gut.thema = QStringLiteral("Dach");
    gut.text = QStringLiteral("Das Dach wird saniert.");
    // Two cases break more than one rule in order to pin the sequence of the checks. "no topic"
    // also uses the taken number 2 and still expects KeinThema, and "wording first" breaks all
    // three and expects KeinText. The order is therefore wording, topic, number. A topic of one
    // blank counts as empty.
    struct Fall
    {
        const char* name;
        std::function<void(Beschluss&)> aendern;
        BeschlussPruefung erwartet;
    } faelle[] = {
        {"own number kept", [](Beschluss&) {}, BeschlussPruefung::Ok},
        {"free number", [](Beschluss& b) { b.lfdnr = 5; }, BeschlussPruefung::Ok},
        {"used number", [](Beschluss& b) { b.lfdnr = 2; }, BeschlussPruefung::LfdNrVergeben},
        {"no number", [](Beschluss& b) { b.lfdnr = 0; }, BeschlussPruefung::KeineLfdNr},
        {"no topic", [](Beschluss& b) { b.thema = QStringLiteral(" "); b.lfdnr = 2; }, BeschlussPruefung::KeinThema},
        {"wording first", [](Beschluss& b) { b.text.clear(); b.thema.clear(); b.lfdnr = 0; }, BeschlussPruefung::KeinText},
    };
    for (const Fall& f : faelle) {
        Beschluss b = gut;
        f.aendern(b);
        // The last argument is the number under which the resolution is already stored. Number 4
        // is in the table, but it is the resolution's own and passes, while 2 belongs to another
        // row and is refused.
        EXPECT_EQ(PruefeBeschluss(mainConn(), b, 4), f.erwartet) << f.name;
    }
}

// The rows are chosen so that a wrongly built condition finds too much. Each filter case is
// compared with the exact list of numbers, not just with a hit count.
TEST_F(BeschlussTest, FiltersBindTheirValuesAndSearchTopicAndWordingLiterally)
{
    const int onr = wegHaus();
    const int andere = wegHaus();
    // The quote in the editor's name would end an SQL string early if the filter pasted the value
    // into the statement. Row 2 does the same for the keyword.
    beschluss(onr, 1, QStringLiteral("Dachsanierung"), QStringLiteral("Angebot A"), QStringLiteral("2026-02-01"), QStringLiteral("Dach"), 0,
              QStringLiteral("O'Neill"));
    // This wording holds a real "50%", while the topic of row 4 holds "50 Prozent". If the percent
    // sign worked as a wildcard in the search, row 4 would be found as well.
    beschluss(onr, 2, QStringLiteral("Wirtschaftsplan"), QStringLiteral("Erhöhung um 50% ab 1.1."), QStringLiteral("2026-03-01"),
              QStringLiteral("Geld's"), 6);
    beschluss(onr, 3, QStringLiteral("Hausordnung"), QStringLiteral("Ruhezeiten"), QString());
    beschluss(onr, 4, QStringLiteral("Fenster 50 Prozent"), QStringLiteral("x"), QStringLiteral("2025-12-01"));
    // A topic in another house that matches the search "dach". It must not turn up, because the
    // filters below name the first house.
    beschluss(andere, 1, QStringLiteral("Dach"), QStringLiteral("anderes Haus"));

    BeschlussFilter alle;
    alle.onr = onr;
    alle.ganzerZeitraum = true;
    EXPECT_EQ(treffer(alle), (QList<int>{1, 2, 3, 4})) << "the whole period shows the undated one too";
    // The bounded period covers 2026. Row 3 has no date and row 4 is from December 2025, so only 1
    // and 2 remain.
    BeschlussFilter zeit = alle;
    zeit.ganzerZeitraum = false;
    zeit.von = QDate(2026, 1, 1);
    zeit.bis = QDate(2026, 12, 31);
    EXPECT_EQ(treffer(zeit), (QList<int>{1, 2}));

    // Each case sets one more condition on top of the house and the whole period. An underscore
    // taken as a wildcard would match every row, so the empty result shows that it is searched for
    // as a character. The search with "or 1=1" finds nothing because the whole text is treated as
    // one value.
    struct Fall
    {
        const char* name;
        std::function<void(BeschlussFilter&)> setzen;
        QList<int> erwartet;
    } faelle[] = {
        {"search in topic, any case", [](BeschlussFilter& f) { f.suche = QStringLiteral("dach"); }, {1}},
        {"search in wording", [](BeschlussFilter& f) { f.suche = QStringLiteral("ruhezeit"); }, {3}},
        {"percent is a plain character", [](BeschlussFilter& f) { f.suche = QStringLiteral("50%"); }, {2}},
        {"underscore is a plain character", [](BeschlussFilter& f) { f.suche = QStringLiteral("_"); }, {}},
        {"quote in a search", [](BeschlussFilter& f) { f.suche = QStringLiteral("' or 1=1 --"); }, {}},
        {"editor with a quote", [](BeschlussFilter& f) { f.bearbeiter = QStringLiteral("O'Neill"); }, {1}},
        {"keyword with a quote", [](BeschlussFilter& f) { f.stichwort = QStringLiteral("Geld's"); }, {2}},
        {"kind", [](BeschlussFilter& f) { f.art = 6; }, {2}},
    };
    for (const Fall& f : faelle) {
        // A fresh copy for each case, otherwise the conditions would add up from one case to the
        // next.
        BeschlussFilter filter = alle;
        f.setzen(filter);
        EXPECT_EQ(treffer(filter), f.erwartet) << f.name;
    }
    // The keyword list takes no house. Rows stored without a keyword add no empty entry, so five
    // resolutions give two keywords, in alphabetical order.
    EXPECT_EQ(BeschlussStichworte(mainConn()), (QStringList{QStringLiteral("Dach"), QStringLiteral("Geld's")}));
}

// Notes and documents refer to a resolution by house and number, so a changed number has to reach
// their tables too, or they would be left pointing at a resolution that is gone.
TEST_F(BeschlussTest, RenumberingTakesNotesAndDocumentsAndTheHouseTakesEverything)
{
    const int onr = wegHaus();
    beschluss(onr, 3, QStringLiteral("Dach"), QStringLiteral("Wortlaut"));
    BeschlussVermerk v;
    v.onr = onr;
    v.lfdnr = 3;
    v.vermerk = QStringLiteral("angefochten");
    SchreibeVermerk(mainConn(), v);
    DokumentAnhaengen(mainConn(), onr, 3, QStringLiteral("/tmp/protokoll.pdf"));
    mainConn().commitRetaining();

    // The result is dereferenced without a test because the row was stored a few lines above.
    Beschluss b = *LeseBeschluss(mainConn(), onr, 3);
    b.lfdnr = 7;
    // The object already carries the new number 7, so the old number 3 is passed separately. It
    // tells the function which stored row to change.
    SchreibeBeschluss(mainConn(), b, 3);
    mainConn().commitRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS_V WHERE ONR = %1 AND LFDNR = 7").arg(onr)), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT PFAD FROM BESCHLUSS_ANH WHERE ONR = %1 AND LFDNR = 7").arg(onr)), QStringLiteral("/tmp/protokoll.pdf"));

    // The test deletes nothing but the house row. The three tables must be empty for that house
    // afterwards without any further statement from here.
    exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    for (const char* table : {"BESCHLUSS", "BESCHLUSS_V", "BESCHLUSS_ANH"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = %2").arg(QString::fromLatin1(table)).arg(onr)), 0) << table;
}

// --- The windows ----------------------------------------------------------------------------------

class BeschlussListTest : public BeschlussTest
{
protected:
    /// The report data module whose dataset the printed collection reads.
    void SetUp() override
    {
        // The base class goes first because the report data module is built on dm(). U1_DM is a
        // global pointer that only borrows the object, while m_u1 owns it.
        BeschlussTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp. The global pointer is cleared before its
        // object is destroyed, so it never points at freed memory, and the base class goes last
        // because the module was built on its dm().
        U1_DM = nullptr;
        m_u1.reset();
        BeschlussTest::TearDown();
    }
    // A visible list window for one house, owned by the caller. ONR is set before Vorbereiten. The
    // window has to be shown because isVisible of its fields is false as long as the window itself
    // is hidden. The whole period is chosen at the end so that old and undated rows count too.
    std::unique_ptr<TBeschlussListDlg> liste(int onr)
    {
        auto dlg = std::make_unique<TBeschlussListDlg>();
        dlg->ONR = onr;
        dlg->Vorbereiten();
        dlg->show();
        dlg->ZeitCBox->setCurrentIndex(8); // the whole period
        return dlg;
    }

private:
    // Keeps the report data module alive for the length of one test. Code that reads it goes
    // through U1_DM.
    std::unique_ptr<TU1_DM> m_u1;
};

// The dialog is opened twice from the same list window. The first run is cancelled, the second is
// saved after two refused attempts.
TEST_F(BeschlussListTest, NewResolutionTakesTheNextNumberAndCancelGivesItBack)
{
    const int onr = wegHaus();
    Vars->Auswahl().Waehlen(mainConn(), onr);
    for (int nr : {1, 2, 4, 10})
        beschluss(onr, nr, QStringLiteral("Thema %1").arg(nr), QStringLiteral("Wortlaut"));
    auto dlg = liste(onr);
    ASSERT_EQ(dlg->model().rowCount(), 4);
    EXPECT_EQ(dlg->StatusLabel->text(), QStringLiteral(" Anzahl: 4"));

    {
        ModalDriver driver;
        // The handler is registered before the click that opens the dialog. It has to close the
        // dialog itself, and a pending count of 0 after the click shows that it really ran.
        driver.then<TBeschlussDlg>([](TBeschlussDlg& d) {
            EXPECT_EQ(d.LfdNrEdit->text(), QStringLiteral("11"));
            EXPECT_TRUE(d.ThemaEdit->text().isEmpty());
            EXPECT_EQ(d.DatumEdit->date(), QDate::currentDate());
            EXPECT_FALSE(d.VermHinzuBtn->isEnabled()) << "notes only for a stored resolution";
            d.CancelBtnClick();
        });
        dlg->NeuBtnClick();
        ASSERT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS WHERE ONR = %1").arg(onr)), 4) << "cancel leaves no row";

    // The log is emptied so that the first comparison below can expect the complete list of
    // messages. The second one looks only at the last entry, since the first message is still in
    // the log.
    messages->clear();
    {
        ModalDriver driver;
        driver.then<TBeschlussDlg>([this](TBeschlussDlg& d) {
            EXPECT_EQ(d.LfdNrEdit->text(), QStringLiteral("11")) << "the freed number is taken again";
            d.ThemaEdit->setText(QStringLiteral("Aufzug"));
            // The topic is filled in but the wording is not, so OK must refuse and leave the
            // dialog open with its entries. The same dialog is then used for the next attempts.
            d.OKBtnClick();
            EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte einen Text eingeben.")});
            EXPECT_TRUE(d.isVisible());
            d.WortlautEdit->setPlainText(QStringLiteral("Der Aufzug wird erneuert."));
            d.LfdNrEdit->setText(QStringLiteral("4"));
            d.OKBtnClick();
            EXPECT_EQ(messages->texts().last(), QStringLiteral("Die Lfd. 4 ist bereits vorhanden. Bitte ändern."));
            // 12 is free but is not the proposed 11. Any unused number is accepted, not only the
            // next one.
            d.LfdNrEdit->setText(QStringLiteral("12"));
            d.StichwortCBox->setCurrentText(QStringLiteral("Technik"));
            d.OKBtnClick();
        });
        dlg->NeuBtnClick();
        ASSERT_EQ(driver.pending(), 0);
    }
    // The highest number is the new row. The "-" at the end means that it belongs to no other
    // resolution.
    EXPECT_EQ(nummern(onr).last(), QStringLiteral("12 Aufzug -"));
    // findText gives -1 for a missing entry, and a hit at position 0 would not do either.
    EXPECT_GE(dlg->StichwortCBox->findText(QStringLiteral("Technik")), 1) << "a new keyword joins the filter at once";
    EXPECT_EQ(dlg->StatusLabel->text(), QStringLiteral(" Anzahl: 5"));
}

TEST_F(BeschlussListTest, EditKeepsItsNumberAndClosingAsksAboutChanges)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dach"), QStringLiteral("Wortlaut"));
    beschluss(onr, 2, QStringLiteral("Fenster"), QStringLiteral("Wortlaut"));
    auto dlg = liste(onr);
    // Editing works on the current row of the grid, so row 2 has to be made current before the
    // click.
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("LFDNR"), 2));
    messages->clear();
    {
        ModalDriver driver;
        driver.then<TBeschlussDlg>([this](TBeschlussDlg& d) {
            EXPECT_TRUE(d.VermHinzuBtn->isEnabled());
            d.ThemaEdit->setText(QStringLiteral("Fenster neu"));
            // The answer has to be queued before close(), because the question is asked while
            // close() is still running.
            messages->answer(mrYes);
            d.close(); // closing another way asks, and Yes saves with the own number
        });
        dlg->EditBtnClick();
        ASSERT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    // Only the topic of number 2 has changed. Its own number was not reported as taken, and the
    // one message above is the question whether to save.
    EXPECT_EQ(nummern(onr), (QStringList{QStringLiteral("1 Dach -"), QStringLiteral("2 Fenster neu -")}));
}

// A copy takes over the topic but gets the next free number, and its field for the related
// resolution names the source.
TEST_F(BeschlussListTest, CopyGetsANewNumberAndBelongsToItsSourceWithoutNotesOrDocuments)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dach"), QStringLiteral("Wortlaut"), QStringLiteral("2026-02-01"), QStringLiteral("Bau"));
    BeschlussVermerk v;
    v.onr = onr;
    v.lfdnr = 1;
    v.vermerk = QStringLiteral("rechtskräftig");
    SchreibeVermerk(mainConn(), v);
    DokumentAnhaengen(mainConn(), onr, 1, QStringLiteral("/tmp/dach.pdf"));
    mainConn().commitRetaining();
    auto dlg = liste(onr);
    messages->clear();
    // Yes is queued before the click, so that a question raised on the way to the dialog is
    // answered at once.
    messages->answer(mrYes);
    {
        ModalDriver driver;
        driver.then<TBeschlussDlg>([](TBeschlussDlg& d) {
            EXPECT_EQ(d.LfdNrEdit->text(), QStringLiteral("2"));
            EXPECT_EQ(d.GehoertZuEdit->text(), QStringLiteral("1"));
            EXPECT_EQ(d.ThemaEdit->text(), QStringLiteral("Dach"));
            // Notes and documents concern the source alone, so both lists start empty in the copy.
            EXPECT_EQ(d.vermerke().rowCount(), 0);
            EXPECT_EQ(d.dokumente().rowCount(), 0);
            d.OKBtnClick();
        });
        dlg->KopieBtnClick();
        ASSERT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(nummern(onr), (QStringList{QStringLiteral("1 Dach -"), QStringLiteral("2 Dach 1")}));
    // Still one note and one document in the house after saving. They were neither duplicated nor
    // moved to number 2.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS_V WHERE ONR = %1").arg(onr)), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS_ANH WHERE ONR = %1").arg(onr)), 1);
}

// The three rows are an old one, an undated one and one of today, so each choice of period gives a
// different count.
TEST_F(BeschlussListTest, PeriodSearchAndAllRefillTheList)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dachsanierung"), QStringLiteral("Angebot"), QStringLiteral("2020-02-01"));
    beschluss(onr, 2, QStringLiteral("Hausordnung"), QStringLiteral("Ruhezeiten am Dach"), QString());
    // Today's date instead of a fixed one keeps the row inside "this year" whenever the test is
    // run.
    beschluss(onr, 3, QStringLiteral("Garten"), QStringLiteral("Hecke"), QDate::currentDate().toString(Qt::ISODate));
    auto dlg = liste(onr);
    EXPECT_EQ(dlg->model().rowCount(), 3) << "the whole period";
    // The date fields are hidden for the whole period and appear once a bounded period is chosen.
    EXPECT_FALSE(dlg->VonEdit->isVisible());
    dlg->ZeitCBox->setCurrentIndex(1); // this year
    EXPECT_TRUE(dlg->VonEdit->isVisible());
    EXPECT_EQ(dlg->model().rowCount(), 1) << "undated and old resolutions stay out";
    dlg->ZeitCBox->setCurrentIndex(8);
    // Capitals must find the mixed spelling. Row 1 matches in its topic and row 2 in its wording,
    // which gives 2.
    dlg->SuchEdit->setText(QStringLiteral("DACH"));
    dlg->FindeBtnClick();
    EXPECT_EQ(dlg->model().rowCount(), 2);
    // The button clears the search text as well as refilling the list. Otherwise the field would
    // show a search that is no longer applied.
    dlg->AlleBtnClick();
    EXPECT_TRUE(dlg->SuchEdit->text().isEmpty());
    EXPECT_EQ(dlg->model().rowCount(), 3);

    dlg->ZeitCBox->setCurrentIndex(7);
    // Counted after the change of period, since that change refills the list itself. Taken
    // earlier, the number could not be compared with the state after the refused fill.
    const int vorher = dlg->model().rowCount();
    messages->clear();
    dlg->VonEdit->setDate(QDate(2026, 5, 1));
    dlg->BisEdit->setDate(QDate(2026, 4, 1));
    // The start, 1 May, lies after the end, 1 April. The check must stop before the rows are
    // replaced, so the list keeps its former content next to a single message.
    dlg->FillList();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("\"Datum von\" ist größer als \"Datum bis\". Bitte Eingabe ändern.")});
    EXPECT_EQ(dlg->model().rowCount(), vorher) << "the rows stay";
}

// Three paths are attached: a text file, a script marked as executable and a file that does not
// exist. Attaching accepts them all, and the decision is made when one is opened.
TEST_F(BeschlussListTest, DocumentsOpenOnlyWhenTheyAreDocuments)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dach"), QStringLiteral("Wortlaut"));
    const QString doc = workDir() + QStringLiteral("/protokoll.txt");
    const QString programm = workDir() + QStringLiteral("/start.sh");
    for (const QString& p : {doc, programm}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p == doc ? "Protokoll der Versammlung\n" : "#!/bin/sh\n");
    }
    // The execute permission is added to the permissions the file already has, so that it counts
    // as a program in the file system too, not only by its ending.
    QFile::setPermissions(programm, QFile::permissions(programm) | QFile::ExeOwner);
    QList<QUrl> geoeffnet;
    // The function that opens addresses is replaced by one that only records them, so no program
    // starts during the test. It returns true, meaning success. Vars outlives the test, so the
    // former function is kept and put back below.
    auto alt = Vars->OpenUrl;
    Vars->OpenUrl = [&](const QUrl& u) {
        geoeffnet << u;
        return true;
    };
    auto dlg = liste(onr);
    messages->clear();
    {
        ModalDriver driver;
        driver.then<TBeschlussDlg>([&](TBeschlussDlg& d) {
            // The list is still empty, which gives the first of the four expected messages.
            d.DokumentBearbeitenClick();
            for (const QString& p : QStringList{doc, programm, workDir() + QStringLiteral("/weg.pdf")}) {
                // Stands in for the file selection window. The path is captured by value because
                // the function stays in the dialog after the loop variable is gone.
                d.DateiWaehlen = [p](QWidget*) { return p; };
                d.DokumentHinzufuegenClick();
            }
            ASSERT_EQ(d.dokumente().rowCount(), 3);
            // Row 0 is opened, row 1 is refused as a program and row 2 is reported as moved or
            // removed. That gives one recorded address and two messages.
            for (int row = 0; row < 3; ++row) {
                d.DokumenteGrid->setCurrentSourceRow(row);
                d.DokumentBearbeitenClick();
            }
            d.DokumenteGrid->setCurrentSourceRow(2);
            d.DokumentVorschauClick();
            // Removing an entry asks no question, as the list of messages below shows.
            d.DokumentEntfernenClick();
            EXPECT_EQ(d.dokumente().rowCount(), 2);
            d.CancelBtnClick();
        });
        dlg->EditBtnClick();
        ASSERT_EQ(driver.pending(), 0);
    }
    Vars->OpenUrl = alt;
    EXPECT_EQ(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(doc)});
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
                           QStringLiteral("Das Dokument ") + programm + QStringLiteral(" kann nicht mit einem Programm geöffnet werden."),
                           QStringLiteral("Das Dokument wurde verschoben oder entfernt. Bearbeiten nicht möglich."),
                           QStringLiteral("Das Dokument wurde verschoben oder entfernt. Vorschau nicht möglich.")}));
    // The dialog was left with Cancel, yet two documents remain stored. For a resolution that
    // already exists, attaching and removing take effect at once and are not undone by Cancel.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BESCHLUSS_ANH WHERE ONR = %1").arg(onr)), 2)
        << "documents stay with an edited resolution";
}

TEST_F(BeschlussListTest, NotesAreAddedEditedAndRemoved)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dach"), QStringLiteral("Wortlaut"));
    auto dlg = liste(onr);
    messages->clear();
    {
        ModalDriver driver;
        // Two dialogs are nested here. VermerkHinzufuegenClick opens the note dialog, whose
        // handler is the second one registered, and returns once that dialog has closed. The new
        // row can therefore be counted right after the call.
        driver.then<TBeschlussDlg>([this](TBeschlussDlg& d) {
            d.VermerkHinzufuegenClick();
            EXPECT_EQ(d.vermerke().rowCount(), 1);
            messages->answer(mrYes);
            d.VermerkEntfernenClick();
            EXPECT_EQ(d.vermerke().rowCount(), 0);
            // The only note has just been deleted, so editing has no row to work on and must
            // answer with a message instead of a dialog.
            d.VermerkBearbeitenClick();
            d.CancelBtnClick();
        });
        driver.then<TBeschlussVermerkDlg>([this](TBeschlussVermerkDlg& n) {
            EXPECT_EQ(n.LfdNrLabel->text(), QStringLiteral("1"));
            // OK without a text is refused and the dialog stays open, so the same handler can fill
            // in the note and confirm again.
            n.OKBtnClick();
            EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte einen Text eingeben.")});
            n.VermerkEdit->setPlainText(QStringLiteral("Klage eingereicht"));
            n.DatumEdit->setDate(QDate(2026, 4, 2));
            n.OKBtnClick();
        });
        dlg->EditBtnClick();
        ASSERT_EQ(driver.pending(), 0);
    }
    // The first message is skipped because it came from the note dialog and was compared there.
    EXPECT_EQ(messages->texts().mid(1), (QStringList{QStringLiteral("Markierten Vermerk wirklich löschen?"),
                                                      QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")}));
}

TEST_F(BeschlussListTest, PrintedCollectionStrikesOutAndEmphasises)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dachsanierung beschlossen"), QStringLiteral("Das Dach wird 2026 saniert."), QStringLiteral("2026-02-01"),
              QStringLiteral("Dach"), 0);
    beschluss(onr, 2, QStringLiteral("Hausordnung aufgehoben"), QStringLiteral("Die alte Hausordnung gilt nicht mehr."),
              QStringLiteral("2026-03-01"), QString(), 6, QString(), 3);
    // The helper stores 'N' for this column, so row 1 is changed here to have one resolution with
    // the clause in the printout.
    exec(QStringLiteral("UPDATE BESCHLUSS SET OEFFNUNGSKLAUSEL = 'J' WHERE ONR = %1 AND LFDNR = 1").arg(onr));
    mainConn().commitRetaining();
    // With 3 as the first value the topic is struck out and the emphasis is dropped, even though
    // the second value asks for it. With 0 the emphasis appears. The wording is struck out for 4
    // but not for 3.
    EXPECT_TRUE(DruckStil(3, true).themaDurchgestrichen);
    EXPECT_FALSE(DruckStil(3, true).themaHervorgehoben);
    EXPECT_TRUE(DruckStil(0, true).themaHervorgehoben);
    EXPECT_TRUE(DruckStil(4, false).textDurchgestrichen);
    EXPECT_FALSE(DruckStil(3, false).textDurchgestrichen);

    auto dlg = liste(onr);
    const QString pdf = workDir() + QStringLiteral("/beschlusssammlung.pdf");
    // A file left by an earlier run could otherwise satisfy the text check below although nothing
    // was printed.
    QFile::remove(pdf);
    std::vector<std::pair<bool, bool>> stile; // per printed row: topic struck out, topic bold
    // Takes the place of the report selection window. It receives the prepared engine, loads the
    // shipped layout from the program's resources and writes the pages straight to a PDF file.
    dlg->Berichtsauswahl = [&](reports::ReportEngine& engine) {
        QFile f(QStringLiteral(":/data/reports/layouts/874.qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        ASSERT_TRUE(pages) << error.toStdString();
        ASSERT_TRUE(reports::PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
    };
    messages->clear();
    messages->answer(mrYes);
    dlg->ExportBtnClick();
    EXPECT_EQ(messages->texts().size(), 1);
    // Makes a picture of the page for a person to look at. The result of the call is ignored, so
    // the test does not depend on the tool being installed.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                  QStringLiteral("-singlefile"), pdf, bilderOrdner() + QStringLiteral("/beschlusssammlung")});
    const QString t = pdfText(pdf);
    // The list covers both rows, including the words printed for their kind and status. The date
    // stored as 2026-02-01 must appear in German notation, and the count at the end must be 2.
    for (const char* erwartet : {"Beschlusssammlung", "Dachsanierung beschlossen", "Das Dach wird 2026 saniert.", "o. EV", "Umlauf",
                                 "Bestandskräftig", "Aufgehoben", "01.02.2026", "Anzahl: 2"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
}

// "Drucken" of the collection as a user meets it: the report selection and the print dialog's PDF
// file hold the decisions the window lists.
TEST_F(BeschlussListTest, TheCollectionPrintsThroughTheReportSelectionAndThePrintDialog)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dachsanierung beschlossen"), QStringLiteral("Das Dach wird 2026 saniert."),
              QStringLiteral("2026-02-01"), QStringLiteral("Dach"), 0);
    mainConn().commitRetaining();
    DruckBefehl druck({QStringLiteral("TBeschlussDlg")});
    auto dlg = liste(onr);
    // The directory and the PDF in it are deleted when this object goes out of scope, so it has to
    // live until the check below has read the file.
    QTemporaryDir ordner(workDir() + QStringLiteral("/beschlussXXXXXX"));
    // The button is named by text and the check presses it itself. The strings at the end must be
    // found in the PDF.
    druck.pruefeKnopf(*dlg, QStringLiteral("PrintBtn"), ordner.filePath(QStringLiteral("beschluss.pdf")),
                      {QStringLiteral("Beschlusssammlung"), QStringLiteral("Dachsanierung beschlossen"),
                       QStringLiteral("Das Dach wird 2026 saniert."), QStringLiteral("01.02.2026")});
}

TEST_F(BeschlussListTest, WindowsFitASmallScreen)
{
    const int onr = wegHaus();
    beschluss(onr, 1, QStringLiteral("Dachsanierung"), QStringLiteral("Das Dach wird saniert."));
    auto dlg = liste(onr);
    EXPECT_TRUE(textsFitSmallest(dlg.get(), QStringLiteral("beschluss_liste"), true));
    dlg->resize(1024, 768);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("beschluss_liste_1024")));
    // From here on this variable hides the helper function of the same name, so rows have to be
    // stored before it. The dialog is filled by hand and needs no stored resolution.
    TBeschlussDlg beschluss;
    beschluss.setWindowTitle(QStringLiteral("Beschluss oder Regelung für Objekt 001 WEG Linde"));
    beschluss.LfdNrEdit->setText(QStringLiteral("12"));
    beschluss.ThemaEdit->setText(QStringLiteral("Sanierung der Dachfläche"));
    beschluss.WortlautEdit->setPlainText(QStringLiteral("Die Eigentümer beschließen die Sanierung der Dachfläche."));
    EXPECT_TRUE(textsFitSmallest(&beschluss, QStringLiteral("beschluss_dialog"), true));
    beschluss.resize(1024, 768);
    EXPECT_TRUE(textsFit(&beschluss, QStringLiteral("beschluss_dialog_1024")));
    TBeschlussVermerkDlg vermerk;
    // Gives the note dialog the number and topic it shows, so that a long topic is part of the
    // measurement.
    vermerk.setBeschluss(12, QStringLiteral("Sanierung der Dachfläche"));
    EXPECT_TRUE(textsFitSmallest(&vermerk, QStringLiteral("beschluss_vermerk"), true));
}

} // namespace
} // namespace kovaro::test
