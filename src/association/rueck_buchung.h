#pragma once

#include "bookkeeping/dm_2.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

// The postings of a maintenance reserve as the reserve posting wizard books them: the addition to
// or the withdrawal from the reserve (cost account -> reserve account, reserve account -> income
// account) and the matching movement of money between the current account and a reserve bank
// account of the position. The wizard decides and shows; these routines read and write.

/// Addition to the reserve ("&Zuführung") or withdrawal from it ("&Entnahme").
enum class RLRichtung { Zufuehrung, Entnahme };

/// A reserve position as the wizard reads it (`RUECKPOS`); -1 for an empty account.
struct RLPosition
{
    int nr = -1;
    QString name;
    int kzuf = -1;
    int kentn = -1;
    int knrp = -1;

    /// The booking account of a direction: `KZUF` for an addition, `KENTN` for a withdrawal.
    [[nodiscard]] int buchungskonto(RLRichtung r) const { return r == RLRichtung::Zufuehrung ? kzuf : kentn; }
};

/// The positions of house `onr` by number.
[[nodiscard]] QList<RLPosition> RLPositionen(db::Connection& conn, int onr);
/// Position `nr`; nothing when there is none.
[[nodiscard]] std::optional<RLPosition> RLPositionLesen(db::Connection& conn, int nr);
/// The position of house `onr` whose addition or withdrawal account is `knr`.
[[nodiscard]] std::optional<RLPosition> RLPositionZumKonto(db::Connection& conn, int onr, int knr);

/// A reserve bank account (`RUECKBKT`) as the wizard shows it.
struct RLBestandskonto
{
    int nr = -1;
    int knr = -1;
    int rueckpos = -1;
    QString bez;
    QString bez2;
    Money endstand;
};

/// The reserve bank account with ledger account `knr` of position `rueckpos`, with its position.
[[nodiscard]] std::optional<std::pair<RLBestandskonto, RLPosition>> RLBestandskontoZumKonto(db::Connection& conn, int knr,
                                                                                              int rueckpos);
/// The reserve bank account row `nr` (an online statement line's), with its position.
[[nodiscard]] std::optional<std::pair<RLBestandskonto, RLPosition>> RLBestandskontoLesen(db::Connection& conn, int nr);
/// The reserve bank accounts of position `rueckpos`.
[[nodiscard]] QList<RLBestandskonto> RLBestandskontenDerPosition(db::Connection& conn, int rueckpos);

/// An account line of the wizard: name, balance (`KBRUTTO`) and business-year balance
/// (`KBRUTTOWJ`) of an account of the house or of house 0.
struct RLKonto
{
    int knr = -1;
    QString bez;
    Money kbrutto;
    Money kbruttowj;
};
[[nodiscard]] RLKonto RLKontoLesen(db::Connection& conn, int onr, int knr);
/// The class (`KKLASSE`) of an account of the house; -1 when there is none.
[[nodiscard]] int RLKontoKlasse(db::Connection& conn, int onr, int knr);
/// The non-empty standard texts (`BUTEXT1` ... `BUTEXT5`) of an account.
[[nodiscard]] QStringList RLStandardtexte(db::Connection& conn, int onr, int knr);

/// Balance and running statement number and sheet of an asset account (`BANKEN`).
struct RLBankStand
{
    Money kstand;
    int kauszugNr = 0;
    int kauszugBlatt = 0;
};
[[nodiscard]] RLBankStand RLBankLesen(db::Connection& conn, int bankNr);
/// The entry of an asset account in the bank box: its short name, else its name.
[[nodiscard]] QString RLBankText(db::Connection& conn, int bankNr);

/// What the posting dialog's accounts say about a reserve posting: the booking account, its class
/// (1, 19 or 22; -1 when neither side decides) and the direction and boxes that follow.
struct RLVorwahl
{
    int buchungskonto = -1;
    int klasse = -1;
    RLRichtung richtung = RLRichtung::Zufuehrung;
    bool buch1 = true;
    bool buch2 = true;
};
/// A debit account of class 22 or 1 makes an addition on it (box 1 only for class 1); else a
/// credit account of class 22 or 19 a withdrawal on it (box 1 only for class 19); else `ersatz`
/// is the booking account with class -1 and both boxes ticked.
[[nodiscard]] RLVorwahl RLVorwahlAusKonten(int soll, int sollKlasse, int haben, int habenKlasse, int ersatz);

/// Where the wizard starts: the positions in its box, the one chosen, the direction, the booking
/// account and the reserve bank account already chosen (none: -1).
struct RLStart
{
    QList<RLPosition> positionen;
    int index = -1;
    RLRichtung richtung = RLRichtung::Zufuehrung;
    int buchungskonto = -1;
    std::optional<RLBestandskonto> bestandskonto;
    bool kontoWaehlbar = true; ///< "&K" offered

    [[nodiscard]] const RLPosition* position() const
    {
        return index >= 0 && index < int(positionen.size()) ? &positionen[index] : nullptr;
    }
};

/// The start of an ordinary run: the positions of the house; the one whose `KZUF` (addition) or
/// `KENTN` (withdrawal) is `buchungskonto` (the last such wins); else, for a reserve bank account
/// (`klasse` 22), the caller's position `rlpos` and that account as the reserve bank account; else
/// the first position with its addition account.
[[nodiscard]] RLStart RLStartNormal(db::Connection& conn, int onr, int buchungskonto, int klasse, int rlpos, RLRichtung richtung);
/// The start on an online statement line: without a position (`rlpos` <= 0) the line's reserve bank
/// account row `rueckBKto` and its position, "&K" hidden; with one, the position whose addition or
/// withdrawal account is `buchungskonto` (or, when none is, position `rlpos`) and no account yet.
[[nodiscard]] RLStart RLStartOnline(db::Connection& conn, int onr, int buchungskonto, int rlpos, int rueckBKto, RLRichtung richtung);

/// The two postings of one wizard run.
struct RLBuchungsauftrag
{
    int onr = 0;
    RLRichtung richtung = RLRichtung::Zufuehrung;
    bool buch1 = false;
    bool buch2 = false;
    RLPosition position;
    int rlbKnr = -1;  ///< the reserve bank account's ledger account
    int bankNr = -1;  ///< the current account (BANKEN.NR)
    int bankKnr = -1; ///< its ledger account
    QDate datum1;
    QDate datum2;
    QDate wdatum;
    Money betrag1;
    Money betrag2;
    QString text;
    int belegNr = 0;
    int kauszugNr = -1;
    int kauszugBlatt = -1;
};

/// Posting 1 (box 1) and posting 2 (box 2) of an order, field by field.
[[nodiscard]] TBuchungDaten RLBuchung1(const RLBuchungsauftrag& a);
[[nodiscard]] TBuchungDaten RLBuchung2(const RLBuchungsauftrag& a);

/// What a run wrote: the postings' numbers (-1 not written), or the posting the writer refused
/// (1 or 2; 0 none), in which case nothing stays written.
struct RLBuchungsErgebnis
{
    int bnr1 = -1;
    int bnr2 = -1;
    int abgelehnt = 0;
};

/// The posting writer (`TDM_2::WriteBuchung`): the new BNR, or -1 when it refuses.
using RLSchreiber = std::function<int(const TBuchungDaten&)>;

/// Writes posting 1 when box 1 is ticked and posting 2 when box 2 is, in this order, as one unit:
/// a refusal of either rolls back (retaining) what the run wrote; otherwise the unit is committed
/// (retaining). Database errors roll back and reach the caller.
RLBuchungsErgebnis RuecklagenBuchen(db::Connection& conn, const RLBuchungsauftrag& auftrag, const RLSchreiber& schreiber);

} // namespace kovaro
