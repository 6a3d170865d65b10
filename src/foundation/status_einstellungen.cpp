/*
 * Carries the shared STATUS settings into members and writes back only differences. laden fills
 * the members and ends by taking a snapshot with stand; speichern compares the members with that
 * snapshot and updates just the columns that differ. Once the caller has committed,
 * alsGespeichertMerken moves the snapshot forward. If the commit fails it must not be called,
 * since the next speichern would then take the lost changes for stored ones.
 */
#include "foundation/status_einstellungen.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

#include <utility>
#include <vector>

namespace kovaro {

namespace {

const QString kHdEinlText = QStringLiteral(
    "Hiermit wird bescheinigt, dass in der Jahresabrechnung/Nebenkostenabrechnung für das oben bezeichnete Objekt "
    "anteilig folgende steuerbegünstigte Aufwendungen enthalten sind:");
const QString kHdAbschlText = QStringLiteral(
    "Hinweis der Finanzverwaltung: Zur Überprüfung der Bescheinigung kann das Finanzamt die Vorlage von Unterlagen "
    "und Zahlungsnachweisen vom Verwalter oder Vermieter verlangen.");

} // namespace

void StatusEinstellungen::laden(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT * FROM STATUS ORDER BY NR"));
    if (!q.execFirst())
        throw db::DbError(QStringLiteral("Die Tabelle STATUS enthält keine Einstellungen."));

    SollTag = int(q.asInt("SOLLTAG"));
    MahnTage1 = int(q.asInt("MAHNTAGE1"));
    MahnTage2 = int(q.asInt("MAHNTAGE2"));
    MahnTage3 = int(q.asInt("MAHNTAGE3"));
    MahnGeb1 = q.asDouble("MAHNGEB1");
    MahnGeb2 = q.asDouble("MAHNGEB2");
    MahnGeb3 = q.asDouble("MAHNGEB3");
    MahnenAb = q.asDouble("MAHNENAB");
    // NULL becomes 255, which keeps "not yet chosen" apart from a stored 0.
    IstBuchhaltung = q.isNull("ISTBUCHHALTUNG") ? 255 : int(q.asInt("ISTBUCHHALTUNG"));
    // NULL counts as yes; among stored values only 1 does.
    AlleObjekteZeigen = q.isNull("ALLEOBJEKTEZEIGEN") || q.asInt("ALLEOBJEKTEZEIGEN") == 1;
    ZaehlerAnfangEnde = q.asString("BANFENDE") == u"J";
    DMKonv = q.asDouble("DMKONV");
    EuroKonv = 1.0;
    BDMVorein = true;
    GeldSymbol = q.asString("GELDSYMBOL");
    const int land = int(q.asInt("LAND"));
    // A country outside 1 to 3 is read as 1, so a stored 7 becomes Germany. The snapshot holds the
    // corrected value, so speichern does not write the correction back.
    Land = (land >= 1 && land <= 3) ? land : 1;
    if (GeldSymbol.isEmpty())
        GeldSymbol = Land == 1 ? QStringLiteral("EUR") : QStringLiteral("sFr");
    WarGeldSymbol = q.asString("WARGELDSYMBOL");
    // Today stands in for a missing date. The snapshot gets the same day, so speichern does not
    // record a backup that was not made.
    LastBackup = q.isNull("LASTBACKUP") ? QDate::currentDate() : q.asDate("LASTBACKUP");
    // Column MWSTSATZ1 goes to index 1 and so on up to 8; index 0 stays 0.
    for (int i = 1; i <= 8; ++i)
        MwstSatz[size_t(i)] = q.asDouble(QStringLiteral("MWSTSATZ%1").arg(i));
    AbrNachkommastellen = int(q.asInt("ABRNACHKOMMASTELLEN"));

    // The NULL flags and NR are taken now because the query is closed before the updates run.
    const bool noEinl = q.isNull("HD_EINLTEXT");
    const bool noAbschl = q.isNull("HD_ABSCHLTEXT");
    const int64_t nr = q.asInt("NR");
    q.close();
    // The certificate's default texts are written once, only where nothing (not even "") is stored.
    if (noEinl) {
        // The NULL test is repeated in the WHERE so that a text stored since the SELECT is not
        // overwritten.
        db::Query u(c, QStringLiteral("UPDATE STATUS SET HD_EINLTEXT = :T WHERE NR = :NR AND HD_EINLTEXT IS NULL"));
        u.bind("T", kHdEinlText).bind("NR", nr).exec();
    }
    if (noAbschl) {
        db::Query u(c, QStringLiteral("UPDATE STATUS SET HD_ABSCHLTEXT = :T WHERE NR = :NR AND HD_ABSCHLTEXT IS NULL"));
        u.bind("T", kHdAbschlText).bind("NR", nr).exec();
    }
    if (noEinl || noAbschl)
        c.commitRetaining();

    m_gespeichert = stand();
}

StatusEinstellungen::Stand StatusEinstellungen::stand() const
{
    // A further setting that speichern should write needs a field in Stand, a value here and a
    // comparison there.
    return {.zaehlerAnfangEnde = ZaehlerAnfangEnde,
            .bdmVorein = BDMVorein,
            .land = Land,
            .dmKonv = DMKonv,
            .lastBackup = LastBackup};
}

void StatusEinstellungen::speichern(db::Connection& c) const
{
    // Before laden the members hold only their initial values, which must not reach the row all
    // workstations share.
    if (!m_gespeichert)
        return;
    const Stand& alt = *m_gespeichert;
    std::vector<std::pair<QString, db::DbValue>> values;
    auto yesNo = [](bool b) { return b ? QStringLiteral("J") : QStringLiteral("N"); };
    if (ZaehlerAnfangEnde != alt.zaehlerAnfangEnde)
        values.emplace_back(QStringLiteral("BANFENDE"), yesNo(ZaehlerAnfangEnde));
    if (BDMVorein != alt.bdmVorein)
        values.emplace_back(QStringLiteral("BDMVOREIN"), yesNo(BDMVorein));
    if (Land != alt.land)
        values.emplace_back(QStringLiteral("LAND"), db::DbValue(int64_t(Land)));
    // The exact comparison of doubles works because the snapshot is a plain copy: an untouched
    // value is equal.
    if (DMKonv != alt.dmKonv)
        values.emplace_back(QStringLiteral("DMKONV"), db::DbValue(DMKonv));
    StatusSpaltenSchreiben(c, values);
    // Another workstation may have made a later backup meanwhile: the date only moves forward.
    if (LastBackup.isValid() && LastBackup != alt.lastBackup) {
        // This is a statement of its own because its date condition would otherwise hold back the
        // other columns as well. With 5 March here and 7 March already in the row, nothing is
        // updated.
        db::Query b(c, QStringLiteral("UPDATE STATUS SET LASTBACKUP = :D WHERE NR = 1 AND "
                                      "(LASTBACKUP IS NULL OR LASTBACKUP < :D)"));
        b.bind("D", LastBackup).exec();
    }
}

void StatusEinstellungen::alsGespeichertMerken()
{
    // Without a base from laden none is created here, so speichern keeps doing nothing.
    if (m_gespeichert)
        m_gespeichert = stand();
}

void StatusSpaltenSchreiben(db::Connection& conn, const std::vector<std::pair<QString, db::DbValue>>& spalten)
{
    // An empty list would leave "SET , EUROKONV = 1.0", which is not valid SQL.
    if (spalten.empty())
        return;
    QStringList sets;
    // Each column name doubles as its parameter name, which is what the bind loop relies on.
    // BANFENDE and LAND give "SET BANFENDE = :BANFENDE, LAND = :LAND, EUROKONV = 1.0".
    for (const auto& [column, value] : spalten)
        sets << column + QStringLiteral(" = :") + column; // column names are the callers' own constants
    db::Query u(conn, QStringLiteral("UPDATE STATUS SET %1, EUROKONV = 1.0 WHERE NR = 1").arg(sets.join(u", ")));
    for (const auto& [column, value] : spalten)
        u.bind(column, value);
    u.exec();
}

} // namespace kovaro
