// The archive's block coder beside zlib on the same 8 KB blocks: coding (PackBlock; compress2 at
// levels 1 and 6) and decoding (UnpackBlock; uncompress), in bytes per second of plain data, with
// the ratio of coded to plain bytes (counter "ratio", blocks left plain counted at their size).
//
// Data: the gbak backup file of a generated book (a few houses with five years of postings, made
// once and kept beside this program), generated letters, plain text, noise, and the slowest pattern
// found for the chain search (a short period that the run-length stage does not shorten).
//
//   build/bench/archive_coder_bench --benchmark_min_time=1
#include "exchange/archive_coder.h"
#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

using namespace kovaro;

namespace {

using Bytes = std::vector<std::uint8_t>;
// The number is part of the backup's file name. Raise it whenever generateBook changes, because
// backupFile otherwise finds the old file and keeps measuring the old data.
constexpr int kGeneratorVersion = 1;

// Resolves the link /proc/self/exe to the running program, so the folder does not depend on the
// working directory. This works on Linux only.
QString benchDir()
{
    return QString::fromStdString(std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

/// A small book: master data and monthly target postings with payments, written in bulk.
void generateBook(const QString& path)
{
    db::Connection c;
    c.create(db::ConnectParams{path}, 16384);
    Schema::install(c, Schema::Database::Main);
    // Firebird makes new tables usable to other statements only after the commit, so the structure
    // is committed before the first insert.
    c.commit();
    // The fixed seed gives the same amounts and dates each time the book is made. Another draw, or
    // a different order of draws, changes everything after it.
    std::mt19937 rng(17);
    for (int h = 1; h <= 4; ++h) {
        db::Query(c, QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (%1, 'Haus %1')").arg(h)).exec();
        for (int u = 1; u <= 30; ++u)
            db::Query(c, QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (%1, %2, %3, %4)")
                             .arg(h)
                             .arg(u)
                             .arg(100000 + 100 * u)
                             .arg(200000 + 100 * u))
                .exec();
    }
    c.commit();
    // The postings then hold exactly what the insert below binds, and no trigger work is done for
    // each row.
    for (const char* trigger : {"BUCHUNG_BIU", "BUCHUNG_AI"})
        c.executeImmediate(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(trigger)));
    c.commit();
    db::Query ins(c, QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, "
                                    "MWST, TEXT) VALUES (:BNR, :O, :O, :KS, :KH, :D, :D, :B, :M, :T)"));
    // Numbers run through all houses, years, months, units and both kinds: 4 * 5 * 12 * 30 * 2 =
    // 14,400 postings.
    int bnr = 0;
    for (int h = 1; h <= 4; ++h)
        for (int y = 0; y < 5; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int u = 1; u <= 30; ++u)
                    for (int kind = 0; kind < 2; ++kind) {
                        ins.bind("BNR", ++bnr).bind("O", h);
                        // Kind 0 debits the resident's account and credits 60010; kind 1 debits
                        // 1200 and credits the resident. For unit 3 the resident's account is
                        // 100300.
                        ins.bind("KS", kind == 0 ? 100000 + 100 * u : 1200).bind("KH", kind == 0 ? 60010 : 100000 + 100 * u);
                        // A target posting falls on the first of the month, a payment on a random
                        // day from the 1st to the 10th.
                        ins.bind("D", QDate(2015 + y, m, kind == 0 ? 1 : 1 + int(rng() % 10)));
                        // The units are hundredths, from 40000 to 99999, so amounts run from
                        // 400.00 to 999.99. Each posting draws its own, so a payment need not
                        // equal the target posting before it.
                        ins.bind("B", db::Decimal{std::int64_t(40000 + rng() % 60000), 2}).bind("M", db::Decimal{0, 2});
                        ins.bind("T", kind == 0 ? QStringLiteral("Sollstellung %1/%2 Wohnung %3").arg(m).arg(2015 + y).arg(u)
                                                : QStringLiteral("Miete %1/%2 Whg. %3 Überweisung").arg(m).arg(2015 + y).arg(u));
                        ins.exec();
                    }
    // Everything must be committed before gbak reads the file through its own connection: a backup
    // holds committed data only.
    c.commit();
    c.detach();
}

/// The backup file of the generated book, made once.
Bytes backupFile()
{
    const QString dir = benchDir();
    const QString fbk = dir + QStringLiteral("/archive_book-%1.fbk").arg(kGeneratorVersion);
    // A backup that exists is taken as it is, so the database engine and gbak are needed only on
    // the first run. Failures on this path end the program through qFatal.
    if (!QFile::exists(fbk)) {
        QString error;
        if (!db::prepareFirebirdEnvironment(dir + QStringLiteral("/firebird"), &error))
            qFatal("%s", qPrintable(error));
        const QString fdb = dir + QStringLiteral("/archive_book.fdb");
        // A run that was cut off may have left its database behind, and the engine will not create
        // a new one over it.
        QFile::remove(fdb);
        generateBook(fdb);
        QProcess gbak;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The user name is set for the child process only; this program's own environment stays
        // unchanged.
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        gbak.setProcessEnvironment(env);
        // gbak writes under a temporary name and the file is renamed only after success. A backup
        // cut off halfway is therefore never found under the final name and reused.
        gbak.start(db::gbakProgram(), {QStringLiteral("-b"), fdb, fbk + QStringLiteral(".tmp")});
        // The wait is false when gbak did not start or took longer than five minutes; the exit
        // code covers a backup that failed.
        if (!gbak.waitForFinished(300000) || gbak.exitCode() != 0)
            qFatal("gbak: %s", gbak.readAllStandardError().constData());
        QFile::rename(fbk + QStringLiteral(".tmp"), fbk);
        QFile::remove(fdb);
    }
    QFile f(fbk);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no backup file");
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

// Repeats the same phrases with changing numbers between them, so long matches are broken up at
// irregular places.
Bytes letters(std::size_t n)
{
    static const char* const parts[] = {
        "Sehr geehrte Frau Müller,\n\n", "sehr geehrter Herr Schmidt,\n\n",
        "anbei erhalten Sie die Nebenkostenabrechnung für das Jahr 2014 für die Wohnung Nr. ",
        "Ihre Vorauszahlungen betrugen ", " EUR. Daraus ergibt sich eine Nachzahlung von ",
        " EUR, die wir Sie bitten, bis zum 15.06.2015 auf das bekannte Konto zu überweisen.\n",
        "Mit freundlichen Grüßen\n\nHausverwaltung Beispiel GmbH\nMusterstraße 12\n12345 Musterstadt\n\f"};
    std::mt19937 rng(3);
    Bytes out;
    while (out.size() < n) {
        for (const char* p : parts) {
            out.insert(out.end(), p, p + std::strlen(p));
            // The part after the comma is 10 to 99 and so has two digits, as in "4711,37".
            const std::string num = std::to_string(rng() % 100000) + "," + std::to_string(10 + rng() % 90);
            out.insert(out.end(), num.begin(), num.end());
        }
    }
    // The loop stops only after a whole round of phrases and overshoots; the cut may split a
    // multi-byte character, which does not matter to coders that see bytes.
    out.resize(n);
    return out;
}

// Draws words at random from a short list, so matches are short compared with those in the
// letters. About one word in twelve ends a line.
Bytes plainText(std::size_t n)
{
    static const char* const words[] = {"der", "die", "und", "in", "den", "von", "zu", "das", "mit", "sich", "des",
                                        "auf", "für", "ist", "im", "dem", "nicht", "ein", "eine", "als", "auch",
                                        "Wohnung", "Haus", "Eigentümer", "Versammlung", "Beschluss", "Rücklage"};
    std::mt19937 rng(5);
    Bytes out;
    while (out.size() < n) {
        const char* w = words[rng() % (sizeof words / sizeof *words)];
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back(rng() % 12 == 0 ? '\n' : ' ');
    }
    out.resize(n);
    return out;
}

Bytes noise(std::size_t n)
{
    std::mt19937 rng(9);
    Bytes out(n);
    for (auto& b : out)
        b = std::uint8_t(rng());
    return out;
}

/// Every position has a long chain of candidates that match up to the current position and are
/// refused for it.
Bytes slowChains(std::size_t n)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = "abc"[i % 3];
    return out;
}

/// Made when first asked for, so a run restricted to the generated sets needs no database.
const Bytes& dataset(int which)
{
    // Each set is kept until the program ends, so the references handed out stay valid and later
    // benchmarks reuse the data.
    static std::optional<Bytes> sets[5];
    std::optional<Bytes>& s = sets[which];
    if (!s) {
        const std::size_t n = 1 << 20;
        switch (which) {
        case 0: s = backupFile(); break;
        case 1: s = letters(n); break;
        case 2: s = plainText(n); break;
        case 3: s = noise(n); break;
        default: s = slowChains(64 * 1024); break;
        }
    }
    return *s;
}

// Indexed by the same number as the cases in dataset; the order of both must agree.
const char* const kNames[] = {"backup_file", "letters", "plain_text", "noise", "slow_chains"};

void setLabel(benchmark::State& state, std::size_t plain, std::size_t coded)
{
    state.SetLabel(kNames[state.range(0)]);
    state.counters["ratio"] = double(coded) / double(plain);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(plain));
}

// Calls f with the start and length of each block; the last may be shorter. With blocks of 8192
// bytes, 20,000 bytes give 8192, 8192 and 3616. Empty data gives no call.
template<typename F>
void eachBlock(const Bytes& data, F f)
{
    for (std::size_t at = 0; at < data.size(); at += kArchiveBlockSize)
        f(data.data() + at, int(std::min<std::size_t>(kArchiveBlockSize, data.size() - at)));
}

void BM_PackBlock(benchmark::State& state)
{
    const Bytes& data = dataset(int(state.range(0)));
    PackWork work;
    Bytes coded(kCoderBufferSize);
    std::size_t total = 0;
    for (auto _ : state) {
        // Starts again in each pass, so the ratio describes one pass and not the sum of all
        // iterations.
        total = 0;
        eachBlock(data, [&](const std::uint8_t* p, int n) {
            const int c = PackBlock(p, n, coded.data(), work);
            // A negative result or one that saves nothing counts at plain size: for n = 8192, a
            // result of 3000 counts 3000, while -1 or 8192 counts 8192.
            total += std::size_t(c >= 0 && c < n ? c : n);
        });
        benchmark::DoNotOptimize(total);
    }
    setLabel(state, data.size(), total);
}

void BM_UnpackBlock(benchmark::State& state)
{
    const Bytes& data = dataset(int(state.range(0)));
    PackWork work;
    // The blocks as a restore meets them: coded where that is shorter.
    std::vector<Bytes> blocks;
    std::size_t total = 0;
    Bytes coded(kCoderBufferSize);
    // Coding happens before the timed loop, which therefore measures decoding alone.
    eachBlock(data, [&](const std::uint8_t* p, int n) {
        const int c = PackBlock(p, n, coded.data(), work);
        if (c >= 0 && c < n) {
            // The coded bytes are copied, because the next block overwrites the shared buffer.
            blocks.emplace_back(coded.begin(), coded.begin() + c);
            total += std::size_t(c);
        } else {
            total += std::size_t(n);
        }
    });
    Bytes plain(kArchiveBlockSize);
    Bytes rle(kCoderBufferSize);
    for (auto _ : state) {
        for (const Bytes& b : blocks)
            benchmark::DoNotOptimize(UnpackBlock(b.data(), int(b.size()), plain.data(), kArchiveBlockSize, rle.data()));
    }
    setLabel(state, data.size(), total);
}

void BM_ZlibCompress(benchmark::State& state)
{
    const Bytes& data = dataset(int(state.range(0)));
    const int level = int(state.range(1));
    // compressBound is zlib's upper limit for the coded size, so even noise fits and compress2
    // does not run out of room.
    Bytes out(compressBound(kArchiveBlockSize));
    std::size_t total = 0;
    for (auto _ : state) {
        total = 0;
        eachBlock(data, [&](const std::uint8_t* p, int n) {
            // compress2 reads the room from len and writes the coded size back, so len is set anew
            // for each block.
            uLongf len = uLongf(out.size());
            compress2(out.data(), &len, p, uLong(n), level);
            total += std::min<std::size_t>(len, std::size_t(n));
        });
        benchmark::DoNotOptimize(total);
    }
    setLabel(state, data.size(), total);
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const Bytes& data = dataset(int(state.range(0)));
    std::vector<Bytes> blocks;
    std::size_t total = 0;
    Bytes out(compressBound(kArchiveBlockSize));
    eachBlock(data, [&](const std::uint8_t* p, int n) {
        uLongf len = uLongf(out.size());
        compress2(out.data(), &len, p, uLong(n), 6);
        // Keeps only blocks that became shorter, the same rule as in BM_UnpackBlock.
        if (len < uLongf(n))
            blocks.emplace_back(out.begin(), out.begin() + long(len));
        total += std::min<std::size_t>(len, std::size_t(n));
    });
    Bytes plain(kArchiveBlockSize);
    for (auto _ : state) {
        for (const Bytes& b : blocks) {
            // uncompress also overwrites len with the size it produced, so the capacity is
            // restored before each call.
            uLongf len = kArchiveBlockSize;
            benchmark::DoNotOptimize(uncompress(plain.data(), &len, b.data(), uLong(b.size())));
        }
    }
    setLabel(state, data.size(), total);
}

void datasets(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < 5; ++i)
        b->Arg(i);
}

// Registers every data set at both levels, ten runs in all; the set arrives as range(0) and the
// level as range(1).
void levels(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < 5; ++i)
        for (int level : {1, 6})
            b->Args({i, level});
}

} // namespace

BENCHMARK(BM_PackBlock)->Apply(datasets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackBlock)->Apply(datasets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->Apply(levels)->Unit(benchmark::kMillisecond);
// Takes data sets without levels, because its input is always coded at level 6.
BENCHMARK(BM_ZlibUncompress)->Apply(datasets)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
