#pragma once

#include "foundation/db/db_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kovaro::db {

class Connection;

/// What a stored record held when a window read it, for a window that cannot hold the record for as
/// long as it edits it (a document open for hours): at saving it asks whether the record still holds
/// that, and refuses to save over what another window or workstation saved meanwhile.
class SatzStand
{
public:
    /// No record read: nothing to compare, every save goes through.
    SatzStand() = default;

    /// Reads `spalten` of the row of `tabelle` whose `schluesselSpalte` is `schluessel` (the
    /// program's own names, never user input). A missing row reads as a stand of its own. Throws
    /// DbError.
    [[nodiscard]] static SatzStand lesen(Connection& conn, const QString& tabelle, const QString& schluesselSpalte,
                                         const DbValue& schluessel, const QStringList& spalten);

    /// In the saving's transaction, before it writes: locks the row against every other writer until
    /// that transaction ends (a lock conflict, DbError, when another writes it now) and says whether
    /// it still holds what it held when read. A stand never read is always current.
    [[nodiscard]] bool nochAktuell(Connection& conn) const;

    [[nodiscard]] bool gelesen() const { return !m_tabelle.isEmpty(); }

private:
    [[nodiscard]] QByteArray pruefsumme(Connection& conn, bool sperren) const;

    QString m_tabelle;
    QString m_schluesselSpalte;
    DbValue m_schluessel;
    QStringList m_spalten;
    QByteArray m_pruefsumme;
};

} // namespace kovaro::db
