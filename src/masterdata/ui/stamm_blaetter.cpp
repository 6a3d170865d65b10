/*
 * Runs up to four report sheets as one print job or as previews. HausDatenblaetterDrucken asks for
 * the sheets, HausDatenblaetterAusfuehren prepares the data of the house, and
 * StammBlaetterAusfuehren loads and runs each layout. A print target passed in by the caller
 * replaces the printer created here.
 */
#include "masterdata/ui/stamm_blaetter.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "masterdata/stamm_druck.h"
#include "reports/qrreport_store.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "reports/ui/pr_was3_dlg.h"
#include "reports/ui/report_printer.h"

namespace kovaro {

void StammBlaetterAusfuehren(int ergebnis, const std::array<QString, 4>& nummern,
                             const std::function<void(reports::ReportLayout&)>& fuellen, reports::PrintTarget* ziel)
{
    reports::ReportEngine engine(dataModuleDatasets());
    reports::ReportPrinter drucker;
    engine.setPrintTarget(ziel ? ziel : &drucker);
    reports::SetUpReportComponent(engine, fuellen);
    // The sheets of one command print as one job on the printer chosen once.
    reports::PrintTarget& druckZiel = *engine.printTarget();
    // Only 1 means preview; any other value prints.
    const bool drucken = ergebnis != 1;
    // When the run does not start, the function ends without a message. Previews never open a run.
    if (drucken && !druckZiel.beginRun())
        return;
    QString fehler;
    // Empty numbers are skipped, so "12", "", "7", "" runs sheet 12 and then sheet 7.
    for (const QString& nr : nummern) {
        if (nr.isEmpty())
            continue;
        const auto bericht = reports::loadLayoutFromQrReport(Main_DM->IBDatabaseBerichte, nr.toInt(), &fehler);
        const QString text = bericht ? QString::fromUtf8(bericht->layout.toJson()) : QString();
        if (!bericht || !(drucken ? engine.print(text, &fehler) : engine.preview(text, &fehler)))
            break;
        // Text left behind by a successful sheet must not be shown as an error after the loop.
        fehler.clear();
    }
    // The run is finished even after a sheet failed. The sheet's error then takes precedence over
    // one from closing the job.
    if (drucken) {
        QString jobFehler;
        if (!druckZiel.finishRun(&jobFehler) && fehler.isEmpty())
            fehler = jobFehler;
    }
    if (!fehler.isEmpty())
        MsgDlg(fehler, mtError, 0, mbOK);
}

void HausDatenblaetterAusfuehren(int onr, const QString& hausText, int ergebnis, const std::array<QString, 4>& nummern,
                                 const QStringList& freiCaptions, reports::PrintTarget* ziel)
{
    try {
        // Not used by name, but it lives until the last sheet is done, as the sheets read their
        // data during the run.
        const StammDruckDaten daten(MainConnection(), onr);
        StammBlaetterAusfuehren(
            ergebnis, nummern,
            [&](reports::ReportLayout& layout) { StammDruck::FillHStammLayout(layout, hausText, freiCaptions); }, ziel);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Hausdaten konnten nicht gedruckt werden."), e);
    }
}

void HausDatenblaetterDrucken(QWidget* parent, int onr, const QString& hausText, const QStringList& freiCaptions,
                              reports::PrintTarget* ziel)
{
    TPrWas3Dlg wahl(parent);
    // A result of 2 leaves without running any sheet.
    if (wahl.Execute(QStringLiteral("THStammDlg"), 1) == 2)
        return;
    HausDatenblaetterAusfuehren(onr, hausText, wahl.Ergebnis,
                                {wahl.BerichtNr1, wahl.BerichtNr2, wahl.BerichtNr3, wahl.BerichtNr4}, freiCaptions, ziel);
}

} // namespace kovaro
