#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace kovaro {

class TVars;

namespace db {
class Connection;
}

/// One payment-type slot of the open item being paid: its part and the share of the current payment.
struct OPTeil
{
    Money Zahlung;  ///< share of the current payment (0: slot not paid)
    Money OPBetrag; ///< open amount of the part when it was read
    double Mwst = 0;
    int KNR = 0; ///< the payment-type account of a debtor part, the debit account of any other part
    int ONR = 0;
    int Art = 0; ///< class of KNR
    int BNR = 0; ///< the part's BUCHUNG row
    QString Text;
};

/// Eight amounts, one per payment-type slot (index 1..8; 0 unused).
using SlotBetraege = std::array<Money, 9>;

/// The eight slots through which every payment of an open item runs, shared by the payment
/// dialogs and the writers of payments. Every operation that reads parts clears it first.
class OPTeileTabelle
{
public:
    void Clear();
    [[nodiscard]] OPTeil& operator[](int slot) { return m_slots.at(size_t(slot)); }
    [[nodiscard]] const OPTeil& operator[](int slot) const { return m_slots.at(size_t(slot)); }
    [[nodiscard]] Money ZahlungSumme() const;
    [[nodiscard]] Money OPSumme() const;
    [[nodiscard]] SlotBetraege Zahlungen() const;
    void SetZahlungen(const SlotBetraege& betraege);
    /// Hands the slots' accounts to `TVars::ZahlartKonten`, from which the payment-type texts are
    /// named (`TVars::GetZahlartText`).
    void PublishZahlartKonten(TVars& vars) const;

private:
    std::array<OPTeil, 9> m_slots{};
};

/// The one slot table of the run.
extern OPTeileTabelle OPTeile;

/// The slot of an account: 60000+10(n-1) and 60100+10(n-1) are slot n (n = 1..8); every other
/// account is slot 1.
[[nodiscard]] int ZahlartSlot(int knr);

/// Whether an account is one of the residents' or owners' payment-type accounts.
[[nodiscard]] bool IstZahlartKonto(int knr);

/// Clears `teile` and loads the open parts of split item `splitNr` into it: a debtor part into the
/// slot of its payment-type account, any other part into the next free slot in the order read.
/// With `betragStattOffen` (a posting being changed) the parts' amounts are taken instead of their
/// open amounts. Returns the sum of the slots' amounts.
Money LoadSplitParts(db::Connection& conn, OPTeileTabelle& teile, int splitNr, bool betragStattOffen = false);

/// Per-slot amounts and their total.
struct SlotSumme
{
    SlotBetraege slot{};
    Money summe;
};

/// The slot of each BUCHZAHL row in read order: a payment-type part by its account, any other the
/// slot after the previous row's.
class BuchzahlSlotFolge
{
public:
    int next(int artOP, int knr);

private:
    int m_letzter = 0;
};

/// The spread of payment `bnr` over the slots (its BUCHZAHL rows); the total is the rows' sum.
[[nodiscard]] SlotSumme PaymentSlotsOfPayment(db::Connection& conn, int bnr);
/// What the payments of open item `opNr` paid per slot; offsets and conversions (no open amount,
/// no bank on either side) count against the slot.
[[nodiscard]] SlotSumme PaidSlotsOfOpenItem(db::Connection& conn, int opNr);

struct OffenerPostenSummen
{
    Money soll;
    Money bezahlt;
};
/// The target total and the paid total of open item `opNr`.
[[nodiscard]] OffenerPostenSummen OpenItemTotals(db::Connection& conn, int opNr);

/// One row of the entry form's split grid, as the grid shows it.
struct SplitGridZeile
{
    QString Haus;    ///< "000"
    int Konto = 0;
    QString KontoBez;
    QString BelegNr;
    QString Text;
    QString Mwst;    ///< "#,##0.00%"
    QString Betrag;  ///< "#,##0.00"
    Money betrag;    ///< the amount itself, for the grid's split sum
};
/// The rows of the split grid for the open parts of split item `splitNr`.
[[nodiscard]] QList<SplitGridZeile> FillSplitGridFromOpenItem(db::Connection& conn, TVars& vars, int splitNr);

/// Whether a posting is a payment through a bank: an expense or a supplier paid from an asset
/// account, or income or a debtor's money received on one.
[[nodiscard]] bool IsBankPaymentPosting(int artSoll, int artHaben);

/// How much of each slot of `p` the amounts of `q` consume, by magnitude: a slot first covers its
/// own amount of q; what it cannot cover is taken from the slots of p in order. What still remains
/// after slot 8 is dropped, so the sum of the result can fall short of the sum of |q|.
[[nodiscard]] SlotBetraege AllocateOffset(const SlotBetraege& p, const SlotBetraege& q);

} // namespace kovaro
