// The reserves statement window, headless: preparing and closing with the settings per house,
// renaming and ticking items, the print choices with the reserve check answered by script, the
// evidence run, and the printouts rendered through the shipped layouts.

#include "rueck_fixture.h"

#include "association/rueck_abrechnung.h"
#include "association/rueck_anteile.h"
#include "foundation/datasets/memory_dataset.h"
#include "association/ui/rueck_b_kto_dlg.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "association/ui/rueck_l_dlg.h"
#include "documents/serienbrief_daten.h"
#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "statements/ui/hinweis_rl_dlg.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"
#include "support/scripted_presenter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

QDate dt(int y, int m, int t)
{
    return QDate(y, m, t);
}

/// Whether one line of a printout holds all `teile` in this order (blanks left aside: the text
/// reader closes up a narrow column's "1 / 2").
bool druckZeileMit(const QString& gedruckt, const std::vector<const char*>& teile)
{
    const auto ohneLuecken = [](QString t) { return t.remove(u' '); };
    for (const QString& z : gedruckt.split(u'\n')) {
        const QString zeile = ohneLuecken(z);
        // The search goes on behind the last hit, so parts may not overlap. After two hits of
        // "3.000,00" a wanted "0,00" has to be a further amount; without the advance it would be
        // found inside "3.000,00".
        qsizetype ab = 0;
        bool alle = true;
        for (const char* teil : teile) {
            const QString t = ohneLuecken(QString::fromUtf8(teil));
            ab = zeile.indexOf(t, ab);
            if (ab < 0) {
                alle = false;
                break;
            }
            ab += t.size();
        }
        if (alle)
            return true;
    }
    return false;
}

// Adds to the base fixture the report data module and a window whose printouts are caught. A
// printout leaves its kind in arten, its heading in koepfe and its text in gedruckt, and the tests
// check these instead of paper.
class RueckLDlgTest : public RueckTest
{
protected:
    void SetUp() override
    {
        RueckTest::SetUp();
        // Built after the base SetUp, because the module is made from the base fixture's dm(). The
        // global U1_DM only borrows it; m_u1 owns it.
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
        // The window's key list starts at 50, so index 2 is key 52 and index 3 is key 53. Only 52
        // gets a name of its own, which the test of the list's text relies on.
        for (int k = 50; k <= 99; ++k) {
            Vars->Schluessel[size_t(k)].Bez = k == 52 ? QStringLiteral("MEA") : QStringLiteral("Schlüssel %1").arg(k);
            Vars->Schluessel[size_t(k)].Einheit = QStringLiteral("Ant.");
        }
    }

    void TearDown() override
    {
        // The global pointer is cleared before the module goes, so it never points to a destroyed
        // object. The base fixture is taken down last, as the module was built on it.
        U1_DM = nullptr;
        m_u1.reset();
        RueckTest::TearDown();
    }

    /// A house with two owners (250 and 750 of 1000 on key 52) who paid their house money in full,
    /// 6,000.00 planned, `gebucht` booked, and the position's balances over 2026; the period kind
    /// the house's billing period 2026 (the default kind).
    int hausMitEigentuemern(const QString& gebucht, RueckLPosition& p)
    {
        const int onr = wegHaus();
        // The result is dereferenced unchecked, which relies on wegHaus having made a first
        // position. The caller gets the position through p and uses its account numbers for
        // further postings.
        p = *RueckLPosition::Lesen(mainConn(), erstePosition(onr));
        // The leading "001" is fixed text and does not follow onr. Window titles and headings are
        // therefore compared with AktHausText itself.
        Vars->AktHausText = QStringLiteral("001 WEG Linde, Lindenweg %1, 80331 München").arg(onr);
        // This is the whole of key 52; the two owners' shares below, 250 and 750, have to add up
        // to it.
        exec(QStringLiteral("UPDATE OBJEKTE SET GA52 = 1000 WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 6000 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf));
        konto(onr, 8015, 15, QStringLiteral("Hausgeld"));
        for (int enr : {1, 2}) {
            // Gives the owner accounts 200100 and 200200, the numbers that the owner selections
            // further down are built from.
            const int knr = 200000 + 100 * enr;
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Wohnung %2')").arg(onr).arg(enr));
            // An UPDATE without a matching row changes nothing and raises no error. This line and
            // the next therefore rely on the owner's account and share row being there once the
            // WOHNUNG row is inserted.
            exec(QStringLiteral("UPDATE KONTEN SET KBEZ = 'Eigentümer %3', KNRSTR = 'E.00%3.00' WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(enr));
            exec(QStringLiteral("UPDATE ANTEILE SET S52 = %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(enr == 1 ? 250 : 750));
            const QString betrag = enr == 1 ? QStringLiteral("1200") : QStringLiteral("3600");
            const int bnr = buchung(onr, knr, 8015, betrag, dt(2026, 1, 1), 0, QStringLiteral("Hausgeld"));
            // The charge is linked to itself as its own item with its full amount. That takes a
            // second statement, as its number is known only once buchung has returned.
            exec(QStringLiteral("UPDATE BUCHUNG SET OPNR = BNR, OPBETRAG = BETRAG WHERE BNR = %1").arg(bnr));
            (void)buchung(onr, 1200, knr, betrag, dt(2026, 2, 1), 15, QStringLiteral("Zahlung Hausgeld"));
        }
        (void)bestandskonto(onr, p.nr, 1500, QStringLiteral("Festgeld Sparkasse"));
        (void)buchung(onr, 98000, p.knrp, QStringLiteral("10000"), dt(2025, 12, 31), 0, QStringLiteral("Anfangsbestand"));
        (void)buchung(onr, p.kzuf, p.knrp, gebucht, dt(2026, 12, 15), 0, QStringLiteral("Zuführung lt. Wirtschaftsplan"));
        (void)buchung(onr, p.knrp, p.kentn, QStringLiteral("500"), dt(2026, 5, 1), 0, QStringLiteral("Dachrinne"));
        // The posting carries the net 25.91, and the two BUCHZAHL rows split it into 35.20
        // interest and -9.29 tax, since 35.20 - 9.29 = 25.91. Change one of the three and the
        // expected balances in the tests no longer add up.
        const int zins = buchung(onr, 1500, p.knrp, QStringLiteral("25.91"), dt(2026, 12, 28), 1, QStringLiteral("Zinsen 2026"));
        exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, 1500, 35.20, 1)").arg(zins));
        exec(QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, ARTOP) VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), %1, 1500, -9.29, 2)").arg(zins));
        // With the second item off, the end balance starts without the tax: 10,000.00 + 6,000.00 -
        // 500.00 + 35.20 = 15,535.20.
        exec(QStringLiteral("UPDATE RUECKPOS SET POS2CHECK = 'N', POS3CHECK = 'N' WHERE NR = %1").arg(p.nr));
        mainConn().commitRetaining();
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2026-01-01', BKBIS = '2026-12-31' WHERE ONR = %1").arg(onr));
        mainConn().commitRetaining();
        return onr;
    }

    /// The window prepared for the current house; printouts are rendered into PDF files named after
    /// their kind (in the screenshot folder), their texts kept in `gedruckt`.
    std::unique_ptr<TRueckLDlg> fenster()
    {
        auto dlg = std::make_unique<TRueckLDlg>();
        // The callback is stored in the window, so it takes a plain pointer to it. The pointer
        // stays good when the unique_ptr is moved out to the caller, because the window itself
        // does not move.
        TRueckLDlg* roh = dlg.get();
        dlg->BerichtDrucken = [this, roh](const QString& typ, bool eigener, const reports::BerichtKopf& kopf) {
            // The suffix tells whether the window asked for its own report component or for a
            // plain one; the tests compare it to see which way a printout took.
            arten << typ + (eigener ? QStringLiteral(" (eigen)") : QString());
            koepfe.push_back(kopf);
            // The text is kept by kind, so printing the same kind again replaces it, while arten
            // and koepfe grow with each printout.
            gedruckt[typ] = rendern(typ, eigener ? &roh->ReportDesignerDialog1() : nullptr, kopf);
        };
        return dlg;
    }

    /// The window prepared on key 52, both owners of the house chosen for single statements.
    std::unique_ptr<TRueckLDlg> fensterFuerBeide(int onr)
    {
        auto dlg = fenster();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // cannot stand in a function that returns one.
        EXPECT_TRUE(dlg->Vorbereiten());
        dlg->SchluesselCombo->setCurrentIndex(2);
        // An owner is named as house number, underscore, account, for example "7_200100" in house
        // 7. The last parameter asks for evidence and is left as the window set it.
        dlg->EigentuemerWahl = [onr](const QDate&, QStringList& auswahl, bool&) {
            auswahl = {QStringLiteral("%1_200100").arg(onr), QStringLiteral("%1_200200").arg(onr)};
            return true;
        };
        return dlg;
    }

    /// A shipped layout of `typ` through the window's component (or a plain one) into a PDF and PNG.
    QString rendern(const QString& typ, reports::ReportEngine* eigene, const reports::BerichtKopf& kopf)
    {
        // Maps each kind of printout to the number of its layout file. at() throws for a kind that
        // is not listed, so a new kind needs an entry here before it can be rendered.
        static const std::map<QString, QString> dateien = {
            {QStringLiteral("TRueckLDlg"), QStringLiteral("862")},          {QStringLiteral("TRueckLBGHNEUDlg"), QStringLiteral("863")},
            {QStringLiteral("TEinzRueckLDlg"), QStringLiteral("864")},      {QStringLiteral("TEinzRueckLBGHNEUDlg"), QStringLiteral("865")},
            {QStringLiteral("TEinzRueckLBeschDlg"), QStringLiteral("866")}};
        QFile f(QStringLiteral(":/data/reports/layouts/") + dateien.at(typ) + QStringLiteral(".qr2"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << typ.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        // The plain component is set up in any case, but used only when the window did not hand
        // over its own.
        reports::ReportEngine plain(reports::dataModuleDatasets());
        reports::SetUpReportComponent(plain);
        reports::ReportEngine& engine = eigene ? *eigene : plain;
        // The heading has to be in place before prepare(), which builds the finished pages from
        // the layout.
        engine.kopf = kopf;
        QString fehler;
        const auto seiten = engine.prepare(text, &fehler);
        EXPECT_TRUE(seiten) << fehler.toStdString();
        // A failed preparation has already been reported above. The empty text returned here makes
        // the caller's text checks fail too, instead of dereferencing missing pages.
        if (!seiten)
            return QString();
        const QString pdf = bilderOrdner() + u'/' + typ + QStringLiteral(".pdf");
        EXPECT_TRUE(reports::PageRenderer::writePdf(*seiten, pdf, &fehler)) << fehler.toStdString();
        // The PNG is only for looking at: the exit code is not checked, so a machine without
        // pdftoppm still passes. The checks read the PDF.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                                       bilderOrdner() + u'/' + typ});
        return pdfText(pdf);
    }

    // One entry per printout in the order printed; koepfe is filled alongside, so the same index
    // belongs to the same printout.
    QStringList arten;
    std::vector<reports::BerichtKopf> koepfe;
    // The last text of each kind. Looking up a kind that was not printed yields an empty text, on
    // which a search for words fails.
    std::map<QString, QString> gedruckt;
    // Owns the module that U1_DM points to from SetUp until TearDown.
    std::unique_ptr<TU1_DM> m_u1;
};

TEST_F(RueckLDlgTest, WithoutPositionNoWindow)
{
    const int onr = wegHaus();
    // wegHaus always brings a position along, so it has to be taken away to reach the refusal.
    exec(QStringLiteral("DELETE FROM RUECKPOS WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    TRueckLDlg dlg;
    EXPECT_FALSE(dlg.Vorbereiten());
    // ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Keine Rücklagenabrechnung möglich.")));
}

TEST_F(RueckLDlgTest, PreparesComputesAndStoresItsSettings)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    IniFile ini(iniPath(ini::KovaIni));
    const QString abschnitt = RueckLEinstellungen::Abschnitt(onr);
    // The settings are written before the window exists, since Vorbereiten is what reads them. The
    // section name is made from the house number, so other houses' settings stay out of it.
    ini.WriteInteger(abschnitt, QStringLiteral("Zeitraum"), 8);
    ini.WriteString(abschnitt, QStringLiteral("Von"), QStringLiteral("01.01.2026"));
    ini.WriteString(abschnitt, QStringLiteral("Bis"), QStringLiteral("31.12.2026"));
    ini.WriteBool(abschnitt, QStringLiteral("RLWDatum"), false);

    auto dlg = fenster();
    ASSERT_TRUE(dlg->Vorbereiten());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Rücklagen Haus ") + Vars->AktHausText);
    EXPECT_EQ(dlg->ZeitCombo->currentIndex(), 8) << "kind 8 restored";
    EXPECT_EQ(dlg->VonEdit->date(), dt(2026, 1, 1)) << "with its stored dates";
    EXPECT_EQ(dlg->BisEdit->date(), dt(2026, 12, 31));
    // The window is never shown, so isVisible() would be false for every field. isVisibleTo()
    // tells whether the field would appear if the window did, and so catches a date field that was
    // not hidden.
    EXPECT_FALSE(dlg->VonEdit->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->SchluesselCombo->itemText(2), QStringLiteral("52 - MEA (Ant.) "));
    EXPECT_EQ(dlg->ZufLabel->text(), QStringLiteral("6.000,00"));
    EXPECT_EQ(dlg->EndstandLabel->text(), QStringLiteral("15.535,20")) << "interest ticked, tax not";
    EXPECT_EQ(dlg->AbrDatumEdit->date(), dt(2026, 12, 31));
    EXPECT_TRUE(dlg->BankLabel->text().contains(QStringLiteral("lt. Kontoauszug 1500 Festgeld Sparkasse")));

    // Ticking the tax lowers the end balance at once; editing a date makes the period "entered".
    dlg->PosCheck[1]->setChecked(true);
    // 15,535.20 less the tax of 9.29 is 15,525.91. The query below shows that the tick also writes
    // the new balance to the position, without the window being closed.
    EXPECT_EQ(dlg->EndstandLabel->text(), QStringLiteral("15.525,91"));
    EXPECT_EQ(text(QStringLiteral("SELECT ENDSTAND FROM RUECKPOS WHERE NR = %1").arg(p.nr)), QStringLiteral("15525.91"));
    dlg->BisEdit->setDate(dt(2026, 6, 30));
    // Setting the date in code does not make Qt send editingFinished, which comes from the user
    // leaving the field or pressing Enter. It is sent by hand so that the window reacts as to
    // typed input.
    emit dlg->BisEdit->editingFinished();
    EXPECT_EQ(dlg->ZeitCombo->currentIndex(), 7);
    // The addition is posted on 15 December and falls out of a period that now ends on 30 June, so
    // nothing is left of the 6,000.00.
    EXPECT_EQ(dlg->ZufLabel->text(), QStringLiteral("0,00"));
    dlg->SchluesselCombo->setCurrentIndex(3);
    // Index 3 of the key list is key 50 + 3 = 53.
    EXPECT_EQ(num(QStringLiteral("SELECT USCHL FROM RUECKPOS WHERE NR = %1").arg(p.nr)), 53) << "the key is stored at once";

    // Renaming an item through the field-rename dialog.
    {
        ModalDriver driver;
        // The answer has to be lined up before RenamePosition is called, because that call does
        // not return until its dialog is closed.
        driver.then<TFreiEinDlg>([](TFreiEinDlg& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Name des Feldes ändern"));
            f.EnterEdit1->setText(QStringLiteral("Bonuszinsen"));
            f.accept();
        });
        dlg->RenamePosition(5);
        // Nothing pending proves that the dialog really opened; otherwise the step would be left
        // over unnoticed.
        EXPECT_EQ(driver.pending(), 0);
    }
    // RenamePosition counts the items from 1, the label array from 0, so item 5 is label 4.
    EXPECT_EQ(dlg->PosNameLabel[4]->text(), QStringLiteral("Bonuszinsen"));

    // The reserve bank accounts in statement mode.
    {
        ModalDriver driver;
        driver.then<TRueckBKtoDlg>([&](TRueckBKtoDlg& b) {
            // The house number as everywhere else ("001"); the editor's footer names the period.
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Rücklagen-Bestandskonten Haus %1 (Rücklagen) 01.01.26 bis 30.06.26")
                                           .arg(onr, 3, 10, QLatin1Char('0')));
            EXPECT_TRUE(b.AbrechnenModus);
            // The editor must have an account open before its footer is read, since the footer
            // carries the period of the statement being made.
            ASSERT_TRUE(b.Editor().BeginEdit(b.grid()->currentValue(QStringLiteral("NR")).toInt()));
            EXPECT_TRUE(b.Editor().FussLabel->text().endsWith(QStringLiteral("\nAbrechnungszeitraum: 01.01.2026 bis 30.06.2026")))
                << b.Editor().FussLabel->text().toStdString();
            EXPECT_EQ(b.RueckPos, p.nr);
            // The print date is still the end of December although the period was cut to June:
            // changing the period's end leaves the statement date alone.
            EXPECT_EQ(b.BerichtErg2, QStringLiteral("Gedruckt am 31.12.2026"));
            b.reject();
        });
        dlg->BestandskontenClick();
        EXPECT_EQ(driver.pending(), 0);
    }

    // Closing the window is what stores the settings. They are read through a new IniFile, so the
    // values come from the file and not from the object that wrote the starting values.
    dlg->done(QDialog::Accepted);
    const IniFile neu(iniPath(ini::KovaIni));
    // Kind 7 replaces the stored 8, because a date was entered by hand in between.
    EXPECT_EQ(neu.ReadInteger(abschnitt, QStringLiteral("Zeitraum"), -1), 7);
    EXPECT_EQ(neu.ReadString(abschnitt, QStringLiteral("Bis"), QString()), QStringLiteral("30.06.2026"));
    EXPECT_EQ(neu.ReadString(abschnitt, QStringLiteral("RLAbrDatum"), QString()), QStringLiteral("31.12.2026"));
}

// A position without a key of its own opens on the key that computes its planned and paid shares,
// the addition account's (51 here), not on the first owners' key; a key the user stored stays.
TEST_F(RueckLDlgTest, APositionWithoutAKeyOpensOnTheAdditionAccountsKey)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 51 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf));
    // The key is set to NULL so that the window has to find one itself; any stored key would win.
    exec(QStringLiteral("UPDATE RUECKPOS SET USCHL = NULL WHERE NR = %1").arg(p.nr));
    mainConn().commitRetaining();
    {
        auto dlg = fenster();
        ASSERT_TRUE(dlg->Vorbereiten());
        EXPECT_EQ(dlg->SchluesselCombo->currentIndex() + 50, 51);
        // The key found is not just shown: it is written to the position on opening, before the
        // user touches anything.
        EXPECT_EQ(num(QStringLiteral("SELECT USCHL FROM RUECKPOS WHERE NR = %1").arg(p.nr)), 51);
        // Now the user picks key 53. The inner block destroys this window before the next one is
        // built, so the second can know the choice only from what was stored.
        dlg->SchluesselCombo->setCurrentIndex(3);
        dlg->done(QDialog::Accepted);
    }
    auto dlg = fenster();
    ASSERT_TRUE(dlg->Vorbereiten());
    EXPECT_EQ(dlg->SchluesselCombo->currentIndex() + 50, 53) << "the stored key stays";

    // Without an addition account the key shown stays, and the sample's rule gives each position
    // with an addition account and no key of its own that account's key.
    RueckLPosition ohneKonto = p;
    // The change is made to a copy, so the position in the database keeps its addition account for
    // the check that follows.
    ohneKonto.uschl = 0;
    ohneKonto.kzuf = 0;
    // With neither a key nor an addition account there is nothing to derive a key from, and the
    // third argument, 55, comes back unchanged.
    EXPECT_EQ(RueckLSchluessel(mainConn(), ohneKonto, 55), 55);
    // Clears the user's 53 again, because the rule under test fills only positions without a key;
    // the addition account then supplies 51.
    exec(QStringLiteral("UPDATE RUECKPOS SET USCHL = NULL WHERE NR = %1").arg(p.nr));
    RueckLSchluesselVorgeben(mainConn(), onr);
    EXPECT_EQ(num(QStringLiteral("SELECT USCHL FROM RUECKPOS WHERE NR = %1").arg(p.nr)), 51);
    mainConn().commitRetaining();
}

TEST_F(RueckLDlgTest, AnnualPartStopsAtTheReserveCheckAndPrintsWhenItHolds)
{
    RueckLPosition p;
    // 5,990.00 is booked against 6,000.00 planned, which leaves the difference of 10.00 that the
    // notice has to show.
    const int onr = hausMitEigentuemern(QStringLiteral("5990"), p);
    auto dlg = fenster();
    // fenster() leaves the question unanswered by a dialog; this wires in the real notice, so the
    // driver can press its button.
    dlg->Hinweis = HinweisRLDlgAbfrage(dlg.get());
    ASSERT_TRUE(dlg->Vorbereiten());
    dlg->SchluesselCombo->setCurrentIndex(2);
    {
        ModalDriver driver;
        driver.then<THinweisRLDlg>([](THinweisRLDlg& h) {
            EXPECT_EQ(h.DifferenzLabel->text(), QStringLiteral("10,00"));
            // Going back has to cancel the printout, which the empty arten below confirms.
            h.ZurueckBtn->click();
        });
        dlg->PrintRuecklagen();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(arten.isEmpty()) << "nothing printed after the notice";

    (void)buchung(onr, p.kzuf, p.knrp, QStringLiteral("10"), dt(2026, 12, 16), 0, QStringLiteral("Nachbuchung"));
    // The missing 10.00 was posted past the window, so its balances are computed anew before
    // printing; 5,990.00 + 10.00 now meets the plan and no notice is lined up.
    dlg->ComputeBalances();
    dlg->PrintRuecklagen();
    ASSERT_EQ(arten, QStringList{QStringLiteral("TRueckLBGHNEUDlg (eigen)")});
    EXPECT_EQ(koepfe[0].erg[1], QStringLiteral("Abrechnung per 31.12.2026"));
    EXPECT_EQ(koepfe[0].zeitraum, QStringLiteral("Abrechnungszeitraum 01.01.2026 bis 31.12.2026"));
    EXPECT_EQ(koepfe[0].titel, QStringLiteral("Rücklagen ") + Vars->AktHausText);
    const QString& t = gedruckt[QStringLiteral("TRueckLBGHNEUDlg")];
    // The owners' amounts follow key 52: 6,000.00 x 250 / 1000 = 1,500.00 and 6,000.00 x 750 /
    // 1000 = 4,500.00. The end balance is the one with interest and without tax.
    for (const char* s : {"Rücklagen 001 WEG Linde", "Abrechnung per 31.12.2026", "10.000,00", "6.000,00", "-500,00", "35,20",
                          "15.535,20", "Eigentümer 1", "1.500,00", "4.500,00", "Zuführung lt. Wirtschaftsplan", "Dachrinne"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The owner list and the memory table are shared by all printouts, so the window has to leave
    // them closed and empty for the next one.
    EXPECT_FALSE(U1_DM->ListenIBQuery.isOpen());
    EXPECT_EQ(dxMemDataRL().rowCount(), 0);

    // Outside Germany: no check, the other kind, the current owners only.
    Vars->Land = 2;
    dlg->PrintRuecklagen();
    // No "(eigen)" here: this kind is printed through a plain component. The next test is not
    // affected by the country, as SetUp sets it back to 1.
    EXPECT_EQ(arten.last(), QStringLiteral("TRueckLDlg"));
    EXPECT_TRUE(gedruckt[QStringLiteral("TRueckLDlg")].contains(QStringLiteral("Anteil am Endstand")));
}

// The statement is chosen by co-ownership (key 52: 250 and 750 of 1000), the budget plan charged
// the addition by units (key 51 of the addition account: one each of two): each owner's planned
// share stands beside its share of the key that gave it, and the page names both keys.
TEST_F(RueckLDlgTest, ThePlannedSharesStandBesideTheKeyThatGaveThem)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    // Key 51 gives each owner 1 of 2, thus 3,000.00 of the planned 6,000.00, where key 52 would
    // give 1,500.00 and 4,500.00. The different results show which key was used for an amount.
    for (const char* sql : {"UPDATE OBJEKTE SET GA51 = 2 WHERE ONR = %1", "UPDATE ANTEILE SET S51 = 1 WHERE ONR = %1",
                            "INSERT INTO EUSCHLU (NR, ONR, BEZ, EINHEIT, ART) VALUES (51, %1, 'Einheiten', 'Whg', 1)",
                            "INSERT INTO EUSCHLU (NR, ONR, BEZ, EINHEIT, ART) VALUES (52, %1, 'Miteigentum', 'MEA', 1)"})
        exec(QString::fromUtf8(sql).arg(onr));
    exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 51 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(p.kzuf));
    mainConn().commitRetaining();
    auto dlg = fensterFuerBeide(onr);
    // The cases hold pointers to the window's radio buttons, so the table can be filled only after
    // the window exists and must not be used after it is gone.
    const struct
    {
        QRadioButton* wahl;
        const char* art;
        std::vector<std::vector<const char*>> zeilen;
    } faelle[] = {
        {dlg->JahresRadio,
         "TRueckLBGHNEUDlg",
         {{"SOLL-Anteile verteilt nach Umlageschlüssel 51 - Einheiten (Whg) des Kontos für Zuführungen"},
          {"Eigentümer 1", "1 / 2", "3.000,00", "3.000,00", "0,00"},
          {"Eigentümer 2", "1 / 2", "3.000,00", "3.000,00", "0,00"}}},
        {dlg->EinzelRadio,
         "TEinzRueckLBGHNEUDlg",
         {{"Anteil nach Umlageschlüssel 52 - Miteigentum (MEA): 250 / 1000"},
          {"verteilt nach Umlageschlüssel 51 - Einheiten (Whg), Ihr Anteil 1 / 2"},
          {"Ihr SOLL-Anteil für 365 von 365 Tagen", "3.000,00"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        f.wahl->setChecked(true);
        dlg->PrintRuecklagen();
        const QString t = gedruckt[QString::fromLatin1(f.art)];
        for (const auto& teile : f.zeilen)
            EXPECT_TRUE(druckZeileMit(t, teile)) << teile.front() << "\n" << t.toStdString();
        // The opposite check: 250 of 1000 gives 1,500.00, so this share must not stand on one line
        // with the 3,000.00 that came from key 51.
        EXPECT_FALSE(druckZeileMit(t, {"250 / 1000", "3.000,00"})) << t.toStdString();
    }
}

TEST_F(RueckLDlgTest, SingleStatementsWithEvidenceAndTheCertificate)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    QTemporaryDir dir;
    // The evidence path is used as a prefix to which file names are added, hence the slash at the
    // end. The temporary folder is removed with its files when the test ends.
    NachweisPfad = dir.path() + u'/';
    auto dlg = fenster();
    ASSERT_TRUE(dlg->Vorbereiten());
    dlg->SchluesselCombo->setCurrentIndex(2);

    // The certificate needs a ticked item.
    dlg->BescheinigungRadio->setChecked(true);
    // All ticks are taken off, not just the first two, because a single ticked item would be
    // enough to let the certificate print.
    for (QCheckBox* c : dlg->PosCheck)
        c->setChecked(false);
    dlg->PrintRuecklagen();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Wählen Sie mindestens eine Rücklagenposition aus um die Bescheinigung auszudrucken.")});
    EXPECT_TRUE(arten.isEmpty());
    dlg->PosCheck[0]->setChecked(true);
    dlg->PosCheck[1]->setChecked(true);
    dlg->PrintRuecklagen();
    ASSERT_EQ(arten, QStringList{QStringLiteral("TEinzRueckLBeschDlg")});
    EXPECT_EQ(koepfe[0].erg[0], QStringLiteral("Bescheinigung für die Einkommensteuerveranlagung"));
    EXPECT_EQ(koepfe[0].zeitraum, QStringLiteral("Zeitraum 01.01.2026 bis 31.12.2026"));
    // The net of both ticked items is 35.20 - 9.29 = 25.91. Owner 2 has three quarters: 25.91 x
    // 0.75 = 19.43 and 35.20 x 0.75 = 26.40, rounded to cents. The -2.32 is owner 1's quarter of
    // the tax of 9.29.
    const QString& b = gedruckt[QStringLiteral("TEinzRueckLBeschDlg")];
    for (const char* s : {"Bescheinigung für die Einkommensteuerveranlagung", "Eigentümer 2", "25,91", "19,43", "26,40", "-2,32"})
        EXPECT_TRUE(b.contains(QString::fromUtf8(s))) << s << "\n" << b.toStdString();

    // Single statements for the chosen owner, with PDF evidence and archive records.
    dlg->EinzelRadio->setChecked(true);
    QDate stichtag;
    // Setting the last parameter is what starts the evidence run along with the printout. The date
    // is kept to check below that the owners are asked for as of the period's end.
    dlg->EigentuemerWahl = [&](const QDate& tag, QStringList& auswahl, bool& nachweis) {
        stichtag = tag;
        auswahl = {QStringLiteral("%1_200100").arg(onr), QStringLiteral("%1_200200").arg(onr)};
        nachweis = true;
        return true;
    };
    int angeboten = 0;
    dlg->NachweisDialog = [&](int anzahl) {
        angeboten = anzahl;
        // The date chosen here, 15 January 2027, is the one that has to turn up in the archive
        // records, not the statement date.
        return std::optional<TRueckLDlg::NachweisWahl>(TRueckLDlg::NachweisWahl{dt(2027, 1, 15), std::nullopt, false});
    };
    QFile layout(QStringLiteral(":/data/reports/layouts/865.qr2"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QString layoutText = QString::fromUtf8(layout.readAll());
    dlg->NachweisLayout = [&] { return layoutText; };
    // An empty pointer stands for no progress window, so the run goes through without one.
    dlg->Fortschritt = [](int) { return std::unique_ptr<SerienbriefFortschritt>(); };
    // The clock is fixed because the time is part of the file name: 15 January 2027, 09:05 becomes
    // "27-01-15_0905". With the real time the names could not be checked.
    dlg->Jetzt = [] { return QDateTime(QDate(2027, 1, 15), QTime(9, 5)); };
    dlg->PrintRuecklagen();
    EXPECT_EQ(stichtag, dt(2026, 12, 31));
    EXPECT_EQ(arten.last(), QStringLiteral("TEinzRueckLBGHNEUDlg (eigen)"));
    EXPECT_EQ(angeboten, 2);
    const QString& e = gedruckt[QStringLiteral("TEinzRueckLBGHNEUDlg")];
    for (const char* s : {"Einzel-Rücklagenabrechnung", "Eigentümer 1", "Eigentümer 2", "250 / 1000", "1.500,00", "4.500,00", "365 von 365"})
        EXPECT_TRUE(e.contains(QString::fromUtf8(s))) << s << "\n" << e.toStdString();
    // One record per owner, in the order of the selection. The two owners counted in angeboten
    // have to match the two records.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || DATUM || ' ' || BETREFF FROM NACHWEIS WHERE OBJEKT = %1 ORDER BY NR").arg(onr)),
              (QStringList{QStringLiteral("200100 2027-01-15 Einzel-Rücklagenabrechnung E.001.00 Eigentümer 1"),
                           QStringLiteral("200200 2027-01-15 Einzel-Rücklagenabrechnung E.002.00 Eigentümer 2")}));
    // In the file name the account loses its dots and the owner's name its blank: E.002.00 becomes
    // E00200.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Einzel-Rücklagenabrechnung_E00200_Eigentümer2__erstellt_am_27-01-15_0905.pdf"))));

    // Outside Germany nothing marks the owners for the printout; the evidence marks them itself.
    Vars->Land = 3;
    // Takes the mark from all accounts of the house, so the evidence can find its owners only if
    // it sets the mark itself.
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 0 WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    dlg->PrintRuecklagen();
    EXPECT_EQ(arten.last(), QStringLiteral("TEinzRueckLDlg"));
    // Two records from the first run and two from this one; repeating the run adds records and
    // does not replace the earlier ones.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE OBJEKT = %1").arg(onr)), 4);
    // The fixed clock makes the second run arrive at the same name. The " (2)" shows that the
    // earlier file is kept and not overwritten.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Einzel-Rücklagenabrechnung_E00200_Eigentümer2__erstellt_am_27-01-15_0905 (2).pdf"))));
}

// The single statements and the certificate are letters to the owner: addressed to where he lives
// (his entry in the owner address book, as his other letters are), with account, unit and house in
// the letter's reference line. An owner without an entry is written to at the house.
TEST_F(RueckLDlgTest, TheLettersGoToWhereTheOwnerLives)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    // The entry's number is derived from the house, 9000 + onr, so address entries of different
    // test houses do not collide.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, EANREDE, EBRIEFAN, ESTR, EPLZORT) VALUES (%1, 'Maier', 'Stefan', "
                        "'Herr', 'Sehr geehrter Herr', 'Birkenstr. 8', '80400 München')")
             .arg(9000 + onr));
    // Only account 200100 is linked to an address entry. Account 200200 stays without one and so
    // covers the letter that goes to the house.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1 WHERE ONR = %2 AND KNR = 200100").arg(9000 + onr).arg(onr));
    mainConn().commitRetaining();
    auto dlg = fensterFuerBeide(onr);
    // The lines must follow one another directly, while \s* lets the PDF reader leave blanks or
    // empty lines between them. The dot is escaped so that it matches only a dot.
    const QRegularExpression maier(QStringLiteral("Herr\\s*\\n\\s*Stefan Maier\\s*\\n\\s*Birkenstr\\. 8\\s*\\n\\s*80400 München"));
    const QRegularExpression imHaus(QStringLiteral("Eigentümer 2\\s*\\n\\s*Lindenweg %1\\s*\\n\\s*80331 München").arg(onr));
    const QString bezug = QStringLiteral("Konto E.001.00 · Wohnung 1 · Lindenweg %1, 80331 München").arg(onr);
    const struct
    {
        QRadioButton* wahl;
        int land;
        const char* art;
    } faelle[] = {{dlg->EinzelRadio, 1, "TEinzRueckLBGHNEUDlg"}, {dlg->EinzelRadio, 2, "TEinzRueckLDlg"},
                  {dlg->BescheinigungRadio, 1, "TEinzRueckLBeschDlg"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        // The country decides which single statement is printed: 1 gives the kind with "BGHNEU" in
        // its name, 2 the plain one. It is set in every case, as the case before may have changed
        // it.
        Vars->Land = f.land;
        f.wahl->setChecked(true);
        dlg->PrintRuecklagen();
        const QString t = gedruckt[QString::fromLatin1(f.art)];
        EXPECT_TRUE(maier.match(t).hasMatch()) << t.toStdString();
        EXPECT_TRUE(imHaus.match(t).hasMatch()) << t.toStdString();
        EXPECT_TRUE(t.contains(bezug)) << t.toStdString();
        // "Surname, first name" is a list form; its absence shows that the address did not come
        // from such a list entry.
        EXPECT_FALSE(t.contains(QStringLiteral("Maier, Stefan"))) << t.toStdString();
        // The amounts are split by the position's key, and the letter says so.
        const QString schluessel = dlg->SchluesselCombo->currentText().section(u' ', 0, 0);
        EXPECT_TRUE(t.contains(QStringLiteral("Umlageschlüssel ") + schluessel)) << schluessel.toStdString() << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Miteigentumsanteil"))) << t.toStdString();
    }
    // The shared owner list has no letter columns left once the printout is done.
    QueryDataset& liste = U1_DM->ListenIBQuery;
    // The dataset is reopened on a harmless query, as RDB$DATABASE has exactly one row in
    // Firebird. An ADR_1 column showing up now could only be left over from the printout; a
    // negative index means there is none.
    liste.setSql(QStringLiteral("select 1 as EINS from RDB$DATABASE"));
    liste.open();
    EXPECT_LT(liste.fieldIndex(QStringLiteral("ADR_1")), 0);
    liste.close();
}

TEST_F(RueckLDlgTest, ZeroWithdrawalsStayOffWhenAsked)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    // Removes the one withdrawal, the 500.00 for "Dachrinne", so the position's withdrawals for
    // the period come to zero.
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE ONRSOLL = %1 AND KSOLL = %2 AND KHABEN = %3").arg(onr).arg(p.knrp).arg(p.kentn));
    mainConn().commitRetaining();
    auto dlg = fenster();
    ASSERT_TRUE(dlg->Vorbereiten());
    dlg->SchluesselCombo->setCurrentIndex(2);
    dlg->EinzelRadio->setChecked(true);
    dlg->EigentuemerWahl = [&](const QDate&, QStringList& auswahl, bool&) {
        auswahl = {QStringLiteral("%1_200100").arg(onr)};
        return true;
    };
    // The run without the tick goes first and proves that the zero line is normally printed. Only
    // then does its absence in the second run show that the tick works.
    for (bool weglassen : {false, true}) {
        dlg->NullWertCheck->setChecked(weglassen);
        dlg->PrintRuecklagen();
        const QString& t = gedruckt[QStringLiteral("TEinzRueckLBGHNEUDlg")];
        EXPECT_TRUE(t.contains(QStringLiteral("Zuführungen"))) << t.toStdString();
        // One check serves both runs: the word must be there when the box is off and missing when
        // it is on. The additions are not zero and so have to appear both times.
        EXPECT_EQ(t.contains(QStringLiteral("Entnahmen")), !weglassen) << t.toStdString();
    }
}

TEST_F(RueckLDlgTest, Screenshot)
{
    RueckLPosition p;
    (void)hausMitEigentuemern(QStringLiteral("6000"), p);
    auto dlg = fenster();
    ASSERT_TRUE(dlg->Vorbereiten());
    // The texts are checked at this fixed size, so the result does not depend on the size the
    // window would take by itself.
    dlg->resize(1024, 768);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("rueck_l_dlg")));
}

// The reserves' statement and the reserve bank accounts as a user prints them: the window's
// "Drucken", "Drucken" in the report selection, the print dialog's PDF file. The statement prints
// with the window's own report component, which has no printer of its own.
TEST_F(RueckLDlgTest, TheStatementAndTheBankAccountsPrintThroughThePrintDialog)
{
    RueckLPosition p;
    const int onr = hausMitEigentuemern(QStringLiteral("6000"), p);
    // One way of printing: fenster builds the prepared window, druecken presses its print button,
    // and erwartet lists the texts the PDF has to contain.
    struct Fall
    {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> fenster;
        std::function<void(QDialog&)> druecken;
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Rücklagen",
         [] {
             // The window is made directly and not through the fixture's fenster(), which would
             // catch the printout in BerichtDrucken and so bypass the print dialog.
             auto d = std::make_unique<TRueckLDlg>();
             EXPECT_TRUE(d->Vorbereiten());
             d->SchluesselCombo->setCurrentIndex(2);
             return std::unique_ptr<QDialog>(d.release());
         },
         [](QDialog& d) {
             // The action is looked up by its object name, so renaming it in the window breaks
             // this test. ASSERT returns from this lambda only, before the null pointer is used.
             auto* a = d.findChild<QAction*>(QStringLiteral("DruckenClick"));
             ASSERT_NE(a, nullptr);
             a->trigger();
         },
         {"Abrechnung per 31.12.2026", "10.000,00", "Eigentümer 1", "Zuführung lt. Wirtschaftsplan", "Dachrinne",
          "SOLL-Anteile verteilt nach Umlageschlüssel 52"}},
        {"Rücklagen-Bestandskonten",
         [onr, &p] {
             // House and position have to be set before Vorbereiten, which loads the accounts they
             // select.
             auto d = std::make_unique<TRueckBKtoDlg>();
             d->Haus = onr;
             d->RueckPos = p.nr;
             d->Vorbereiten();
             return std::unique_ptr<QDialog>(d.release());
         },
         [](QDialog& d) {
             auto* b = d.findChild<QPushButton*>(QStringLiteral("DruckenBtn"));
             ASSERT_NE(b, nullptr);
             b->click();
         },
         {"Festgeld Sparkasse", "Zinsen 2026", "25,91"}},
    };
    // Names the two kinds of report that the cases below print, one for each window.
    DruckBefehl druck({QStringLiteral("TRueckLBGHNEUDlg"), QStringLiteral("TRueckBKto")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/rueckdruckXXXXXX"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case has its own window, which is gone before the next is built, so the two
        // printouts do not share one.
        const std::unique_ptr<QDialog> fenster = f.fenster();
        fenster->show();
        ModalDriver fahrer;
        const Druckergebnis e =
            druck.drucke(fahrer, [&] { f.druecken(*fenster); }, ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")));
        EXPECT_EQ(e.offen, 0);
        // A dialog that nobody planned for, such as the reserve notice, would be listed here. None
        // is due, because 6,000.00 planned and booked agree.
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& text : f.erwartet)
            EXPECT_TRUE(e.text.contains(text)) << text.toStdString() << "\n" << e.text.toStdString() << messages->texts().join(u'|').toStdString();
        fenster->reject();
    }
}

} // namespace
} // namespace kovaro::test
