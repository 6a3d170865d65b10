// The print commands of the master data windows as a user meets them: the button, the report
// selection's "Drucken", the print dialog's PDF file; the file carries the rows the window lists.
#include "eig_fixture.h"

#include "foundation/tvars.h"
#include "masterdata/dm_3.h"
#include "masterdata/geraete.h"
#include "masterdata/ui/betreut_form.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "masterdata/ui/stamm_blaetter.h"
#include "reports/ui/pr_was3_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/druck_befehl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The owner estate plus one contact, so that the "Adressen - Kontakte" window has a row of its own
// to print.
class MasterdataDruckTest : public OwnerTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it sets up the house and owner rows; the statements below
        // only add to them.
        OwnerTest::SetUp();
        // MATCHING (KNR) overwrites a row that already has number 1, so running this before each
        // test never collides with the row of an earlier one.
        exec(QStringLiteral("UPDATE OR INSERT INTO LIEFERAN (KNR, NAME, VORNAME, BRANCHE, STRASSE, PLZ, ORT, ONR) VALUES "
                            "(1, 'Sanitär Ohm', 'Otto', 'Handwerker', 'Rohrweg 7', '50667', 'Köln', 1) MATCHING (KNR)"));
        // The single category equals the BRANCHE of the contact written above, so the two fit
        // together.
        Vars->Kategorien = std::make_unique<QStringList>(QStringList{"Handwerker"});
    }
};

TEST_F(MasterdataDruckTest, EachListPrintsItsRowsThroughThePrintDialog)
{
    // One window per entry: the text for the trace and file name, a factory, the object name of
    // its print button and the texts the PDF must contain.
    struct Fall
    {
        const char* name;
        // A factory rather than a finished window, so that a window is built when its turn comes
        // and is gone before the next one opens.
        std::function<std::unique_ptr<QWidget>()> fenster;
        const char* knopf;
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Eigentümerverwaltung", [] { return std::unique_ptr<QWidget>(new TEigListDlg); }, "PrintBtn",
         {"Liste der Eigentümer", "Müller", "Hauptstraße 1", "80331 München", "O'Brien"}},
        {"Adressen - Kontakte",
         [] {
             auto d = std::make_unique<TLiefListDlg>();
             // Set before the window is shown; the expected heading "Liste der Adressen -
             // Kontakte" belongs to this mode.
             d->Lieferanten = false;
             return std::unique_ptr<QWidget>(d.release());
         },
         "DruckenBtn", {"Liste der Adressen - Kontakte", "Sanitär Ohm", "Rohrweg 7", "Köln"}},
    };
    DruckBefehl druck({QStringLiteral("TEigListDlg"), QStringLiteral("TLiefListDlg")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/stammdruckXXXXXX"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QWidget> fenster = f.fenster();
        fenster->show();
        // The case name is UTF-8 because of its umlaut and also names the PDF, for example
        // "Eigentümerverwaltung.pdf". The button names are plain ASCII, so Latin-1 is enough for
        // them.
        druck.pruefeKnopf(*fenster, QString::fromLatin1(f.knopf), ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")), f.erwartet);
        fenster->close();
    }
}


// The equipment list, a device's record sheet and the care record of a resident, each through its "Drucken".
TEST_F(MasterdataDruckTest, EquipmentAndCarePrintTheirRecordsThroughThePrintDialog)
{
    // Declared before all windows of this test, so it is destroyed after them.
    TDM_3 dm3(dm());
    // The device is created, read back, filled and saved under the number from Neu. The last block
    // opens the record by that same number.
    const int nr = Geraete::Neu(mainConn());
    GeraetSatz geraet = *Geraete::Lesen(mainConn(), nr);
    geraet.onr = 1;
    geraet.bezeichnung = QStringLiteral("Gastherme Keller");
    geraet.geraetename = QStringLiteral("Haustechnik");
    Geraete::Speichern(mainConn(), geraet);
    // Account and resident share the key ONR 1, KNR 100100, which the care form is given further
    // down.
    exec(QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 100100, 'Bewohner 1', 10) MATCHING (ONR, KNR)"));
    exec(QStringLiteral("UPDATE OR INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME, BVNAME) VALUES (1, 100100, 1, 'Kunz', 'Karl') "
                        "MATCHING (ONR, KNR)"));
    mainConn().commitRetaining();

    DruckBefehl druck({QStringLiteral("TGeraeteList"), QStringLiteral("TBetreutDlg"), QStringLiteral("TGeraetStamm")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/stammdruckXXXXXX"));
    {
        SCOPED_TRACE("Geräteverwaltung");
        TLiegListDlg liste;
        TLiegEdDlg ed(&liste);
        // The list and the edit dialog know each other; the dialog is declared second and so is
        // destroyed before the list it points to.
        liste.setEdDlg(&ed);
        // House 1 is the ONR given to the device above, so the list has "Gastherme Keller" to
        // show.
        liste.Onr = 1;
        liste.Enr = -1;
        liste.show();
        druck.pruefeKnopf(liste, QStringLiteral("DruckenBtn"), ordner.filePath(QStringLiteral("geraete.pdf")),
                          {QStringLiteral("Geräteliste"), QStringLiteral("Gastherme Keller"), QStringLiteral("Haustechnik")});
        liste.reject();
    }
    {
        SCOPED_TRACE("Betreutes Wohnen");
        TBetreutForm form;
        // The key must be in place before show(), as it tells the form which resident it deals
        // with.
        form.ONR = 1;
        form.KNR = 100100;
        form.show();
        // The test types these values and never saves them itself. "Kunze" differs from the stored
        // BNAME "Kunz", which could not satisfy the search for "Kunze", so the PDF must reflect
        // what the form holds.
        form.edit(QStringLiteral("GEBURTSNAME"))->setText(QStringLiteral("Kunze"));
        form.edit(QStringLiteral("GEBURTSORT"))->setText(QStringLiteral("Bad Tölz"));
        auto* knopf = form.findChild<QAbstractButton*>(QStringLiteral("DruckenBtn"));
        ASSERT_NE(knopf, nullptr);
        // This block drives the dialogs itself instead of calling pruefeKnopf, because the report
        // selection needs a second answer after the print.
        ModalDriver fahrer;
        // The selection comes back after each print until it is closed with "Abbruch".
        const Druckergebnis e = druck.drucke(fahrer, [&] {
            // Registered before the click, since the click is what brings up the windows this
            // handler has to close.
            fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnAbbruch->click(); });
            knopf->click();
        }, ordner.filePath(QStringLiteral("betreut.pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : {QStringLiteral("Betreutes Wohnen"), QStringLiteral("Kunze"), QStringLiteral("Bad Tölz")})
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
        form.AbbruchClick();
    }
    {
        SCOPED_TRACE("Gerätedaten");
        TLiegListDlg liste;
        TLiegEdDlg ed(&liste);
        liste.setEdDlg(&ed);
        ModalDriver fahrer;
        // The record sheet is printed from the open record; its selection returns after the print.
        fahrer.then<TLiegEdDlg>([](TLiegEdDlg& d) {
            auto* knopf = d.findChild<QAbstractButton*>(QStringLiteral("DruckenBtn"));
            ASSERT_NE(knopf, nullptr);
            knopf->click();
            d.AbbruchClick();
        });
        const Druckergebnis e = druck.drucke(fahrer, [&] {
            fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnAbbruch->click(); });
            // Opens the record dialog that the first handler answers. The handler registered one
            // line above is for the selection that returns once the sheet is printed.
            ed.EditGeraet(nr);
        }, ordner.filePath(QStringLiteral("geraet.pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : {QStringLiteral("Gerätestammblatt"), QStringLiteral("Gastherme Keller"), QStringLiteral("Haustechnik")})
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
    }
}


// "Drucken" of "Stammdaten Haus": the sheets chosen in "Wählen Sie einen oder mehrere Berichte", both
// in one job through the print dialog.
TEST_F(MasterdataDruckTest, TheHouseSheetsPrintAsOneJobThroughThePrintDialog)
{
    // The first report since the start: the letterhead still names the manager.
    exec(QStringLiteral("UPDATE VERWALTER SET VERWNAME = 'Hausverwaltung Sommer', VERWSTR = 'Marktplatz 3', VERWORT = '04109 Leipzig' "
                        "WHERE NR = %1")
             .arg(Vars->AktVerwalter));
    // Held until the end of the test so that the list module exists during the whole print job.
    const MitListenModul listen;
    DruckBefehl druck({QStringLiteral("THStammDlg1"), QStringLiteral("THStammDlg2")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/stammdruckXXXXXX"));
    ModalDriver fahrer;
    // Ticks both sheets before printing; with one box ticked the page count below would not reach
    // 2.
    fahrer.then<TPrWas3Dlg>([](TPrWas3Dlg& w) {
        w.CheckBox[0]->setChecked(true);
        w.CheckBox[1]->setChecked(true);
        w.DruckenBtn->click();
    });
    // The house sheets are started by a direct call for house 1, so no window or button is needed
    // here.
    const Druckergebnis e = druck.drucke(
        fahrer, [] { HausDatenblaetterDrucken(nullptr, 1, QStringLiteral("001 Haus 1"), {}); },
        ordner.filePath(QStringLiteral("hausdaten.pdf")), false);
    EXPECT_EQ(e.offen, 0);
    EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
    // The last three texts come from the VERWALTER row updated above, so they show that the
    // letterhead was filled from the current manager.
    for (const QString& t : {QStringLiteral("Stammdaten Haus"), QStringLiteral("Hauptstraße 1"), QStringLiteral("80331 München"),
                             QStringLiteral("Hausverwaltung Sommer"), QStringLiteral("Marktplatz 3"), QStringLiteral("04109 Leipzig")})
        EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString();
    // The extracted text is expected to hold one form feed per sheet: two sheets, two form feeds.
    EXPECT_EQ(e.text.count(u'\f'), 2) << "both sheets in the one file";
    // The street stands once in a letterhead, so a count of 2 means neither sheet went without it.
    EXPECT_EQ(e.text.count(QStringLiteral("Marktplatz 3")), 2) << "on each sheet";
}

} // namespace
} // namespace kovaro::test
