#pragma once

#include "reports/report_engine.h"
#include "reports/ui/report_printer.h"

namespace kovaro {

/// The report component behind the main window's house list ("Hausliste drucken"): reads the houses
/// the manager may see in the order chosen on the main window and prints them through the report
/// selection (kind "TObjList").
class TBankLiPrForm
{
public:
    TBankLiPrForm();

    int ListenArt = 20; ///< the list kind the main window sets (20 the house list)

    /// Prints the house list; a database error is shown and nothing prints.
    void PrintListe();

    /// The form's report component (tests print through their own target).
    [[nodiscard]] reports::ReportEngine& designer() { return m_designer; }
    void setPrintTarget(reports::PrintTarget* target) { m_designer.setPrintTarget(target ? target : &m_printer); }

private:
    reports::ReportEngine m_designer;
    reports::ReportPrinter m_printer;
};

} // namespace kovaro
