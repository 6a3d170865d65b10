#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

namespace sev {

/// One letting contract as the contract data dialog edits it: every column of `SEVERTRAG` by its
/// upper-case name (a column never set is NULL).
class VertragsSatz
{
public:
    [[nodiscard]] db::DbValue wert(const QString& spalte) const { return m_werte.value(spalte); }
    [[nodiscard]] bool istNull(const QString& spalte) const { return db::isNull(wert(spalte)); }
    [[nodiscard]] int zahl(const QString& spalte, int wennNull = 0) const;
    [[nodiscard]] double betrag(const QString& spalte) const;
    [[nodiscard]] QString text(const QString& spalte) const;
    [[nodiscard]] QDate datum(const QString& spalte) const;
    void setze(const QString& spalte, const db::DbValue& wert) { m_werte[spalte] = wert; }
    void setzeNull(const QString& spalte) { m_werte[spalte] = db::DbValue(); }

    [[nodiscard]] int onr() const { return zahl(QStringLiteral("ONR")); }
    [[nodiscard]] int sevKnr() const { return zahl(QStringLiteral("SEVKNR")); }
    [[nodiscard]] int eigKnr() const { return zahl(QStringLiteral("EIGKNR")); }
    [[nodiscard]] int eigNr() const { return zahl(QStringLiteral("EIGNR")); }

private:
    QMap<QString, db::DbValue> m_werte;
};

/// The columns of `SEVERTRAG` in table order.
[[nodiscard]] const QStringList& vertragsSpalten();
/// The columns of the standard row `SEVERTRAG_STD` after `ONR` and `SEVKNR`, in table order.
[[nodiscard]] const QStringList& standardSpalten();

/// The contract `onr`/`sevKnr`; nothing when it does not exist.
[[nodiscard]] std::optional<VertragsSatz> ladeVertrag(db::Connection& conn, int onr, int sevKnr);

/// What a house gives a contract: its kind and the banks and manager it presets.
struct HausDaten
{
    int onr = 0;
    int art = 0; ///< `BSONST`: 0 rental house, 1 owners' association, 2 both
    QString obez, ostrasse, oplzort;
    db::DbValue levBankNr, levBankNr2, verwNr;
};
[[nodiscard]] std::optional<HausDaten> ladeHaus(db::Connection& conn, int onr);

/// A new contract: every column of the standard row (a missing or unreadable one is skipped), the
/// open dates, and for a house (`onr` ≥ 0) its presets.
[[nodiscard]] VertragsSatz neuerVertrag(db::Connection& conn, int onr);
/// The presets of house `haus` on a new contract (the house given or chosen): `ONR`, house money
/// from the association of a mixed house (else the fixed amount), the association's bank of a mixed
/// house, the letting bank and the manager.
void hausVorgaben(VertragsSatz& v, const HausDaten& haus);

/// The owner account or resident account chosen as the unit of a new contract. Refuses a former
/// person's account (a sub-number); an owner account brings the owner address, a resident account
/// of a rental house leaves the owner to be chosen. Returns the refusal text, empty when taken.
[[nodiscard]] QString waehleEinheit(db::Connection& conn, VertragsSatz& v, int knr);

/// Where a failed check sends the user in the dialog's tree.
enum class Knoten { Vertrag, Mietgutschrift, Verwaltervergutung, Hausgeld, Sonderruecklage, Konten, Bankverbindungen };
struct PruefFehler
{
    QString meldung;
    Knoten knoten = Knoten::Vertrag;
};
/// The checks before a save, in their order (house, unit, owner, fixed rent credit, guaranteed rent,
/// payment kinds of the rent credit and of the fee when their boxes are shown).
[[nodiscard]] std::optional<PruefFehler> pruefeVertrag(const VertragsSatz& v, bool mietArtenSichtbar, bool verwArtenSichtbar);

/// The outcome of a save.
struct SpeicherErgebnis
{
    enum Art { Gespeichert, Doppelt, Unterkonten, Fehler };
    Art art = Gespeichert;
    QString fehlertext; ///< the database's text
    [[nodiscard]] bool ok() const { return art == Gespeichert; }
};
/// Writes the contract in one unit of work and commits: open dates for empty ones; a new contract
/// (`neu`) is inserted, gets the ten sub-accounts of its house when it is the first, and marks the
/// owner account. A primary-key violation, a failure of the sub-accounts or any other database
/// error rolls all of it back.
SpeicherErgebnis speichereVertrag(db::Connection& conn, VertragsSatz& v, bool neu);

/// Writes every standard column of the contract into the standard row and commits. False when the
/// standard row does not exist.
bool speichereAlsStandard(db::Connection& conn, const VertragsSatz& v);

// --- Display lines -----------------------------------------------------------------------------------

/// "<nnn> - <OBEZ>, <OSTRASSE>, <OPLZORT>".
[[nodiscard]] QString hausZeile(const HausDaten& haus);
/// "<ENR, 3 digits> - <EBEZ>".
[[nodiscard]] QString einheitZeile(db::Connection& conn, int onr, int enr);
/// "<ENAME> <EVNAME>, <ESTR>, <EPLZORT>, Tel.<ETEL1>"; empty when the address is missing.
[[nodiscard]] QString eigentuemerZeile(db::Connection& conn, int eigNr);
/// "<VERWNAME> <VERWFIRMA> <<LOGINNAME>>"; empty when the manager is missing.
[[nodiscard]] QString verwalterZeile(db::Connection& conn, int verwNr);
/// "<NAME> <VORNAME>, <STRASSE>, <PLZ> <ORT>" and " Tel.(ge): <TEL2>" when there is one.
[[nodiscard]] QString garantiegeberZeile(db::Connection& conn, int knr);
/// "<ENAME> <EVNAME>, <EBEZ>" of the contract's owner and unit.
[[nodiscard]] QString eigentuemerAnzeige(db::Connection& conn, int onr, int eigNr, int enr);

/// A bank summary line with its warning flag ("Unvollständig").
struct BankZeile
{
    QString text;
    bool unvollstaendig = true;
};
/// "<bank>, Konto: <nr>,  BLZ: <code> , Kontoinhaber: <holder>" from the parts; a missing account
/// or sort code shows "????" and makes the line incomplete.
[[nodiscard]] BankZeile bankZeile(const QString& bank, const QString& konto, const QString& blz, const QString& inhaber);
/// The owner's bank from the owner address (holder: the owner's name when empty).
[[nodiscard]] BankZeile eigentuemerBank(db::Connection& conn, int eigNr);
/// The manager's bank from the manager's record (holder: name and firm when empty).
[[nodiscard]] BankZeile verwalterBank(db::Connection& conn, int verwNr);
/// A bank account of `BANKEN` (name "<KURZBEZ>-><BEZEICHNUNG>"); "Bitte auswählen..." without one.
[[nodiscard]] BankZeile bankkontoZeile(db::Connection& conn, const db::DbValue& bankNr);

/// The allocation keys of a house as the area list shows them: "<NR, 2 digits> <BEZ> (<EINHEIT>)".
[[nodiscard]] QStringList flaechenSchluessel(db::Connection& conn, int onr);

} // namespace sev
} // namespace kovaro
