/*
 * Checks the input for a change of amount, text or purpose and returns the first refusal, or
 * nothing when it may be saved. It only reads its argument.
 */
#include "payments/betrag_vzweck.h"

namespace kovaro {

std::optional<BetragVZweckFehler> BetragVZweckPruefen(const BetragVZweckEingabe& e)
{
    using Feld = BetragVZweckFehler::Feld;
    if (!e.BetragAendern && !e.TextAendern && !e.VZweckAendern)
        return BetragVZweckFehler{QStringLiteral("Bitte mindestens eine zu ändernde Position anklicken."), Feld::Keins};
    if (e.BetragAendern) {
        // Tested before zero: in mode 0 an amount of -5 passes, in any other mode it is refused
        // here.
        if (e.Modus != 0 && e.Betrag < 0)
            return BetragVZweckFehler{QStringLiteral("Geben Sie bitte einen Betrag größer gleich Null ein."), Feld::Betrag};
        if (e.Betrag == 0)
            return BetragVZweckFehler{QStringLiteral("Geben Sie bitte einen Betrag ein."), Feld::Betrag};
        return std::nullopt;
    }
    if (e.TextAendern && e.Text.isEmpty())
        return BetragVZweckFehler{QStringLiteral("Geben Sie bitte einen neuen Text ein."), Feld::Text};
    // One filled purpose line is enough; the other may stay empty.
    if (e.VZweckAendern && e.VZweck1.isEmpty() && e.VZweck2.isEmpty())
        return BetragVZweckFehler{QStringLiteral("Geben Sie bitte einen neuen Verwendungszweck ein."), Feld::VZweck1};
    return std::nullopt;
}

} // namespace kovaro
