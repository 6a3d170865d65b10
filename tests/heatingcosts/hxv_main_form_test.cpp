// The exchange window driven headless: its start state, the export page's ticks, leaving the cost
// page, the period asked for, and the export writing both files (or none).
#include "export_fixture.h"
#include "heating_fixture.h"

#include "foundation/settings.h"
#include "foundation/ui/number_edit.h"
#include "foundation/tvars.h"
#include "heatingcosts/export_liste.h"
#include "heatingcosts/export_protokoll.h"
#include "heatingcosts/ui/abr_adresse.h"
#include "heatingcosts/ui/abr_firma_bearb.h"
#include "heatingcosts/ui/hxv_willk_form.h"
#include "reports/page_renderer.h"
#include "heatingcosts/export_run.h"
#include "heatingcosts/hxv_zustand.h"
#include "heatingcosts/ui/hxv_hk_zeit_form.h"
#include "heatingcosts/ui/hxv_main_form.h"
#include "heatingcosts/ui/hxv_qrd_pr_was_dlg.h"
#include "heatingcosts/ui/qm_heiz_form.h"
#include "heatingcosts/ui/wohnungen_form.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace heating;

// Fixture whose tests call the window's slot methods directly instead of sending mouse events.
// Dialogs that such a call opens are served by handlers queued in a ModalDriver, and message boxes
// by answers queued in `messages`, so both have to be queued before the call that needs them.
// SetUp leaves the exchange tables empty; a test adds its own house through firmenHaus or the
// export fixture.
class HxvMainFormTest : public HeatingTest
{
protected:
    void SetUp() override
    {
        HeatingTest::SetUp();
        // Vars outlives this test object, while m_daten deletes its folder on destruction. Without
        // the saved path, DataDir would go on naming a deleted folder in the next test.
        m_alterOrdner = Vars->DataDir;
        Vars->DataDir = m_daten.path() + u'/';
        // A state file left by an earlier test would change the start behaviour that the first two
        // tests check. The result is ignored because a missing file is just as good.
        QFile::remove(initstat::pfad(SettingsDir));
        // Emptying SET_A is what makes the start without records possible. The counts on SET_B and
        // HK_WOHN further down also rely on no rows being left from other tests.
        for (const char* tabelle : {"SET_A", "SET_B", "HK_WOHN", "HK_KOSTEN"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabelle)));
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        Vars->DataDir = m_alterOrdner;
        HeatingTest::TearDown();
    }
    /// A registered house with one resident for the whole heating period 2026, oil.
    static void firmenHaus(int onr, bool mitZeitraum = true)
    {
        // The year 1900 stands for "no period entered": AHouseWithoutPeriodAsksForIt passes false
        // and expects the window to ask for the dates.
        haus(onr, 0, 1, mitZeitraum ? d(2026, 1, 1) : d(1900, 1, 1), mitZeitraum ? d(2026, 12, 31) : d(1900, 12, 31));
        exec(QStringLiteral("UPDATE OBJEKTE SET EXTHEIZART = 11, HEIZEXTERN = 'J' WHERE ONR = %1").arg(onr));
        schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
        // The resident moves in during 2020 and the null end date leaves the stay open, so the
        // whole of 2026 is covered. 100100 belongs to unit 1, as 100200 belongs to unit 2 in the
        // unit choice test.
        belegt(onr, 100100, d(2020, 1, 1), QDate());
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, IHEIZEXT) VALUES (%1, 4000, "
                            "'Heizöl', 1, 'J', 2, 10)")
                 .arg(onr));
        // The 1000.0 is the fuel quantity, not the net amount. PagesAndDialogsFitTheirTexts passes
        // std::nullopt in this place to get an invoice that the export leaves out.
        buchung(onr, 4000, 1190, d(2026, 3, 1), 1000.0, 19);
        // The ORDNUNGSBEGRIFF is house times 10000 plus 1, padded with zeros to 13 digits: house
        // 40 gives 400001 and so '0000000400001'.
        exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OSTRASSE, OPLZORT) VALUES "
                            "('%1', 4711, %2, 1, 'Ofenweg 1', '12345 Musterstadt')")
                 .arg(QStringLiteral("%1").arg(onr * 10000 + 1, 13, 10, QChar(u'0')))
                 .arg(onr));
        mainConn().commitRetaining();
    }
    /// Opens the export page with house `onr` in the export list.
    static void exportListe(TMainForm& f, int onr)
    {
        // Fills the source list, moves the one house across and makes it the current row, ready
        // for Btn_KostenpunkteClick. The caller needs the house to be in the database already.
        f.ExportClick();
        // Entries start with the house number in three digits, so house 41 is found by "041".
        // Setting the selection on every row also clears any other, so that only this house is
        // moved.
        for (int i = 0; i < f.SrcList_Export->count(); ++i)
            f.SrcList_Export->item(i)->setSelected(f.SrcList_Export->item(i)->text().startsWith(QStringLiteral("%1").arg(onr, 3, 10, QChar(u'0'))));
        f.btnInclude->click();
        f.DstList_Export->setCurrentRow(0);
    }
    // Queues a handler that takes the first entry in both boxes of TForm_qmHeiz and leaves it by
    // its own button. One call serves one opening, so a test that opens the cost page again has to
    // call it again. The driver is returned so that further handlers can be chained.
    static ModalDriver& keys(ModalDriver& m)
    {
        return m.then<TForm_qmHeiz>([](TForm_qmHeiz& q) {
            q.cmbQmHeiz->setCurrentIndex(0);
            q.cmbQmWarmw->setCurrentIndex(0);
            q.ZurueckClick();
        });
    }
    // Deleted with the fixture object, which gtest destroys after TearDown, so DataDir has been
    // set back by then.
    QTemporaryDir m_daten;
    QString m_alterOrdner;
};

// Needs a database without firmenHaus rows. The form is never shown here, so the state "NONE" has
// to come from its construction alone.
TEST_F(HxvMainFormTest, WithoutARecordsOnlyTheSettingsAreOfferedAndTheStateFileSaysNone)
{
    TMainForm f;
    EXPECT_FALSE(f.btnExport->isEnabled());
    EXPECT_FALSE(f.btnImport->isEnabled());
    EXPECT_TRUE(f.btnEinstellungen->isEnabled());
    EXPECT_EQ(initstat::dataStat(SettingsDir), QStringLiteral("NONE"));
}

TEST_F(HxvMainFormTest, WithoutStateFileNoWelcomeAndNoFile)
{
    firmenHaus(40);
    ModalDriver modals;
    {
        // The inner scope destroys the form before the file is checked, so closing the window must
        // not create the state file either.
        TMainForm f;
        f.show();
        // Runs the work that showing the window has put into the event queue. A welcome dialog
        // opened there would turn up in modals.unexpected().
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.btnExport->isEnabled());
    }
    EXPECT_TRUE(modals.unexpected().isEmpty()) << modals.unexpected().join(u',').toStdString();
    EXPECT_FALSE(QFile::exists(initstat::pfad(SettingsDir)));
}

// The tick reports that a house is finished and cannot be set by hand. The test visits the cost
// page twice, first leaving it unfinished and then finished, and compares the tick, the save
// button and SET_B after each visit.
TEST_F(HxvMainFormTest, AClickedTickIsRevertedAndBackWithoutFinishingWritesNothing)
{
    firmenHaus(41);
    TMainForm f;
    exportListe(f, 41);
    ASSERT_EQ(f.DstList_Export->count(), 1);
    QListWidgetItem* item = f.DstList_Export->item(0);
    // Stands in for the user's click. The list has to put the tick back while this call runs, as
    // the next line already expects it to be gone.
    item->setCheckState(Qt::Checked);
    EXPECT_EQ(item->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f.Btn_Daten_Speichern->isEnabled());

    ModalDriver modals;
    keys(modals);
    f.Btn_KostenpunkteClick();
    ASSERT_EQ(f.Notebook->currentIndex(), TMainForm::ExportSeite) << messages->texts().join(u'\n').toStdString();
    // The row is there as soon as the page opens, before anything is finished. In '041001.00' the
    // first three digits are house 41 and the next three are unit 1.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HK_WOHN WHERE ONR = 41 AND ABRFIRMA_ID = '041001.00'")), 1);
    // Answers the question asked on leaving the page unfinished. After No the window returns to
    // the list, and SET_B must still be empty.
    messages->answer(mrNo);
    f.ZurueckClick();
    EXPECT_EQ(f.Notebook->currentIndex(), TMainForm::Export);
    EXPECT_EQ(f.DstList_Export->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SET_B WHERE ONR = 41")), 0);

    // Finishing saves the fuel data and ticks the house.
    keys(modals);
    f.Btn_KostenpunkteClick();
    // This box is the difference from the first visit: the way back is the same, but now the fuel
    // data is stored with the house's period start, 2026-01-01, and saving becomes possible.
    f.cbFertig->setChecked(true);
    f.ZurueckClick();
    EXPECT_EQ(f.DstList_Export->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(f.Btn_Daten_Speichern->isEnabled());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SET_B WHERE ONR = 41 AND ABRVON = '2026-01-01'")), 1);
}

// Covers three inputs to the period dialog: cancelled, end before start, and a valid year. Only
// the last may open the cost page and store the period with the house.
TEST_F(HxvMainFormTest, AHouseWithoutPeriodAsksForIt)
{
    firmenHaus(42, false);
    TMainForm f;
    exportListe(f, 42);
    ModalDriver modals;
    modals.then<THXVHKZeitForm>([](THXVHKZeitForm& z) { z.reject(); });
    f.Btn_KostenpunkteClick();
    EXPECT_EQ(f.Notebook->currentIndex(), TMainForm::Export) << "cancelled: no review";
    EXPECT_EQ(f.DstList_Export->item(0)->checkState(), Qt::Unchecked);

    // One handler makes both attempts because a refused OkClick leaves the dialog open. The first
    // has 31.12.2026 as start and 01.01.2026 as end, the second has them the right way round.
    modals.then<THXVHKZeitForm>([](THXVHKZeitForm& z) {
        z.edVon->setDate(QDate(2026, 12, 31));
        z.edBis->setDate(QDate(2026, 1, 1));
        z.OkClick(); // refused: end before start
        z.edVon->setDate(QDate(2026, 1, 1));
        z.edBis->setDate(QDate(2026, 12, 31));
        z.OkClick();
    });
    // Queued after the period handler because the driver serves dialogs in order, and the period
    // is asked for before TForm_qmHeiz opens.
    keys(modals);
    messages->answer(mrOk);
    messages->answer(mrYes);
    f.Btn_KostenpunkteClick();
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Der Abrechnungszeit-Anfang muß vor dem Abrechnungszeit-Ende liegen.")));
    EXPECT_EQ(f.Notebook->currentIndex(), TMainForm::ExportSeite);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 42 AND HKVON = '2026-01-01' AND HKBIS = "
                                 "'2026-12-31'")),
              1);
    // The accepted period has to reach the window's own state as well as the OBJEKTE row checked
    // above.
    EXPECT_EQ(f.Z.hkBis, QDate(2026, 12, 31));
}

// Runs the same save button five times on one finished house: dialog cancelled, both files
// written, replacing refused, second file cancelled, and a write that fails. Before each of the
// last three runs messages->clear() drops the earlier texts, so that a success message from the
// second run cannot distort the checks.
TEST_F(HxvMainFormTest, TheExportWritesBothFilesOrNone)
{
    firmenHaus(43);
    // Goes with the V30 files expected below. The flag lives in the shared Vars, so the last line
    // of the test sets it back.
    Vars->KovahkNeuStd = true;
    TMainForm f;
    exportListe(f, 43);
    ModalDriver modals;
    keys(modals);
    f.Btn_KostenpunkteClick();
    f.cbFertig->setChecked(true);
    f.edEndMenge->setText(QStringLiteral("300"));
    f.edEndMenge->SetValue(300);
    f.ZurueckClick();
    ASSERT_TRUE(f.Btn_Daten_Speichern->isEnabled()) << messages->texts().join(u'\n').toStdString();

    QTemporaryDir ziel;
    QStringList vorschlaege;
    // Takes the place of the file chooser and is called once for each of the two files. It records
    // the suggested name and returns the full path; an empty string counts as a cancel, which a
    // later run uses.
    f.DateiWaehlen = [&](const QString&, const QString& ordner, const QString& vorschlag) {
        EXPECT_EQ(ordner, QDir::homePath());
        vorschlaege << vorschlag;
        return QString(ziel.path() + u'/' + vorschlag);
    };
    // "&Abbruch" writes nothing.
    modals.then<THXVQRDPrWasDlg>([](THXVQRDPrWasDlg& d) { d.reject(); });
    f.Btn_Daten_SpeichernClick();
    EXPECT_TRUE(QDir(ziel.path()).isEmpty());

    modals.then<THXVQRDPrWasDlg>([](THXVQRDPrWasDlg& d) { d.accept(); });
    f.Btn_Daten_SpeichernClick();
    ASSERT_EQ(vorschlaege.size(), 2) << messages->texts().join(u'\n').toStdString();
    EXPECT_TRUE(vorschlaege[0].startsWith(QLatin1String("DTK300_")));
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Daten erfolgreich gespeichert.")));
    // The expected bytes come from the same database, so this checks that the window writes them
    // unchanged and in the right order. Their content is compared with stored files in
    // TheExportFromTheWindowWritesTheFixtureFiles.
    const ExportFiles erwartet = SaveExportFiles(mainConn(), {43}, ExchangeVersion::V30);
    QFile bk(ziel.path() + u'/' + vorschlaege[0]);
    QFile ml(ziel.path() + u'/' + vorschlaege[1]);
    ASSERT_TRUE(bk.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ml.open(QIODevice::ReadOnly));
    EXPECT_EQ(bk.readAll(), erwartet.bkDatei);
    EXPECT_EQ(ml.readAll(), erwartet.mlDatei);
    EXPECT_EQ(QDir(ziel.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";

    // An existing file is replaced only on Yes: No leaves both as they are.
    bk.close();
    // Cutting the file to 0 bytes marks it: any rewrite would give it a size again, so a size of 0
    // after the run shows that it was left alone.
    ASSERT_TRUE(QFile::resize(bk.fileName(), 0));
    f.DateiWaehlen = [&](const QString&, const QString&, const QString&) { return bk.fileName(); };
    modals.then<THXVQRDPrWasDlg>([](THXVQRDPrWasDlg& d) { d.accept(); });
    messages->clear();
    messages->answer(mrOk);
    messages->answer(mrNo);
    f.Btn_Daten_SpeichernClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Datei ist schon vorhanden ! Ersetzen ?")));
    EXPECT_EQ(QFileInfo(bk.fileName()).size(), 0);

    // A cancel at the second file leaves the first written and no second.
    QTemporaryDir zweiter;
    // The counter lets the first call return a path and the second an empty string. Checking for 2
    // afterwards shows that the second file really was asked for and the run did not stop earlier.
    int aufruf = 0;
    f.DateiWaehlen = [&](const QString&, const QString&, const QString& vorschlag) {
        return ++aufruf == 1 ? QString(zweiter.path() + u'/' + vorschlag) : QString();
    };
    modals.then<THXVQRDPrWasDlg>([](THXVQRDPrWasDlg& d) { d.accept(); });
    messages->clear();
    f.Btn_Daten_SpeichernClick();
    EXPECT_EQ(aufruf, 2);
    ASSERT_EQ(QDir(zweiter.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(zweiter.path()).entryList(QDir::Files).value(0).startsWith(QLatin1String("DTK300_")));
    EXPECT_FALSE(messages->saw(QStringLiteral("Daten erfolgreich gespeichert.")));

    // A write that fails keeps no file at all (the target folder is a plain file here, which fails
    // for every user, root included).
    QTemporaryDir gesperrt;
    QFile sperre(gesperrt.path() + QStringLiteral("/kein_ordner"));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    f.DateiWaehlen = [&](const QString&, const QString&, const QString& vorschlag) {
        return QString(sperre.fileName() + u'/' + vorschlag);
    };
    modals.then<THXVQRDPrWasDlg>([](THXVQRDPrWasDlg& d) { d.accept(); });
    messages->clear();
    f.Btn_Daten_SpeichernClick();
    // Folders and hidden entries are listed too, so a temporary file left under any name would
    // show up beside the blocking file.
    EXPECT_EQ(QDir(gesperrt.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kein_ordner")});
    EXPECT_TRUE(messages->texts().join(u'\n').contains(QStringLiteral("Error 0010 : Fehler MainForm : Speichern")));
    EXPECT_FALSE(messages->texts().contains(QStringLiteral("Daten erfolgreich gespeichert.")));
    Vars->KovahkNeuStd = false;
}

// Compares the written files byte for byte with stored ones. The cost page is not visited: the
// export list is saved to DataDir first, and the form loads it from there.
TEST_F(HxvMainFormTest, TheExportFromTheWindowWritesTheFixtureFiles)
{
    ExportFixtureHaeuser(mainConn());
    ExportFixtureKosten(mainConn(), ExchangeVersion::V30);
    ExportListenDatei liste;
    for (int onr = 1; onr <= 4; ++onr) {
        // MATCHING (ONR) updates a house that already exists and inserts it otherwise. One arg()
        // call replaces every %1, so house 2 becomes 'Haus 2' in 'Weg 2'.
        exec(QStringLiteral("UPDATE OR INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, HKVON, HKBIS, EXTHEIZART) "
                            "VALUES (%1, 'Haus %1', 'Weg %1', '12345 Ort', 0, '2025-01-01', '2025-12-31', 11) MATCHING (ONR)")
                 .arg(onr));
        liste.eintraege << exportEintrag(onr, QStringLiteral("Haus %1").arg(onr), QStringLiteral("Weg %1").arg(onr),
                                         QStringLiteral("12345 Ort"));
        // The ticks run parallel to the entries, so each house needs exactly one of each. House 3
        // is saved as ticked on purpose: the window must check its data again and show it
        // unticked.
        liste.haken << true;
    }
    mainConn().commitRetaining();
    liste.speichern(Vars->DataDir);
    Vars->KovahkNeuStd = true;
    TMainForm f;
    f.ExportClick();
    ASSERT_EQ(f.DstList_Export->count(), 4);
    EXPECT_EQ(f.DstList_Export->item(2)->checkState(), Qt::Unchecked) << "house 3 has no fuel data";
    EXPECT_FALSE(f.Btn_Daten_Speichern->isEnabled());

    QTemporaryDir ziel;
    QStringList pfade;
    f.DateiWaehlen = [&](const QString&, const QString&, const QString& vorschlag) {
        pfade << QString(ziel.path() + u'/' + vorschlag);
        return pfade.last();
    };
    ModalDriver modals;
    modals.then<THXVQRDPrWasDlg>([](THXVQRDPrWasDlg& d) { d.accept(); });
    // The slot is called directly because the button is disabled while house 3 is unticked, and
    // click() on a disabled button does nothing. The export still covers all four houses, as
    // exportOnrListe shows.
    f.Btn_Daten_SpeichernClick();
    // Set back before the ASSERT lines, which would leave the test early and carry the flag into
    // the next one.
    Vars->KovahkNeuStd = false;
    EXPECT_EQ(f.Z.exportOnrListe, QStringLiteral("001,002,003,004"));
    ASSERT_EQ(pfade.size(), 2) << messages->texts().join(u'\n').toStdString();
    // The paths are in the order in which the window asked for them: first the DTK file, then the
    // DTM file.
    for (const auto& [pfad, fixture] : {std::pair{pfade[0], "DTK300_export.DAT"}, std::pair{pfade[1], "DTM300_export.DAT"}}) {
        QFile geschrieben(pfad);
        QFile erwartet(testDataPath(QStringLiteral("heatingcosts/data/") + QString::fromLatin1(fixture)));
        // Both files must be open before the comparison: readAll() on an unopened file returns
        // nothing, and two empty results would count as equal.
        ASSERT_TRUE(geschrieben.open(QIODevice::ReadOnly) && erwartet.open(QIODevice::ReadOnly)) << fixture;
        EXPECT_EQ(geschrieben.readAll(), erwartet.readAll()) << fixture;
    }
}

// Walks one window through its pages at the small screen size and then builds each dialog,
// checking every time that no text is cut off. The names passed to textsFit tell the pages apart.
TEST_F(HxvMainFormTest, PagesAndDialogsFitTheirTexts)
{
    firmenHaus(44);
    // An oil invoice posted without its quantity: left out of the export, and the page says so.
    buchung(44, 4000, 3850, d(2026, 10, 15), std::nullopt, 19);
    exec(QStringLiteral("INSERT INTO ABRFIRM (ID, FIRMA, STR, ORT, STANDARD, KUNDENNR) VALUES (GEN_ID(ABRFIRM_ID_GEN, 1), "
                        "'Wärmemessdienst Nord GmbH', 'Zählerweg 12', '20095 Hamburg', 'J', '4711')"));
    mainConn().commitRetaining();
    TMainForm f;
    f.resize(kSmallScreenWidth, kSmallScreenHeight);
    EXPECT_TRUE(textsFit(&f, QStringLiteral("hxv_start")));
    exportListe(f, 44);
    EXPECT_TRUE(textsFit(&f, QStringLiteral("hxv_export")));
    ModalDriver modals;
    keys(modals);
    f.Btn_KostenpunkteClick();
    ASSERT_EQ(f.Notebook->currentIndex(), TMainForm::ExportSeite);
    EXPECT_TRUE(textsFit(&f, QStringLiteral("hxv_kosten")));
    // Two oil invoices are posted, 1190 with a quantity and 3850 without. Only the first gets a
    // row; the second has to appear in the hint below.
    EXPECT_EQ(f.KostenGrid[0]->rowCount(), 1);
    // isHidden() asks about the label itself. isVisible() would also depend on the window being on
    // screen, and this test does not show it.
    EXPECT_FALSE(f.lblBrennstoffHinweis->isHidden());
    EXPECT_TRUE(f.lblBrennstoffHinweis->text().contains(QStringLiteral("15.10.2026   4000 Heizöl   3.850,00")))
        << qPrintable(f.lblBrennstoffHinweis->text());
    // The fuel kind is a value in the text colour, drawn on the pixel grid where "Öl" keeps its dots.
    EXPECT_EQ(f.lblBrennstoff->text(), QStringLiteral("Öl in Liter"));
    EXPECT_EQ(f.lblBrennstoff->foregroundRole(), QPalette::Text);
    EXPECT_EQ(f.lblBrennstoff->font().hintingPreference(), QFont::PreferFullHinting);
    f.KostenTabs->setCurrentIndex(5);
    EXPECT_TRUE(textsFit(&f, QStringLiteral("hxv_nutzer")));
    f.EinstellungenClick();
    for (int i = 0; i < 3; ++i) {
        f.EinstellungTabs->setCurrentIndex(i);
        EXPECT_TRUE(textsFit(&f, QStringLiteral("hxv_einstellungen%1").arg(i)));
    }
    f.ImportClick();
    EXPECT_TRUE(textsFit(&f, QStringLiteral("hxv_import")));

    TForm_AbrFirma_bearb firma(std::nullopt);
    EXPECT_TRUE(textsFit(&firma, QStringLiteral("hxv_firma")));
    TForm_Abr_Adresse adresse;
    EXPECT_TRUE(textsFit(&adresse, QStringLiteral("hxv_firmenwahl")));
    THXVWillkForm willkommen(SettingsDir);
    EXPECT_TRUE(textsFit(&willkommen, QStringLiteral("hxv_willkommen")));
    // This dialog and the period dialog work on the house row held in f.Z, so the form must still
    // exist and have house 44 in its export list.
    TForm_qmHeiz qm(LadeExportObjekt(mainConn(), 44).value(), f.Z.hausPfeilZeile());
    EXPECT_TRUE(textsFit(&qm, QStringLiteral("hxv_qmheiz")));
    THXVHKZeitForm zeit(f.Z.hausPfeilZeile());
    EXPECT_TRUE(textsFit(&zeit, QStringLiteral("hxv_zeitraum")));
    THXVQRDPrWasDlg protokoll;
    EXPECT_TRUE(textsFit(&protokoll, QStringLiteral("hxv_protokoll")));
}

// Builds the control lists and the cover letter, writes them as PDF and searches the text read
// back. The fixture's houses give the cases: house 2 heats with gas, house 3 has no fuel data and
// house 4 uses pellets.
TEST_F(HxvMainFormTest, ControlListsAndCoverLetterPrintWhatGoesOut)
{
    ExportFixtureHaeuser(mainConn());
    ExportFixtureKosten(mainConn(), ExchangeVersion::V30);
    for (int onr = 1; onr <= 4; ++onr)
        exec(QStringLiteral("UPDATE OR INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST) VALUES (%1, 'Haus %1', "
                            "'Weg %1', '12345 Ort', 0) MATCHING (ONR)")
                 .arg(onr));
    mainConn().commitRetaining();
    // With this variable set, the PDFs stay in the named folder for viewing. Otherwise they go
    // into a temporary folder that disappears with the test.
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    QTemporaryDir out;
    // Checks for null first, so that pages that could not be built fail the expectation instead of
    // being dereferenced. Its own `error` holds the writing error, while the outer one holds the
    // error from building the pages.
    auto pdf = [&](const std::shared_ptr<reports::PageSet>& pages, const QString& name) {
        const QString file = (keep.isEmpty() ? out.path() : keep) + u'/' + name + QStringLiteral(".pdf");
        QString error;
        EXPECT_TRUE(pages && reports::PageRenderer::writePdf(*pages, file, &error)) << error.toStdString();
        return pdfText(file);
    };
    QString error;
    // The flag chooses the list: true prints the costs, false the residents. House 3 is passed in
    // although it must not be printed.
    const QString kosten = pdf(KontrolllisteSeiten(mainConn(), true, {1, 2, 3, 4}, &error), QStringLiteral("kontrollliste_kosten"));
    EXPECT_TRUE(kosten.contains(QStringLiteral("( B/K-Satz DTTECK )"))) << error.toStdString();
    EXPECT_TRUE(kosten.contains(QStringLiteral("001 -> Haus 1, Weg 1, 12345 Ort")));
    EXPECT_TRUE(kosten.contains(QStringLiteral("1.500,500 Liter")));
    EXPECT_TRUE(kosten.contains(QStringLiteral("1.200,40 EUR")));
    EXPECT_TRUE(kosten.contains(QStringLiteral("Zusatzkosten Kaltwasser:")));
    EXPECT_FALSE(kosten.contains(QStringLiteral("003 -> Haus 3"))) << "no fuel data, nothing to send";
    // These positions cut the text into sections. House 3 is not printed, so the part for house 2
    // runs up to the heading of house 4.
    const int gas = int(kosten.indexOf(QStringLiteral("002 -> Haus 2")));
    const int pellets = int(kosten.indexOf(QStringLiteral("004 -> Haus 4")));
    // indexOf() gives -1 for a missing heading, so these two checks stop the test before mid()
    // would cut at a wrong place.
    ASSERT_GT(gas, 0);
    ASSERT_GT(pellets, gas);
    EXPECT_FALSE(kosten.mid(gas, pellets - gas).contains(QStringLiteral("Anfangsbestand:"))) << "gas has no stock";
    EXPECT_TRUE(kosten.mid(pellets).contains(QStringLiteral("Endbestand:")));
    EXPECT_FALSE(kosten.mid(pellets).contains(QStringLiteral("Anfangsbestand:")));

    const QString nutzer = pdf(KontrolllisteSeiten(mainConn(), false, {1, 2, 4}, &error), QStringLiteral("kontrollliste_nutzer"));
    EXPECT_TRUE(nutzer.contains(QStringLiteral("( L/M-Satz DTTECE )")));
    EXPECT_TRUE(nutzer.contains(QStringLiteral("001001.01")));
    EXPECT_TRUE(nutzer.contains(QStringLiteral("Mecklenburg-Schwerin")) && nutzer.contains(QStringLiteral("Marie-Charlotte")));

    // The mail address is left empty on purpose, so that the letter can be checked for omitting
    // the "Mail:" label while still printing the telephone number.
    exec(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWMAIL) VALUES "
                        "(77, 'Petra Muster', 'Muster Hausverwaltung', 'Marktplatz 3', '12345 Ort', '030 1234', '') MATCHING (NR)"));
    exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 77 WHERE ONR = 1"));
    mainConn().commitRetaining();
    // Filled by position, so the values must follow the order of the struct's fields. The last one
    // is the customer number that the letter prints as "Kundennr.: 4711".
    const AbrFirma firma{1, QStringLiteral("Wärmemessdienst Nord GmbH"), QStringLiteral("Zählerweg 12"), QStringLiteral("20095 Hamburg"),
                         {}, {}, {}, true, QStringLiteral("4711")};
    // The date is passed in rather than taken from the clock, which keeps the expected
    // "03.02.2026" the same on every run.
    const QString brief = pdf(AnschreibenKostenSeiten(mainConn(), 1, firma, QDate(2026, 2, 3), &error), QStringLiteral("anschreiben"));
    EXPECT_TRUE(brief.contains(QStringLiteral("Muster Hausverwaltung")));
    EXPECT_TRUE(brief.contains(QStringLiteral("Tel.: 030 1234")));
    EXPECT_FALSE(brief.contains(QStringLiteral("Mail:"))) << "an empty value prints no label";
    EXPECT_TRUE(brief.contains(QStringLiteral("Kundennr.: 4711")));
    EXPECT_TRUE(brief.contains(QStringLiteral("Elektronischer Datenaustausch via Datenträger")));
    EXPECT_TRUE(brief.contains(QStringLiteral("03.02.2026")));
}

// Follows the choice of units from an empty selection, which is refused, through moving one unit
// across to the stored row and a second dialog that reads it back.
TEST_F(HxvMainFormTest, TheUnitChoiceOfTheADataSheetStoresTheUnitsWithTheirResidents)
{
    haus(45, 0, 3);
    // Only the resident of unit 2 gets a known name, so the stored row shows that the name was
    // taken from the chosen unit and not from a neighbour.
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Mustermann', BVNAME = 'Max' WHERE ONR = 45 AND KNR = 100200"));
    mainConn().commitRetaining();
    // From here on the local `haus` hides the helper function of the same name, so the house has
    // to be created before this line.
    const ExportObjekt haus = LadeExportObjekt(mainConn(), 45).value();
    {
        TForm_Wohnungen w(haus, QStringLiteral("045 -> Haus"));
        EXPECT_EQ(w.lbUebrig->count(), 3);
        w.ZurueckClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Bitte wählen Sie eine Wohnung.")));
        EXPECT_EQ(w.result(), 0) << "stays open";
        w.lbUebrig->clearSelection();
        // Rows count from 0, so item 1 is the second of the three units, the later "002 -> Wohnung
        // 2".
        w.lbUebrig->item(1)->setSelected(true);
        w.findChild<QPushButton*>(QStringLiteral("btnInclude"))->click();
        ASSERT_EQ(w.lbGewaehlt->count(), 1);
        EXPECT_EQ(w.lbGewaehlt->item(0)->text(), QStringLiteral("002 -> Wohnung 2"));
        EXPECT_TRUE(textsFit(&w, QStringLiteral("hxv_wohnungen")));
        w.ZurueckClick();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // The single expected row shows that units 1 and 3 were not stored. 045002 is house 45 and
    // unit 2 with three digits each. In SQL a NULL in any of the joined columns would make the
    // whole text NULL, so this also proves that all five are filled.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT ENR || '|' || NUTZERNR || '|' || EBEWOHNER || '|' || VNAME || "
                                                     "'|' || ABRART FROM A_EXP WHERE ONR = 45")),
              QStringList{QStringLiteral("2|045002|Mustermann|Max|0")});
    // `haus` was loaded before the choice was saved, so the second dialog has to read the choice
    // from the database. One of three units is chosen, which leaves two.
    TForm_Wohnungen wieder(haus, QStringLiteral("045 -> Haus"));
    EXPECT_EQ(wieder.lbGewaehlt->count(), 1) << "the choice is shown again";
    EXPECT_EQ(wieder.lbUebrig->count(), 2);
}

} // namespace
} // namespace kovaro::test
