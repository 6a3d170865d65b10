// The recipient choice: loading residents and owners under the send mode's permissions, the
// person filters and dunning levels, reading chosen lines back, the search, and the dialog's
// preparing, moving and confirming.
#include "bookkeeping/dm_2.h"
#include "documents/an_wen_empfaenger.h"
#include "documents/serienbrief_daten.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "foundation/tvars.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/ui/search_box.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QRadioButton>

namespace kovaro::test {
namespace {

/// Three houses:
///   1 rental house: Müller (100100, e-mail permitted), Berger (100200, fax permitted, marked for
///     the increase letter), a resident without name (100300), former resident Alt (100103);
///   2 owners' association: owners Schmidt (200100, e-mail), Weber (200200, no permission);
///   3 mixed house: resident Kraus (100100, e-mail), owner Huber (200100, fax).
/// Dunning: Müller level 2 owing 120.00, Berger level 2 owing 40.00, the nameless one level 2
/// owing 300.00, Kraus level 1 owing 500.00.
class AnWenTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* sql : {
                 "INSERT INTO EIGADR (EIGNR, ENAME, EEMAIL, EMAIL_JA) VALUES (901, 'Schmidt', 'eva@schmidt.de', 'J')",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EEMAIL, EMAIL_JA) VALUES (902, 'Weber', 'w@weber.de', 'N')",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EFAX, FAX_JA) VALUES (903, 'Huber', '089 1', 'J')",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (1, 'Mietshaus', 'Gartenweg 5', 0)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (2, 'WEG Ring', 'Ringstr. 1', 1)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (3, 'Gemischt', 'Bergweg 2', 2)",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 3, 100300, 200300, 'DG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 1, 100100, 200100, 'EG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 2, 100200, 200200, 'OG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (3, 1, 100100, 200100, 'Dach')",
                 "UPDATE BEWOHNER SET BNAME = 'Müller', BEMAIL = 'max@mueller.de', EMAIL_JA = 'J' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE BEWOHNER SET BNAME = 'Berger', BFAX = '089 2', FAX_JA = 'J', DRUCKWAS = 1 WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE BEWOHNER SET BNAME = 'Kraus', BEMAIL = 'k@kraus.de', EMAIL_JA = 'J' WHERE ONR = 3 AND KNR = 100100",
                 "INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ) VALUES (1, 100103, 1, 60, 'Alt')",
                 "INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME) VALUES (1, 100103, 1, 'Alt')",
                 "UPDATE EIGENTUEMER SET EIGNR = 901 WHERE ONR = 2 AND KNR = 200100",
                 "UPDATE EIGENTUEMER SET EIGNR = 902 WHERE ONR = 2 AND KNR = 200200",
                 "UPDATE EIGENTUEMER SET EIGNR = 903 WHERE ONR = 3 AND KNR = 200100",
                 "UPDATE KONTEN SET KBEZ = 'Müller' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE KONTEN SET KBEZ = 'Berger' WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE KONTEN SET KBEZ = '' WHERE ONR = 1 AND KNR = 100300",
                 "UPDATE KONTEN SET KBEZ = 'Kraus' WHERE ONR = 3 AND KNR = 100100",
                 "UPDATE KONTEN SET KBEZ = 'Schmidt' WHERE ONR = 2 AND KNR = 200100",
                 "UPDATE KONTEN SET KBEZ = 'Weber' WHERE ONR = 2 AND KNR = 200200",
                 "UPDATE KONTEN SET KBEZ = 'Huber' WHERE ONR = 3 AND KNR = 200100",
                 "UPDATE KONTEN SET KMAHNSTUFE = 2, OPBETRAG = 120 WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE KONTEN SET KMAHNSTUFE = 2, OPBETRAG = 40 WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE KONTEN SET KMAHNSTUFE = 2, OPBETRAG = 300 WHERE ONR = 1 AND KNR = 100300",
                 "UPDATE KONTEN SET KMAHNSTUFE = 1, OPBETRAG = 500 WHERE ONR = 3 AND KNR = 100100",
                 "INSERT INTO LIEFERAN (KNR, NAME, ORT) VALUES (12, 'Bernd Bau', 'Ulm')",
             })
            execSql(mainConn(), QString::fromUtf8(sql));
        Vars->MahnenAb = 50;
    }

    static AnWenListen laden(const AnWenLadeOptionen& o) { return LadeEmpfaenger(mainConn(), o); }

    /// A dialog for recipient group `gruppe` in send mode `ausgabe`.
    std::unique_ptr<TAnWenDlg> dialog(int gruppe, int ausgabe = kBerichtDruck)
    {
        auto d = std::make_unique<TAnWenDlg>();
        d->Werte.EmpfaengerGruppe = gruppe;
        d->Werte.BerichtAusgabe = ausgabe;
        return d;
    }
};

const QString kMueller = QStringLiteral("H001 B.001.00 Müller");
const QString kBerger = QStringLiteral("H001 B.002.00 Berger");
const QString kOhneName = QStringLiteral("H001 B.003.00");
const QString kKraus = QStringLiteral("H003 B.001.00 Kraus");

TEST_F(AnWenTest, PermissionsOfTheSendModeDecideListAndAddress)
{
    AnWenLadeOptionen o;
    o.berichtAusgabe = kBerichtEMail;
    // Residents without permission stay available, marked as lines without an address.
    AnWenListen l = laden(o);
    EXPECT_EQ(l.rechts, (QStringList{kMueller + " <max@mueller.de>", kKraus + " <k@kraus.de>"}));
    EXPECT_EQ(l.links, (QStringList{kBerger + " (E-Mail nicht erlaubt)", kOhneName + " (E-Mail nicht erlaubt)"}));

    o.berichtAusgabe = kBerichtFax;
    l = laden(o);
    EXPECT_EQ(l.rechts, QStringList{kBerger + " <Fax: 089 2>"});
    EXPECT_EQ(l.links, (QStringList{kMueller + " (Fax nicht erlaubt)", kOhneName + " (Fax nicht erlaubt)",
                                    kKraus + " (Fax nicht erlaubt)"}));
    // A permission without an address is chosen, but its line says what it lacks.
    execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BEMAIL = ' ' WHERE ONR = 3 AND KNR = 100100"));
    o.berichtAusgabe = kBerichtEMail;
    EXPECT_EQ(laden(o).rechts, (QStringList{kMueller + " <max@mueller.de>", kKraus + " (ohne E-Mail-Adresse)"}));
    execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BEMAIL = 'k@kraus.de' WHERE ONR = 3 AND KNR = 100100"));
    EXPECT_TRUE(EMailAdresseAusZeile(kKraus + " (ohne E-Mail-Adresse)").isEmpty());
    EXPECT_TRUE(FaxAdresseAusZeile(kKraus + " (ohne Fax-Nummer)", QStringLiteral("fax.example.org"), 1).isEmpty());

    // Owners without permission are not listed at all; the owner of the case is chosen only on
    // the first showing.
    o.bewohner = false;
    o.berichtAusgabe = kBerichtEMail;
    o.eigentuemerKnr = 200100;
    l = laden(o);
    EXPECT_EQ(l.rechts, QStringList{QStringLiteral("H002 E.001.00 Schmidt <eva@schmidt.de>")});
    EXPECT_TRUE(l.links.isEmpty());
    o.ersteAnzeige = false;
    l = laden(o);
    EXPECT_TRUE(l.rechts.isEmpty());
    EXPECT_EQ(l.links, QStringList{QStringLiteral("H002 E.001.00 Schmidt <eva@schmidt.de>")});

    // Print mode: every owner, the case's account chosen (in every house listed); with "Zeige
    // Empfänger ohne" only those lacking the permission.
    o.berichtAusgabe = kBerichtDruck;
    o.ersteAnzeige = true;
    l = laden(o);
    EXPECT_EQ(l.rechts, (QStringList{QStringLiteral("H002 E.001.00 Schmidt"), QStringLiteral("H003 E.001.00 Huber")}));
    EXPECT_EQ(l.links, QStringList{QStringLiteral("H002 E.002.00 Weber")});

    o.bewohner = true;
    o.ohneErlaubnis = true;
    const struct
    {
        AnWenOhne ohne;
        QStringList rechts;
    } faelle[] = {
        {AnWenOhne::EMailUndFax, {kOhneName}},
        {AnWenOhne::EMail, {kBerger, kOhneName}},
        {AnWenOhne::Fax, {kMueller, kOhneName, kKraus}},
    };
    for (const auto& f : faelle) {
        o.ohne = f.ohne;
        l = laden(o);
        EXPECT_EQ(l.rechts, f.rechts) << int(f.ohne);
        EXPECT_EQ(l.links.size() + l.rechts.size(), 4);
    }
}

TEST_F(AnWenTest, HousesSortsAndPersonFilters)
{
    AnWenLadeOptionen o;
    o.ohneErlaubnis = false;
    // "<alle>": each line with its own house, by house and account; by name across the houses.
    EXPECT_EQ(laden(o).rechts, (QStringList{kMueller, kBerger, kOhneName, kKraus}));
    o.nachName = true;
    EXPECT_EQ(laden(o).rechts, (QStringList{kOhneName, kBerger, kKraus, kMueller}));
    o.nachName = false;
    o.onr = 3;
    EXPECT_EQ(laden(o).rechts, QStringList{kKraus});
    // An association lists no residents, a rental house no owners.
    o.onr = 2;
    EXPECT_TRUE(laden(o).rechts.isEmpty());
    o.bewohner = false;
    o.onr = 1;
    EXPECT_TRUE(laden(o).links.isEmpty());

    o.bewohner = true;
    o.onr = -1;
    o.personen = AnWenPersonen::Fruehere;
    EXPECT_EQ(laden(o).rechts, QStringList{QStringLiteral("H001 B.001.03 Alt")});
    o.personen = AnWenPersonen::Alle;
    EXPECT_EQ(laden(o).rechts.size(), 5);
    o.personen = AnWenPersonen::Erhoehung;
    EXPECT_EQ(laden(o).rechts, QStringList{kBerger});
}

TEST_F(AnWenTest, DunningModeByLevelMinimumAndName)
{
    AnWenLadeOptionen o;
    o.mahnModus = true;
    o.mahnenAb = Money::fromCents(5000);
    // Level 2: Berger owes too little, the nameless one is never dunned; print mode allows all.
    o.mahnstufe = 2;
    AnWenListen l = laden(o);
    EXPECT_EQ(l.rechts, QStringList{kMueller});
    EXPECT_TRUE(l.links.isEmpty());
    o.mahnenAb = Money::fromCents(4000);
    EXPECT_EQ(laden(o).rechts, (QStringList{kMueller, kBerger}));
    o.mahnstufe = 1;
    EXPECT_EQ(laden(o).rechts, QStringList{kKraus});
    // No level chosen: nobody. In e-mail mode a dunned resident without permission is left out.
    o.mahnstufe = 0;
    EXPECT_TRUE(laden(o).rechts.isEmpty());
    o.mahnstufe = 2;
    o.berichtAusgabe = kBerichtEMail;
    l = laden(o);
    EXPECT_EQ(l.rechts, QStringList{kMueller + " <max@mueller.de>"});
    EXPECT_TRUE(l.links.isEmpty());
}

TEST_F(AnWenTest, ChosenLinesReadBackToHouseAccountAndUnit)
{
    const struct
    {
        const char* zeile;
        int onr, knr, enr;
    } faelle[] = {
        {"H005 B.001.00 Müller", 5, 100100, 1},
        {"H012 E.003.01 Weber <w@weber.de>", 12, 200301, 3},
        {"H001 B.003.00", 1, 100300, 3}, // no name: the account is still there
        {"H001 ", 1, -1, -1},
        {"Bernd Bau", -1, -1, -1},
    };
    for (const auto& f : faelle) {
        const EmpfaengerKonto k = ParseEmpfaengerZeile(QString::fromUtf8(f.zeile));
        EXPECT_EQ(k.onr, f.onr) << f.zeile;
        EXPECT_EQ(k.knr, f.knr) << f.zeile;
        EXPECT_EQ(k.enr, f.enr) << f.zeile;
    }
    const EmpfaengerKonto k = ParseKontoText(QStringLiteral("E.002.00 Weber"));
    EXPECT_EQ(k.knr, 200200);
    EXPECT_EQ(k.enr, 2);
    EXPECT_EQ(k.onr, -1);
    // The line of a nameless resident carries its account, the name is only left out.
    EXPECT_EQ(EmpfaengerZeile(7, QStringLiteral("B.004.00"), QStringLiteral("  ")), QStringLiteral("H007 B.004.00"));
}

TEST_F(AnWenTest, PrepareFillsTheHouseChoiceAndLoadsOnce)
{
    auto d = dialog(1);
    d->ObjektNr = 3;
    EXPECT_TRUE(d->Prepare());
    ASSERT_EQ(d->HausCBox->count(), 4);
    EXPECT_EQ(d->HausCBox->itemText(0), QStringLiteral("<alle>"));
    EXPECT_EQ(d->HausCBox->currentText(), QStringLiteral("003 Gemischt, Bergweg 2"));
    EXPECT_EQ(d->Ausgewaehlt(), QStringList{kKraus});

    // "<alle>" and then one house by the combo, each reloading the lists.
    d->HausCBox->setCurrentIndex(0);
    EXPECT_EQ(d->ObjektNr, -1);
    EXPECT_EQ(d->Ausgewaehlt().size(), 4);
    d->HausCBox->setCurrentIndex(1);
    EXPECT_EQ(d->ObjektNr, 1);
    EXPECT_EQ(d->Werte.AktHausArt, 0);
    EXPECT_EQ(d->Ausgewaehlt(), (QStringList{kMueller, kBerger, kOhneName}));
    // Owners in a rental house: the hint says what to choose.
    d->dxBarComboEmpfaender->setCurrentIndex(1);
    EXPECT_EQ(d->Werte.EmpfaengerGruppe, 2);
    EXPECT_EQ(d->SrcLabel->text(), QStringLiteral("Eigentümer:"));
    EXPECT_EQ(d->DstLabel->text(), QStringLiteral("Ausgewählte Eigentümer:"));
    EXPECT_TRUE(d->LabelWEGPro->isVisibleTo(d.get()));
    EXPECT_EQ(d->LabelWEGPro->text(), QStringLiteral("Miethaus, bitte Empfänger: Bewohner einstellen"));

    // A house the manager does not have: "<alle>".
    auto d2 = dialog(1);
    d2->ObjektNr = 99;
    d2->Prepare();
    EXPECT_EQ(d2->HausCBox->currentIndex(), 0);
    EXPECT_EQ(d2->ObjektNr, -1);
}

TEST_F(AnWenTest, DunningDialogChoosesByThePresetLevel)
{
    auto d = dialog(1);
    d->MahnModus = true;
    d->Mahnstufe = 2;
    d->ObjektNr = -1;
    d->Prepare();
    EXPECT_TRUE(d->Mahn2RButton->isChecked());
    EXPECT_EQ(d->Ausgewaehlt(), QStringList{kMueller});
    d->Mahn1RButton->setChecked(true);
    EXPECT_EQ(d->Ausgewaehlt(), QStringList{kKraus});
    d->OKBtnClick();
    EXPECT_EQ(d->Mahnstufe, 1);
    EXPECT_EQ(d->MahnstufeLauf, 1);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The grid holds exactly the chosen one.
    EXPECT_EQ(d->serienBrForm().rowCount(), 1);
}

TEST_F(AnWenTest, OwnersPreselectedOnlyUntilTheFirstConfirmedChoice)
{
    auto d = dialog(2);
    d->ObjektNr = 2;
    d->EigentuemerKnr = 200200;
    d->Prepare();
    EXPECT_EQ(d->Ausgewaehlt(), QStringList{QStringLiteral("H002 E.002.00 Weber")});
    EXPECT_EQ(d->Verfuegbar(), QStringList{QStringLiteral("H002 E.001.00 Schmidt")});
    EXPECT_TRUE(d->ersteAnzeige());
    d->OKBtnClick();
    EXPECT_FALSE(d->ersteAnzeige());
    EXPECT_FALSE(d->listenGeaendert());
    d->LoadEmpfaenger();
    EXPECT_TRUE(d->Ausgewaehlt().isEmpty());
    EXPECT_EQ(d->Verfuegbar().size(), 2);
}

TEST_F(AnWenTest, MovingKeepsOrderAndSelectsTheNextLine)
{
    auto d = dialog(1);
    d->ObjektNr = -1;
    d->CheckBoxEmailFaxErlaubnis->setChecked(false);
    d->Prepare();
    d->MoveSelected(d->BDstList, d->BSrcList, true);
    EXPECT_TRUE(d->Ausgewaehlt().isEmpty());
    EXPECT_FALSE(d->BExcludeBtn->isEnabled());
    // Lines 1 and 3 go right in their order; the line now at position 1 is selected.
    d->BSrcList->item(1)->setSelected(true);
    d->BSrcList->item(3)->setSelected(true);
    d->MoveSelected(d->BSrcList, d->BDstList);
    EXPECT_EQ(d->Ausgewaehlt(), (QStringList{kBerger, kKraus}));
    EXPECT_EQ(TAnWenDlg::GetFirstSelection(d->BSrcList), 1);
    EXPECT_EQ(d->BSrcList->item(1)->text(), kOhneName);
    // The last line moved: the selection is clamped to the new last line.
    d->BSrcList->clearSelection();
    d->BSrcList->item(1)->setSelected(true);
    d->MoveSelected(d->BSrcList, d->BDstList);
    EXPECT_EQ(TAnWenDlg::GetFirstSelection(d->BSrcList), 0);
    EXPECT_TRUE(d->listenGeaendert());
    EXPECT_TRUE(d->BIncludeBtn->isEnabled());
}

TEST_F(AnWenTest, SearchMovesAndMarksWhatItFinds)
{
    auto d = dialog(1);
    d->ObjektNr = -1;
    d->Prepare();
    d->MoveSelected(d->BDstList, d->BSrcList, true);
    // Entering the search box starts the search.
    QFocusEvent hinein(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(d->SuchF4Edit, &hinein);
    EXPECT_TRUE(d->AlleBitBtn->isVisibleTo(d.get()));
    EXPECT_TRUE(d->LabelSuchInfo->isVisibleTo(d.get()));

    const auto suche = [&](const QString& text) {
        d->SuchF4Edit->setText(text);
        d->SearchEmpfaenger();
    };
    // Nothing found: both lists keep their lines, nothing selected.
    suche(QStringLiteral("Zimmermann"));
    EXPECT_EQ(d->Verfuegbar().size(), 4);
    EXPECT_TRUE(d->Ausgewaehlt().isEmpty());
    EXPECT_EQ(TAnWenDlg::GetFirstSelection(d->BSrcList), -1);
    // Two lines found in upper case: moved right and marked there.
    suche(QStringLiteral("b.001.00"));
    EXPECT_EQ(d->Ausgewaehlt(), (QStringList{kMueller, kKraus}));
    EXPECT_EQ(d->BDstList->selectedItems().size(), 2);
    EXPECT_TRUE(d->BSrcList->selectedItems().isEmpty());
    // Quotes and percent signs are plain characters.
    EXPECT_EQ(EmpfaengerTreffer({QStringLiteral("H001 B.004.00 O'Neil 50%"), QStringLiteral("H001 B.005.00 Oneil 50")},
                                QStringLiteral("'neil 50%")),
              QList<int>{0});
    suche(QStringLiteral("%'"));
    EXPECT_EQ(d->Ausgewaehlt().size(), 2);
    // Ending the search only clears the marks.
    d->SucheBeenden();
    EXPECT_FALSE(d->AlleBitBtn->isVisibleTo(d.get()));
    EXPECT_TRUE(d->BDstList->selectedItems().isEmpty());
    EXPECT_EQ(d->Ausgewaehlt().size(), 2);
}

TEST_F(AnWenTest, ASingleKnownContactSkipsTheDialog)
{
    auto d = dialog(3);
    d->Werte.EinzelEmpfaenger = true;
    d->Kontakte = QList<int>{12};
    EXPECT_FALSE(d->Prepare());
    ASSERT_EQ(d->Ausgewaehlt().size(), 1);
    EXPECT_TRUE(d->Ausgewaehlt().first().startsWith(QStringLiteral("Bernd Bau")));
    EXPECT_TRUE(d->Verfuegbar().isEmpty());
    EXPECT_TRUE(d->Execute());
    // Without the switch the dialog is needed.
    auto d2 = dialog(3, kBerichtFax);
    d2->Werte.EinzelEmpfaenger = false;
    d2->Kontakte = QList<int>{12};
    EXPECT_TRUE(d2->Prepare());
}

TEST_F(AnWenTest, OkWithoutChosenRecipientsSaysWhyAndStaysOpen)
{
    for (const auto& [ausgabe, hinweis] : {std::pair{kBerichtEMail, "ob eine gültige EMail Adresse eingegeben ist."},
                                           std::pair{kBerichtFax, "ob eine Fax-Nr. eingegeben ist."}}) {
        messages->clear();
        auto d = dialog(1, ausgabe);
        d->ListenVorgegeben = true;
        d->Prepare();
        d->OKBtnClick();
        EXPECT_EQ(d->result(), 0);
        ASSERT_EQ(messages->texts().size(), 2);
        EXPECT_EQ(messages->texts()[0],
                  QStringLiteral("Funktion nicht möglich. Es sind keine Empfänger in der rechten Auswahlliste vorhanden."));
        EXPECT_TRUE(messages->texts()[1].endsWith(QString::fromUtf8(hinweis))) << messages->texts()[1].toStdString();
    }
    // With available lines left only the first message shows.
    messages->clear();
    auto d = dialog(1, kBerichtEMail);
    d->ListenVorgegeben = true;
    d->Prepare();
    d->SetListen({kMueller}, {});
    d->OKBtnClick();
    EXPECT_EQ(messages->texts().size(), 1);
}

TEST_F(AnWenTest, FilingQuestionConfirmsOrCancelsThePrintChoice)
{
    for (const bool ja : {true, false}) {
        auto d = dialog(1);
        d->ObjektNr = 1;
        d->VorlageName = QStringLiteral("Mieterbrief");
        int anzahl = -1;
        d->NachweisAbfrage = [&](const QString& betreff, const QString&, int n) {
            EXPECT_EQ(betreff, QStringLiteral("Mieterbrief"));
            anzahl = n;
            return ja;
        };
        ModalDriver driver;
        driver.then<TAnWenDlg>([](TAnWenDlg& dlg) {
            EXPECT_EQ(dlg.OKBtn->text(), QStringLiteral("&Drucken"));
            EXPECT_TRUE(dlg.PanelNachweis->isVisible());
            EXPECT_TRUE(dlg.PanelEMailFax->isVisible());
            EXPECT_FALSE(dlg.LabelEmpfAusw->isVisible());
            dlg.CheckBoxNachweis->setChecked(true);
            dlg.OKBtnClick();
        });
        EXPECT_EQ(d->Execute(), ja);
        EXPECT_EQ(anzahl, 3);
        EXPECT_EQ(d->serienBrForm().rowCount(), 3);
    }
}

TEST_F(AnWenTest, DunningWindowFitsTheSmallScreen)
{
    auto d = dialog(1);
    d->MahnModus = true;
    d->Mahnstufe = 2;
    d->ObjektNr = -1;
    d->Prepare();
    d->show();
    EXPECT_LE(d->width(), 1024);
    EXPECT_LE(d->height(), kSmallScreenHeight);
    EXPECT_TRUE(d->PanelMahnen->isVisible());
    EXPECT_FALSE(RibbonGroup::itemBox(d->cbBEAktuell)->isVisible());
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("an_wen_dlg_mahnen")));
}

TEST_F(AnWenTest, EMailChoiceShowsTheLinesWithoutAddressOnTheSmallScreen)
{
    auto d = dialog(1, kBerichtEMail);
    d->ObjektNr = 1;
    d->Prepare();
    d->show();
    EXPECT_EQ(d->BSrcList->item(0)->text(), kBerger + " (E-Mail nicht erlaubt)");
    EXPECT_LE(d->width(), 1024);
    EXPECT_LE(d->height(), kSmallScreenHeight);
    EXPECT_TRUE(textsFit(d.get(), QStringLiteral("an_wen_dlg_email")));
}

} // namespace
} // namespace kovaro::test
