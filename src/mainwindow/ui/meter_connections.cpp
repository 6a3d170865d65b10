/*
 * Supplies the unit dialog with the functions behind its meter, occupant and key hint buttons,
 * which it calls through shared hooks. The largest part prepares the meter dialog: it copies the
 * keys, turns the unit dialog's navigation list into account numbers and reads the account's name
 * before showing anything. Account numbers carry the role: from 200000 on they belong to owners,
 * below that to occupants.
 */
#include "mainwindow/ui/meter_connections.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/e_anz_pers_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/tip1_form.h"
#include "masterdata/ui/z_namen_dlg.h"
#include "masterdata/ui/zaehler_edit_dlg.h"
#include "masterdata/zaehler.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kovaro {

namespace {

// The unit dialog's "&Zählerstände" for account `knr` with the meter keys of its lower grid.
bool zaehlerstaende(TEStammDlg& dlg, int knr, const QList<int>& schluessel)
{
    TZaehlerEditDlg z(&dlg, dlg.Objekt);
    z.Schluessel = dlg.Schluessel();
    // The target array counts from 1, so list entry 0 goes to slot 1 and entry 15 to slot 16.
    // Entries missing from a shorter list become -1.
    for (int i = 0; i < 16; ++i)
        z.ZaehlerSchluessel[size_t(i) + 1] = schluessel.value(i, -1);
    const bool eigentuemer = knr >= 200000;
    // For a former occupant or owner the list is taken over as it stands; otherwise it holds unit
    // numbers that still have to become accounts.
    if (dlg.Ehemalig) {
        z.KontoListe = dlg.Navigationsliste;
    } else {
        // Unit 12 gives account 101200 for the occupant and 201200 for the owner: the base plus
        // 100 times the unit number.
        const int basis = eigentuemer ? 200000 : 100000;
        for (const QString& nr : dlg.Navigationsliste)
            z.KontoListe << QString::number(basis + 100 * nr.toInt());
    }
    // isHidden() asks whether the group itself was hidden; isVisible() would also be false while a
    // parent is not shown.
    const bool navigation = dlg.NavigationGroup && !dlg.NavigationGroup->isHidden();
    z.WhgVorBitBtn->setVisible(navigation);
    z.WhgBackBitBtn->setVisible(navigation);
    z.ModusPanel->setVisible(!dlg.NeueEinheit);
    // A failed read is reported and ends here with false, before the dialog opens without a name.
    try {
        const ZaehlerKonto k = ZaehlerKontoLesen(MainConnection(), dlg.Objekt, knr);
        z.BELabel->setText((eigentuemer ? QStringLiteral("Eigentümer: ") : QStringLiteral("Bewohner: ")) + k.name);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zählerstände können nicht gelesen werden."), e);
        return false;
    }
    const QString art = dlg.ArtCBox ? dlg.ArtCBox->currentText() : QString();
    // For an owner the title begins with "Wohnung", for an occupant with the unit type chosen in
    // the dialog, for example "Wohnung 12" and then the unit's designation.
    z.setWindowTitle((eigentuemer ? QStringLiteral("Wohnung") : art) + u' ' + QString::number(dlg.EinheitNr) + u' ' + dlg.EBezEdit->text());
    return z.exec() == QDialog::Accepted;
}

bool personenzahl(TEStammDlg& einheit, int enr, const QString& name, bool bewohner, int knr)
{
    TEAnzPersDlg dlg(nullptr, &einheit);
    dlg.HausText = einheit.HausText;
    dlg.Schluessel = einheit.Schluessel();
    return dlg.Execute(einheit.Objekt, enr, name, bewohner, knr);
}

} // namespace

void ConnectMeters(TMain& main)
{
    EStammCallSites& unit = TEStammDlg::callSites();
    unit.Zaehlerstaende = zaehlerstaende;
    unit.ZaehlerNamen = [](QWidget* parent, int onr) { return ZaehlerNamenBearbeiten(parent, false, onr); };
    unit.Personenzahl = personenzahl;
    unit.InfoSchluessel = [](QWidget* parent) {
        TTip1Form info(parent);
        info.exec();
    };
}

} // namespace kovaro
