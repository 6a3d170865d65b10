#pragma once

#include "foundation/db/db_value.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The picks the care form offers; the first of each is stored when the column is still empty.
[[nodiscard]] const QStringList& BetreutFamilienstaende();
[[nodiscard]] const QStringList& BetreutKonfessionen();
[[nodiscard]] const QStringList& BetreutPflegestufen();

/// The contact columns of a care record, each holding a LIEFERAN.KNR (0 or NULL: none).
[[nodiscard]] const QStringList& BetreutKontaktFelder();

/// The care record (BETREUT) of one personal account. Empty texts are stored as NULL.
class BetreutSatz
{
public:
    /// The columns besides ONR and KNR, in table order.
    [[nodiscard]] static const QStringList& Felder();

    /// A record not stored yet: the three declarations "N".
    [[nodiscard]] static BetreutSatz Neu(int onr, int knr);
    /// The stored record, or nothing.
    [[nodiscard]] static std::optional<BetreutSatz> Lesen(db::Connection& conn, int onr, int knr);

    [[nodiscard]] int onr() const { return m_onr; }
    [[nodiscard]] int knr() const { return m_knr; }
    [[nodiscard]] QString text(const QString& feld) const;
    [[nodiscard]] bool isNull(const QString& feld) const;
    void setText(const QString& feld, const QString& wert);
    [[nodiscard]] QDate datum(const QString& feld) const;
    void setDatum(const QString& feld, const QDate& datum);
    /// A contact column: 0 when none.
    [[nodiscard]] int kontakt(const QString& feld) const;
    void setKontakt(const QString& feld, int knr);

    /// Inserts (neu) or updates the row; no commit. Throws DbError.
    void Speichern(db::Connection& conn, bool neu) const;

private:
    int m_onr = 0;
    int m_knr = 0;
    QMap<QString, db::DbValue> m_werte;
};

/// A contact as the care form shows it.
struct BetreutKontakt
{
    QString name;    ///< NAME + " " + VORNAME
    QString adresse; ///< STRASSE + ",  " + PLZ + " " + ORT
    QString tel;     ///< the business telephone TEL2
    QString fax;
};
/// The contact `knr`, or nothing (also for 0).
[[nodiscard]] std::optional<BetreutKontakt> BetreutKontaktLesen(db::Connection& conn, int knr);

/// Name and first name of the person of account `knr`: the owner's address in an owners'
/// association (`eigentuemer`), else the resident.
[[nodiscard]] std::pair<QString, QString> BetreutPerson(db::Connection& conn, int onr, int knr, bool eigentuemer);

/// The care record with the names and telephones of its contacts, as the printout reads it
/// (parameters: house, account).
[[nodiscard]] QString BetreutDruckSql();

} // namespace kovaro
