#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

/// A heating-cost billing firm (`ABRFIRM`).
struct AbrFirma
{
    int id = 0;
    QString firma;
    QString str;
    QString ort;
    QString tel;
    QString fax;
    QString mail;
    bool standard = false;
    QString kundennr;
};

/// The message when firm, street or town is missing.
[[nodiscard]] QString abrFirmaAdressMeldung();

/// Every firm, by firm name.
[[nodiscard]] QList<AbrFirma> AbrFirmen(db::Connection& conn);
/// The firm with `STANDARD` = "J"; nullopt when none is marked.
[[nodiscard]] std::optional<AbrFirma> StandardFirma(db::Connection& conn);
/// Whether firm, street and town are all given.
[[nodiscard]] bool abrFirmaVollstaendig(const AbrFirma& f);

/// Stores a firm and commits: a new firm (`altId` empty) is inserted, an edited one replaces its
/// row. Either way the row gets a new key from `ABRFIRM_ID_GEN`, as the firm list has always done;
/// the standard flag stays with the row. Returns the new key. Throws std::invalid_argument with the
/// address message when the address is incomplete (nothing written); a database failure rolls back
/// and throws.
int AbrFirmaSpeichern(db::Connection& conn, std::optional<int> altId, const AbrFirma& f);
/// Deletes a firm and commits.
void AbrFirmaLoeschen(db::Connection& conn, int id);
/// Makes `id` the one standard firm and commits.
void StandardFirmaSetzen(db::Connection& conn, int id);

/// The manager address kept by the exchange window (`VERW`, one row).
struct VerwAdresse
{
    QString name;
    QString firma;
    QString str;
    QString ort;
    QString tel;
    QString tel2;
    QString fax;
    QString mob;
    QString mail;
    QString sonstiges;
};

/// The row, or an empty address when the table is empty.
[[nodiscard]] VerwAdresse VerwLaden(db::Connection& conn);
/// Replaces the row found by the old name, street and town (inserts when there is none) and commits;
/// a failure rolls back and throws.
void VerwSpeichern(db::Connection& conn, const VerwAdresse& alt, const VerwAdresse& neu);

} // namespace kovaro::heating
