#pragma once

#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "payments/mahnliste.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kovaro {

/// What the editor keeps for its serial runs: the composition dialogs (made on first use), the
/// dunning-fee dialog and report selection of a dunning run, and the private folder of the
/// transient PDF attachment.
struct TxSerienZustand
{
    std::unique_ptr<TEMailDatenDlg> mail;
    std::unique_ptr<TFaxDatenDlg> fax;
    std::unique_ptr<TMahnGebStatusDlg> mahnGeb;
    std::unique_ptr<TQRDPrWasDlg> uebersicht;
    std::unique_ptr<QTemporaryDir> pdfOrdner;
    /// The send mode of the run being prepared (3, 18, 44).
    int modus = 3;
    bool mahnLauf = false;
    int mahnStufe = 0;
    MahngebuehrWahl wahl;
    bool mitUebersicht = false;
    int uebersichtTage = 0;
    /// The chosen lines of the run, in the merge grid's order.
    QStringList zeilen;
    /// Focus and «abc» before the run, restored after it.
    int zeileVorher = 0;
    bool werteVorher = false;
};

} // namespace kovaro
