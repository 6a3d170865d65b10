#pragma once

#include "foundation/db/db_value.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

class QueryDataset;

namespace db {
class Connection;
}

/// The single-row selection the owner-address dataset has whenever no list shows it.
inline const QString kEigAdrEinzeln = QStringLiteral("select * from EIGADR where EIGNR = :IEIGNR");

/// The filter combo of the owner list, in the order of its items.
enum class EigFilter { Alle = 0, Objekt = 1, KeinemObjekt = 2 };
/// "<Aktuelle>", "<Frühere>", "<Akt.+Frühere>" owners of an owners' house.
enum class EigZeitraum { Aktuelle = 0, Fruehere = 1, Beide = 2 };

/// What the owner list shows.
struct EigListeAbfrage
{
    EigFilter filter = EigFilter::Alle;
    int haus = 0;     ///< the house of "<Objekt>"
    int hausArt = 0;  ///< its kind (0 rental house, 1 owners' association, 2 mixed)
    EigZeitraum zeitraum = EigZeitraum::Aktuelle;
    QString suchText; ///< empty: no search
    /// The grid's sort order (column, descending) for a printout; columns other than those of the
    /// table are ignored. Empty: by EIGNR.
    QList<QPair<QString, bool>> sortierung;
};

/// The statement of the owner list; the house travels as :HAUS, the search text as :SUCH.
[[nodiscard]] QString EigListeSql(const EigListeAbfrage& abfrage);
/// Gives the dataset the list's statement and parameters and opens it. Throws DbError.
void EigListeOeffnen(QueryDataset& dataset, const EigListeAbfrage& abfrage);

/// What a chooser returns as the chosen address's text: "Name, Vorname", "Name" or "Unbelegt".
[[nodiscard]] QString EigAuswahlText(const QString& name, const QString& vname);
/// The account holder a new bank connection starts with.
[[nodiscard]] QString KontoinhaberVorschlag(const QString& name, const QString& vname);
/// The heading of the bank and notes tabs; a NULL street or town adds nothing.
[[nodiscard]] QString EigUeberschrift(const QString& name, const QString& vname, const std::optional<QString>& str,
                                      const std::optional<QString>& plzOrt);
/// One person's address as the clipboard takes it, lines separated by a single CR.
[[nodiscard]] QString EigZwischenablageText(const QString& anrede, const QString& titel, const QString& vname,
                                            const QString& name, const QString& zusatz, const QString& str,
                                            const QString& plzOrt);

/// The sort-code field as the user left it.
enum class BlzPruefung {
    Frei,           ///< not Germany: any text, no check
    Leer,           ///< untouched: nothing to check
    Unvollstaendig, ///< a digit position is blank
    Vollstaendig,   ///< eight digits: look the bank up
};
/// Checks a German sort code in its masked form (three digits, a blank, three digits, a blank, two
/// digits; unfilled positions are blanks). `land` as TVars.Land.
[[nodiscard]] BlzPruefung PruefeBlz(const QString& text, int land);

/// The outcome of the permission check of "&Speichern".
enum class FaxEMailPruefung { Ok, FaxFehlt, EMailUngueltig };
[[nodiscard]] FaxEMailPruefung PruefeFaxEMail(bool faxErlaubt, const QString& fax, bool emailErlaubt,
                                              const QString& email);
/// The message shown for a refused permission (empty for Ok).
[[nodiscard]] QString FaxEMailMeldung(FaxEMailPruefung pruefung);

/// One row of EIGADR as the record dialog edits it. Empty texts are stored as NULL.
class EigAdresse
{
public:
    /// The editable columns in table order (everything but EIGNR, ELAND and LFALTNR).
    [[nodiscard]] static const QStringList& Felder();

    /// A new address under `eigNr`, permissions off.
    [[nodiscard]] static EigAdresse Neu(int eigNr);
    /// The stored address, or nothing.
    [[nodiscard]] static std::optional<EigAdresse> Lesen(db::Connection& conn, int eigNr);

    [[nodiscard]] int eigNr() const { return m_eigNr; }
    [[nodiscard]] QString text(const QString& feld) const;
    [[nodiscard]] bool isNull(const QString& feld) const;
    [[nodiscard]] std::optional<QString> optional(const QString& feld) const;
    void setText(const QString& feld, const QString& wert);
    [[nodiscard]] bool flag(const QString& feld) const { return text(feld) == QLatin1String("J"); }
    void setFlag(const QString& feld, bool an) { setText(feld, an ? QStringLiteral("J") : QStringLiteral("N")); }

    /// Inserts (neu) or updates the row; no commit. Throws DbError.
    void Speichern(db::Connection& conn, bool neu) const;

private:
    int m_eigNr = 0;
    QMap<QString, db::DbValue> m_werte;
};

/// True when an address with exactly this name and first name exists (a NULL first name is not
/// matched by an empty one).
[[nodiscard]] bool EigDuplikatVorhanden(db::Connection& conn, const QString& name, const QString& vname);
/// The duplicate question for a new address.
[[nodiscard]] QString EigDuplikatFrage(const QString& name, const QString& vname);

/// Deletes an address and commits. False when the database refuses because an owner row, a house
/// or a letting contract still uses it; then the deletion is rolled back.
[[nodiscard]] bool EigLoeschen(db::Connection& conn, int eigNr);
/// The message for a refused deletion.
[[nodiscard]] QString EigNichtLoeschbarMeldung();

/// Columns and headers of the CSV export, in file order.
[[nodiscard]] const QList<QPair<QString, QString>>& EigExportSpalten();
/// Writes the rows of the list's dataset to `ordner` + "EIGENTUEMER.CSV". Throws FileError.
void EigExportieren(QueryDataset& dataset, const QString& ordner);

} // namespace kovaro
