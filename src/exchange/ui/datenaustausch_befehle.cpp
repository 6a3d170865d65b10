/*
 * Connects menu commands and list buttons with the backup page and the address import wizard. The
 * two register functions store handlers that run later, when a command is triggered, while
 * DatenimportZeigen is the common way into the wizard for all import entries.
 */
#include "exchange/ui/datenaustausch_befehle.h"

#include "exchange/ui/data_import.h"
#include "exchange/ui/dman_list_dlg.h"
#include "foundation/ui/command_registry.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

#include <QComboBox>

#include <utility>

namespace kovaro {

// Sets Target and the categories before exec(), because the wizard reads both when it is first
// shown. Returns once the dialog is closed.
void DatenimportZeigen(QWidget* parent, int target, const QStringList& kategorien, int index)
{
    TDataImport dlg(parent);
    dlg.Target = target;
    // A box filled here keeps the wizard from loading its own category list; an empty list leaves
    // that to the wizard.
    if (!kategorien.isEmpty()) {
        dlg.KategorieCBox->addItems(kategorien);
        // An index outside the list selects the first entry: with three categories, 2 stays 2,
        // while -1 and 5 become 0.
        dlg.KategorieCBox->setCurrentIndex(index >= 0 && index < kategorien.size() ? index : 0);
    }
    dlg.exec();
}

void RegistriereDatensicherungsBefehle(CommandRegistry& befehle, DatensicherungsAufrufe aufrufe)
{
    // The handlers outlive this call, so each one captures its own copy of the function.
    const std::function<void(int)> datensicherung = aufrufe.Datensicherung;
    // The first pair is spelled out so the compiler can deduce the element type for the braces
    // that follow.
    for (auto [id, mode] : {std::pair{"Datensicherung1Click", 0}, {"Wiederherstellung1Click", 2}, {"Berichtesichern1Click", 1},
                            {"Berichtewiederherstellen1Click", 3}}) {
        befehle.setHandler(QString::fromLatin1(id), [datensicherung, mode] { datensicherung(mode); });
        befehle.setAvailability(QString::fromLatin1(id), aufrufe.DatensicherungVerbunden);
    }
}

// The handlers keep the bare pointer, so fenster must exist for as long as the commands can be
// triggered.
void RegistriereDatenaustauschBefehle(CommandRegistry& befehle, QWidget* fenster)
{
    befehle.setHandler(QStringLiteral("DATEVSchnittstelle1Click"), [fenster] {
        TDManListDlg dlg(fenster);
        dlg.exec();
    });
    befehle.setHandler(QStringLiteral("DAtenimportindieEigentmerliste1Click"), [fenster] { DatenimportZeigen(fenster, 1); });
    befehle.setHandler(QStringLiteral("DatenimportKontakteClick"), [fenster] { DatenimportZeigen(fenster, 0); });
    // The owner and contact lists call the wizard through these hooks, which are shared instances;
    // registering again replaces the earlier function.
    EigCallSites::instance().Import = [](QWidget* parent) { DatenimportZeigen(parent, 1); };
    LiefCallSites::instance().Import = [](QWidget* parent, const QStringList& kategorien, int index) {
        DatenimportZeigen(parent, 0, kategorien, index);
    };
}

} // namespace kovaro
