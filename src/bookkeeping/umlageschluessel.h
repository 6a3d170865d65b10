#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace kovaro {

namespace db {
class Connection;
}
class QueryDataset;

/// Where a key list works: one side (residents' BUSCHLU or owners' EUSCHLU) of a house or of a
/// chart template.
struct SchluesselOrt
{
    bool Eigentuemer = false; ///< EUSCHLU (keys 50..99) instead of BUSCHLU (1..49)
    bool Vorlage = false;     ///< a chart template's keys (MKRNR) instead of a house's (ONR)
    int Nr = 0;               ///< house or template number
};

/// What the key editor stores of one key.
struct SchluesselAenderung
{
    QString Bez;
    QString Einheit;
    int Art = 1;          ///< 1..3 from the kind list (0 none); 4 with meters
    bool Zaehler = false; ///< computed from meter readings
    int ZSumme = 0;       ///< bit n-1 for meter n
};

/// The allocation keys of a house or chart template: reading a side into its dataset and storing
/// changed keys. Keys are only changed here, never added or deleted.
class TUmlageschluessel
{
public:
    /// Keys computed from persons and days by the statements: they can only be renamed.
    [[nodiscard]] static bool NurUmbenennen(int nr);
    /// The mask of the ticked meters (index 0 = meter 1).
    [[nodiscard]] static int Maske(const std::array<bool, 16>& zaehler);

    /// Opens the side's rows in `ds` ordered by number.
    static void Oeffnen(QueryDataset& ds, const SchluesselOrt& ort);
    /// Renames key `nr` and commits.
    static void Umbenennen(db::Connection& conn, const SchluesselOrt& ort, int nr, const QString& bez);
    /// Stores name, unit, kind, meter flag and mask of key `nr` and commits; a failed commit is
    /// rolled back and rethrown.
    static void Speichern(db::Connection& conn, const SchluesselOrt& ort, int nr, const SchluesselAenderung& a);
    /// The 16 meter captions "Z1: name (unit)" of the house or template.
    [[nodiscard]] static QStringList Zaehlertexte(db::Connection& conn, bool vorlage, int nr);
};

} // namespace kovaro
