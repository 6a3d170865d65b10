#pragma once

#include "statements/ui/abr_assistent_basis.h"

namespace kovaro {

/// "Abrechnungsassistent": the residents' yearly operating-cost statement of the current house in
/// seven steps (statement mode 1): the run, the collective list, the allocation control list, the
/// control lists, posting credits and back payments, the new prepayments, and the new business year.
class TAbrStepDlg : public TAbrAssistentBasis
{
    Q_OBJECT
public:
    explicit TAbrStepDlg(const abrechnung::Aufrufe& aufrufe, QWidget* parent = nullptr);

    void NKAbrButtonClick();  ///< "&1."
    void PlanButtonClick();   ///< "&2."
    void GesWiplButtonClick(); ///< "&3."
    void EinzWPButtonClick(); ///< "&4."
    void Button1Click();      ///< "&5."
    void Button2Click();      ///< "&6."
    void Button3Click();      ///< "&7."
};

} // namespace kovaro
