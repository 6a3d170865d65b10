#pragma once

#include "bookkeeping/posting_rules.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

/// A row of the open items that a payment can settle (the state panel's list).
struct OPZeile
{
    int Bnr = -1;
    Money OPBetrag;
    bool Split = false; ///< the row is a split target posting (`SPLITNR` set)
};

/// Everything the posting dialog holds of a new posting when "&Buchen" is pressed.
struct NeueBuchung
{
    BuchungsEingabe Konten;
    Money Betrag;
    bool BetragGesperrt = false; ///< the amount field is disabled because the split is ticked
    QString Text;
    QList<Money> SplitTeile;     ///< the amounts of the split parts, in grid order
    QList<OPZeile> OPListe;
    int OPFokus = -1;            ///< the focused row of the OP list; -1 none
    QList<int> OPAuswahl;        ///< the selected rows of the OP list
    QDate Datum;
    bool BuchWarnDatum = false;  ///< `TVars.BuchWarnDatum`: warn about dates outside the billing period
    QDate BKVon, BKBis;          ///< the house's billing period

    // For the collecting bank of a new open item (LASTBANK).
    std::optional<int> UeberweisungBank; ///< "Überweisung erstellen" shown and a bank chosen in it
    bool BewohnerSeite = true;           ///< the entry is on the residents' side (`KBEW` = 'J')
    int LevBankNr = -1;                  ///< the house's residents' direct-debit bank
    int LevBankNr2 = -1;                 ///< the house's owners' direct-debit bank
    QList<int> HausBanken;               ///< the house's asset accounts in list order
};

/// What becomes of a new posting: refused (the message has been shown), handed to the reserves
/// wizard, or written with the kind decided here.
struct NeueBuchungEntscheidung
{
    enum class Weg { Abgelehnt, Ruecklagen, Schreiben };
    Weg weg = Weg::Schreiben;
    BuchungsFeld Fokus = BuchungsFeld::Keins;
    /// 1 plain, 2 direct payment (the dialog then asks the payment kinds), 5 payment of `OPBnr`,
    /// 7 new open item with `LastBank`.
    int Art = 1;
    int OPBnr = -1;
    int Zeile = -1;       ///< the row of the OP list that is paid (kind 5)
    int LastBank = -1;    ///< kind 7
    bool Getauscht = false; ///< kind 2: the sides were exchanged and the amount negated

    [[nodiscard]] bool abgelehnt() const { return weg == Weg::Abgelehnt; }
};

/// The decisions of saving a new posting (`SaveNeueBuchung` up to the writer): the checks in their
/// order, the billing-period question, the payment decision of kind 5, the split sum and the kind
/// that is written. Messages and questions go through the presenter. May change the entry: the
/// kind, and for a direct payment into a bank account the exchanged sides and the negated amount.
[[nodiscard]] NeueBuchungEntscheidung EntscheideNeueBuchung(NeueBuchung& b, TBuchungsRegeln& regeln);

/// The collecting bank of a new open item: the ordering bank chosen for the transfer order; the first
/// asset account for a supplier (credit class 71); else the house's direct-debit bank of the entry's
/// side, or the first asset account when the house does not list it. -1 when the house has none.
[[nodiscard]] int LastBankFuerNeuenOP(const NeueBuchung& b);

/// Whether the billing-period warning lets the posting through (`CheckAbrechnungszeitraum`).
[[nodiscard]] bool CheckAbrechnungszeitraum(const NeueBuchung& b);

/// The question of the reserves path (`SaveViaRuecklagen`): true when the wizard is to run.
[[nodiscard]] bool RuecklagenAssistentWaehlen(bool banking);

/// Why reserve accounts are posted only through the reserves wizard: shown when the user declines it
/// and when the wizard posts nothing.
void RuecklagenHinweisZeigen();

/// Ticking "Split": refused while the amount is 0.
[[nodiscard]] bool SplitEinschalten(const Money& betrag);

/// Adding a split part (`SplitAddBitBtnClick`): the account field (and in the double view an enabled
/// credit field) and the text must be set, and at most eight parts are allowed.
[[nodiscard]] RegelAntwort SplitTeilHinzufuegen(const BuchungsEingabe& e, bool kontoGesetzt, bool habenLeerUndAktiv,
                                                const QString& text, int anzahlTeile);

/// The picker kind of the part editor: 1 for a supplier or cost entry, 10 for a resident, else 4.
[[nodiscard]] int SplitTeilAuswahlArt(int sollKlasse, int habenKlasse);

/// The split sum must equal the amount (to the cent).
[[nodiscard]] bool SplitSummeStimmt(const Money& betrag, const QList<Money>& teile);

} // namespace kovaro
