// "Seriendruck": the owners of one house or of every house split into the entries to print and those
// to leave out, the result the callers read, and the choices kept for the next time.
#include "reports_fixture.h"

#include "bookkeeping/ui/be_liste_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/tab_list_box.h"
#include "reports/be_liste.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;

// Reads the texts from the top row down, so comparing the result checks the order as well as the
// members. A list without rows gives an empty QStringList.
QStringList eintraege(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// SetUp stores the dialog's remembered choices and fills two houses. zeige() then opens the dialog
// on house 5, and the tests work its controls and read the two lists back: BDstList holds what
// will be printed, BSrcList what is left out.
class BEListeDlgTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A new dialog starts from these stored choices, so a test that counts on a start state
        // needs them at known values: the first selection, one house, the first sort.
        IniFile ini = kovaIni();
        ini.WriteInteger(QStringLiteral("EinnahmSort"), QStringLiteral("Auswahl"), 0);
        ini.WriteBool(QStringLiteral("EinnahmSort"), QStringLiteral("Haus"), true);
        ini.WriteInteger(QStringLiteral("EinnahmSort"), QStringLiteral("Sort"), 0);
        for (const char* haus : {"(5, 'Lindenhof', 'Lindenstraße 12')", "(6, 'Birkenweg', 'Birkenweg 3')"})
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE) VALUES %1").arg(QString::fromUtf8(haus)));
        // House 5: two current owners, a vacancy, a former owner who sold in 2019, a new owner since
        // July 2024 and the former owner of that unit until June 2024; one account without a name.
        const struct
        {
            int onr;
            int knr;
            const char* knrStr;
            const char* name;
            const char* beginn;
            const char* ende;
        } owners[] = {{5, 200100, "E.001.00", "Anna Alt", "'2020-01-01'", "NULL"},
                      {5, 200101, "E.001.01", "Bernd Früher", "'2010-01-01'", "'2019-12-31'"},
                      {5, 200200, "E.002.00", "Leerstand", "NULL", "NULL"},
                      {5, 200300, "E.003.00", "", "NULL", "NULL"},
                      {5, 200400, "E.004.00", "Clara Neu", "'2024-07-01'", "NULL"},
                      {5, 200401, "E.004.01", "Dieter Vorher", "'2015-01-01'", "'2024-06-30'"},
                      {6, 200100, "E.001.00", "Emil Sechs", "NULL", "NULL"},
                      {6, 200101, "E.001.01", "Frieda Vorbesitz", "NULL", "'2020-12-31'"}};
        int id = 1;
        // The accounts follow from their strings: 200000 plus the unit times 100 plus the number
        // after the last dot, so E.004.01 is 200401. Fixture rows must keep the two in step,
        // because the dialog's entries show the string while its result holds the number.
        for (const auto& o : owners) {
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (%1, %2, '%3', '%4', 60)")
                     .arg(o.onr)
                     .arg(o.knr)
                     .arg(QLatin1String(o.knrStr), QString::fromUtf8(o.name)));
            // The two dates go in without quotes in the SQL, because the strings bring their own.
            // That way NULL arrives as an SQL null and not as text.
            exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID, EZBEGINN, EZENDE) VALUES (%1, %2, %3, %4, %5, %6)")
                     .arg(o.onr)
                     .arg(o.knr)
                     .arg(o.knr / 100 % 1000)
                     .arg(id++)
                     .arg(QLatin1String(o.beginn), QLatin1String(o.ende)));
        }
        // Has to come before a dialog is opened, since a new dialog is expected to start with ONR
        // 5.
        Vars->Auswahl().Aendern({.objekt = 5});
    }
    static void exec(const QString& sql) { execSql(mainConn(), sql); }

    /// The dialog shown for house 5, its lists in account order.
    std::unique_ptr<TBEListeDlg> zeige(int listenArt = 0, const QDate& stichtag = {}, bool auswahlVerbergen = false)
    {
        // ListenArt, the reference date and the title are in place before show(), and so is the
        // hiding of the selection panel. A null QDate stands for "no reference date".
        auto dlg = std::make_unique<TBEListeDlg>();
        dlg->ListenArt = listenArt;
        dlg->Stichtag = stichtag;
        dlg->Titel = QStringLiteral("Einzel-Rücklagenabrechnung");
        if (auswahlVerbergen)
            dlg->AuswahlPanel->hide();
        dlg->show();
        // Chosen only after show(), so it overrides the stored sort 0. A test of the restored sort
        // must therefore open the dialog without this helper.
        dlg->SortCombo->setCurrentIndex(1); // "Whg.-Nr."
        return dlg;
    }
};

TEST_F(BEListeDlgTest, EachSelectionFillsThePrintList)
{
    // E.003.00 has no name and is missing from each case. The vacancy counts as a current entry as
    // well, so it turns up in cases 0, 1 and 3, while the two accounts ending in .01 make up case
    // 2.
    const struct
    {
        int auswahl;
        QStringList drucken;
    } faelle[] = {
        {0, {"H005 E.001.00 Anna Alt", "H005 E.001.01 Bernd Früher", "H005 E.002.00 Leerstand", "H005 E.004.00 Clara Neu",
             "H005 E.004.01 Dieter Vorher"}},
        {1, {"H005 E.001.00 Anna Alt", "H005 E.002.00 Leerstand", "H005 E.004.00 Clara Neu"}},
        {2, {"H005 E.001.01 Bernd Früher", "H005 E.004.01 Dieter Vorher"}},
        {3, {"H005 E.002.00 Leerstand"}},
    };
    auto dlg = zeige();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Seriendruck Einzel-Rücklagenabrechnung"));
    EXPECT_EQ(dlg->Tabs->tabText(0), QStringLiteral("&Eigentümer"));
    EXPECT_EQ(dlg->ONR, 5);
    // One dialog runs through the cases in turn, so a change of selection has to replace the
    // list's contents. Entries left over from the case before would fail the comparison.
    for (const auto& f : faelle) {
        dlg->AuswahlCombo->setCurrentIndex(f.auswahl);
        SCOPED_TRACE(dlg->AuswahlCombo->currentText().toStdString());
        EXPECT_EQ(eintraege(dlg->BDstList), f.drucken);
        EXPECT_TRUE(eintraege(dlg->BSrcList).isEmpty()) << "only a reference date leaves entries out";
        // The move buttons follow the list they take from: nothing lies on the left, so nothing
        // can be brought in, while the print list has entries to take out.
        EXPECT_FALSE(dlg->IncludeBtn->isEnabled());
        EXPECT_TRUE(dlg->ExcludeBtn->isEnabled());
    }
    EXPECT_TRUE(kovaro::test::textsFit(dlg.get(), QStringLiteral("be_liste_dlg")));
}

// Tab goes through house choice, sort and selection, then from the left list over the move
// buttons to the right one and on to the buttons; both lists set their columns at 12 and 70 percent.
TEST_F(BEListeDlgTest, TabFollowsTheDialogsOrderAndTheListsKeepTheirTabStops)
{
    auto dlg = zeige();
    const QList<QWidget*> erwartet = {dlg->AlleHaeuserRadio, dlg->HausRadio,  dlg->HausCombo,  dlg->SortCombo,
                                      dlg->AuswahlCombo,     dlg->BSrcList,   dlg->IncludeBtn, dlg->IncAllBtn,
                                      dlg->ExcludeBtn,       dlg->ExAllBtn,   dlg->BDstList,   dlg->DruckenBtn,
                                      dlg->AbbruchBtn};
    // The chain as Tab walks it, of the widgets above (the picker button and hidden boxes lie between).
    QList<QWidget*> kette;
    QWidget* w = erwartet.first();
    // The focus chain is a ring, so the walk gets back to its first widget and ends. The test
    // stands at the bottom of the loop because start and end are the same widget; at the top it
    // would stop at once.
    do {
        if (erwartet.contains(w) && !kette.contains(w))
            kette << w;
        w = w->nextInFocusChain();
    } while (w != erwartet.first());
    EXPECT_EQ(kette, erwartet);
    for (QListWidget* l : {dlg->BSrcList, dlg->BDstList}) {
        auto* liste = qobject_cast<TTabListBox*>(l);
        // The cast gives null for a list of another class, and the assertion stops the test before
        // the pointer is used.
        ASSERT_NE(liste, nullptr);
        EXPECT_EQ(liste->TabPercentages(), QStringLiteral("12, 70"));
    }
}

TEST_F(BEListeDlgTest, CurrentOwnersAtAReferenceDate)
{
    // The date is chosen to hit both borders. Dieter's ownership ends on 30 June itself and still
    // counts, while Clara's begins on 1 July, one day late, and does not.
    auto dlg = zeige(20, QDate(2024, 6, 30), true);
    // The stored selection is 0, which would print former owners too. With this kind of list and a
    // reference date the dialog stands on the current ones instead.
    EXPECT_EQ(dlg->AuswahlCombo->currentText(), QStringLiteral("Aktuelle"));
    // Bernd sold in 2019 and Clara bought after the date: neither is listed. Dieter still owned
    // at the date but is a former owner's account: listed, not printed.
    EXPECT_EQ(eintraege(dlg->BDstList), (QStringList{"H005 E.001.00 Anna Alt", "H005 E.002.00 Leerstand"}));
    EXPECT_EQ(eintraege(dlg->BSrcList), (QStringList{"H005 E.004.01 Dieter Vorher"}));
    dlg->DruckenClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Only the print list reaches the result, in its order and with the house number stripped of
    // leading zeros: H005 becomes 5.
    EXPECT_EQ(dlg->Auswahl, (QStringList{"5_200100", "5_200200"}));
}

TEST_F(BEListeDlgTest, EntriesTurnIntoHouseAndAccount)
{
    // The letter gives the hundred thousands, B 1 and E 2; then come unit times 100 and the last
    // number. B.003.01 is 100000 + 300 + 1 = 100301, and E.120.07 is 200000 + 12000 + 7 = 212007.
    // If the house or the unit is not a number there is no result at all, not a partly read one.
    const struct
    {
        const char* eintrag;
        std::optional<QString> ergebnis;
    } faelle[] = {{"H005 E.004.00 Clara Neu", QStringLiteral("5_200400")},
                  {"H012 B.003.01 Bewohner", QStringLiteral("12_100301")},
                  {"H999 E.120.07 Zwölf", QStringLiteral("999_212007")},
                  {"Hxyz E.004.00 Kaputt", std::nullopt},
                  {"H005 E.0x4.00 Kaputt", std::nullopt}};
    for (const auto& f : faelle)
        EXPECT_EQ(BEListeErgebnis(QString::fromUtf8(f.eintrag)), f.ergebnis) << f.eintrag;

    auto dlg = zeige();
    dlg->DruckenClick();
    EXPECT_TRUE(dlg->Auswahl.contains(QStringLiteral("5_200400")));
    // House 5 has six accounts, and the one without a name never became an entry.
    EXPECT_EQ(dlg->Auswahl.size(), 5);
}

TEST_F(BEListeDlgTest, AnEmptyPrintListIsRefused)
{
    auto dlg = zeige();
    dlg->AuswahlCombo->setCurrentIndex(2);
    // The flag gives the direction: false takes entries out of the print list, true brings them
    // in.
    dlg->MoveAll(false);
    EXPECT_EQ(dlg->BDstList->count(), 0);
    EXPECT_FALSE(dlg->ExAllBtn->isEnabled());
    EXPECT_TRUE(dlg->IncAllBtn->isEnabled());
    // The refusal leaves the dialog open and the result empty, so the user can still move entries
    // back and try again.
    dlg->DruckenClick();
    EXPECT_EQ(messages->texts(), (QStringList{"Die Druckliste ist leer. Ausdruck nicht möglich."}));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->Auswahl.isEmpty());
}

TEST_F(BEListeDlgTest, MovingEntriesKeepsTheirOrder)
{
    auto dlg = zeige();
    // Rows 1 and 3 are not neighbours, so taking out the first shifts the second. Both must still
    // arrive on the left, in their old order.
    dlg->BDstList->item(1)->setSelected(true);
    dlg->BDstList->item(3)->setSelected(true);
    dlg->MoveSelected(false);
    EXPECT_EQ(eintraege(dlg->BSrcList), (QStringList{"H005 E.001.01 Bernd Früher", "H005 E.004.00 Clara Neu"}));
    EXPECT_EQ(eintraege(dlg->BDstList), (QStringList{"H005 E.001.00 Anna Alt", "H005 E.002.00 Leerstand",
                                                     "H005 E.004.01 Dieter Vorher"}));
    // The list moved from keeps the place of the first moved entry selected.
    EXPECT_EQ(dlg->BDstList->currentRow(), 1);
    // Returning entries are added at the end and not sorted in again: three stayed, two come back,
    // and Clara, once in row 3, ends in row 4.
    dlg->MoveAll(true);
    EXPECT_EQ(dlg->BDstList->count(), 5);
    EXPECT_EQ(dlg->BDstList->item(4)->text(), QStringLiteral("H005 E.004.00 Clara Neu"));
    EXPECT_FALSE(dlg->IncludeBtn->isEnabled());
}

TEST_F(BEListeDlgTest, ReopeningRestoresSelectionHouseModeAndSort)
{
    {
        auto dlg = zeige();
        // click() also emits clicked(), which setChecked() would not, so this takes the same way
        // as a user.
        dlg->AlleHaeuserRadio->click();
        // With every house chosen ONR is -1, not a house number.
        EXPECT_EQ(dlg->ONR, -1);
        EXPECT_EQ(dlg->SortCombo->count(), 3);
        dlg->SortCombo->setCurrentIndex(1); // "Haus u. Name"
        dlg->AuswahlCombo->setCurrentIndex(2);
        // The dialog is left by cancelling, and its choices must be kept all the same. The block
        // then destroys it, so the next one can only know them from storage.
        dlg->reject();
    }
    // Made by hand, because zeige() would set the sort and hide whether it was restored.
    auto dlg = std::make_unique<TBEListeDlg>();
    dlg->show();
    EXPECT_TRUE(dlg->AlleHaeuserRadio->isChecked());
    EXPECT_EQ(dlg->ONR, -1);
    EXPECT_EQ(dlg->AuswahlCombo->currentText(), QStringLiteral("Frühere"));
    EXPECT_EQ(dlg->SortCombo->currentText(), QStringLiteral("Haus u. Name"));
    EXPECT_EQ(eintraege(dlg->BDstList), (QStringList{"H005 E.001.01 Bernd Früher", "H005 E.004.01 Dieter Vorher",
                                                     "H006 E.001.01 Frieda Vorbesitz"}));
    // Back to one house: its sorts, the first one chosen.
    dlg->HausRadio->click();
    EXPECT_EQ(dlg->ONR, 5);
    EXPECT_EQ(dlg->SortCombo->count(), 2);
    // Both modes have a sort at index 1, but the index is not carried over: switching the mode
    // goes back to the first sort.
    EXPECT_EQ(dlg->SortCombo->currentText(), QStringLiteral("Name"));
    // The items begin with the house number in three digits, so the house is found without
    // spelling out its name.
    dlg->HausCombo->setCurrentIndex(dlg->HausCombo->findText(QStringLiteral("006"), Qt::MatchStartsWith));
    EXPECT_EQ(dlg->ONR, 6);
    // The selection outlives the change of mode and of house: still former owners, now those of
    // house 6.
    EXPECT_EQ(eintraege(dlg->BDstList), (QStringList{"H006 E.001.01 Frieda Vorbesitz"}));
}

} // namespace
} // namespace kovaro::reports::test
