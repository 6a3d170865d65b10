#pragma once

// Posting the contract ledger into the house's books: each open ledger row becomes one posting
// between the contract bank's ledger account and the contract sub-account; a collector becomes one
// SLEVBUCH row plus a posting per member. Posting also withdraws from the special reserve and, for
// house money paid to the association of the same house, settles the owner's open items.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace kovaro {
class QueryDataset;
class TDM_2;
}
namespace kovaro::db {
class Connection;
}

namespace kovaro::sev {

/// What the posting of ledger rows takes from the bookkeeping's state.
struct SevBuchenKontext
{
    QDate buchDatum;          ///< the posting date
    bool autoBelegNr = true;  ///< "Beleg-Nummer automatisch erhöhen"
    int kauszugNr = -1;       ///< current bank-statement number for the house-money payments
    int kauszugBlatt = -1;
};

/// A row of the posting list (`SEV_SOLLSTELLUNGEN`); for a collector the summed row.
struct SevSollListenZeile
{
    int bnr = 0;
    int onr = 0;     ///< 0 for a collector across several houses
    int knr = 0;
    int sevKnr = 0;
    int sevBankNr = 0;
    int lbnr = -1;   ///< -1 none
    int belegNr = 0;
    int status = 0;
    QDate datum;
    Money betrag;
    QString text;
    QString vz;
};

/// The posting list of a bank (`sblz` a blank) or of a sort code, statuses 0..3 (the surplus payouts:
/// 4..5); with `lbnrIn` >= 0 exactly that collector.
[[nodiscard]] QList<SevSollListenZeile> sevSollBuListe(db::Connection& conn, const QString& sblz, int bankNr,
                                                        int lbnrIn = -1, int statusVon = 0, int statusBis = 3);

/// The bank choice of the posting tab: banks with ledger rows not yet posted, one item per bank
/// ("Konto") or per sort code ("BLZ", named after its first bank), with what the list is opened with.
struct SevSollBuBankwahl
{
    QStringList eintraege;
    QStringList blz;    ///< per item: the sort code ("BLZ"), or a blank ("Konto")
    QList<int> bankNr;  ///< per item: the bank ("Konto"), or its first bank ("BLZ")
};
/// With `mietueberschuss` the banks of surplus payouts waiting for their transfer or posting (4, 5).
[[nodiscard]] SevSollBuBankwahl sevSollBuBanken(db::Connection& conn, bool proBlz, bool mietueberschuss = false);
/// The item shown without any bank.
inline const QString kKeineSollstellungen = QStringLiteral("< Keine Sollstellungen vorhanden. Automatische Sollstellung durchführen. >");
/// Opens the posting list dataset (`U1_DM.SEVSollstellungenIBQuery`) as sevSollBuListe reads it.
void oeffneSollBuListe(QueryDataset& liste, const QString& sblz, int bankNr, int lbnrIn = -1, int statusVon = 0,
                       int statusBis = 3);
/// The rows of the open posting list dataset, in its order.
[[nodiscard]] QList<SevSollListenZeile> sollBuZeilen(QueryDataset& liste);

/// Refused postings: the contract bank without a ledger account in the house, or a row that was
/// posted meanwhile (at another workstation).
class SevBuchenFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Posts ledger row `bnr` (still below status 10) inside the caller's unit of work; returns the new
/// posting's BNR.
int BucheSEVZeile(db::Connection& conn, TDM_2& dm2, int bnr, const SevBuchenKontext& k);

/// Pays the owner's open house-money items dated before the first of the month after `zeilenDatum`
/// with the row's amount `betrag`, oldest first, when the contract pays its house money within the
/// house (`HGWEG` 0); what the amount does not cover stays open. Inside the caller's unit; returns
/// the number of payments.
int ZahleHausgeldOP(db::Connection& conn, TDM_2& dm2, int onr, int sevKnr, const QDate& zeilenDatum, Money betrag,
                    const SevBuchenKontext& k);

/// The limit date of the house-money payments: the first of the following month.
[[nodiscard]] QDate hausgeldGrenze(const QDate& zeilenDatum);

/// The collector's SLEVBUCH text: "SEV-" + the list row's text, at most 70 characters.
[[nodiscard]] QString slevBuchText(const QString& text);

/// Posts one list row completely or not at all, in a unit of work of its own committed at its end: a
/// single row, or a collector with its SLEVBUCH row and every member. Errors roll the row back and
/// reach the caller. For a collector `belegFuerBank` receives the voucher number handed to the
/// banking side.
void BucheListenZeile(db::Connection& conn, TDM_2& dm2, const SevSollListenZeile& zeile, const SevBuchenKontext& k,
                      int* belegFuerBank = nullptr);

/// The result of a batch: rows posted (a collector once) and, after an error, the row and message.
struct SevStapelErgebnis
{
    int gebucht = 0;
    int fehlerZeile = -1;  ///< index in the list, -1 none
    QString fehler;
};
/// Posts every row in order; stops at the first failing row, whose unit is rolled back. `fortschritt`
/// is told before each row.
SevStapelErgebnis BucheStapel(db::Connection& conn, TDM_2& dm2, const QList<SevSollListenZeile>& liste,
                              const SevBuchenKontext& k,
                              const std::function<void(int index, const SevSollListenZeile&)>& fortschritt = {});

/// The status line of a batch: "Gebucht: <house>-<contract>   <text>   <amount>".
[[nodiscard]] QString stapelStatusText(const SevSollListenZeile& z);

/// Deletes a single ledger row, or every member of a collector; commits.
void loescheSollstellung(db::Connection& conn, const SevSollListenZeile& z);

/// The row the list goes to after row `index` of `anzahl` was posted or deleted: the next one, or
/// the one before when it was the last; -1 when the list is then empty.
[[nodiscard]] int naechsteZeile(int index, int anzahl);

} // namespace kovaro::sev
