#pragma once

#include "foundation/rl_anteile.h"
#include "statements/abr_kostenpruefung.h"
#include "statements/abr_umgebung.h"
#include "statements/abr_vorgaben.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <functional>

namespace kovaro {

namespace db {
class Connection;
}
class ProgressReporter;
class TDM_2;
class TMain_DM;

/// The claim of a house for one statement run: from the run's start to the end of its output no
/// other workstation runs a statement of the same house. It goes through the bank claims of
/// KOVALOCK under the key -ONR (bank numbers are positive), so leftovers of a killed program are
/// taken over and cleared at start-up the same way. Released when it ends.
class AbrHausSperre
{
public:
    AbrHausSperre(db::Connection& conn, int onr);
    ~AbrHausSperre();
    AbrHausSperre(const AbrHausSperre&) = delete;
    AbrHausSperre& operator=(const AbrHausSperre&) = delete;

    /// False when another workstation holds the house.
    [[nodiscard]] bool gehalten() const { return m_gehalten; }
    /// The KOVALOCK key of a house.
    [[nodiscard]] static int satz(int onr) { return -onr; }

private:
    db::Connection& m_conn;
    int m_onr;
    bool m_gehalten = false;
};

/// The house data a run hands to the engine, read from OBJEKTE, KONTEN, BANKEN and VORAUSZ into
/// `v`: address, heating costs and heating account, the payee banks' texts and, in budget plans,
/// the months per house-money instalment. Reads only.
void LeseHausVorgaben(db::Connection& conn, int onr, int modus, AbrVorgaben& v);

/// The town ("PLZ Ort") of the manager the house is assigned to; empty when it names none.
[[nodiscard]] QString VerwalterOrtDesHauses(db::Connection& conn, int onr);

/// One confirmed run of modes 1-5: what the front end chose.
struct AbrAuftrag
{
    AbrUmgebung umgebung;
    AbrVorgaben vorgaben;         ///< options, texts and periods; `abrSeite` from the recipient scan
    QStringList zielZeilen;       ///< the target lines
    QDate basisVon, basisBis;     ///< the old business year in budget plans, else the period
    int rechNr = 0;               ///< the house's running invoice number as it goes in
    RLAnteilTabelle rlAnteile;    ///< the owners' reserve shares of the reserve check
};

/// What a run leaves.
struct AbrErgebnis
{
    bool ausgefuehrt = false; ///< false: the fixed amounts or the computation were cancelled
    bool abgebrochen = false; ///< the user stopped the computation
    int abrId = 0;
    int rechNr = 0;           ///< the invoice number after the run
    bool nurAbrNr1 = false;
    AbrSchluessel schluessel{}; ///< the house's keys with the run's totals
    /// The costs of the period the run's lines did not pass on in full, to be named before the
    /// statements go out.
    std::vector<AbrNichtVerteilt> nichtVerteilt;
};

/// The fixed amounts asked for before the shares are written, given the run's key totals; false
/// stops the run. Writes into the cost accounts without committing.
using FestbetragSchritt = std::function<bool(int abrSeite, const AbrSchluessel& schluessel)>;

/// Runs a statement of modes 1-5 as one unit of work: deletes the house's previous results (the
/// follow-up rows of other periods), forms the key totals, asks for the fixed amounts, chooses the
/// accounts, draws the run id, writes the shares and computes; commits once afterwards. A
/// cancelled fixed-amount step, a computation stopped through `progress` or an error rolls
/// everything back, so the previous results stay; errors reach the caller. `progress` may be null;
/// it steps once per recipient.
[[nodiscard]] AbrErgebnis FuehreAbrechnungAus(TMain_DM& dm, TDM_2& dm2, const AbrAuftrag& auftrag,
                                              const FestbetragSchritt& festbetraege, ProgressReporter* progress);

/// The heating-cost run (mode 10): leaves the results of the house's last statement run alone but
/// for its key values, chooses the accounts and writes the shares of a new run id over
/// `von`..`bis` (side 8 in an owners' association, else 7) as one unit of work. Returns the run id.
[[nodiscard]] int FuehreHeizkostenLaufAus(db::Connection& conn, const AbrUmgebung& u, const QStringList& zielZeilen,
                                          const QDate& von, const QDate& bis);

/// Before household-services certificates: the accounts chosen by the last run count as offered
/// again (KABRECHNEN 2 -> 1). Committed.
void BescheinigungVorbereiten(db::Connection& conn, int onr);

/// Stores the invoice number the run reached in OBJEKTE.RECHNR; with `imAuftragEigentuemer` also
/// counts up the chosen owners' own numbers. No commit.
void RechNrUebernehmen(db::Connection& conn, int onr, int rechNr, bool imAuftragEigentuemer);
/// OBJEKTE.RECHNR as stored.
[[nodiscard]] int GespeicherteRechNr(db::Connection& conn, int onr);

/// The eight statement texts of a house (OBJEKTE), in the order of the dialog's text tabs.
enum AbrText { NkEinl, NkNachz, NkGuth, WegEinl, WegNachz, WegGuth, WiplEinl, WiplAbschl };
using AbrTexte = std::array<QString, 8>;
[[nodiscard]] AbrTexte LeseAbrTexte(db::Connection& conn, int onr);
/// Writes the eight texts into the house's row. No commit.
void SchreibeAbrTexte(db::Connection& conn, int onr, const AbrTexte& texte);
/// The texts as the result rows take them: lines 1..3 of each.
void TexteInVorgaben(const AbrTexte& texte, AbrVorgaben& v);

} // namespace kovaro
