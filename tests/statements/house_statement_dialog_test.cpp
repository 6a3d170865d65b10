// The house account statements' dialog, driven headless: what it hands to the procedures and to
// the report selection for each kind and mode, the period kinds, the print mode and the titles.

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"
#include "statements/haus_abrechnung.h"
#include "statements/ui/haus_abr_dlg.h"
#include "reports/ui/auswahl_listen.h"
#include "support/app_fixture.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/druck_dialog.h"
#include "foundation/main_dm.h"
#include "support/shipped_layouts.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/qt_printers.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kovaro::test {
namespace {

// Drives the dialog on a seeded database and records what it would output instead of printing it.
// SetUp posts the books, dialog() opens a dialog with its hooks replaced, and a test then sets
// controls, calls Ausgeben() and compares the orders in auftraege with fixed titles, parameters
// and totals. antworten and druckModus steer the hooks. auftraege is kept from one dialog to the
// next, so a test has to clear it between runs.
class HouseStatementDialog : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        // The global points at the object m_u1 owns. It is set before a dialog is made, and
        // TearDown clears it again.
        U1_DM = m_u1.get();
        Vars->AlleObjekteZeigen = true;
        Vars->GeldSymbol = QStringLiteral("€");
        IniFile ini = kovaIni();
        // Stores default-constructed options, so that a test does not begin with settings an
        // earlier dialog left in the ini file.
        hausabr::Optionen{}.schreiben(ini);
        // Houses 5 (rental), 7 (owners' association) and 12 (both), each with VAT-bearing income.
        for (auto [onr, art] : {std::pair{5, 0}, {7, 1}, {12, 2}}) {
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST) "
                                "VALUES (%1, 'Haus %1', 'Lindenallee %1', '04109 Leipzig', %2)")
                     .arg(onr)
                     .arg(art));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (%1, 8000, '8000', 'Werbefläche', 19)").arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (%1, 1200, '1200', 'Girokonto', 20)").arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KBEW, KVERTEILUNG) "
                                "VALUES (%1, 4000, '4000', 'Hausmeister', 1, 'J', 'J')")
                     .arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KBEW, KVERTEILUNG) "
                                "VALUES (%1, 4700, '4700', 'Kontoführung', 1, 'N', 'N')")
                     .arg(onr));
            // The income of 1190 holds 190 VAT, the cost of 476 holds 76, and 36.50 bears none.
            // One house therefore has costs of 512.50, a surplus of 677.50 and 190 - 76 = 114 VAT
            // to pay; three houses have 1537.50, 2032.50 and 342. The figures expected further
            // down follow from these, so a changed amount has to be carried through there.
            const char* buchungen[] = {"1, 1200, 8000, '2024-05-05', 1190, 19", "2, 4000, 1200, '2024-06-30', 476, 19",
                                       "3, 4700, 1200, '2024-12-30', 36.50, 0"};
            // The whole text of b replaces %2 and supplies six values at once, the first of them
            // completing the posting number: entry 3 of house 12 becomes 12 * 10 + 3 = 123.
            // Numbers stay distinct while a house has fewer than ten entries.
            for (const char* b : buchungen)
                exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, KSOLL, KHABEN, DATUM, BETRAG, MWST, ONRSOLL, ONRHABEN, WDATUM) "
                                    "VALUES (%1 * 10 + %2, %1, %1, DATE '2024-07-01')")
                         .arg(onr)
                         .arg(QString::fromLatin1(b)));
        }
        // House 9 has nothing posted.
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (9, 'Leerstand', 0)"));
    }

    void TearDown() override
    {
        // The global is cleared while the object still exists, and the object goes before the base
        // fixture it was built on is torn down.
        U1_DM = nullptr;
        m_u1.reset();
        AppTest::TearDown();
    }

    static void exec(const QString& sql) { execSql(mainConn(), sql); }

    /// The dialog shown in a mode and kind, over 2024, with `haeuser` chosen and every output
    /// recorded (answered by `antworten`, true when none is left).
    std::unique_ptr<THausAbrDlg> dialog(bool sammel, int art, QList<int> haeuser)
    {
        auto dlg = std::make_unique<THausAbrDlg>();
        // Mode, kind and both hooks are in place before show(), so the dialog opens with the
        // controls of the requested kind.
        dlg->Sammel = sammel;
        dlg->Art = art;
        // Copies the order into auftraege and returns the next prepared answer, where false means
        // that the user cancelled this output. The lambda holds the fixture's pointer, so the
        // dialog must not outlive the test.
        dlg->Ausgabe = [this](const THausAbrDlg::Auftrag& a) {
            auftraege << a;
            return antworten.isEmpty() ? true : antworten.takeFirst();
        };
        // erstFragen is a reference and is overwritten only if the test has set druckModus;
        // otherwise the dialog's own value stands. Returning true lets the output go on in both
        // cases.
        dlg->DruckModusFrage = [this](bool& erstFragen) {
            if (druckModus)
                erstFragen = *druckModus;
            return true;
        };
        dlg->show();
        QApplication::processEvents();
        // Set once the dialog is open and its events have run, so that 2024, the year of the
        // seeded postings, replaces whatever period it opened with.
        dlg->VonMaskEdit->setDate(QDate(2024, 1, 1));
        dlg->BisMaskEdit->setDate(QDate(2024, 12, 31));
        // Marks entries by the number read from their text, 5 out of '005  Haus 5, ...', not by
        // position. A house that is not listed marks nothing and raises no error here; the test
        // fails later on its expected output.
        for (int onr : haeuser)
            for (int i = 0; i < dlg->NichtListe->count(); ++i)
                if (hausabr::HausNummer(dlg->NichtListe->item(i)->text()) == onr)
                    dlg->NichtListe->item(i)->setSelected(true);
        dlg->Listen()->verschieben(true, false);
        return dlg;
    }

    // Joins report type and heading as 'typ|titel', so that one comparison checks number, order,
    // type and heading of the outputs.
    QStringList titel() const
    {
        QStringList t;
        for (const auto& a : auftraege)
            t << a.typ + u'|' + a.kopf.titel;
        return t;
    }

    QList<THausAbrDlg::Auftrag> auftraege;
    // Used up by outputs that are really made; a house skipped for want of postings takes none.
    QList<bool> antworten;
    std::optional<bool> druckModus;
    std::unique_ptr<TU1_DM> m_u1;
};

TEST_F(HouseStatementDialog, ShowsTheHousesSortedAndTheControlsOfTheKind)
{
    auto dlg = dialog(false, hausabr::Hausabrechnung, {});
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Hausabrechnungen"));
    // Asserted, because item() gives null past the end of a shorter list and the next lines call
    // through its result.
    ASSERT_EQ(dlg->NichtListe->count(), 4);
    EXPECT_EQ(dlg->NichtListe->item(0)->text(), QStringLiteral("005  Haus 5, Lindenallee 5, 04109 Leipzig"));
    EXPECT_EQ(dlg->NichtListe->item(2)->text(), QStringLiteral("009  Leerstand"));
    EXPECT_FALSE(dlg->TitelEdit->isVisible());
    EXPECT_TRUE(dlg->MietWegCBox->isVisible());
    EXPECT_TRUE(dlg->BestandCheckBox->isVisible());
    // Value date hides the stock accounts' page; accrual hides the date choice.
    dlg->WDatumRadioButton->setChecked(true);
    EXPECT_FALSE(dlg->BestandCheckBox->isVisible());
    dlg->SollBuchRButton->setChecked(true);
    EXPECT_FALSE(dlg->DatumRadioButton->isVisible());
    // The surplus statement has no options of its own and counts cash by posting date.
    dlg->AbrArtCBox->setCurrentIndex(hausabr::EinnahmeUeberschuss);
    // Value date and accrual were both chosen just before, so the next two checks show that
    // changing the kind sets the buttons back.
    EXPECT_FALSE(dlg->OptionenGroup->isVisible());
    EXPECT_TRUE(dlg->IstBuchRButton->isChecked());
    EXPECT_TRUE(dlg->DatumRadioButton->isChecked());

    auto sammel = dialog(true, hausabr::UstListe, {});
    EXPECT_EQ(sammel->windowTitle(), QStringLiteral("Sammel-Hausabrechnungen"));
    EXPECT_EQ(sammel->AbrArtCBox->count(), 4);
    EXPECT_EQ(sammel->AbrArtCBox->currentText(), QStringLiteral("Sammel-UST-Liste (Einzel- u. Sammellistung)"));
    EXPECT_TRUE(sammel->TitelEdit->isVisible());
    EXPECT_EQ(sammel->TitelEdit->text(), QStringLiteral("Sammelabrechnung"));
    EXPECT_TRUE(sammel->SortCheckBox->isVisible());
}

TEST_F(HouseStatementDialog, ChoosingNoHouseKeepsTheDialogOpen)
{
    auto dlg = dialog(false, hausabr::Hausabrechnung, {});
    // Goes through the OK handler instead of straight to Ausgeben(), since staying open and not
    // being accepted is what is checked.
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Liste der ausgewählten Häuser ist leer. Bitte wählen Sie mindestens ein Haus aus.")));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->result(), QDialog::Accepted);
}

TEST_F(HouseStatementDialog, TitlesOfTheStatements)
{
    struct Fall
    {
        const char* name;
        int art;
        bool soll;
        int haus;
        QStringList erwartet;
    };
    // The surplus case runs with accrual chosen and still expects a title without the accounting
    // kind; the other two name Soll or Ist after the button.
    const Fall faelle[] = {
        {"VAT list, accrual", hausabr::UstListe, true, 12, {"TUstListe|Umsatzsteuerabrechnung (Soll-Buchhaltung) Haus 12"}},
        {"house statement with second page",
         hausabr::Hausabrechnung,
         false,
         5,
         {"THausAbr|Hausabrechnung (Ist-Buchhaltung) Haus 5", "THausabr2|Hausabrechnung (2) (Ist-Buchhaltung) Haus 5"}},
        {"surplus statement", hausabr::EinnahmeUeberschuss, true, 5, {"TEARechnung|Einnahme/Überschußrechnung Haus 5"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auftraege.clear();
        auto dlg = dialog(false, f.art, {f.haus});
        (f.soll ? dlg->SollBuchRButton : dlg->IstBuchRButton)->setChecked(true);
        // The box is ticked in every case, yet only the house statement is expected to give a
        // second order, THausabr2.
        dlg->BestandCheckBox->setChecked(true);
        dlg->Ausgeben();
        EXPECT_EQ(titel(), f.erwartet);
    }
}

TEST_F(HouseStatementDialog, CollectiveModeWithOneHouseRunsThatHouseUnderTheCollectiveTitle)
{
    auto dlg = dialog(true, hausabr::Hausabrechnung, {12});
    dlg->TitelEdit->setText(QStringLiteral("Hausverwaltung Keller – Jahresübersicht"));
    dlg->BestandCheckBox->setChecked(true);
    dlg->Ausgeben();
    ASSERT_EQ(auftraege.size(), 2);
    EXPECT_EQ(auftraege[0].param.vonOnr, 12);
    EXPECT_EQ(auftraege[0].param.bisOnr, 12);
    EXPECT_EQ(auftraege[0].param.hausTyp, 2);
    EXPECT_EQ(auftraege[0].kopf.titel, QStringLiteral("Hausverwaltung Keller – Jahresübersicht"));
    EXPECT_EQ(auftraege[1].typ, QStringLiteral("THausabr2"));
    // The totals the collective way: the income rows' SALDO and the stock rows' SALDO.
    EXPECT_EQ(auftraege[1].kopf.erg[0], QStringLiteral("677,50 €"));
    // This one is the bank account's balance: 1190 in, 476 and 36.50 out. It equals the surplus
    // because each seeded posting of a house has account 1200 on one side.
    EXPECT_EQ(auftraege[1].kopf.erg[1], QStringLiteral("677,50 €"));

    // Several houses: one statement over them, sorted by house with the option.
    auftraege.clear();
    auto mehrere = dialog(true, hausabr::EinnahmeUeberschuss, {5, 7, 12});
    mehrere->SortCheckBox->setChecked(true);
    mehrere->Ausgeben();
    ASSERT_EQ(titel(), QStringList{QStringLiteral("TEARechnung2|Sammelabrechnung")});
    EXPECT_EQ(auftraege[0].param.vonOnr, 5);
    EXPECT_EQ(auftraege[0].param.bisOnr, 12);
    EXPECT_EQ(auftraege[0].param.hausTyp, 2);
}

TEST_F(HouseStatementDialog, TheWholePeriodAndTheQuarters)
{
    auto dlg = dialog(false, hausabr::Hausabrechnung, {5});
    dlg->BestandCheckBox->setChecked(false);
    dlg->ZeitCBox->setCurrentIndex(hausabr::kGesamterZeitraum);
    EXPECT_FALSE(dlg->VonMaskEdit->isVisible());
    dlg->Ausgeben();
    ASSERT_EQ(auftraege.size(), 1) << messages->texts().join(u'\n').toStdString();
    // The whole period is handed over as two fixed outer dates, not as empty ones. bisPlus is the
    // day after bis, here 31.12.9998 and 01.01.9999.
    EXPECT_EQ(auftraege[0].param.von, QDate(1899, 12, 30));
    EXPECT_EQ(auftraege[0].param.bis, QDate(9998, 12, 31));
    EXPECT_EQ(auftraege[0].param.bisPlus, QDate(9999, 1, 1));
    EXPECT_EQ(auftraege[0].kopf.zeitraum, QStringLiteral("Zeitraum: Gesamter Zeitraum"));

    // Index 2 is the third quarter, counted from 0, hence 1 July to 30 September. Ticking
    // QTCheckBox is expected to fill both dates and to turn the period kind from whole to free.
    // The year comes from the clock, so the expected dates move with it.
    dlg->QuartalCBox->setCurrentIndex(2);
    dlg->JahrCBox->setCurrentText(QStringLiteral("%1").arg(QDate::currentDate().year() - 1));
    dlg->QTCheckBox->setChecked(true);
    EXPECT_EQ(dlg->ZeitCBox->currentIndex(), hausabr::kFreierZeitraum);
    EXPECT_EQ(dlg->VonMaskEdit->date(), QDate(QDate::currentDate().year() - 1, 7, 1));
    EXPECT_EQ(dlg->BisMaskEdit->date(), QDate(QDate::currentDate().year() - 1, 9, 30));
    // A date typed in leaves the quarter.
    dlg->BisMaskEdit->setDate(QDate(QDate::currentDate().year() - 1, 10, 15));
    EXPECT_FALSE(dlg->QTCheckBox->isChecked());

    // A start after the end outputs nothing.
    auftraege.clear();
    dlg->VonMaskEdit->setDate(QDate(2025, 1, 1));
    dlg->BisMaskEdit->setDate(QDate(2024, 1, 1));
    dlg->Ausgeben();
    EXPECT_TRUE(messages->saw(QStringLiteral("Ungültiger Zeitraum. Bitte Eingabe überprüfen")));
    EXPECT_TRUE(auftraege.isEmpty());
}

TEST_F(HouseStatementDialog, SurplusStatementKeepsItsFixedAccounting)
{
    auto dlg = dialog(false, hausabr::Hausabrechnung, {12});
    dlg->WDatumRadioButton->setChecked(true);
    // Expected to arrive as hausTyp 0 although house 12 was stored with kind 2. After the change
    // to the surplus statement the value is 2 again, whatever was picked here.
    dlg->MietWegCBox->setCurrentIndex(2); // 'Nur Bew.'
    dlg->Ausgeben();
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_TRUE(auftraege[0].kopf.zeitraum.endsWith(QStringLiteral(" (W-Datum)"))) << auftraege[0].kopf.zeitraum.toStdString();
    EXPECT_TRUE(auftraege[0].param.wDatum);
    EXPECT_EQ(auftraege[0].param.hausTyp, 0);

    auftraege.clear();
    // Accrual is chosen before the kind changes, on top of the value date from the first run; the
    // surplus statement has to override both.
    dlg->SollBuchRButton->setChecked(true);
    dlg->AbrArtCBox->setCurrentIndex(hausabr::EinnahmeUeberschuss);
    dlg->Ausgeben();
    ASSERT_EQ(auftraege.size(), 1);
    EXPECT_FALSE(auftraege[0].kopf.zeitraum.contains(QStringLiteral("W-Datum")));
    EXPECT_TRUE(auftraege[0].param.ist);
    EXPECT_FALSE(auftraege[0].param.wDatum);
    EXPECT_EQ(auftraege[0].param.hausTyp, 2);
}

TEST_F(HouseStatementDialog, CancellingOneHouseGoesOnWithTheNext)
{
    // Three answers for three houses, but not one each: false goes to the first page of house 5,
    // house 9 has no postings and takes none, and the two true ones go to both pages of house 12.
    antworten = {false, true, true};
    auto dlg = dialog(false, hausabr::Hausabrechnung, {5, 9, 12});
    dlg->BestandCheckBox->setChecked(true);
    dlg->Ausgeben();
    // House 5's first page was cancelled, so its second page is left out; house 9 has no postings.
    EXPECT_EQ(titel(), (QStringList{QStringLiteral("THausAbr|Hausabrechnung (Ist-Buchhaltung) Haus 5"),
                                    QStringLiteral("THausAbr|Hausabrechnung (Ist-Buchhaltung) Haus 12"),
                                    QStringLiteral("THausabr2|Hausabrechnung (2) (Ist-Buchhaltung) Haus 12")}));
    EXPECT_TRUE(messages->saw(QStringLiteral("Keine Buchungen im Abrechnungszeitraum. Abrechnung kann nicht erstellt werden.")));
    // Single mode: the second page's totals are the house's own.
    EXPECT_EQ(auftraege[2].kopf.erg[0], QStringLiteral("677,50 €"));
}

TEST_F(HouseStatementDialog, PrintingWithoutAskingLeavesTheVatListAsking)
{
    druckModus = false;
    auto dlg = dialog(false, hausabr::Hausabrechnung, {5, 12});
    dlg->BestandCheckBox->setChecked(false);
    dlg->Ausgeben();
    ASSERT_EQ(auftraege.size(), 2);
    EXPECT_FALSE(auftraege[0].fragen);
    EXPECT_FALSE(auftraege[1].fragen);
    EXPECT_FALSE(dlg->ErstFragen());

    auftraege.clear();
    // The same dialog goes on, so the answer not to ask is already in it and the hook gives it
    // again; the VAT list's orders must ask nevertheless.
    dlg->AbrArtCBox->setCurrentIndex(hausabr::UstListe);
    dlg->Ausgeben();
    ASSERT_EQ(auftraege.size(), 2);
    EXPECT_TRUE(auftraege[0].fragen);
    EXPECT_TRUE(auftraege[1].fragen);

    // The VAT list of a house without VAT says so and goes on.
    auftraege.clear();
    auto leer = dialog(false, hausabr::UstListe, {9, 12});
    leer->Ausgeben();
    EXPECT_TRUE(messages->saw(QStringLiteral("Keine Buchungen für Objekt 9 im Abrechnungszeitraum. Abrechnung für dieses Objekt kann "
                                             "nicht erstellt werden.")));
    EXPECT_EQ(titel(), QStringList{QStringLiteral("TUstListe|Umsatzsteuerabrechnung (Ist-Buchhaltung) Haus 12")});

    // The collective VAT list sums every chosen house.
    auftraege.clear();
    auto sammel = dialog(true, hausabr::UstNurZusammenfassung, {5, 12});
    sammel->Ausgeben();
    EXPECT_EQ(titel(), QStringList{QStringLiteral("TSUstListe|Sammelabrechnung")});
}

TEST_F(HouseStatementDialog, OptionsSurviveTheDialog)
{
    {
        // The dialog lives in a block of its own and is destroyed before the ini file is read, so
        // the checks see what was stored.
        auto dlg = dialog(true, hausabr::Hausabrechnung, {5});
        dlg->TitelEdit->setText(QStringLiteral("Verwaltung Nord"));
        dlg->WDatumRadioButton->setChecked(true);
        dlg->GNCheckBox->setChecked(false);
        dlg->BestandCheckBox->setChecked(false);
        druckModus = false;
        dlg->Ausgeben();
    }
    const hausabr::Optionen o = hausabr::Optionen::lesen(kovaIni());
    EXPECT_EQ(o.sammelTitel, QStringLiteral("Verwaltung Nord"));
    // buchDatum is the opposite of the value date button, hence false. erstFragen comes from the
    // print mode hook and not from a control.
    EXPECT_FALSE(o.buchDatum);
    EXPECT_FALSE(o.mitGutNach);
    EXPECT_FALSE(o.bestandskonten);
    EXPECT_FALSE(o.erstFragen);
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("2")), hausabr::kFreierZeitraum);
}

TEST_F(HouseStatementDialog, EveryLayoutPrintsForOneHouseAndForThree)
{
    const QMap<QString, QString> dateien = {{"THausAbr", "750.qr2"},    {"THausabr2", "751.qr2"}, {"TEARechnung", "752.qr2"},
                                            {"TEARechnung2", "753.qr2"}, {"TUstListe", "754.qr2"}, {"TSUstListe", "755.qr2"}};
    const QString ordner = screenshotDir() + QStringLiteral("/haus_abr_layouts");
    QDir().mkpath(ordner);
    QMap<QString, QString> texte;
    // Sends each order through its layout and keeps the text under mode and type, such as
    // 'sammel_THausabr2', so that a type used in both modes gets two entries. auftraege stays
    // empty here, as the recorder is replaced.
    auto drucken = [&](bool sammel, int art, QList<int> haeuser, bool sortiert) {
        auto dlg = dialog(sammel, art, haeuser);
        dlg->BestandCheckBox->setChecked(true);
        dlg->SortCheckBox->setChecked(sortiert);
        dlg->Ausgabe = [&](const THausAbrDlg::Auftrag& a) {
            const QString name = (sammel ? QStringLiteral("sammel_") : QStringLiteral("einzeln_")) + a.typ;
            const QString text = shippedLayoutText(dateien.value(a.typ), ordner, a.kopf);
            // The PDF is named after the layout, 750.pdf for 750.qr2, and is moved away before the
            // collective run writes the same name. QFile::rename does not overwrite, so a file
            // left from an earlier run has to be removed first.
            QFile::remove(ordner + u'/' + name + QStringLiteral(".pdf"));
            QFile::rename(ordner + u'/' + dateien.value(a.typ).section(u'.', 0, 0) + QStringLiteral(".pdf"),
                          ordner + u'/' + name + QStringLiteral(".pdf"));
            texte.insert(name, text);
            return true;
        };
        dlg->Ausgeben();
    };
    drucken(false, hausabr::Hausabrechnung, {5}, false);
    drucken(false, hausabr::EinnahmeUeberschuss, {5}, false);
    drucken(false, hausabr::UstListe, {5}, false);
    drucken(true, hausabr::Hausabrechnung, {5, 7, 12}, false);
    drucken(true, hausabr::EinnahmeUeberschuss, {5, 7, 12}, false);
    drucken(true, hausabr::EinnahmeUeberschuss, {5, 7, 12}, true);
    drucken(true, hausabr::UstNurZusammenfassung, {5, 7, 12}, false);
    // Single entries carry one house's figures and the collective ones three times as much: VAT of
    // 570 less 228 leaves 342. Pieces of text are looked for, not their place on the page.
    const QMap<QString, QStringList> erwartet = {
        {"einzeln_THausAbr", {"Hausabrechnung (Ist-Buchhaltung) Haus 5", "01.01.2024 bis 31.12.2024", "Einnahmen",
                              "Summe Einnahmen", "1.190,00", "Hausmeister", "476,00", "Summe Ausgaben", "512,50", "Überschuss", "677,50", "Seite 1 von 1"}},
        {"einzeln_THausabr2", {"Hausabrechnung (2) (Ist-Buchhaltung) Haus 5", "Girokonto", "1.190,00", "512,50", "677,50",
                               "Abstimmung", "677,50 €"}},
        {"einzeln_TEARechnung", {"Einnahme/Überschußrechnung Haus 5", "Summe Ausgaben", "512,50", "Überschuss", "677,50"}},
        {"einzeln_TUstListe", {"Umsatzsteuerabrechnung (Ist-Buchhaltung) Haus 5", "Umsatzsteuer auf Einnahmen",
                               "Vorsteuer aus Ausgaben", "190,00", "76,00", "Zahllast", "114,00"}},
        {"sammel_THausAbr", {"Sammelabrechnung", "005", "007", "012", "3.570,00", "2.032,50"}},
        {"sammel_THausabr2", {"Sammelabrechnung", "Girokonto", "2.032,50 €"}},
        {"sammel_TEARechnung", {"Sammelabrechnung", "3.570,00", "1.537,50"}},
        {"sammel_TEARechnung2", {"Einnahmen – Haus 005", "Ausgaben – Haus 012", "2.032,50"}},
        {"sammel_TSUstListe", {"Sammelabrechnung", "570,00", "228,00", "342,00"}},
    };
    // A report that was not produced has no entry and value() gives an empty text, so its expected
    // pieces fail instead of being passed over.
    for (auto it = erwartet.cbegin(); it != erwartet.cend(); ++it)
        for (const QString& t : it.value())
            EXPECT_TRUE(texte.value(it.key()).contains(t)) << it.key().toStdString() << ": " << t.toStdString() << "\n"
                                                          << texte.value(it.key()).toStdString();
}

// "Bestandskonten drucken (2. Seite)" through the program's own report selection and Qt's print
// system: the stock accounts' page follows the statement, printed without asking as one job, and
// asked for page by page with the report selection.
TEST_F(HouseStatementDialog, TheStockAccountsPagePrintsAfterTheStatement)
{
    QTemporaryDir ordner(workDir() + QStringLiteral("/hausabrXXXXXX"));
    for (const QString& typ : {QStringLiteral("THausAbr"), QStringLiteral("THausabr2")})
        ASSERT_TRUE(GelieferteLayoutsAblegen(dm().IBDatabaseBerichte, typ));
    // The program's shared report selection, as the main window makes it.
    TQRDPrWasDlg auswahl;
    QRDPrWasDlg = &auswahl;
    // Declared after auswahl, so it runs before that object is destroyed, and the global is not
    // left pointing at a dialog that is gone.
    const auto zurueck = qScopeGuard([] { QRDPrWasDlg = nullptr; });
    // Gives two places, the statement and then the stock accounts, each empty if its page is
    // missing from the PDF. The second also needs the totals line, so the heading alone is not
    // enough.
    const auto seiten = [](const QString& pdf) {
        const QString text = pdfText(pdf);
        return QStringList{text.contains(QStringLiteral("Hausabrechnung (Ist-Buchhaltung) Haus 5")) ? QStringLiteral("Abrechnung") : QString(),
                           text.contains(QStringLiteral("Hausabrechnung (2) (Ist-Buchhaltung) Haus 5")) &&
                                   text.contains(QStringLiteral("Summe der Bestandskonten"))
                               ? QStringLiteral("Bestandskonten")
                               : QString()};
    };
    {
        // Printed without asking: one print dialog, both pages in its file.
        druckModus = false;
        auto dlg = dialog(false, hausabr::Hausabrechnung, {5});
        // Takes the recorder out, so that the dialog goes its own way to the printer.
        dlg->Ausgabe = nullptr;
        dlg->BestandCheckBox->setChecked(true);
        ModalDriver fahrer;
        // Queued before Ausgeben(), because the print dialog is modal and opens inside that call.
        // There is one handler for two pages: pending() at 0 shows that it was used, and a second
        // print dialog would turn up in unexpected().
        fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, ordner.filePath(QStringLiteral("ohne.pdf"))); });
        dlg->Ausgeben();
        EXPECT_EQ(fahrer.pending(), 0);
        EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
        EXPECT_EQ(seiten(ordner.filePath(QStringLiteral("ohne.pdf"))), (QStringList{QStringLiteral("Abrechnung"), QStringLiteral("Bestandskonten")}))
            << messages->texts().join(u'|').toStdString();
    }
    {
        // Asked first: the report selection for each page, each printed where the user chose.
        druckModus = true;
        auto dlg = dialog(false, hausabr::Hausabrechnung, {5});
        dlg->Ausgabe = nullptr;
        dlg->BestandCheckBox->setChecked(true);
        ModalDriver fahrer;
        for (const QString& name : {QStringLiteral("seite1.pdf"), QStringLiteral("seite2.pdf")}) {
            fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnDrucken->click(); });
            // name is copied because the handler runs after the loop, when the loop variable no
            // longer exists; ordner lives on and can be held by reference. The queue is selection,
            // print, selection, print.
            fahrer.then<QPrintDialog>([&ordner, name](QPrintDialog& d) { druckDialogInDatei(d, ordner.filePath(name)); });
        }
        dlg->Ausgeben();
        EXPECT_EQ(fahrer.pending(), 0);
        EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
        EXPECT_EQ(seiten(ordner.filePath(QStringLiteral("seite1.pdf"))), (QStringList{QStringLiteral("Abrechnung"), QString()}));
        EXPECT_EQ(seiten(ordner.filePath(QStringLiteral("seite2.pdf"))), (QStringList{QString(), QStringLiteral("Bestandskonten")}))
            << messages->texts().join(u'|').toStdString();
    }
}

TEST_F(HouseStatementDialog, FitsASmallScreen)
{
    auto dlg = dialog(false, hausabr::Hausabrechnung, {5});
    // Both modes are measured at this size, since the collective one shows further controls such
    // as the title field.
    dlg->resize(1000, 700);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("haus_abr_dlg")));
    auto sammel = dialog(true, hausabr::Hausabrechnung, {5, 12});
    sammel->resize(1000, 700);
    EXPECT_TRUE(textsFit(sammel.get(), QStringLiteral("haus_abr_dlg_sammel")));
}

} // namespace
} // namespace kovaro::test
