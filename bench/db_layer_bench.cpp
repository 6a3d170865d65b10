// The database layer against Firebird's own interface with no layer: inserts of posting-shaped rows
// (20 columns) through one prepared statement, in one transaction and with a retaining commit per row.
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench_smoke.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace kovaro::db;

namespace {

const char* kDdl = R"(
CREATE TABLE BENCH_BUCHUNG (
  BNR INTEGER NOT NULL PRIMARY KEY, ONRSOLL INTEGER, KNRSOLL INTEGER, ONRHABEN INTEGER, KNRHABEN INTEGER,
  DATUM DATE, BETRAG NUMERIC(18,2), MWST NUMERIC(9,4), MWSTBETRAG NUMERIC(18,2), BUTEXT VARCHAR(60),
  BELEGNR VARCHAR(10), SOLL CHAR(1), OPBETRAG NUMERIC(18,2), ZAHLBNR INTEGER, ARTSOLL INTEGER, ARTHABEN INTEGER,
  KSTRSOLL VARCHAR(10), KSTRHABEN VARCHAR(10), ERFASST TIMESTAMP, VERWNR INTEGER);
CREATE GENERATOR BENCH_GEN;
)";

const char* kInsertNamed =
    "INSERT INTO BENCH_BUCHUNG (BNR, ONRSOLL, KNRSOLL, ONRHABEN, KNRHABEN, DATUM, BETRAG, MWST, MWSTBETRAG, BUTEXT, "
    "BELEGNR, SOLL, OPBETRAG, ZAHLBNR, ARTSOLL, ARTHABEN, KSTRSOLL, KSTRHABEN, ERFASST, VERWNR) VALUES (:BNR, :ONRSOLL, "
    ":KNRSOLL, :ONRHABEN, :KNRHABEN, :DATUM, :BETRAG, :MWST, :MWSTBETRAG, :BUTEXT, :BELEGNR, :SOLL, :OPBETRAG, :ZAHLBNR, "
    ":ARTSOLL, :ARTHABEN, :KSTRSOLL, :KSTRHABEN, :ERFASST, :VERWNR)";

struct Env
{
    QTemporaryDir dir;
    QString path;
    Env()
    {
        QString error;
        if (!prepareFirebirdEnvironment(dir.path() + QStringLiteral("/fb"), &error))
            qFatal("%s", qPrintable(error));
        path = dir.path() + QStringLiteral("/bench.fdb");
        Connection c;
        c.create(ConnectParams{path});
        ScriptRunner::run(c, QString::fromLatin1(kDdl));
        c.commit();
    }
};

Env& env()
{
    static Env e;
    return e;
}

int g_nextKey = 1;

// A hot caller: the parameters looked up once, each row bound through the handles.
void BM_Layer(benchmark::State& state)
{
    const bool retaining = state.range(0) != 0;
    Connection c;
    c.attach(ConnectParams{env().path});
    Query q(c, QString::fromLatin1(kInsertNamed));
    const Query::Param bnr = q.param("BNR"), onrSoll = q.param("ONRSOLL"), knrSoll = q.param("KNRSOLL"),
                       onrHaben = q.param("ONRHABEN"), knrHaben = q.param("KNRHABEN"), datum = q.param("DATUM"),
                       betrag = q.param("BETRAG"), mwst = q.param("MWST"), mwstBetrag = q.param("MWSTBETRAG"),
                       buText = q.param("BUTEXT"), belegNr = q.param("BELEGNR"), soll = q.param("SOLL"),
                       opBetrag = q.param("OPBETRAG"), zahlBnr = q.param("ZAHLBNR"), artSoll = q.param("ARTSOLL"),
                       artHaben = q.param("ARTHABEN"), kstrSoll = q.param("KSTRSOLL"), kstrHaben = q.param("KSTRHABEN"),
                       erfasst = q.param("ERFASST"), verwNr = q.param("VERWNR");
    const QDateTime now = QDateTime::currentDateTime();
    const QDate start(2026, 1, 1);
    for (auto _ : state) {
        const int k = g_nextKey++;
        q.bind(bnr, k).bind(onrSoll, 1).bind(knrSoll, 100000 + k % 500).bind(onrHaben, 1).bind(knrHaben, 1200);
        q.bind(datum, start.addDays(k % 365)).bind(betrag, Decimal{123456 + k, 2});
        q.bind(mwst, Decimal{190000, 4}).bind(mwstBetrag, Decimal{23456, 2});
        q.bind(buText, QStringLiteral("Miete Januar Müller")).bind(belegNr, QStringLiteral("4711"));
        q.bind(soll, QStringLiteral("N")).bind(opBetrag, Decimal{0, 2}).bind(zahlBnr, 0);
        q.bind(artSoll, 60).bind(artHaben, 20).bind(kstrSoll, QStringLiteral("B.001.00"));
        q.bind(kstrHaben, QStringLiteral("1200")).bind(erfasst, now).bind(verwNr, 1);
        q.exec();
        if (retaining)
            c.commitRetaining();
    }
    c.commit();
    state.SetItemsProcessed(state.iterations());
}

// The same through the names, as a caller binds a statement it runs once.
void BM_LayerByName(benchmark::State& state)
{
    const bool retaining = state.range(0) != 0;
    Connection c;
    c.attach(ConnectParams{env().path});
    Query q(c, QString::fromLatin1(kInsertNamed));
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        const int k = g_nextKey++;
        q.bind("BNR", k).bind("ONRSOLL", 1).bind("KNRSOLL", 100000 + k % 500).bind("ONRHABEN", 1).bind("KNRHABEN", 1200);
        q.bind("DATUM", QDate(2026, 1, 1).addDays(k % 365)).bind("BETRAG", Decimal{123456 + k, 2});
        q.bind("MWST", Decimal{190000, 4}).bind("MWSTBETRAG", Decimal{23456, 2});
        q.bind("BUTEXT", QStringLiteral("Miete Januar Müller")).bind("BELEGNR", QStringLiteral("4711"));
        q.bind("SOLL", QStringLiteral("N")).bind("OPBETRAG", Decimal{0, 2}).bind("ZAHLBNR", 0);
        q.bind("ARTSOLL", 60).bind("ARTHABEN", 20).bind("KSTRSOLL", QStringLiteral("B.001.00"));
        q.bind("KSTRHABEN", QStringLiteral("1200")).bind("ERFASST", now).bind("VERWNR", 1);
        q.exec();
        if (retaining)
            c.commitRetaining();
    }
    c.commit();
    state.SetItemsProcessed(state.iterations());
}

// The same inserts through Firebird's interface with a hand-made message: the floor for any layer.
void BM_Bare(benchmark::State& state)
{
    using namespace Firebird;
    const bool retaining = state.range(0) != 0;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IProvider* prov = master->getDispatcher();
    IUtil* util = master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    const QByteArray path = env().path.toUtf8();
    IAttachment* att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    IXpbBuilder* tpb = util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_nowait);
    ITransaction* tra = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    const QByteArray sql = QString::fromLatin1(kInsertNamed)
                               .replace(QRegularExpression(QStringLiteral(":[A-Z]+")), QStringLiteral("?"))
                               .toUtf8();
    IStatement* stmt = att->prepare(&st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const unsigned n = meta->getCount(&st);
    std::vector<unsigned> off(n), nul(n);
    for (unsigned i = 0; i < n; ++i) {
        off[i] = meta->getOffset(&st, i);
        nul[i] = meta->getNullOffset(&st, i);
        *reinterpret_cast<short*>(&buf[nul[i]]) = 0;
    }
    auto putInt = [&](unsigned i, int32_t v) { std::memcpy(&buf[off[i]], &v, 4); };
    auto putI64 = [&](unsigned i, int64_t v) { std::memcpy(&buf[off[i]], &v, 8); };
    auto putStr = [&](unsigned i, const char* s) {
        const unsigned short len = static_cast<unsigned short>(std::strlen(s));
        if ((meta->getType(&st, i) & ~1u) == SQL_VARYING) {
            std::memcpy(&buf[off[i]], &len, 2);
            std::memcpy(&buf[off[i] + 2], s, len);
        } else {
            std::memset(&buf[off[i]], ' ', meta->getLength(&st, i));
            std::memcpy(&buf[off[i]], s, len);
        }
    };
    for (auto _ : state) {
        const int k = g_nextKey++;
        putInt(0, k);
        putInt(1, 1);
        putInt(2, 100000 + k % 500);
        putInt(3, 1);
        putInt(4, 1200);
        putInt(5, 60676 + k % 365); // ISC_DATE
        putI64(6, 123456 + k);
        putInt(7, 190000); // NUMERIC(9,4) travels as a 32-bit integer
        putI64(8, 23456);
        putStr(9, "Miete Januar M\xc3\xbcller");
        putStr(10, "4711");
        putStr(11, "N");
        putI64(12, 0);
        putInt(13, 0);
        putInt(14, 60);
        putInt(15, 20);
        putStr(16, "B.001.00");
        putStr(17, "1200");
        ISC_TIMESTAMP ts{60676, 0};
        std::memcpy(&buf[off[18]], &ts, sizeof ts);
        putInt(19, 1);
        stmt->execute(&st, tra, meta, buf.data(), nullptr, nullptr);
        if (retaining)
            tra->commitRetaining(&st);
    }
    tra->commit(&st);
    meta->release();
    stmt->free(&st);
    att->detach(&st);
    dpb->dispose();
    tpb->dispose();
    prov->release();
    state.SetItemsProcessed(state.iterations());
}

} // namespace

/// KOVARO_BENCH_ROWS=n runs each way for exactly n rows, for counting instructions: the difference
/// between two such runs under callgrind is the cost of the rows alone, with the same table for both ways.
void registerBenchmarks()
{
    const int rows = qEnvironmentVariableIntValue("KOVARO_BENCH_ROWS");
    const std::pair<const char*, void (*)(benchmark::State&)> ways[] = {
        {"BM_Bare", BM_Bare}, {"BM_Layer", BM_Layer}, {"BM_LayerByName", BM_LayerByName}};
    for (const auto& [name, run] : ways) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, run)->Arg(0)->Arg(1)->ArgName("retaining");
        if (rows > 0)
            b->Iterations(rows);
        else
            b->MinTime(kovaro::bench::size(1.0, 0.01));
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    env();
    registerBenchmarks();
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    // Every insert of both ways arrived.
    Connection c;
    c.attach(ConnectParams{env().path});
    Query q(c, QStringLiteral("SELECT COUNT(*) FROM BENCH_BUCHUNG"));
    q.execFirst();
    const int64_t rows = toInt(q.value(0));
    q.close();
    c.commit();
    kovaro::bench::expectSane(rows == g_nextKey - 1, QStringLiteral("%1 rows for %2 inserts").arg(rows).arg(g_nextKey - 1));
    return kovaro::bench::finish();
}
