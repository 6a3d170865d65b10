// The DATEV chart list, its account editor and the assignment of a DATEV account to one or all
// resident accounts of a house.

#include "chart_fixture.h"

#include "bookkeeping/ui/datev_be_dlg.h"
#include "bookkeeping/ui/dkto_ed_dlg.h"
#include "bookkeeping/ui/dkto_lis_dlg.h"
#include "foundation/db/query.h"
#include "foundation/ui/data_grid.h"
#include "support/modal_driver.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Works through the list of the DATEV chart, the editor for one of its accounts and the window
// that assigns such an account to house accounts. Klasse decides which part of the chart is shown
// and has to be set before LoadDatevListe or Vorbereiten. For the list's editor the tests set
// EditorZeigen, a callback that fills the fields, saves and returns the result without a modal
// loop; the list opened from the assignment window is handled by a ModalDriver. Results are read
// back from DATEVS04, from DATEVKNR in KONTEN and from the message texts.
class DatevChartTest : public ChartTest
{
protected:
    // Builds one text per row, such as "1000 Ja". The number is the stored value, while the second
    // part is taken through data() and so is what the user sees.
    QStringList liste(const TDKtoLisDlg& dlg) const
    {
        QStringList out;
        for (int r = 0; r < dlg.model().rowCount(); ++r)
            out << db::toString(dlg.model().value(r, QStringLiteral("KNR"))) + u' ' +
                       dlg.model().index(r, dlg.model().columnIndex(QStringLiteral("FINANZTEXT"))).data().toString();
        return out;
    }
};

TEST_F(DatevChartTest, ListOfAClassAndItsNewAccounts)
{
    TDKtoLisDlg dlg;
    dlg.Klasse = 22;
    // The number the list should open on. The check of the current row below expects 1200,
    // although 1000 comes first.
    dlg.VorNr = 1200;
    dlg.LoadDatevListe();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("DATEV-Kontenrahmen (Finanzkonten)"));
    EXPECT_EQ(liste(dlg), QStringList({QStringLiteral("1000 Ja"), QStringLiteral("1200 Ja")}));
    EXPECT_EQ(dlg.AnzahlLabel->text(), QStringLiteral(" Anzahl: 2"));
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("KNR")).toLongLong(), 1200);

    // A new account made here is a financial asset account.
    dlg.EditorZeigen = [](TDKtoEdDlg& ed) {
        ed.KnrEdit->setText(QStringLiteral("1300"));
        ed.KontoEdit->setText(QStringLiteral("Festgeld"));
        ed.SpeichernClick();
        // Takes the place of the value the modal call would have returned, so NeuClick learns
        // whether the editor was accepted.
        return ed.result();
    };
    dlg.NeuClick();
    // The test typed number and name only; the kind, the finance mark and STEXP come from class
    // 22, for which the list was loaded.
    EXPECT_EQ(text(QStringLiteral("SELECT KONTO || ' ' || ART || ' ' || FINANZ || ' ' || STEXP FROM DATEVS04 WHERE KNR = 1300")),
              QStringLiteral("Festgeld Aktivkonto J N"));
    EXPECT_EQ(dlg.grid()->currentValue(QStringLiteral("KNR")).toLongLong(), 1300);

    // A duplicate number names the account that has it; the editor stays open.
    std::optional<int> ergebnis;
    dlg.EditorZeigen = [&](TDKtoEdDlg& ed) {
        ed.KnrEdit->setText(QStringLiteral("4200"));
        ed.KontoEdit->setText(QStringLiteral("Doppelt"));
        ed.SpeichernClick();
        ergebnis = ed.result();
        return QDialog::Rejected;
    };
    messages->clear();
    dlg.NeuClick();
    // A QDialog has the result Rejected until it is closed, so this shows that saving did not
    // accept it. The optional would be empty had the editor never been called.
    EXPECT_EQ(ergebnis, QDialog::Rejected);
    // 4200 is a cost account and not in the list of class 22, so the search for duplicates covers
    // the whole chart.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Ein anderes Konto mit der eingegebenen Kontonummer ist bereits vorhanden.\n\n"
                                                            "4200 Hausmeister (Kostenkonto)\n\nBitte Kontonummer ändern.")});
    // A missing name.
    dlg.EditorZeigen = [](TDKtoEdDlg& ed) {
        ed.KnrEdit->setText(QStringLiteral("1400"));
        ed.SpeichernClick();
        return ed.result();
    };
    messages->clear();
    dlg.NeuClick();
    // The name was not touched this time, so the field must have come up empty even though the
    // previous run typed "Doppelt".
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Geben Sie bitte eine Kontonummer und Bezeichnung ein.")});

    // Other classes and their kinds.
    const std::tuple<int, const char*, QStringList> faelle[] = {
        {1, "DATEV-Kontenrahmen (Kostenkonten)", {QStringLiteral("4200 Nein")}},
        {12, "DATEV-Kontenrahmen (Erlöskonten)", {QStringLiteral("8100 Nein")}},
        {24, "DATEV-Kontenrahmen (Aktivkonten)", {QStringLiteral("1500 Nein")}},
        {60, "DATEV-Kontenrahmen (Debitoren)", {QStringLiteral("10000 Nein")}},
    };
    // One dialog is reloaded for each class. Class 24 lists 1500 but not the new 1300, which is an
    // Aktivkonto as well: the finance mark puts that one under class 22.
    for (const auto& [klasse, titel, knr] : faelle) {
        dlg.Klasse = klasse;
        dlg.LoadDatevListe();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(titel));
        EXPECT_EQ(liste(dlg), knr);
    }
}

TEST_F(DatevChartTest, EditAndDeleteOnTheList)
{
    TDKtoLisDlg dlg;
    dlg.Klasse = 71; // no creditors in the chart
    dlg.LoadDatevListe();
    dlg.EditorZeigen = [](TDKtoEdDlg&) {
        ADD_FAILURE() << "editor shown on an empty list";
        return QDialog::Rejected;
    };
    dlg.BearbeitenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")});

    // 4200 is the only account of this class, so it is the current row for both the edit and the
    // delete that follow.
    dlg.Klasse = 1;
    dlg.LoadDatevListe();
    dlg.EditorZeigen = [](TDKtoEdDlg& ed) {
        // The number cannot be changed on an existing account. isVisibleTo() tells whether the
        // field would appear with the window, which matters because the editor is not on screen
        // here.
        EXPECT_TRUE(ed.KnrEdit->isHidden() || !ed.KnrEdit->isVisibleTo(&ed));
        ed.KontoEdit->setText(QStringLiteral("Hauswart"));
        ed.StExpCheck->setChecked(true);
        ed.SpeichernClick();
        return ed.result();
    };
    dlg.BearbeitenClick();
    EXPECT_EQ(text(QStringLiteral("SELECT KONTO || ' ' || STEXP FROM DATEVS04 WHERE KNR = 4200")), QStringLiteral("Hauswart J"));

    messages->clear();
    messages->answer(mrYes);
    dlg.LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Konto \"4200\" wirklich löschen?")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM DATEVS04 WHERE KNR = 4200")), 0);
    // The list has to drop the row by itself; the test does not load it again.
    EXPECT_EQ(dlg.model().rowCount(), 0);
}

TEST_F(DatevChartTest, AssignmentToAllResidentAccountsAndItsReset)
{
    TDatevBEDlg dlg;
    dlg.KontoText = QStringLiteral("B.001.00 Mustermann");
    dlg.Haus = 1;
    dlg.Knr = 100100;
    dlg.Klasse = 60;
    // Makes the window offer the box for all residents; the cost account further down leaves it
    // unset and gets no box.
    dlg.Bewohner = true;
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.AlleCheck->text(), QStringLiteral(" Das ausgewählte DATEV-Konto allen Bewohnern zuordnen"));
    EXPECT_FALSE(dlg.AlleCheck->isHidden());

    // Five digits cannot be typed; 10000 comes from the list.
    {
        ModalDriver driver;
        // The list shows only 10000 for this class, so accepting the current row picks that
        // account.
        driver.then<TDKtoLisDlg>([](TDKtoLisDlg& liste) {
            EXPECT_EQ(liste.windowTitle(), QStringLiteral("DATEV-Kontenrahmen (Debitoren)"));
            liste.AuswahlClick();
        });
        EXPECT_TRUE(dlg.ListeClick());
    }
    EXPECT_EQ(dlg.DatevEdit->text(), QStringLiteral("10000"));
    dlg.AlleCheck->setChecked(true);
    messages->answer(mrYes);
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Sind Sie sicher, dass Sie das DATEV-Konto 10000 allen Bewohnerkonten des Hauses zuordnen wollen?")});
    // COALESCE shows an account without an assignment as 0; without it the whole text would be
    // NULL.
    const QString stand = QStringLiteral("SELECT ONR || '/' || KNR || ' ' || COALESCE(DATEVKNR, 0) FROM KONTEN WHERE KKLASSE = 60 ORDER BY ONR, KNR");
    // The window was opened for 100100, yet 100200 received the number too. House 2 has an account
    // 100100 as well and must stay as it was.
    EXPECT_EQ(column(stand), QStringList({QStringLiteral("1/100100 10000"), QStringLiteral("1/100200 10000"), QStringLiteral("2/100100 0")}));

    // Emptying the field asks once; with the box ticked every resident account of the house loses it.
    TDatevBEDlg reset;
    // Opened for the other resident account, so the 10000 found in the field also proves that the
    // assignment to all reached it.
    reset.Haus = 1;
    reset.Knr = 100200;
    reset.Klasse = 60;
    reset.Bewohner = true;
    reset.Vorbereiten();
    EXPECT_EQ(reset.DatevEdit->text(), QStringLiteral("10000"));
    reset.DatevEdit->clear();
    reset.AlleCheck->setChecked(true);
    messages->clear();
    messages->answer(mrYes);
    reset.SpeichernClick();
    // Exactly one question, although the reset touches two accounts: the confirmation for all
    // residents does not come on top of it.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                     "Sie haben keine DATEV-Kontonummer eingegeben. Frühere Verknüpfung mit 10000 zurücksetzen?")});
    EXPECT_EQ(column(stand), QStringList({QStringLiteral("1/100100 0"), QStringLiteral("1/100200 0"), QStringLiteral("2/100100 0")}));

    // A number not in the chart is refused on leaving the field; cancelling the list empties it.
    TDatevBEDlg falsch;
    falsch.Haus = 1;
    falsch.Knr = 4000;
    falsch.Klasse = 1;
    falsch.Vorbereiten();
    EXPECT_TRUE(falsch.AlleCheck->isHidden());
    falsch.DatevEdit->setText(QStringLiteral("4711"));
    ModalDriver abbruch;
    // Queued before the call below, since the list opens while that call is still running.
    abbruch.then<TDKtoLisDlg>([](TDKtoLisDlg& liste) { liste.reject(); });
    messages->clear();
    // Called directly, because setText() moves no focus and the check on leaving the field would
    // not start by itself.
    falsch.DatevFeldVerlassen();
    EXPECT_TRUE(messages->saw(QStringLiteral("DATEV-Kontonummer ist im DATEV-Kontenrahmen nicht enthalten.")));
    EXPECT_EQ(falsch.DatevEdit->text(), QString());
}

TEST_F(DatevChartTest, WindowsShowTheirTextsUncut)
{
    TDKtoLisDlg liste;
    liste.Klasse = 1;
    liste.LoadDatevListe();
    EXPECT_TRUE(textsFit(&liste, QStringLiteral("dkto_lis_dlg")));
    // Fills the editor without opening it, so its labels and fields hold real texts when they are
    // measured.
    liste.editor().BearbeitenVorbereiten(4200, QStringLiteral("Hausmeister"), QStringLiteral("Kostenkonto"), false, true);
    EXPECT_TRUE(textsFit(&liste.editor(), QStringLiteral("dkto_ed_dlg")));
    TDatevBEDlg zuordnen;
    zuordnen.KontoText = QStringLiteral("B.001.00 Mustermann");
    zuordnen.Haus = 1;
    zuordnen.Knr = 100100;
    zuordnen.Klasse = 60;
    zuordnen.Bewohner = true;
    zuordnen.Vorbereiten();
    EXPECT_TRUE(textsFit(&zuordnen, QStringLiteral("datev_be_dlg")));
}

TEST_F(DatevChartTest, ShippedLayoutPrintsTheChart)
{
    // The layout prints from this shared dataset, so it must be open before the layout runs. It
    // outlives the test and is closed at the end.
    QueryDataset& ds = dm2().DatevIBDataSet;
    ds.setSql(QStringLiteral("select * from datevs04 order by KNR"));
    ds.open();
    // The folder with the PDF is deleted when this object goes out of scope, so the text has to be
    // taken before that.
    QTemporaryDir ordner;
    const QString pdf = shippedLayoutText(QStringLiteral("670.qr2"), ordner.path());
    for (const char* t : {"DATEV-Kontenrahmen", "Kto.-Nr.", "Bezeichnung", "Finanz", "10000", "Forderungen", "Erlöskonto"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(t))) << t << "\n" << pdf.toStdString();
    ds.close();
}

} // namespace
} // namespace kovaro::test
