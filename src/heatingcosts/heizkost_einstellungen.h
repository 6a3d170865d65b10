#pragma once

#include "heatingcosts/heizkosten_rechnung.h"
#include "statements/abr_ausgabe.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kovaro {

class TDM_2;

namespace db {
class Connection;
}

namespace heating {

/// The fuels of the internal statement (`OBJEKTE.BRENNSTOFFART` is the index).
[[nodiscard]] const QStringList& Brennstoffe();
/// The calorific items beside the fuels (same index; "Erdwärme" has none).
[[nodiscard]] const QStringList& HeizwertTexte();
/// The calorific preset of fuel `index` in kWh per unit; nothing for "Erdwärme" or another index.
[[nodiscard]] std::optional<double> HeizwertVorgabe(int index);

/// One fuel of the billing firm's list: its code (`OBJEKTE.EXTHEIZART`) and text.
struct ExtBrennstoff
{
    int code;
    const char* text;
};
/// The billing firm's fuels in the order the list shows them.
[[nodiscard]] const std::vector<ExtBrennstoff>& ExtBrennstoffe();
/// The list position of a stored code: NULL and 0 count as 11; -1 for a code not in the list.
[[nodiscard]] int ExtBrennstoffIndex(std::optional<int> code);
/// The unit of a billing-firm fuel text: what follows its first "in ", else "Liter".
[[nodiscard]] QString ExtBrennstoffEinheit(const QString& text);

/// The units offered for a supply kind: "kWh" only without tank.
[[nodiscard]] QStringList EinheitenListe(Versorgung v);
/// Whether a unit is "kWh" (compared without regard to case).
[[nodiscard]] bool IstKwh(const QString& einheit);
/// Whether the unit is refused: kWh or MWh with tank for a fuel other than "Erdwärme".
[[nodiscard]] bool EinheitAbgelehnt(const QString& einheit, Versorgung v, const QString& brennstoff);
/// The unit the fuel-kind update leaves: "Liter" when `einheit` is not offered or with tank "MWh".
[[nodiscard]] QString EinheitNachUpdate(const QString& einheit, Versorgung v);

/// The list index of key `nr` in the key lists of a side (residents from 1, owners from 50).
[[nodiscard]] int SchluesselIndex(int nr, bool bewohner);
/// The key of list index `index` of a side.
[[nodiscard]] int SchluesselAusIndex(int index, bool bewohner);

/// The settings of the house row that the heating dialog reads beside `HeizHaus`, with their NULLs.
struct HeizVorgaben
{
    bool extern_ = false;                ///< HEIZEXTERN 'J'
    std::optional<int> extHeizArt;       ///< EXTHEIZART
    int brennstoffArt = 0;               ///< BRENNSTOFFART
    bool schluesselLeer = false;         ///< BUSCHL1 NULL
    bool kaltWasserLeer = false;         ///< KWUSCHL NULL
    bool prozentLeer = false;            ///< WWFEST or HEIZBRENNKPROZ NULL
    /// The key the house's owner-side heating accounts distribute by, and that of its warm-water
    /// account (-1 when it has none): the owners' presets, where the fixed keys would name
    /// parking spaces or a key the house does not have.
    int eigHeizSchluessel = -1;
    int eigWwSchluessel = -1;
};
/// The dialog's settings of house `onr` (all empty when the house does not exist).
[[nodiscard]] HeizVorgaben LadeHeizVorgaben(db::Connection& conn, int onr);
/// Fills the presets of a new house row into `h`: the five keys by side (1, 7, 1, 5 and 6; owners
/// the house's heating key for heating and warm water with its warm-water key as the second, else
/// 50, and 55) and the percentages 82 and 18, each only where `v` found them empty.
void SetzeHeizVorgaben(HeizHaus& h, const HeizVorgaben& v);

/// The fuel-cost accounts a house offers: its expense accounts as "00000    name".
struct BrennstoffKonten
{
    QStringList texte;
    QList<int> knrs;
    int index = 0; ///< the fuel-cost account's item; when it is not listed, the proposal's
};
[[nodiscard]] BrennstoffKonten LadeBrennstoffKonten(db::Connection& conn, TDM_2& dm2, int onr, int brennKostKto);
/// The fuel-cost account proposed for a house that has none yet: its account for fuel costs (the
/// billing firm's kind 10), else its first heating-cost account, else its first expense account
/// that is no reserve account; none when it has no such account.
[[nodiscard]] std::optional<int> VorschlagBrennstoffKonto(db::Connection& conn, int onr);
/// Makes `knr` the house's fuel-cost account of the internal statement: the flag moves there from
/// the account that had it, and the account takes cost kind 3 without keys. No commit.
void BrennstoffKontoSetzen(db::Connection& conn, int onr, int knr);

/// What closing the dialog stores beside the house columns of `HeizHaus`.
struct HeizAbschluss
{
    bool extern_ = false;
    std::optional<int> extHeizArt;     ///< nothing: code and unit stay as stored
    QString extEinheit;                ///< the unit of the billing-firm fuel
    int brennstoffArt = 0;
    std::optional<int> brennKostKto;   ///< nothing: the fuel-cost account and its flag stay
};
/// Stores the dialog's settings at close: the house row (internal statement: with its unit and fuel
/// account; billing firm: the firm's fuel code and unit only) and, for the internal statement, the
/// fuel-cost flag moved to the chosen account (cost kind 3, role 0, keys -1). No commit; errors
/// reach the caller, who rolls back.
void SpeichereHeizAbschluss(db::Connection& conn, const HeizHaus& h, const HeizAbschluss& a);

/// The run's key columns of the recipients query: "abranteile.S" + each key of the five slots once,
/// from the fixed column names only (a slot without a valid key adds nothing).
[[nodiscard]] QString HeizEmpfaengerSpalten(const HeizHaus& h);
/// The recipients query of the heating-cost statement of one side with the run's key columns.
[[nodiscard]] QString HeizEmpfaengerSql(bool bewohner, const QString& schluesselSpalten);

/// The recipients of a heating-cost run as the dispatch reads them (one row per account).
class HeizEmpfaengerListe : public HeizkostenEmpfaenger
{
public:
    /// Reads the recipients of run `runId` of house `h` by the run's key columns.
    HeizEmpfaengerListe(db::Connection& conn, const HeizHaus& h, int runId);
    std::optional<AbrAusgabeZeile> empfaenger(int knr) override;
    [[nodiscard]] const std::vector<AbrAusgabeZeile>& zeilen() const { return m_zeilen; }

private:
    std::vector<AbrAusgabeZeile> m_zeilen;
};

/// The keys of a heating run with the run's totals over the heating period ending `hkBis`: the
/// totals the run formed before it flagged its recipients, formed again by `CalcSchluesselTotals`
/// with the recipients counted as the run counted them. Committed.
[[nodiscard]] AbrSchluessel HeizLaufSchluessel(db::Connection& conn, const AbrUmgebung& u, const QDate& hkBis);

/// One line of a cost grid: an account of a heating role with its gross balance of the period.
struct HeizKontoZeile
{
    int onr = 0;
    QString knrStr, kbez;
    double kosten = 0;
};
/// The accounts of house `onr` with heating role `iheizk`, by account number.
[[nodiscard]] std::vector<HeizKontoZeile> HeizKontenZeilen(db::Connection& conn, int onr, int iheizk);

/// Removes the share rows of run `runId` and commits (retaining).
void LoescheHeizLauf(db::Connection& conn, int runId);

/// The heating dialog's answer to the cold-water annex of a house without posted cold-water costs.
[[nodiscard]] QString keineKaltwasserkostenMeldung();
/// The heating dialog's answer to the exchange module while no currency symbol is set.
[[nodiscard]] QString keinWaehrungssymbolMeldung();

} // namespace heating
} // namespace kovaro
