#pragma once

#include "foundation/db/db_value.h"
#include "foundation/money.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class QueryDataset;

/// The overall budget plan ("Gesamtwirtschaftsplan") of a house: prepared in the house's own
/// accounts (work columns RFREI1 and IFREI2, the heating accounts as one "Heizkosten" line, the
/// planned house money on account 60100), printed, and the heating accounts restored afterwards.
namespace geswipl {

/// What the caller hands over.
struct Eingaben
{
    int onr = 0;
    int hausArt = 0;  ///< OBJEKTE.BSONST
    int abrModus = 0; ///< 4: owners only
    /// New business year's start and end, old year's start and end, as "dd.mm.yyyy".
    std::array<QString, 4> daten;
    bool datenAlt = false;      ///< show the old year's actuals
    bool heizungIntern = false; ///< heating costs settled internally: one heating line
    bool nullWerte = false;     ///< "Nullwerte unterdrücken"
    bool umlageZuerst = false;  ///< "Konten zur Umlage auf evtl. Mieter zuerst"
    bool nullAltUndNeu = false; ///< "nur Positionen unterdrücken, deren alte und neue Kosten 0 sind"
    int sortierung = 0;         ///< 0 account number, 1 account name
    bool nachWDatum = false;    ///< balances by value date
};

/// The year captions of the printout.
struct Jahre
{
    QString kostenAlt; ///< "KOSTEN_ALT": 2011 or 2011/2012
    QString planAlt;   ///< "PLAN_ALT"
    QString planNeu;   ///< "PLAN_NEU"
};
/// The years of the four period texts (the four characters from the seventh; two when the new
/// start text is shorter than ten characters).
[[nodiscard]] Jahre JahreAus(const std::array<QString, 4>& daten);

/// The plan's selection over KONTEN (house as :IONR); `erweitert` adds the house-money row 60100
/// and class 15 for the printout.
[[nodiscard]] QString AuswahlSql(const Eingaben& e, bool erweitert);

/// The text of the label "VERTEILT" for a row: the name of its first allocation key; without key
/// "s. Heizk.-Abr.", on account 60100 nothing.
[[nodiscard]] QString VerteiltText(int knr, const db::DbValue& kuschlnr1, const std::function<QString(int slot)>& schluesselName);

/// The first two lines of a heating account as remembered before the plan.
struct HeizKonto
{
    int knr = 0;
    db::DbValue kbez;
    db::DbValue kuschlnr1;
};

/// Step "old actuals and groups": RFREI1 and IFREI2 of every planned account. `saldo` gives an
/// account's balance over the old year. Throws DbError.
void AltUndGruppen(db::Connection& conn, const Eingaben& e, const std::function<Money(int knr)>& saldo);
/// Turns the heating accounts into one "Heizkosten" line: the lowest-numbered one carries the
/// last statement's heating costs and the planned heating total, the others take part with 0.
/// Returns what the restore needs. Throws DbError.
[[nodiscard]] std::vector<HeizKonto> HeizungZusammenfassen(db::Connection& conn, int onr);
/// Gives the heating accounts their name and key back, cost kind 3; retaining commit. Throws DbError.
void HeizungZurueck(db::Connection& conn, int onr, const std::vector<HeizKonto>& konten);
/// Sums KWBRUTTO over the open selection and writes the negated sum onto account 60100 (group 3);
/// retaining commit. Returns the sum. Throws DbError.
Money HausgeldSchreiben(db::Connection& conn, int onr, QueryDataset& auswahl);

/// The whole run: prepares the accounts, opens the widened selection in `auswahl`, calls `drucken`
/// (the report selection), restores the heating accounts whatever happened there and closes the
/// selection. Errors (of the preparation or of `drucken`) reach the caller after the restore.
void Drucken(db::Connection& conn, const Eingaben& e, QueryDataset& auswahl, const std::function<Money(int knr)>& saldo,
             const std::function<void()>& drucken);

} // namespace geswipl
} // namespace kovaro
