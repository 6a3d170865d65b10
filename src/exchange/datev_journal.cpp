/*
 * Turns the postings of a client's houses into journal rows and reads such rows back as plain
 * structs. BuildJournal loads the taxable DATEV accounts, reads the whole period once into memory,
 * and then goes house by house, mapping accounts, deriving the tax key, resolving the voucher and
 * appending a row. The total, the count, the status text and the list of equal-account lines grow
 * along with the rows, so they are only valid together after a build that returned true.
 * DatevJournalZeilen is the way back out of the dataset, and the small helpers at the top convert
 * a client's record, house list and folder.
 */
#include "exchange/datev_journal.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/value_dates.h"
#include "foundation/format_mask.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <array>
#include <vector>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

const QString kOhneKonten = QStringLiteral(
    "DATEV-Export nicht möglich. Keine DATEV-Konten vorhanden (siehe Haus-Kontenrahmen-Konten-Bearbeiten-DATEV-Konto).");

// The period's postings of one house. With the 10-day rule a posting of the period's last ten days
// (E9..E) whose value date lies after the end E belongs to the next period, and a payment of the ten
// days after E (up to E10) for an earlier time belongs to this one. So that two neighbouring periods
// split the postings between them, the period also takes a posting of the ten days before its start
// D1 (from V0) whose value date is D1 or later, and leaves out a posting of its first ten days (up to
// D9) whose value date lies before D1, which the previous period took. A posting without value date
// counts by its date; the period itself stays as the user set it.
const QString kBuchungenSpalten = QStringLiteral(
    "select Datum, BelegNr, KSoll, KHaben, KStrSoll, KStrHaben, Text, Betrag as Umsatz, Mwst, OnrSoll, OnrHaben, "
    "Artsoll, ArtHaben, OPNR, BNR, OPBETRAG from buchung ");
// Both ends of the period are inclusive. Zero amounts are dropped here, so a later sign test has
// only plus and minus to tell apart.
const QString kZeitraum = QStringLiteral("where (Datum>=:D1 and Datum<=:D2) and Betrag<>0 ");
// For 1 January to 31 March 2024 the bounds are V0 = 22 December, D9 = 10 January, E9 = 22 March
// and E10 = 10 April. A posting of 5 April with value date 30 March is taken, one of 28 March with
// value date 2 April is not. At the start, 28 December with value date 2 January is taken and 5
// January with value date 30 December is not.
const QString kZeitraumZehnTage = QStringLiteral(
    "where (Datum>=:V0 and Datum<=:E10) and Betrag<>0 "
    "and ((Datum>=:D1 and Datum<=:E and not (Datum>=:E9 and coalesce(WDatum, Datum)>:E) "
    "and not (Datum<=:D9 and coalesce(WDatum, Datum)<:D1)) "
    "or (Datum>:E and coalesce(WDatum, Datum)<=:E) "
    "or (Datum<:D1 and coalesce(WDatum, Datum)>=:D1)) ");
// The posting number settles the order within one day, so repeated builds over the same data give
// the same row order.
const QString kReihenfolge = QStringLiteral("order by datum, bnr");

// The posting columns in the order of the select list.
enum Spalte { sDatum, sBelegNr, sKSoll, sKHaben, sKStrSoll, sKStrHaben, sText, sUmsatz, sMwst, sOnrSoll, sOnrHaben,
              // kSpaltenZahl must stay last, because its value is the number of columns before it
              // (16) and sizes the arrays and loops. Values are copied by position, so a new
              // column has to be added at the same place in the select list, here and in
              // kJournalSpalten.
              sArtSoll, sArtHaben, sOpNr, sBnr, sOpBetrag, kSpaltenZahl };
// The journal's field name for each enumerator, at the same index; BuildJournal looks up the
// target columns with it.
const char* const kJournalSpalten[kSpaltenZahl] = {"DATUM", "BELEGNR", "KSOLL", "KHABEN", "KSTRSOLL", "KSTRHABEN",
                                            "TEXT", "UMSATZ", "MWST", "ONRSOLL", "ONRHABEN", "ARTSOLL",
                                            "ARTHABEN", "OPNR", "BNR", "OPBETRAG"};
using Buchung = std::array<DbValue, kSpaltenZahl>;

// Kinds 10 to 19, both included, are treated as income by the tax-key rule.
bool einnahme(int art)
{
    return art >= 10 && art <= 19;
}

// A rate as a whole number of hundredths, 19 % as 1900 and 7 % as 700, so that the rule can switch
// on it whatever scale the database delivered.
int64_t mwstHundertstel(const db::Decimal& satz)
{
    return satz.rescaled(2).units;
}

// Without the global Vars object the total is shown without a currency symbol instead of
// dereferencing null.
QString journalGeldSymbol()
{
    return Vars ? Vars->GeldSymbol : QString();
}

} // namespace

// --- The client -------------------------------------------------------------------------------------

DatevMandant DatevMandantAusDataset(const ReportDataset& ds)
{
    // Fields are found by name, so the column order of the dataset does not matter. The values
    // come from its current row, which the caller has to position first.
    auto feld = [&](const char* name) { return ds.value(ds.fieldIndex(QLatin1String(name))); };
    DatevMandant m;
    m.Nr = int(db::toInt(feld("NR")));
    m.Name = db::toString(feld("NAME"));
    m.Steuerberater = db::toString(feld("STEUERBERATER"));
    m.Sachbearb = db::toString(feld("SACHBEARB"));
    m.Pfad = db::toString(feld("PFAD"));
    m.Objekte = db::toString(feld("OBJEKTE"));
    m.BeraterNr = db::toInt(feld("BERATERNR"));
    m.MandantenNr = db::toInt(feld("MANDANTENNR"));
    // Only a "J" switches the prefix on. Any other content gives false, although the struct's own
    // default is true.
    m.OnrText = db::toString(feld("ONRTEXT")).trimmed() == u"J";
    return m;
}

// ";12;14;" splits into "12" and "14", because the empty parts at the frame are skipped. Parts
// that are not a number are dropped silently, and a number listed twice is returned twice.
QList<int> DatevObjektListe(const QString& objekte)
{
    QList<int> haeuser;
    for (const QString& teil : objekte.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int onr = teil.trimmed().toInt(&ok);
        if (ok)
            haeuser << onr;
    }
    return haeuser;
}

// The separator at both ends lets a search for ";12;" hit the whole number and not a part of 112
// or 120. No houses give an empty text, not a lone ";".
QString DatevObjekteText(const QList<int>& haeuser)
{
    if (haeuser.isEmpty())
        return {};
    QString text = QStringLiteral(";");
    for (int onr : haeuser)
        text += QString::number(onr) + QLatin1Char(';');
    return text;
}

// An empty folder stays empty, so that an unset path does not become a bare separator and can
// still be recognised as missing.
QString DatevPfadMitTrenner(const QString& pfad)
{
    return pfad.isEmpty() ? pfad : withTrailingSlash(pfad);
}

QString DatevStandardPfad()
{
    return DatevPfadMitTrenner(SettingsDir);
}

// Works by moving the dataset's cursor, because the values are read from the current row.
// Afterwards the last row is current, so a caller that needs another position must set it again.
// An empty journal gives an empty vector and leaves the cursor alone.
std::vector<DatevJournalZeile> DatevJournalZeilen(MemoryDataset& j, const std::function<void()>& jeZeile)
{
    auto feld = [&](const char* name) { return j.fieldIndex(QLatin1String(name)); };
    // The column positions are looked up once before the loop, not again for each row.
    const int fDatum = feld("DATUM"), fKonto = feld("KONTO"), fGegenkonto = feld("GEGENKONTO"), fBeleg = feld("BELEGFELD_1"),
              fText = feld("TEXT_EXP"), fVorzeichen = feld("VORZEICHEN"), fUmsatz = feld("UMSATZ"), fStSatz = feld("STSATZ"),
              fArtSoll = feld("ARTSOLL"), fArtHaben = feld("ARTHABEN");
    std::vector<DatevJournalZeile> zeilen;
    zeilen.reserve(size_t(j.rowCount()));
    for (int i = 0; i < j.rowCount(); ++i) {
        j.setCurrentRow(i);
        // The callback runs when the row is already current but before its values are read.
        if (jeZeile)
            jeZeile();
        DatevJournalZeile z;
        z.Datum = db::toDate(j.value(fDatum));
        z.Konto = db::toInt(j.value(fKonto));
        z.Gegenkonto = db::toInt(j.value(fGegenkonto));
        z.Belegfeld = db::toString(j.value(fBeleg));
        z.TextExp = db::toString(j.value(fText));
        z.Vorzeichen = db::toString(j.value(fVorzeichen)).trimmed();
        z.Umsatz = Money::fromDecimal(db::toDecimal(j.value(fUmsatz)));
        z.StSatz = db::toString(j.value(fStSatz));
        z.ArtSoll = int(db::toInt(j.value(fArtSoll)));
        z.ArtHaben = int(db::toInt(j.value(fArtHaben)));
        zeilen.push_back(std::move(z));
    }
    return zeilen;
}

// --- Rules of one row ------------------------------------------------------------------------------------

QString DatevSteuerschluessel(const DatevSteuerFall& f, const QSet<int64_t>& steuerKonten, const QSet<int>& gemischt)
{
    // A missing rate is not the same as a rate of 0: without a rate there is no key, while 0 % on
    // a listed income account gives "1".
    if (!f.Mwst)
        return {};
    const int64_t satz = mwstHundertstel(*f.Mwst);
    // The standard rate in Germany rose from 16 to 19 % on 1 January 2007, so the key for 16 %
    // depends on the posting date.
    const bool vor2007 = f.Datum < QDate(2007, 1, 1);
    if (einnahme(f.ArtHaben) || einnahme(f.ArtSoll)) {
        // The account tested is the one on the income side itself: the credit account if that side
        // is income, otherwise the debit account. If both sides are income, the credit side
        // decides.
        if (!steuerKonten.contains(einnahme(f.ArtHaben) ? f.Gegenkonto : f.Konto))
            return {};
        // From 2007 on, key "3" stands for 19 %, and a late posting at 16 % moves to "5". Before
        // 2007, 16 % itself had "3". Rates not listed give no key.
        switch (satz) {
        case 0: return QStringLiteral("1");
        case 700: return QStringLiteral("2");
        case 1600: return vor2007 ? QStringLiteral("3") : QStringLiteral("5");
        case 1900: return QStringLiteral("3");
        default: return {};
        }
    }
    // Besides income, only postings with kind 1 on one side can carry a key. As above, the credit
    // side is preferred and its own DATEV account must be a listed one.
    if (f.ArtHaben != 1 && f.ArtSoll != 1)
        return {};
    if (!steuerKonten.contains(f.ArtHaben == 1 ? f.Gegenkonto : f.Konto))
        return {};
    // The apportionment test further down uses the house's own account number, not the DATEV
    // number, since the set of mixed accounts is keyed by KNR. A posting of 2024 at 19 % gets "9",
    // and "99" on a mixed account; at 7 % it is "8" or "98".
    QString schluessel;
    switch (satz) {
    case 1500: schluessel = QStringLiteral("7"); break;
    case 700: schluessel = QStringLiteral("8"); break;
    case 1600: schluessel = vor2007 ? QStringLiteral("9") : QStringLiteral("7"); break;
    case 1900: schluessel = QStringLiteral("9"); break;
    default: break;
    }
    // Input tax of an account used both privately and commercially is marked for apportionment.
    if (satz > 0 && gemischt.contains(f.ArtHaben == 1 ? f.KHaben : f.KSoll))
        schluessel.prepend(QLatin1Char('9'));
    return schluessel;
}

QString DatevKontenFehlerText(const QStringList& zeilen)
{
    return QStringLiteral("Fehler bei der Zuordnung der DATEV-Konten. Konto und Gegenkonto darf nicht gleich sein.\r"
                          "Sie haben Kovaro Konten unterschiedlicher Kontenklassen dasselbe DATEV-Konto zugeordnet.\r"
                          "Export nicht möglich, da Ergebnis fehlerhaft. Bitte DATEV-Kontozuordnung ändern:\r\r")
           + zeilen.join(QLatin1Char('\r'));
}

// --- The build ----------------------------------------------------------------------------------------------

TDatevJournal::TDatevJournal(db::Connection& conn, MemoryDataset& journal, QueryDataset& belegQuery,
                             QueryDataset& zahlungQuery)
    : m_conn(conn), m_journal(journal), m_belegQuery(belegQuery), m_zahlungQuery(zahlungQuery)
{
}

// Keeps references to the data module's datasets, so the module must outlive this object.
TDatevJournal::TDatevJournal(db::Connection& conn, TDM_2& dm)
    : TDatevJournal(conn, dm.DatevExpIBQuery, dm.DatevBelegIBQuery, dm.DatevZahlungIBQuery)
{
}

// Defined here because the header only forward-declares db::Query, and destroying the unique_ptr
// members needs the complete type.
TDatevJournal::~TDatevJournal() = default;

// Loads the accounts of the house together with those of house 0. The descending house number puts
// the house's own row first, and try_emplace keeps that first entry when the row of house 0
// follows.
TDatevJournal::Zuordnung TDatevJournal::kontenZuordnung(int onr)
{
    // A number the house and house 0 both hold maps by the house's own account.
    Query q(m_conn, QStringLiteral("select onr, knr, ifrei1, datevknr from konten where (onr=:ONR or ONR=0) and "
                                   "datevknr is not null order by knr, onr desc"));
    q.bind("ONR", onr);
    Zuordnung z;
    for (q.exec(); q.next();) {
        const int knr = int(q.asInt(QStringLiteral("KNR")));
        z.datev.try_emplace(knr, q.asInt(QStringLiteral("DATEVKNR")));
        if (q.asInt(QStringLiteral("IFREI1")) == 2)
            z.gemischt.insert(knr);
    }
    return z;
}

DbValue TDatevJournal::belegDerBuchung(int64_t bnr)
{
    // The scratch datasets' statements, run as prepared statements: a build asks them once per
    // payment.
    if (!m_beleg)
        m_beleg = std::make_unique<Query>(m_conn, m_belegQuery.sql());
    // The statement text comes from the dataset, so it must offer a BNR parameter and a BELEGNR
    // column. The result is null both when there is no such posting and when the posting has no
    // voucher.
    m_beleg->bind("BNR", bnr);
    const DbValue beleg = m_beleg->execFirst() ? m_beleg->value(QStringLiteral("BELEGNR")) : DbValue();
    m_beleg->close();
    return beleg;
}

DbValue TDatevJournal::belegDerErstenZahlung(int64_t opNr)
{
    // Prepared at the first use and then kept for the life of the object, like the statement for
    // single postings. Changing the dataset's SQL later has no effect on it.
    if (!m_zahlung)
        m_zahlung = std::make_unique<Query>(m_conn, m_zahlungQuery.sql());
    m_zahlung->bind("OPNR", opNr);
    const DbValue beleg = m_zahlung->execFirst() ? m_zahlung->value(QStringLiteral("BELEGNR")) : DbValue();
    m_zahlung->close();
    return beleg;
}

// OPNR and OPBETRAG tell the cases apart. Posting 50 with OPNR 40 and no OPBETRAG is a payment and
// takes the voucher of posting 40, or keeps its own if 40 has none. With an OPBETRAG it counts as
// an item and looks elsewhere only when its own voucher is null.
QString TDatevJournal::belegfeld(const DbValue& belegNr, const DbValue& opNr, const DbValue& bnr, const DbValue& opBetrag)
{
    DbValue beleg = belegNr;
    if (!db::isNull(opNr)) {
        const int64_t op = db::toInt(opNr);
        if (db::isNull(opBetrag)) {
            // A payment shows the voucher of the item it pays.
            const DbValue posten = belegDerBuchung(op);
            if (!db::isNull(posten))
                beleg = posten;
        } else if (db::isNull(belegNr)) {
            // An item without its own voucher shows that of its first payment.
            DbValue zahlung = belegDerErstenZahlung(op);
            // If the posting is itself the item, its voucher is already known to be null and a
            // second lookup could not find one.
            if (db::isNull(zahlung) && db::toInt(bnr) != op)
                zahlung = belegDerBuchung(op);
            if (!db::isNull(zahlung))
                beleg = zahlung;
        }
    }
    // The voucher is cut to 12 characters, and none at all gives an empty text.
    return db::isNull(beleg) ? QString() : db::toString(beleg).left(12);
}

bool TDatevJournal::BuildJournal(const DatevMandant& mandant, const QDate& von, const QDate& bis, bool zehnTage)
{
    // The count is cleared before the chart is checked, so a refused build reports no rows.
    m_anzahl = 0;
    QSet<int64_t> steuerKonten;
    bool datevKonten = false;
    {
        // A single row is enough to count as an existing chart. An account carries tax keys when
        // its STEXP is neither null nor "N".
        Query q(m_conn, QStringLiteral("select knr,stexp from datevs04 order by knr"));
        for (q.exec(); q.next();) {
            datevKonten = true;
            const QString stexp = q.asString(QStringLiteral("STEXP")).trimmed();
            if (!q.isNull(QStringLiteral("STEXP")) && stexp != u"N")
                steuerKonten.insert(q.asInt(QStringLiteral("KNR")));
        }
    }
    if (!datevKonten) {
        MsgDlg(kOhneKonten, mtInformation, 0, mbOK);
        return false;
    }

    // Stays paired with enableControls at the end; a new early return in between would leave the
    // controls disabled.
    m_journal.disableControls();
    m_journal.clearRows();
    m_summe = Money();
    m_fehler.clear();
    m_status.clear();

    // The period is read once; each house then takes its postings from it in date order, which
    // gives the same rows as one query per house at a fraction of the reads.
    const QList<int> haeuser = DatevObjektListe(mandant.Objekte);
    // A set for the quick test while reading. The list is kept beside it, because it fixes the
    // order of the houses in the journal.
    const QSet<int64_t> hausMenge(haeuser.begin(), haeuser.end());
    std::vector<Buchung> buchungen;
    {
        // The two conditions use different parameters, and only those present in the chosen text
        // are bound. D1 occurs in both.
        Query q(m_conn, kBuchungenSpalten + (zehnTage ? kZeitraumZehnTage : kZeitraum) + kReihenfolge);
        q.bind("D1", von);
        if (zehnTage)
            q.bind("V0", von.addDays(-10)).bind("D9", von.addDays(9)).bind("E9", bis.addDays(-9)).bind("E", bis)
                .bind("E10", bis.addDays(10));
        else
            q.bind("D2", bis);
        for (q.exec(); q.next();) {
            // One side in a house of the client is enough for a posting to be kept.
            if (!hausMenge.contains(q.asInt(QStringLiteral("ONRSOLL"))) && !hausMenge.contains(q.asInt(QStringLiteral("ONRHABEN"))))
                continue;
            Buchung b;
            for (int i = 0; i < kSpaltenZahl; ++i)
                b[size_t(i)] = q.value(i);
            buchungen.push_back(std::move(b));
        }
    }
    // Resolved once for all rows. A negative position marks a column the journal lacks, and setze
    // skips it.
    std::array<int, kSpaltenZahl> ziel{}; // the journal's column of each posting column
    for (int i = 0; i < kSpaltenZahl; ++i)
        ziel[size_t(i)] = m_journal.fieldIndex(QLatin1String(kJournalSpalten[i]));
    auto feld = [&](const char* name) { return m_journal.fieldIndex(QLatin1String(name)); };
    const int fKonto = feld("KONTO"), fGegenkonto = feld("GEGENKONTO"), fVorzeichen = feld("VORZEICHEN"),
              fTextExp = feld("TEXT_EXP"), fStSatz = feld("STSATZ"), fBeleg = feld("BELEGFELD_1");

    for (const int onr : haeuser) {
        const Zuordnung zuordnung = kontenZuordnung(onr);
        auto datevKonto = [&](int knr) {
            const auto it = zuordnung.datev.find(knr);
            return it == zuordnung.datev.end() ? int64_t(-1) : it->second;
        };
        for (const Buchung& b : buchungen) {
            const int onrSoll = int(db::toInt(b[sOnrSoll]));
            const int onrHaben = int(db::toInt(b[sOnrHaben]));
            // A posting between houses 12 and 14 of the same client passes in both rounds. It then
            // gets a row and a share of the total in each, just as with one query per house.
            if (onrSoll != onr && onrHaben != onr)
                continue;
            const int kSoll = int(db::toInt(b[sKSoll]));
            const int kHaben = int(db::toInt(b[sKHaben]));
            const int64_t konto = datevKonto(kSoll);
            const int64_t gegenkonto = datevKonto(kHaben);
            // If either side has no positive DATEV number, the posting gets no row and enters
            // neither count nor total. A stored 0 is treated like a missing assignment, for which
            // datevKonto returns -1.
            if (konto <= 0 || gegenkonto <= 0)
                continue;

            MemoryDataset::Row row(size_t(m_journal.fieldCount()));
            auto setze = [&](int i, const DbValue& wert) {
                if (i >= 0)
                    row[size_t(i)] = wert;
            };
            for (int i = 0; i < kSpaltenZahl; ++i)
                setze(ziel[size_t(i)], b[size_t(i)]);

            const Money umsatz = Money::fromDecimal(db::toDecimal(b[sUmsatz]));
            const bool plus = umsatz > Money();
            const int artSoll = int(db::toInt(b[sArtSoll]));
            const int artHaben = int(db::toInt(b[sArtHaben]));
            const QString text = db::toString(b[sText]);
            QString textExp = text;
            if (mandant.OnrText) {
                // The house and account of the side that tells what the posting was.
                const bool haben = artSoll == 22;
                const int seiteOnr = haben ? onrHaben : onrSoll;
                const QString seiteKonto = db::toString(b[haben ? sKStrHaben : sKStrSoll]);
                // House 12 with account "01200" and text "Miete" gives "012-01200 Miete"; for
                // house 0 the number is left out and the text is "01200 Miete".
                const QString praefix = seiteOnr == 0 ? seiteKonto
                                                      : QString(QStringLiteral("%1-").arg(seiteOnr, 3, 10, QLatin1Char('0')) + seiteKonto);
                textExp = praefix + QLatin1Char(' ') + text;
            }
            DatevSteuerFall fall;
            fall.ArtSoll = artSoll;
            fall.ArtHaben = artHaben;
            fall.Konto = konto;
            fall.Gegenkonto = gegenkonto;
            fall.KSoll = kSoll;
            fall.KHaben = kHaben;
            // The rate stays unset when the column is null, which the key rule must be able to
            // tell from 0.
            if (!db::isNull(b[sMwst]))
                fall.Mwst = db::toDecimal(b[sMwst]);
            fall.Datum = db::toDate(b[sDatum]);

            setze(fKonto, konto);
            setze(fGegenkonto, gegenkonto);
            setze(fVorzeichen, plus ? QStringLiteral("+") : QStringLiteral("-"));
            // The limit of 44 characters covers the prefix too, so a long text loses its end. The
            // TEXT column was copied before and is not shortened.
            setze(fTextExp, textExp.left(44));
            setze(fStSatz, DatevSteuerschluessel(fall, steuerKonten, zuordnung.gemischt));
            setze(fBeleg, belegfeld(b[sBelegNr], b[sOpNr], b[sBnr], b[sOpBetrag]));
            m_summe += umsatz; // +|amount| for "+", -|amount| for "-"
            // Such a row is still appended, counted and summed; it is only noted as well. There is
            // one line per posting, so a wrongly assigned pair of accounts can show up many times.
            if (konto == gegenkonto)
                m_fehler << QStringLiteral("Konto Soll: DATEV %1 (Kovaro Haus %2 Konto %3)  Konto Haben: DATEV %4 (Kovaro Haus %5 Konto %6)")
                                .arg(konto)
                                .arg(onrSoll)
                                .arg(db::toString(b[sKStrSoll]))
                                .arg(gegenkonto)
                                .arg(onrHaben)
                                .arg(db::toString(b[sKStrHaben]));
            ++m_anzahl;
            m_journal.appendRow(std::move(row));
        }
        // The lines are kept across houses: each warning lists every one found so far.
        if (!m_fehler.isEmpty())
            MsgDlg(DatevKontenFehlerText(m_fehler), mtWarning, 0, mbOK);
        // Overwritten after each house with the total so far, so the last house leaves the
        // client's total. With an empty house list the text stays empty.
        m_status = QStringLiteral("Mandantensumme:   ") + FormatFloat(QStringLiteral("#,##0.00 "), m_summe.toDecimal())
                   + journalGeldSymbol() + QString(10, QLatin1Char(' '));
    }
    // The rows are complete at this point, so the controls come back to the finished journal and
    // start on its first row.
    m_journal.enableControls();
    m_journal.first();
    return true;
}

} // namespace kovaro
