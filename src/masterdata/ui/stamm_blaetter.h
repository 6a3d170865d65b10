#pragma once

#include <QStringList>

#include <array>
#include <functional>

class QWidget;

namespace kovaro {

namespace reports {
class PrintTarget;
class ReportLayout;
} // namespace reports

/// Runs the data sheets chosen in the master-data prints chooser in panel order: `ergebnis` 6
/// prints, 1 previews; `fuellen` fills each layout's labels after it is loaded. The datasets the
/// sheets read must be registered. A failure is shown and ends the run.
void StammBlaetterAusfuehren(int ergebnis, const std::array<QString, 4>& nummern,
                             const std::function<void(reports::ReportLayout&)>& fuellen, reports::PrintTarget* ziel);

/// "&Drucken" of the house dialog: the chooser for the sheets of house `onr`, then the chosen sheets
/// with "HAUS" (`hausText`) and "Frei1".."Frei12" filled.
void HausDatenblaetterDrucken(QWidget* parent, int onr, const QString& hausText, const QStringList& freiCaptions,
                              reports::PrintTarget* ziel = nullptr);
/// The same after the chooser: runs the house sheets.
void HausDatenblaetterAusfuehren(int onr, const QString& hausText, int ergebnis, const std::array<QString, 4>& nummern,
                                 const QStringList& freiCaptions, reports::PrintTarget* ziel = nullptr);

} // namespace kovaro
