// The window of the monthly target posting and the month status beside it, driven headless, and
// the printed list of the created target postings.

#include "auto_sollstellung_fixture.h"

#include "foundation/ui/data_grid.h"
#include "payments/ui/a_sollst_dlg.h"
#include "payments/ui/s_soll_state_dlg.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

// Drives the posting dialog and the month status window through their widgets and handlers against
// the test database, with no user involved. dialog() brings the posting window to a fixed starting
// state, and the callbacks MonatsStatusZeigen and Drucken are replaced by lambdas that record
// their arguments. Answers to questions are queued in messages before the click that raises them.
// Flag rows have to be in place before dialog() is called, because the window reads the month
// states there. The last test skips the windows and prints the result list of a run through the
// shipped layout.
class ASollstDlgTest : public AutoSollTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it creates houses 3 and 4 and sets AktVerwalter to 1 and
        // AlleObjekteZeigen to false, which the expected house lists depend on.
        AutoSollTest::SetUp();
        Vars->AktObjekt = 1;
        Vars->SollTag = 31;
        // House 5 belongs to another manager.
        exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (2, 'Andere')"));
        // The switch lives in the transaction's context and stays on until it is cleared. Left on,
        // it would also keep the default payment kinds from houses inserted later in the same
        // transaction.
        ohneStandardArten(true);
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST, VERWNR) VALUES (5, 'Haus 5', 'Nebenweg 5', 0, 2)"));
        ohneStandardArten(false);
        mainConn().commitRetaining();
    }

    /// The dialog on April 2028 over all houses, dated 05.04.2028.
    std::unique_ptr<TASollstDlg> dialog()
    {
        auto d = std::make_unique<TASollstDlg>();
        d->Vorbereiten();
        d->JahrCBox->setCurrentText(QStringLiteral("2028"));
        // The month list counts from 0, so index 3 is April.
        d->MonatCBox->setCurrentIndex(3);
        d->MaskEdit1->setDate(QDate(2028, 4, 5));
        d->AlleORButton->setChecked(true);
        d->LoadMonatsStatus();
        return d;
    }
    // Joins the two columns of each house, as in "001 Haus 1, Hauptstraße 1|Ja", so that one list
    // comparison checks the order, the number and the state of the houses.
    static QStringList zeilen(const TSSollStateDlg& s)
    {
        QStringList out;
        for (int i = 0; i < s.HausListe->topLevelItemCount(); ++i)
            out << s.HausListe->topLevelItem(i)->text(0) + u'|' + s.HausListe->topLevelItem(i)->text(1);
        return out;
    }
};

TEST_F(ASollstDlgTest, OpensOnTheCurrentMonthWithThePresetDate)
{
    TASollstDlg d;
    d.Vorbereiten();
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(d.HausCBox->currentText(), QStringLiteral("001 Haus 1, Hauptstraße 1"));
    EXPECT_EQ(d.HausCBox->count(), 4) << "only the current manager's houses";
    EXPECT_EQ(d.JahrCBox->count(), 41);
    EXPECT_EQ(d.JahrCBox->currentText(), QString::number(heute.year()));
    EXPECT_EQ(d.MonatCBox->currentIndex(), heute.month() - 1);
    // Day 31 in a shorter month is its last day.
    EXPECT_EQ(d.MaskEdit1->date(), QDate(heute.year(), heute.month(), heute.daysInMonth()));
    EXPECT_TRUE(d.NurHRButton->isChecked());
    EXPECT_EQ(d.MonatTitel->text(), QStringLiteral("Monat: ") + d.MonatCBox->currentText() + u' ' + QString::number(heute.year()));
    // isHidden reads the widget's own hidden flag and therefore works on a window that was never
    // shown; isVisible would be false there for every widget.
    EXPECT_TRUE(d.btnDrucken->isHidden());
    EXPECT_EQ(d.OKBtn->text(), QStringLiteral("&Sollstellen"));
    // The house's row for the year exists as soon as its months are shown.
    EXPECT_EQ(flags(1, heute.year()), QStringLiteral("000000000000"));
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("a_sollst_dlg_monate"), true));
}

TEST_F(ASollstDlgTest, RunsListsPrintsAndStartsAgain)
{
    // Position 4 of the twelve flags is April. With house 1 flagged and houses 2 to 4 without a
    // row, April counts as partly done.
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (1, 2028, '000100000000')"));
    mainConn().commitRetaining();
    auto d = dialog();
    EXPECT_EQ(d->MonatTitel->text(), QStringLiteral("Monat: April 2028"));
    // Only the partly done month offers its status button. The array counts from 0, so month 4 is
    // SpeedButton[3].
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(d->SpeedButton[size_t(m - 1)]->isHidden(), m != 4) << m;

    // "?" shows the month status of the chosen house's list.
    QList<int> gezeigt;
    d->MonatsStatusZeigen = [&](int jahr, int monat, int haus) { gezeigt << jahr << monat << haus; };
    d->SpeedButton[3]->click();
    EXPECT_EQ(gezeigt, (QList<int>{2028, 4, 1}));
    // The handler is called directly because the button of such a month is hidden. One callback
    // appends three numbers, so a size still at 3 means it did not run again.
    d->SpeedButtonClick(5);
    EXPECT_EQ(gezeigt.size(), 3) << "a month not partly done has no status";

    // Done in some houses: Yes runs the others.
    messages->answer(mrYes);
    d->OKBtnClick();
    EXPECT_TRUE(d->ListeSichtbar());
    EXPECT_EQ(d->Seiten->currentIndex(), 1);
    EXPECT_EQ(d->StatusLabel->text(), QStringLiteral("Folgende Sollstellungen wurden erstellt:"));
    EXPECT_FALSE(d->btnDrucken->isHidden());
    QAbstractItemModel* m = d->cxGridASollst->model();
    // Houses 2 to 4 give four rows: Keller, Alt, Berger and Weber. Keller comes first with 300 *
    // 16 / 30 = 160,00, as his tenancy covers 16 of April's 30 days.
    ASSERT_EQ(m->rowCount(), 4);
    QStringList kopf;
    for (int c = 0; c < m->columnCount(); ++c)
        kopf << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(kopf, (QStringList{"Objekt", "Konto", "Datum", "Text", "Lastschrift", "Betrag"}));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("B.001.00"));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("160,00"));
    EXPECT_EQ(rows(1, 100100), QStringList()) << "house 1 was done already";
    EXPECT_TRUE(textsFitSmallest(d.get(), QStringLiteral("a_sollst_dlg_liste"), true));

    // Stays empty until the print button runs the callback, so the assertion after the click also
    // proves that the button is connected.
    std::optional<reports::BerichtKopf> druck;
    d->Drucken = [&](const reports::BerichtKopf& k) { druck = k; };
    d->btnDrucken->click();
    ASSERT_TRUE(druck);
    EXPECT_EQ(druck->titel, QStringLiteral("Liste der erstellten Sollstellungen"));
    EXPECT_EQ(druck->haus, QStringLiteral("Alle Häuser"));

    // More: back to the month page, now done everywhere.
    messages->clear();
    messages->answer(mrYes);
    // The OK button depends on the page: with the list shown it asks whether to go on instead of
    // starting a run.
    d->OKBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Möchten Sie weitere automatische Sollstellungen erzeugen?")});
    EXPECT_FALSE(d->ListeSichtbar());
    EXPECT_TRUE(d->btnDrucken->isHidden());
    EXPECT_TRUE(d->SpeedButton[3]->isHidden());
    EXPECT_EQ(d->MonatBild[3]->toolTip(), QStringLiteral("sollgestellt"));

    // Back from the month page empties the list and closes with OK.
    d->CancelBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(u1().ASollMemData.rowCount(), 0);
}

TEST_F(ASollstDlgTest, ARunWithNothingDueStaysOnTheMonthPage)
{
    // Interval 4 is yearly and MONAT 12 puts it in December, so April has nothing due in any
    // house.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 4, MONAT = 12"));
    mainConn().commitRetaining();
    auto d = dialog();
    // Only house 1 is run from here on, which is why April can read as done below although houses
    // 2 to 4 have no flag for it.
    d->NurHRButton->setChecked(true);
    d->OKBtnClick();
    EXPECT_FALSE(d->ListeSichtbar());
    EXPECT_EQ(d->Seiten->currentIndex(), 0);
    EXPECT_EQ(d->OKBtn->text(), QStringLiteral("&Sollstellen"));
    EXPECT_EQ(d->MonatBild[3]->toolTip(), QStringLiteral("sollgestellt")) << "flagged although nothing was due";
    EXPECT_TRUE(messages->saw(QStringLiteral("Es sind keine Sollstellungen für April 2028 erforderlich.")));

    // Back with the list shown asks; No closes with OK.
    exec(QStringLiteral("UPDATE VORAUSZ SET SOLL = 1"));
    mainConn().commitRetaining();
    d->MonatCBox->setCurrentIndex(4);
    d->MaskEdit1->setDate(QDate(2028, 5, 1));
    d->OKBtnClick();
    ASSERT_TRUE(d->ListeSichtbar());
    messages->clear();
    // No answer is queued for this question, and it then counts as No.
    d->CancelBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Möchten Sie weitere automatische Sollstellungen erzeugen?")});
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(ASollstDlgTest, MonthStatusForEitherFlagTable)
{
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (1, 2028, '000100000000')"));
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (3, 2028, '000')"));
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (4, 2027, '111111111111')"));
    exec(QStringLiteral("INSERT INTO SEVSOLLGEST (ONR, JAHR, SMONAT) VALUES (2, 2028, '000110000000')"));
    exec(QStringLiteral("INSERT INTO SOLLGEST (ONR, JAHR, SMONAT) VALUES (5, 2028, '111111111111')"));
    mainConn().commitRetaining();

    TSSollStateDlg s;
    // The last argument only preselects a house in the window's own combo box. The program-wide
    // current house has to stay at 1, as checked below.
    s.Fuellen(2028, 4, SollFlagTabelle::Sollgest, 2);
    EXPECT_EQ(s.MonatGroup->title(), QStringLiteral("Monat April 2028"));
    EXPECT_EQ(s.SollgestelltLabel->text(), QStringLiteral("Sollgestellt"));
    // A short row, another year's row and no row all read "Nein"; another manager's house is not listed.
    EXPECT_EQ(zeilen(s), (QStringList{"001 Haus 1, Hauptstraße 1|Ja", "002 Haus 2, Hauptstraße 2|Nein", "003 Haus 3, Hauptstraße 3|Nein",
                                      "004 Haus 4, Hauptstraße 4|Nein"}));
    EXPECT_EQ(s.HausCBox->currentText(), QStringLiteral("002 Haus 2, Hauptstraße 2"));
    EXPECT_EQ(Vars->AktObjekt, 1);
    EXPECT_TRUE(s.HausCBox->isHidden());
    EXPECT_TRUE(textsFitSmallest(&s, QStringLiteral("s_soll_state_dlg"), true));

    // The same window for another month and the letting management's flags.
    s.Fuellen(2028, 5, SollFlagTabelle::SevSollgest, 1);
    EXPECT_EQ(s.MonatGroup->title(), QStringLiteral("Monat Mai 2028"));
    // The exact comparison also proves that filling again replaces the earlier rows. House 2 has
    // its May flag, position 5, only in SEVSOLLGEST.
    EXPECT_EQ(zeilen(s), (QStringList{"001 Haus 1, Hauptstraße 1|Nein", "002 Haus 2, Hauptstraße 2|Ja", "003 Haus 3, Hauptstraße 3|Nein",
                                      "004 Haus 4, Hauptstraße 4|Nein"}));

    // Every manager's houses when the list shows them all.
    Vars->AlleObjekteZeigen = true;
    s.Fuellen(2028, 1, SollFlagTabelle::Sollgest, 1);
    EXPECT_EQ(zeilen(s).last(), QStringLiteral("005 Haus 5, Nebenweg 5|Ja"));
    // The four rows are those inserted for houses 1, 3, 4 and 5. House 2 has no row and house 4
    // none for 2028, so a window that created missing rows, as the posting dialog does, would
    // raise the count.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM SOLLGEST")), QStringLiteral("4")) << "the status only reads";
}

TEST_F(ASollstDlgTest, TheListPrintsWithItsHouseAndTotal)
{
    // Fills the result list that the layout prints. Its six amounts are 660 + 320 + 160 + 100 +
    // 300 + 200 = 1740, expected in the print as 1.740,00 with the count 6.
    ASSERT_EQ(run->RunSollstellung(auftrag(4), progress), 6);
    QTemporaryDir dir;
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Liste der erstellten Sollstellungen");
    kopf.haus = QStringLiteral("Alle Häuser");
    const QString text = shippedLayoutText(QStringLiteral("800.qr2"), dir.path(), kopf);
    for (const char* erwartet : {"Liste der erstellten Sollstellungen", "Alle Häuser", "Lastschrift", "B.001.01", "E.001.00",
                                 "05.04.2028", "Miete 04.28 Mustermann Max, Whg. 1", "660,00", "1.740,00", "Anzahl: 6"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

} // namespace
} // namespace kovaro::test
