#pragma once

// A statement line that is a cash deposit or withdrawal, booked as a transfer between the
// statement's bank account and a cash box of the same house: the cash boxes of a house, the cash
// box remembered for a bank, and the one posting with the line's flag.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

class TDM_2;

namespace db {
class Connection;
}

/// A cash box (BANKEN with ART 1) as the choice lists it.
struct KassenEintrag
{
    int nr = 0;
    QString text; ///< KURZBEZ, a blank, BEZEICHNUNG
};

/// The cash boxes linked to house `onr`, by number.
[[nodiscard]] QList<KassenEintrag> KassenDesHauses(db::Connection& conn, int onr);
/// The cash box remembered for bank `bank` (BANKEN.ONLKASSE); nothing when none is.
[[nodiscard]] std::optional<int> OnlKasse(db::Connection& conn, int bank);
/// Remembers `kasse` as the cash box of bank `bank`; no commit.
void OnlKasseMerken(db::Connection& conn, int bank, int kasse);

/// What one bank-cash transfer writes.
struct KassenUmbuchungDaten
{
    bool abhebung = true; ///< bank to cash (withdrawal); false: cash to bank (deposit)
    int zeile = -1;       ///< BAUSZUG940.NR
    int onr = 0;
    int bank = -1;        ///< BANKEN.NR of the statement
    int kasse = -1;       ///< BANKEN.NR of the cash box
    QDate datum;
    Money betrag;
    QString text;         ///< empty: "Umbuchung"
    int belegNr = 0;
    int kAuszugNr = -1;   ///< with statement numbers in use
    int kAuszugBlatt = -1;
};

/// What the transfer wrote.
struct KassenUmbuchungErgebnis
{
    int bnr = -1;
    int kBank = -1; ///< ledger account of the bank in the house
    int kKasse = -1;
    QString text;
};

/// Writes the posting (class 20 on both sides, no VAT) and flags the statement line as posted with
/// the cash side as its account. Commits nothing; database errors propagate. Refuses (nothing
/// written, result without bnr) when the house has no ledger account for the bank or the cash box.
KassenUmbuchungErgebnis BucheKassenUmbuchung(db::Connection& conn, TDM_2& dm, const KassenUmbuchungDaten& d);

} // namespace kovaro
