#pragma once

#include "bookkeeping/dm_2.h"
#include "bookkeeping/op_teile.h"
#include "bookkeeping/ueberweisungs_vorgabe.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kovaro {

class PaymentContext;

namespace db {
class Connection;
}

// What the posting dialog writes when "&Buchen" saves a new posting: the postings themselves (plain,
// split, new open item, payment of an open item, direct payment), the household-services shares of a
// posting and the lists of recently entered postings. The dialog decides and asks; these routines
// write, so that every way of saving can be checked without a window.

/// One part of a split entry as the split grid holds it.
struct SplitTeil
{
    int Onr = 0;        ///< the part's house
    int Knr = 0;        ///< the part's account
    QString KontoBez;
    QString BelegNr;    ///< empty: the part is written without a voucher number
    QString Text;
    double Mwst = 0;    ///< VAT rate in percent
    Money Betrag;
};

/// One line of the household-services shares (§35a EStG) of a posting.
struct HDZeile
{
    Money Betrag;   ///< the share (for lines 3 and 4 the labour costs)
    QString Text;
    Money Gesamt;   ///< lines 3 and 4: the invoice line's total
    Money Material; ///< lines 3 and 4: material costs
};

/// The four lines of `HDBUCH` by ART (1 marginal employment, 2 employment subject to social
/// insurance, 3 household-related services, 4 craftsmen's services); index 0 unused.
struct HDAnteile
{
    std::array<HDZeile, 5> Zeile{};
    /// The class-1 account the shares were entered for; a split attaches them to its part.
    int Knr = -1;
};

/// Who holds §35a shares: a posting (`HDBUCH.BNR`) or a scheduled payment (`HDBUCH.ZTNR`).
enum class HDEigner { Buchung, Zahlungstermin };
/// The stored shares of posting `nr` (or of scheduled payment `nr`).
[[nodiscard]] HDAnteile LeseHDAnteile(db::Connection& conn, int nr, HDEigner eigner = HDEigner::Buchung);
/// Replaces the shares of posting `bnr`: the old rows go, one row per line with an amount other than
/// 0 is written (no line: the posting has no shares afterwards). No commit.
void WriteHDBuch(db::Connection& conn, int bnr, const HDAnteile& anteile);

/// The payee of the order: a supplier (credit class 71) from the supplier table by the credit
/// account, else the resident (below 200000) or the owner of the debit account.
[[nodiscard]] UeberweisungsVorgabe UeberweisungVorbereiten(int onr, int kSoll, int kHaben, int klasseHaben, Money betrag,
                                                           const QString& text, int op, int bankNr);

/// What the reserves wizard is prefilled with when the posting dialog hands a reserve posting over.
struct RuecklagenVorgabe
{
    int Onr = 0;
    int Knr = 0;              ///< the reserve side's account
    int BelegNr = 0;
    Money Betrag;             ///< amount and bank amount
    QDate Datum;              ///< booking and bank date
    QDate WDatum;
    QString Waehrung;
    QList<int> Banken;        ///< the house's asset accounts
    int BankNr = -1;          ///< the bank selected (the owners' direct-debit bank, or the turnover's)
    int BankKnr = -1;         ///< its ledger account
    bool MitKAuszugNr = false;
    QString Text;
    enum class Seite { Keine, Zufuehrung, Entnahme };
    Seite Vorwahl = Seite::Keine; ///< addition or withdrawal preselected
    bool AndereGesperrt = false;  ///< banking: the other side cannot be chosen
    int RlPos = 0;                ///< the reserve position
    int RueckBKto = -1;           ///< banking: the reserve bank account of the turnover
};

/// The side a bank statement line of the current account takes in the reserves wizard, whichever
/// way it reaches the wizard: money going out (a debit line, "S") is moved to the reserve's bank and
/// added to the reserve, money coming in is taken out of it.
[[nodiscard]] RuecklagenVorgabe::Seite RuecklagenSeiteDerUmsatzzeile(bool sollZeile);

/// What the reserves wizard gives back after it has written its postings.
struct RuecklagenErgebnis
{
    int BelegNr = 0;
    int Bnr = -1;
    QString Text;
    int Gegenkonto = 0;
};

/// Everything a new posting is written with. `Basis` holds house, accounts with classes and banks,
/// dates, VAT rate, amount, text, voucher and statement numbers and the kind; the rest depends on
/// the kind.
struct NeueBuchungSchreiben
{
    TBuchungDaten Basis;
    /// Split: the parts in grid order. The part's account replaces the debit account when the debit
    /// class is 1 or 71, else the credit account.
    QList<SplitTeil> Teile;
    bool Split = false;
    bool AutoBelegNr = false;  ///< "Beleg-Nummer automatisch erhöhen"
    bool MwstSichtbar = false; ///< parts take their own VAT rate only when the VAT panel is shown
    std::optional<HDAnteile> HD;
    /// Kind 5: the open item paid (a split by any of its parts).
    int OPBnr = -1;
    /// Kinds 2 and 4: the amounts per payment kind (1..8) and the single-row choice
    /// "Guthaben/Nachzahlung"; the letting contract that takes the house money (0 none).
    SlotBetraege Zahlungen{};
    bool Einzeln = false;
    int SevKnr = 0;
};

/// The fuel-quantity question of a part was cancelled: nothing of the entry may stay.
class BuchungAbgebrochen : public std::runtime_error
{
public:
    BuchungAbgebrochen();
};

struct NeueBuchungErgebnis
{
    QList<int> Bnrs;   ///< every posting written, in order (a direct payment: its payment)
    int Letzte = -1;   ///< the last posting written
    int OPNr = -1;     ///< kinds 2, 4, 7: the new open item (a split by its number)
    int HDBnr = -1;    ///< the posting the household-services shares went to
};

/// Writes a new posting of kind 1 or 7, split or not, kind 5 (payment of open item `OPBnr`), or kind
/// 2 or 4 (target posting of the credit account by payment kinds, then its payment): one unit of
/// work that commits nothing. `SplitModus` and `SplitBetrag` are 0 again on every way out. With the
/// voucher increase a split over several houses leaves each earlier house at the voucher number
/// after its last part. Database errors propagate; the caller rolls back.
NeueBuchungErgebnis SchreibeNeueBuchung(PaymentContext& ctx, const NeueBuchungSchreiben& n);

/// The two lists of recently entered postings, newest first: the current house's and the one over
/// all houses, kept in `BUCHLETZT20.INI` (section = house number, "0" for all houses).
class LetzteBuchungen
{
public:
    QList<int> Haus;
    QList<int> Alle;
    bool HausGeaendert = false;

    /// The house list from the house's section, the all-houses list from section "0"; empty slots skipped.
    void Laden(int onr);
    /// A posting just written goes to the front of both lists; each keeps its newest 20.
    void Vorne(int bnr);
    /// A rewritten posting keeps its place in both lists under its new number.
    void Ersetzen(int alt, int neu);
    /// The first 20 entries of one list, -1 in the empty slots, as keys "1".."20" of the section.
    static void Speichern(int section, const QList<int>& liste);
    /// The 20 parameters of the history query for a list (-1 where it is shorter).
    [[nodiscard]] static std::array<int, 20> Parameter(const QList<int>& liste);
};

} // namespace kovaro
