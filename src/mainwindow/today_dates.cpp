/*
 * Supplies the data and date rules for a page about the current day: due payments, open
 * appointments, and counts of moves and rent increases. The loaders return plain rows ordered by
 * date, and the group functions sort a single date into a caption group relative to the given day.
 * The current day is a parameter throughout, so one value passed to all calls keeps the limits and
 * the groups consistent. The two counts rest on stored procedures and first ask the global data
 * module whether these exist.
 */
#include "mainwindow/today_dates.h"

#include "foundation/db/query.h"
#include "foundation/main_dm.h"

namespace kovaro {

QString GruppenText(DatumsGruppe g)
{
    switch (g) {
    case DatumsGruppe::Letzten14Tage:
        return QStringLiteral("In den letzten 14 Tagen");
    case DatumsGruppe::Heute:
        return QStringLiteral("Heute");
    case DatumsGruppe::Naechsten14Tage:
        return QStringLiteral("In den nächsten 14 Tagen");
    case DatumsGruppe::Morgen:
        return QStringLiteral("Morgen");
    case DatumsGruppe::RestDerWoche:
        return QStringLiteral("Rest der Woche");
    }
    return {};
}

// The enum's numbers are the sort order. Payments use 0, 1, 2 and appointments 1, 3, 4, so both
// lists rise with the calendar; renumbering the enum would reorder them.
int GruppenSortierung(DatumsGruppe g)
{
    return int(g);
}

// daysTo is negative for a past date. If today is 15 March, 1 March (-14) and 29 March (+14) still
// belong to a group, while 30 March (+15) has none.
std::optional<DatumsGruppe> ZahlungsGruppe(const QDate& d, const QDate& heute)
{
    const qint64 diff = heute.daysTo(d);
    if (diff == 0)
        return DatumsGruppe::Heute;
    if (diff >= -14 && diff <= -1)
        return DatumsGruppe::Letzten14Tage;
    if (diff >= 1 && diff <= 14)
        return DatumsGruppe::Naechsten14Tage;
    return std::nullopt;
}

// Past dates have no group. There is no upper limit here, so the rest of the week ends only where
// the caller's date range ends.
std::optional<DatumsGruppe> TerminGruppe(const QDate& d, const QDate& heute)
{
    const qint64 diff = heute.daysTo(d);
    if (diff == 0)
        return DatumsGruppe::Heute;
    if (diff == 1)
        return DatumsGruppe::Morgen;
    if (diff > 1)
        return DatumsGruppe::RestDerWoche;
    return std::nullopt;
}

std::vector<ZahlungsZeile> LadeZahlungstermine(db::Connection& conn, const QDate& heute, bool alleObjekte, int verwNr)
{
    // Rows without SPLITNR are single payments. Of a split group only the row whose ZTNR serves as
    // SPLITNR is taken: if rows 10, 11 and 12 all carry SPLITNR 10, only row 10 is listed.
    QString sql = QStringLiteral(
        "select * from ztermin where (splitnr is null or ZTNR in (select distinct splitnr from ztermin where splitnr is "
        "not null)) and (Faellig>= :FVON and Faellig<= :FBIS)");
    // The condition and its parameter belong together; the bind below must depend on the same
    // test.
    if (!alleObjekte)
        sql += QStringLiteral(" and (HAUS IN (select ONR from objekte where VERWNR=:VERWNR))");
    sql += QStringLiteral(" order by Faellig, ZTNR");
    db::Query q(conn, sql);
    q.bind("FVON", heute.addDays(-14)).bind("FBIS", heute.addDays(14));
    if (!alleObjekte)
        q.bind("VERWNR", verwNr);
    std::vector<ZahlungsZeile> rows;
    // Runs in step with rows, so index i in both means the same payment; the split number is
    // needed only for the sums.
    std::vector<int> splitNr;
    for (q.exec(); q.next();) {
        ZahlungsZeile z;
        z.faellig = q.asDate(QStringLiteral("FAELLIG"));
        z.gkontoStr = q.asString(QStringLiteral("GKONTOSTR")).trimmed();
        z.text = q.asString(QStringLiteral("TEXT")).trimmed();
        z.haus = int(q.asInt(QStringLiteral("HAUS")));
        z.betrag = q.asDecimal(QStringLiteral("BETRAG"));
        rows.push_back(z);
        splitNr.push_back(int(q.asInt(QStringLiteral("SPLITNR"))));
    }
    // A split head shows the sum of its group.
    db::Query sum(conn, QStringLiteral("select sum(betrag) as betrag, count(*) as anz from ztermin where SPLITNR=:SPLITNR"));
    // One query serves all heads, with a new number bound each time and closed before the next.
    // Single payments keep their own amount.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (splitNr[i] <= 0)
            continue;
        sum.bind("SPLITNR", splitNr[i]);
        if (sum.execFirst())
            rows[i].betrag = sum.asDecimal(QStringLiteral("BETRAG"));
        sum.close();
    }
    return rows;
}

std::vector<TerminZeile> LadeTermine(db::Connection& conn, const QDate& heute, const QDate& ende, const QString& bearbeiter)
{
    QString sql = QStringLiteral("select wotag, datum, zeit, betreff from termine where (Datum>= :DVON and Datum<= :DBIS) "
                                 "and Erledigt = 'N'");
    // As with the payments, the text and the bind below must follow the same test for an empty
    // name.
    if (!bearbeiter.isEmpty())
        sql += QStringLiteral(" and BEARBEITER = :BEARB");
    sql += QStringLiteral(" order by datum, zeit");
    db::Query q(conn, sql);
    q.bind("DVON", heute).bind("DBIS", ende);
    if (!bearbeiter.isEmpty())
        q.bind("BEARB", bearbeiter);
    std::vector<TerminZeile> rows;
    for (q.exec(); q.next();) {
        TerminZeile z;
        z.wotag = q.asString(QStringLiteral("WOTAG")).trimmed();
        z.datum = q.asDate(QStringLiteral("DATUM"));
        const db::DbValue zeit = q.value(QStringLiteral("ZEIT"));
        // An appointment without a time keeps the default QTime, which is null and differs from
        // midnight.
        if (const auto* t = std::get_if<QTime>(&zeit))
            z.zeit = *t;
        z.betreff = q.asString(QStringLiteral("BETREFF")).trimmed();
        rows.push_back(z);
    }
    return rows;
}

// Monday gives 6 days ahead, Saturday 1 and Sunday 7, so the list reaches at least to tomorrow.
QDate TermineEndeBeimLaden(const QDate& heute)
{
    const int iso = heute.dayOfWeek(); // Monday 1 .. Sunday 7
    return heute.addDays(iso == 7 ? 7 : 7 - iso);
}

// Sunday gives 0 days, so the range is then today alone; on other days the result equals that of
// TermineEndeBeimLaden().
QDate TermineEndeNachBearbeiterwahl(const QDate& heute)
{
    return heute.addDays(7 - heute.dayOfWeek());
}

QStringList ErinnerungTageListe()
{
    return {QStringLiteral("1"),  QStringLiteral("2"), QStringLiteral("3"),  QStringLiteral("4"),  QStringLiteral("5"),
            QStringLiteral("6"),  QStringLiteral("7"), QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
            QStringLiteral("14"), QStringLiteral("21"), QStringLiteral("30")};
}

namespace {

// Without a data module the answer is no, and the counts return 0 without sending a query that
// names the procedure.
bool procedureAvailable(const QString& name)
{
    return Main_DM && Main_DM->ProcedureExists(name);
}

// The query has to call its count ANZ. It is closed here, so the callers need not do so.
int countRows(db::Query& q)
{
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

} // namespace

int ZaehleWohnungswechsel(db::Connection& conn, const QDate& von, const QDate& bis, bool bewohner)
{
    if (!procedureAvailable(QStringLiteral("BEAUSEINZUG")))
        return 0;
    // The procedure is selected from like a table, and its rows are counted. All five parameters
    // are positional, so IART is bound as null rather than left out.
    db::Query q(conn, QStringLiteral("select count(*) as anz from BEAUSEINZUG(:IONR, :DTVON, :DTBIS, :BBEW, :IART)"));
    q.bind("IONR", -1).bind("DTVON", von).bind("DTBIS", bis).bind("BBEW", bewohner ? "J" : "N").bindNull("IART");
    return countRows(q);
}

int ZaehleStaffelmieterhoehungen(db::Connection& conn, const QDate& von, const QDate& bis)
{
    if (!procedureAvailable(QStringLiteral("STAFFMIETERH")))
        return 0;
    db::Query q(conn, QStringLiteral("select count(*) as anz from STAFFMIETERH(:IONR, :DTVON, :DTBIS)"));
    q.bind("IONR", -1).bind("DTVON", von).bind("DTBIS", bis);
    return countRows(q);
}

} // namespace kovaro
