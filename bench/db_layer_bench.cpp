// The database layer against Firebird's own interface with no layer: inserts of posting-shaped rows
// (20 columns) through one prepared statement, in one transaction and with a retaining commit per row.
// The three ways run in turns (bench_interleaved.h); the wall time per row of each way is a counter.
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench_interleaved.h"
#include "bench_smoke.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace kovaro::db;

namespace {

// Measures what a database wrapper costs per inserted row by giving the same work to three classes
// that share one shape: the constructor attaches and prepares, rows(n) inserts, the destructor
// commits. main builds the temporary database through env() before any benchmark runs, since each
// way attaches to its file. All ways draw their primary keys from g_nextKey, so they can fill one
// table side by side, and the counter doubles as the number of inserts tried. After the run a
// fresh connection counts the rows and compares them with it.
const char* kDdl = R"(
CREATE TABLE BENCH_BUCHUNG (
  BNR INTEGER NOT NULL PRIMARY KEY, ONRSOLL INTEGER, KNRSOLL INTEGER, ONRHABEN INTEGER, KNRHABEN INTEGER,
  DATUM DATE, BETRAG NUMERIC(18,2), MWST NUMERIC(9,4), MWSTBETRAG NUMERIC(18,2), BUTEXT VARCHAR(60),
  BELEGNR VARCHAR(10), SOLL CHAR(1), OPBETRAG NUMERIC(18,2), ZAHLBNR INTEGER, ARTSOLL INTEGER, ARTHABEN INTEGER,
  KSTRSOLL VARCHAR(10), KSTRHABEN VARCHAR(10), ERFASST TIMESTAMP, VERWNR INTEGER);
CREATE GENERATOR BENCH_GEN;
)";

// The order of the columns matters beyond this text: BareWay turns the names into markers and
// fills them by position, from 0 for BNR to 19 for VERWNR. The names must also stay pure capital
// letters, as its pattern matches nothing else.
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
        // The Firebird environment has to be set up before the first connection. The connection
        // made here is local, so after the commit only the file and its table stay for the ways to
        // attach to.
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
    // Built on the first call and destroyed after main returns, so the temporary directory
    // outlives every connection opened in main and in the benchmarks.
    static Env e;
    return e;
}

// Starts at 1, so g_nextKey - 1 is the number of keys drawn so far: after three inserts it stands
// at 4. A counter per way would break the primary key, as all of them write to the same table.
int g_nextKey = 1;

/// Rows per way and turn: long enough that a turn's time is well above the clock's grain.
int rowsPerTurn()
{
    return kovaro::bench::size(500, 20);
}

// A hot caller: the parameters looked up once, each row bound through the handles.
class LayerWay
{
public:
    explicit LayerWay(bool retaining)
        : m_retaining(retaining)
    {
        m_conn.attach(ConnectParams{env().path});
        m_q = std::make_unique<Query>(m_conn, QString::fromLatin1(kInsertNamed));
        Query& q = *m_q;
        // The handles come from this prepared statement and are used with it alone; the names are
        // resolved here, outside the measured rows.
        bnr = q.param("BNR"), onrSoll = q.param("ONRSOLL"), knrSoll = q.param("KNRSOLL"), onrHaben = q.param("ONRHABEN"),
        knrHaben = q.param("KNRHABEN"), datum = q.param("DATUM"), betrag = q.param("BETRAG"), mwst = q.param("MWST"),
        mwstBetrag = q.param("MWSTBETRAG"), buText = q.param("BUTEXT"), belegNr = q.param("BELEGNR"), soll = q.param("SOLL"),
        opBetrag = q.param("OPBETRAG"), zahlBnr = q.param("ZAHLBNR"), artSoll = q.param("ARTSOLL"),
        artHaben = q.param("ARTHABEN"), kstrSoll = q.param("KSTRSOLL"), kstrHaben = q.param("KSTRHABEN"),
        erfasst = q.param("ERFASST"), verwNr = q.param("VERWNR");
    }
    ~LayerWay()
    {
        // The statement is dropped explicitly, because the members are destroyed only after this
        // body and the commit would otherwise run with it still alive. In the one-transaction mode
        // this commit is what makes the rows visible to the count in main.
        m_q.reset();
        m_conn.commit();
    }
    void rows(int n)
    {
        Query& q = *m_q;
        const QDate start(2026, 1, 1);
        for (int i = 0; i < n; ++i) {
            const int k = g_nextKey++;
            // The debtor number cycles through 100000 to 100499: key 499 gives 100499, key 500
            // gives 100000 again.
            q.bind(bnr, k).bind(onrSoll, 1).bind(knrSoll, 100000 + k % 500).bind(onrHaben, 1).bind(knrHaben, 1200);
            // Adding 0 to 364 days keeps the date within 2026. The amount is an unscaled integer
            // with its number of decimals, so key 1 gives 1234.57.
            q.bind(datum, start.addDays(k % 365)).bind(betrag, Decimal{123456 + k, 2});
            q.bind(mwst, Decimal{190000, 4}).bind(mwstBetrag, Decimal{23456, 2});
            q.bind(buText, QStringLiteral("Miete Januar Müller")).bind(belegNr, QStringLiteral("4711"));
            q.bind(soll, QStringLiteral("N")).bind(opBetrag, Decimal{0, 2}).bind(zahlBnr, 0);
            q.bind(artSoll, 60).bind(artHaben, 20).bind(kstrSoll, QStringLiteral("B.001.00"));
            q.bind(kstrHaben, QStringLiteral("1200")).bind(erfasst, m_now).bind(verwNr, 1);
            q.exec();
            // A retaining commit keeps the transaction context open, so the next row goes on with
            // the same prepared statement.
            if (m_retaining)
                m_conn.commitRetaining();
        }
    }

private:
    bool m_retaining;
    Connection m_conn;
    std::unique_ptr<Query> m_q;
    // Taken once per object, so reading the clock is not part of the time per row.
    const QDateTime m_now = QDateTime::currentDateTime();
    Query::Param bnr, onrSoll, knrSoll, onrHaben, knrHaben, datum, betrag, mwst, mwstBetrag, buText, belegNr, soll, opBetrag,
        zahlBnr, artSoll, artHaben, kstrSoll, kstrHaben, erfasst, verwNr;
};

// The same through the names, as a caller binds a statement it runs once.
class LayerByNameWay
{
public:
    explicit LayerByNameWay(bool retaining)
        : m_retaining(retaining)
    {
        m_conn.attach(ConnectParams{env().path});
        m_q = std::make_unique<Query>(m_conn, QString::fromLatin1(kInsertNamed));
    }
    ~LayerByNameWay()
    {
        m_q.reset();
        m_conn.commit();
    }
    // Binds the values of LayerWay::rows, but every bind passes a name, 20 per row, so the gap
    // between the two ways is mainly the price of finding parameters by name.
    void rows(int n)
    {
        Query& q = *m_q;
        for (int i = 0; i < n; ++i) {
            const int k = g_nextKey++;
            q.bind("BNR", k).bind("ONRSOLL", 1).bind("KNRSOLL", 100000 + k % 500).bind("ONRHABEN", 1).bind("KNRHABEN", 1200);
            q.bind("DATUM", QDate(2026, 1, 1).addDays(k % 365)).bind("BETRAG", Decimal{123456 + k, 2});
            q.bind("MWST", Decimal{190000, 4}).bind("MWSTBETRAG", Decimal{23456, 2});
            q.bind("BUTEXT", QStringLiteral("Miete Januar Müller")).bind("BELEGNR", QStringLiteral("4711"));
            q.bind("SOLL", QStringLiteral("N")).bind("OPBETRAG", Decimal{0, 2}).bind("ZAHLBNR", 0);
            q.bind("ARTSOLL", 60).bind("ARTHABEN", 20).bind("KSTRSOLL", QStringLiteral("B.001.00"));
            q.bind("KSTRHABEN", QStringLiteral("1200")).bind("ERFASST", m_now).bind("VERWNR", 1);
            q.exec();
            if (m_retaining)
                m_conn.commitRetaining();
        }
    }

private:
    bool m_retaining;
    Connection m_conn;
    std::unique_ptr<Query> m_q;
    const QDateTime m_now = QDateTime::currentDateTime();
};

// The same inserts through Firebird's interface with a hand-made message: the floor for any layer.
class BareWay
{
public:
    explicit BareWay(bool retaining)
        : m_retaining(retaining)
        , m_master(Firebird::fb_get_master_interface())
        , m_st(m_master->getStatus())
    {
        using namespace Firebird;
        m_prov = m_master->getDispatcher();
        IUtil* util = m_master->getUtilInterface();
        m_dpb = util->getXpbBuilder(&m_st, IXpbBuilder::DPB, nullptr, 0);
        m_dpb->insertString(&m_st, isc_dpb_user_name, "SYSDBA");
        m_dpb->insertString(&m_st, isc_dpb_lc_ctype, "UTF8");
        const QByteArray path = env().path.toUtf8();
        m_att = m_prov->attachDatabase(&m_st, path.constData(), m_dpb->getBufferLength(&m_st), m_dpb->getBuffer(&m_st));
        m_tpb = util->getXpbBuilder(&m_st, IXpbBuilder::TPB, nullptr, 0);
        m_tpb->insertTag(&m_st, isc_tpb_write);
        m_tpb->insertTag(&m_st, isc_tpb_read_committed);
        m_tpb->insertTag(&m_st, isc_tpb_rec_version);
        // With nowait a lock conflict fails at once. The other ways may hold open transactions on
        // the same table, so waiting could hang the run on its single thread.
        m_tpb->insertTag(&m_st, isc_tpb_nowait);
        m_tra = m_att->startTransaction(&m_st, m_tpb->getBufferLength(&m_st), m_tpb->getBuffer(&m_st));
        // Firebird's own interface knows only positional markers, so each :NAME becomes a question
        // mark: \"VALUES (:BNR, :ONRSOLL\" turns into \"VALUES (?, ?\".
        const QByteArray sql = QString::fromLatin1(kInsertNamed)
                                   .replace(QRegularExpression(QStringLiteral(":[A-Z]+")), QStringLiteral("?"))
                                   .toUtf8();
        // Length 0 tells Firebird that the text ends at its null byte; 3 is the SQL dialect.
        m_stmt = m_att->prepare(&m_st, m_tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        m_meta = m_stmt->getInputMetadata(&m_st);
        m_buf.resize(m_meta->getMessageLength(&m_st));
        const unsigned n = m_meta->getCount(&m_st);
        m_off.resize(n);
        // The offsets are kept so that filling a row needs no metadata call for them. Each null
        // indicator is set to 0, meaning not null, once for all rows: the buffer is reused and
        // nothing writes to the indicators later.
        for (unsigned i = 0; i < n; ++i) {
            m_off[i] = m_meta->getOffset(&m_st, i);
            *reinterpret_cast<short*>(&m_buf[m_meta->getNullOffset(&m_st, i)]) = 0;
        }
    }
    ~BareWay()
    {
        // The transaction ends first, then the statement is freed, and the attachment they belong
        // to goes after both. A successful commit, free or detach also gives up its interface, so
        // no release follows; the metadata and the provider need one, the builders a dispose.
        m_tra->commit(&m_st);
        m_meta->release();
        m_stmt->free(&m_st);
        m_att->detach(&m_st);
        m_dpb->dispose();
        m_tpb->dispose();
        m_prov->release();
    }
    void rows(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int k = g_nextKey++;
            putInt(0, k);
            putInt(1, 1);
            putInt(2, 100000 + k % 500);
            putInt(3, 1);
            putInt(4, 1200);
            putInt(5, 60676 + k % 365); // ISC_DATE
            // NUMERIC(18,2) travels as a 64-bit integer in hundredths, so 123457 stands for
            // 1234.57. The width must match the column, since the put methods copy a fixed 4 or 8
            // bytes.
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
            std::memcpy(&m_buf[m_off[18]], &ts, sizeof ts);
            putInt(19, 1);
            // The output metadata and buffer are null because the insert returns no row.
            m_stmt->execute(&m_st, m_tra, m_meta, m_buf.data(), nullptr, nullptr);
            if (m_retaining)
                m_tra->commitRetaining(&m_st);
        }
    }

private:
    void putInt(unsigned i, int32_t v) { std::memcpy(&m_buf[m_off[i]], &v, 4); }
    void putI64(unsigned i, int64_t v) { std::memcpy(&m_buf[m_off[i]], &v, 8); }
    // Writes text in the form the message expects; s must fit the field, as its length is not
    // compared with it. The length counts bytes: the posting text has 19 characters but 20 bytes
    // in UTF-8.
    void putStr(unsigned i, const char* s)
    {
        const unsigned short len = static_cast<unsigned short>(std::strlen(s));
        // The lowest bit of the type only says whether the field may be null, so it is masked off
        // before comparing. A varying field holds a two-byte length followed by the text.
        if ((m_meta->getType(&m_st, i) & ~1u) == SQL_VARYING) {
            std::memcpy(&m_buf[m_off[i]], &len, 2);
            std::memcpy(&m_buf[m_off[i] + 2], s, len);
        } else {
            // A fixed field has no length prefix, so it is filled with blanks first; that also
            // wipes what the previous row left there.
            std::memset(&m_buf[m_off[i]], ' ', m_meta->getLength(&m_st, i));
            std::memcpy(&m_buf[m_off[i]], s, len);
        }
    }

    bool m_retaining;
    Firebird::IMaster* m_master;
    // Must stay declared after m_master, because members are initialised in the order of
    // declaration and this one is made from it.
    Firebird::ThrowStatusWrapper m_st;
    Firebird::IProvider* m_prov = nullptr;
    Firebird::IXpbBuilder* m_dpb = nullptr;
    Firebird::IXpbBuilder* m_tpb = nullptr;
    Firebird::IAttachment* m_att = nullptr;
    Firebird::ITransaction* m_tra = nullptr;
    Firebird::IStatement* m_stmt = nullptr;
    Firebird::IMessageMetadata* m_meta = nullptr;
    std::vector<unsigned char> m_buf;
    std::vector<unsigned> m_off;
};

/// The three ways in turns on one table, each with its own attachment and statement.
void BM_Inserts(benchmark::State& state)
{
    // Each call builds three fresh ways and destroys them on return, so their last commits are
    // done before main counts.
    const bool retaining = state.range(0) != 0;
    BareWay bare(retaining);
    LayerWay layer(retaining);
    LayerByNameWay byName(retaining);
    kovaro::bench::runInterleaved(state,
                                  {{"Bare", [&](int n) { bare.rows(n); }},
                                   {"Layer", [&](int n) { layer.rows(n); }},
                                   {"LayerByName", [&](int n) { byName.rows(n); }}},
                                  rowsPerTurn(), retaining ? "retaining" : "one-transaction");
}

} // namespace

void registerBenchmarks()
{
    // KOVARO_BENCH_ROWS=n: n rounds exactly, for counting instructions under callgrind
    // (bench/instructions.sh), where a timed run would take far too long.
    const int rounds = qEnvironmentVariableIntValue("KOVARO_BENCH_ROWS") > 0
                           ? std::max(1, qEnvironmentVariableIntValue("KOVARO_BENCH_ROWS") / rowsPerTurn())
                           : kovaro::bench::size(40, 2);
    // The count of rounds is fixed, so the library does not repeat the function to find one. With
    // 500 rows per turn, KOVARO_BENCH_ROWS=2000 gives 4 rounds, and 100 still gives 1 through the
    // lower bound.
    benchmark::RegisterBenchmark("BM_Inserts", BM_Inserts)
        ->Arg(0)
        ->Arg(1)
        ->ArgName("retaining")
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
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
    // A new connection sees committed rows only, so this also checks that every way's commit went
    // through.
    c.attach(ConnectParams{env().path});
    Query q(c, QStringLiteral("SELECT COUNT(*) FROM BENCH_BUCHUNG"));
    q.execFirst();
    const int64_t rows = toInt(q.value(0));
    q.close();
    c.commit();
    kovaro::bench::expectSane(rows == g_nextKey - 1, QStringLiteral("%1 rows for %2 inserts").arg(rows).arg(g_nextKey - 1));
    return kovaro::bench::finish();
}
