// The pages "Mietüberschuß überweisen", "Abrechnung mit Eigentümer" and "Abstimmliste
// Garantiemieten" of the letting window: their lists, runs, messages and printed layouts.
#include "sev_ueb_last_fixture.h"

#include "foundation/db/query.h"
#include "lettingmanagement/ui/sev_abrechnung_seite.h"
#include "lettingmanagement/ui/sev_abstimm_seite.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_kauszug_dlg.h"
#include "lettingmanagement/ui/sev_mietueberschuss_seite.h"
#include "lettingmanagement/ui/sev_soll_bu_seite.h"
#include "reports/page_renderer.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kovaro::test {
namespace {

// Drives the pages of the letting window against a test database and compares lists, stored
// postings, messages and printed text with figures worked out by hand. Each test writes its
// postings with zeile, commits them, picks a page with SeiteWaehlen and then calls the page's
// click handlers or presses its buttons. SetUp swaps the window's print callback for drucke, which
// leaves the report kind in typ, the text in gedruckt and the page count in seitenZahl. These
// members hold the latest print only, so check one print before starting the next.
class SevAbrechnungSeitenTest : public SevUebLastFixture
{
protected:
    // Existing postings are removed first, so the sums in the tests come from the rows of zeile
    // alone. The data is committed before Vorbereiten, and a failure there ends the test before
    // its body runs.
    void SetUp() override
    {
        SevUebLastFixture::SetUp();
        sql(QStringLiteral("delete from SEVMIETEN"));
        sql(QStringLiteral("update or insert into EIGADR (EIGNR, ENAME, EVNAME, EANREDE, EBRIEFAN, ESTR, EPLZORT) values "
                           "(1, 'Schäfer', 'Erben', 'Familie', 'Sehr geehrte Familie', 'Am Hang 3', '50999 Köln') "
                           "matching (EIGNR)"));
        // There is no where clause, so all contracts get the same opening and closing text; the
        // owner's letter is checked for both.
        sql(QStringLiteral("update SEVERTRAG set ABRTEXTVOR='anbei erhalten Sie die Abrechnung Ihrer Wohnung.', "
                           "ABRTEXTNACH='Der Überschuss wurde Ihrem Konto gutgeschrieben.'"));
        mainConn().commitRetaining();
        // Must match the ONR 1 that zeile writes into each posting.
        Vars->AktObjekt = 1;
        ASSERT_TRUE(fenster.Vorbereiten());
        // The window's own handler has to be saved before the next line replaces it; the print
        // dialog test puts it back.
        programmDruck = fenster.BerichtDrucken;
        fenster.BerichtDrucken = [this](const QString& t, const reports::BerichtKopf& kopf) { drucke(t, kopf); };
    }
    // Adds one posting without committing, so the caller commits once after its last row. The date
    // goes into both DATUM and BUCHDATUM, which means that a row of status 0 has a booking date
    // here too.
    static void zeile(int bnr, int sevKnr, int knr, const QString& betrag, int status, const QString& datum, const QString& text,
                      int bank = 1)
    {
        // %1 stands twice, so the voucher number equals BNR, and %8 fills both dates. JAHRMONAT
        // stays 202403 whatever the date, so a test with rows of 2010 rests on their dates and not
        // on this column.
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, BETRAG, TEXT, STATUS, DATUM, BUCHDATUM, JAHRMONAT, "
                           "BELEGNR) values (%1, 1, %2, %3, %4, %5, '%6', %7, '%8', '%8', 202403, %1)")
                .arg(bnr)
                .arg(sevKnr)
                .arg(knr)
                .arg(bank)
                .arg(betrag, text)
                .arg(status)
                .arg(datum));
    }
    /// Prints the shipped layout of the report kind to a PDF and keeps its text.
    void drucke(const QString& t, const reports::BerichtKopf& kopf)
    {
        // Maps the report kind the window asks for to the number of its layout resource. A kind
        // that is not listed here stops the print at the assertion below, so a new report needs an
        // entry.
        const QHash<QString, QString> nummer = {{QStringLiteral("SEVMUListeDrucken"), QStringLiteral("911")},
                                                {QStringLiteral("TSEVAbrechnungEig"), QStringLiteral("912")},
                                                {QStringLiteral("TSEVAbrechnungVerw"), QStringLiteral("913")},
                                                {QStringLiteral("SEVAbstimmGarantiemiete"), QStringLiteral("914")},
                                                {QStringLiteral("SEVAbstimmMindestMietGarantie"), QStringLiteral("915")}};
        // Set and cleared before the first assertion: a failed ASSERT leaves only this function
        // and the test goes on, so the text of an earlier print must not be there to satisfy its
        // checks.
        typ = t;
        gedruckt.clear();
        ASSERT_TRUE(nummer.contains(t)) << t.toStdString();
        QFile datei(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nummer[t]));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        // The heading has to be in place before prepare builds the pages from the layout.
        fenster.AbrReportDesignerDialog().kopf = kopf;
        QString fehler;
        const auto seiten = fenster.AbrReportDesignerDialog().prepare(QString::fromUtf8(datei.readAll()), &fehler);
        ASSERT_TRUE(seiten) << fehler.toStdString();
        // With KOVARO_LAYOUT_OUT set, the PDFs go to that directory and can be looked at after the
        // run; otherwise they vanish with the temporary directory. The name is the layout number,
        // so a second print of the same kind overwrites the first.
        const QString ziel = qEnvironmentVariable("KOVARO_LAYOUT_OUT", pdfDir.path()) + u'/' + nummer[t] + QStringLiteral(".pdf");
        ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, ziel, &fehler)) << fehler.toStdString();
        gedruckt = pdfText(ziel);
        seitenZahl = int(seiten->pageCount());
    }
    // Looks for each text as a plain substring, without regard to order or position. The checks
    // are not fatal, so one run names each text that was not found, together with the whole print.
    void erwarteGedruckt(std::initializer_list<const char*> texte)
    {
        for (const char* s : texte)
            EXPECT_TRUE(gedruckt.contains(QString::fromUtf8(s))) << s << "\n" << gedruckt.toStdString();
    }

    // Constructed with the fixture, so before SetUp has written its data; that is why loading
    // waits for the call of Vorbereiten.
    TSEVDlg fenster;
    /// The window's own print: the report selection over its report component.
    std::function<void(const QString&, const reports::BerichtKopf&)> programmDruck;
    QTemporaryDir pdfDir;
    QString typ, gedruckt;
    int seitenZahl = 0;
};

// Follows one payout through the three tabs of the page: proposed from the surplus, created with
// status 4, given back with status 2 and finally shown for posting with status 5.
TEST_F(SevAbrechnungSeitenTest, SurplusIsListedAboveTheMinimumAndPaidOutAfterTheQuestion)
{
    // Contract 300101 comes to 1000.00 - 100.00 - 250.00 = 650.00. The rent credit counts although
    // its status is 0, while the expense of 1.00 with status 0 is not deducted.
    zeile(1, 300101, 60, QStringLiteral("1000.00"), 0, QStringLiteral("2024-03-05"), QStringLiteral("Miete März"));
    zeile(2, 300101, 50, QStringLiteral("100.00"), 10, QStringLiteral("2024-03-06"), QStringLiteral("Verwaltung"));
    zeile(3, 300101, 51, QStringLiteral("250.00"), 10, QStringLiteral("2024-03-06"), QStringLiteral("Hausgeld"));
    zeile(4, 300201, 60, QStringLiteral("5.00"), 10, QStringLiteral("2024-03-05"), QStringLiteral("Miete"), 2);
    zeile(5, 300101, 54, QStringLiteral("1.00"), 0, QStringLiteral("2024-03-06"), QStringLiteral("offen"));
    mainConn().commitRetaining();
    TSEVMietueberschussSeite* seite = fenster.mietueberschussSeite();
    ASSERT_NE(seite, nullptr);
    // Set before the page is chosen, so that the list is read with a date after the postings of
    // March 5 and 6.
    seite->DatumStichtagMaskEdit->setText(QStringLiteral("31.03.2024"));
    fenster.SeiteWaehlen(2);
    ASSERT_EQ(seite->anzahlVertraege(), 1); // 5.00 is not above the minimum
    EXPECT_TRUE(textsFit(&fenster, QStringLiteral("sev_mietueberschuss_sollstellen")));

    // Unposted target postings of the bank: answered No, nothing is written.
    seite->MietUeberschussSollstellenClick();
    // The question comes from rows with status 0. The closing message appears after a No as well
    // and then reports 0, so the count in it matters and not just its presence.
    EXPECT_TRUE(messages->saw(QStringLiteral("noch nicht gebucht")));
    EXPECT_TRUE(messages->saw(QStringLiteral("0 Sollstellung(en) erzeugt.")));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where KNR=53")), 0);
    EXPECT_EQ(seite->anzahlVertraege(), 1);

    // Forgets the messages of the first run, which could otherwise satisfy the check after the
    // second one.
    messages->clear();
    messages->answer(mrYes);
    seite->MietUeberschussSollstellenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("1 Sollstellung(en) erzeugt.")));
    EXPECT_EQ(spalte(QStringLiteral("select BETRAG || ':' || STATUS from SEVMIETEN where KNR=53")), QStringList{QStringLiteral("650.00:4")});
    // The payout has status 4 and is not yet posted, but it already uses up the surplus; otherwise
    // a second click would pay the 650.00 again.
    EXPECT_EQ(seite->anzahlVertraege(), 0);
    // A lower minimum recomputes: the paid contract stays out, the 5.00 contract comes in.
    seite->MinBetragNumberEdit->setValue(4.0);
    // Changing the value is enough to rebuild the list, no further click is needed.
    EXPECT_EQ(seite->anzahlVertraege(), 1);

    // The transfer tab lists the payout, prints it and gives it back to the ordinary postings.
    seite->PageControlMietgutschrift->setCurrentIndex(1);
    // The number in the tab title follows the list: 1 here, and 0 once the payout has been given
    // back.
    EXPECT_EQ(seite->UebTabs->tabText(0), QStringLiteral("Überweisungen (1)"));
    // CellText is given no row and reads the current one, so the row has to be set first.
    u1->SEVUebMietUeberSchussIBDataSet.setCurrentRow(0);
    EXPECT_EQ(DatasetTableModel::CellText(u1->SEVUebMietUeberSchussIBDataSet, u1->SEVUebMietUeberSchussIBDataSet.fieldIndex(QStringLiteral("STATUS"))),
              QStringLiteral("Neu")); // waiting for its transfer
    EXPECT_TRUE(textsFit(&fenster, QStringLiteral("sev_mietueberschuss_ueberweisen")));
    seite->UebListeDruckenClick();
    EXPECT_EQ(typ, QStringLiteral("SEVMUListeDrucken"));
    erwarteGedruckt({"Anzeigen pro BLZ: Sparkasse KölnBonn", "Mietüberschuß S.001.01 Schäfer Erben, Whg 1", "650,00", "Anzahl: 1"});
    messages->answer(mrYes);
    seite->UebLoeschenClick();
    // The handler does not delete the posting: the row is still there and only its status went
    // from 4 to 2.
    EXPECT_EQ(zahl(QStringLiteral("select STATUS from SEVMIETEN where KNR=53")), 2);
    EXPECT_EQ(seite->anzahlUeberweisungen(), 0);
    EXPECT_EQ(seite->UebTabs->tabText(0), QStringLiteral("Überweisungen (0)"));

    // The posting tab shows payouts only.
    sql(QStringLiteral("update SEVMIETEN set STATUS=5 where KNR=53"));
    // Status 5 is written straight into the table to reach the posting tab without running a
    // transfer.
    mainConn().commitRetaining();
    seite->PageControlMietgutschrift->setCurrentIndex(2);
    seite->buchenSeite()->SollBuBankArtCBox->setCurrentIndex(1);
    // Rows 1 and 5 are still unposted with status 0, so a count of 1 shows that they are kept out
    // of this tab.
    EXPECT_EQ(seite->buchenSeite()->anzahl(), 1);
    // isHidden reports an explicit hide even while the window is not on screen; isVisible would be
    // false then for the other buttons too.
    EXPECT_TRUE(seite->buchenSeite()->NeueSollstellungBitBtn->isHidden());
    EXPECT_TRUE(textsFit(&fenster, QStringLiteral("sev_mietueberschuss_buchen")));

    // Leaving the page shows every contract again.
    fenster.SeiteWaehlen(0);
    // Counted on the window and not on the page: contract 300201 is back beside 300101, whatever
    // the minimum left on the page.
    EXPECT_EQ(fenster.anzahlVertraege(), 2);
}

// Moves contracts between the left and right list and prints the right one, first for the owner
// and then for the manager.
TEST_F(SevAbrechnungSeitenTest, OwnerAndManagerStatementsOfTheChosenContracts)
{
    // For the owner, contract 300101 comes to 1000.00 - 100.00 - 300.00 = 600.00. The 15.00 of KNR
    // 61 belongs to the manager's statement only and makes it 615.00 there.
    zeile(1, 300101, 60, QStringLiteral("1000.00"), 0, QStringLiteral("2024-03-05"), QStringLiteral("Miete März"));
    zeile(2, 300101, 50, QStringLiteral("100.00"), 10, QStringLiteral("2024-03-06"), QStringLiteral("Verwaltervergütung"));
    zeile(3, 300101, 53, QStringLiteral("300.00"), 10, QStringLiteral("2024-03-20"), QStringLiteral("Auszahlung"));
    zeile(4, 300101, 61, QStringLiteral("15.00"), 10, QStringLiteral("2024-03-20"), QStringLiteral("Mehrerlös"));
    zeile(5, 300201, 60, QStringLiteral("700.00"), 10, QStringLiteral("2024-03-05"), QStringLiteral("Miete Whg 2"), 2);
    mainConn().commitRetaining();
    TSEVAbrechnungSeite* seite = fenster.abrechnungSeite();
    ASSERT_NE(seite, nullptr);
    fenster.SeiteWaehlen(3);
    // The dates are changed with the page already open, and the list checked next must follow them
    // without a click.
    seite->VonMaskEdit->setDate(QDate(2024, 1, 1));
    seite->BisMaskEdit->setDate(QDate(2024, 12, 31));
    ASSERT_EQ(seite->SrcList->count(), 2);
    // The item keeps the raw entry in its user data, with the amount padded to eight characters by
    // underscores; the visible text shows blanks instead. Code that needs the contract should read
    // the user data.
    EXPECT_EQ(seite->SrcList->item(0)->data(Qt::UserRole).toString(), QStringLiteral("001->S.001.01 Schäfer Erben, Whg 1\t__600,00"));
    EXPECT_TRUE(seite->SrcList->item(0)->text().endsWith(QStringLiteral(" 600,00")));
    EXPECT_FALSE(seite->ExcludeBtn->isEnabled());
    EXPECT_TRUE(textsFit(&fenster, QStringLiteral("sev_abrechnung_eigentuemer")));

    seite->AbrechnenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Keine Verträge im rechten Auswahlfenster ausgewählt.")));

    // With nothing on the right, the selected entry on the left gives the statement's contract.
    seite->SrcList->setCurrentRow(1);
    {
        // The driver must be ready before the click, because the click does not return until the
        // modal dialog is closed. It checks the contract handed over and closes the dialog with
        // accept.
        ModalDriver driver;
        driver.then<TSEVKAuszugDlg>([](TSEVKAuszugDlg& d) {
            EXPECT_EQ(d.ONR, 1);
            EXPECT_EQ(d.SEVKNR, 300201);
            d.accept();
        });
        fenster.findChild<QPushButton*>(QStringLiteral("BitBtnAbrechnungKontoauszug"))->click();
        // An empty list means that no dialog other than the expected one came up.
        EXPECT_EQ(driver.unexpected(), QStringList());
    }

    seite->SrcList->setCurrentRow(0);
    seite->IncludeBtnClick();
    EXPECT_EQ(seite->DstList->count(), 1);
    // Once 300101 has moved, 300201 slides up to row 0 and gets selected, so repeated clicks move
    // one contract after the other.
    EXPECT_EQ(seite->SrcList->currentRow(), 0);
    // The right entry is not selected: the left one at the moved entry's place is.
    EXPECT_EQ(seite->gewaehlterVertrag(), (std::pair{1, 300201}));
    seite->DstList->setCurrentRow(0);
    // A selected entry on the right takes precedence over the one on the left, which is still
    // selected.
    EXPECT_EQ(seite->gewaehlterVertrag(), (std::pair{1, 300101}));
    seite->AbrechnenClick();
    EXPECT_EQ(typ, QStringLiteral("TSEVAbrechnungEig"));
    // The letter puts the first name before the surname, while the list entry has them the other
    // way round. The texts before and after the table come from SetUp.
    erwarteGedruckt({"Erben Schäfer", "Am Hang 3", "50999 Köln", "Sehr geehrte Familie Schäfer,", "anbei erhalten Sie die Abrechnung",
                     "Abrechnungszeitraum von 01.01.2024 bis 31.12.2024", "Miete März", "1.000,00", "Verwaltervergütung",
                     "Auszahlung", "600,00", "Der Überschuss wurde Ihrem Konto", "Mit freundlichen Grüßen"});
    // Contract 300201 stayed on the left, so its rent must not show up in this print.
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("Miete Whg 2")));
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("Mehrerlös")));
    EXPECT_EQ(seitenZahl, 1);

    // Both contracts, for the manager: one letter each, the manager's income included.
    seite->RadioButtonVerw->setChecked(true);
    // 300101 is already on the right, so this adds only 300201 and empties the left list.
    seite->IncAllBtnClick();
    EXPECT_EQ(seite->SrcList->count(), 0);
    seite->AbrechnenClick();
    EXPECT_EQ(typ, QStringLiteral("TSEVAbrechnungVerw"));
    erwarteGedruckt({"Abrechnung für den Verwalter", "Miete Whg 2", "700,00", "615,00"});
    // Two pages in total, one for each contract, since each letter starts on a new page.
    EXPECT_EQ(seitenZahl, 2);
    EXPECT_EQ(gedruckt.count(QStringLiteral("Seite 1 von 1")), 2) << "each contract's letter counts its own pages";
    seite->ExAllBtnClick();
    EXPECT_EQ(seite->DstList->count(), 0);
}

// "Abrechnung starten" as a user meets it: the report selection and the print dialog's PDF file hold
// the owner's letter with the contract's rows.
TEST_F(SevAbrechnungSeitenTest, TheOwnersStatementPrintsThroughTheReportSelectionAndThePrintDialog)
{
    zeile(1, 300101, 60, QStringLiteral("1000.00"), 0, QStringLiteral("2024-03-05"), QStringLiteral("Miete März"));
    zeile(2, 300101, 50, QStringLiteral("100.00"), 10, QStringLiteral("2024-03-06"), QStringLiteral("Verwaltervergütung"));
    mainConn().commitRetaining();
    // With drucke still in place, the button would bypass the report selection and the print
    // dialog that this test is about.
    fenster.BerichtDrucken = programmDruck;
    TSEVAbrechnungSeite* seite = fenster.abrechnungSeite();
    ASSERT_NE(seite, nullptr);
    fenster.show();
    fenster.SeiteWaehlen(3);
    seite->VonMaskEdit->setDate(QDate(2024, 1, 1));
    seite->BisMaskEdit->setDate(QDate(2024, 12, 31));
    seite->SrcList->setCurrentRow(0);
    seite->IncludeBtnClick();
    // Prepared before the button is pressed and told which report kind to expect.
    DruckBefehl druck({QStringLiteral("TSEVAbrechnungEig")});
    druck.pruefeKnopf(*seite, QStringLiteral("BitBtnAbrechnen"), pdfDir.filePath(QStringLiteral("abrechnung_druck.pdf")),
                      {QStringLiteral("Sehr geehrte Familie Schäfer,"), QStringLiteral("Miete März"), QStringLiteral("1.000,00"),
                       QStringLiteral("Verwaltervergütung"), QStringLiteral("Abrechnungszeitraum von 01.01.2024 bis 31.12.2024")});
    fenster.hide();
}

// Covers both kinds of guarantee, one contract each, so either list must hold exactly one row and
// leave out the other contract.
TEST_F(SevAbrechnungSeitenTest, ReconciliationListsAndTheGuarantorRun)
{
    // Kind 2 guarantees 8.00 x 50 m² = 400.00 a month. From March to December that is ten months
    // or 4,000.00; with 3,500.00 received, 500.00 is short.
    sql(QStringLiteral("update SEVERTRAG set DATUMVON='2010-03-01', MIETGARANTIEART=2, MIETEQM=8, USCHLQM=0 where SEVKNR=300101"));
    // Kind 1 guarantees 5.00 x 40 m² = 200.00 a month, or 2,400.00 for the whole year; with
    // 2,000.00 received, 400.00 is left to pay out.
    sql(QStringLiteral("update SEVERTRAG set MIETGARANTIEART=1, MIETEQM=5, USCHLQM=0 where SEVKNR=300201"));
    sql(QStringLiteral("update or insert into ANTEILE (ONR, KNR, S1) values (1, 100100, 50) matching (ONR, KNR)"));
    sql(QStringLiteral("update or insert into ANTEILE (ONR, KNR, S1) values (1, 100200, 40) matching (ONR, KNR)"));
    zeile(1, 300101, 60, QStringLiteral("3500.00"), 10, QStringLiteral("2010-06-01"), QStringLiteral("Miete"));
    zeile(2, 300201, 60, QStringLiteral("2000.00"), 10, QStringLiteral("2010-06-01"), QStringLiteral("Miete"), 2);
    mainConn().commitRetaining();
    TSEVAbstimmSeite* seite = fenster.abstimmSeite();
    ASSERT_NE(seite, nullptr);
    seite->JahrVonCBox->setCurrentText(QStringLiteral("2010"));
    seite->JahrBisCBox->setCurrentText(QStringLiteral("2010"));
    fenster.SeiteWaehlen(4);
    ASSERT_EQ(seite->anzahl(), 1);
    // Only the minimum-rent list has a run against the guarantor, so its panel is hidden here and
    // appears after the switch below.
    EXPECT_TRUE(seite->PanelSollstellen->isHidden());
    EXPECT_EQ(db::toDecimal(seite->model().value(0, QStringLiteral("AUSZAHLEN"))).toString(), QStringLiteral("400.00"));
    seite->DruckenClick();
    EXPECT_EQ(typ, QStringLiteral("SEVAbstimmGarantiemiete"));
    erwarteGedruckt({"Abstimmliste Garantiemiete -> Zeitraum von Jan. 2010 bis Dez 2010", "2.400,00", "2.000,00", "400,00"});

    seite->AbstimmListeCB->setCurrentIndex(1);
    ASSERT_EQ(seite->anzahl(), 1);
    EXPECT_FALSE(seite->PanelSollstellen->isHidden());
    EXPECT_TRUE(textsFit(&fenster, QStringLiteral("sev_abstimmliste")));
    seite->DruckenClick();
    EXPECT_EQ(typ, QStringLiteral("SEVAbstimmMindestMietGarantie"));
    erwarteGedruckt({"Abstimmliste Mindestmietgarantie", "4.000,00", "3.500,00", "500,00"});

    // A period that ends before it starts leaves the list as it was.
    seite->MonatVonCBox->setCurrentIndex(5);
    seite->JahrBisCBox->setCurrentText(QStringLiteral("2009"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Zeitraum von ist größer als Zeitraum bis.")));
    EXPECT_EQ(seite->anzahl(), 1);
    // Between these two lines the period still ends in 2009. It is valid again only after the
    // second one, and the run below needs the full year to arrive at 500.00.
    seite->MonatVonCBox->setCurrentIndex(0);
    seite->JahrBisCBox->setCurrentText(QStringLiteral("2010"));

    seite->MaskEditAbstimmSollDatum->setText(QStringLiteral("15.01.2011"));
    seite->SollstellenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Es wurden 1 Sollstellung(en) für den Mietgarantiegeber erzeugt.")));
    // The amount is the shortfall from the list, the date comes from the page's field, and status
    // 0 leaves the posting open.
    EXPECT_EQ(spalte(QStringLiteral("select BETRAG || ':' || STATUS || ':' || DATUM from SEVMIETEN where KNR=63")),
              QStringList{QStringLiteral("500.00:0:2011-01-15")});
    // A second run asks first; No writes nothing.
    messages->clear();
    // No answer is set before this click, and the count below stays at 1. The question matters
    // because an open guarantor posting does not lower the balance, so a repeat would charge the
    // 500.00 again.
    seite->SollstellenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Sollstellung wurde bereits erstellt. Erneut durchführen?")));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where KNR=63")), 1);
}

} // namespace
} // namespace kovaro::test
