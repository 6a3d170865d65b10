// The print commands of the bookkeeping windows as a user meets them: the button, the report
// selection's "Drucken", the print dialog's PDF file; the file carries what the window lists.
#include "books_fixture.h"

#include "bookkeeping/ui/dkto_lis_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/uschlu_dlg.h"
#include "bookkeeping/dm_2.h"
#include "support/druck_befehl.h"

#include <QAbstractButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// House 1 of the books with an allocation key and an account named beyond the width of a column.
class BookkeepingDruckTest : public BooksTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the rows below go into the books it prepares.
        BooksTest::SetUp();
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, ART) VALUES (1, 1, 'Wohnfläche', 1)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) VALUES (1, 4200, 'Hausmeister Außenanlagen', 1, 'J')"));
        // MATCHING (KNR) overwrites a row 4211 that is already there, so the expected name holds
        // whether or not the chart has that number.
        exec(QStringLiteral("UPDATE OR INSERT INTO DATEVS04 (KNR, KONTO, ART, FINANZ, STEXP) VALUES "
                            "(4211, 'Hauswart Außenanlagen', 'Kostenkonto', 'N', 'N') MATCHING (KNR)"));
        // Without this the window could list from account info kept from an earlier house, which
        // lacks the 4200 inserted above.
        dm2().KontenInfo.Vergessen();
    }
};

TEST_F(BookkeepingDruckTest, EachListPrintsItsRowsThroughThePrintDialog)
{
    struct Fall
    {
        const char* name;
        // A factory, not a finished window: each dialog is built and loaded when its case runs.
        std::function<std::unique_ptr<QWidget>()> fenster;
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Konten",
         [] {
             auto d = std::make_unique<TKtoAuswDlg>();
             d->Haus = 1;
             d->Vorbereiten(2);
             // Ownership moves to a QWidget pointer; QWidget's virtual destructor still deletes
             // the whole dialog.
             return std::unique_ptr<QWidget>(d.release());
         },
         {"Sachkonten - Betriebsausgaben", "Hausmeister Außenanlagen", "04200", "Anzahl Konten: 3"}},
        {"Umlageschlüssel",
         [] {
             auto d = std::make_unique<TUschluDlg>();
             d->Nr = 1;
             d->VomHauptfenster = true;
             d->Vorbereiten();
             return std::unique_ptr<QWidget>(d.release());
         },
         {"Wohnfläche"}},
        {"DATEV-Kontenrahmen",
         [] {
             auto d = std::make_unique<TDKtoLisDlg>();
             d->Klasse = 1;
             d->LoadDatevListe();
             return std::unique_ptr<QWidget>(d.release());
         },
         {"DATEV-Kontenrahmen", "4211", "Hauswart Außenanlagen"}},
    };
    DruckBefehl druck({QStringLiteral("BKtoListEdDlg"), QStringLiteral("TUschluDlgB"), QStringLiteral("DKtoLisEdDlg")});
    // Qt replaces the XXXXXX with random characters and removes the folder with its PDFs when the
    // test ends.
    QTemporaryDir ordner(workDir() + QStringLiteral("/buchdruckXXXXXX"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QWidget> fenster = f.fenster();
        fenster->show();
        // The case name becomes the file name, so the PDFs don't overwrite each other. It holds
        // umlauts and has to be read as UTF-8.
        druck.pruefeKnopf(*fenster, QStringLiteral("DruckenBtn"), ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")), f.erwartet);
        fenster->close();
    }
}

} // namespace
} // namespace kovaro::test
