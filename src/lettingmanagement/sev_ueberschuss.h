#pragma once

// Paying the rent surplus out to the owners: the surplus of a contract at a cut-off date, the
// payout rows 53 that wait for their transfer, and the lists of the transfer and posting tabs.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {
class QueryDataset;
namespace db {
class Connection;
}
} // namespace kovaro

namespace kovaro::sev {

/// A contract the surplus is computed for.
struct UeberschussVertrag
{
    int onr = 0;
    int sevKnr = 0;
    int mietgarantieArt = 0;
};

/// The surplus of a contract at `stichtag`: rent credits whatever their status and other income
/// once posted (with a minimum-rent guarantee also posted rent subsidies), less posted expenses and
/// every owner withdrawal. Rows without a posting date never count.
[[nodiscard]] Money berechneUeberschuss(db::Connection& conn, const UeberschussVertrag& v, const QDate& stichtag);

/// Stores the surplus of every contract in `UEBERSCHUSS`; commits.
void speichereUeberschuesse(db::Connection& conn, const QList<UeberschussVertrag>& vertraege, const QDate& stichtag);

/// Whether a bank of `banken` still has target postings of the monthly run that are not posted.
[[nodiscard]] bool hatUngebuchteSollstellungen(db::Connection& conn, const QList<int>& banken);

/// The payout text: "Mietüberschuß  " and the owner's label with an "S" in front of the unit.
[[nodiscard]] QString mietueberschussText(db::Connection& conn, int onr, int sevKnr, int eigKnr, int eigNr);

/// Writes one payout row 53 (status 4) per contract, of the contract's stored surplus and with its
/// next voucher number, and marks the contract paid (`UEBERSCHUSS` -1, `BELEGNR`, `LETZTAUSZAHLUNG`).
/// The run is one unit of work: an error rolls all of it back and reaches the caller. `vorVertrag` is
/// told before each contract. Returns the number of rows written.
int MietueberschussSollstellen(db::Connection& conn, const QList<UeberschussVertrag>& vertraege, const QDate& stichtag,
                               const std::function<void(int index, const UeberschussVertrag&)>& vorVertrag = {});

/// The bank choice of the transfer tab (`transfer`) or of the posting tab: one item per bank or per
/// sort code and the banks each stands for.
struct MuBankwahl
{
    QStringList eintraege;
    QList<QList<int>> banken;
};
[[nodiscard]] MuBankwahl muBanken(db::Connection& conn, bool transfer, bool proBlz);
inline const QString kKeineMuUeberweisungen = QStringLiteral("< Es müssen keine Überweisungen erstellt werden. >");
inline const QString kKeineMuSollstellungen = QStringLiteral("< Keine Sollstellungen vorhanden. >");

/// The surplus transfer list: payout rows still waiting for a transfer of `banken`.
void oeffneMuUebListe(QueryDataset& liste, const QList<int>& banken);

/// "&Löschen" of a transfer: the payout no longer waits for one and joins the ordinary target
/// postings (status 2). Commits.
void muUeberweisungLoeschen(db::Connection& conn, int bnr);

} // namespace kovaro::sev
