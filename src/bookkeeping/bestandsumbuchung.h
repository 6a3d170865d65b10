#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro {

class TDM_2;

namespace db {
class Connection;
}

// A transfer between two asset accounts of a house: from the bank to the cash box ("Auszahlung")
// or between two bank accounts ("Umbuchung"), one plain posting.

/// The texts offered: the stored transfer texts, completed by "Auszahlung" and "Umbuchung", sorted.
[[nodiscard]] QStringList UmbuchungsTextListe(const QStringList& gespeichert);

struct BestandsUmbuchung
{
    int Onr = 0;
    QDate Datum;
    int BelegNr = 0;
    int VonBank = -1;   ///< BANKEN.NR; -1 none chosen
    int AufBank = -1;
    bool BetragLeer = true;
    Money Betrag;
    QString Text;
    int KAuszugNr = -1;
    int KAuszugBlatt = -1;
};

/// The refusal of "&Umbuchen", or empty when the transfer may be stored.
[[nodiscard]] QString PruefeBestandsUmbuchung(const BestandsUmbuchung& u);

/// What the statement fields show for the "to" account.
struct UmbuchKAuszug
{
    bool Sichtbar = false;
    bool Vorbelegt = false; ///< the stored number and sheet are preset
    int Nr = 0;
    int Blatt = 0;
};
[[nodiscard]] UmbuchKAuszug LeseUmbuchKAuszug(db::Connection& conn, int aufBank, bool mitKAuszugNr);

/// Stores the transfer as one posting (debit the "to" account's ledger account, credit the "from"
/// one's) and returns its BNR. Commits nothing; database errors propagate.
int SchreibeBestandsUmbuchung(TDM_2& dm, const BestandsUmbuchung& u);

} // namespace kovaro
