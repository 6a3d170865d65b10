/*
 * Lists, loads and stores the rows of BUCHVORL. OeffneVorlagen builds the statement for one view
 * and opens the dataset, VorlagenAnzeige sets how its columns are shown, and FromDataset turns the
 * current row into a Buchungsvorlage. Insert and update share werteBinden, so both cut and encode
 * the columns alike; nothing here commits, which leaves the transaction to the caller.
 */
#include "bookkeeping/buchungsvorlagen.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"

#include <cmath>

namespace kovaro {

using db::DbValue;

Buchungsvorlage Buchungsvorlage::FromDataset(const ReportDataset& ds)
{
    // Columns are found by name because the list is read with `select *`, so their order in the
    // table does not matter.
    auto feld = [&ds](const char* name) { return ds.value(ds.fieldIndex(QString::fromLatin1(name))); };
    Buchungsvorlage v;
    v.Nr = int(db::toInt(feld("NR"), -1));
    v.Text = db::toString(feld("TEXT")).trimmed();
    v.KontoStr = db::toString(feld("KONTOSTR")).trimmed();
    v.KontoStrH = db::toString(feld("KONTOSTRH")).trimmed();
    // A NULL amount leaves Betrag empty, which differs from a stored 0.00; werteBinden writes the
    // empty value back as NULL.
    if (const DbValue b = feld("BETRAG"); !db::isNull(b))
        v.Betrag = Money::fromDecimal(db::toDecimal(b));
    v.Einnahme = db::toString(feld("EIN")).trimmed() == QLatin1String("J");
    v.Mwst = db::toDouble(feld("MWST"));
    v.Onr = int(db::toInt(feld("ONR")));
    return v;
}

void VorlagenAnzeige(QueryDataset& ds)
{
    ds.setDisplayHandler(QStringLiteral("MWST"),
                         [](const ReportDataset&, const DbValue& v) { return TMain_DM::BuchVorlIBDataSetMWSTGetText(v); });
    ds.setDisplayHandler(QStringLiteral("KONTOSTRH"),
                         [](const ReportDataset&, const DbValue& v) { return TMain_DM::BuchVorlIBDataSetKONTOSTRHGetText(v); });
    ds.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00"));
}

QString VorlagenGrundSql()
{
    return QStringLiteral("select * from buchvorl");
}

void OeffneVorlagen(QueryDataset& ds, bool doppelt, bool einnahme, std::optional<int> onr)
{
    // Old parameters are dropped first because the statements differ: the double-entry view has no
    // :BEIN, and :IONR exists only with a house.
    ds.close();
    ds.clearParams();
    QString sql = VorlagenGrundSql();
    if (doppelt) {
        sql += QStringLiteral(" where KONTOSTRH IS NOT NULL");
    } else {
        sql += QStringLiteral(" where Ein=:BEIN and KONTOSTRH IS NULL");
        ds.setParam(QStringLiteral("BEIN"), DbValue(einnahme ? QStringLiteral("J") : QStringLiteral("N")));
    }
    // Appending "and" works because both branches above have already written a where clause.
    if (onr) {
        sql += QStringLiteral(" and ONr = :IONR");
        ds.setParam(QStringLiteral("IONR"), DbValue(int64_t(*onr)));
    }
    ds.setSql(sql);
    ds.open();
}

namespace {

// Binds what insert and update have in common and leaves NR to them. Text beyond 70 characters and
// accounts beyond 8 are cut without notice. An empty credit account must become NULL, since
// OeffneVorlagen tells the two views apart by that. The rate is rounded to hundredths, so 19
// percent is sent as 1900 with scale 2.
void werteBinden(db::Query& q, const Buchungsvorlage& v)
{
    q.bind("TEXT", v.Text.left(70))
        .bind("KONTOSTR", v.KontoStr.left(8))
        .bind("KONTOSTRH", v.KontoStrH.isEmpty() ? DbValue() : DbValue(v.KontoStrH.left(8)))
        .bind("BETRAG", v.Betrag ? DbValue(v.Betrag->toDecimal()) : DbValue())
        .bind("EIN", v.Einnahme ? QStringLiteral("J") : QStringLiteral("N"))
        .bind("MWST", db::Decimal{std::llround(v.Mwst * 100), 2})
        .bind("ONR", v.Onr);
}

} // namespace

int NeueVorlage(db::Connection& conn, const Buchungsvorlage& v)
{
    // The generator step is not undone by a rollback, so an abandoned insert leaves a gap in the
    // numbers but never a number handed out twice.
    db::Query g(conn, QStringLiteral("select gen_id(BUCHVORL_NR_GEN, 1) from rdb$database"), db::Query::Params::None);
    g.execFirst();
    const int nr = int(db::toInt(g.value(0)));
    g.close();
    db::Query q(conn, QStringLiteral("insert into BUCHVORL (NR, TEXT, KONTOSTR, KONTOSTRH, BETRAG, EIN, MWST, ONR) values "
                                     "(:NR, :TEXT, :KONTOSTR, :KONTOSTRH, :BETRAG, :EIN, :MWST, :ONR)"));
    q.bind("NR", nr);
    werteBinden(q, v);
    q.exec();
    return nr;
}

void AendereVorlage(db::Connection& conn, const Buchungsvorlage& v)
{
    // A number that matches no row changes nothing, and the caller is not told.
    db::Query q(conn, QStringLiteral("update BUCHVORL set TEXT=:TEXT, KONTOSTR=:KONTOSTR, KONTOSTRH=:KONTOSTRH, BETRAG=:BETRAG, "
                                     "EIN=:EIN, MWST=:MWST, ONR=:ONR where NR=:NR"));
    q.bind("NR", v.Nr);
    werteBinden(q, v);
    q.exec();
}

void LoescheVorlage(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("delete from BUCHVORL where NR=:NR"));
    q.bind("NR", nr).exec();
}

int MwstIndex(const QList<double>& saetze, double mwst)
{
    // The lowest index wins when two rates lie within the tolerance.
    for (int i = 0; i < saetze.size(); ++i)
        if (std::abs(saetze[i] - mwst) < 0.0001)
            return i;
    return -1;
}

} // namespace kovaro
