#pragma once

namespace kovaro {

class ProgressReporter;
class TDM_2;
class TMain_DM;
struct AbrLauf;
struct AbrUmgebung;
struct AbrVorgaben;

/// Thrown by the computation between two recipients when its progress reporter asks to stop. The
/// run commits nothing itself, so its caller's unit of work takes everything back.
struct AbrechnungAbgebrochen
{
};

/// Computes one statement run of house `u.onr()` in the statement mode `u.modus` (1..5; any other
/// mode computes nothing): the cost accounts' amounts of the period, the owners' VAT slots and
/// table, and per recipient the cost lines, the heating line and the result row with its follow-up
/// rows. In the owners' statement of a mixed house (mode 3) and the budget plan for owners and
/// residents (mode 5) the residents' costs are added to the owner of their unit. The front end has
/// marked the recipients, formed the key totals in `lauf.schluessel`, written the shares and handed
/// in its invoice counter and reserve shares (`lauf.rechNr`, `lauf.rlAnteile`). `lauf` is the run
/// context and keeps the VAT slots and table and the invoice counter afterwards. The run commits
/// nothing: its caller makes it one unit of work. Errors (also UstSatzNichtZugeordnet for a VAT
/// rate without a slot) end the run and reach the caller. `progress` may be null; it hears
/// "Abrechnung wird erstellt..." and per recipient and cost account "Abrechnung wird erstellt: " with
/// the recipient's number and name, one step per recipient, and is asked before every recipient
/// whether to stop (AbrechnungAbgebrochen).
void ComputeAbrechnung(TMain_DM& dm, TDM_2& dm2, const AbrUmgebung& u, const AbrVorgaben& vorgaben, AbrLauf& lauf,
                       ProgressReporter* progress);

/// One side of the run: residents (`bewohnerLauf`) or owners. Called by ComputeAbrechnung.
void ComputeAbrechnungSeite(TMain_DM& dm, TDM_2& dm2, const AbrUmgebung& u, const AbrVorgaben& vorgaben,
                            AbrLauf& lauf, ProgressReporter* progress, bool bewohnerLauf);

} // namespace kovaro
