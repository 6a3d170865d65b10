// Bank statements of the benchmark book: 10,000 statement lines in MT940 files of five bank
// accounts (the shared bank of houses 1..10 and the own banks of houses 20..23), from residents
// whose bank details are stored, with fees, cash deposits and unknown payers among them. One run
// imports all five files and matches the lines of all five banks.
#define KOVARO_BOOK_ONLY
// The macros have to stand before the include, because the preprocessor pastes the book's source
// in at that point.
#define KOVARO_BOOK_WORK "mt940-work"
#include "bookkeeping_bench.cpp"

#include "foundation/text_files.h"
#include "payments/mt940_import.h"
#include "payments/mt940_suchlauf.h"

#include <QTemporaryDir>

namespace {

// Both sizes are multiples of 20, so the 20 line kinds chosen by i % 20 occur equally often: 500
// times each in 10,000 lines, 10 times each in 200.
const int kUmsaetze = kovaro::bench::size(10000, 200);
const QList<int> kBanken{kGemeinsameBank, 20, 21, 22, 23};

// Scans the houses by their bank. The result must not be empty for a bank in kBanken, since the
// caller takes a random number modulo its size.
QList<int> haeuserDerBank(int bank)
{
    QList<int> haeuser;
    for (int h = 1; h <= kHaeuser; ++h)
        if (bankOf(h) == bank)
            haeuser << h;
    return haeuser;
}

/// The files, written once per run beside stored bank details of every resident.
struct Auszuege
{
    QTemporaryDir dir;
    QStringList dateien;

    Auszuege()
    {
        db::Connection& c = book().conn();
        for (int bank : kBanken)
            Query(c, QStringLiteral("UPDATE BANKEN SET BLZ = '50010060', KONTO = :KONTO WHERE NR = :NR"))
                .bind("KONTO", QString::number(9000000 + bank))
                .bind("NR", bank)
                .exec();
        // The stored account follows the same rule as the ?31 subfield written below, which lets a
        // payer be matched: house 3 with account 100100 gives 30100100 in both places.
        Query(c, QStringLiteral("UPDATE BEWOHNER SET BBLZ = '10020030', BKONTO = ONR || '0' || KNR")).exec();
        c.commit();

        // The fixed seed and the plain modulo, without a library distribution, give the same lines
        // on each run.
        std::mt19937 zufall(940);
        QList<QStringList> zeilen(kBanken.size());
        for (int i = 0; i < kUmsaetze; ++i) {
            // Lines go round the five banks. As 20 is a multiple of 5, each special kind stays
            // with one bank: fees with the shared bank, cash deposits with bank 20, unknown payers
            // with bank 21.
            const int b = i % int(kBanken.size());
            const QList<int> haeuser = haeuserDerBank(kBanken[b]);
            const int onr = haeuser[int(zufall() % haeuser.size())];
            const int knr = 100000 + 100 * (1 + int(zufall() % kEinheiten));
            const int tag = 1 + i % 28;
            const QString datum = QStringLiteral("2501%1").arg(tag, 2, 10, QLatin1Char('0'));
            QString feld86;
            QString feld61 = QStringLiteral(":61:%1%2C%3,00NTRFNONREF").arg(datum, datum.mid(2)).arg(50 + int(zufall() % 900));
            switch (i % 20) {
            case 0:
                // Index 14 is the credit mark, after 4 characters of tag, 6 of value date and 4 of
                // entry date. D turns the fee into a debit.
                feld61.replace(14, 1, u'D');
                feld86 = QStringLiteral(":86:808?00ENTGELT?20Kontofuehrung %1").arg(i);
                break;
            case 1:
                feld86 = QStringLiteral(":86:082?00BAREINZAHLUNG?20Einzahlung %1").arg(i);
                break;
            case 2:
                // 777 followed by i has at most seven digits and a resident's stored account at
                // least eight, so this payer equals no resident.
                feld86 = QStringLiteral(":86:166?00GUTSCHRIFT?20Zahlung %1?3010020030?31777%1?32Unbekannt").arg(i);
                break;
            default:
                feld86 = QStringLiteral(":86:166?00GUTSCHRIFT?20Miete %1?21Haus %2?3010020030?31%2%3?32Mieter %1")
                             .arg(i)
                             .arg(onr)
                             .arg(QStringLiteral("0") + QString::number(knr));
            }
            zeilen[b] << feld61 << feld86;
        }
        for (qsizetype b = 0; b < kBanken.size(); ++b) {
            // The :25: field repeats the bank code and account stored for the bank above, such as
            // 50010060/9000020 for bank 20, which ties the file to its bank.
            QStringList datei{QStringLiteral(":20:STARTUMS"), QStringLiteral(":25:50010060/%1").arg(9000000 + kBanken[b]),
                              QStringLiteral(":60F:C250101EUR0,00")};
            datei += zeilen[b];
            datei << QStringLiteral(":62F:C250131EUR0,00") << QStringLiteral("-");
            const QString pfad = dir.filePath(QStringLiteral("bank%1.sta").arg(kBanken[b]));
            QFile f(pfad);
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(pfad));
            f.write(encodeWindows1252(datei.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
            dateien << pfad;
        }
    }
};

Auszuege& auszuege()
{
    static Auszuege a;
    return a;
}

void BM_Mt940ImportUndSuchlauf(benchmark::State& state)
{
    db::Connection& c = book().conn();
    // Writing the files and the bank details happens here, on the first call, and so stays outside
    // the measured loop.
    const QStringList& dateien = auszuege().dateien;
    double lesenMs = 0, importMs = 0, suchlaufMs = 0;
    int importiert = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts with an empty table, so the counts after the loop cover the last pass
        // alone. The clearing is not timed.
        Query(c, QStringLiteral("DELETE FROM BAUSZUG940")).exec();
        c.commit();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        int felder = 0;
        for (const QString& pfad : dateien) {
            // This parse is measured on its own. The import below gets the paths and not these
            // entries, so the parse adds to the total time.
            QFile f(pfad);
            if (f.open(QIODevice::ReadOnly))
                felder += int(LeseMt940(f.readAll(), 1, 2026).eintraege.size());
        }
        lesenMs = double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(felder);
        t.restart();
        // Loading the bank lookup counts towards the import time, as the timer was restarted just
        // before.
        const Mt940BankLookup banken = Mt940BankLookup::Laden(c, -1, 1);
        const Mt940ImportErgebnis e = ImportMT940(c, dateien, banken, 1, QDate(2026, 1, 15));
        importMs = double(t.nsecsElapsed()) / 1e6;
        importiert = e.importiert;
        t.restart();
        OnlineSuchlauf lauf;
        for (int bank : kBanken)
            lauf.Suchlauf(c, bank, {});
        suchlaufMs = double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["lesen_ms"] = lesenMs;
    state.counters["import_ms"] = importMs;
    state.counters["suchlauf_ms"] = suchlaufMs;
    state.counters["lines"] = importiert;
    expectSane(importiert == kUmsaetze, QStringLiteral("imported %1 of %2 lines").arg(importiert).arg(kUmsaetze));
    Query offen(c, QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940 WHERE STATUS = 0"));
    offen.execFirst();
    expectSane(db::toInt(offen.value(0)) == 0, QStringLiteral("lines left unsearched"));
    // 17 of 20 lines name a stored resident, 8,500 of 10,000, so the threshold of half leaves room
    // for payers the search does not settle.
    Query gefunden(c, QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940 WHERE KNR IS NOT NULL"));
    gefunden.execFirst();
    expectSane(db::toInt(gefunden.value(0)) > kUmsaetze / 2, QStringLiteral("most payers are not found"));
}
BENCHMARK(BM_Mt940ImportUndSuchlauf)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
