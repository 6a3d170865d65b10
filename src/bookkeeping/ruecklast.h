#pragma once

#include "bookkeeping/op_teile.h"
#include "foundation/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

class PaymentContext;

namespace db {
class Connection;
}

// A returned direct debit: the bank's fee as an expense, the fee charged to the resident or owner
// as a fixed amount or in the new target posting, the returned amount paid out of the bank, and the
// target posting made again.

/// The fee account of a house for a resident's or owner's account (`OBJEKTE.BKtoRueckLas` or
/// `EKtoRueckLas`).
struct GebuehrenKonto
{
    int Knr = -1;
    QString Label;   ///< KNRSTR + " " + KBEZ
    int Uschl = -1;  ///< its first allocation key
};
/// Nothing when the house has none, or the account named there is gone.
[[nodiscard]] std::optional<GebuehrenKonto> LeseGebuehrenKonto(db::Connection& conn, int onr, int knr);

/// The message when the fee account is missing.
[[nodiscard]] QString GebuehrenKontoFehlt();

/// KOVA.INI [RLMAHNGEBUEHR]: a side may be charged the fee as a fixed amount unless its key is set.
struct RuecklastEinstellungen
{
    bool NichtBewUmlage = false;
    bool NichtEigUmlage = false;
    [[nodiscard]] bool FestbetragErlaubt(int knr) const { return knr > 199999 ? !NichtEigUmlage : !NichtBewUmlage; }
};

/// The posting text the account choice proposes: "Miete mm.yy Name" or "Hausgeld mm.yy Name".
[[nodiscard]] QString RuecklastText(int knr, const QDate& datum, const QString& kontoLabel);

/// Everything the return is posted with.
struct Ruecklastschrift
{
    int Onr = 0;
    int BankNr = -1;
    int BankKnr = -1;           ///< the bank's ledger account in the house
    int Knr = -1;               ///< the resident's or owner's account
    QString KontoLabel;
    GebuehrenKonto Gebuehrenkonto;
    Money Gebuehr;
    bool AutoSollstellen = true;  ///< "&Rücklastschriftgebühr automatisch sollstellen"
    bool Festbetrag = false;      ///< "... mit der Rücklastschriftgebühr als Festbetrag belasten"
    bool Nachzahlung = false;     ///< "Rücklastschrift war eine Nachzahlung"
    Money NachzahlungBetrag;
    SlotBetraege Slots{};         ///< the returned amount per payment kind (1..8)
    QDate SollDatum;              ///< "Datum der Sollstellung:"
    QDate GebuehrDatum;           ///< "Datum Rücklastschriftgebührbuchung:"
    QString Text;                 ///< "Buchungstext:"
    int BelegNr = 0;
    int KAuszugNr = -1, KAuszugBlatt = -1;
    RuecklastEinstellungen Einstellungen;
};

struct RuecklastErgebnis
{
    QStringList Bericht;    ///< the report's lines
    QString Meldung;        ///< a message to show before the report (a missing payment kind)
    int GebuehrBnr = -1;
    int ZahlungBnr = -1;    ///< the payment that returns the amount through the bank
    int NeueSollstellung = 0;
};

/// Posts the return as one unit of work that commits nothing; database errors propagate and the
/// caller rolls back. The target postings take the payment kinds of the account's side of the
/// house, read from its context.
RuecklastErgebnis BucheRuecklastschrift(PaymentContext& ctx, const Ruecklastschrift& r);

} // namespace kovaro
