// The window of the credits and back payments driven headless: both pages with totals, period and
// status texts, posting from the menus, the empty house, printing only, and the printed list.

#include "nk_gut_na_fixture.h"

#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/ini_file.h"
#include "foundation/ui/data_grid.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

using Bereich = NKGutNaSollstellung::Bereich;

// Builds the credits and back payments window over a house with known statement rows, drives it by
// calling its methods directly, and compares what it shows, posts and prints with expected texts.
// Each test sets Haus first and then calls FormShow or Execute, which fill the lists from the
// database; page 0 holds the back payments and page 1 the credits. Posting asks a question, so its
// answer is queued in messages before the call. The cell texts are read through zeilen, the
// resulting bookings through the base fixture's neue.
class NKGutNzDlgTest : public NKGutNaTest
{
protected:
    void SetUp() override
    {
        NKGutNaTest::SetUp();
        dm2().SetMoneyDisplayFormats();
        Vars->AktObjekt = 1;
        Vars->AktVerwalter = 1;
        Vars->AktHausText = QStringLiteral("001 Haus 1 Hauptstraße 1");
        IniFile ini = kovaIni();
        // The Text fields start with these entries, so a test can tell page 0 (NZTEXT) from page 1
        // (GHTEXT) and find the same words again in the posted bookings.
        ini.WriteString(QStringLiteral("GUTNACH"), QStringLiteral("NZTEXT"), QStringLiteral("Nachz. aus Abr."));
        ini.WriteString(QStringLiteral("GUTNACH"), QStringLiteral("GHTEXT"), QStringLiteral("Guth. aus Abr."));
    }
    /// The rows of a page's grid as its cells read.
    static QStringList zeilen(const TNKGUTNzDlg& d, int seite)
    {
        // Each row becomes one string with its cells joined by a bar, in the order of the view's
        // model, so a single comparison covers content, columns and sorting. The cells give their
        // displayed text, such as -120,00 €, not the stored number.
        QStringList out;
        const QAbstractItemModel* m = d.Seiten[size_t(seite)].Grid->view()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList zellen;
            for (int c = 0; c < m->columnCount(); ++c)
                zellen << m->index(r, c).data().toString();
            out << zellen.join(u'|');
        }
        return out;
    }
};

TEST_F(NKGutNzDlgTest, BothPagesShowTheirRowsTotalsAndPeriodAndPostFromTheirMenus)
{
    TNKGUTNzDlg d;
    d.Haus = 1;
    d.FormShow();
    EXPECT_EQ(messages->texts(), QStringList());
    EXPECT_FALSE(d.cbAbrISTVZ->isHidden()) << "ISTVZ is 1 by default";
    EXPECT_EQ(d.cbAbrISTVZ->text(), QStringLiteral("Abrechnung IST-VZ: OP für Betriebs- und Heizkosten verrechnen, da als "
                                                   "Guthaben/Nachzahlung sollgestellt"));
    // Both pages carry the same totals: back payments 120 + 30 = 150, credits 55 + 80 = 135, and
    // the overall figure is credits less back payments, 135 - 150 = -15.
    for (int seite : {0, 1}) {
        const auto& f = d.Seiten[size_t(seite)];
        EXPECT_EQ(f.NachzahlungenWert->text(), QStringLiteral("150,00 €"));
        EXPECT_EQ(f.GuthabenWert->text(), QStringLiteral("135,00 €"));
        EXPECT_EQ(f.GesamtWert->text(), QStringLiteral("-15,00 €"));
        EXPECT_EQ(f.Zeitraum->text(), QStringLiteral("Abrechnung vom 01.01.2024 bis 31.12.2024"));
        EXPECT_EQ(f.Datum->date(), QDate::currentDate());
    }
    EXPECT_EQ(d.Seiten[0].Text->text(), QStringLiteral("Nachz. aus Abr."));
    EXPECT_EQ(d.Seiten[1].Text->text(), QStringLiteral("Guth. aus Abr."));
    EXPECT_EQ(d.StatusNachzahlungen->text(), QStringLiteral(" Nachzahlungen: 2"));
    EXPECT_EQ(d.StatusGuthaben->text(), QStringLiteral(" Guthaben: 2"));
    EXPECT_EQ(zeilen(d, 0), (QStringList{"100100|Mustermann Max|01.01.2024|31.12.2024|-120,00 €|Nicht sollgestellt",
                                         "200100|Weber Tom|01.01.2024|31.12.2024|-30,00 €|Nicht sollgestellt"}));
    QStringList menu;
    for (QAction* a : d.Seiten[1].LoeschBtn->menu()->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Markierte Auswahl", "Nicht Sollgestellte", "Sollgestellte", "Bewohner", "Eigentümer", "Alle"}));

    // Both dates stay equal: leaving one copies it into the other.
    d.Seiten[0].Datum->setDate(QDate(2025, 2, 1));
    // setDate does not emit editingFinished; Qt sends it when the user presses Enter or leaves the
    // field. It is emitted by hand here to run the handler that copies the date.
    emit d.Seiten[0].Datum->editingFinished();
    EXPECT_EQ(d.Seiten[1].Datum->date(), QDate(2025, 2, 1));
    d.cbAbrISTVZ->setChecked(false);
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("nk_gut_nz_dlg"), true));

    // Posting the back payments shows their new states; the credits keep theirs.
    messages->clear();
    messages->answer(mrYes);
    d.NachzahlungenSollstellen(Bereich::NichtSollgestellte);
    EXPECT_EQ(zeilen(d, 0), (QStringList{"100100|Mustermann Max|01.01.2024|31.12.2024|-120,00 €|Sollgestellt/Last. erstellt",
                                         "200100|Weber Tom|01.01.2024|31.12.2024|-30,00 €|Sollgestellt/Last. nicht erstellt"}));
    // The amounts are posted without their minus sign, and the booking text is the page's text
    // followed by the name. The 0 goes with "erstellt" and the -1 with "nicht erstellt" in the
    // state column above.
    EXPECT_EQ(neue(), (QStringList{"100100 60090 120.00 0 Nachz. aus Abr. Mustermann Max", "200100 60190 30.00 -1 Nachz. aus Abr. Weber Tom"}));
    messages->answer(mrYes);
    d.GuthabenSollstellen(Bereich::NichtSollgestellte);
    EXPECT_EQ(zeilen(d, 1), (QStringList{"100200|Schmidt Eva|01.01.2024|31.12.2024|55,00 €|Sollgestellt/Überw. nicht erst.",
                                         "200200|Berger Ulla|01.01.2024|31.12.2024|80,00 €|Sollgestellt/Überw. erstellt"}));
    EXPECT_BOOKS_RIGHT();

    // Closing keeps the texts for the next time.
    d.Seiten[0].Text->setText(QStringLiteral("Nachzahlung"));
    // The second window is filled after the first one was closed, so it has to show the edited
    // text and not the one SetUp wrote.
    d.done(QDialog::Accepted);
    TNKGUTNzDlg wieder;
    wieder.Haus = 1;
    wieder.FormShow();
    EXPECT_EQ(wieder.Seiten[0].Text->text(), QStringLiteral("Nachzahlung"));
}

TEST_F(NKGutNzDlgTest, AResultOfExactlyZeroShowsTheTransferTexts)
{
    // A result of zero is listed on page 0 among the back payments, yet with the "Überw." wording
    // of the credits. It is read at index 1 because 100101 sorts between 100100 and 200100.
    zeile(100101, "0.00", "0", "Alt Anna", 1);
    mainConn().commitRetaining();
    TNKGUTNzDlg d;
    d.Haus = 1;
    d.FormShow();
    EXPECT_EQ(zeilen(d, 0).at(1), QStringLiteral("100101|Alt Anna|01.01.2024|31.12.2024|0,00 €|Sollgestellt/Überw. erstellt"));
}

TEST_F(NKGutNzDlgTest, AnEmptyHouseSaysNoStatementWasRun)
{
    TNKGUTNzDlg d;
    d.Haus = 2;
    d.FormShow();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Für das ausgewählte Haus wurde keine Abrechnung durchgeführt. Es sind keine "
                                                            "Guthaben/Nachzahlungen vorhanden.")});
    for (int seite : {0, 1})
        EXPECT_EQ(d.Seiten[size_t(seite)].Zeitraum->text(), QString());
    EXPECT_EQ(d.StatusNachzahlungen->text(), QStringLiteral(" Nachzahlungen: 0"));
}

TEST_F(NKGutNzDlgTest, PrintOnlyPrintsEveryRowOfThePresetHouseWithItsTotals)
{
    // One row gets another status so that the printed list holds both a posted and an unposted
    // state text.
    exec(QStringLiteral("UPDATE NKGUTNA SET STATUS = 2 WHERE KNR = 100100"));
    mainConn().commitRetaining();
    TNKGUTNzDlg d;
    d.Haus = 1;
    QString typ;
    reports::BerichtKopf kopf;
    QString text;
    QTemporaryDir dir;
    // The hook takes the place of the printing and runs inside Execute while the list is still
    // open. Row count and layout text have to be taken here, because the data set is closed once
    // Execute returns.
    d.Drucken = [&](const QString& t, const reports::BerichtKopf& k) {
        typ = t;
        kopf = k;
        EXPECT_EQ(dm2().NKNachzIBDataSet.rowCount(), 4) << "the list prints every row of the house";
        text = shippedLayoutText(QStringLiteral("820.qr2"), dir.path(), k);
    };
    d.Execute(true);
    EXPECT_EQ(typ, QStringLiteral("TNKGutNzDlg"));
    EXPECT_EQ(kopf.zeitraum, QStringLiteral("Abrechnung vom 01.01.2024 bis 31.12.2024"));
    EXPECT_EQ(kopf.haus, QStringLiteral("001 Haus 1 Hauptstraße 1"));
    // erg[0] is the credits total and erg[1] that of the back payments, the reverse of the page
    // order.
    EXPECT_EQ(kopf.erg[0], QStringLiteral("135,00 €"));
    EXPECT_EQ(kopf.erg[1], QStringLiteral("150,00 €"));
    EXPECT_TRUE(kopf.titel.isEmpty());
    EXPECT_FALSE(dm2().NKNachzIBDataSet.isOpen()) << "both lists are closed afterwards";
    EXPECT_EQ(messages->texts(), QStringList());
    for (const char* erwartet : {"Guthaben und Nachzahlungen", "001 Haus 1 Hauptstraße 1", "Abrechnung vom 01.01.2024 bis 31.12.2024",
                                 "Mustermann Max", "Berger Ulla", "-120,00", "80,00", "135,00 €", "150,00 €", "-15,00", "Anzahl: 4",
                                 "Nicht sollgestellt", "Sollgestellt/Last.", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}


// "Drucken" of the window as a user meets it: the report selection and the print dialog's PDF file.
TEST_F(NKGutNzDlgTest, ThePrintButtonPrintsBothListsThroughThePrintDialog)
{
    DruckBefehl druck({QStringLiteral("TNKGutNzDlg")});
    TNKGUTNzDlg d;
    d.Haus = 1;
    d.FormShow();
    d.show();
    QTemporaryDir dir(workDir() + QStringLiteral("/nkgutXXXXXX"));
    druck.pruefeKnopf(d, QStringLiteral("PrintBtn"), dir.filePath(QStringLiteral("guthaben.pdf")),
                      {QStringLiteral("Guthaben und Nachzahlungen"), QStringLiteral("Mustermann Max"), QStringLiteral("Berger Ulla"),
                       QStringLiteral("-120,00"), QStringLiteral("135,00 €"), QStringLiteral("150,00 €")});
    // Printing works on all 4 rows of the house while page 0 shows 2, so the page's own selection
    // must be back in place afterwards.
    EXPECT_EQ(zeilen(d, 0).size(), 2) << "the page lists its own rows again";
    d.reject();
}

} // namespace
} // namespace kovaro::test
