// The direct-debit dialog driven headless: captions by mode, the creditor choice, moves and sums, the
// text-key question, a DTAUS run with the list question, printed forms and the QIF result.
#include "lastschrift_fixture.h"

#include "payments/qif_export.h"
#include "payments/ui/last_li_frag_form.h"
#include "payments/ui/last_schr_dlg.h"
#include "payments/ui/qif_stat_dlg.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_drucker.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

// Drives the direct-debit dialog without a user. Its lower list holds the debits to be created and
// its upper list those held back or already created, and the sum and the count follow the lower
// one. AlleErstellenClick() starts the run, which writes a DTAUS file in mode 1, a QIF file in
// mode 2 and printed forms in mode 0. Message boxes are answered through messages, the modal list
// question through ModalDriver, and printing through hooks of the dialog. These have to be set up
// before the run, because the run does not return until its questions are answered.
class LastSchrDlgTest : public LastschriftTest
{
protected:
    void SetUp() override
    {
        LastschriftTest::SetUp();
        // Vars is shared by the whole program, and some tests switch the country to 3. Setting
        // both values here keeps the tests independent of their order.
        Vars->AktObjekt = 1;
        Vars->Land = 1;
    }
    // The date is fixed before Vorbereiten() so that the lists, files and headings made from it do
    // not depend on the day of the run.
    std::unique_ptr<TLastSchrDlg> dialog(int mode, bool proBlz)
    {
        auto dlg = std::make_unique<TLastSchrDlg>(mode, proBlz);
        dlg->DatumEdit->setDate(kHeute);
        dlg->Vorbereiten();
        return dlg;
    }
    // One string per row, made of columns 1, 2, 4, 5 and 6. The last of them is the mark for
    // created debits and is empty before a run, which is why those rows end in a bar.
    static QStringList zeilen(const QTreeWidget* t)
    {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = t->topLevelItem(i);
            out << it->text(1) + u'|' + it->text(2) + u'|' + it->text(4) + u'|' + it->text(5) + u'|' + it->text(6);
        }
        return out;
    }
};

TEST_F(LastSchrDlgTest, CaptionsByModeAndCountry)
{
    const std::tuple<int, int, const char*, const char*, const char*> faelle[] = {
        {1, 1, "Lastschriften (DTAUS)", "&DTAUS Datei erstellen", "Diese Lastschriften jetzt nicht erzeugen:"},
        {2, 1, "Lastschriften exportieren in QIF-Datei für Online Banking", "&QIF Datei erstellen",
         "Diese Lastschriften jetzt nicht erzeugen:"},
        {0, 1, "Lastschriften auf DIN A4 Formular", "&Lastschriften drucken", "Diese Lastschriften jetzt nicht erzeugen:"},
        {0, 3, "Bankeinzahlungsschein auf DIN A4 Formular", "&Alle BESR erzeugen", "Diese BESR jetzt nicht erzeugen:"},
    };
    for (const auto& [mode, land, titel, knopf, oben] : faelle) {
        Vars->Land = land;
        TLastSchrDlg dlg(mode, true);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(titel));
        EXPECT_EQ(dlg.ErstellenBtn->text(), QString::fromUtf8(knopf));
        EXPECT_EQ(dlg.ObenLabel->text(), QString::fromUtf8(oben));
        // The dialog is never shown, so isVisible() would be false for every widget. isVisibleTo()
        // tells whether the widget would appear together with its dialog.
        EXPECT_EQ(dlg.ZielBtn->isVisibleTo(&dlg), mode == 1);
        EXPECT_EQ(dlg.OrtEdit->isVisibleTo(&dlg), mode == 1);
        EXPECT_EQ(dlg.ErstellteBtn->isVisibleTo(&dlg), mode != 1);
    }
    // Country 3 replaces the debit wording by that of the Swiss payment slips in the labels too,
    // not just in the title and the button.
    Vars->Land = 3;
    TLastSchrDlg ch(0, false);
    EXPECT_EQ(ch.UntenLabel->text(), QStringLiteral("Liste der zu erstellenden BESR:"));
    EXPECT_EQ(ch.GlaeubigerLabel->text(), QStringLiteral("Bankeinzahlungsscheine (BESR) für :"));
}

// Follows the sum through a series of moves. It starts at 294.50 for five debits and has to equal
// the lower list after every step.
TEST_F(LastSchrDlgTest, MovesAndSums)
{
    auto dlg = dialog(1, true);
    EXPECT_EQ(dlg->GlaeubigerCBox->currentText(), QStringLiteral("Sparkasse (BLZ 37040044)"));
    EXPECT_EQ(zeilen(dlg->UntenListe).value(1), QStringLiteral("1|B.001.00|O1W1 Miete März|119,00 €|"));
    EXPECT_EQ(dlg->SummeLabel->text(), QStringLiteral("294,50 €"));
    EXPECT_EQ(dlg->AnzahlLabel->text(), QStringLiteral("Anzahl zu erstellen: 5"));
    EXPECT_FALSE(dlg->NachObenBtn->isEnabled());

    // The two rows are 119.00 and 75.50. Taking them out leaves 294.50 - 194.50 = 100.00 in three
    // debits.
    dlg->UntenListe->topLevelItem(1)->setSelected(true);
    dlg->UntenListe->topLevelItem(4)->setSelected(true);
    ASSERT_TRUE(dlg->NachObenBtn->isEnabled());
    dlg->NachObenBtn->click();
    EXPECT_EQ(dlg->ObenListe->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->SummeLabel->text(), QStringLiteral("100,00 €"));
    EXPECT_EQ(dlg->AnzahlLabel->text(), QStringLiteral("Anzahl zu erstellen: 3"));

    // Brings the debit of 75.50 back down, which makes 175.50, while the March rent of 119.00
    // stays held back.
    dlg->ObenListe->topLevelItem(1)->setSelected(true);
    dlg->NachUntenBtn->click();
    dlg->VorDemEdit->setDate(QDate(2024, 3, 1));
    // Moves debits up by date and not by selection. The garage of 20.00 joins the March rent
    // above, and 175.50 - 20.00 = 155.50 remains.
    dlg->VorDemBtn->click();
    EXPECT_EQ(zeilen(dlg->ObenListe),
              (QStringList{QStringLiteral("2|B.001.00|O2W1 Garage|20,00 €|"), QStringLiteral("1|B.001.00|O1W1 Miete März|119,00 €|")}));
    EXPECT_EQ(dlg->SummeLabel->text(), QStringLiteral("155,50 €"));

    // The layout check needs a definite size, because a dialog that was never shown has not been
    // laid out for a screen.
    dlg->resize(1024, 768);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("last_schr_dlg")));
    EXPECT_TRUE(textsFitSmallest(dlg.get(), QStringLiteral("last_schr_dlg_klein"), true));
}

TEST_F(LastSchrDlgTest, TheTextKeyQuestionCanEndTheRun)
{
    IniFile ini = kovaIni();
    // The value 0 selects the key 04, which the dialog accepts only after a question.
    ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 0);
    auto dlg = dialog(1, true);
    dlg->AlleErstellenClick(); // No
    EXPECT_TRUE(messages->saw(QStringLiteral("04 - Lastschrift des Abbuchungsauftragsverfahrens (nicht widerrufbar)\n\n"
                                             "Sind Sie sicher das Sie diesen Schlüssel verwenden wollen?")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Klicken Sie bitte \"Zurück\" und ändern Sie den Textschlüssel")));
    // After No there must be neither a file nor a debit flagged as created.
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1")), 0);

    // Yes runs with "04000".
    messages->clear();
    messages->answer(mrYes);
    ModalDriver driver;
    // Once the file is written, the run asks whether to print the list. Without this queued answer
    // nobody would close that modal form.
    driver.then<TLastLiFragForm>([](TLastLiFragForm& f) { f.NeinBtn->click(); });
    dlg->AlleErstellenClick();
    // Zero pending actions proves that the form really came up; otherwise the test would pass
    // without the question having been asked.
    EXPECT_EQ(driver.pending(), 0);
    // Skips the first record of 128 bytes and reads the five digits of the text key at offset 44
    // of the record that follows it.
    EXPECT_EQ(readBytes(ziel_.path() + u'/' + kDtausFileName).mid(128 + 44, 5), QByteArray("04000"));
}

TEST_F(LastSchrDlgTest, ADtausRunAsksForTheListAndHoldsBackTheRest)
{
    auto dlg = dialog(1, true);
    QByteArray gedruckt;
    int listen = 0;
    // Takes the place of the printer. The hook lays out the real list and collects its texts, so
    // that the content can be checked after the run.
    dlg->ListeDrucken = [&](reports::ReportEngine& engine, const reports::BerichtKopf& kopf) {
        ++listen;
        EXPECT_EQ(kopf.erg[0], QStringLiteral("Sparkasse (BLZ 37040044)"));
        QFile f(QStringLiteral(":/data/reports/layouts/810.qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(pages);
        // When the variable names a folder, the list is also kept there as a PDF to look at. The
        // checks do not depend on it.
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        if (!keep.isEmpty())
            (void)reports::PageRenderer::writePdf(*pages, keep + QStringLiteral("/tlastliste.pdf"));
        QStringList texte;
        for (const reports::ReportPage& p : pages->pages)
            for (const reports::PageItem& i : p.items)
                texte << i.lines.join(u' ');
        gedruckt = texte.join(u'\n').toUtf8();
    };
    dlg->VorDemEdit->setDate(QDate(2024, 3, 1));
    // Holds back the garage debit before the run. It must then be missing from the list, from the
    // sum and from the file.
    dlg->VorDemBtn->click();
    ModalDriver driver;
    driver.then<TLastLiFragForm>([](TLastLiFragForm& f) {
        EXPECT_TRUE(f.SVCheckBox->isVisibleTo(&f));
        EXPECT_EQ(f.TextLabel->text(), QStringLiteral("Sie können jetzt eine Liste der erstellten Lastschriften\ndrucken. Liste drucken?"));
        f.JaBtn->click();
    });
    dlg->AlleErstellenClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(listen, 1);
    const QString text = QString::fromUtf8(gedruckt);
    EXPECT_TRUE(text.contains(QStringLiteral("Liste der Lastschriften erstellt am 15.03.2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Max Mustermann")));
    EXPECT_FALSE(text.contains(QStringLiteral("Garage"))); // held back: not in the list
    // The five debits make 294.50; less the garage of 20.00 that is 274.50.
    EXPECT_TRUE(text.contains(QStringLiteral("274,50")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Ausgewählte Lastschriften wurden erstellt.")));
    // Compares the file byte for byte with a stored one, so any change in record layout, order or
    // padding shows up here.
    EXPECT_EQ(readBytes(ziel_.path() + u'/' + kDtausFileName),
              readBytes(paymentsData(QStringLiteral("lastschriften_dtaus.bin"))));
    // Afterwards the lists are read again: what is left is held back, and what was created stands
    // above with it, marked as created.
    EXPECT_EQ(dlg->UntenListe->topLevelItemCount(), 0);
    const QStringList oben = zeilen(dlg->ObenListe);
    EXPECT_TRUE(oben.contains(QStringLiteral("2|B.001.00|O2W1 Garage|20,00 €|"))) << oben.join(u'\n').toStdString();
    // Guards the loop below, which would find nothing to complain about if the garage were the
    // sole row.
    EXPECT_GT(oben.size(), 1) << "the created debits are shown";
    for (const QString& z : oben) {
        if (!z.contains(QStringLiteral("Garage"))) {
            EXPECT_TRUE(z.endsWith(QStringLiteral("|Ja"))) << z.toStdString();
        }
    }
    dlg->resize(1024, 768);
    (void)checkWindow(dlg.get(), QStringLiteral("lastschriften_nach_dtaus"));

    // An empty lower list refuses the run.
    messages->clear();
    // The first run used up the lower list, so the same call now has nothing to create and must
    // say so.
    dlg->AlleErstellenClick();
    EXPECT_TRUE(messages->saw(kKeineLastschriften));
}

// The printed list of the debits shows each due date and each purpose whole: a purpose longer than
// its column goes on in a second line of its row instead of being cut.
TEST_F(LastSchrDlgTest, ThePrintedListShowsEachDueDateAndPurposeWhole)
{
    auto dlg = dialog(1, true);
    std::shared_ptr<reports::PageSet> gedruckt;
    // The pages are kept beyond the hook through the shared pointer. A failing ASSERT inside the
    // lambda leaves just the lambda, so the pointer is tested again after the click.
    dlg->ListeDrucken = [&](reports::ReportEngine& engine, const reports::BerichtKopf&) {
        QFile f(QStringLiteral(":/data/reports/layouts/810.qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        gedruckt = engine.prepare(QString::fromUtf8(f.readAll()));
    };
    dlg->DruckenBtn->click();
    ASSERT_TRUE(gedruckt);
    EXPECT_EQ(cutPrintedTexts(*gedruckt), QStringList());
    QTemporaryDir ordner;
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    // The PDF goes into the named folder if there is one, otherwise into a temporary one that is
    // deleted with the test.
    const QString pdf = (keep.isEmpty() ? ordner.path() : keep) + QStringLiteral("/liste_der_lastschriften.pdf");
    ASSERT_TRUE(reports::PageRenderer::writePdf(*gedruckt, pdf));
    const QStringList zeilen = pdfText(pdf).split(u'\n');
    // The search on a string list has to match the whole line, hence the open pattern on both
    // sides of the purpose.
    const qsizetype z = zeilen.indexOf(QRegularExpression(QStringLiteral(".*Nebenkostenvorauszahlung März.*")));
    ASSERT_GE(z, 0) << zeilen.join(u'\n').toStdString();
    // Runs of blanks come from the column positions in the PDF and are reduced to one. The year of
    // the purpose no longer fits the column and is expected alone on the next line.
    EXPECT_EQ(zeilen[z].simplified(), QStringLiteral("05.03.2024 1 B.002.00 Schmidt O1W2 Nebenkostenvorauszahlung März 30,00"));
    EXPECT_EQ(zeilen.value(z + 1).simplified(), QStringLiteral("2024"));
}

// The list's letterhead names the manager and his address also when it is the first report
// printed since the program started (nothing else has read the manager's data yet).
TEST_F(LastSchrDlgTest, TheListsLetterheadNamesTheManagerAsTheFirstReportPrinted)
{
    Vars->AktVerwalter = 1;
    exec(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME, VERWSTR, VERWORT) VALUES (1, 'Hausverwaltung Sommer', "
                        "'Marktplatz 3', '04109 Leipzig') MATCHING (NR)"));
    mainConn().commitRetaining();
    // States the condition the test lives on: if the manager's data were already open, the
    // letterhead would be filled even when the list did not fetch them itself.
    ASSERT_FALSE(U1_DM->VerwalterIBQuery.isOpen());
    auto dlg = dialog(1, true);
    QStringList ersteSeite;
    dlg->ListeDrucken = [&](reports::ReportEngine& engine, const reports::BerichtKopf& kopf) {
        // The header has to be given to the engine before prepare(), which lays out the pages.
        engine.kopf = kopf;
        QFile f(QStringLiteral(":/data/reports/layouts/810.qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(pages);
        // Looks at the first page alone, since that is where the letterhead is expected.
        for (const reports::PageItem& i : pages->pages.front().items)
            ersteSeite << i.lines.join(u' ');
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        if (!keep.isEmpty())
            (void)reports::PageRenderer::writePdf(*pages, keep + QStringLiteral("/lastschriften_briefkopf.pdf"));
    };
    dlg->DruckenBtn->click();
    for (const char* s : {"Hausverwaltung Sommer", "Marktplatz 3", "04109 Leipzig"})
        EXPECT_TRUE(ersteSeite.contains(QString::fromUtf8(s))) << s << "\n" << ersteSeite.join(u'\n').toStdString();
}

TEST_F(LastSchrDlgTest, PrintedFormsAreFlaggedAfterPrinting)
{
    QTemporaryDir pdfs;
    PdfDrucker drucker(pdfs.path());
    auto dlg = dialog(0, false);
    dlg->Drucker = &drucker;
    EXPECT_EQ(dlg->GlaeubigerCBox->currentIndex(), 0); // the house's direct-debit bank
    EXPECT_EQ(dlg->UntenListe->topLevelItemCount(), 4);
    ModalDriver driver;
    driver.then<TLastLiFragForm>([](TLastLiFragForm& f) {
        // In the DTAUS run this box is offered; for printed forms it has to be hidden.
        EXPECT_FALSE(f.SVCheckBox->isVisibleTo(&f));
        f.NeinBtn->click();
    });
    dlg->AlleErstellenClick(); // the prompt is answered with OK
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte legen Sie die vorgedruckten Lastschriftformulare in Ihren Drucker ein. "
                                             "Der Ausdruck wird gestartet.")));
    // Four debits give four pages, one form for each.
    EXPECT_EQ(drucker.seiten, 4);
    // Unlike after a file run, a printed debit stays in the lower list and is marked "Erstellt"
    // there.
    EXPECT_EQ(zeilen(dlg->UntenListe).value(0), QStringLiteral("2|B.001.00|O2W1 Garage|20,00 €|Erstellt"));
    // Ends the transaction, so the flags read next are those that the run really committed.
    mainConn().rollback();
    EXPECT_EQ(flags(a), QStringLiteral("- 1"));
    EXPECT_EQ(flags(e), QStringLiteral("- 0"));

    // Cancel at the prompt prints nothing.
    messages->answer(mrCancel);
    dlg->AlleErstellenClick();
    EXPECT_EQ(drucker.count, 1);

    // In Switzerland the slips print and nothing is flagged.
    Vars->Land = 3;
    exec(QStringLiteral("UPDATE BANKEN SET KONTO = '321206', BLZ = '01-1852-7'"));
    // Clears the flags of the first run. Otherwise the count at the end could not show that the
    // Swiss run set none.
    exec(QStringLiteral("UPDATE BUCHUNG SET LASTERZEUGT = 0"));
    // Committed so that the second dialog reads the changed bank data and the cleared flags.
    mainConn().commitRetaining();
    TLastSchrDlg ch(0, false);
    ch.Drucker = &drucker;
    ch.Vorbereiten();
    ch.AlleErstellenClick();
    EXPECT_EQ(drucker.count, 2);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1")), 0);
}

TEST_F(LastSchrDlgTest, QifRunShowsItsFiles)
{
    IniFile ini = kovaIni();
    // The QIF run takes its target folder from the INI file. It must be set before the run, or the
    // file would not land in the test's own folder.
    ini.WriteString(kQifIniSection, QStringLiteral("Ordner"), ziel_.path());
    auto dlg = dialog(2, false);
    QStringList gezeigt;
    // Stands in for showing the result window. The window is built here without being opened, to
    // check that it lists the one file and that its texts fit.
    dlg->QifErgebnisZeigen = [&](const QStringList& dateien, const QString& ordner) {
        gezeigt = dateien;
        TQIFStatDlg stat(dateien, ordner);
        EXPECT_EQ(stat.DateiListe->count(), 1);
        EXPECT_TRUE(textsFit(&stat, QStringLiteral("qif_stat_dlg")));
    };
    dlg->AlleErstellenClick();
    // The file name carries the real current date and not the one set in the dialog: a run on 15
    // March 2024 would end in "_vom_15_03_24.qif".
    EXPECT_EQ(gezeigt, QStringList{ziel_.path() + QStringLiteral("/LOnl_Kto_1234567_vom_") +
                                   QDate::currentDate().toString(QStringLiteral("dd_MM_yy")) + QStringLiteral(".qif")});
    // The created debits stand above, marked as created; none is left below.
    EXPECT_EQ(dlg->UntenListe->topLevelItemCount(), 0);
    const QStringList oben = zeilen(dlg->ObenListe);
    EXPECT_FALSE(oben.isEmpty());
    for (const QString& z : oben)
        EXPECT_TRUE(z.endsWith(QStringLiteral("|Ja"))) << z.toStdString();
}

// A file of the same day and account exists already, and the user does not want it replaced. The
// run then has to stop with no trace: file, lists and flags stay as they were.
TEST_F(LastSchrDlgTest, AQifRunThatMayNotReplaceTheDaysFileLeavesTheListsAsTheyWere)
{
    IniFile ini = kovaIni();
    ini.WriteString(kQifIniSection, QStringLiteral("Ordner"), ziel_.path());
    // The name must be exactly the one the run will build, or no question would come up and the
    // test would check nothing.
    QFile frueher(ziel_.path() + QStringLiteral("/LOnl_Kto_1234567_vom_") + QDate::currentDate().toString(QStringLiteral("dd_MM_yy")) +
                  QStringLiteral(".qif"));
    ASSERT_TRUE(frueher.open(QIODevice::WriteOnly));
    frueher.write("frueherer Lauf");
    frueher.close();
    auto dlg = dialog(2, false);
    // Both lists are recorded before the run and compared as a whole afterwards, which covers
    // order and marks as well as the number of rows.
    const QStringList unten = zeilen(dlg->UntenListe), oben = zeilen(dlg->ObenListe);
    ASSERT_FALSE(unten.isEmpty());
    bool gezeigt = false;
    dlg->QifErgebnisZeigen = [&](const QStringList&, const QString&) { gezeigt = true; };
    messages->answer(mrNo);
    dlg->AlleErstellenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Vorgang abgebrochen. Es wurden keine Lastschriften erstellt.")));
    // The result window must not appear for a run that wrote nothing.
    EXPECT_FALSE(gezeigt);
    EXPECT_EQ(zeilen(dlg->UntenListe), unten);
    EXPECT_EQ(zeilen(dlg->ObenListe), oben);
    // The old content proves that the file was not opened for writing before the answer was known.
    EXPECT_EQ(readBytes(frueher.fileName()), QByteArray("frueherer Lauf"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LASTERZEUGT = 1")), 0);
}

} // namespace
} // namespace kovaro::test
