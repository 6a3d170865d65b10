/*
 * Turns the open debits of a creditor into rows, sorts them into two lists and produces files from
 * the lower one. Rows come from the data module's query through `laden`, are split by
 * `LastschriftListen`, and the lower list is then handed to `dtaus`, `qif` or, after printing,
 * `alsErzeugtMarkieren`. These three first claim their debits with `beanspruchen` inside a unit of
 * work and go on only with the rows they got. The order of the query carries through everything:
 * `pos` restores it after moves between the lists, and the grouping per creditor account depends
 * on it.
 */
#include "payments/lastschrift_lauf.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/value_dates.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "payments/bank_dateien.h"
#include "payments/qif_export.h"
#include "reports/report_layout.h"
#include "reports/u1_dm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace kovaro {

namespace {

// Only the plain blank is removed, so "123 456 78" becomes "12345678"; other characters go on to
// the Windows-1252 encoding.
QByteArray lastschriftOhneBlanks(const QString& text)
{
    QString s = text;
    s.remove(u' ');
    return encodeWindows1252(s);
}

/// The debits of the lower list, cut into runs of one creditor account (the list keeps the query's
/// order, so each account is one run).
std::vector<std::vector<Lastschrift>> lastschriftGruppen(const std::vector<Lastschrift>& unten)
{
    // Compares each debit only with the group before it, so bank numbers 3, 3, 7 give two groups
    // of two and one. Input not ordered by account would give an account several groups, and with
    // them several logical files or QIF writes to the same name.
    std::vector<std::vector<Lastschrift>> gruppen;
    for (const Lastschrift& l : unten) {
        // The test for an empty result comes first because `back()` needs a group. A group is
        // created only together with its first debit, so callers may use `front()` without a
        // check.
        if (gruppen.empty() || gruppen.back().front().bankNr != l.bankNr)
            gruppen.emplace_back();
        gruppen.back().push_back(l);
    }
    return gruppen;
}

} // namespace

// --- Rows and prefix --------------------------------------------------------------------------------

QString LastschriftPraefix(int onr, const QString& kstrHaben)
{
    // Two characters are the account class and its dot; without a third there is no unit to show.
    if (kstrHaben.size() < 3)
        return QString();
    // For B.003.02 this leaves "003.02", then "3.02" without the leading zeros. For B.001.00 it
    // goes "001.00", "1.00" and, with ".00" cut, "1". B.000.00 loses everything, so house 12 gives
    // "O12W " with no unit.
    QString einheit = kstrHaben.mid(2);
    while (einheit.startsWith(u'0'))
        einheit.remove(0, 1);
    if (const int stelle = einheit.indexOf(QStringLiteral(".00")); stelle >= 0)
        einheit.remove(stelle, 3);
    return u'O' + QString::number(onr) + u'W' + einheit + u' ';
}

// The prefix ends with its own blank, so the purpose follows directly; with an account text that
// is too short the purpose stands alone.
QString Lastschrift::listenText() const
{
    return LastschriftPraefix(onr, kstrHaben) + vzweck1;
}

// --- Creditor choice --------------------------------------------------------------------------------

std::vector<LastschriftGlaeubiger> LastschriftGlaeubigerListe(db::Connection& conn, bool proBlz, bool isDta,
                                                              const std::function<void(const QString&)>& status)
{
    const QString dta = isDta ? QStringLiteral("J") : QStringLiteral("N");
    // Counts either by bank code (account -1) or by account (empty code), the same pairing that
    // `LastschriftLauf::laden` uses for its parameters. A call that yields no row counts as 0.
    const auto anzahl = [&](const QString& blz, int bankNr) {
        db::Query q(conn, QStringLiteral("select ANZ from GET_ANZ_LASTSCHRIFTEN(:A_BLZ, :A_KONTO, :IS_DTA)"));
        q.bind("A_BLZ", blz).bind("A_KONTO", bankNr).bind("IS_DTA", dta);
        return q.execFirst() ? q.asInt(QStringLiteral("ANZ")) : 0;
    };

    std::vector<LastschriftGlaeubiger> liste;
    if (proBlz) {
        QStringList codes;
        {
            // The codes are read completely and the query leaves its scope before the counting
            // queries below run on the same connection.
            db::Query q(conn, QStringLiteral("select distinct BLZ from BANKEN where ART = 0 order by BLZ"));
            for (q.exec(); q.next();)
                codes << q.asString(QStringLiteral("BLZ"));
        }
        for (const QString& blz : codes) {
            if (status)
                status(QStringLiteral("Lastschriftenliste wird generiert. BLZ ") + blz);
            // An empty code must not become an item: `laden` takes an empty `blz` as the sign for
            // a choice by account, and together with -1 as the item without debits.
            if (blz.isEmpty() || anzahl(blz, -1) <= 0)
                continue;
            // Several accounts can share a bank code; the item carries the name of the one with
            // the lowest NR.
            db::Query q(conn, QStringLiteral("select BEZEICHNUNG from BANKEN where BLZ = :BLZ order by NR"));
            q.bind("BLZ", blz);
            const QString name = q.execFirst() ? q.asString(QStringLiteral("BEZEICHNUNG")) : QString();
            liste.push_back({name + QStringLiteral(" (BLZ ") + blz + u')', blz, -1});
        }
    } else {
        std::vector<LastschriftGlaeubiger> konten;
        {
            // An account can serve several houses, as first or second direct-debit bank, so
            // `distinct` keeps it from appearing once per house.
            db::Query q(conn, QStringLiteral("select distinct B.NR, B.KURZBEZ, B.BEZEICHNUNG, B.KONTO, B.BLZ, B.INHABER "
                                             "from BANKEN B, OBJEKTE O "
                                             "where (B.NR = O.LEVBANKNR or B.NR = O.LEVBANKNR2) and B.ART = 0 "
                                             "order by B.NR"));
            for (q.exec(); q.next();) {
                const auto s = [&q](const char* c) { return q.asString(QString::fromLatin1(c)); };
                // The empty `blz` marks the item as an account; `LastschriftGlaeubigerVorwahl` and
                // `laden` both rely on that.
                konten.push_back({s("KURZBEZ") + QStringLiteral(" - ") + s("BEZEICHNUNG") + QStringLiteral(", Konto ") +
                                      s("KONTO") + QStringLiteral(", BLZ ") + s("BLZ") + u' ' + s("INHABER"),
                                  QString(), int(q.asInt(QStringLiteral("NR")))});
            }
        }
        for (const LastschriftGlaeubiger& g : konten)
            if (anzahl(QString(), g.bankNr) > 0)
                liste.push_back(g);
    }
    // The list is never returned empty, so index 0 is valid for the preselection. This item has
    // neither code nor account, and `laden` answers it with no rows.
    if (liste.empty())
        liste.push_back({kKeineLastschriften, QString(), -1});
    return liste;
}

int LastschriftGlaeubigerVorwahl(const std::vector<LastschriftGlaeubiger>& liste, int levBankNr)
{
    // Items per bank code have a filled `blz` and cannot match, so the first item is chosen there,
    // as it is for a house without a direct-debit bank (0 or less).
    for (size_t i = 0; i < liste.size(); ++i)
        if (levBankNr > 0 && liste[i].blz.isEmpty() && liste[i].bankNr == levBankNr)
            return int(i);
    return 0;
}

// --- The two lists ----------------------------------------------------------------------------------

void LastschriftListen::laden(std::vector<Lastschrift> rows)
{
    // Rows must arrive in ascending `pos`, as `LastschriftLauf::laden` delivers them. Appending
    // then leaves both lists sorted, which the binary search in `einsortieren` requires.
    m_unten.clear();
    m_oben.clear();
    for (Lastschrift& l : rows)
        (l.erzeugt ? m_oben : m_unten).push_back(std::move(l));
}

// Inserts before the first row with a greater `pos`: row 3 put into 0, 2, 5 gives 0, 2, 3, 5. A
// row with an equal `pos` goes behind the existing one.
void LastschriftListen::einsortieren(std::vector<Lastschrift>& liste, Lastschrift row)
{
    const auto stelle = std::upper_bound(liste.begin(), liste.end(), row.pos,
                                         [](int pos, const Lastschrift& l) { return pos < l.pos; });
    liste.insert(stelle, std::move(row));
}

// `zeilen` is taken by value because it is sorted here; callers may pass indexes in any order and
// more than once.
void LastschriftListen::verschieben(std::vector<Lastschrift>& von, std::vector<Lastschrift>& nach,
                                    std::vector<int> zeilen)
{
    // Working from the highest index down keeps the remaining indexes valid, since erasing shifts
    // only the rows behind. From 4, 1, 4 the rows 4 and then 1 are moved; without `unique` the
    // second 4 would take the row that had slid into that place.
    std::sort(zeilen.begin(), zeilen.end());
    zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
    for (auto it = zeilen.rbegin(); it != zeilen.rend(); ++it) {
        // Indexes outside the list are skipped, so a stale selection moves nothing wrong by
        // running past the end.
        if (*it < 0 || *it >= int(von.size()))
            continue;
        // The row is moved out first and its empty shell erased afterwards; the reverse order
        // would move the following row.
        einsortieren(nach, std::move(von[size_t(*it)]));
        von.erase(von.begin() + *it);
    }
}

void LastschriftListen::nachOben(const std::vector<int>& zeilen)
{
    verschieben(m_unten, m_oben, zeilen);
}

void LastschriftListen::nachUnten(const std::vector<int>& zeilen)
{
    verschieben(m_oben, m_unten, zeilen);
}

// Matches the text that `alsErstelltMarkieren` sets. Rows created in an earlier run read "Ja" and
// stay where they are.
void LastschriftListen::erstellteNachOben()
{
    std::vector<int> zeilen;
    for (size_t i = 0; i < m_unten.size(); ++i)
        if (m_unten[i].erstellt == QStringLiteral("Erstellt"))
            zeilen.push_back(int(i));
    nachOben(zeilen);
}

void LastschriftListen::vorDemNachOben(const QDate& datum)
{
    if (!datum.isValid())
        return;
    std::vector<int> zeilen;
    // The comparison is strict, so a debit due on `datum` itself stays down. Rows without a due
    // date stay too; without the check an invalid date would sort before every valid one and the
    // row would move.
    for (size_t i = 0; i < m_unten.size(); ++i)
        if (m_unten[i].datum.isValid() && m_unten[i].datum < datum)
            zeilen.push_back(int(i));
    nachOben(zeilen);
}

void LastschriftListen::alleNachOben()
{
    std::vector<int> zeilen;
    for (size_t i = 0; i < m_unten.size(); ++i)
        zeilen.push_back(int(i));
    nachOben(zeilen);
}

void LastschriftListen::alsErstelltMarkieren()
{
    for (Lastschrift& l : m_unten)
        l.erstellt = QStringLiteral("Erstellt");
}

// A debit is recognised by `bnr` and `splitNr` together, because `pos` is numbered anew with each
// load.
void LastschriftListen::erstellteZeigen(const std::vector<Lastschrift>& vorher)
{
    auto gleich = [](const Lastschrift& a, const Lastschrift& b) { return a.bnr == b.bnr && a.splitNr == b.splitNr; };
    for (const Lastschrift& l : vorher) {
        const auto hier = [&](const std::vector<Lastschrift>& liste) {
            return std::any_of(liste.begin(), liste.end(), [&](const Lastschrift& x) { return gleich(x, l); });
        };
        if (hier(m_unten) || hier(m_oben))
            continue;
        Lastschrift erstellt = l;
        // The flag has to match the column: if the user moves this row down again, `markieren`
        // then creates it once more instead of treating it as still open.
        erstellt.erzeugt = true;
        erstellt.erstellt = QStringLiteral("Ja");
        einsortieren(m_oben, std::move(erstellt));
    }
}

Money LastschriftListen::summe() const
{
    // The sign is dropped from the total, not from the single amounts: -100 and -50 give 150,
    // while 100 and -30 give 70.
    Money s;
    for (const Lastschrift& l : m_unten)
        s += l.betrag;
    return s.abs();
}

bool LastschriftListen::istUnten(int onr, const QString& kstrHaben, int bnr) const
{
    return std::any_of(m_unten.begin(), m_unten.end(), [&](const Lastschrift& l) {
        return l.onr == onr && l.kstrHaben == kstrHaben && l.bnr == bnr;
    });
}

// --- Record texts -----------------------------------------------------------------------------------

QByteArray LastschriftTextschluessel(int textKey)
{
    // Setting 2 leaves the key off the printed form only; a file needs one, so it falls to the
    // same key as 1.
    return textKey == 0 ? kDtausTextKeyDebitOrder : kDtausTextKeyDebitMandate;
}

// Amounts are taken as gross. With 119.00 and a rate of 0.19 the net is 119 / 1.19 = 100.00, the
// rate is shown as 19 and the VAT as 119 - 100 = 19.00.
QByteArray LastschriftVerwendung2(const Lastschrift& l, const LastschriftEinstellungen& e)
{
    if (l.mwstSatz == -1)
        return QByteArrayLiteral(".");
    // A rate number outside the table counts as 0 percent, so net equals gross and the VAT is
    // zero.
    const double satz = l.mwstSatz >= 0 && l.mwstSatz < int(e.mwstSaetze.size()) ? e.mwstSaetze[size_t(l.mwstSatz)] : 0.0;
    const double brutto = l.betrag.toDouble();
    const double netto = brutto / (1.0 + satz);
    const QString text = QStringLiteral(" Netto ") + FormatFloat(QStringLiteral("#,##0.00"), netto) + u' ' +
                         FormatFloat(QStringLiteral("#.##"), satz * 100) + QStringLiteral("p Ust.  ") +
                         FormatFloat(QStringLiteral("#,##0.00"), brutto - netto) + u' ' + e.geldSymbol;
    return DtausText(text, 27);
}

// --- The run ----------------------------------------------------------------------------------------

LastschriftLauf::LastschriftLauf(db::Connection& conn, TU1_DM& u1) : m_conn(conn), m_u1(u1) {}

// The query stays open after the rows are read, because the printed list runs over the same
// dataset. Loading another creditor therefore changes what `LastschriftListeEinrichten` prints
// from.
std::vector<Lastschrift> LastschriftLauf::laden(const LastschriftGlaeubiger& glaeubiger, bool isDta, const QDate& datum)
{
    QueryDataset& q = m_u1.LastSchrIBQuery;
    q.close();
    q.setParam(QStringLiteral("L_DATUM"), datum.isValid() ? db::DbValue(datum) : db::DbValue());
    q.setParam(QStringLiteral("A_BLZ"), db::DbValue(glaeubiger.blz));
    // Code and account exclude each other: with a bank code the account is passed as -1, whatever
    // the item holds.
    q.setParam(QStringLiteral("A_KONTO"), db::DbValue(int64_t(glaeubiger.blz.isEmpty() ? glaeubiger.bankNr : -1)));
    q.setParam(QStringLiteral("IS_DTA"), db::DbValue(isDta ? QStringLiteral("J") : QStringLiteral("N")));
    m_u1.LastschriftDatum = datum;
    std::vector<Lastschrift> rows;
    // The item without debits ends here with the query closed, so no rows of the previous creditor
    // remain.
    if (glaeubiger.bankNr < 0 && glaeubiger.blz.isEmpty())
        return rows;
    q.open();
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setCurrentRow(r);
        // Trimming matters beyond display: `istUnten` compares `kstrHaben` with the query's value,
        // which the list hook trims in the same way.
        const auto s = [&q](const char* f) { return db::toString(q.fieldValue(QString::fromLatin1(f))).trimmed(); };
        const auto i = [&q](const char* f, int64_t ifNull = 0) {
            return int(db::toInt(q.fieldValue(QString::fromLatin1(f)), ifNull));
        };
        Lastschrift l;
        // The row number in the result becomes the sort key of both lists.
        l.pos = r;
        l.onr = i("ONR");
        l.khaben = i("KHABEN");
        l.kstrHaben = s("KSTRHABEN");
        l.datum = db::toDate(q.fieldValue(QStringLiteral("DATUM")));
        l.vzweck1 = s("VZWECK1");
        l.vzweck2 = s("VZWECK2");
        l.bnr = i("BNR");
        l.bankNr = i("BANKNR");
        l.betrag = moneyOfValue(q.fieldValue(QStringLiteral("BETRAG")));
        l.ageber = s("AGEBER");
        l.ageberBank = s("AGEBERBANK");
        l.ageberKonto = s("AGEBERKONTO");
        l.ageberBlz = s("AGEBERBLZ");
        l.ageberStr = s("AGEBERSTR");
        l.ageberPlzOrt = s("AGEBERPLZORT");
        l.empf = s("EMPF");
        l.empfBank = s("EMPFBANK");
        l.empfKonto = s("EMPFKONTO");
        l.empfBlz = s("EMPFBLZ");
        l.empfStr = s("EMPFSTR");
        l.empfPlzOrt = s("EMPFPLZORT");
        // A null rate must become -1, since 0 is a valid index into the rate table and would
        // produce a VAT text.
        l.mwstSatz = i("MWSTSATZ", -1);
        l.splitNr = i("SPLITNR");
        l.erzeugt = i("LASTERZEUGT") == 1;
        l.erstellt = l.erzeugt ? QStringLiteral("Ja") : QString();
        rows.push_back(std::move(l));
    }
    return rows;
}

// Check and claim are one conditional update, so no gap lies between them in which another run
// could take the debit. It commits nothing itself; the caller's unit of work must be open.
bool LastschriftLauf::markieren(const Lastschrift& l)
{
    // A debit loaded as open is claimed only while it is still open: a run on another workstation that
    // loaded it too and created it meanwhile keeps it. One the user moved down as created before is
    // created again on purpose.
    QString sql = QStringLiteral("update BUCHUNG set LASTERZEUGT = 1 where ");
    // The parts of a split posting share their SPLITNR and are flagged together;
    // `sammelNummerSetzen` picks its rows by the same key.
    sql += l.splitNr > 0 ? QStringLiteral("SPLITNR = :NR") : QStringLiteral("BNR = :NR");
    if (!l.erzeugt)
        sql += QStringLiteral(" and coalesce(LASTERZEUGT, 0) = 0");
    db::Query q(m_conn, sql);
    q.bind("NR", l.splitNr > 0 ? l.splitNr : l.bnr);
    try {
        q.exec();
    } catch (const db::DbError& e) {
        // A run started on another workstation at the same moment holds it: that run creates it (the
        // failed statement alone is undone).
        if (e.isLockConflict())
            return false;
        throw;
    }
    // No row changed means that the condition on the flag failed or the posting no longer exists;
    // either way the debit is not part of this run.
    return q.rowsAffected() > 0;
}

// Needs an open unit of work, whose rollback also releases the claims. The order of the input is
// kept, so the result can be grouped by account again. `m_anderswo` is cleared first and describes
// only the latest run.
std::vector<Lastschrift> LastschriftLauf::beanspruchen(const std::vector<Lastschrift>& unten)
{
    m_anderswo.clear();
    std::vector<Lastschrift> eigene;
    for (const Lastschrift& l : unten)
        (markieren(l) ? eigene : m_anderswo).push_back(l);
    return eigene;
}

void LastschriftLauf::sammelNummerSetzen(const Lastschrift& l, int lbnr)
{
    const bool split = l.splitNr > 0;
    db::Query q(m_conn, split ? QStringLiteral("update BUCHUNG set LBNR = :LBNR where SPLITNR = :NR")
                              : QStringLiteral("update BUCHUNG set LBNR = :LBNR where BNR = :NR"));
    q.bind("LBNR", lbnr).bind("NR", split ? l.splitNr : l.bnr);
    q.exec();
}

// One debit is named within the sentence, several are listed one per line; a caller can test the
// result for empty to decide whether to show it.
QString LastschriftenAnderswoText(const std::vector<Lastschrift>& anderswo)
{
    if (anderswo.empty())
        return QString();
    QStringList namen;
    for (const Lastschrift& l : anderswo)
        namen << l.listenText().trimmed() + QStringLiteral(" (") + l.betrag.toString() + u')';
    return anderswo.size() == 1
               ? QStringLiteral("Die Lastschrift ") + namen.front() +
                     QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz erstellt und ist hier ausgelassen.")
               : QStringLiteral("Die Lastschriften\n") + namen.join(u'\n') +
                     QStringLiteral("\nwurden inzwischen an einem anderen Arbeitsplatz erstellt und sind hier ausgelassen.");
}

// Claims the debits, describes the file as a job with one callback per creditor account, and lets
// `WriteDtausFile` do the work. The collective rows are written inside those callbacks, in the
// same unit of work as the flags.
DtausFileResult LastschriftLauf::dtaus(const std::vector<Lastschrift>& unten, const LastschriftEinstellungen& e)
{
    const QByteArray textKey = LastschriftTextschluessel(e.textKey);
    const QString datumText = e.datum.toString(QStringLiteral("dd.MM.yyyy"));
    // A file an ended run left without its name stands in its place before this run asks about it.
    BankDateienNachholenUndMelden(m_conn);
    auto einheit = std::make_unique<db::UnitOfWork>(m_conn);
    BankDateien dateien(m_conn);
    dateien.nachDemBenennen = nachDemBenennen;
    const std::vector<Lastschrift> eigene = beanspruchen(unten);
    // Nothing was claimed, so the unit of work ends without a commit and no file is begun.
    if (eigene.empty())
        return DtausFileResult::Cancelled;

    DtausFileJob job;
    job.folderKey = kDtausKeyDebits;
    job.isCredit = false;
    job.coverSheetQuestion = DtausCoverSheetQuestionDebits();
    job.successSuffix = kDtausSuccessDebits;
    job.dateDDMMYY = e.datum.toString(QStringLiteral("ddMMyy")).toLatin1();
    job.dateShown = datumText;
    job.printer = e.drucker;
    // The flags are committed together with the file itself, which gets its name only afterwards.
    dateien.anbinden(job, einheit, vorDemFestschreiben, nachDemFestschreiben);

    // Groups are built from the claimed debits, not from `unten`, so one taken by another
    // workstation appears neither in the file nor in the collective sum.
    int nummer = 0;
    for (const std::vector<Lastschrift>& gruppe : lastschriftGruppen(eigene)) {
        const Lastschrift& erste = gruppe.front();
        DtausGroup g;
        g.orderBlz = lastschriftOhneBlanks(erste.ageberBlz);
        g.orderKonto = lastschriftOhneBlanks(erste.ageberKonto).left(10);
        g.orderName = DtausText(erste.ageber, 27);
        // The callback runs only in `WriteDtausFile`, after the loop's temporary groups are gone,
        // so it holds its own copy of `gruppe`. `e` may be a reference because the call ends
        // before this method returns. The number is fixed here, when the callback is made, and
        // starts at 1.
        g.writePayments = [this, gruppe, &e, textKey, datumText, n = ++nummer](DtausGroupWriter& w) {
            if (vorGruppe)
                vorGruppe(n);
            const Lastschrift& kopf = gruppe.front();
            const int lbnr = int(m_conn.nextGeneratorValue(QStringLiteral("BUCHUNG_LBNR_GEN")));
            {
                // The collective row is inserted before its total is known; the sums exist only
                // once the payments below have been added.
                db::Query q(m_conn, QStringLiteral("insert into SLEVBUCH (LBNR, OPNR, DATUM, TEXT, BANKNR) "
                                                   "values (:LBNR, :OPNR, :DATUM, :TEXT, :BANKNR)"));
                q.bind("LBNR", lbnr).bind("OPNR", lbnr).bind("DATUM", e.datum);
                q.bind("TEXT", QString(QStringLiteral("Soll Sammel-LEV ") + datumText)).bind("BANKNR", kopf.bankNr);
                q.exec();
            }
            bool gemischt = false;
            for (const Lastschrift& l : gruppe) {
                // Turns true as soon as one debit belongs to another house than the first. The
                // collective row then gets no house number.
                gemischt = gemischt || l.onr != kopf.onr;
                w.addPayment(lastschriftOhneBlanks(l.empfBlz), encodeWindows1252(l.empfKonto), textKey,
                             DtausText(l.empf, 27),
                             DtausText(LastschriftPraefix(l.onr, l.kstrHaben) + u' ' + l.vzweck1, 26),
                             LastschriftVerwendung2(l, e), l.betrag);
            }
            // Closing the group: a single debit needs no collective row.
            if (w.sums().count < 2) {
                // The postings have not received the number yet, so removing the row leaves no
                // reference to it.
                db::Query q(m_conn, QStringLiteral("delete from SLEVBUCH where LBNR = :LBNR"));
                q.bind("LBNR", lbnr).exec();
            } else {
                db::Query q(m_conn, QStringLiteral("update SLEVBUCH set BETRAG = :BETRAG, OPBETRAG = :OPBETRAG, "
                                                   "ONR = :ONR where LBNR = :LBNR"));
                // The collective item starts fully open: total and open amount are the same sum.
                q.bind("BETRAG", w.sums().amountSum.toDecimal()).bind("OPBETRAG", w.sums().amountSum.toDecimal());
                if (gemischt)
                    q.bindNull("ONR");
                else
                    q.bind("ONR", kopf.onr);
                q.bind("LBNR", lbnr).exec();
                for (const Lastschrift& l : gruppe)
                    sammelNummerSetzen(l, lbnr);
            }
            DtausCoverSheet& sheet = w.coverSheet();
            sheet.bankName = kopf.ageberBank;
            sheet.blz = kopf.ageberBlz;
            sheet.konto = kopf.ageberKonto;
            sheet.holder = kopf.ageber;
            sheet.holderLine2 = DtausCoverSheet::addressLine(kopf.ageberStr, kopf.ageberPlzOrt);
        };
        job.groups.push_back(std::move(g));
    }
    return WriteDtausFile(job);
}

// Works in fixed order: finish earlier files, ask about existing ones, claim, store the contents,
// commit, then give the names. Asking before claiming means that a "No" leaves the database
// untouched and no posting is locked while the dialog waits.
QStringList LastschriftLauf::qif(const std::vector<Lastschrift>& unten, const LastschriftEinstellungen& e,
                                 const QString& ordner)
{
    m_abgebrochen = false;
    const auto pfad = [&](const std::vector<Lastschrift>& gruppe) -> QString {
        return withTrailingSlash(ordner) + QifDirectDebitFileName(gruppe.front().ageberKonto, e.heute);
    };
    // A file an ended run left without its name stands in its place before this run asks about it.
    BankDateienNachholenUndMelden(m_conn);
    // A file of an earlier run of the day may still wait to be imported: it is replaced only on
    // request, before anything is claimed.
    for (const std::vector<Lastschrift>& gruppe : lastschriftGruppen(unten)) {
        // Checks all accounts of the lower list, since it is not yet known which debits this run
        // will get. A single refusal ends the whole run, even if other files were already
        // approved.
        const QFileInfo datei(pfad(gruppe));
        if (!datei.exists())
            continue;
        if (MsgDlg(QStringLiteral("Datei ") + datei.fileName() + QStringLiteral(" ist in ") + withTrailingSlash(ordner) +
                       QStringLiteral(" bereits vorhanden. Überschreiben?"),
                   mtConfirmation, 0, mbYesNo) != mrYes) {
            MsgDlg(QStringLiteral("Vorgang abgebrochen. Es wurden keine Lastschriften erstellt."), mtInformation, 0, mbOK);
            m_abgebrochen = true;
            return {};
        }
    }

    // Declared outside the block because it is still needed after the unit of work has ended, to
    // give the files their names.
    BankDateien dateien(m_conn);
    dateien.nachDemBenennen = nachDemBenennen;
    {
        db::UnitOfWork einheit(m_conn);
        const std::vector<Lastschrift> eigene = beanspruchen(unten);
        // The empty result is not a cancellation: `abgebrochen` stays false and `anderswo` names
        // the debits.
        if (eigene.empty())
            return {};
        QDir().mkpath(ordner);
        for (const std::vector<Lastschrift>& gruppe : lastschriftGruppen(eigene)) {
            std::vector<QifEntry> eintraege;
            for (const Lastschrift& l : gruppe)
                eintraege.push_back({l.betrag, l.empf, l.vzweck1, QString()});
            QString fehler;
            // The exception leaves the block before the commit, so the claims of all groups are
            // rolled back, not only those of the failing one.
            if (!dateien.vormerken(pfad(gruppe), QifFileBytes(QifKind::DirectDebits, e.datum, eintraege), &fehler))
                throw FileError(fehler.toStdString());
        }
        // The flags are committed together with the files themselves, which get their names only
        // afterwards: should the program end in between, its next start or the next run puts them
        // in place. So no debit is flagged without its file, and none stands in a file while it is
        // still offered for the next run.
        if (vorDemFestschreiben)
            vorDemFestschreiben();
        einheit.commit();
        dateien.festgeschrieben();
    }
    if (nachDemFestschreiben)
        nachDemFestschreiben();
    QString fehler;
    // The flags are already durable, so a failure here is only reported and not thrown; the caller
    // sees from the returned list which files have their names.
    if (!dateien.ablegen(&fehler))
        MsgDlg(fehler, mtWarning, 0, mbOK);
    return dateien.abgelegte();
}

// The list of claimed debits is not needed since the forms are already printed, but the call also
// fills `anderswo`, from which the caller learns which forms were printed twice.
void LastschriftLauf::alsErzeugtMarkieren(const std::vector<Lastschrift>& unten)
{
    db::UnitOfWork einheit(m_conn);
    (void)beanspruchen(unten);
    einheit.commit();
}

// --- The printed list -------------------------------------------------------------------------------

void LastschriftListeEinrichten(reports::ReportLayout& layout, const LastschriftListen& listen, const TU1_DM& u1,
                                const QString& glaeubigerText, const QDate& datum, bool seitenvorschub)
{
    layout.setCaption(QStringLiteral("Titel"),
                      QStringLiteral("Liste der Lastschriften erstellt am ") + datum.toString(QStringLiteral("dd.MM.yyyy")));
    layout.setCaption(QStringLiteral("Titel_2"), glaeubigerText);
    layout.setCaption(QStringLiteral("Erg1"), glaeubigerText);
    // The layout may lack this band; the page break setting then has no effect.
    if (reports::ReportBand* band = layout.band(QStringLiteral("BAND5")))
        band->forceNewPage = seitenvorschub;
    const QueryDataset& q = u1.LastSchrIBQuery;
    // The hook keeps references to `listen` and to the query, so both must outlive the printing.
    // It runs per data row and reads the dataset's current one; rows held back are suppressed
    // rather than removed from the query.
    layout.setBeforePrint(QStringLiteral("BAND2"), [&listen, &q](reports::ReportBand&, bool& drucken) {
        drucken = listen.istUnten(int(db::toInt(q.fieldValue(QStringLiteral("ONR")))),
                                  db::toString(q.fieldValue(QStringLiteral("KSTRHABEN"))).trimmed(),
                                  int(db::toInt(q.fieldValue(QStringLiteral("BNR")))));
    });
}

} // namespace kovaro
