/*
 * Drives the account picker without a user: tests set its public fields, call Vorbereiten to load
 * the list, then select rows, type or click and read Ergebnis, the grid and the recorded messages.
 * The fields have to be set before Vorbereiten, which builds the list from them. The dialog is
 * mostly not executed, so its result code stays as it was until a choice or setResult changes it.
 * Where a call does open a modal dialog, a timer queued beforehand closes it again.
 */
#include "books_fixture.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// House 1 of the books with a payment-kind account (class 12), an other debtor (64), an allocation
// key on the caretaker account and accounts whose names hold quotes, percent signs and underscores.
class KtoAuswDlgTest : public BooksTest
{
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) VALUES (1, 60029, 'Heizkosten-VZ', 12, 'J')"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 64000, 'Sonstiger Debitor', 64)"));
        // The doubled quote is SQL escaping; the stored name is "Müller's 50% Anteil".
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR, KBEW) VALUES (1, 4200, 'Müller''s 50% Anteil', 1, 1, 'J')"));
        // This name and the next differ in one character. If a typed underscore worked as a LIKE
        // wildcard, a search for it would find both and many others.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR, KBEW) VALUES (1, 4300, 'Rabatt_Konto', 1, 3, 'J')"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR, KBEW) VALUES (1, 4400, 'Rabatt Konto', 1, 1, 'N')"));
        exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 1, KUSCHLNR2 = 2, KUSCHLPROZ2 = 30, KKSTNR = 1, KBEW = 'J' "
                            "WHERE ONR = 1 AND KNR = 4000"));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ) VALUES (1, 1, 'Wohnfläche')"));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ) VALUES (2, 1, 'Personen')"));
        // A bank of house 2 alone.
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, KONTO) VALUES (3, 0, 'Haus2', 'Volksbank', '777')"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (2, 1201, 'Konto Haus 2', 20, 3)"));
        // Written for each test, so that a value left in the file by another test can't hide
        // suppliers here.
        IniFile(iniPath(ini::KovaIni)).WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("LiefObj"), false);
        // The module keeps the last house's info list; each test builds its house anew.
        dm2().KontenInfo.Vergessen();
        // Built last, when the rows, the preference and the cleared info list are in place.
        dlg = std::make_unique<TKtoAuswDlg>();
        dlg->Haus = 1;
    }
    void TearDown() override
    {
        // The dialog goes first, while the books it reads from still exist.
        dlg.reset();
        BooksTest::TearDown();
    }

    /// The display texts of a column in the grid's order.
    QStringList spalte(const QString& name) const
    {
        // Reads through the grid's row model, so the texts come filtered and sorted as a user sees
        // them.
        QStringList out;
        const DataGrid* g = dlg->grid();
        const int c = g->columnIndex(name);
        for (int r = 0; r < g->rows()->rowCount(); ++r)
            out << g->rows()->index(r, c).data().toString();
        return out;
    }
    /// Makes the account current; false when it is not listed.
    bool waehle(int knr) { return dlg->grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(knr))); }
    // Result codes persist in a QDialog; reset it to Rejected before a step that is expected to
    // refuse, or an earlier acceptance still counts.
    bool ok() const { return dlg->result() == QDialog::Accepted; }

    std::unique_ptr<TKtoAuswDlg> dlg;
};

TEST_F(KtoAuswDlgTest, KindsRestrictTheListAndCheckTheTreeChoice)
{
    struct Fall
    {
        int art;
        QString knoten;      // node the tree view selects for the kind
        int abgelehnt;       // an account of another class, chosen in tree view
        QString abgelehntIn; // the node it is found under
        QString meldung;
        int angenommen;
    };
    // In the first case the refused and the accepted account sit under the same node: 60029 is of
    // class 12 but is found under "Einnahmen". Choosing the right node is therefore not enough,
    // and the choice itself has to check the class.
    const Fall faelle[] = {
        {3, QStringLiteral("Einnahmen"), 60029, QStringLiteral("Einnahmen"), QStringLiteral("Bitte wählen Sie ein Einnahmekonto aus."), 8000},
        {19, QStringLiteral("Sonstige"), 100100, QStringLiteral("Bewohner"), QStringLiteral("Bitte wählen Sie ein Debitor (Sonstig) aus."), 64000},
        {12, QStringLiteral("Banken/Kassen"), 4000, QStringLiteral("Betriebsausgaben"), QStringLiteral("Bitte wählen Sie ein Bankkonto aus."), 1200},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        // The dialog and the message recorder serve all cases; clearing here lets the checks below
        // count the messages of one case.
        messages->clear();
        dlg->AuswahlArt = f.art;
        dlg->Vorbereiten(0);
        EXPECT_FALSE(dlg->BaumAnsicht());
        EXPECT_FALSE(dlg->BaumBtn->isVisibleTo(dlg.get()));
        EXPECT_EQ(dlg->Ueberschrift(), QStringLiteral("Kontenliste"));
        // The list holds only the kind's classes.
        EXPECT_FALSE(waehle(f.abgelehnt));
        EXPECT_TRUE(waehle(f.angenommen));

        // F5 switches to the tree, where accounts outside the kind can be reached. This is what
        // makes the refusal below possible at all.
        QTest::keyClick(dlg.get(), Qt::Key_F5);
        ASSERT_TRUE(dlg->BaumAnsicht());
        EXPECT_EQ(dlg->AktKnoten(), f.knoten);
        const int vorher = dlg->Ergebnis.KontoNr;
        dlg->WaehleKnoten(f.abgelehntIn);
        ASSERT_TRUE(waehle(f.abgelehnt));
        // The previous case ended with Accepted, which would otherwise pass for an acceptance of
        // the wrong account.
        dlg->setResult(QDialog::Rejected);
        dlg->AuswahlClick();
        EXPECT_FALSE(ok());
        EXPECT_EQ(messages->texts(), QStringList{f.meldung});
        EXPECT_EQ(dlg->Ergebnis.KontoNr, vorher) << "a refusal keeps the previous result";

        dlg->WaehleKnoten(f.knoten);
        ASSERT_TRUE(waehle(f.angenommen));
        dlg->AuswahlClick();
        EXPECT_TRUE(ok());
        EXPECT_EQ(dlg->Ergebnis.KontoNr, f.angenommen);
        // Still the one message of the refusal: accepting the right account adds none.
        EXPECT_EQ(messages->texts().size(), 1);
    }
}

TEST_F(KtoAuswDlgTest, SearchMatchesTheTypedTextLiterally)
{
    dlg->AuswahlArt = 0;
    dlg->Vorbereiten(2);
    // In the list view no tree node narrows the rows, so a search runs over the whole chart.
    dlg->SetBaumAnsicht(false);
    struct Fall
    {
        QString text;
        QStringList konten;
    };
    // "%" and "_" find just the names that contain them, "rabatt" ignores case, and "b.001" is
    // found through the account number. The last text would list everything if its quote ended the
    // SQL string; it must find nothing.
    const Fall faelle[] = {
        {QStringLiteral("'s 50%"), {QStringLiteral("04200")}},
        {QStringLiteral("%"), {QStringLiteral("04200")}},
        {QStringLiteral("_"), {QStringLiteral("04300")}},
        {QStringLiteral("rabatt"), {QStringLiteral("04300"), QStringLiteral("04400")}},
        {QStringLiteral("hausmeister"), {QStringLiteral("04000")}},
        {QStringLiteral("b.001"), {QStringLiteral("B.001.00")}},
        {QStringLiteral("' or 1=1 --"), {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        dlg->SuchEdit->clear();
        // Typed key by key, so every prefix is searched as well. For "'s 50%" the first search is
        // for a lone quote, which must not raise a database message either.
        QTest::keyClicks(dlg->SuchEdit, f.text);
        EXPECT_TRUE(messages->texts().isEmpty());
        EXPECT_EQ(spalte(QStringLiteral("KNRSTR")), f.konten);
        EXPECT_TRUE(dlg->AlleBtn->isEnabled());
        EXPECT_EQ(dlg->KontenLabel->text(), QStringLiteral("Konten: %1").arg(f.konten.size()));
    }
    // The button undoes the search: it empties the field, brings the rows back and disables
    // itself.
    dlg->AlleBtn->click();
    EXPECT_TRUE(dlg->SuchEdit->text().isEmpty());
    EXPECT_FALSE(dlg->AlleBtn->isEnabled());
    EXPECT_GT(dlg->grid()->dataRowCount(), 10);
}

TEST_F(KtoAuswDlgTest, ChoiceFillsTheResultAndAnEmptyListRefuses)
{
    exec(QStringLiteral("UPDATE KONTEN SET BUTEXT2 = 'Miete', KBRUTTOWJ = 1234.5 WHERE ONR = 1 AND KNR = 100100"));
    dlg->AuswahlArt = 7;
    // Set before Vorbereiten, which then makes this account the current row.
    dlg->KontoNr = 100100;
    dlg->Vorbereiten(0);
    EXPECT_EQ(dlg->grid()->currentValue(QStringLiteral("KNR")).toLongLong(), 100100) << "preselected";
    QTest::keyClick(dlg->grid()->view(), Qt::Key_Return);
    ASSERT_TRUE(ok());
    const TKtoAuswDlg::TErgebnis& e = dlg->Ergebnis;
    EXPECT_EQ(e.KontoNr, 100100);
    EXPECT_EQ(e.KontoNrStr, QStringLiteral("B.001.00"));
    // The text is the display number, a blank and the name.
    EXPECT_EQ(e.KontoText, QStringLiteral("B.001.00 ") + e.KontoBez);
    EXPECT_EQ(e.Klasse, 60);
    EXPECT_TRUE(e.IstBewohnerSeite);
    // A resident's account has no bank, which the result reports as -1.
    EXPECT_EQ(e.BankNr, -1);
    EXPECT_EQ(e.SaldoText, QStringLiteral("1.234,50 €"));
    // BUTEXT2 is found at index 2, so the index follows the number in the column name.
    EXPECT_EQ(e.Buchungstexte[2], QStringLiteral("Miete"));

    // A search that finds nothing: OK, Enter and a double click all refuse.
    dlg->setResult(QDialog::Rejected);
    QTest::keyClicks(dlg->SuchEdit, QStringLiteral("gibt es nicht"));
    ASSERT_EQ(dlg->grid()->dataRowCount(), 0);
    dlg->AuswahlBtn->click();
    QTest::keyClick(dlg->grid()->view(), Qt::Key_Return);
    EXPECT_FALSE(ok());
    // Two equal messages, one for the button and one for the Return key.
    EXPECT_EQ(messages->texts(), QStringList(2, QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

TEST_F(KtoAuswDlgTest, ColumnsShowPaddedNumbersInfoAndBalances)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    exec(QStringLiteral("UPDATE BANKEN SET KONTO = '4711' WHERE NR = 1"));
    // The two postings give bank account 1200 a balance of 250 + 40 = 290, income account 8000 one
    // of 250 and account 99990 one of -40.
    post(1, 1200, 20, 8000, 19, "250,00", 1, nullptr, 1, -1);
    post(1, 1200, 20, 99990, 30, "40,00", 1, nullptr, 1, -1);
    dlg->Vorbereiten(2);
    dlg->SetBaumAnsicht(false);
    const QStringList konten = spalte(QStringLiteral("KNRSTR"));
    // Ordered by the stored text: the personal accounts follow every house account.
    EXPECT_EQ(konten.indexOf(QStringLiteral("00840")) >= 0, true);
    // Compared as text, the digit 9 sorts before the letter B, so 99990 comes ahead of B.001.00.
    EXPECT_LT(konten.indexOf(QStringLiteral("99990")), konten.indexOf(QStringLiteral("B.001.00")));
    // Selects an account and joins the texts of three of its columns. It moves the current row, so
    // calls depend on the account being listed; a missing one is reported with its number.
    const auto zeile = [&](int knr) -> QString {
        EXPECT_TRUE(waehle(knr)) << knr;
        // The grid knows the current row by its place in the source model, while the display texts
        // are read by sorted row. Without the mapping the texts of another account would be
        // compared.
        const int r = dlg->grid()->rows()->rowOfSource(dlg->grid()->currentSourceRow());
        const auto text = [&](const char* c) -> QString {
            return dlg->grid()->rows()->index(r, dlg->grid()->columnIndex(QLatin1String(c))).data().toString();
        };
        return text("KKLASSE") + u'|' + text("KUSCHLNR1") + u'|' + text("KBRUTTOWJ");
    };
    // Both keys appear with two-digit numbers and names, joined by a slash. Account 4300 has cost
    // circle 3 and shows "Nicht uml." instead; 4400 has neither and stays empty.
    EXPECT_EQ(zeile(4000), QStringLiteral("K|01 Wohnfläche/02 Personen (Bew.)|0,00 €"));
    EXPECT_EQ(zeile(4300), QStringLiteral("K|Nicht uml.|0,00 €"));
    EXPECT_EQ(zeile(4400), QStringLiteral("K||0,00 €"));
    // For a bank account the same column shows the bank: its short name and, because KONTO was set
    // above, the number.
    EXPECT_EQ(zeile(1200), QStringLiteral("A|Giro, Kto.-Nr. 4711|290,00 €"));
    EXPECT_EQ(zeile(8000), QStringLiteral("E||250,00 €"));
    EXPECT_EQ(zeile(99990), QStringLiteral("A||-40,00 €"));
}

TEST_F(KtoAuswDlgTest, HouseSwitchRebuildsTheInfoOfTheListedHouse)
{
    dlg->Vorbereiten(2);
    dlg->SetBaumAnsicht(false);
    ASSERT_TRUE(waehle(1200));
    dlg->WechsleHaus(2);
    EXPECT_EQ(dlg->Haus, 2);
    // Account 1201 exists in house 2 alone, and 4100 in house 1, so the pair shows that the rows
    // were really exchanged.
    EXPECT_TRUE(waehle(1201));
    EXPECT_FALSE(waehle(4100)) << "house 1's fuel account is not listed";
    EXPECT_TRUE(dlg->windowTitle().contains(QStringLiteral("Haus 2")));

    // Assigning Haus changes no rows by itself; Vorbereiten has to follow. This is the way back
    // without WechsleHaus.
    dlg->Haus = 1;
    dlg->Vorbereiten(2);
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Konten Haus 1, Haus 1")));
    ASSERT_TRUE(waehle(1200));
    // Account 1200 must show the bank info of house 1 again, not what was built for house 2. The
    // text is plain "Giro", as this test gives the bank no account number.
    const int r = dlg->grid()->currentSourceRow();
    EXPECT_EQ(dlg->grid()->rows()->index(dlg->grid()->rows()->rowOfSource(r), dlg->grid()->columnIndex(QStringLiteral("KUSCHLNR1")))
                  .data()
                  .toString(),
              QStringLiteral("Giro"));
}

TEST_F(KtoAuswDlgTest, SuppliersOfOtherHousesHideWhileThePreferenceIsOn)
{
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (2, 70002, 'Dachdecker')"));
    // This ties supplier 70002 to house 1. Supplier 70001 has no such row for the house, which is
    // why it vanishes once the preference is on.
    exec(QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (2, 1, 4000, 70002)"));
    dlg->AuswahlArt = 14;
    // Prepares the same dialog anew on each call, so a changed preference or check box has to take
    // effect without a new dialog. Sorting keeps the row order out of the comparison.
    const auto lieferanten = [&] {
        dlg->Vorbereiten(2);
        QStringList k = spalte(QStringLiteral("KNRSTR"));
        k.sort();
        return k.join(u',');
    };
    ASSERT_EQ(lieferanten(), QStringLiteral("70001,70002"));
    IniFile(iniPath(ini::KovaIni)).WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("LiefObj"), true);
    EXPECT_EQ(lieferanten(), QStringLiteral("70002"));
    // The box overrides the preference, which is still on: both suppliers are listed again.
    dlg->AlleLieferantenCheck->show();
    dlg->AlleLieferantenCheck->setChecked(true);
    EXPECT_EQ(lieferanten(), QStringLiteral("70001,70002"));
}

TEST_F(KtoAuswDlgTest, SideFilterAndOneOpeningSettings)
{
    dlg->AuswahlArt = 9;
    // The argument picks the side: 0 lists residents, 1 lists owners.
    dlg->Vorbereiten(0);
    EXPECT_TRUE(waehle(100100));
    EXPECT_FALSE(waehle(200100)) << "owners are not on the residents' side";
    dlg->Vorbereiten(1);
    EXPECT_TRUE(waehle(200100));
    EXPECT_FALSE(waehle(100100));

    // Template mode and the hidden house button hold for one opening only.
    dlg->AuswahlArt = 0;
    dlg->VorlagenModus = true;
    dlg->OhneHausWahl = true;
    // ShowKontenAuswahl blocks until the dialog closes. The timer is queued before the call and
    // fires inside its event loop; without the reject the test would hang.
    QTimer::singleShot(0, dlg.get(), [this] {
        EXPECT_FALSE(dlg->ObjektBtn->isVisible());
        dlg->reject();
    });
    EXPECT_FALSE(dlg->ShowKontenAuswahl(2));
    // Both settings are cleared although the opening was cancelled, so callers have to set them
    // again each time.
    EXPECT_FALSE(dlg->VorlagenModus);
    EXPECT_FALSE(dlg->OhneHausWahl);
    // The second opening sets neither field and must find the house button and the house's
    // accounts back.
    QTimer::singleShot(0, dlg.get(), [this] {
        EXPECT_TRUE(dlg->ObjektBtn->isVisible());
        EXPECT_TRUE(waehle(4000)) << "the house's chart again";
        dlg->reject();
    });
    EXPECT_FALSE(dlg->ShowKontenAuswahl(2));
}

TEST_F(KtoAuswDlgTest, OpeningBalanceModeShowsTheOpeningValues)
{
    // The postings against 98000 make the opening values: 500 for the bank account and 300 for the
    // liability. The third one, 20 between 4000 and the bank, is ordinary and must not count as
    // opening.
    post(1, 1200, 20, 98000, 30, "500,00", 1, nullptr, 1, -1);
    post(1, 98000, 30, 840, 27, "300,00");
    post(1, 4000, 1, 1200, 20, "20,00", 1, nullptr, -1, 1);
    // The button's visibility and the caption below put the dialog into its mode; both are set
    // before Vorbereiten and taken back the same way further down.
    dlg->EBBtn->show();
    dlg->AuswahlBtn->setText(QStringLiteral("&Zurück"));
    dlg->Vorbereiten(2);
    dlg->SetBaumAnsicht(false);
    const auto saldo = [&](int knr) {
        EXPECT_TRUE(waehle(knr)) << knr;
        // Reads the source model directly, so the source row of the grid needs no mapping here.
        return dlg->model().data(dlg->model().index(dlg->grid()->currentSourceRow(), dlg->model().columnIndex(QStringLiteral("KBRUTTOWJ"))))
            .toString();
    };
    EXPECT_EQ(dlg->model().headerData(dlg->model().columnIndex(QStringLiteral("KBRUTTOWJ")), Qt::Horizontal).toString(),
              QStringLiteral("Anfangsbestand"));
    EXPECT_EQ(saldo(1200), QStringLiteral("500,00 €"));
    EXPECT_EQ(saldo(840), QStringLiteral("-300,00 €")) << "negated for liabilities";
    EXPECT_EQ(saldo(4000), QStringLiteral("0,00 €"));
    EXPECT_FALSE(dlg->AbbruchBtn->isVisibleTo(dlg.get())) << "management mode";
    // Enter closes the picker in management mode, whatever the kind.
    QTest::keyClick(dlg->grid()->view(), Qt::Key_Return);
    EXPECT_TRUE(ok());

    dlg->EBBtn->hide();
    dlg->AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    dlg->Vorbereiten(2);
    // 500 opening less the ordinary 20 gives 480, which proves that the mode has ended.
    EXPECT_EQ(saldo(1200), QStringLiteral("480,00 €")) << "the asset account's balance again";
}

TEST_F(KtoAuswDlgTest, TypingIntoThePickerSearches)
{
    dlg->Vorbereiten(2);
    dlg->SetBaumAnsicht(false);
    // The keys go to the dialog, not to the search field; the dialog has to pass them on.
    QTest::keyClicks(dlg.get(), QStringLiteral("heiz"));
    // The umlaut is sent as an event of its own that carries its text, as a keyboard with that key
    // would deliver it.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Odiaeresis, Qt::NoModifier, QStringLiteral("ö"));
    QApplication::sendEvent(dlg.get(), &umlaut);
    EXPECT_EQ(dlg->SuchEdit->text(), QStringLiteral("heizö"));
    // The fuel account and the supplier "Heizöl Meier".
    EXPECT_EQ(spalte(QStringLiteral("KNRSTR")), QStringList({QStringLiteral("04100"), QStringLiteral("70001")}));
    // Back to "heiz", which also matches "Heizkosten-VZ" and so lists more than the two rows for
    // "heizö".
    QTest::keyClick(dlg->SuchEdit, Qt::Key_Backspace);
    EXPECT_GT(dlg->grid()->dataRowCount(), 2) << "the heating advances join";
}

TEST_F(KtoAuswDlgTest, PrintHandsTheListedAccountsToTheReportSelection)
{
    TQRDPrWasDlg auswahl;
    // DruckenClick reaches the selection through this global pointer. It has to be reset before
    // the local dialog goes out of scope, or it would dangle for later tests.
    QRDPrWasDlg = &auswahl;
    dlg->Vorbereiten(2);
    dlg->WaehleKnoten(QStringLiteral("Einnahmen"));
    reports::ReportDataset* gedruckt = nullptr;
    // Looks up the dataset by its registered name while the selection is open, as the reports do,
    // then cancels so that DruckenClick returns.
    QTimer::singleShot(0, &auswahl, [&] {
        gedruckt = reports::dataModuleDatasets().find(QStringLiteral("KontenIBDataSet"));
        auswahl.AbbruchClick();
    });
    dlg->DruckenClick();
    QRDPrWasDlg = nullptr;
    EXPECT_EQ(auswahl.Typ, QStringLiteral("BKtoListEdDlg"));
    EXPECT_EQ(auswahl.Kopf().erg[0], QStringLiteral("Sachkonten - Einnahmen"));
    EXPECT_EQ(auswahl.Kopf().haus, dlg->windowTitle());
    // The name must lead to the module's own dataset. It outlives the selection, so its rows can
    // still be read here.
    ASSERT_EQ(gedruckt, &dm2().KontenIBDataSet);
    EXPECT_EQ(gedruckt->rowCount(), dlg->grid()->dataRowCount());
    // What the shipped chart layouts print beside the stored columns.
    gedruckt->setCurrentRow(0);
    EXPECT_EQ(db::toString(gedruckt->value(gedruckt->fieldIndex(QStringLiteral("ART")))), QStringLiteral("E"));
    EXPECT_GE(gedruckt->fieldIndex(QStringLiteral("INFO")), 0);
    EXPECT_GE(gedruckt->fieldIndex(QStringLiteral("SALDO")), 0);
}

} // namespace
} // namespace kovaro::test
