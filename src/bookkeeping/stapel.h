#pragma once

#include "bookkeeping/pay_open_item.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace kovaro {

class PaymentContext;
class ProgressReporter;
class TDM_2;
class TVars;

namespace db {
class Connection;
}

/// An item of the open-item list as the batch handles it: the row and its total amount.
struct StapelPosten
{
    OffenerPosten row;
    Money gesamt;
};

/// The key of an item in the batch lists: its BNR, or for a collector (which has none) its LBNR
/// negated, so that two collectors are never taken for one another.
[[nodiscard]] int StapelSchluessel(const OffenerPosten& row);
/// The amount an entry shows and the batch sums: the open amount, negated for a creditor item.
[[nodiscard]] Money StapelBetrag(const OffenerPosten& row);
/// The entry text: house, the first 8 characters of the account, the date, the text (trimmed, at
/// most 50 characters), the amount padded to 15 characters and a blank, then the BNR padded to 100
/// characters, separated by tabs.
[[nodiscard]] QString StapelEintragText(const OffenerPosten& row);
/// The line of the layout label "Daten" for an entry text.
[[nodiscard]] QString StapelDatenZeile(const QString& eintrag);
/// The amount of an entry text as the sums read it: after the fourth tab, 15 characters, without
/// thousands separators. 0 when it does not parse.
[[nodiscard]] Money StapelEintragBetrag(const QString& eintrag);

/// The filters that decide which items start in the batch.
struct StapelFilter
{
    bool vorDatum = false; ///< "Sollstellungen nach dem": earlier items stay out
    QDate datum;
    bool einKonto = false; ///< "&Ein Konto": only the chosen house and account
    int onr = -1;
    int knr = -1;
};
/// True when the item starts in the batch list, false for the upper list.
[[nodiscard]] bool StartetImStapel(const OffenerPosten& row, const StapelFilter& filter);

/// A line of the account picker: house zero-padded to 3, the account text padded to 8, its name.
[[nodiscard]] QString StapelKontoEintrag(int onr, const QString& knrStr, const QString& kbez);
/// House and account of a picker line (the account through its display text, else characters 5..9).
[[nodiscard]] std::pair<int, int> StapelKontoAusEintrag(const QString& eintrag);

/// KBEZ of an account; empty when there is none.
[[nodiscard]] QString KontoBezeichnung(db::Connection& conn, int onr, int knr);

/// "Es wurde 1 Sollstellung (OP) gebucht." or "Es wurden n von m Sollstellungen (OP) gebucht.".
[[nodiscard]] QString StapelZaehlText(int gebucht, int anzahl);
/// The six lines shown when items were left out for a special-property contract.
[[nodiscard]] QString StapelSEText();

/// What a batch run did.
struct StapelErgebnis
{
    int gebucht = 0;       ///< items committed (posted or deleted)
    int anzahl = 0;        ///< size of the batch
    int seGesperrt = 0;    ///< skipped by the special-property check
    QString fehler;        ///< the error that stopped the run; empty when none did
    QList<QPair<int, int>> buchungen; ///< (BNR, house) of each payment, in order
};

/// Whether the owner of a row may pay it here (not under a special-property contract).
using SEPruefung = std::function<bool(const OffenerPosten& row)>;

/// Makes `nummer` the voucher number of house `onr` before a batch of one house: the house of the
/// last payment keeps its own, then the number is stored for `onr` and committed.
void StapelBelegNrSetzen(PaymentContext& ctx, int onr, int nummer);

/// Pays every item in full through `bank` on `datum`, each as a unit of work of its own. An item
/// refused by `seErlaubt` is skipped and counted. A database error rolls back only the failing item,
/// stops the run and is reported in the result; the items before it stay posted. Afterwards the
/// voucher number is stored for the house of the last payment.
StapelErgebnis StapelBuchen(PaymentContext& ctx, const QList<StapelPosten>& posten, int bank, const QDate& datum,
                            const SEPruefung& seErlaubt, ProgressReporter* fortschritt);

/// Deletes every item silently, or cuts a partly paid debtor item down to what has been paid; each
/// item is a unit of work of its own. An error stops the run as in StapelBuchen.
StapelErgebnis StapelLoeschen(db::Connection& conn, TDM_2& dm2, const QList<StapelPosten>& posten,
                              ProgressReporter* fortschritt);

} // namespace kovaro
