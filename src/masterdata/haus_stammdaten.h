#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
class Zeilensperre;
}

/// One `OBJEKTE` row as the house dialog edits it: every column read, changes kept apart until
/// Post writes exactly the changed columns back.
class HausSatz
{
public:
    /// Reads house `onr`; nullopt when there is no such row.
    [[nodiscard]] static std::optional<HausSatz> Lesen(db::Connection& conn, int onr);

    [[nodiscard]] int Onr() const { return m_onr; }
    [[nodiscard]] bool has(const QString& column) const { return m_values.contains(column.toUpper()); }
    [[nodiscard]] db::DbValue value(const QString& column) const;
    [[nodiscard]] QString text(const QString& column) const;   ///< null reads as ""
    [[nodiscard]] int64_t integer(const QString& column, int64_t ifNull = 0) const;
    [[nodiscard]] double number(const QString& column, double ifNull = 0) const;
    [[nodiscard]] QDate date(const QString& column) const;     ///< null reads as an invalid date
    [[nodiscard]] bool isNull(const QString& column) const;

    /// Changes a column of the row; an unknown column throws std::invalid_argument.
    void set(const QString& column, const db::DbValue& value);
    void setText(const QString& column, const QString& text) { set(column, db::DbValue(text)); }
    void setInt(const QString& column, int64_t v) { set(column, db::DbValue(v)); }
    void setDate(const QString& column, const QDate& d);
    [[nodiscard]] bool changed() const { return !m_changed.isEmpty(); }
    [[nodiscard]] QStringList changedColumns() const;

    /// Writes the changed columns (no commit); afterwards nothing counts as changed.
    void Post(db::Connection& conn);
    /// Forgets the changes.
    void Cancel();

private:
    int m_onr = -1;
    QMap<QString, db::DbValue> m_values;   ///< by upper-case column name
    QMap<QString, db::DbValue> m_original;
    QSet<QString> m_changed;
};

/// House kinds (`BSONST`).
enum HausArt : int { hausMiete = 0, hausWeg = 1, hausMietUndWeg = 2 };

/// What the save checks of the house dialog look at, as the dialog holds it.
struct HausEingaben
{
    int hausArt = 0;
    QString obez, ostrasse, oplzort;
    int lastschriftBank = -1;  ///< bank of the first direct-debit combo, -1 none chosen
    int lastschriftBank2 = -1; ///< the owners' bank of a kind-2 house
    QDate bkVon, bkBis, hkVon, hkBis;
    double huwert = 0;
    std::optional<int> verwNr;
};

/// Where the first failing check sends the user.
struct HausPruefFehler
{
    enum class Fokus { Bezeichnung, LastschriftBank, LastschriftBank2, Zeitraum, Huwert, Verwalter };
    QString meldung;
    int seite = 0;
    Fokus fokus = Fokus::Bezeichnung;
};

/// The save checks of the house dialog in their order; nullopt when all pass. A kind-1 house saves
/// its cost period as its heating period, so that is what its heating period is checked as.
[[nodiscard]] std::optional<HausPruefFehler> PruefeHaus(const HausEingaben& e);

/// Name, street and town of the sample houses 997..999 put back where they differ; true when any
/// value was put back. Other houses are left alone.
bool MusterhausZuruecksetzen(int onr, QString& obez, QString& ostrasse, QString& oplzort);

/// "007  Name": the number with three digits, two blanks and the name.
[[nodiscard]] QString HausKurzText(int onr, const QString& obez);
/// "Name, Straße, PLZ Ort".
[[nodiscard]] QString HausLangText(const QString& obez, const QString& ostrasse, const QString& oplzort);
/// The caption of the current house: "007  Name, Straße".
[[nodiscard]] QString AktHausTextFuer(int onr, const QString& obez, const QString& ostrasse);

/// The fuel codes reported to an outside billing firm, in the order of the dialog's list, and
/// their texts.
[[nodiscard]] const std::vector<std::pair<int, QString>>& ExtHeizArten();
/// The list position of a code; NULL, 0 and unknown codes read as 11 ("Öl in Liter").
[[nodiscard]] int ExtHeizArtIndex(const db::DbValue& code);

/// The fuels of the internal heating-cost statement (index = `BRENNSTOFFART`) and the fuel units.
[[nodiscard]] QStringList Brennstoffarten();
[[nodiscard]] QStringList Heizeinheiten();

/// The highest house number + 1, or 1 when there is no house.
[[nodiscard]] int VorschlagHausNr(db::Connection& conn);

/// The owner line of a rental house: "Eigentümer: Name Vorname, ..." from the owner address, or the
/// hint to choose one when `eigNr` is none.
[[nodiscard]] QString EigentuemerZeile(db::Connection& conn, const db::DbValue& eigNr);

/// The advisory board's columns (`VBR_NAME` ...) filled from owner address `eigNr`; empty when
/// the address does not exist.
[[nodiscard]] QMap<QString, QString> BeiratAusEigentuemer(db::Connection& conn, int eigNr);

/// Inserts a new house with the defaults of a new house (letter texts of row 0, the manager, the
/// free-field captions "Frei n", 30/70 heating splits, kind of building "Haus"). The data layer
/// gives it its first payment kinds. No commit.
void NeuesHausEinfuegen(db::Connection& conn, int onr, int verwNr);

/// Deletes house `onr`; the data layer takes everything keyed by it along. No commit.
void HausLoeschen(db::Connection& conn, int onr);

/// The note that a new house got another number than the one chosen.
[[nodiscard]] QString HausNrAusgewichenMeldung(int gewaehlt, int genommen);
/// House `onr` held for its master-data window against every other window, of this or another
/// workstation, for as long as the window edits it; null when another one holds it.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> HausSperren(db::Connection& conn, int onr);

} // namespace kovaro
