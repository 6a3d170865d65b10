// The special-levy window driven headless: its keys and rows, the distribution on a new amount,
// rounding or key, the question before a refund, posting, the printed list and circular letter,
// and closing with its own rows deleted.

#include "sonderumlage_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/ui/data_grid.h"
#include "payments/ui/son_uml_dlg.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Drives the window through its widgets and reads back what the grid shows, what the database
// holds and what would be printed. SetUp() builds on the levy fixture's house 3 and makes it the
// current house before a window is created. A test then calls FormShow(), enters an amount through
// betrag() and compares zeilen(), while questions are answered through the messages object.
// Printing is caught by the Drucken hook, which has to be set before a print button is clicked.
class SonUmlDlgTest : public SonderumlageTest
{
protected:
    void SetUp() override
    {
        SonderumlageTest::SetUp();
        dm2().SetMoneyDisplayFormats();
        Vars->AktObjekt = 3;
        Vars->AktHausText = QStringLiteral("003 Haus 3 Hauptstraße 3");
        IniFile ini = kovaIni();
        // The section name carries the house number; with the entry at 0 the window opens on key
        // 50, as the first test expects.
        ini.WriteInteger(QStringLiteral("SonUml3"), QStringLiteral("Umlage"), 0);
    }
    // Reads the display text from the view's model, so amounts come formatted as the user sees
    // them. It hides the fixture's zeilen(), which queries the SONUML table.
    static QStringList zeilen(const TSonUmlDlg& d)
    {
        QStringList out;
        const QAbstractItemModel* m = d.Grid->view()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList zellen;
            for (int c = 0; c < m->columnCount(); ++c)
                zellen << m->index(r, c).data().toString();
            out << zellen.join(u'|');
        }
        return out;
    }
    // setText() clears the modified flag and does not emit editingFinished(), so both are supplied
    // to make the text count as typed.
    static void betrag(TSonUmlDlg& d, const QString& text)
    {
        d.BetragNEdit->setText(text);
        d.BetragNEdit->setModified(true);
        emit d.BetragNEdit->editingFinished();
    }
};

TEST_F(SonUmlDlgTest, TheLevyIsSharedOnEveryChangeAndPostedFromTheWindow)
{
    TSonUmlDlg d;
    d.FormShow();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Haus 003 Haus 3 Hauptstraße 3"));
    EXPECT_EQ(d.USchlCBox->count(), 2);
    EXPECT_EQ(d.USchlCBox->currentText(), QStringLiteral("50 - MEA (MEA) "));
    EXPECT_EQ(d.StatusLabel->text(), QStringLiteral(" 2 Eigentümer"));
    EXPECT_EQ(d.SollBitBtn->text(), QStringLiteral("&Sollstellen/Lastschriften erzeugen"));

    betrag(d, QStringLiteral("10000"));
    EXPECT_EQ(d.BetragNEdit->text(), QStringLiteral("10.000,00"));
    EXPECT_EQ(d.GesamtLabel->text(), QStringLiteral("Gesamt: 1.000,00 (MEA)"));
    // 10,000 x 125.5 / 1,000 = 1,255.00 for Berger and 10,000 x 874.5 / 1,000 = 8,745.00 for
    // Krause.
    EXPECT_EQ(zeilen(d), (QStringList{"1|Berger Ulla|125,50|1.255,00 €|Nicht sollgestellt", "2|Krause Ulla|874,50|8.745,00 €|Nicht sollgestellt"}));
    d.RundenCBox->setCurrentIndex(3);
    // setCurrentIndex() does not emit activated(), which Qt sends on a user's choice, so the test
    // emits it to start the new distribution. Entry 3 rounds up to tens: 1,255 becomes 1,260 and
    // 8,745 becomes 8,750.
    emit d.RundenCBox->activated(3);
    EXPECT_EQ(zeilen(d), (QStringList{"1|Berger Ulla|125,50|1.260,00 €|Nicht sollgestellt", "2|Krause Ulla|874,50|8.750,00 €|Nicht sollgestellt"}));
    d.TextEEdit->setText(QStringLiteral("Dach"));
    d.EnterEdit1->setText(QStringLiteral("Die Eigentümerversammlung vom 12.05.2028 hat die Erneuerung des Dachs beschlossen."));
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("son_uml_dlg"), true));

    // A refund asks first; "Nein" leaves the shares as they were.
    messages->clear();
    betrag(d, QStringLiteral("-500"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sie haben einen Betrag kleiner Null eingegeben. Sind Sie sicher, dass Sie eine "
                                                            "negative Sonderumlage (Rückerstattung) durchführen möchten?")});
    EXPECT_EQ(zeilen(d).first(), QStringLiteral("1|Berger Ulla|125,50|1.260,00 €|Nicht sollgestellt"));
    // The yes is set ahead of the entry because the question comes up while betrag() is running.
    messages->answer(mrYes);
    betrag(d, QStringLiteral("-500,00"));
    EXPECT_EQ(d.SollBitBtn->text(), QStringLiteral("&Sollstellen/Überweisungen erzeugen"));
    // -500 x 125.5 / 1,000 = -62.75, and rounding up to tens goes towards plus: -60, not -70.
    EXPECT_EQ(zeilen(d).first(), QStringLiteral("1|Berger Ulla|125,50|-60,00 €|Nicht sollgestellt"));
    d.RundenCBox->setCurrentIndex(0);
    messages->answer(mrYes);
    // Entry 0 drops the rounding to tens, so the exact -62.75 and -437.25 are posted next.
    emit d.RundenCBox->activated(0);

    d.DatumEdit->setDate(QDate(2028, 6, 1));
    d.SollBitBtnClick();
    // Both owners are posted, but a transfer is made just for Berger, whose bank data are
    // complete.
    EXPECT_EQ(zeilen(d), (QStringList{"1|Berger Ulla|125,50|-62,75 €|Sollg./Überw. erstellt", "2|Krause Ulla|874,50|-437,25 €|Sollgestellt"}));
    EXPECT_EQ(sollstellungen().size(), 2);
    EXPECT_BOOKS_RIGHT();

    // Closing deletes the computation's rows.
    const int nr = d.Kern().Nr();
    // done() deletes the rows, so the computation's number is fetched before it.
    d.done(QDialog::Accepted);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SONUML WHERE NR = %1").arg(nr)), 0);
}

TEST_F(SonUmlDlgTest, TheListAndTheCircularLetterPrintTheLevy)
{
    // Berger gets a personal salutation, which the letter prints with a comma after it; the
    // general greeting is expected in the letters as well.
    exec(QStringLiteral("UPDATE EIGADR SET EANREDE = 'Frau', ESTR = 'Lindenweg 4', EPLZORT = '04109 Leipzig', "
                        "EBRIEFAN = 'Sehr geehrte Frau Berger' WHERE EIGNR = 31"));
    exec(QStringLiteral("UPDATE VERWALTER SET VERWNAME = 'Petra Hausmann', VERWFIRMA = 'Hausmann Immobilienverwaltung GmbH', "
                        "VERWSTR = 'Marktplatz 3', VERWORT = '04109 Leipzig' WHERE NR = 1"));
    mainConn().commitRetaining();
    TSonUmlDlg d;
    d.FormShow();
    QTemporaryDir dir;
    QString typ;
    reports::BerichtKopf kopf;
    QString text;
    // Takes the place of the printer: keeps the window type and the header and renders the layout
    // to text at once, 821 for the list and 822 for the letter. A later click overwrites all three
    // variables.
    d.Drucken = [&](const QString& t, const reports::BerichtKopf& k) {
        typ = t;
        kopf = k;
        text = shippedLayoutText(t == u"TSonUmlDlg" ? QStringLiteral("821.qr2") : QStringLiteral("822.qr2"), dir.path(), k);
    };
    // Without an amount the button just shows a message; typ stays empty because the hook is not
    // called.
    d.ListPrBitBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte zuerst einen Betrag eingeben.")});
    EXPECT_TRUE(typ.isEmpty());

    betrag(d, QStringLiteral("10000"));
    d.TextEEdit->setText(QStringLiteral("Dach"));
    d.EnterEdit1->setText(QStringLiteral("Die Eigentümerversammlung vom 12.05.2028 hat die Erneuerung des Dachs beschlossen."));
    d.DatumEdit->setDate(QDate(2028, 6, 1));
    d.ListPrBitBtnClick();
    EXPECT_EQ(typ, QStringLiteral("TSonUmlDlg"));
    EXPECT_EQ(kopf.erg[0], QStringLiteral("Sonderumlage vom 01.06.2028"));
    EXPECT_EQ(kopf.erg[1], QStringLiteral("Verwendungszweck: Sonderuml. Dach"));
    EXPECT_EQ(kopf.erg[2], QStringLiteral("Betrag: 10.000,00 €  Umlage nach: 50 - MEA (MEA)   Gesamt: 1.000,00 (MEA)"));
    EXPECT_EQ(kopf.haus, QStringLiteral("003 Haus 3 Hauptstraße 3"));
    for (const char* erwartet : {"Sonderumlage", "003 Haus 3 Hauptstraße 3", "Sonderumlage vom 01.06.2028", "Verwendungszweck: Sonderuml. Dach",
                                 "Berger Ulla", "Krause Ulla", "125,50", "1.255,00", "8.745,00", "10.000,00", "Anzahl: 2",
                                 "Nicht sollgestellt", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();

    d.BriefPrBitBtnClick();
    EXPECT_EQ(typ, QStringLiteral("TSonUmlBrDlg"));
    EXPECT_EQ(kopf.erg[0], QStringLiteral("Buchungstext: Sonderuml. Dach"));
    EXPECT_EQ(kopf.erg[2], QStringLiteral("MEA"));
    EXPECT_EQ(kopf.erg[3], QStringLiteral("Text: Die Eigentümerversammlung vom 12.05.2028 hat die Erneuerung des Dachs beschlossen."));
    // Both letters are in the one text: Berger's levy is collected "per Lastschrift", while
    // Krause, without direct debit, is asked to transfer it.
    for (const char* erwartet : {"Hausmann Immobilienverwaltung GmbH", "Frau", "Ulla Berger", "Lindenweg 4", "04109 Leipzig",
                                 "Sehr geehrte Frau Berger,", "Sehr geehrte Damen und Herren,", "Haus 3", "1.255,00 EUR", "8.745,00 EUR",
                                 "per Lastschrift", "Bitte überweisen Sie", "Erneuerung des Dachs", "Mit freundlichen Grüßen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

} // namespace
} // namespace kovaro::test
