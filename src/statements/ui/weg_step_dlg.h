#pragma once

#include "statements/ui/abr_assistent_basis.h"

#include <QDate>

namespace kovaro {

/// "WEG-Abrechnungen erstellen": the owners' yearly statement of the current house in nine steps
/// (statement mode 2 or 3): the run, the collective list, the reserves, the development of the
/// money accounts, the control lists, posting credits and back payments, the snapshot of shares and
/// meter readings, the household-services certificates and the reconciliation of reserves.
class TWEGStepDlg : public TAbrAssistentBasis
{
    Q_OBJECT
public:
    explicit TWEGStepDlg(const abrechnung::Aufrufe& aufrufe, QWidget* parent = nullptr);

    /// The heading: the caption of the menu entry that opened the wizard.
    void SetUeberschrift(const QString& menuCaption);

    void WEGAbrButtonClick();           ///< "&1."
    void WEGSammelListButtonClick();    ///< "&2."
    void RLButtonClick();               ///< "&3."
    void GeldButtonClick();             ///< "&4."
    void KontrollListButtonClick();     ///< "&5."
    void GNButtonClick();               ///< "&6."
    void Button1Click();                ///< "&7."
    void cxButton1Click();              ///< "&8."
    void cxButtonRLVermoegenClick();    ///< "&9."

    /// `TMain.cxButtonHDClick`: the household-services certificates of the last owners' statement.
    std::function<void()> HaushaltsnaheDienstleistungen;

    QLabel* WEGAbrLabel = nullptr;
    /// The billing period and the day after it, as step 4 passes them.
    QDate BKVon, BKBis, BKBisPlusEins;
};

} // namespace kovaro
