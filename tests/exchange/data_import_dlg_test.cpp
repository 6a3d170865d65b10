// The address import wizard driven page by page: file choice, preview, pairing kept or cleared, the
// import with its savepoint when going back and forth, finishing and cancelling, and a value that
// stops the import.
#include "exchange/ui/data_import.h"
#include "exchange/ui/datenaustausch_befehle.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

// Drives the real wizard through its buttons and lists against the application's database. Every
// test starts with the same three small files in a fresh folder, each with a caption line and
// semicolons between the fields.
class DataImportDlg : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(m_ordner.isValid());
        // Windows ANSI bytes, the wizard's default character set.
        datei("kontakte.csv", "Name;Ort;Haus\r\nM\xFCller;K\xF6ln;3\r\nSchmidt;Bonn;\r\nWeber;Trier;7");
        // The captions differ from those in kontakte.csv, so pairs made for one file make no sense
        // for the other.
        datei("andere.csv", "Firma;Stadt\r\nBau GmbH;Aachen\r\n");
        datei("falsch.csv", "Name;Haus\r\nErster;1\r\nZweiter;zwei\r\nDritter;3\r\n");
    }

    // The file is closed when f goes out of scope, so its bytes are on disk before the wizard
    // looks at it. A failed ASSERT here leaves just this helper, not the test that called it.
    void datei(const char* name, const QByteArray& inhalt)
    {
        QFile f(m_ordner.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    // Counts over the main connection, which the import uses too, so rows that are not yet
    // committed are included.
    static int kontakte() { return int(queryInt(mainConn(), QStringLiteral("select count(*) from LIEFERAN"))); }

    /// Walks from the welcome page to the format page with `name` chosen.
    void bisFormat(TDataImport& w, const char* name)
    {
        // Works from any page: first back until the file page or an earlier one is reached, then
        // forward up to it. This relies on the page values rising in the order the pages are
        // shown.
        while (w.AktSeite() > TDataImport::DateiWahl)
            w.ZurueckBtn->click();
        while (w.AktSeite() < TDataImport::DateiWahl)
            w.WeiterBtn->click();
        // The folder comes first because the edit field receives a bare file name. The click on
        // the next button is what makes the wizard accept the file and show the format page.
        w.SetOrdner(m_ordner.path());
        w.DateiEdit->setText(QLatin1String(name));
        w.WeiterBtn->click();
        ASSERT_EQ(w.AktSeite(), TDataImport::Format);
    }

    /// Pairs the target field of caption `ziel` (its first line) with the source column `quelle`.
    static void paare(TDataImport& w, const QString& ziel, const QString& quelle)
    {
        // Finds both rows by text in the pairing and selects the same rows in the lists, whose
        // lines stand in the same order. Paired entries are blank there, so an entry already used
        // is no longer found.
        w.ZielListe->setCurrentRow(w.Paarung().Ziele().indexOf(ziel));
        w.QuellListe->setCurrentRow(w.Paarung().Quellen().indexOf(quelle));
        w.HinzufuegenBtn->click();
    }

    QTemporaryDir m_ordner;
};

// Covers one full run: a refused file name, a changed separator, a removed pair, the import done
// twice and the final commit.
TEST_F(DataImportDlg, ContactsArriveOnceAfterGoingBackAndForthAndOnlyWhenFinished)
{
    const int vorher = kontakte();
    TDataImport w;
    w.Target = 0;
    w.KategorieCBox->addItems({"Handwerker", "Behörden"});
    // Selects "Behörden", the second entry, so the rows checked at the end show that the selection
    // is used and not simply the first category.
    w.KategorieCBox->setCurrentIndex(1);
    w.show();
    EXPECT_FALSE(w.ZurueckBtn->isVisible());

    // Page 3 needs an existing file.
    w.WeiterBtn->click();
    w.WeiterBtn->click();
    EXPECT_EQ(w.FilterCBox->currentText(), QStringLiteral("Textdateien (*.txt, *.csv)"));
    w.SetOrdner(m_ordner.path());
    // The three files written by SetUp, which the text filter lets through.
    EXPECT_EQ(w.DateiListe->count(), 3);
    w.DateiEdit->setText(QStringLiteral("fehlt.csv"));
    // Clears what was collected so far, so that the comparison covers this click alone.
    messages->clear();
    w.WeiterBtn->click();
    EXPECT_EQ(messages->texts(), QStringList({"Bitte wählen Sie eine Datei aus."}));
    EXPECT_EQ(w.AktSeite(), TDataImport::DateiWahl);

    bisFormat(w, "kontakte.csv");
    EXPECT_TRUE(w.KategorieCBox->isVisible());
    EXPECT_EQ(w.VorschauGrid->columnCount(), 1); // no "," in the lines
    // Changing the separator rebuilds the preview at once, without leaving the page.
    w.FeldTrennerCBox->setCurrentText(QStringLiteral("; Strichpunkt"));
    // The caption line and three contacts. The last one counts although its line has no line
    // break.
    ASSERT_EQ(w.VorschauGrid->rowCount(), 4);
    EXPECT_EQ(w.VorschauGrid->columnCount(), 3);
    EXPECT_EQ(w.VorschauGrid->item(1, 1)->text(), QStringLiteral("Köln"));
    EXPECT_EQ(w.VorschauGrid->item(3, 0)->text(), QStringLiteral("Weber"));

    w.WeiterBtn->click();
    ASSERT_EQ(w.AktSeite(), TDataImport::Zuordnung);
    // The source names are taken from the file's first line.
    EXPECT_EQ(w.Paarung().Quellen(), QStringList({"Name", "Ort", "Haus"}));
    paare(w, QStringLiteral("Name"), QStringLiteral("Name"));
    paare(w, QStringLiteral("Ort"), QStringLiteral("Ort"));
    paare(w, QStringLiteral("Haus"), QStringLiteral("Haus"));
    ASSERT_EQ(w.PaarListe->topLevelItemCount(), 3);
    // Removing a pair: its field receives no value.
    w.PaarListe->setCurrentItem(w.PaarListe->topLevelItem(1));
    w.EntfernenBtn->click();
    EXPECT_EQ(w.PaarListe->topLevelItemCount(), 2);

    w.WeiterBtn->click();
    ASSERT_EQ(w.AktSeite(), TDataImport::Vorschau);
    EXPECT_EQ(w.ImportierteAnzahl(), 3);
    // Going back and forward runs the import again. The earlier rows are replaced, so the table
    // has three new contacts and not six.
    w.ZurueckBtn->click();
    w.WeiterBtn->click();
    EXPECT_EQ(w.ImportierteAnzahl(), 3);
    EXPECT_EQ(kontakte(), vorher + 3);

    w.WeiterBtn->click();
    ASSERT_EQ(w.AktSeite(), TDataImport::Uebernahme);
    EXPECT_FALSE(w.WeiterBtn->isVisible());
    EXPECT_FALSE(w.ZurueckBtn->isVisible());
    w.BeendenBtn->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Rolls back whatever is still pending. The contacts remain, so finishing the wizard has
    // committed them.
    mainConn().rollbackRetaining();
    EXPECT_EQ(kontakte(), vorher + 3);
    // Each coalesce makes a null visible and keeps it from turning the joined text into null: -1
    // stands for the empty house number of "Schmidt".
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("select NAME || '|' || coalesce(ORT, '-') || '|' || coalesce(ONR, -1) || '|' "
                                                     "|| KATEGORIE from LIEFERAN where NAME in ('Müller', 'Schmidt', 'Weber') "
                                                     "order by KNR")),
              QStringList({"Müller|-|3|Behörden", "Schmidt|-|-1|Behörden", "Weber|-|7|Behörden"}));
}

// Pairs are kept while the same file is chosen again and dropped when the file changes, because
// positions in one file's columns say nothing about another's.
TEST_F(DataImportDlg, PairsStayForTheSameFileAndGoForAnotherAndCancelDiscards)
{
    const int vorher = kontakte();
    TDataImport w;
    w.Target = 0;
    w.show();
    bisFormat(w, "kontakte.csv");
    w.FeldTrennerCBox->setCurrentText(QStringLiteral("; Strichpunkt"));
    w.WeiterBtn->click();
    paare(w, QStringLiteral("Name"), QStringLiteral("Name"));

    // Goes back to the file page and picks the same name again, which must not count as a new
    // file.
    bisFormat(w, "kontakte.csv");
    w.WeiterBtn->click();
    EXPECT_EQ(w.Paarung().Paare(), QStringList({"Name\tName"}));

    bisFormat(w, "andere.csv");
    w.WeiterBtn->click();
    EXPECT_TRUE(w.Paarung().Paare().isEmpty());
    // The semicolon chosen for the first file still applies; otherwise the line would be a single
    // source "Firma;Stadt".
    EXPECT_EQ(w.Paarung().Quellen(), QStringList({"Firma", "Stadt"}));
    paare(w, QStringLiteral("Name"), QStringLiteral("Firma"));
    w.WeiterBtn->click();
    EXPECT_EQ(w.ImportierteAnzahl(), 1);
    // The row is already in the table at this point, so the count after cancelling shows that it
    // was taken back.
    EXPECT_EQ(kontakte(), vorher + 1);
    w.AbbruchBtn->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(kontakte(), vorher);
}

// A stopped import does not block the wizard. The row before the bad line stays pending, and
// finishing keeps it.
TEST_F(DataImportDlg, TextForANumberColumnStopsAndKeepsTheRowsBeforePending)
{
    const int vorher = kontakte();
    TDataImport w;
    w.Target = 0;
    w.show();
    bisFormat(w, "falsch.csv");
    w.FeldTrennerCBox->setCurrentText(QStringLiteral("; Strichpunkt"));
    w.WeiterBtn->click();
    paare(w, QStringLiteral("Name"), QStringLiteral("Name"));
    paare(w, QStringLiteral("Haus"), QStringLiteral("Haus"));
    messages->clear();
    w.WeiterBtn->click();
    EXPECT_EQ(messages->texts(),
              QStringList({"Zeile 3: \"zwei\" ist keine gültige Zahl für das Feld \"Haus\". Der Import wird abgebrochen."}));
    EXPECT_EQ(w.ImportierteAnzahl(), 1);
    // Moves on from the result page to the last one, where finishing commits the single row.
    w.WeiterBtn->click();
    w.BeendenBtn->click();
    mainConn().rollbackRetaining();
    EXPECT_EQ(kontakte(), vorher + 1);
}

TEST_F(DataImportDlg, TheImportCommandsOpenTheWizardForTheirTarget)
{
    CommandRegistry befehle;
    for (const char* id : {"DatenimportKontakteClick", "DAtenimportindieEigentmerliste1Click", "DATEVSchnittstelle1Click"})
        befehle.declare(QString::fromLatin1(id), CommandNeed::Nothing);
    QWidget fenster;
    RegistriereDatenaustauschBefehle(befehle, &fenster);
    ModalDriver driver;
    for (const auto& [id, kontakt] : {std::pair{"DatenimportKontakteClick", true}, std::pair{"DAtenimportindieEigentmerliste1Click", false}}) {
        // The handler is queued before the command is triggered, because the dialog is open during
        // that call. It has to close the wizard itself, or the call would not return.
        driver.then<TDataImport>([kontakt](TDataImport& w) {
            EXPECT_EQ(w.Target, kontakt ? 0 : 1);
            // Asks isHidden instead of isVisible: the wizard is still on its welcome page, where
            // the box cannot be seen for either target. isHidden tells whether the box itself was
            // hidden.
            EXPECT_EQ(w.KategorieCBox->isHidden(), !kontakt);
            w.AbbruchBtn->click();
        });
        befehle.trigger(QString::fromLatin1(id));
    }
    // Nothing left in the queue means that both commands opened a wizard and both handlers ran.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    // These call sites are shared instances that outlive the test, while the window given at
    // registration does not. They are emptied so that a later test does not call into it.
    EigCallSites::instance().Import = nullptr;
    LiefCallSites::instance().Import = nullptr;
}

TEST_F(DataImportDlg, TheListsImportButtonsOpenTheWizardWithTheirTargetAndCategories)
{
    // The contact list lives for the whole run and is made before the commands are registered.
    TLiefListDlg kontaktListe;
    CommandRegistry befehle;
    RegistriereDatenaustauschBefehle(befehle, &kontaktListe);
    kontaktListe.show();
    auto* import = kontaktListe.findChild<QPushButton*>(QStringLiteral("ImportBtn"));
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(import->isEnabled());
    QStringList erwartet;
    // Starts at 1 because the first entry of the list's own box is not offered in the wizard. The
    // order has to match as well.
    for (int i = 1; i < kontaktListe.KatCBox->count(); ++i)
        erwartet << kontaktListe.KatCBox->itemText(i);
    ModalDriver driver;
    driver.then<TDataImport>([&](TDataImport& w) {
        EXPECT_EQ(w.Target, 0);
        QStringList kategorien;
        for (int i = 0; i < w.KategorieCBox->count(); ++i)
            kategorien << w.KategorieCBox->itemText(i);
        EXPECT_EQ(kategorien, erwartet);
        w.AbbruchBtn->click();
    });
    import->click();
    kontaktListe.hide();

    // The owner list is created after the registration and its button works too, although the
    // contact list was passed as the window.
    TEigListDlg eigentuemer;
    eigentuemer.show();
    auto* eigImport = eigentuemer.findChild<QPushButton*>(QStringLiteral("ImportBtn"));
    ASSERT_NE(eigImport, nullptr);
    ASSERT_TRUE(eigImport->isEnabled());
    driver.then<TDataImport>([&](TDataImport& w) {
        EXPECT_EQ(w.Target, 1);
        w.AbbruchBtn->click();
    });
    eigImport->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    EigCallSites::instance().Import = nullptr;
    LiefCallSites::instance().Import = nullptr;
}

// Saves pictures of three wizard pages for someone to look at. The test checks that they can be
// written, not what they show.
TEST_F(DataImportDlg, ScreenshotsOfThePreviewAndThePairing)
{
    const QString ordner = workDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(ordner));
    TDataImport w;
    w.Target = 0;
    w.KategorieCBox->addItems({"Handwerker"});
    w.show();
    bisFormat(w, "kontakte.csv");
    w.FeldTrennerCBox->setCurrentText(QStringLiteral("; Strichpunkt"));
    EXPECT_TRUE(w.grab().save(ordner + QStringLiteral("/datenimport_format.png")));
    w.WeiterBtn->click();
    paare(w, QStringLiteral("Name"), QStringLiteral("Name"));
    paare(w, QStringLiteral("Ort"), QStringLiteral("Ort"));
    EXPECT_TRUE(w.grab().save(ordner + QStringLiteral("/datenimport_zuordnung.png")));
    w.WeiterBtn->click();
    EXPECT_TRUE(w.grab().save(ordner + QStringLiteral("/datenimport_vorschau.png")));
    // The last picture is taken after the import has run, so cancelling takes its rows back out of
    // the database.
    w.AbbruchBtn->click();
}

} // namespace
} // namespace kovaro::test
