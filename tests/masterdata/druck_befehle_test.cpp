// The print commands of the master data windows as a user meets them: the button, the report
// selection's "Drucken", the print dialog's PDF file; the file carries the rows the window lists.
#include "eig_fixture.h"

#include "foundation/tvars.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "support/druck_befehl.h"

#include <QAbstractButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class MasterdataDruckTest : public OwnerTest
{
protected:
    void SetUp() override
    {
        OwnerTest::SetUp();
        exec(QStringLiteral("UPDATE OR INSERT INTO LIEFERAN (KNR, NAME, VORNAME, BRANCHE, STRASSE, PLZ, ORT, ONR) VALUES "
                            "(1, 'Sanitär Ohm', 'Otto', 'Handwerker', 'Rohrweg 7', '50667', 'Köln', 1) MATCHING (KNR)"));
        Vars->Kategorien = std::make_unique<QStringList>(QStringList{"Handwerker"});
    }
};

TEST_F(MasterdataDruckTest, EachListPrintsItsRowsThroughThePrintDialog)
{
    struct Fall
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> fenster;
        const char* knopf;
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Eigentümerverwaltung", [] { return std::unique_ptr<QWidget>(new TEigListDlg); }, "PrintBtn",
         {"Liste der Eigentümer", "Müller", "Hauptstraße 1", "80331 München", "O'Brien"}},
        {"Adressen - Kontakte",
         [] {
             auto d = std::make_unique<TLiefListDlg>();
             d->Lieferanten = false;
             return std::unique_ptr<QWidget>(d.release());
         },
         "DruckenBtn", {"Liste der Adressen - Kontakte", "Sanitär Ohm", "Rohrweg 7", "Köln"}},
    };
    DruckBefehl druck({QStringLiteral("TEigListDlg"), QStringLiteral("TLiefListDlg")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/stammdruckXXXXXX"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QWidget> fenster = f.fenster();
        fenster->show();
        druck.pruefeKnopf(*fenster, QString::fromLatin1(f.knopf), ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")), f.erwartet);
        fenster->close();
    }
}

} // namespace
} // namespace kovaro::test
