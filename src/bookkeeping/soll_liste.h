#pragma once

#include "bookkeeping/pay_open_item.h"
#include "foundation/db/db_value.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

class ReportDataset;
class QueryDataset;
class TDM_2;
class TVars;

namespace db {
class Connection;
}

/// What the open-item page lists: direct-debit filter, view, sort and the search fields as typed.
struct SollListeFilter
{
    enum Lev { Alle = 0, Lev = 1, KeinLev = 2 };
    enum Sicht { Beide = 0, Forderungen = 1, Verbindlichkeiten = 2 };
    enum Sortierung { NachDatum = 0, NachHaus = 1, NachBetrag = 2 };
    int lev = Alle;
    int sicht = Beide;
    int sortierung = NachDatum;
    /// False while the label reads "Alle Sollstellungen": the search fields are ignored.
    bool suchen = true;
    QString text, haus, whg, betrag, datum, name, strasse, ort;
    /// Replaces the order line when not empty (the grid's sort columns, for printing).
    QString ordnung;
};

/// Why the list could not be built: a "Haus" or "Betrag" text that is no number, a date that is no date.
enum class SollListeFehler { Keiner, UngueltigeZahl, UngueltigesDatum };

/// The statement of the list and the values it binds (BANKNR, DTVON, DTBIS come from the caller).
struct SollListeAbfrage
{
    QString sql;
    QList<QPair<QString, db::DbValue>> werte;
};

/// Builds the list's statement over OFFENE_SOLLSTELLUNGEN. Every search value is bound: the text
/// fields match the typed text literally, whatever its case; "Haus" and "Betrag" must parse, "Datum"
/// reads two-digit years by the century rule. Nothing and `fehler` set when a field does not parse.
[[nodiscard]] std::optional<SollListeAbfrage> BaueSollListe(const SollListeFilter& filter, SollListeFehler& fehler);

/// The condition of the "Whg." field for unit `n`: the resident and the owner accounts of the unit.
[[nodiscard]] std::pair<int, int> WhgBereich(int n, bool eigentuemer);

/// Opens `ds` on the statement for bank `bank` and the period (an invalid date leaves that end open).
void OeffneSollListe(QueryDataset& ds, const SollListeAbfrage& abfrage, int bank, const QDate& von, const QDate& bis);

/// The list total: a debtor item (ISDEBITOR 1) adds its open amount, any other subtracts it.
[[nodiscard]] Money SollListeSumme(const ReportDataset& ds);

/// The open item of the current row of the list, with its total amount in `gesamt`.
[[nodiscard]] OffenerPosten SollListeZeile(const ReportDataset& ds, Money* gesamt = nullptr);

/// An OPBETRAG cell is red when the row is a liability: a creditor item with a positive or a debtor
/// item with a negative open amount.
[[nodiscard]] bool IstVerbindlichkeit(int isDebitor, const Money& opBetrag);

/// "Guthaben in geleistete Vorauszahlungen umwandeln" is offered for a credit (open amount below 0)
/// of a resident or owner (ISGN 1 or an account from 100000 on).
[[nodiscard]] bool UmwandelnMoeglich(const OffenerPosten& row);
/// "&Verrechnen" is enabled for a credit whose debit class is 60..62.
[[nodiscard]] bool VerrechnenMoeglich(const OffenerPosten& row);

/// The house of an asset account: the house that collects through it, else the first house that
/// keeps it; -1 when none does.
[[nodiscard]] int HausDerBank(db::Connection& conn, int bank);

/// What "&Löschen" does with an item.
enum class SollLoeschArt { Loeschen, Kuerzen };
/// Untouched items (open amount and total within 0.001), items of no debtor and partly paid items
/// whose total rounds to 0 (halves to even) are deleted; other partly paid debtor items are cut down
/// to what has been paid.
[[nodiscard]] SollLoeschArt LoeschArt(const OffenerPosten& row, const Money& gesamt);

/// Cuts a partly paid debtor item down to what has been paid: each row (a split item: each part with
/// an open amount, then its head by their sum) loses its open amount and keeps 0 open. Commits
/// (retaining); an error rolls the item back (retaining) and propagates.
void KuerzeSollstellung(db::Connection& conn, const OffenerPosten& row);

/// Deletes or cuts down the item as "&Löschen" does; `still` deletes without the question.
/// True when something changed.
bool LoescheSollstellung(db::Connection& conn, TDM_2& dm2, const OffenerPosten& row, const Money& gesamt, bool still);

} // namespace kovaro
