#pragma once

#include <functional>

namespace kovaro {

class CommandRegistry;

/// The association's windows as the main window's call sites open them. The call sites are filled
/// later (and can be replaced), so the commands read them when they run; while one is empty its
/// commands stay disabled.
struct WegFenster
{
    const std::function<void()>& Ruecklagenabrechnung; ///< `TRueckLDlg.Execute`
    const std::function<void()>& Ruecklagenpositionen; ///< `TRueckLisDlg`
    const std::function<void(int modus)>& GeldAnpassen; ///< `TGeldAnpDlg` (1 new advance payments)
    const std::function<void(int onr)>& Beschluesse; ///< `TBeschlussListDlg.Execute`
    const std::function<void()>& Versammlung; ///< `TVersStepDlg`
    const std::function<void()>& Wirtschaftsplan; ///< `TWIPLStepDlg` (`TVars.AbrModus` set before)
};

/// Registers the owners' association commands: the reserves statement, the reserve accounts, the new
/// advance payments, the resolution collection, the meeting wizard and the two budget plans.
void RegistriereWegBefehle(CommandRegistry& befehle, const WegFenster& fenster);

} // namespace kovaro
