#pragma once

#include "reports/bericht_kopf.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"

#include <QString>

#include <functional>
#include <memory>

namespace kovaro::reports {

class ReportEngine;
class ReportLayout;

/// What every loaded layout gets before it is previewed, printed or designed: the captions of the
/// printout's header, the currency label "GELD", the bindings of a rent-increase layout (title
/// "Erhöhungen", the payment kind in ERG3), the decimals of consumption and share columns, the
/// DATEV account column; and the manager's letterhead dataset. A component the layout lacks is
/// left alone.
void FillBerichtLayout(ReportLayout& layout, const BerichtKopf& kopf);

/// Sets up a report component of a printing dialog: loaded layouts are filled as above with the
/// component's `kopf` (every engine's preview goes to the one preview window by itself).
void SetUpReportComponent(ReportEngine& engine);
/// The same for a print with a fill of its own (bands, captions of its own), run after the shared
/// one. Dialogs with fills of their own set up their component through this, never by replacing
/// `afterLayoutLoaded`: a print that did so printed an empty letterhead.
void SetUpReportComponent(ReportEngine& engine, std::function<void(ReportLayout& layout)> eigeneFuellung);

} // namespace kovaro::reports
