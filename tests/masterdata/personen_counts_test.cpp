// Occupant counts over time: the proposed dates, the checks of a count, the refusal of equal
// dates on the page shown, deleting without a question, and pictures of the windows.
#include "unit_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/personen.h"
#include "masterdata/ui/e_anz_pers_dlg.h"
#include "masterdata/ui/e_pers_edit_dlg.h"
#include "masterdata/ui/tip1_form.h"
#include "masterdata/ui/wechs_inf_dlg.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Tests the person counts of one resident account through the list dialog TEAnzPersDlg and the
// entry dialog TEPersEditDlg. The tests use different house numbers, so the rows of one do not
// disturb another. The usual path is a house with one resident, rows written straight to PERSONEN,
// a commit, then the preparing call of the dialog and direct calls of its handlers. Results are
// read from the dialog, the recorded messages and the table.
class PersonenTest : public UnitTest
{
protected:
    // The account 100100 comes with unit 1, the UPDATE only fills in its BEWOHNER row. The move-in
    // date 2024-04-01 matters because NeueZeile proposes it for a first count.
    void einheitMitBewohner(int onr)
    {
        haus(onr, 0);
        einheit(onr, 1, QStringLiteral("EG"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Meier', BVNAME = 'Eva', VBEGINN = '2024-04-01' WHERE ONR = %1 AND KNR = 100100")
                 .arg(onr));
        mainConn().commitRetaining();
        aktuell(onr, 0);
    }
    // Writes past the entry dialog and its checks, which is how two rows with the same date can be
    // set up. ptnr picks the list: 1, 2 and 3 are the pages at index 0, 1 and 2 of Seiten. Nothing
    // is committed here, callers do that after their last row.
    void zeile(int onr, int ptnr, double anz, const char* ab)
    {
        exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, ANZ, AB, PTNR) VALUES (%1, 100100, %2, '%3', %4)")
                 .arg(onr)
                 .arg(anz)
                 .arg(QLatin1String(ab))
                 .arg(ptnr));
    }
};

TEST_F(PersonenTest, FirstCountAtTheMoveInThenTodayAndTheChecksOfACount)
{
    einheitMitBewohner(71);
    TEPersEditDlg dlg;
    bool erinnerung = true;
    // The dialog writes through this pointer: a saved count sets the flag to false, a refused one
    // leaves it true.
    dlg.KeinePersonenzahl = &erinnerung;
    dlg.NeueZeile(71, 100100, 1);
    EXPECT_EQ(dlg.AbEdit->date(), QDate(2024, 4, 1));

    struct Fall
    {
        const char* anz;
        const char* meldung; // nullptr: saved
    };
    // The saving case stands last, because it clears erinnerung, which the refused cases expect to
    // be still true. "-0,4" would round to 0 but is refused all the same, so a check of the
    // rounded number would not do.
    const Fall faelle[] = {
        {"", "Bitte Daten vollständig eingeben."},
        {"-1", "Bitte eine Personenzahl größer/gleich Null eingeben."},
        {"-0,4", "Bitte eine Personenzahl größer/gleich Null eingeben."},
        {"0", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anz);
        messages->clear();
        // One dialog serves all cases, so the result is reset to tell a refusal (stays 0) from a
        // save (Accepted).
        dlg.setResult(0);
        dlg.AnzEdit->setText(QString::fromUtf8(f.anz));
        dlg.SpeichernClick();
        if (f.meldung) {
            EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(f.meldung)});
            EXPECT_EQ(dlg.result(), 0);
            EXPECT_TRUE(erinnerung);
        } else {
            EXPECT_TRUE(messages->texts().isEmpty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_FALSE(erinnerung);
        }
    }
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(ANZ AS NUMERIC(9,1)) || ' ' || AB || ' ' || PTNR FROM PERSONEN WHERE ONR = 71")),
              QStringList{QStringLiteral("0.0 2024-04-01 1")});

    // Key 1 now has a count, so the proposal moves from the move-in date to today.
    dlg.NeueZeile(71, 100100, 1);
    EXPECT_EQ(dlg.AbEdit->date(), QDate::currentDate());
    dlg.NeueZeile(71, 100100, 2);
    EXPECT_EQ(dlg.AbEdit->date(), QDate(2024, 4, 1)) << "each key has its own list";
}

TEST_F(PersonenTest, EqualDatesBlockClosingOnlyOnThePageShown)
{
    einheitMitBewohner(72);
    zeile(72, 1, 2, "2025-01-01");
    zeile(72, 1, 3, "2025-01-01");
    zeile(72, 2, 1, "2025-01-01");
    mainConn().commitRetaining();
    TEAnzPersDlg dlg;
    dlg.Vorbereiten(72, 1, QStringLiteral("Meier Eva"), true, 100100);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Personenzahl Bewohner"));
    EXPECT_EQ(dlg.OLabel->text(), QStringLiteral("Wohnung 1->Meier Eva"));
    EXPECT_EQ(dlg.Seiten->tabText(1), QStringLiteral("Schlüssel 48"));
    EXPECT_EQ(dlg.Listen[0]->rowCount(), 2);

    dlg.accept();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Es sind Einträge mit dem selben Datum vorhanden.  Bitte ändern Sie das Datum.")});
    EXPECT_EQ(dlg.result(), 0);

    // The page of key 48 shares the date with key 2 and closes.
    dlg.Seiten->setCurrentIndex(1);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(PersonenTest, DeletingAsksNothingAndAnEmptyListRefuses)
{
    einheitMitBewohner(73);
    zeile(73, 3, 2, "2025-01-01");
    mainConn().commitRetaining();
    TEAnzPersDlg dlg;
    dlg.Vorbereiten(73, 1, QStringLiteral("Meier Eva"), false, 100100);
    EXPECT_EQ(dlg.Seiten->tabText(2), QStringLiteral("Schlüssel 99"));
    // The page shown first is empty because the only row has PTNR 3. Both handlers need a selected
    // row and each reports its absence, hence the same text twice.
    dlg.LoeschenClick();
    dlg.BearbeitenClick();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Kein Eintrag ausgewählt."), QStringLiteral("Kein Eintrag ausgewählt.")}));
    messages->clear();
    dlg.Seiten->setCurrentIndex(2);
    dlg.LoeschenClick();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PERSONEN WHERE ONR = 73")), 0);
    EXPECT_EQ(dlg.Listen[2]->rowCount(), 0);
}

TEST_F(PersonenTest, PicturesOfTheCountsAndTheHints)
{
    einheitMitBewohner(74);
    schluessel(74, 2, 2, QStringLiteral("Personen"));
    zeile(74, 1, 2, "2024-04-01");
    zeile(74, 1, 3, "2025-07-15");
    mainConn().commitRetaining();
    aktuell(74, 0);
    const QString ordner = bilderOrdner();
    TEAnzPersDlg liste;
    liste.Vorbereiten(74, 1, QStringLiteral("Meier Eva"), true, 100100);
    EXPECT_EQ(liste.SchluesselLabel[0]->text(), QStringLiteral("2 - Personen"));
    TEPersEditDlg eingabe;
    // Index 1 is the later count, 3 persons from 2025-07-15. value() gives a default entry if the
    // list is shorter, so a missing row does not crash the access.
    eingabe.ZeileBearbeiten(PersonenListe(mainConn(), 74, 100100, 1).value(1));
    EXPECT_EQ(eingabe.AnzEdit->text(), QStringLiteral("3"));
    TWechsInfDlg wechsel;
    TTip1Form tipp;
    EXPECT_TRUE(tipp.Memo->toPlainText().startsWith(QStringLiteral("Wenn Sie in dieser Liste einen Umlageschlüssel benötigen")));
    const std::pair<QWidget*, const char*> fenster[] = {
        {&liste, "personenzahl"}, {&eingabe, "personenzahl_eingabe"}, {&wechsel, "bewohnerwechsel_info"}, {&tipp, "info_schluessel"}};
    for (const auto& [w, name] : fenster) {
        w->show();
        // Pending layout and paint events must run before the window is grabbed and its texts are
        // measured.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(ordner + QStringLiteral("/%1.png").arg(QLatin1String(name))));
        EXPECT_TRUE(textsFit(w, QLatin1String(name)));
    }
}

} // namespace
} // namespace kovaro::test
