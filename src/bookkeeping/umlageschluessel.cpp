/*
 * Reads and changes allocation keys in the database. A SchluesselOrt picks the table by side and
 * the owner column by house or template; the key statements are put together from those two names,
 * while values are bound as parameters. Umbenennen and Speichern each commit or roll back
 * themselves; Oeffnen and Zaehlertexte only read.
 */
#include "bookkeeping/umlageschluessel.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

namespace {

// Table and column names spliced into the statements: the program's own constants only.
QString schluesselTabelle(const SchluesselOrt& ort)
{
    return ort.Eigentuemer ? QStringLiteral("EUSCHLU") : QStringLiteral("BUSCHLU");
}

QString besitzer(const SchluesselOrt& ort)
{
    return ort.Vorlage ? QStringLiteral("MKRNR") : QStringLiteral("ONR");
}

} // namespace

bool TUmlageschluessel::NurUmbenennen(int nr)
{
    return nr == 2 || nr == 48 || nr == 49 || nr == 51 || nr == 98 || nr == 99;
}

// Bit i stands for entry i: entries 0 and 2 set give 1 + 4 = 5, all sixteen give 65535.
int TUmlageschluessel::Maske(const std::array<bool, 16>& zaehler)
{
    int maske = 0;
    for (int i = 0; i < 16; ++i)
        if (zaehler[i])
            maske |= 1 << i;
    return maske;
}

void TUmlageschluessel::Oeffnen(QueryDataset& ds, const SchluesselOrt& ort)
{
    // The dataset may still be open for another side or house, so it is closed before its
    // statement changes.
    ds.close();
    ds.setSql(QStringLiteral("select * from %1 where %2=:IONR order by NR").arg(schluesselTabelle(ort), besitzer(ort)));
    ds.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(ort.Nr)));
    ds.open();
}

void TUmlageschluessel::Umbenennen(db::Connection& conn, const SchluesselOrt& ort, int nr, const QString& bez)
{
    try {
        db::Query q(conn, QStringLiteral("update %1 set BEZ=:BEZ where %2=:IONR and NR=:NR").arg(schluesselTabelle(ort), besitzer(ort)));
        // A name longer than 15 characters is stored shortened, without a message.
        q.bind("BEZ", bez.left(15)).bind("IONR", ort.Nr).bind("NR", nr).exec();
        conn.commitRetaining();
    } catch (...) {
        // The failed change is undone before the exception goes on to the caller, who has to
        // handle it.
        conn.rollbackRetaining();
        throw;
    }
}

void TUmlageschluessel::Speichern(db::Connection& conn, const SchluesselOrt& ort, int nr, const SchluesselAenderung& a)
{
    try {
        db::Query q(conn, QStringLiteral("update %1 set BEZ=:BEZ, EINHEIT=:EINHEIT, ART=:ART, ZAEHLER=:ZAEHLER, ZSUMME=:ZSUMME "
                                         "where %2=:IONR and NR=:NR")
                              .arg(schluesselTabelle(ort), besitzer(ort)));
        // The unit is cut to 5 characters and the flag goes in as J or N. ZSUMME is stored as
        // given, whatever the flag says.
        q.bind("BEZ", a.Bez.left(15))
            .bind("EINHEIT", a.Einheit.left(5))
            .bind("ART", a.Art)
            .bind("ZAEHLER", a.Zaehler ? QStringLiteral("J") : QStringLiteral("N"))
            .bind("ZSUMME", a.ZSumme)
            .bind("IONR", ort.Nr)
            .bind("NR", nr)
            .exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// Returns sixteen labels whether or not the row exists, so callers can index them by meter. Name
// Wasser and unit m³ give "Z1: Wasser (m³)"; without a row the label is just "Z1: ".
QStringList TUmlageschluessel::Zaehlertexte(db::Connection& conn, bool vorlage, int nr)
{
    QStringList spalten;
    // Both placeholders take the same number, so i = 3 adds ZAEHLNAM3, ZAEHLEINH3.
    for (int i = 1; i <= 16; ++i)
        spalten << QStringLiteral("ZAEHLNAM%1, ZAEHLEINH%1").arg(i);
    db::Query q(conn, QStringLiteral("select %1 from %2 where %3=:NR")
                          .arg(spalten.join(QStringLiteral(", ")), vorlage ? QStringLiteral("MUSTERKR") : QStringLiteral("OBJEKTE"),
                               vorlage ? QStringLiteral("MKRNR") : QStringLiteral("ONR")));
    q.bind("NR", nr);
    const bool da = q.execFirst();
    QStringList texte;
    for (int i = 1; i <= 16; ++i) {
        QString text = QStringLiteral("Z%1: ").arg(i);
        if (da) {
            text += q.asString(QStringLiteral("ZAEHLNAM%1").arg(i)).trimmed();
            // A meter without a unit shows no empty parentheses.
            const QString einheit = q.asString(QStringLiteral("ZAEHLEINH%1").arg(i)).trimmed();
            if (!einheit.isEmpty())
                text += QStringLiteral(" (") + einheit + u')';
        }
        texte << text;
    }
    if (da)
        q.close();
    return texte;
}

} // namespace kovaro
