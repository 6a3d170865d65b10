/*
 * Reads, saves, numbers and copies report layouts in the QRREPORT table. Loading parses the stored
 * text into a layout and saving turns a layout back into text, while copying carries the text
 * across without parsing it. Both writes go through one helper that commits or rolls back and
 * reports a database error as a return value with an optional message.
 */
#include "reports/qrreport_store.h"

#include "foundation/main_dm.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

namespace kovaro::reports {

namespace {

/// Runs one write and commits it; on failure rolls back and hands the message on.
template <typename Write>
bool commitWrite(db::Connection& conn, QString* error, Write write)
{
    // The commit stands inside the try, so a DbError raised by it is rolled back and reported like
    // one from the write itself.
    try {
        write();
        conn.commitRetaining();
        return true;
    } catch (const db::DbError& e) {
        conn.rollbackRetaining();
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace

QString shippedReportMessage()
{
    return QStringLiteral(
        "Dieser Bericht ist im Standardlieferumfang von Kovaro enthalten und kann nicht bearbeitet, umbenannt oder "
        "gelöscht werden. Wählen Sie bitte \"Bericht-Neu\", um eine Kopie dieses Berichts zu erstellen. Diese Kopie "
        "kann dann von Ihnen bearbeitet werden.");
}

std::optional<StoredReport> loadLayoutFromQrReport(db::Connection& conn, int nr, QString* error)
{
    db::Query q(conn, QStringLiteral("SELECT NR, TYP, NAME, REPORT, DATUM FROM QRREPORT WHERE NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst()) {
        if (error)
            *error = QStringLiteral("Der Bericht Nr. %1 ist nicht vorhanden.").arg(nr);
        return std::nullopt;
    }
    StoredReport r;
    r.nr = int(q.asInt("NR"));
    r.typ = q.asString("TYP");
    r.name = q.asString("NAME");
    r.datum = q.asDate("DATUM");
    const QString text = q.asString("REPORT");
    // The columns are copied out before the query is closed; the parsing below needs only the
    // text.
    q.close();
    std::optional<ReportLayout> layout = ReportLayout::fromJson(text.toUtf8(), error);
    if (!layout)
        return std::nullopt;
    r.layout = std::move(*layout);
    return r;
}

bool saveLayoutToQrReport(db::Connection& conn, int nr, const QString& name, const QString& typ,
                          const ReportLayout& layout, QString* error)
{
    // Tested before the database is touched: number 999 is refused, 1000 is written.
    if (isShippedReport(nr)) {
        if (error)
            *error = shippedReportMessage();
        return false;
    }
    return commitWrite(conn, error, [&] {
        // MATCHING (NR) lets the number alone decide between update and insert. DATUM is not in
        // the list, so this statement supplies no value for it.
        db::Query q(conn, QStringLiteral("UPDATE OR INSERT INTO QRREPORT (NR, TYP, NAME, REPORT) "
                                         "VALUES (:NR, :TYP, :NAME, :REPORT) MATCHING (NR)"));
        q.bind("NR", nr).bind("TYP", typ).bind("NAME", name).bind("REPORT", QString::fromUtf8(layout.toJson()));
        q.exec();
    });
}

int nextReportNr(db::Connection& conn)
{
    return int(TMain_DM::NextReportNrOn(conn));
}

int copyLayoutInQrReport(db::Connection& conn, int sourceNr, const QString& newName, QString* error,
                         const QString& typ)
{
    db::Query source(conn, QStringLiteral("SELECT TYP, REPORT FROM QRREPORT WHERE NR = :NR"));
    source.bind("NR", sourceNr);
    if (!source.execFirst()) {
        if (error)
            *error = QStringLiteral("Der Bericht Nr. %1 ist nicht vorhanden.").arg(sourceNr);
        return -1;
    }
    // The kind and the text are taken from the source row before its query closes.
    const QString kind = typ.isEmpty() ? source.asString("TYP") : typ;
    const QString text = source.asString("REPORT");
    source.close();
    int nr = -1;
    const bool ok = commitWrite(conn, error, [&] {
        // Fetched inside the write, so a database error while getting the number is rolled back
        // and reported as well.
        nr = nextReportNr(conn);
        db::Query q(conn,
                    QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT) VALUES (:NR, :TYP, :NAME, :REPORT)"));
        q.bind("NR", nr).bind("TYP", kind).bind("NAME", newName).bind("REPORT", text);
        q.exec();
    });
    // nr may already hold a number when the insert or the commit fails, so ok decides what the
    // caller gets.
    return ok ? nr : -1;
}

} // namespace kovaro::reports
