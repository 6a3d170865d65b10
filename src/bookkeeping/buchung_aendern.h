#pragma once

#include "bookkeeping/buchen_speichern.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/op_teile.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

class PaymentContext;

namespace db {
class Connection;
}

// Changing a stored posting: which postings may be changed, what the change layout shows of them
// and how the change is written (in place, or as delete and rewrite in one unit of work).

/// The BUCHUNG row of the posting being changed.
struct AenderungsZeile
{
    int Bnr = -1;
    int OnrSoll = 0, OnrHaben = 0;
    int KSoll = 0, KHaben = 0;
    int ArtSoll = 0, ArtHaben = 0;
    int BankSoll = -1, BankHaben = -1;
    QDate Datum, WDatum;
    QString Text;
    int BelegNr = 0; ///< 0: none
    double Mwst = 0;
    Money Betrag;
    int OpNr = -1;
    std::optional<Money> OPBetrag;
    int SplitNr = -1;
    int ArtOP = -1; ///< -1: NULL
    int KnrOP = -1;
    int Lbnr = -1;
    int SevKnr = -1;
    int LastBank = -1;
    int KAuszugNr = -1, KAuszugBlatt = -1;
    double BrennstMenge = 0;

    /// The house of the posting: the debit side's, or the credit side's for a global debit account.
    [[nodiscard]] int Haus() const { return OnrSoll != 0 ? OnrSoll : OnrHaben; }
    [[nodiscard]] bool IstZahlung() const { return ArtOP >= 0 && OpNr > 0; }
    [[nodiscard]] bool IstSplitTeil() const { return SplitNr > 0 && OPBetrag.has_value(); }
};

/// The change sub-modes of an open item, target posting or payment.
enum class AenderungsModus {
    Keiner = 0,
    SplitTeil = 1,  ///< part of a split open item (fully paid by kinds, or a split supplier invoice)
    Zahlung = 2,    ///< payment of an open item, spread over its kinds
    SplitOffen = 3, ///< target posting split by payment kinds with unpaid amounts
    OPNull = 4,     ///< open item whose open amount is 0
    OPOffen = 5,    ///< open item with an open amount
};

/// What the change layout gets of a posting, or why it cannot be changed.
struct AenderungsVorlage
{
    std::optional<AenderungsZeile> Zeile;
    QString Ablehnung;      ///< the refusal's message; empty when the change is allowed
    bool Sammler = false;   ///< refused as part of a collector: the caller shows the collector
    AenderungsModus Modus = AenderungsModus::Keiner;
    /// The item has payments: accounts and amount are locked and the save takes the locked path.
    bool Gesperrt = false;
    QString Hinweis;        ///< the hint shown with the lock
    QString Titel;          ///< "Buchung ändern:", "Sollstellung ändern:" or "Zahlung ändern:"
    bool EinfacheAnsicht = false; ///< a bank posting that opens in the simple view
    int BankSeite = -1;     ///< the bank's side in the simple view (SeiteSoll/SeiteHaben)
    bool Ausgabe = false;   ///< simple view: "A&usgabe" (class 1 or 71 against the bank)
    bool TeilNachArten = false; ///< a split part of a target posting split by payment kinds
    bool LieferantenSplit = false; ///< a part of a split supplier invoice
    OffenerPostenSummen Summen; ///< the open item's target and paid totals
    /// Split target posting: the stored amount, the paid amount and the unpaid amount per kind.
    SlotBetraege SollJeArt{}, BezahltJeArt{}, OffenJeArt{};
    std::array<int, 9> TeilBnr{}; ///< the part of each kind
    /// A payment: its amounts per kind, their sum, and the open total of its item's parts.
    SlotBetraege ZahlungJeArt{};
    Money ZahlungSumme;
    Money OPSumme;
};

/// Reads posting `bnr` and applies the refusals of a change in their order. `banking`: the
/// online-banking module asks (another text for a posting that is gone).
[[nodiscard]] AenderungsVorlage PruefeAenderung(db::Connection& conn, int bnr, bool banking);

/// One side of the changed entry.
struct AenderungsSeite
{
    int Knr = 0;
    int Klasse = 0;
    int BankNr = -1;
};

/// What the change save writes.
struct GeaenderteBuchung
{
    AenderungsVorlage Vorlage; ///< as loaded (its row is the original)
    QDate Datum, WDatum;
    QString Text;
    int BelegNr = 0;            ///< 0: none
    double Mwst = 0;            ///< the selected rate in percent
    QString MwstText;           ///< the selected rate as the VAT combo shows it ("19,00")
    bool KAuszugSetzen = false; ///< statement numbers in use and the panel shown
    int KAuszugNr = -1, KAuszugBlatt = -1;
    AenderungsSeite Soll, Haben;
    Money Betrag;
    bool BetragEditierbar = true;
    bool Banking = false;
    std::optional<HDAnteile> HD;
    BrennstoffmengeFrage FrageBrennstoffmenge;
    /// Sub-mode 3: the open amount of each kind entered through "?".
    SlotBetraege NeuOffenJeArt{};
    /// Target posting by kinds rewritten: the amounts per kind.
    SlotBetraege SollNeu{};
    /// Payment: its amounts per kind (split items) and the bank it goes through.
    SlotBetraege ZahlungNeu{};
    int ZahlungsBank = -1;
    /// Split supplier invoice rewritten: its parts as the grid holds them.
    QList<SplitTeil> Teile;
    bool AutoBelegNr = true;
};

struct AenderungsErgebnis
{
    int Bnr = -1;          ///< the saved posting: the same, or the new one of a rewrite
    bool Neu = false;      ///< written anew (the old BNR is gone)
    int OnlineGegenkonto = 0; ///< banking: the side without a bank
};

/// Writes the change: the locked path, the rewrite of a payment or of an unpaid split part, or the
/// update in place. One unit of work that commits nothing; a rewrite's deletion and its new rows
/// go together. Throws BuchungAbgebrochen when the fuel question of a rewrite is cancelled;
/// database errors propagate (the caller rolls back).
AenderungsErgebnis SchreibeAenderung(PaymentContext& ctx, const GeaenderteBuchung& g);

/// The fuel question of a cost posting of the house: the unit when one is to be asked.
[[nodiscard]] std::optional<QString> BrennstoffEinheit(db::Connection& conn, int onr, int knr1, int knr2);

} // namespace kovaro
