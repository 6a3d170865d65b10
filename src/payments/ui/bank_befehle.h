#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;
class TBuchenDlg;

/// What the bank-file and banking commands call outside the payments.
struct BankAufrufe
{
    /// The direct debits in a command's mode (the main window's `ShowLastschriften`).
    std::function<void(int mode)> Lastschriften;
    /// Whether the direct-debit run is connected; its commands stay disabled while it is not.
    std::function<bool()> LastschriftenVerbunden;
    /// The transfers in a command's mode (the main window's `ShowUeberweisungen`).
    std::function<void(int mode)> Ueberweisungen;
    /// Whether the transfer list is connected; its commands stay disabled while it is not.
    std::function<bool()> UeberweisungenVerbunden;
    /// Posts a letting collector found on the statement (the letting management's).
    std::function<bool(TBuchenDlg& buchen, int lbnr, int bank)> SevSammlerBuchen;
};

/// Registers the direct-debit and transfer commands (printed forms, DTAUS, QIF) and the banking
/// module ("Bankingm&odul", Ctrl+O), whose window opens over `fenster`.
void RegistriereBankBefehle(CommandRegistry& befehle, QWidget* fenster, BankAufrufe aufrufe);

} // namespace kovaro
