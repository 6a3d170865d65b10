#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro {

class IniFile;
class QueryDataset;

namespace db {
class Connection;
}

namespace sev {

// --- Houses of the letting window ------------------------------------------------------------------

/// A house entry of the letting window's house lists: "<nnn> <OBEZ>, <OSTRASSE>".
[[nodiscard]] QString hausEintrag(int onr, const QString& obez, const QString& ostrasse);
/// The house number of an entry: its first three characters; 0 when they are no number.
[[nodiscard]] int hausNrAusEintrag(const QString& eintrag);

/// The houses the letting management can work on: every house but the pure owners' associations,
/// of manager `verwalter` unless `alleObjekte`. Entries as hausEintrag, ordered by number.
[[nodiscard]] QStringList sevHaeuser(db::Connection& conn, bool alleObjekte, int verwalter);

// --- Contract list ---------------------------------------------------------------------------------

/// The contract filter ("Aktuelle Verträge", "Abgelaufene Verträge", "Alle").
enum VertragsFilter : int { AktuelleVertraege = 0, AbgelaufeneVertraege = 1, AlleVertraege = 2 };

/// The contracts of houses `onrVon`..`onrBis` under the filter (a NULL end counts as current; an end
/// before `heute` is expired), ordered by house and contract.
[[nodiscard]] QString vertragslisteSql(VertragsFilter filter);
/// Sets the list's statement and parameters and opens it.
void oeffneVertragsliste(QueryDataset& liste, VertragsFilter filter, int onrVon, int onrBis, const QDate& heute);
/// The one contract `onr`/`sevKnr` in the list (for the data buttons of the other pages).
void oeffneEinenVertrag(QueryDataset& liste, int onr, int sevKnr);

/// The display rules of a contract list of its own (the contract chooser's): "S.nnn.nn", the owner
/// column "E.nnn.nn <ENAME> <EVNAME>, <EBEZ>" and the dates, empty for the open ones.
void richteVertragslisteEin(QueryDataset& liste, db::Connection& conn);
/// Keeps the contracts whose owner column contains `suchText` (any case); an empty text keeps all.
void setzeEigentuemerSuche(QueryDataset& liste, db::Connection& conn, const QString& suchText);
/// The owner column of a contract: "E.nnn.nn <ENAME> <EVNAME>, <EBEZ>".
[[nodiscard]] QString eigentuemerSpalte(db::Connection& conn, int onr, int eigKnr, int eigNr, int sevKnr);

/// Whether collectors of the contract exist (postings or ledger rows with a collector number): the
/// contract may then not be deleted.
[[nodiscard]] bool hatSammler(db::Connection& conn, int onr, int sevKnr);

/// Deletes a contract in one unit of work: its postings on its sub-accounts on either side, the
/// contract reference of its postings on personal accounts and of the owner account, the contract
/// (its ledger goes with it), and the month markers of the house when no contract is left.
/// Commits; a database error rolls everything back and reaches the caller.
void loescheVertrag(db::Connection& conn, int onr, int sevKnr, int eigKnr);

// --- The window's settings --------------------------------------------------------------------------

/// The posting date the monthly run starts with: day `sollTag` (0 read as 1; a day beyond the month's
/// last is its last) of the month of `heute`.
[[nodiscard]] QDate sollDatumVorgabe(int sollTag, const QDate& heute);
/// The DTAUS text key of direct debits: "04000" for the first choice of the preferences, else "05000".
[[nodiscard]] QString dtausTextschluessel(int lastschKey);

/// The letting window's settings of KOVA.INI (sections "SEV" and "Voreinstellungen").
struct SevEinstellungen
{
    int uebLastBlz = 0;
    int sollstBlz = 0;
    int uebLastDta = 0;
    int muUebArt = 0;
    int muUebLastBlz = 0;
    int muUebLastBlz2 = 0;
    QString lastschOrt;
    int uebArt = 0;
    double ueberschussMinBetrag = 5.0;
    bool abrEig = true;
    int vertraegeZeit = 0;

    [[nodiscard]] static SevEinstellungen lesen(const IniFile& ini);
    void schreiben(IniFile& ini) const;
};

} // namespace sev
} // namespace kovaro
