#pragma once

#include "bookkeeping/op_teile.h"
#include "bookkeeping/payment_receipt.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

class PaymentContext;
class ProgressReporter;

namespace db {
class Connection;
class Query;
} // namespace db

/// One row of an open-item list (the open-item procedures' columns): a single item, a split item
/// by its first part with the head's amounts, or a collector (LBNR set, no BNR).
struct OffenerPosten
{
    int BNR = -1;
    int LBNR = -1;
    int SPLITNR = -1;
    int ONR = 0;
    int KNR = 0;
    int KKLASSE = 0;
    QString KNRSTR;
    QDate DATUM;
    QString TEXT;
    double MWST = 0;
    Money OPBETRAG;
    int ISDEBITOR = 0;
    int ISGN = 0;
    int KSOLL = 0, KHABEN = 0;
    int ARTSOLL = 0, ARTHABEN = 0;
    int BANKNRSOLL = -1, BANKNRHABEN = -1;
    int LASTBANK = -1;
    int ARTOP = 0, KNROP = 0;

    [[nodiscard]] bool istSplit() const { return SPLITNR != -1; }
    [[nodiscard]] bool istSammler() const { return LBNR != -1 && BNR == -1; }
    /// The current row of a query over one of the open-item procedures; columns it lacks keep their
    /// defaults.
    [[nodiscard]] static OffenerPosten FromQuery(const db::Query& q);
};

/// The open item of posting `bnr` (a split by its first part) as the lists show it; nothing when
/// there is no such item.
[[nodiscard]] std::optional<OffenerPosten> LeseOffenenPosten(db::Connection& conn, int bnr);

/// The collectors paid in one run: the counter goes up by one per collector, of `anzahl`.
struct SammlerZaehler
{
    int zaehler = 0;
    int anzahl = 0;
};

/// The posting text of a payment: trimmed, without a leading "OP ", then without a leading "Soll ".
[[nodiscard]] QString ZahlungsText(const QString& text);

/// Pays one open item (`TBuchenDlg.PayOpenItem`). Mode 1 takes the accounts of the entry form,
/// mode 2 pays through `bank`. A split item is paid by the slot payments of `OPTeile`, which add up
/// to `betrag`. A collector is paid item by item under a new collector. `bankKonto` gets the bank's
/// ledger account in the item's house (mode 2). Returns the BNR of the (last) payment written.
/// Commits nothing; database errors propagate.
int PayOpenItem(PaymentContext& ctx, const OffenerPosten& row, int bank, int mode, SammlerZaehler& sammler, const QString& text,
                Money betrag, const QDate& datum, int& bankKonto, ProgressReporter* fortschritt = nullptr);

/// Asks onto which payment kind an overpayment of a split item goes (`TFragUEZSplitDlg`): the slot,
/// or nothing on cancel.
using UeberzahlungFrage = std::function<std::optional<int>(const QList<ZahlartWahl>& ziele, Money ueberzahlung)>;

/// Pays the items the payment dialog selected (`bnrs` in grid order with their open amounts
/// `betraege`) with `bezahlt` (`TBuchenDlg.PaySeveralOpenItems`). At least their open total: each
/// item in full, the excess on the last one. Less: the shortfall is taken from the item with the
/// largest open amount down to 0, then from the next largest (the later on equal amounts), and a
/// reduced split item spreads its payment by priority; an item left with 0 gets no posting.
/// Returns the payments written, in order.
QList<int> PaySeveralOpenItems(PaymentContext& ctx, const QList<int>& bnrs, const QList<Money>& betraege, const QString& text,
                               Money bezahlt, const QDate& datum, int bank, int& bankKonto, const UeberzahlungFrage& frage);

/// Posts an offset of `betrag` on open item `row` (`TBuchenDlg.PostOffset`): kind 6, for a split
/// item with the slot amounts `anteile` spread over its parts. The voucher number is the one of house
/// `creditOnr`. Returns the offset's BNR.
int PostOffset(PaymentContext& ctx, const OffenerPosten& row, const SlotBetraege& anteile, Money betrag, const QDate& datum,
               int creditOnr);

/// Offsets credit `credit` with the part of its slots `x` that the target slots `y` consume
/// (`TBuchenDlg.PostCreditOffset`). False when that allocation does not add up (nothing posted).
bool PostCreditOffset(PaymentContext& ctx, const OffenerPosten& credit, const SlotBetraege& x, const SlotBetraege& y,
                      const QDate& datum);

/// Offsets credit `credit` against the selected target postings (`bnrs` in grid order with their
/// amounts). False when the allocation of the credit does not add up: the caller rolls the whole
/// run back.
bool OffsetCredit(PaymentContext& ctx, const OffenerPosten& credit, const QList<int>& bnrs, const QList<Money>& betraege,
                  const QDate& datum);

/// Turns credit `row` into advance payments: a statement credit through a new open item on the
/// payment kind for operating-cost advances, an overpayment into its own target posting. Returns
/// the last posting written, or 0 when only amounts were changed.
int ConvertCredit(PaymentContext& ctx, const OffenerPosten& row, const QDate& datum);

/// The windows and inputs a manual payment needs (their windows belong to the payment dialogs).
struct SollManuellEingaben
{
    int Bank = -1; ///< the bank of the open-item page
    QDate Zahlungsdatum;
    /// The payment dialog `TBASollEinzDlg` on the prepared model: true on OK (its results are in
    /// the model), false on cancel.
    std::function<bool(PaymentReceipt&)> Zahlungseingang;
    /// The collector viewer `TSLEVZeigForm` in its checking mode with the current statement number
    /// and sheet, which it may change: true on OK.
    std::function<bool(int lbnr, int& kauszugNr, int& blatt)> SammlerPruefen;
    UeberzahlungFrage Ueberzahlung;
    ProgressReporter* Fortschritt = nullptr;
    /// After a payment was committed outside the online-banking module: the page refreshes the
    /// bank balance and the history and reopens its list on the following row.
    std::function<void()> NachBuchung;
};

/// A manual payment (mode 1), an offset of credits (2) or the conversion of a credit into advance
/// payments (3) on the current row of the open-item list (`TBuchenDlg.BookSollManuell`), as one
/// unit of work: committed (retaining) when something was posted, else rolled back (retaining).
/// A database error rolls back and propagates. True when something was posted.
bool BookSollManuell(PaymentContext& ctx, const std::optional<OffenerPosten>& row, int mode, const SollManuellEingaben& ein);

} // namespace kovaro
