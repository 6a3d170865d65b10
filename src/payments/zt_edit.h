#pragma once

#include "bookkeeping/buchen_speichern.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kovaro {

namespace db {
class Connection;
}

// The rules of the scheduled-payment editor without its window: what one editing pass holds, the
// checks of saving in their order, the split totals, the household-services shares (§35a) of a
// payment, and the writes of a single payment, a series and a split as one unit of work.

/// One part of a split payment as the editor's part list holds it.
struct ZTSplitTeil
{
    int Haus = 0;
    int Konto = 0;
    QString KontoStr; ///< account display text, a blank and the name
    QString Text;
    double Mwst = 0;  ///< VAT rate in percent
    Money Betrag;
    QString Name;     ///< the account's name
};

/// One date of a new series.
struct ZTDatum
{
    QDate Faellig;
    Money Betrag;
};

/// Payee kinds the editor writes.
inline constexpr int kZTLieferant = 2;
inline constexpr int kZTRuecklage = 4;
/// The shared transit account, stored with house 0.
inline constexpr int kZTDurchlaufKonto = 99990;
/// The most parts a split payment holds (the payment slots of an open item).
inline constexpr int kZTMaxSplitTeile = 8;

/// What one editing pass holds: the payment's columns as the editor shows them.
struct ZTerminEingabe
{
    int Ztnr = -1;      ///< -1 for a new payment
    int Haus = 0;
    int Konto = -1;     ///< -1: none chosen
    QString KontoStr;   ///< the account label
    int RLPos = -1;     ///< the account's reserve position, -1 none
    int UArt = kZTLieferant;
    int LiefNr = -1;    ///< the payee, -1 none
    QString LiefStr;    ///< the payee label
    int RlaKnr = -1;    ///< payee kind 4: the reserve investment account receiving the transfer
    QString Text;
    double Mwst = 0;    ///< percent
    bool Ueberweisung = false;
    int GKonto = -1;    ///< the paying bank (BANKEN.NR)
    QString VZweck1, VZweck2;
    QString Empfaenger, EmpfKonto, EmpfBlz, EmpfBank; ///< the transfer fields (read-only in the editor)
    bool Split = false;
    int SplitNr = -1;   ///< the loaded payment's split number when it is a split head
    QList<ZTSplitTeil> Teile;
    bool Serie = false; ///< "Regelmäßige Zahlungstermine" chosen (new payments only)
    QDate Faellig;
    Money Betrag;
    QList<ZTDatum> Termine;
    /// The shares confirmed in the household-services dialog during this pass; nothing when the
    /// dialog was not confirmed.
    std::optional<HDAnteile> HD;

    [[nodiscard]] bool neu() const { return Ztnr < 0; }
};

/// The page a refused save opens (1 "Zahlungstermin für ...", 2 "Datum u. Betrag", 3 "Überweisung")
/// and the field it focuses.
struct ZTMeldung
{
    enum class Fokus { Keiner, Betrag, Text };
    QString Text;
    int Seite = 1;
    Fokus Feld = Fokus::Keiner;
};

/// "Lieferant:" for payee kind 2, "Rücklagen:" for kind 4.
[[nodiscard]] QString ZTFuerCaption(int uart);

/// The checks of "&Speichern" before the transfer question, in their order: the amount of a new
/// single payment, payee and account or split parts, the transfer data, the posting text.
[[nodiscard]] std::optional<ZTMeldung> ZTPruefen(const ZTerminEingabe& e);
/// The question asked when "&Bei Fälligkeit Überweisung erzeugen" is not ticked, and the notice after Yes.
[[nodiscard]] QString ZTUeberweisungFrage();
[[nodiscard]] QString ZTUeberweisungMarkiert();

/// The amount to be split: with a series of dates the first date's amount, every date carrying the
/// same; otherwise the amount field. Refused with its message when the dates differ.
[[nodiscard]] std::optional<ZTMeldung> ZTGesamtBetrag(const ZTerminEingabe& e, Money& gesamt);
/// No amount to split yet (single with 0, or a series without dates).
[[nodiscard]] std::optional<ZTMeldung> ZTOhneGesamtBetrag(const ZTerminEingabe& e);
[[nodiscard]] Money ZTSummeTeile(const ZTerminEingabe& e);
/// Adding a part: an amount to split, at most eight parts, an accepted total.
[[nodiscard]] std::optional<ZTMeldung> ZTSplitHinzufuegenPruefen(const ZTerminEingabe& e);
/// The checks after the transfer question: a split needs its total and parts adding up to it; a
/// series needs at least one date.
[[nodiscard]] std::optional<ZTMeldung> ZTVorSchreibenPruefen(const ZTerminEingabe& e);
/// A VAT text of the part list ("19,00%") as a number; 0 when it is none.
[[nodiscard]] double ZTUstTextToFloat(const QString& text);

/// Replaces the shares of payment `ztnr` (nothing for payee kind 4): one row per line with an amount
/// other than 0; lines 3 and 4 carry the payee and their totals; `gruppe` from 1 on is the series'
/// group. No commit.
void ZTWriteHDBuch(db::Connection& conn, int ztnr, int gruppe, const HDAnteile& anteile, int uart, int liefNr);

/// The payment row and, for a split head, its parts (amount := their sum), as the editor loads them;
/// labels from the stored displays. Nothing when the row does not exist.
[[nodiscard]] std::optional<ZTerminEingabe> ZTerminLesen(db::Connection& conn, int ztnr);
/// Holds the payment for this editing pass against every other window, and its row against every
/// other writer until the next commit of the shared transaction (the returned lock gives both
/// back); null when another workstation or window holds it. Other database errors reach the caller.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> ZTerminSperren(db::Connection& conn, int ztnr);
/// The one creditor account of the database when there is exactly one: number and name.
[[nodiscard]] std::optional<std::pair<int, QString>> ZTEinzigerKreditor(db::Connection& conn);
/// KONTEN.KBEZ of the account, empty when not found.
[[nodiscard]] QString ZTKontoBez(db::Connection& conn, int onr, int knr);
/// The house's kind (`OBJEKTE.BSONST`) and the payee name of its reserve transfers (`OBEZ` + " Rücklagen").
[[nodiscard]] std::pair<int, QString> ZTHausDaten(db::Connection& conn, int onr);
/// KONTEN.RLPOS of the account, -1 when none.
[[nodiscard]] int ZTRLPos(db::Connection& conn, int onr, int knr);
/// The transfer fields of the payee through the payee-bank lookup (empty without payee).
void ZTEmpfaengerLaden(ZTerminEingabe& e);

/// Writes one editing pass: a single payment (new or changed), the rows of a new series, or a split
/// with its rows per date, each with its shares. The whole write is one unit of work: a database
/// error rolls it back and reaches the caller, and nothing of it stays in the shared transaction.
class ZTerminSchreiber
{
public:
    explicit ZTerminSchreiber(db::Connection& conn) : m_conn(conn) {}

    /// The number of the payment afterwards (a split's first head, a series' first row).
    int Speichern(const ZTerminEingabe& e);

    /// Runs just before the commit; tests make the save fail here.
    std::function<void()> VorCommit;

private:
    int zeileSchreiben(const ZTerminEingabe& e, int ztnr, bool neu, int haus, int konto, const QString& kontoStr,
                       const QString& text, double mwst, const ZTDatum& datum, int splitNr);
    int einzelnSpeichern(const ZTerminEingabe& e);
    int splitSpeichern(const ZTerminEingabe& e);

    db::Connection& m_conn;
};

} // namespace kovaro
