/*
 * Detects whether a stored row has changed by comparing SHA-256 digests of chosen columns. Reading
 * runs the select without a lock and keeps the digest with the table, key and columns; the later
 * check repeats the same select with a lock and compares.
 */
#include "foundation/db/satz_stand.h"

#include "foundation/db/query.h"

#include <QCryptographicHash>

namespace kovaro::db {

namespace {

void hinzufuegen(QCryptographicHash& h, const DbValue& v)
{
    // The type tag keeps a null apart from an empty text, as both add no bytes of their own.
    const char art = char(v.index());
    h.addData(QByteArrayView(&art, 1));
    // Each type needs a text that differs when the value does; 17 significant digits tell any two
    // different doubles apart.
    QByteArray daten = std::visit(
        [](const auto& x) -> QByteArray {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
            else if constexpr (std::is_same_v<T, int64_t>)
                return QByteArray::number(qlonglong(x));
            else if constexpr (std::is_same_v<T, double>)
                return QByteArray::number(x, 'g', 17);
            else if constexpr (std::is_same_v<T, Decimal>)
                return x.toString().toUtf8();
            else if constexpr (std::is_same_v<T, QString>)
                return x.toUtf8();
            else if constexpr (std::is_same_v<T, QDate>)
                return x.toString(Qt::ISODate).toUtf8();
            else if constexpr (std::is_same_v<T, QTime>)
                return x.toString(Qt::ISODateWithMs).toUtf8();
            else if constexpr (std::is_same_v<T, QDateTime>)
                return x.toString(Qt::ISODateWithMs).toUtf8();
            else
                return x;
        },
        v);
    // The length first: neighbouring values cannot run into each other.
    h.addData(QByteArray(QByteArray::number(daten.size()) + ':'));
    h.addData(daten);
}

} // namespace

SatzStand SatzStand::lesen(Connection& conn, const QString& tabelle, const QString& schluesselSpalte, const DbValue& schluessel,
                           const QStringList& spalten)
{
    SatzStand s;
    s.m_tabelle = tabelle;
    s.m_schluesselSpalte = schluesselSpalte;
    s.m_schluessel = schluessel;
    s.m_spalten = spalten;
    // Must come last: pruefsumme() builds its select from the members set above.
    s.m_pruefsumme = s.pruefsumme(conn, false);
    return s;
}

bool SatzStand::nochAktuell(Connection& conn) const
{
    // A default-constructed stand stops here without a query, so it also takes no lock.
    return !gelesen() || pruefsumme(conn, true) == m_pruefsumme;
}

QByteArray SatzStand::pruefsumme(Connection& conn, bool sperren) const
{
    Query q(conn, QStringLiteral("select %1 from %2 where %3 = :SCHLUESSEL%4")
                      .arg(m_spalten.join(QStringLiteral(", ")), m_tabelle, m_schluesselSpalte,
                           sperren ? QStringLiteral(" with lock") : QString()));
    q.bind("SCHLUESSEL", m_schluessel);
    QCryptographicHash h(QCryptographicHash::Sha256);
    // A missing row gives one byte, which can never equal a 32-byte digest. A row deleted or
    // inserted since the reading therefore counts as changed, while one still missing counts as
    // current.
    if (!q.execFirst())
        return QByteArrayLiteral("-");
    for (int i = 0; i < q.columnCount(); ++i)
        hinzufuegen(h, q.value(i));
    q.close();
    return h.result();
}

} // namespace kovaro::db
