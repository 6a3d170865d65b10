#pragma once

#include "association/ges_wipl.h"
#include "reports/report_engine.h"
#include "reports/ui/report_printer.h"

#include <QString>

#include <functional>
#include <memory>

namespace kovaro {

class QueryDataset;

/// The invisible host of the overall budget plan's printout: it prepares the plan in the house's
/// accounts, runs the report selection of kind "TGesWipl" with its own report component (captions,
/// the "VERTEILT" rule of the detail band) and restores the heating accounts afterwards.
class TGesWiplPrForm
{
public:
    TGesWiplPrForm();
    ~TGesWiplPrForm();

    // Inputs set by the caller.
    QString NeuVon, NeuBis, AltVon, AltBis; ///< "dd.mm.yyyy"
    bool DatenAlt = false;                  ///< show the old year's actuals
    bool HeizungIntern = false;             ///< heating summary (internal heating-cost statement)
    bool NachWDatum = false;                ///< balances by value date

    /// Prepares, prints and restores. Errors are shown; the heating accounts are restored also then.
    void PrintGesamtWirtschaftsplan(bool NullWerte, bool UmlageZuerst, bool NullAltUndNeu, int Sortierung);

    /// The report selection; by default the program's one with this form's component. Tests print
    /// through their own.
    std::function<void(reports::ReportEngine& designer)> Berichtsauswahl;

    /// The form's report component and the plan's rows (`GesWiplIBQuery`) while a plan runs.
    [[nodiscard]] reports::ReportEngine& ReportDesignerDialog1() { return m_designer; }
    [[nodiscard]] QueryDataset& GesWiplIBQuery() { return *m_auswahl; }

    /// The captions after a layout is loaded, and the detail band's rule.
    void ReportDesignerDialog1AfterReportLoaded(reports::ReportLayout& layout);

private:
    reports::ReportEngine m_designer;
    reports::ReportPrinter m_printer;
    std::unique_ptr<QueryDataset> m_auswahl;
    QString m_hausTitel;
};

} // namespace kovaro
