// The direct-debit file of one month on the book of bookkeeping_bench.cpp: every resident of the 50
// houses (2,000 units; the smoke run's 30 houses of two units) pays by direct debit, and the open
// items of the book's last month are read per bank code and written as one DTAUS file with one
// logical file and one collective row per creditor account. Goal: at most 2 s.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "lastschriften-work"
#include "bookkeeping_bench.cpp"

#include "foundation/messages.h"
#include "foundation/settings.h"
#include "payments/lastschrift_lauf.h"

#include <QTemporaryDir>

namespace {

/// Answers every question of the file procedure: no cover sheet, overwrite.
class LastschriftAntworten : public MessagePresenter
{
public:
    int present(const MessageRequest& request) override
    {
        letzte = request.text;
        return request.text.startsWith(QStringLiteral("Wenn Sie")) ? mrNo : mrYes;
    }
    QString letzte;
};

/// Bank data for every creditor account and debtor; only the last month stays open. Returns the
/// debits one run must write.
int lastschriftenVorbereiten(db::Connection& c)
{
    const auto exec = [&](const QString& sql) { Query(c, sql).exec(); };
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '37040044', KONTO = CAST(1000000 + NR AS VARCHAR(15)), "
                        "INHABER = 'Hausverwaltung', BEZEICHNUNG = 'Sparkasse'"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BLASTJA = 'J', BMWSTAUSW = 'N', BBLZ = '10020030', "
                        "BKONTO = CAST(KNR AS VARCHAR(16)), BKONTOINH = 'Mieter ' || KNR"));
    Query letzter(c, QStringLiteral("UPDATE SPLITBUCH S SET OPBETRAG = 0 WHERE EXISTS (SELECT 1 FROM BUCHUNG P "
                                    "WHERE P.BNR = S.BNR AND P.DATUM < :VON)"));
    letzter.bind("VON", QDate(kErstesJahr + kJahre - 1, 12, 1)).exec();
    c.commit();
    return kHaeuser * kEinheiten;
}

void BM_LastschriftenDtausEinMonat(benchmark::State& state)
{
    Book& b = book();
    db::Connection& c = b.conn();
    static const int erwartet = lastschriftenVorbereiten(c);
    QTemporaryDir ziel;
    SettingsDir = ziel.path() + u'/';
    {
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyDebits, ziel.path());
    }
    LastschriftAntworten antworten;
    setMessagePresenter(&antworten);
    TU1_DM u1(*b.mainDM);
    LastschriftLauf lauf(c, u1);
    LastschriftEinstellungen e;
    e.datum = e.heute = QDate(kErstesJahr + kJahre, 1, 2);
    int debits = 0;
    DtausFileResult ergebnis = DtausFileResult::Cancelled;
    for (auto _ : state) {
        LastschriftListen listen;
        listen.laden(lauf.laden({QString(), QStringLiteral("37040044"), -1}, true, e.datum));
        debits = listen.anzahl();
        ergebnis = lauf.dtaus(listen.unten(), e);
    }
    setMessagePresenter(nullptr);
    const qint64 groesse = QFileInfo(ziel.path() + QStringLiteral("/DTAUS1")).size();
    Query rows(c, QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH"));
    rows.execFirst();
    const int sammler = int(db::toInt(rows.value(0)));
    rows.close();
    state.counters["debits"] = debits;
    state.counters["groups"] = sammler;
    expectSane(ergebnis == DtausFileResult::Created && debits == erwartet,
               QStringLiteral("%1 of %2 debits, the run ended with: %3").arg(debits).arg(erwartet).arg(antworten.letzte));
    // A and E record per group and one C record per debit.
    expectSane(groesse == qint64(256) * (sammler + debits), QStringLiteral("a file of %1 bytes").arg(groesse));
}
BENCHMARK(BM_LastschriftenDtausEinMonat)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
