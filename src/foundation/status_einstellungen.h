#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The settings all workstations share, as the STATUS row holds them: dunning, conversion, currency,
/// country, VAT rates and the date of the last backup. Read once at start (`laden`); `speichern`
/// writes back only what this run changed, so that a workstation closing later does not undo what
/// another one changed meanwhile.
struct StatusEinstellungen
{
    int SollTag = 1;
    int MahnTage1 = 0, MahnTage2 = 0, MahnTage3 = 0;
    double MahnGeb1 = 0, MahnGeb2 = 0, MahnGeb3 = 0;
    double MahnenAb = 0;
    int IstBuchhaltung = 255; ///< 255: not yet chosen
    bool AlleObjekteZeigen = true;
    bool ZaehlerAnfangEnde = false;
    double DMKonv = 0;
    double EuroKonv = 1.0;
    bool BDMVorein = true;
    QString GeldSymbol;
    QString WarGeldSymbol;
    int Land = 1; ///< 1 Germany, 2 Austria, 3 Switzerland
    QDate LastBackup;
    std::array<double, 9> MwstSatz{}; ///< indexes 1..8
    int AbrNachkommastellen = 2;

    /// Reads the first STATUS row (a missing row throws DbError) and writes the certificate's default
    /// texts where the row has none, not even an empty one (retaining commit then). What is read is
    /// the base `speichern` compares with.
    void laden(db::Connection& conn);
    /// Writes the values this run changed since `laden` (the meter setting, the conversion, the
    /// country; the backup date only forward); nothing before `laden`. No commit: the caller commits
    /// and then calls `alsGespeichertMerken`.
    void speichern(db::Connection& conn) const;
    /// What is stored now is the base of a later `speichern`.
    void alsGespeichertMerken();

private:
    /// The values as read or last stored; empty until `laden`.
    struct Stand
    {
        bool zaehlerAnfangEnde = false;
        bool bdmVorein = true;
        int land = 1;
        double dmKonv = 0;
        QDate lastBackup;
    };
    [[nodiscard]] Stand stand() const;
    std::optional<Stand> m_gespeichert;
};

/// Writes the given columns of the STATUS row in one statement (with EUROKONV = 1.0, as every save
/// of the row does); nothing for no columns. The column names are the caller's own constants. No commit.
void StatusSpaltenSchreiben(db::Connection& conn, const std::vector<std::pair<QString, db::DbValue>>& spalten);

} // namespace kovaro
