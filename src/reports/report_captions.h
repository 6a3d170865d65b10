#pragma once

#include "reports/page_set.h"

#include <QString>

#include <functional>
#include <memory>

namespace kovaro {

// The caption variables of every printout: callers fill them before a report runs, the loaded
// layout reads them into its labels of the same names. They keep their values until a caller
// overwrites them.
extern QString BerichtTitel;    ///< label "Titel" (only when not empty)
extern QString BerichtHaus;     ///< label "Haus"
extern QString BerichtZeitraum; ///< label "Zeitraum"
extern QString BerichtErg1, BerichtErg2, BerichtErg3, BerichtErg4, BerichtErg5, BerichtErg6, BerichtErg7;
extern QString BerichtExpr1, BerichtExpr2; ///< expressions of "Expr1", "Expr2"
/// The output mode the preview reads: 3 print or preview, 18 e-mail, 44 fax.
extern int BerichtAusgabe;

inline constexpr int AusgabeDrucken = 3;
inline constexpr int AusgabeEMail = 18;
inline constexpr int AusgabeFax = 44;

namespace reports {

class ReportEngine;
class ReportLayout;

/// What every loaded layout gets before it is previewed, printed or designed: the caption variables,
/// the currency label "GELD", the bindings of a rent-increase layout, the decimals of consumption and
/// share columns, the DATEV account column; and the manager's letterhead dataset. A component the
/// layout lacks is left alone.
void FillBerichtLayout(ReportLayout& layout);

/// Where previews go: the program installs its preview window, tests a recorder.
using PreviewHandler = std::function<void(std::shared_ptr<PageSet> pages)>;
void setPreviewHandler(PreviewHandler handler);

/// Sets up a report component of a printing dialog: loaded layouts are filled as above, and every
/// preview goes to the one preview window. Dialogs with fills of their own wrap `afterLayoutLoaded`
/// afterwards and call FillBerichtLayout first.
void SetUpReportComponent(ReportEngine& engine);

} // namespace reports
} // namespace kovaro
