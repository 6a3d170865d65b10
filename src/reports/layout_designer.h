#pragma once

#include "reports/bericht_kopf.h"

#include <QString>

#include <functional>

namespace kovaro::reports {

/// The end-user designer: edits a layout text in a modal window with the given caption and returns
/// true when the user saved it (the text then holds the new layout). `kopf` is the header of the
/// printout the layout serves, which the designer's preview shows as the print would. Every dialog
/// that designs layouts opens it through this entry; the designer module installs itself here.
using LayoutDesigner = std::function<bool(QString& layoutText, const QString& caption, const BerichtKopf& kopf)>;

void setLayoutDesigner(LayoutDesigner designer);
/// The installed designer; empty while none is installed.
[[nodiscard]] const LayoutDesigner& layoutDesigner();

} // namespace kovaro::reports
