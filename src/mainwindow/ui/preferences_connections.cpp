/*
 * Connects the preferences to the parts of the program that have to follow them: the currency
 * display, the interface, the country's menu entries, the money formats and the list of recent
 * calls. It also lends the category list and the bank lookup to other dialogs. The data modules
 * and dialogs used here may be absent when a hook runs, so the hooks test the pointers they use
 * first.
 */
#include "mainwindow/ui/preferences_connections.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/einstellungs_befehle.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "mainwindow/startup_missed_calls.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "reports/u1_dm.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>

namespace kovaro {

namespace {

/// Swiss installations print payment slips (BESR) and the balance sheet; the others make transfers
/// and direct debits.
void landBefehle(TMain& main, int land)
{
    const bool schweiz = land == 3;
    // Both interfaces are set, so the entries are already right when the user switches between
    // ribbon and classic menu.
    for (const CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic}) {
        for (QAction* a : main.commands().items(QStringLiteral("menu:BESR"), place))
            a->setVisible(schweiz);
        for (QAction* a : main.commands().links(QStringLiteral("Bilanz1Click"), place))
            a->setVisible(schweiz);
        for (const char* key : {"menu:Ueberweisungen", "menu:Lastschriften"})
            for (QAction* a : main.commands().items(QString::fromLatin1(key), place))
                a->setVisible(!schweiz);
    }
}

} // namespace

void ApplyLandBefehle(TMain& main)
{
    // Without the global variables there is no country to go by, and the entries stay as they are.
    if (Vars)
        landBefehle(main, Vars->Land);
}

void ConnectPreferences(TMain& main)
{
    RegistriereEinstellungsBefehle(main.commands().registry(), &main,
                                   {.WaehrungZeigen = [&main] { main.ShowWaehrung(); },
                                    .OberflaecheUmschalten = [&main] { main.SwitchOberflaeche(); }});

    LiefCallSites::instance().Kategorien = [](QWidget*, QString& kategorie) {
        TListenEdDlg* dlg = ListenEdDlg();
        // Without the dialog, or when it is not accepted, the caller's category stays untouched
        // and false is returned.
        if (!dlg || !dlg->Execute(TListenEdDlg::SeiteKategorien))
            return false;
        // Accepting with no row selected still counts as a choice and gives an empty category.
        const QListWidgetItem* item = dlg->KatListBox->currentItem();
        kategorie = item ? item->text() : QString();
        return true;
    };

    // The manager's bank data look the bank up as the house bank and resident windows do.
    TVerwDatenDlg::BankDirectory = [](QWidget* parent, QString& bank, QString& blz) {
        return BankOrtWaehlen(parent, 0, bank, blz, false);
    };
    TVerwDatenDlg::BankNameZurBlz = [](const QString& blz, QString& bank) {
        try {
            // A missing data module ends the expression before the call, with the same false as a
            // failed lookup.
            return U1_DM && U1_DM->UpdateBankNameFromBLZ(blz, bank);
        } catch (const db::DbError&) {
            return false; // without the bank-code table there is nothing to offer
        }
    };

    ListenEdCallSites& sites = TListenEdDlg::callSites();
    // Uses the country passed in by the caller rather than the one in `Vars`, so it does not
    // depend on that having been updated already.
    sites.LandBefehle = [&main](int land) { landBefehle(main, land); };
    sites.GeldFormateGeaendert = [] {
        if (DM_2)
            DM_2->SetMoneyDisplayFormats();
    };
    sites.LetzteAnrufeLaden = [] {
        if (!U1_DM)
            return;
        // Emptied first, so that rows from an earlier load do not remain beside those read from
        // the settings.
        U1_DM->TAPILetzt20MemData.clearRows();
        MissedCalls::load(kovaIni(), U1_DM->TAPILetzt20MemData);
    };
}

} // namespace kovaro
