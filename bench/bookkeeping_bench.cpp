// The books of a realistic installation: 50 houses with 2,000 units and 1,000,000 postings over ten
// years (monthly target postings split by payment kind and their payments, supplier invoices and
// their payments, bank costs; the first ten houses share one bank). The generated database is kept
// beside this program (or in KOVARO_BENCH_BOOK_DIR) and reused; a change of the schema brings a copy
// up to date through the structure upgrade rather than making the book anew. Each run works on a copy.
//
//   (a) payments of open items through TDM_2::WriteBuchung beside the same work in plain SQL, in turns
//   (b) balances up to a date and open items of one account, of the busiest account and of the
//       shared bank (p95_ms counters; page fetches and reads per call, which the load does not move)
//   (c) the recomputation of the stored balances of one house and of the whole book; renumbering a
//       resident's account; the index statistics as the start checks them and as a restore renews them
//   (d) the bookkeeping lists with their sums: the bank overview of the shared bank, the account
//       statement and payment overview of the busiest personal account, the journal (both views)
//       and the cash-basis journal of the busiest house, each over a year
//   (d2) the lists page's refresh as the user waits for it (builder, grid model, grid shown): the
//       account statement of the busiest account, the journal of the busiest house over a year, and
//       a switch between the two lists in one grid
//   (f) the resident lists: the selection of all houses' residents, the graduated-rent increases of
//       all houses and the person × days rows of one house (residents, occupant counts and rent steps
//       are added to the work copy first)
//   (e) the year-end closing the oldest year, then every year but the last two, and the balances
//       of (b) again on the book that is left
#include "bookkeeping/dm_2.h"
#include "bookkeeping/jahresabschluss.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/index_statistics.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "foundation/schema.h"
#include "foundation/strukturabgleich.h"
#include "foundation/ui/data_grid.h"
#include "reports/buchungslisten.h"
#include "reports/buchungslisten2.h"
#include "reports/listen_spalten.h"
#include "reports/konto_saldo.h"
#include "reports/personenlisten.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "bench_interleaved.h"
#include "bench_smoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include <unistd.h>

using namespace kovaro;
using db::Decimal;
using db::Query;

namespace {

using kovaro::bench::expectSane;

// Another benchmark program may include this file for the book alone (KOVARO_BOOK_ONLY), with a
// work copy of its own.
#ifndef KOVARO_BOOK_WORK
#define KOVARO_BOOK_WORK "work"
#endif

// The smoke run keeps houses 20 and 30 (the measured ones) and the shared bank, with little else.
// A program that includes this file may ask for a book of fewer houses (KOVARO_BOOK_HAEUSER), kept
// under a name of its own (KOVARO_BOOK_NAME).
#ifndef KOVARO_BOOK_HAEUSER
#define KOVARO_BOOK_HAEUSER 50
#endif
#ifndef KOVARO_BOOK_NAME
#define KOVARO_BOOK_NAME "bookkeeping"
#endif
const int kHaeuser = kovaro::bench::size(KOVARO_BOOK_HAEUSER, std::min(KOVARO_BOOK_HAEUSER, 30));
const int kEinheiten = kovaro::bench::size(40, 2); // per house
constexpr int kErstesJahr = 2015;
// KOVARO_BENCH_JAHRE makes a shorter book (kept apart from the full one) where making the full one
// takes too long on a busy machine; the figures then compare only with each other.
const int kJahre = kovaro::bench::size(qEnvironmentVariableIntValue("KOVARO_BENCH_JAHRE") > 0
                                           ? std::min(10, qEnvironmentVariableIntValue("KOVARO_BENCH_JAHRE"))
                                           : 10,
                                       1);
const int kGemeinsameBank = kHaeuser + 1; // shared by houses 1..10
constexpr int kLieferanten = 20;
constexpr int kGeneratorVersion = 4;
// The book made once and kept; the smoke run keeps its own.
const QString kBookPrefix = kovaro::bench::smoke() ? QStringLiteral(KOVARO_BOOK_NAME "_smoke-") : QStringLiteral(KOVARO_BOOK_NAME "_book-");

QString benchDir()
{
    return QString::fromStdString(std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

/// Where the book is kept and copied: beside the program, or in KOVARO_BENCH_BOOK_DIR (one book for
/// several build folders, on a fast disk such as /dev/shm).
QString bookDir()
{
    const QString dir = qEnvironmentVariable("KOVARO_BENCH_BOOK_DIR");
    if (dir.isEmpty())
        return benchDir();
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

int bankOf(int onr)
{
    return onr <= 10 ? kGemeinsameBank : onr;
}

QString residentText(int u)
{
    return QStringLiteral("B.%1.00").arg(u, 3, 10, QLatin1Char('0'));
}

/// Writes the master data through the data layer and the postings in bulk with the posting
/// triggers off (the generator fills the copied columns itself), then recomputes every balance.
void generate(const QString& path)
{
    db::Connection c;
    c.create(db::ConnectParams{path}, 16384);
    Schema::install(c, Schema::Database::Main);
    c.commit();

    auto exec = [&](const QString& sql) { Query(c, sql).exec(); };
    // The houses' manager.
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME) VALUES (1, 'Verwalter', 'VW')"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (0, 98000, 'Saldovortrag', 30)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (0, 99990, 'Durchlaufende Posten', 30)"));
    for (int l = 1; l <= kLieferanten; ++l)
        exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (%1, %2, 'Lieferant %1')").arg(l).arg(70000 + l));
    for (int bank = 1; bank <= kGemeinsameBank; ++bank)
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ) VALUES (%1, 0, 'Bank %1')").arg(bank));
    for (int h = 1; h <= kHaeuser; ++h) {
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, LEVBANKNR, VERWNR) VALUES (%1, 'Haus %1', %2, 1)").arg(h).arg(bankOf(h)));
        exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, KNR) VALUES (%1, 'Betriebskosten', 11, 60010)").arg(h));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (%1, 1200, 'Bank', 20, %2)").arg(h).arg(bankOf(h)));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, %2, 1200)").arg(h).arg(bankOf(h)));
        for (int k = 0; k < 10; ++k)
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (%1, %2, 'Kosten %2', 1)").arg(h).arg(4000 + 10 * k));
        for (int u = 1; u <= kEinheiten; ++u)
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (%1, %2, %3, %4)").arg(h).arg(u).arg(100000 + 100 * u).arg(200000 + 100 * u));
    }
    c.commit();
    for (const char* trigger : {"BUCHUNG_BIU", "BUCHUNG_AI", "BUCHUNG_AIUD_BANKOP"})
        c.executeImmediate(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(trigger)));
    c.commit();

    Query ins(c, QStringLiteral(
                     "INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, MWST, TEXT, ARTSOLL, ARTHABEN, "
                     "KSTRSOLL, KSTRHABEN, BSTRSOLL, BSTRHABEN, BANKNRSOLL, BANKNRHABEN, OPNR, OPBETRAG, SPLITNR, LASTBANK, ARTOP, KNROP, MWSTOP) "
                     "VALUES (:BNR, :ONRSOLL, :ONRHABEN, :KSOLL, :KHABEN, :DATUM, :DATUM, :BETRAG, :MWST, :TEXT, :ARTSOLL, :ARTHABEN, "
                     ":KSTRSOLL, :KSTRHABEN, :BSTRSOLL, :BSTRHABEN, :BANKNRSOLL, :BANKNRHABEN, :OPNR, :OPBETRAG, :SPLITNR, :LASTBANK, "
                     ":ARTOP, :KNROP, :MWSTOP)"));
    Query kopf(c, QStringLiteral("INSERT INTO SPLITBUCH (BNR, BETRAG, OPBETRAG) VALUES (:BNR, :BETRAG, :OPBETRAG)"));
    int bnr = 0;
    struct Side
    {
        int onr, knr, art;
        QString kstr;
        int bank = -1;
    };
    auto cents = [](int64_t c) { return db::DbValue(Decimal{c, 2}); };
    auto put = [&](const Side& s, const Side& h, const QDate& datum, int64_t betrag, const QString& text, db::DbValue opNr = {},
                   db::DbValue opBetrag = {}, db::DbValue splitNr = {}, db::DbValue lastBank = {}, bool zahlung = false) {
        ++bnr;
        ins.bind("BNR", bnr).bind("ONRSOLL", s.onr).bind("ONRHABEN", h.onr).bind("KSOLL", s.knr).bind("KHABEN", h.knr);
        ins.bind("DATUM", datum).bind("BETRAG", Decimal{betrag, 2}).bind("MWST", Decimal{0, 2}).bind("TEXT", text);
        ins.bind("ARTSOLL", s.art).bind("ARTHABEN", h.art).bind("KSTRSOLL", s.kstr).bind("KSTRHABEN", h.kstr);
        ins.bind("BSTRSOLL", s.bank < 0 ? db::DbValue() : db::DbValue(QStringLiteral("Bank %1").arg(s.bank)));
        ins.bind("BSTRHABEN", h.bank < 0 ? db::DbValue() : db::DbValue(QStringLiteral("Bank %1").arg(h.bank)));
        ins.bind("BANKNRSOLL", s.bank < 0 ? db::DbValue() : db::DbValue(int64_t(s.bank)));
        ins.bind("BANKNRHABEN", h.bank < 0 ? db::DbValue() : db::DbValue(int64_t(h.bank)));
        ins.bind("OPNR", opNr).bind("OPBETRAG", opBetrag).bind("SPLITNR", splitNr).bind("LASTBANK", lastBank);
        ins.bind("ARTOP", zahlung ? db::DbValue(int64_t(0)) : db::DbValue()).bind("KNROP", zahlung ? db::DbValue(int64_t(0)) : db::DbValue());
        ins.bind("MWSTOP", zahlung ? db::DbValue(Decimal{0, 2}) : db::DbValue());
        ins.exec();
        return bnr;
    };

    std::mt19937 rng(4711);
    const QDate letzterMonat(kErstesJahr + kJahre - 1, 12, 1);
    for (int h = 1; h <= kHaeuser; ++h) {
        const int bank = bankOf(h);
        const Side bankSeite{h, 1200, 20, QStringLiteral("1200"), bank};
        for (int y = 0; y < kJahre; ++y) {
            for (int mo = 1; mo <= 12; ++mo) {
                const QDate monat(kErstesJahr + y, mo, 1);
                const bool offen = monat.addMonths(2) > letzterMonat;
                for (int u = 1; u <= kEinheiten; ++u) {
                    const Side bewohner{h, 100000 + 100 * u, 60, residentText(u)};
                    const int64_t miete = 40000 + 500 * u, bk = 15000 + 100 * (u % 7);
                    // Every twentieth resident misses every sixth month.
                    const bool bezahlt = !offen && !(u % 20 == 0 && mo % 6 == 0);
                    const int split = bnr + 1;
                    kopf.bind("BNR", split).bind("BETRAG", Decimal{miete + bk, 2}).bind("OPBETRAG", Decimal{bezahlt ? 0 : miete + bk, 2}).exec();
                    put(bewohner, Side{h, 60000, 10, QStringLiteral("60000")}, monat, miete, QStringLiteral("Miete"), split,
                        cents(bezahlt ? 0 : miete), split, bank);
                    put(bewohner, Side{h, 60010, 11, QStringLiteral("60010")}, monat, bk, QStringLiteral("Betriebskosten"), split,
                        cents(bezahlt ? 0 : bk), split, bank);
                    if (bezahlt)
                        put(bankSeite, bewohner, monat.addDays(2 + u % 8), miete + bk, QStringLiteral("Zahlung Miete"), split, {}, {}, {}, true);
                }
                for (int i = 0; i < 20; ++i) {
                    const int lief = 70001 + int(rng() % kLieferanten);
                    const int kosten = 4000 + 10 * (i % 10);
                    const int64_t betrag = 5000 + int64_t(rng() % 200000);
                    const bool bezahlt = monat.addMonths(1) <= letzterMonat;
                    const Side kostenSeite{h, kosten, 1, QString::number(kosten)};
                    const Side lieferant{0, lief, 71, QString::number(lief)};
                    const int rechnung = put(kostenSeite, lieferant, monat.addDays(i), betrag, QStringLiteral("Rechnung"), bnr + 1,
                                             cents(bezahlt ? 0 : betrag), {}, bank);
                    if (bezahlt)
                        put(lieferant, bankSeite, monat.addDays(i + 14), betrag, QStringLiteral("Zahlung Rechnung"), rechnung, {}, {}, {}, true);
                }
                for (int i = 0; i < 7; ++i)
                    put(Side{h, 4000 + 10 * i, 1, QString::number(4000 + 10 * i)}, bankSeite, monat.addDays(20 + i), 1000 + int64_t(rng() % 50000),
                        QStringLiteral("Bankgebühr"));
            }
        }
        if (h % 10 == 0)
            c.commitRetaining();
    }
    c.commit();
    for (const char* trigger : {"BUCHUNG_BIU", "BUCHUNG_AI", "BUCHUNG_AIUD_BANKOP"})
        c.executeImmediate(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(QLatin1String(trigger)));
    c.executeImmediate(QStringLiteral("ALTER SEQUENCE BUCHUNG_BNR_GEN RESTART WITH %1").arg(bnr));
    c.commit();
    Query(c, QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN")).exec();
    c.commit();
    // The book as the program leaves it after its first start.
    (void)IndexStatistik::aktualisieren(c, nullptr);
    c.commit();
    c.detach();
}

struct Book
{
    QString work;
    std::unique_ptr<TMain_DM> mainDM;
    std::unique_ptr<TDM_2> dm2;

    Book()
    {
        const QString dir = bookDir();
        QString error;
        if (!db::prepareFirebirdEnvironment(benchDir() + QStringLiteral("/firebird"), &error))
            qFatal("%s", qPrintable(error));
        // The book is made once for its generator and size. A book made under an older structure is
        // brought up to date by the program's structure upgrade, as an installation is, and kept
        // beside it: seconds, where making it anew takes many minutes on a busy machine.
        QCryptographicHash art(QCryptographicHash::Sha1);
        art.addData(QByteArray::number(kGeneratorVersion));
        art.addData(QByteArray(QByteArray::number(kHaeuser) + ',' + QByteArray::number(kEinheiten) + ',' + QByteArray::number(kJahre)));
        QCryptographicHash struktur(QCryptographicHash::Sha1);
        for (const QString& script : Schema::scripts(Schema::Database::Main)) {
            QFile f(script);
            if (f.open(QIODevice::ReadOnly))
                struktur.addData(f.readAll());
        }
        const QString stamm = kBookPrefix + QString::fromLatin1(art.result().toHex().left(10));
        const QString cached = dir + u'/' + stamm + u'-' + QString::fromLatin1(struktur.result().toHex().left(10)) + QStringLiteral(".fdb");
        if (!QFile::exists(cached)) {
            QElapsedTimer t;
            t.start();
            // A run that was cut off leaves its file behind; the engine will not create over it.
            const QString tmp = cached + QStringLiteral(".tmp");
            QFile::remove(tmp);
            const QStringList aeltere = QDir(dir).entryList({stamm + QStringLiteral("-*.fdb")}, QDir::Files, QDir::Time);
            if (!aeltere.isEmpty()) {
                QFile::copy(dir + u'/' + aeltere.first(), tmp);
                QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
                db::Connection c;
                c.attach(db::ConnectParams{tmp});
                (void)Strukturabgleich::bringUpToDate(c, Schema::Database::Main);
                c.commit();
                c.detach();
                fprintf(stderr, "brought %s up to date in %.1f s\n", qPrintable(aeltere.first()), double(t.elapsed()) / 1000);
            } else {
                // Books of another generator or size are of no further use.
                for (const QString& old : QDir(dir).entryList({kBookPrefix + QStringLiteral("*.fdb")}))
                    QFile::remove(dir + u'/' + old);
                generate(tmp);
                fprintf(stderr, "generated the book in %.1f s\n", double(t.elapsed()) / 1000);
            }
            QFile::rename(tmp, cached);
        }
        work = dir + u'/' + kBookPrefix + QStringLiteral(KOVARO_BOOK_WORK ".fdb");
        QFile::remove(work);
        QFile::copy(cached, work);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
        // The copy goes to the disk before anything is measured: otherwise the system writes it
        // out during the first benchmarks, and their commits wait behind it.
        {
            QFile copy(work);
            if (copy.open(QIODevice::ReadWrite))
                ::fsync(copy.handle());
        }
        mainDM = std::make_unique<TMain_DM>();
        mainDM->Connect(work);
        dm2 = std::make_unique<TDM_2>(*mainDM);
        // The recomputation at the end of the generation left old versions of every account row and
        // of the banks' open items; a live database has long collected them, so they are collected here
        // before measuring.
        for (const char* table : {"KONTEN", "BANKEN", "SPLITBUCH", "BANKOP"}) {
            Query q(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            q.execFirst();
            q.close();
        }
        conn().commit();
    }
    db::Connection& conn() { return mainDM->IBDatabase1; }
};

Book& book()
{
    static Book b;
    return b;
}

class OhneFortschritt : public ProgressReporter
{
public:
    void setText(const QString&) override {}
    void setStep(double) override {}
    void StepIt() override {}
};

/// A year-end demands the billing periods of every house past the years it closes: they move to the
/// year after the book's last.
[[maybe_unused]] void abrechnungszeitraeumeNachDemBuch(db::Connection& c)
{
    Query(c, QStringLiteral("UPDATE OBJEKTE SET BKVON = :V1, HKVON = :V2 WHERE ONR > 0"))
        .bind("V1", QDate(kErstesJahr + kJahre, 1, 1))
        .bind("V2", QDate(kErstesJahr + kJahre, 1, 1))
        .exec();
    c.commit();
}

#ifndef KOVARO_BOOK_ONLY

/// Open items to pay, made once per run: one per iteration of the payment benchmarks.
std::vector<std::pair<int, int>> g_items; // BNR, resident account (house 20)
size_t g_nextItem = 0;

void makeItems(int count)
{
    if (!g_items.empty())
        return;
    Book& b = book();
    std::array<Money, 9> none{};
    for (int i = 0; i < count; ++i) {
        const int knr = 100000 + 100 * (1 + i % kEinheiten);
        const int bnr = b.dm2->WriteSollstellung(20, knr, QDate(2025, 1, 1), QStringLiteral("N"), 0, Money::fromCents(10000), QStringLiteral("N"),
                                                 QStringLiteral("Bench"), 20, VZArten_Typ{}, none, true, 0, 7);
        g_items.emplace_back(bnr, knr);
    }
    b.conn().commit();
}

std::pair<int, int> nextItem()
{
    if (g_nextItem >= g_items.size())
        throw std::runtime_error("no open items left");
    return g_items[g_nextItem++];
}

const int kZahlungen = kovaro::bench::size(3000, 20);

/// The page work of the book's connection so far, read through a second connection in a
/// transaction of its own (the engine keeps one monitoring snapshot per transaction): a figure of
/// the payments that the machine's load does not change.
struct SeitenArbeit
{
    int64_t fetches = 0, marks = 0, reads = 0, writes = 0;
};

SeitenArbeit seitenArbeit(db::Connection& buch)
{
    Query id(buch, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    id.execFirst();
    const int64_t attachment = db::toInt(id.value(0));
    id.close();
    db::Connection mon;
    mon.attach(buch.params());
    Query q(mon, QStringLiteral("SELECT IO.MON$PAGE_FETCHES, IO.MON$PAGE_MARKS, IO.MON$PAGE_READS, IO.MON$PAGE_WRITES "
                                "FROM MON$ATTACHMENTS A JOIN MON$IO_STATS IO ON IO.MON$STAT_ID = A.MON$STAT_ID "
                                "WHERE A.MON$ATTACHMENT_ID = :ID"));
    q.bind("ID", attachment);
    SeitenArbeit a;
    if (q.execFirst())
        a = {db::toInt(q.value(0)), db::toInt(q.value(1)), db::toInt(q.value(2)), db::toInt(q.value(3))};
    q.close();
    mon.commit();
    return a;
}

/// Page work per payment as counters of the benchmark.
[[maybe_unused]] void seitenZaehler(benchmark::State& state, const SeitenArbeit& vorher, const SeitenArbeit& nachher)
{
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["fetches"] = double(nachher.fetches - vorher.fetches) / n;
    state.counters["marks"] = double(nachher.marks - vorher.marks) / n;
    state.counters["writes"] = double(nachher.writes - vorher.writes) / n;
}

/// One payment of an open item through the program's posting writer.
void zahlungWriteBuchung(bool retaining)
{
    Book& b = book();
    const auto [item, knr] = nextItem();
    TBuchungDaten z;
    z.Onr = 20;
    z.KSoll = 1200, z.KlasseSoll = 20, z.BankSoll = 20;
    z.KHaben = knr, z.KlasseHaben = 60;
    z.Datum = z.WDatum = QDate(2025, 1, 5);
    z.Mwst = 0;
    z.Betrag = Money::fromCents(10000);
    z.Text = QStringLiteral("Zahlung");
    z.Art = 5;
    z.ArtOP = 13, z.KnrOP = 60090, z.MwstOP = 0;
    int op = item;
    benchmark::DoNotOptimize(b.dm2->WriteBuchung(z, op));
    if (retaining)
        b.conn().commitRetaining();
}

/// The same payment in plain SQL: the floor for the writer.
void zahlungPlainSql(bool retaining)
{
    db::Connection& c = book().conn();
    const auto [item, knr] = nextItem();
    const int64_t bnr = c.nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN"));
    Query up(c, QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - :RB WHERE BNR = :BNR"));
    up.bind("RB", Decimal{10000, 2}).bind("BNR", item).exec();
    Query ins(c, QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, MWST, TEXT, "
                                "BANKNRSOLL, OPNR, ARTOP, KNROP, MWSTOP) VALUES (:BNR, :ONRSOLL, :ONRHABEN, :KSOLL, :KHABEN, :DATUM, "
                                ":WDATUM, :BETRAG, :MWST, :TEXT, :BANKNRSOLL, :OPNR, :ARTOP, :KNROP, :MWSTOP)"));
    ins.bind("BNR", bnr).bind("ONRSOLL", 20).bind("ONRHABEN", 20).bind("KSOLL", 1200).bind("KHABEN", knr);
    ins.bind("DATUM", QDate(2025, 1, 5)).bind("WDATUM", QDate(2025, 1, 5)).bind("BETRAG", Decimal{10000, 2});
    ins.bind("MWST", Decimal{0, 2}).bind("TEXT", QStringLiteral("Zahlung")).bind("BANKNRSOLL", 20).bind("OPNR", item);
    ins.bind("ARTOP", 13).bind("KNROP", 60090).bind("MWSTOP", Decimal{0, 2}).exec();
    if (retaining)
        c.commitRetaining();
}

constexpr int kZahlungenJeZug = 100;

/// Payments through WriteBuchung and in plain SQL in turns (bench_interleaved.h), with the page
/// work per payment of each way, read between the turns where it is not timed.
void BM_Zahlung(benchmark::State& state)
{
    const bool retaining = state.range(0) != 0;
    const int zug = std::min(kZahlungenJeZug, kZahlungen);
    makeItems(4 * kZahlungen);
    Book& b = book();
    SeitenArbeit summe[2], vorher;
    int zuege[2] = {0, 0};
    const auto weg = [&](int w, void (*zahlung)(bool)) {
        kovaro::bench::Way way;
        way.name = w == 0 ? "WriteBuchung" : "PlainSql";
        way.before = [&] { vorher = seitenArbeit(b.conn()); };
        way.turn = [=](int n) {
            for (int i = 0; i < n; ++i)
                zahlung(retaining);
        };
        way.after = [&, w] {
            b.conn().commit();
            const SeitenArbeit nachher = seitenArbeit(b.conn());
            summe[w].fetches += nachher.fetches - vorher.fetches;
            summe[w].marks += nachher.marks - vorher.marks;
            summe[w].writes += nachher.writes - vorher.writes;
            ++zuege[w];
        };
        return way;
    };
    kovaro::bench::runInterleaved(state, {weg(0, zahlungWriteBuchung), weg(1, zahlungPlainSql)}, zug,
                                  retaining ? "retaining" : "one-transaction");
    for (int w = 0; w < 2; ++w) {
        const double n = double(std::max(1, zuege[w] * zug));
        const std::string name = w == 0 ? "WriteBuchung" : "PlainSql";
        state.counters[name + "_fetches"] = double(summe[w].fetches) / n;
        state.counters[name + "_marks"] = double(summe[w].marks) / n;
        state.counters[name + "_writes"] = double(summe[w].writes) / n;
    }
}
BENCHMARK(BM_Zahlung)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("retaining")
    ->Iterations(std::max(1, kZahlungen / std::min(kZahlungenJeZug, kZahlungen)))
    ->Unit(benchmark::kMillisecond);

/// The page fetches and the pages read from the file by this attachment so far. The monitoring
/// tables are a snapshot per transaction: the reading transaction is committed first.
std::pair<double, double> pageStatistik()
{
    db::Connection& c = book().conn();
    c.commit();
    Query q(c, QStringLiteral("SELECT I.MON$PAGE_FETCHES, I.MON$PAGE_READS FROM MON$ATTACHMENTS A "
                              "JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.execFirst();
    const std::pair<double, double> r{double(db::toInt(q.value(0))), double(db::toInt(q.value(1)))};
    q.close();
    c.commit();
    return r;
}

/// Runs `call` for each of `args`, timing every call, and reports the 95th percentile, and per call
/// the page fetches and the pages read from the file (figures the machine's load does not move).
template <typename Arg, typename F>
void percentile(benchmark::State& state, const std::vector<Arg>& args, F call)
{
    book(); // made or copied before the first call is timed
    const auto vorher = pageStatistik();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (const Arg& a : args) {
            QElapsedTimer t;
            t.start();
            call(a);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    const auto nachher = pageStatistik();
    const double aufrufe = double(ms.size() * size_t(state.iterations()));
    state.counters["fetches"] = (nachher.first - vorher.first) / aufrufe;
    state.counters["reads"] = (nachher.second - vorher.second) / aufrufe;
    std::sort(ms.begin(), ms.end());
    state.counters["p95_ms"] = kovaro::bench::percentile(ms, 95);
    state.counters["max_ms"] = ms.back();
    state.counters["calls"] = double(ms.size());
}

struct Konto
{
    int onr, knr, klasse;
    QDate datum;
};

std::vector<Konto> residents(int count)
{
    std::mt19937 rng(11);
    std::vector<Konto> out;
    for (int i = 0; i < count; ++i)
        out.push_back({1 + int(rng() % kHaeuser), 100000 + 100 * (1 + int(rng() % kEinheiten)), 60,
                       QDate(kErstesJahr, 1, 1).addDays(int(rng() % (365 * kJahre)))});
    return out;
}

/// The house account with the most postings in the book's years. The payment benchmarks, which run
/// before, post 12,000 payments onto one account after the last year; counting them would make that
/// account the busiest one whenever they ran first.
Konto busiest()
{
    Query q(book().conn(), QStringLiteral("SELECT FIRST 1 ONRSOLL, KSOLL, COUNT(*) FROM BUCHUNG WHERE ONRSOLL > 0 AND DATUM < :ENDE "
                                          "GROUP BY ONRSOLL, KSOLL ORDER BY 3 DESC"));
    q.bind("ENDE", QDate(kErstesJahr + kJahre, 1, 1));
    q.execFirst();
    Konto k{int(q.asInt(QStringLiteral("ONRSOLL"))), int(q.asInt(QStringLiteral("KSOLL"))), 20, QDate(2024, 7, 1)};
    q.close();
    return k;
}

void BM_KontoVortragBewohner(benchmark::State& state)
{
    percentile(state, residents(kovaro::bench::size(500, 20)), [](const Konto& k) { benchmark::DoNotOptimize(book().dm2->GetKontoVortrag(k.onr, k.knr, k.datum, k.klasse, false)); });
}
BENCHMARK(BM_KontoVortragBewohner)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KontoSaldoAltBewohner(benchmark::State& state)
{
    percentile(state, residents(kovaro::bench::size(500, 20)), [](const Konto& k) { benchmark::DoNotOptimize(book().dm2->GetKontoSaldoAlt(k.onr, k.knr, k.datum, true, false)); });
}
BENCHMARK(BM_KontoSaldoAltBewohner)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OffenePostenBewohner(benchmark::State& state)
{
    percentile(state, residents(kovaro::bench::size(500, 20)), [](const Konto& k) {
        Query q(book().conn(), QStringLiteral("SELECT * FROM OFFENE_SOLLSTELLUNGEN_KONTO(:IONR, :IKNR, :ISSOLL, :BANKNR)"));
        q.bind("IONR", k.onr).bind("IKNR", k.knr).bind("ISSOLL", QStringLiteral("J")).bind("BANKNR", bankOf(k.onr));
        int n = 0;
        for (q.exec(); q.next();)
            ++n;
        benchmark::DoNotOptimize(n);
    });
}
BENCHMARK(BM_OffenePostenBewohner)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KontoVortragBusiest(benchmark::State& state)
{
    const Konto k = busiest();
    state.SetLabel(QStringLiteral("house %1 account %2").arg(k.onr).arg(k.knr).toStdString());
    const std::vector<QDate> dates{QDate(2024, 7, 1), QDate(2020, 1, 1), QDate(2016, 7, 1)};
    std::vector<QDate> args;
    for (int i = 0; i < 20; ++i)
        args.push_back(dates[size_t(i) % dates.size()]);
    percentile(state, args, [&](const QDate& d) { benchmark::DoNotOptimize(book().dm2->GetKontoVortrag(k.onr, k.knr, d, k.klasse, false)); });
}
BENCHMARK(BM_KontoVortragBusiest)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BankSaldoGemeinsam(benchmark::State& state)
{
    const std::vector<QDate> dates{QDate(2024, 7, 1), QDate(2020, 1, 1), QDate(2016, 7, 1), QDate(2025, 1, 1)};
    std::vector<QDate> args;
    for (int i = 0; i < 20; ++i)
        args.push_back(dates[size_t(i) % dates.size()]);
    percentile(state, args, [](const QDate& d) {
        Query q(book().conn(), QStringLiteral("SELECT SALDO FROM BANKSALDO_ALT(:B, :D)"));
        q.bind("B", kGemeinsameBank).bind("D", d);
        q.execFirst();
        benchmark::DoNotOptimize(q.asDecimal(QStringLiteral("SALDO")));
        q.close();
    });
}
BENCHMARK(BM_BankSaldoGemeinsam)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OffeneSollstellungenGemeinsam(benchmark::State& state)
{
    const std::vector<int> args(kovaro::bench::size(20, 5), kGemeinsameBank);
    int rows = 0;
    percentile(state, args, [&](int bank) {
        Query q(book().conn(), QStringLiteral("SELECT * FROM OFFENE_SOLLSTELLUNGEN(:BANKNR, :DTVON, :DTBIS)"));
        q.bind("BANKNR", bank).bind("DTVON", QDate(1900, 1, 1)).bind("DTBIS", QDate(2100, 1, 1));
        rows = 0;
        for (q.exec(); q.next();)
            ++rows;
    });
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OffeneSollstellungenGemeinsam)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KontostaendeHaus(benchmark::State& state)
{
    const int onr = int(state.range(0));
    db::Connection& c = book().conn();
    state.counters["postings"] = double(db::toInt(
        [&] {
            Query q(c, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = :O OR ONRHABEN = :O"));
            q.bind("O", onr);
            q.execFirst();
            auto v = q.value(0);
            q.close();
            return v;
        }()));
    for (auto _ : state) {
        Query q(c, QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIERENOBJ(:ONR)"));
        q.bind("ONR", onr).exec();
        c.commit();
    }
}
BENCHMARK(BM_KontostaendeHaus)->Arg(1)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_KontostaendeAlle(benchmark::State& state)
{
    db::Connection& c = book().conn();
    for (auto _ : state) {
        Query(c, QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN")).exec();
        c.commit();
    }
}
BENCHMARK(BM_KontostaendeAlle)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A resident's account renumbered and back (a resident change): its postings and the payments
/// naming it as their item's counter account follow.
void BM_KontoUmnummerieren(benchmark::State& state)
{
    db::Connection& c = book().conn();
    const int alt = 100000 + 100 * std::min(7, kEinheiten), neu = alt + 1;
    Query um(c, QStringLiteral("UPDATE KONTEN SET KNR = :NEU WHERE ONR = 20 AND KNR = :ALT"));
    std::vector<int> args(4, 0);
    percentile(state, args, [&](int) {
        um.bind("NEU", neu).bind("ALT", alt).exec();
        um.bind("NEU", alt).bind("ALT", neu).exec();
        c.commit();
    });
}
BENCHMARK(BM_KontoUmnummerieren)->Iterations(1)->Unit(benchmark::kMillisecond);

/// 0 the check of every start (nothing is stale on the book), 1 every index recomputed, as after
/// a restore, an import or the year-end.
void BM_IndexStatistik(benchmark::State& state)
{
    db::Connection& c = book().conn();
    const auto umfang = state.range(0) == 0 ? IndexStatistik::Umfang::NurVeraltete : IndexStatistik::Umfang::Alle;
    int indizes = 0;
    for (auto _ : state)
        indizes = IndexStatistik::aktualisieren(c, nullptr, umfang).indizes;
    c.commit();
    state.counters["indexes"] = indizes;
}
BENCHMARK(BM_IndexStatistik)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Every open item made for the payment benchmarks was paid in full by one of the two ways.
void checkPayments()
{
    if (g_items.empty())
        return;
    expectSane(g_nextItem == g_items.size(), QStringLiteral("%1 of %2 open items paid").arg(g_nextItem).arg(g_items.size()));
    Query q(book().conn(), QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE BNR = :BNR"));
    for (size_t i = 0; i < g_nextItem; ++i) {
        q.bind("BNR", g_items[i].first);
        const bool found = q.execFirst();
        const Decimal rest = found ? q.asDecimal(QStringLiteral("OPBETRAG")) : Decimal{-1, 2};
        q.close();
        if (rest.units != 0) {
            expectSane(false, QStringLiteral("open item %1 still open").arg(g_items[i].first));
            break;
        }
    }
    book().conn().commit();
}

// --- (d) the bookkeeping lists ------------------------------------------------------------------------------

TU1_DM& listen()
{
    // Made after the book, so that it goes before the book at exit.
    static TU1_DM& u1 = [] () -> TU1_DM& {
        static TU1_DM dm(*book().mainDM);
        SetKontoSaldoAltQuelle([](int onr, int knr, const QDate& datum, bool mitSoll, bool nachW) {
            return book().dm2->GetKontoSaldoAlt(onr, knr, datum, mitSoll, nachW);
        });
        return dm;
    }();
    return u1;
}

ListenAuswahl jahr(int onr)
{
    ListenAuswahl a;
    a.haus = onr;
    a.von = QDate(kErstesJahr + kJahre - 1, 1, 1);
    a.bis = QDate(kErstesJahr + kJahre - 1, 12, 31);
    return a;
}

/// The house and personal account with the most postings.
std::pair<int, int> meistgebucht(const char* bedingung)
{
    Query q(book().conn(), QStringLiteral("SELECT FIRST 1 ONRSOLL, KSOLL, COUNT(*) FROM BUCHUNG WHERE %1 GROUP BY ONRSOLL, KSOLL "
                                          "ORDER BY 3 DESC").arg(QLatin1String(bedingung)));
    q.execFirst();
    const std::pair<int, int> r{int(q.asInt(QStringLiteral("ONRSOLL"))), int(q.asInt(QStringLiteral("KSOLL")))};
    q.close();
    return r;
}

int meistgebuchtesHaus()
{
    Query q(book().conn(), QStringLiteral("SELECT FIRST 1 ONRSOLL, COUNT(*) FROM BUCHUNG WHERE ONRSOLL > 0 GROUP BY ONRSOLL ORDER BY 2 DESC"));
    q.execFirst();
    const int onr = int(q.asInt(QStringLiteral("ONRSOLL")));
    q.close();
    return onr;
}

void BM_ListeBankUebersicht(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    ListenAuswahl a = jahr(1);
    a.bankNr = kGemeinsameBank;
    percentile(state, std::vector<int>(3, 0), [&](int) { benchmark::DoNotOptimize(FillUebersichtBankkonto(u1, a)); });
    state.counters["rows"] = double(u1.UebersichtBankkontoProcIBQuery.rowCount());
    expectSane(u1.UebersichtBankkontoProcIBQuery.rowCount() > 0, "the shared bank lists no postings");
}
BENCHMARK(BM_ListeBankUebersicht)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeKontoauszug(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const auto [onr, knr] = meistgebucht("KSOLL >= 100000 AND ONRSOLL > 0");
    ListenAuswahl a = jahr(onr);
    a.konto = knr;
    a.mitSollstellungen = true;
    state.SetLabel(QStringLiteral("house %1 account %2").arg(onr).arg(knr).toStdString());
    percentile(state, std::vector<int>(5, 0), [&](int) { benchmark::DoNotOptimize(FillKontoauszug(u1, a)); });
    state.counters["rows"] = double(u1.KAuszugIBQuery.rowCount());
}
BENCHMARK(BM_ListeKontoauszug)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeZahlungsuebersicht(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const auto [onr, knr] = meistgebucht("KSOLL >= 100000 AND ONRSOLL > 0");
    ListenAuswahl a = jahr(onr);
    a.konto = knr;
    a.zahlungChronologisch = state.range(0) == 1;
    percentile(state, std::vector<int>(5, 0), [&](int) { benchmark::DoNotOptimize(FillZahlungsuebersicht(u1, a)); });
    state.counters["rows"] = double(u1.ZahlUebersichtIBQuery.rowCount());
}
BENCHMARK(BM_ListeZahlungsuebersicht)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

/// 0 the simple view of the asset accounts, 1 their double-entry view, 2 all classes.
void BM_ListeJournal(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    ListenAuswahl a = jahr(meistgebuchtesHaus());
    a.kontoVon = 0;
    a.kontoBis = 999999;
    a.klasse = state.range(0) == 2 ? QStringLiteral("Alle Kontenklassen") : QStringLiteral("Bestandskonten (A)");
    a.doppelteBuchfuehrung = state.range(0) != 0;
    state.SetLabel(QStringLiteral("house %1").arg(a.haus).toStdString());
    int rows = 0;
    percentile(state, std::vector<int>(3, 0), [&](int) {
        ListenAuswahl b = a;
        const Journalsummen j = FillJournal(u1, b, false);
        rows = (j.volleAnsicht ? u1.JournalIBQuery : u1.JournalEinfachIBQuery).rowCount();
    });
    state.counters["rows"] = double(rows);
    expectSane(rows > 0, "the journal lists no postings");
}
BENCHMARK(BM_ListeJournal)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeEinAus(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    ListenAuswahl a = jahr(meistgebuchtesHaus());
    a.eKontoVon = a.aKontoVon = 0;
    a.eKontoBis = a.aKontoBis = 99999;
    a.nachKonten = state.range(0) == 1;
    percentile(state, std::vector<int>(3, 0), [&](int) {
        ListenAuswahl b = a;
        benchmark::DoNotOptimize(FillJournalEinAus(u1, b));
    });
    state.counters["rows"] = double(u1.ListenIBQuery.rowCount());
}
BENCHMARK(BM_ListeEinAus)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeOffenePostenAlle(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    ListenAuswahl a = jahr(1);
    a.gesamterZeitraum = true;
    OPListeOptionen o;
    o.alleObjekte = true;
    Money offen;
    percentile(state, std::vector<int>(3, 0), [&](int) { offen = FillOPListe(u1, a, o).summeOffen; });
    state.counters["rows"] = double(u1.OPListeIBQuery.rowCount());
    expectSane(u1.OPListeIBQuery.rowCount() > 0 && offen != Money(), "the open items of all houses are empty");
}
BENCHMARK(BM_ListeOffenePostenAlle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeSaldenliste(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl a = jahr(meistgebuchtesHaus());
    percentile(state, std::vector<int>(3, 0), [&](int) { benchmark::DoNotOptimize(FillSaldenliste(u1, a, {})); });
    state.counters["rows"] = double(u1.SaldenlisteIBQuery.rowCount());
    expectSane(u1.SaldenlisteIBQuery.rowCount() > 0, "the balance list is empty");
}
BENCHMARK(BM_ListeSaldenliste)->Iterations(1)->Unit(benchmark::kMillisecond);

/// 0 accrual, 1 cash.
void BM_ListeEinnahmen(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl a = jahr(meistgebuchtesHaus());
    EinnahmenOptionen o;
    o.sollBuchhaltung = state.range(0) == 0;
    percentile(state, std::vector<int>(3, 0), [&](int) { benchmark::DoNotOptimize(FillEinnahmen(u1, a, o, VZArten_Typ{})); });
    state.counters["rows"] = double(u1.EinnIBQuery.rowCount());
}
BENCHMARK(BM_ListeEinnahmen)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeFinanzstatus(benchmark::State& state)
{
    FinanzstatusAuswahl f;
    f.alleObjekte = true;
    f.datum = jahr(1).bis;
    int rows = 0;
    percentile(state, std::vector<int>(3, 0), [&](int) { rows = int(FillFinanzstatus(book().conn(), f).zeilen.size()); });
    state.counters["rows"] = double(rows);
    expectSane(rows > 0, "the financial status lists no asset account");
}
BENCHMARK(BM_ListeFinanzstatus)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeEinzelkontoauszug(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const auto [onr, knr] = meistgebucht("KSOLL >= 100000 AND ONRSOLL > 0");
    const ListenAuswahl a = jahr(onr);
    EinzelkontoOptionen o;
    o.konto = knr;
    percentile(state, std::vector<int>(5, 0), [&](int) { benchmark::DoNotOptimize(FillEinzelkontoauszug(u1, a, o)); });
    state.counters["rows"] = double(u1.EinzKausIBQuery.rowCount());
}
BENCHMARK(BM_ListeEinzelkontoauszug)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListeKontenblatt(benchmark::State& state)
{
    const auto [onr, knr] = meistgebucht("KSOLL >= 100000 AND ONRSOLL > 0");
    percentile(state, std::vector<int>(5, 0), [&](int) {
        benchmark::DoNotOptimize(FillKontenblatt(book().conn(), onr, knr, jahr(onr).bis.year(), false, false));
    });
}
BENCHMARK(BM_ListeKontenblatt)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- (d2) the lists page's refresh as the user waits for it: builder, grid model, grid shown --------------

/// One grid and its model, loaded the way the lists page loads a view.
struct Raster
{
    DatasetTableModel model;
    DataGrid grid;
    Raster()
    {
        grid.setModel(&model);
        grid.resize(1000, 600);
        grid.show();
    }
    void zeige(const QString& view, ReportDataset& rows)
    {
        QStringList felder;
        model.clear();
        for (const ListenSpalte& sp : ListenSpalten(view)) {
            felder << sp.feld;
            model.setCaption(sp.feld, sp.caption);
        }
        model.setFields(felder);
        grid.setViewName(view);
        model.load(rows);
        QApplication::processEvents();
    }
};

Raster& raster()
{
    // The grid needs a widget application; the other benchmarks run without one.
    // Both live until the process ends: their destructors would run after the book's and the
    // platform's own clean-up at exit.
    if (!qApp) {
        static int argc = 1;
        static char name[] = "bookkeeping_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    static Raster* r = new Raster;
    return *r;
}

void kontoauszug(TU1_DM& u1, const ListenAuswahl& a)
{
    FillKontoauszug(u1, a);
    raster().zeige(QStringLiteral("cxGridListenDBTableViewKontoauszug"), u1.KAuszugIBQuery);
}

void journal(TU1_DM& u1, const ListenAuswahl& a)
{
    ListenAuswahl b = a;
    const Journalsummen j = FillJournal(u1, b, false);
    raster().zeige(QStringLiteral("cxGridListenDBTableViewJournal"), j.volleAnsicht ? u1.JournalIBQuery : u1.JournalEinfachIBQuery);
}

ListenAuswahl kontoauszugAuswahl()
{
    const auto [onr, knr] = meistgebucht("KSOLL >= 100000 AND ONRSOLL > 0");
    ListenAuswahl a = jahr(onr);
    a.konto = knr;
    a.mitSollstellungen = true;
    return a;
}

ListenAuswahl journalAuswahl()
{
    ListenAuswahl a = jahr(meistgebuchtesHaus());
    a.kontoVon = 0;
    a.kontoBis = 999999;
    a.klasse = QStringLiteral("Alle Kontenklassen");
    return a;
}

void BM_ListenRefreshKontoauszug(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl a = kontoauszugAuswahl();
    state.SetLabel(QStringLiteral("house %1 account %2").arg(a.haus).arg(a.konto).toStdString());
    percentile(state, std::vector<int>(5, 0), [&](int) { kontoauszug(u1, a); });
    state.counters["rows"] = double(raster().model.rowCount());
    expectSane(raster().model.rowCount() > 0, "the account statement shows no rows");
}
BENCHMARK(BM_ListenRefreshKontoauszug)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ListenRefreshJournal(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl a = journalAuswahl();
    state.SetLabel(QStringLiteral("house %1").arg(a.haus).toStdString());
    percentile(state, std::vector<int>(3, 0), [&](int) { journal(u1, a); });
    state.counters["rows"] = double(raster().model.rowCount());
    expectSane(raster().model.rowCount() > 0, "the journal shows no rows");
}
BENCHMARK(BM_ListenRefreshJournal)->Iterations(1)->Unit(benchmark::kMillisecond);

/// From the journal to the account statement and back: each switch fills the other list.
void BM_ListenWechsel(benchmark::State& state)
{
    TU1_DM& u1 = listen();
    const ListenAuswahl k = kontoauszugAuswahl();
    const ListenAuswahl j = journalAuswahl();
    percentile(state, std::vector<int>{0, 1, 0, 1, 0, 1}, [&](int welche) {
        if (welche == 0)
            kontoauszug(u1, k);
        else
            journal(u1, j);
    });
}
BENCHMARK(BM_ListenWechsel)->Iterations(1)->Unit(benchmark::kMillisecond);


// --- (f) the resident lists ------------------------------------------------------------------------------

/// Gives every unit a current resident (account, master data, two occupant counts), every other one
/// a graduated rent with steps in the last year. Once per run, on the work copy.
void personenAnlegen()
{
    static const bool angelegt = [] {
        db::Connection& c = book().conn();
        Query konto(c, QStringLiteral("UPDATE OR INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (:ONR, :KNR, :KNRSTR, :KBEZ, 60) "
                                      "MATCHING (ONR, KNR)"));
        Query bew(c, QStringLiteral("UPDATE OR INSERT INTO BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, VBEGINN, STAFFEL, Z1, MIETE1, MIETDATUM1, "
                                    "MIETE2, MIETDATUM2, MIETE3, MIETDATUM3) VALUES (:ONR, :KNR, :ENR, 'Vorname', :BNAME, :VBEGINN, "
                                    ":STAFFEL, 500, 500, :D1, 520, :D2, 540, :D3) MATCHING (ONR, KNR)"));
        Query pers(c, QStringLiteral("INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) VALUES (:LFNR, :ONR, :KNR, :ANZ, :AB, 1)"));
        const int letztes = kErstesJahr + kJahre - 1;
        int lfnr = 0;
        for (int h = 1; h <= kHaeuser; ++h)
            for (int u = 1; u <= kEinheiten; ++u) {
                const int knr = 100000 + 100 * u;
                const QString name = QStringLiteral("Bewohner %1/%2").arg(h).arg(u);
                konto.bind("ONR", h).bind("KNR", knr).bind("KNRSTR", residentText(u)).bind("KBEZ", name).exec();
                bew.bind("ONR", h).bind("KNR", knr).bind("ENR", u).bind("BNAME", name).bind("VBEGINN", QDate(kErstesJahr, 1 + u % 12, 1));
                bew.bind("STAFFEL", u % 2 == 0 ? "J" : "N").bind("D1", QDate(letztes - 1, 3, 1)).bind("D2", QDate(letztes, 3, 1));
                bew.bind("D3", QDate(letztes, 9, 1)).exec();
                for (int i = 0; i < 2; ++i)
                    pers.bind("LFNR", ++lfnr).bind("ONR", h).bind("KNR", knr).bind("ANZ", 1 + (u + i) % 3)
                        .bind("AB", QDate(kErstesJahr + i * (kJahre - 1), 1 + 6 * i, 1)).exec();
            }
        c.commit();
        return true;
    }();
    (void)angelegt;
}

void BM_PersonenAuswahlAlleHaeuser(benchmark::State& state)
{
    personenAnlegen();
    BEListenOptionen o{.bewohner = true, .alleObjekte = true, .sortierung = 1};
    BEListenInhalt l;
    for (auto _ : state) {
        MahnFlags flags;
        l = FillBEListe(book().conn(), o, flags, {});
    }
    expectSane(l.drucken.size() == kHaeuser * kEinheiten, QStringLiteral("every resident in the print list"));
    state.counters["entries"] = double(l.drucken.size());
}
BENCHMARK(BM_PersonenAuswahlAlleHaeuser)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StaffelmieterhoehungenAlleHaeuser(benchmark::State& state)
{
    personenAnlegen();
    TU1_DM& u1 = listen();
    const int letztes = kErstesJahr + kJahre - 1;
    for (auto _ : state)
        OpenStaffMietListe(u1, -1, QDate(letztes, 1, 1), QDate(letztes, 12, 31));
    expectSane(u1.StaffMietIBQuery.rowCount() == kHaeuser * (kEinheiten / 2), QStringLiteral("one increase per graduated rent"));
    state.counters["rows"] = double(u1.StaffMietIBQuery.rowCount());
}
BENCHMARK(BM_StaffelmieterhoehungenAlleHaeuser)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PersonenTageHaus(benchmark::State& state)
{
    personenAnlegen();
    TU1_DM& u1 = listen();
    const int letztes = kErstesJahr + kJahre - 1;
    for (auto _ : state)
        BuildPxTListe(*book().mainDM, u1.PTIBDataSet, 20, true, QDate(letztes, 1, 1), QDate(letztes, 12, 31), 2);
    expectSane(u1.PTIBDataSet.rowCount() >= kEinheiten, QStringLiteral("a row per resident at least"));
    state.counters["rows"] = double(u1.PTIBDataSet.rowCount());
}
BENCHMARK(BM_PersonenTageHaus)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The year-end up to `jahr` on the work copy: the billing periods of every house moved past it
/// first, as the run demands.
void BM_Jahresabschluss(benchmark::State& state)
{
    const int jahr = int(state.range(0));
    db::Connection& c = book().conn();
    DM_2 = book().dm2.get();
    abrechnungszeitraeumeNachDemBuch(c);
    const auto zaehle = [&c] {
        Query q(c, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG"));
        q.execFirst();
        const double n = double(db::toInt(q.value(0)));
        q.close();
        return n;
    };
    const double vorher = zaehle();
    OhneFortschritt fortschritt;
    for (auto _ : state)
        TJahresabschluss(c).Ausfuehren(jahr, fortschritt);
    state.counters["postings_before"] = vorher;
    state.counters["postings_after"] = zaehle();
    c.commit();
}

void registerYearEnd()
{
    const int letztes = kErstesJahr + kJahre - 1;
    benchmark::RegisterBenchmark("BM_JahresabschlussAeltestesJahr", BM_Jahresabschluss)
        ->Arg(kErstesJahr)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_JahresabschlussBisAufZweiJahre", BM_Jahresabschluss)
        ->Arg(std::max(kErstesJahr, letztes - 2))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The balances of (b) on the closed book.
    const std::pair<const char*, void (*)(benchmark::State&)> danach[] = {
        {"NachJahresabschluss/BM_KontoVortragBewohner", BM_KontoVortragBewohner},
        {"NachJahresabschluss/BM_KontoSaldoAltBewohner", BM_KontoSaldoAltBewohner},
        {"NachJahresabschluss/BM_OffenePostenBewohner", BM_OffenePostenBewohner},
        {"NachJahresabschluss/BM_KontoVortragBusiest", BM_KontoVortragBusiest},
        {"NachJahresabschluss/BM_BankSaldoGemeinsam", BM_BankSaldoGemeinsam},
        {"NachJahresabschluss/BM_OffeneSollstellungenGemeinsam", BM_OffeneSollstellungenGemeinsam},
    };
    for (const auto& [name, f] : danach)
        benchmark::RegisterBenchmark(name, f)->Iterations(1)->Unit(benchmark::kMillisecond);
}

#endif // KOVARO_BOOK_ONLY

} // namespace

#ifndef KOVARO_BOOK_ONLY
int main(int argc, char** argv)
{
    // After the statically registered ones: the year-end changes the book they measure.
    registerYearEnd();
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    if (kovaro::bench::smoke())
        checkPayments();
    return kovaro::bench::finish();
}
#endif
