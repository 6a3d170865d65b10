/*
 * Stores three handlers that each set up a new window from their arguments and run it. The planned
 * amounts and the overall plan also depend on the global period dialog, whose value-date choice is
 * read at each call, not at connection time.
 */
#include "mainwindow/ui/wipl_connections.h"

#include "association/ui/e_wipl_ges_dlg.h"
#include "association/ui/ges_wipl_pr_form.h"
#include "association/ui/wipl_heiz_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/main_form.h"

#include <QRadioButton>

namespace kovaro {

namespace {

/// The period dialog's choice "&Wertstellungsdatum".
bool wiplNachWertstellung()
{
    // Gives false while the dialog or its radio button does not exist, so the handlers may run
    // before it is made.
    return WiplZeitDlg && WiplZeitDlg->WertstellungRadio && WiplZeitDlg->WertstellungRadio->isChecked();
}

} // namespace

void ConnectWirtschaftsplan(abrechnung::Aufrufe& aufrufe, QWidget* parent)
{
    // The first argument is ignored. The new period comes as text, the old one as the dates `d3`
    // and `d4`.
    aufrufe.WiplKosten = [parent](int, const QString& von, const QString& bis, const QDate& d3, const QDate& d4) {
        TEWiplGesDlg dlg(parent);
        dlg.NeuVon = von;
        dlg.NeuBis = bis;
        dlg.AltVon = d3;
        dlg.AltBis = d4;
        dlg.NachWDatum = wiplNachWertstellung();
        (void)dlg.Execute();
    };
    aufrufe.WiplHeizkosten = [parent] {
        TWiplHeizDlg dlg(parent);
        dlg.exec();
    };
    aufrufe.GesamtWirtschaftsplan = [](const abrechnung::Aufrufe::GesamtPlan& plan) {
        TGesWiplPrForm form;
        // The order in `daten` is fixed: new from, new to, old from, old to. Whoever fills the
        // plan must keep to it.
        form.NeuVon = plan.daten[0];
        form.NeuBis = plan.daten[1];
        form.AltVon = plan.daten[2];
        form.AltBis = plan.daten[3];
        form.DatenAlt = plan.datenAlt;
        form.HeizungIntern = plan.heizungIntern;
        form.NachWDatum = wiplNachWertstellung();
        form.PrintGesamtWirtschaftsplan(plan.nullwerte, plan.mieterZuerst, plan.nurAltNeuNull, plan.sortierung);
    };
}

void ConnectWirtschaftsplan(TMain& main)
{
    ConnectWirtschaftsplan(main.callSites.Abrechnung, &main);
}

} // namespace kovaro
