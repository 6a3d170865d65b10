// The window of the new house money and advances, driven headless: its texts by mode, the list,
// its checks and questions before "&Anpassen", changing and deleting proposals, the closing message
// of a refused posting, the settings, and the printed list of the shipped layout.
#include "hausgeld_fixture.h"

#include "association/ui/geld_anpassung_dlg.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <stdexcept>

namespace kovaro::test {
namespace {

// Fixture with two units whose data give one rise and one fall: Berger goes from 300,00 to 330,00
// and Weber from 200,00 to 187,50. A third proposal belongs to the resident Sommer and to mode 1,
// so a window in mode 3 must leave it out.
class GeldAnpassungDlgTest : public HausgeldTest
{
protected:
    void SetUp() override
    {
        HausgeldTest::SetUp();
        einheit(1, "Berger", "Sommer");
        einheit(2, "Weber", "Winter");
        zahlung(eigKnr(1), 1, "300.00");
        zahlung(eigKnr(2), 1, "200.00");
        vorschlag(eigKnr(1), 3, "330.00");
        vorschlag(eigKnr(2), 3, "187.50");
        vorschlag(bewKnr(1), 1, "135.75");
        // The test for deleting calls rollback on this connection. Without the commit here, that
        // would take the prepared rows away as well.
        mainConn().commitRetaining();
    }
    // Folder for the pictures of windows and printouts. It is created on demand, and an existing
    // folder is no error.
    static QString bilder()
    {
        const QString ordner = workDir() + QStringLiteral("/screenshots");
        QDir().mkpath(ordner);
        return ordner;
    }
    /// The grid's texts of a row, joined by "|".
    static QString gridZeile(const TGeldAnpDlg& dlg, int row)
    {
        // An empty cell adds an empty text, so a row without a posted amount ends in "|". The
        // expected strings below depend on that.
        QStringList t;
        for (int c = 0; c < dlg.Grid->model()->columnCount(); ++c)
            t << dlg.Grid->model()->index(row, c).data().toString();
        return t.join(u'|');
    }
};

// The same window class serves owners (3) and residents (1). The number given to the constructor
// decides the texts and which proposals are listed.
TEST_F(GeldAnpassungDlgTest, ModesShowTheirTextsAndTheListOfTheHouse)
{
    TGeldAnpDlg dlg(3);
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Hausgeld der Eigentümer aufgrund des Wirtschaftsplans anpassen"));
    EXPECT_EQ(dlg.HinweisLabel->text(), QStringLiteral("Liste der neuen Vorauszahlungen aufgrund des zuletzt erstellten Wirtschaftsplans:"));
    EXPECT_EQ(dlg.SpitzeCheckBox->text(), QStringLiteral("Hausgelddifferenz rückwirkend sollstellen (Abrechnungsspitze)"));
    EXPECT_EQ(dlg.Haus(), onr);
    EXPECT_TRUE(dlg.HausCBox->currentText().startsWith(QStringLiteral("%1 WEG Lindenhof").arg(onr)));
    // The house has three proposals, but only the two of mode 3 are listed here. The third appears
    // in the window of mode 1 below.
    ASSERT_EQ(dlg.Grid->model()->rowCount(), 2);
    EXPECT_EQ(gridZeile(dlg, 0), QStringLiteral("Berger|Whg. 1|Hausgeld|330,00 €|Nein|"));
    EXPECT_EQ(dlg.Grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Ang."));
    EXPECT_EQ(dlg.StatusLabel->text(), QStringLiteral(" Anzahl: 2"));
    // The window registers its list under this name. The print test hands the same registry to the
    // report engine.
    EXPECT_EQ(dataModuleDatasets().find(QStringLiteral("NKAnpassIBDataSet")), &dlg.liste());
    dlg.AlleBtn->click();
    EXPECT_EQ(dlg.Grid->selectionModel()->selectedRows().size(), 2);
    dlg.KeineBtn->click();
    EXPECT_TRUE(dlg.Grid->selectionModel()->selectedRows().isEmpty());
    dlg.resize(1024, 768);
    dlg.show();
    dlg.grab().save(bilder() + QStringLiteral("/geld_anp_dlg.png"));

    TGeldAnpDlg eins(1);
    eins.Vorbereiten();
    EXPECT_EQ(eins.windowTitle(), QStringLiteral("Nebenkosten der Bewohner aufgrund der Nebenkostenabrechnung anpassen"));
    EXPECT_TRUE(eins.HinweisLabel->text().endsWith(QStringLiteral("der zuletzt erstellten Nebenkostenabrechnung:")));
    EXPECT_EQ(eins.SpitzeCheckBox->text(), QStringLiteral("BK/HK Differenz rückwirkend sollstellen"));
    ASSERT_EQ(eins.Grid->model()->rowCount(), 1);
    EXPECT_EQ(gridZeile(eins, 0), QStringLiteral("Sommer|Whg. 1|Betriebsk.-VZ|135,75 €|Nein|"));
}

// The steps build on each other: two refused attempts, one run, a question before the second run,
// and finally an empty list.
TEST_F(GeldAnpassungDlgTest, ChecksAndTheQuestionBeforeAnpassen)
{
    TGeldAnpDlg dlg(3);
    dlg.Vorbereiten();
    dlg.SpitzeCheckBox->setChecked(true);
    // Index -1 means that nothing is chosen, which is refused while the back posting is switched
    // on.
    dlg.MonateCBox->setCurrentIndex(-1);
    dlg.AnpassenBtn->click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Wählen Sie bitte einen Wert für \"Anzahl Monate rückwirkend\" aus.")));
    dlg.MonateCBox->setCurrentIndex(5);
    dlg.AnpassCheckBox->setChecked(true);
    // The field accepts free text, so a word can stand where an amount is needed. It is checked
    // when the button is pressed.
    dlg.AnpassAbEurCBox->setEditText(QStringLiteral("fünf"));
    dlg.AnpassenBtn->click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen gültigen Betrag eingeben.")));
    // Both refusals came before any change, so the stored payment is still 300.00.
    EXPECT_EQ(spalte(eigKnr(1), 1).left(6), QStringLiteral("300.00")) << "nothing taken over yet";

    dlg.AnpassCheckBox->setChecked(false);
    dlg.AbEurCBox->setCurrentIndex(dlg.AbEurCBox->findText(QStringLiteral("10")));
    dlg.SollTextEdit->setText(QStringLiteral("WP 2025"));
    messages->clear();
    dlg.AnpassenBtn->click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die neuen Vorauszahlungen wurden in den Stammdaten der Wohnungen angepasst.")});
    // The difference is 330,00 - 300,00 = 30,00, and the posted 60,00 is twice that. It lies above
    // the limit of 10, so it is posted, and the row now shows "Ja" together with the amount.
    EXPECT_EQ(gridZeile(dlg, 0), QStringLiteral("Berger|Whg. 1|Hausgeld|330,00 €|Ja|60,00 €")) << "the list is reloaded";
    EXPECT_EQ(sollstellungen(), QStringList{QStringLiteral("%1 60.00 Nachz. WP 2025").arg(eigKnr(1))});

    // Already taken over: No stops, Yes runs again.
    messages->clear();
    // The answer is queued before the click. With No the run must end after the question, so the
    // number of postings stays at 1.
    messages->answer(mrNo);
    dlg.AnpassenBtn->click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Zahlungen wurden bereits angepasst. Sind Sie sicher, dass Sie die Zahlungen "
                                                            "erneut anpassen wollen?")});
    EXPECT_EQ(sollstellungen().size(), 1);
    messages->answer(mrYes);
    dlg.AnpassenBtn->click();
    // The second run compares the proposal with a payment that was already raised. Nothing is left
    // to post, so the last column becomes empty again.
    EXPECT_EQ(gridZeile(dlg, 0), QStringLiteral("Berger|Whg. 1|Hausgeld|330,00 €|Ja|")) << "330 against 330: 0 is below 10";

    // An empty list.
    exec(QStringLiteral("DELETE FROM NKANPASS WHERE ONR = %1").arg(onr));
    // The rows were deleted behind the window's back, so the list has to be read again before the
    // buttons are tried.
    dlg.HausChanged();
    messages->clear();
    for (QPushButton* b : {dlg.AnpassenBtn, dlg.AendernBtn, dlg.LoeschenBtn})
        b->click();
    EXPECT_EQ(messages->texts(), QStringList(3, QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

TEST_F(GeldAnpassungDlgTest, ChangingAndDeletingProposals)
{
    TGeldAnpDlg dlg(3);
    dlg.Vorbereiten();
    Money gezeigt;
    // Replaces the amount dialog. It receives the present amount, which is recorded for the check
    // below, and returns the new one. The optional result leaves room for returning no amount.
    dlg.BetragEingeben = [&gezeigt](Money alt) -> std::optional<Money> {
        gezeigt = alt;
        return Money::parse(QStringLiteral("345,60"));
    };
    dlg.Grid->selectRow(1);
    dlg.AendernBtn->click();
    EXPECT_EQ(gezeigt, Money::parse(QStringLiteral("187,50")));
    EXPECT_EQ(betrag(QStringLiteral("SELECT BETRAG FROM NKANPASS WHERE ONR = %1 AND KNR = %2").arg(onr).arg(eigKnr(2))),
              QStringLiteral("345.60"));
    EXPECT_EQ(gridZeile(dlg, 1), QStringLiteral("Weber|Whg. 2|Hausgeld|345,60 €|Nein|"));

    // With a single row marked, the question names the person, the unit and the new amount. With
    // several marked, a general question is asked instead.
    messages->answer(mrNo);
    dlg.LoeschenBtn->click();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Weber, Whg. 2 345,60 € wirklich löschen?"));
    EXPECT_EQ(dlg.Grid->model()->rowCount(), 2);
    dlg.AlleBtn->click();
    messages->answer(mrYes);
    dlg.LoeschenBtn->click();
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Wollen Sie alle markierten Positionen wirklich löschen?"));
    EXPECT_EQ(dlg.Grid->model()->rowCount(), 0);
    // The rollback would bring the rows back if deleting had left its transaction open.
    mainConn().rollback();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKANPASS WHERE ONR = %1 AND ART = 3").arg(onr)), 0) << "committed";
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKANPASS WHERE ONR = %1").arg(onr)), 1) << "the residents' row stays";

    // The amount dialog itself shows only its amount.
    TGeldAnpDlg eins(1);
    eins.Vorbereiten();
    ModalDriver fahrer;
    // BetragEingeben is not set for this window, so the real dialog opens. Its fields for the
    // purpose text are hidden, and the amount starts with the proposal of 135,75.
    fahrer.then<TInputBetragVZweckDlg>([](TInputBetragVZweckDlg& b) {
        EXPECT_TRUE(b.BetragCheckBox->isChecked());
        EXPECT_TRUE(b.Edit1->isHidden());
        EXPECT_TRUE(b.edVZweck1->isHidden());
        EXPECT_EQ(b.NumberEdit1->Value(), 135.75);
        b.NumberEdit1->SetValue(140);
        b.OKBtnClick();
    });
    eins.AendernBtn->click();
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_EQ(gridZeile(eins, 0), QStringLiteral("Sommer|Whg. 1|Betriebsk.-VZ|140,00 €|Nein|"));
}

TEST_F(GeldAnpassungDlgTest, ARefusedPostingIsNamedInsteadOfSuccess)
{
    TGeldAnpDlg dlg(3);
    dlg.Vorbereiten();
    // The function is called with the account number before a posting. Throwing for Berger makes
    // exactly one posting fail while the rest of the run goes on.
    dlg.Anpassung()->vorSollstellung = [this](int knr) {
        if (knr == eigKnr(1))
            throw std::runtime_error("gesperrt");
    };
    dlg.SpitzeCheckBox->setChecked(true);
    dlg.MonateCBox->setCurrentIndex(5);
    dlg.AbEurCBox->setCurrentIndex(0);
    // With this choice credits are handled too. In the test above, which leaves it alone, Weber's
    // lower amount led to no posting.
    dlg.GuthNachzRadio->setChecked(true);
    messages->clear();
    dlg.AnpassenBtn->click();
    // A single message is expected, so the usual note of success must not appear beside the
    // warning.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts()[0], QStringLiteral("Die Zahlungen wurden angepasst, aber bei folgenden Positionen konnte die Differenz "
                                                   "nicht sollgestellt bzw. die Überweisung nicht erstellt werden:\n"
                                                   "Berger, Whg. 1: Sollstellung"));
    EXPECT_EQ(messages->messages()[0].kind, int(mtWarning));
    // Berger's new payment was taken over, hence "Ja", but the amount column stays empty because
    // the posting failed.
    EXPECT_EQ(gridZeile(dlg, 0), QStringLiteral("Berger|Whg. 1|Hausgeld|330,00 €|Ja|"));
    // 187,50 - 200,00 = -12,50, and twice that is -25,00. The failure at Berger did not stop this
    // row, and its credit became a transfer of 25.00.
    EXPECT_EQ(gridZeile(dlg, 1), QStringLiteral("Weber|Whg. 2|Hausgeld|187,50 €|Ja|-25,00 €"));
    EXPECT_EQ(ueberweisungen(), QStringList{QStringLiteral("%1 25.00 Guth.").arg(eigKnr(2))});
}

// The first window lives in its own block, so it is destroyed before the next one reads the
// settings. What the second shows must come from storage.
TEST_F(GeldAnpassungDlgTest, SettingsArePerModeAndSurviveTheWindow)
{
    {
        TGeldAnpDlg dlg(3);
        dlg.Vorbereiten();
        EXPECT_EQ(dlg.AbEurCBox->currentText(), QStringLiteral("5")) << "default";
        dlg.SpitzeCheckBox->setChecked(true);
        dlg.MonateCBox->setCurrentIndex(11);
        dlg.AbEurCBox->setCurrentIndex(dlg.AbEurCBox->findText(QStringLiteral("20")));
        dlg.AnpassAbEurCBox->setEditText(QStringLiteral("12,5"));
        dlg.GuthNachzRadio->setChecked(true);
        dlg.SollTextEdit->setText(QStringLiteral("Abrechnungsspitze"));
        // The window is left by reject, not by a run, and its settings are kept all the same.
        dlg.reject();
    }
    TGeldAnpDlg drei(3);
    drei.Vorbereiten();
    EXPECT_TRUE(drei.SpitzeCheckBox->isChecked());
    EXPECT_EQ(drei.MonateCBox->currentText(), QStringLiteral("12"));
    EXPECT_EQ(drei.AbEurCBox->currentText(), QStringLiteral("20"));
    EXPECT_EQ(drei.AnpassAbEurCBox->currentText(), QStringLiteral("12,5"));
    EXPECT_TRUE(drei.GuthNachzRadio->isChecked());
    EXPECT_EQ(drei.SollTextEdit->text(), QStringLiteral("Abrechnungsspitze"));
    // The other mode still has its own empty values, so the entries made for the owners do not
    // leak into it.
    TGeldAnpDlg eins(1);
    eins.Vorbereiten();
    EXPECT_FALSE(eins.SpitzeCheckBox->isChecked());
    EXPECT_TRUE(eins.SollTextEdit->text().isEmpty());
    drei.reject();
    eins.reject();
}

TEST_F(GeldAnpassungDlgTest, ShippedLayoutPrintsTheList)
{
    TGeldAnpDlg dlg(3);
    dlg.Vorbereiten();
    // Puts Berger's row into the state after a run, so that the printout has one row with "Ja" and
    // an amount and one with "Nein".
    exec(QStringLiteral("UPDATE NKANPASS SET STATUS = 'J', SOLLGEST = '60,00 €' WHERE ONR = %1 AND KNR = %2").arg(onr).arg(eigKnr(1)));
    dlg.HausChanged();
    const QString pdf = workDir() + QStringLiteral("/neue_vorauszahlungen.pdf");
    QFile::remove(pdf);
    // Replaces the printing step. The layout is read from the program's resources and finds its
    // rows through the registry in which the window's list is entered.
    dlg.Drucken = [&] {
        QFile f(QStringLiteral(":/data/reports/layouts/881.qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        reports::ReportEngine engine(dataModuleDatasets());
        reports::BerichtKopf kopf;
        kopf.titel = dlg.windowTitle();
        kopf.haus = dlg.HausCBox->currentText();
        // The heading is filled in after the layout is loaded. The reference to kopf stays valid
        // because prepare runs inside the same function.
        engine.afterLayoutLoaded = [&kopf](reports::ReportLayout& layout) { reports::FillBerichtLayout(layout, kopf); };
        QString error;
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        ASSERT_TRUE(pages) << error.toStdString();
        ASSERT_TRUE(reports::PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
    };
    dlg.DruckenBtn->click();
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                  QStringLiteral("-singlefile"), pdf, bilder() + QStringLiteral("/neue_vorauszahlungen")});
    const QString t = pdfText(pdf);
    // 517,50 is the sum of the two proposals, 330,00 + 187,50. It stands nowhere in the data, so
    // finding it shows that the layout adds up the column.
    for (const char* erwartet : {"Hausgeld der Eigentümer aufgrund des Wirtschaftsplans anpassen", "WEG Lindenhof", "Name", "Wohnung",
                                 "Sollgest.", "Berger", "Whg. 1", "Hausgeld", "330,00 €", "Ja", "60,00 €", "Weber", "187,50 €", "Nein",
                                 "Anzahl: 2", "517,50", "Seite 1 von 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
}

} // namespace
} // namespace kovaro::test
