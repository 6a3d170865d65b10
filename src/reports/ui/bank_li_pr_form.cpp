/*
 * Opens the house list query, runs the report selection on it with the form's report component and
 * closes the query again. The constructor gives the component its datasets and print target
 * beforehand.
 */
#include "reports/ui/bank_li_pr_form.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/datasets/dataset_registry.h"
#include "reports/be_liste.h"
#include "reports/report_captions.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

namespace kovaro {

TBankLiPrForm::TBankLiPrForm() : m_designer(reports::dataModuleDatasets())
{
    reports::SetUpReportComponent(m_designer);
    m_designer.setPrintTarget(&m_printer);
}

void TBankLiPrForm::PrintListe()
{
    if (!U1_DM || !QRDPrWasDlg || !Vars)
        return;
    QueryDataset& rows = U1_DM->ListenIBQuery;
    try {
        const int sort = kovaIni().ReadInteger(QStringLiteral("SORTMAIN"), QStringLiteral("OSORT"), 0);
        OeffneHausliste(rows, Vars->AlleObjekteZeigen, Vars->AktVerwalter, sort);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Hausliste konnte nicht gelesen werden."), e);
        // Closed on failure too, since the query belongs to the shared data module and outlives
        // this form.
        rows.close();
        return;
    }
    QRDPrWasDlg()->RunBericht(QStringLiteral("TObjList"), &m_designer);
    rows.close();
}

} // namespace kovaro
