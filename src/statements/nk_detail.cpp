// The cost lines of a statement: one line per allocation part of a cost account and recipient,
// and the heating-cost line.
#include "statements/nk_detail.h"

#include "bookkeeping/dm_2.h"
#include "foundation/date_routines.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/money.h"
#include "foundation/numbers.h"
#include "statements/abr_lauf.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace kovaro {

using db::Query;

namespace {

// Turns one cost account of a running statement into NKDETAIL rows for the current recipient and
// adds the same amounts to the run's totals. The caller fills the run state with account, keys,
// key values and recipient first; each part of the account then becomes a line, and the heating
// costs get a line of their own. A line passes from cost to share to totals before it reaches the
// writer, which keeps its prepared statements for reuse. The run state is shared and changed on
// the way (current VAT rate, cost sum, totals), so the order of the steps matters.
const QString kGenerator = QStringLiteral("NKDETAIL_NR_GEN");
// Slot 0 is a filler, so that the rate numbers 1 to 6 index the columns directly.
const QString kMwstSpalten[] = {{}, "MWST1", "MWST2", "MWST3", "MWST4", "MWST5", "MWST6"};
const QString kNettoSpalten[] = {{}, "NETTO1", "NETTO2", "NETTO3", "NETTO4", "NETTO5", "NETTO6"};

// Cuts the text to `laenge` characters; shorter text passes unchanged.
db::DbValue textWert(const QString& t, int laenge)
{
    return db::DbValue(t.left(laenge));
}

// An unset value is bound as an empty DbValue and not as 0, which keeps "not given" apart from a
// real zero. The two helpers below do the same.
db::DbValue zahlWert(const std::optional<int>& v)
{
    return v ? db::DbValue(int64_t(*v)) : db::DbValue();
}

db::DbValue betragWert(const std::optional<double>& v)
{
    return v ? db::DbValue(Money::fromDouble(*v).toDecimal()) : db::DbValue();
}

db::DbValue vierStellenWert(const std::optional<double>& v)
{
    return v ? db::DbValue(db::Decimal::fromDouble(*v, 4)) : db::DbValue();
}

// Rates are doubles that may come from a multiplication such as 100 * 0.2, so they are compared
// with a tolerance and not with ==.
bool gleich(double a, double b)
{
    return std::abs(a - b) < 0.0001;
}

// Decides which totals a line feeds: the BK/HK sums in the residents' pass of modes 1 and 2,
// otherwise the Umlage sums.
bool bkOderHk(const AbrLauf& l)
{
    return l.bewohnerLauf && (l.modus == 1 || l.modus == 2);
}

/// KNR, NAME, KBBEZ and KBNRS: the recipient, or in the residents' pass of modes 3 and 5 the owner
/// account the residents' costs are passed on to.
void empfaengerSpalten(NkDetailZeile& z, const AbrLauf& l)
{
    const AbrEmpfaenger& e = l.empfaenger;
    if (l.modus == 5 && l.bewohnerLauf) {
        // Moves the resident's number to the owners' range: 100501 becomes 200501.
        z.KNR = e.knr + 100000;
        z.NAME = QStringLiteral("Umlage Bewohner");
    } else if (l.modus == 3 && l.bewohnerLauf) {
        z.KNR = l.eigentuemerKnr;
        z.NAME = QStringLiteral("Zur Umlage auf Bewohner ") + e.name + u' ' + e.vname + QStringLiteral(" (") +
                 DateToText(l.kontoVon) + QStringLiteral(" bis ") + DateToText(l.kontoBis) +
                 QStringLiteral(") bestimmte Kosten");
        // The trimmed copy only decides whether there is a name at all; the value stored is the
        // untrimmed one.
        const QString name = QString(e.name + u' ' + e.vname).trimmed();
        z.KBBEZ = name.isEmpty() ? QStringLiteral("Unbelegt") : QString(e.name + u' ' + e.vname);
        z.KBNRS = e.knrStr;
    } else {
        z.KNR = e.knr;
        z.KBBEZ = e.kbez.isEmpty() ? QStringLiteral("Unbelegt") : e.kbez;
        z.KBNRS = e.knrStr;
    }
}

/// Whether a line is written under the suppression options; `sonstVerworfen` drops it otherwise.
bool zeileSchreiben(const AbrLauf& l, double kanteil, double kgesamt, bool sonstVerworfen)
{
    // The stricter option wins when both are set: a zero share is dropped even if the account has
    // a cost.
    if (l.nullwerteUnterdruecken)
        return kanteil != 0;
    // Here a line with a zero share stays as long as its total cost is not zero.
    if (l.nullPositionenUnterdruecken)
        return !(kanteil == 0 && kgesamt == 0);
    return !sonstVerworfen;
}

struct Buchungen
{
    double s20 = 0, s10 = 0;
};

/// The period's credit postings of the cost account by Austrian rate, negated.
Buchungen habenBuchungen(db::Connection& conn, int onr, const AbrLauf& l)
{
    Buchungen b;
    Query q(conn, QStringLiteral("SELECT betrag, mwst from buchung where ONRHABEN=:ONR and KHABEN=:KHABEN and "
                                 "(WDatum>=:DTVON and WDATUM<=:DTBIS)"));
    q.bind("ONR", onr).bind("KHABEN", l.konto.knr).bind("DTVON", l.abrVon).bind("DTBIS", l.abrBis);
    for (q.exec(); q.next();) {
        const double betrag = q.asDouble(QStringLiteral("BETRAG"));
        // The posting holds a percentage and UstAT2 a fraction, hence the factor 100. Every other
        // rate, 0 included, lands in s10. A credit of 120 at the UstAT2 rate makes s20 -120.
        if (gleich(q.asDouble(QStringLiteral("MWST")), 100 * l.UstAT2))
            b.s20 -= betrag;
        else
            b.s10 -= betrag;
    }
    return b;
}

/// The run's line writer, or one of the caller's own for a line written outside a run.
NkDetailSchreiber& zeilenSchreiber(TMain_DM& dm, const AbrLauf& l, std::optional<NkDetailSchreiber>& eigener)
{
    // The run's writer is used only if it works on this very connection; otherwise the lines would
    // go through a different one.
    if (l.nkDetail && &l.nkDetail->connection() == &dm.IBDatabase1)
        return *l.nkDetail;
    // Built in the caller's optional, so the returned reference stays valid as long as that
    // variable lives.
    return eigener.emplace(dm.IBDatabase1);
}

const AllocationKeySlot& slot(const AbrSchluessel& schluesselSlots, int schluessel)
{
    // Shared default slot for key numbers outside 1 to 99, so callers get a reference without a
    // range check of their own.
    static const AllocationKeySlot leer;
    return schluessel >= 1 && schluessel <= 99 ? schluesselSlots[size_t(schluessel)] : leer;
}

} // namespace

/// The insert with its parameters looked up once: a run writes tens of thousands of lines, and
/// a name compared per column and line costs more than the values themselves.
struct NkDetailSchreiber::Einfuegen
{
    std::unique_ptr<Query> q;
    Query::Param nr, onr, knr, kname, kanrs, kkst, kbew, sname, seinh, sart, sgesamt, santeil, kgesamt, kbruttogesamt,
        kanteil, kbruttoanteil, festbproz, name, kbbez, kbnrs, abrnr, ear;
    // Indexed 1 to 6 like the column names; element 0 is never bound.
    std::array<Query::Param, 7> mwst, netto;
};

// Prepares nothing yet; each of the three statements is created when it is first needed.
NkDetailSchreiber::NkDetailSchreiber(db::Connection& conn) : m_conn(conn) {}

// Defined here because the unique_ptr members need the complete type Einfuegen, which only this
// file knows.
NkDetailSchreiber::~NkDetailSchreiber() = default;

// Draws the next line number from the generator without inserting anything. RDB$DATABASE has
// exactly one row, so the select yields one number; it is closed afterwards so that the kept
// statement can run again.
int NkDetailSchreiber::naechsteNr()
{
    if (!m_nummer)
        m_nummer = std::make_unique<Query>(m_conn, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(kGenerator));
    m_nummer->execFirst();
    const int nr = int(db::toInt(m_nummer->value(0)));
    m_nummer->close();
    return nr;
}

// Gives `z` its number in both cases and inserts the row only when `schreiben` is set. A
// suppressed line therefore uses up a number too, and z.NR is valid after the call either way.
void NkDetailSchreiber::zeile(NkDetailZeile& z, bool schreiben)
{
    if (!schreiben) {
        z.NR = naechsteNr();
        return;
    }
    // The number drawn by the insert itself: one statement per line instead of two.
    if (!m_insertNeu)
        m_insertNeu = einfuegen(QStringLiteral("GEN_ID(%1, 1)").arg(kGenerator), QStringLiteral(" returning NR"));
    binden(*m_insertNeu, z);
    Query& q = *m_insertNeu->q;
    q.exec();
    q.next();
    z.NR = int(db::toInt(q.value(0)));
}

// Inserts under the number already in z.NR and draws none, unlike zeile(); the caller must have
// set it.
void NkDetailSchreiber::schreiben(const NkDetailZeile& z)
{
    if (!m_insert)
        m_insert = einfuegen(QStringLiteral(":NR"), QString());
    m_insert->q->bind(m_insert->nr, z.NR);
    binden(*m_insert, z);
    m_insert->q->exec();
}

// Builds the insert from one column list that serves both as column names and as parameter names,
// so the two cannot drift apart. `nr` is the SQL for the number, either a parameter or the
// generator call, and `rest` is appended at the end. A new column has to be added to this list,
// looked up below and bound in binden().
std::unique_ptr<NkDetailSchreiber::Einfuegen> NkDetailSchreiber::einfuegen(const QString& nr, const QString& rest)
{
    QStringList spalten{QStringLiteral("KNAME"),   QStringLiteral("KANRS"),   QStringLiteral("KKST"),
                        QStringLiteral("KBEW"),    QStringLiteral("SNAME"),   QStringLiteral("SEINH"),
                        QStringLiteral("SART"),    QStringLiteral("SGESAMT"), QStringLiteral("SANTEIL"),
                        QStringLiteral("KGESAMT"), QStringLiteral("KBRUTTOGESAMT"), QStringLiteral("KANTEIL"),
                        QStringLiteral("KBRUTTOANTEIL"), QStringLiteral("FESTBPROZ"), QStringLiteral("NAME"),
                        QStringLiteral("KBBEZ"),   QStringLiteral("KBNRS"),   QStringLiteral("ABRNR"),
                        QStringLiteral("EAR"),     QStringLiteral("ONR"),     QStringLiteral("KNR")};
    for (int n = 1; n <= 6; ++n)
        spalten << kMwstSpalten[n] << kNettoSpalten[n];
    auto e = std::make_unique<Einfuegen>();
    e->q = std::make_unique<Query>(m_conn, QStringLiteral("insert into NKDETAIL (NR, %1) values (%2, :%3)%4")
                                               .arg(spalten.join(QStringLiteral(", ")), nr,
                                                    spalten.join(QStringLiteral(", :")), rest));
    const Query& q = *e->q;
    // Only the variant with a given number has this parameter; in the other one e->nr stays unset
    // and must not be bound.
    if (q.hasParam(QStringLiteral("NR")))
        e->nr = q.param("NR");
    e->onr = q.param("ONR");
    e->knr = q.param("KNR");
    e->kname = q.param("KNAME");
    e->kanrs = q.param("KANRS");
    e->kkst = q.param("KKST");
    e->kbew = q.param("KBEW");
    e->sname = q.param("SNAME");
    e->seinh = q.param("SEINH");
    e->sart = q.param("SART");
    e->sgesamt = q.param("SGESAMT");
    e->santeil = q.param("SANTEIL");
    e->kgesamt = q.param("KGESAMT");
    e->kbruttogesamt = q.param("KBRUTTOGESAMT");
    e->kanteil = q.param("KANTEIL");
    e->kbruttoanteil = q.param("KBRUTTOANTEIL");
    e->festbproz = q.param("FESTBPROZ");
    e->name = q.param("NAME");
    e->kbbez = q.param("KBBEZ");
    e->kbnrs = q.param("KBNRS");
    e->abrnr = q.param("ABRNR");
    e->ear = q.param("EAR");
    for (int n = 1; n <= 6; ++n) {
        e->mwst[size_t(n)] = q.param(kMwstSpalten[n]);
        e->netto[size_t(n)] = q.param(kNettoSpalten[n]);
    }
    return e;
}

// Binds every parameter except NR, which schreiben() sets itself. All of them are set again for
// each line, so nothing of the previous line remains in the reused statement.
void NkDetailSchreiber::binden(Einfuegen& e, const NkDetailZeile& z)
{
    Query& q = *e.q;
    q.bind(e.onr, z.ONR).bind(e.knr, z.KNR);
    q.bind(e.kname, textWert(z.KNAME, 29)).bind(e.kanrs, textWert(z.KANRS, 8)).bind(e.kkst, zahlWert(z.KKST));
    q.bind(e.kbew, textWert(z.KBEW, 1)).bind(e.sname, textWert(z.SNAME, 15)).bind(e.seinh, textWert(z.SEINH, 5));
    q.bind(e.sart, zahlWert(z.SART)).bind(e.sgesamt, vierStellenWert(z.SGESAMT)).bind(e.santeil, vierStellenWert(z.SANTEIL));
    q.bind(e.kgesamt, betragWert(z.KGESAMT)).bind(e.kbruttogesamt, betragWert(z.KBRUTTOGESAMT));
    q.bind(e.kanteil, betragWert(z.KANTEIL)).bind(e.kbruttoanteil, betragWert(z.KBRUTTOANTEIL));
    q.bind(e.festbproz, z.FESTBPROZ ? db::DbValue(*z.FESTBPROZ) : db::DbValue());
    q.bind(e.name, textWert(z.NAME, 160)).bind(e.kbbez, textWert(z.KBBEZ, 25)).bind(e.kbnrs, textWert(z.KBNRS, 8));
    q.bind(e.abrnr, zahlWert(z.ABRNR)).bind(e.ear, zahlWert(z.EAR));
    for (size_t n = 1; n <= 6; ++n)
        q.bind(e.mwst[n], vierStellenWert(z.MWST[n])).bind(e.netto[n], betragWert(z.NETTO[n]));
}

// Prepares a statement for this single row, so it suits a one-off line; a run should share one
// writer.
void NkDetailZeile::Post(db::Connection& conn) const
{
    NkDetailSchreiber(conn).schreiben(*this);
}

// True when each part with a percentage uses a key of kind below 3. A part at 0 percent is
// ignored, whatever its key, and an account without any part gives false.
bool NurSchluessel12(const AbrKostenkonto& k, const AbrSchluessel& schluesselSlots)
{
    // Key 0 stands for key 1, the same rule WriteNKDetail applies.
    auto art = [&](int schluessel) { return slot(schluesselSlots, schluessel == 0 ? 1 : schluessel).Art; };
    const bool teil1 = k.kuschlProz1 > 0;
    const bool teil2 = k.kuschlProz2 > 0;
    if (!teil1 && !teil2)
        return false;
    return (!teil1 || art(k.kuschlNr1) < 3) && (!teil2 || art(k.kuschlNr2) < 3);
}

void WriteKostenanteile(TMain_DM& dm, const AbrUmgebung& u, AbrLauf& lauf)
{
    const AbrKostenkonto k = lauf.konto;
    lauf.nurSchluessel12 = NurSchluessel12(k, lauf.schluessel);
    // The percentages are kept in hundredths: 10000 becomes 100 and 3350 becomes 33.5. A part at 0
    // writes no line.
    if (k.kuschlProz1 > 0)
        WriteNKDetail(dm, u, lauf, k.kuschlNr1, 1, k.kuschlProz1 / 100.0);
    if (k.kuschlProz2 > 0)
        WriteNKDetail(dm, u, lauf, k.kuschlNr2, 2, k.kuschlProz2 / 100.0);
}

// Writes the line of one part. `p` is the part's percentage of the account; the cost comes first,
// then the recipient's share by the key, then the run totals, and last the row. lauf.ustSatz is
// set in the Austrian branches and read again further down, so the cost has to be settled before
// the share.
void WriteNKDetail(TMain_DM& dm, const AbrUmgebung& u, AbrLauf& lauf, int schluessel, int teil, double p)
{
    if (schluessel == 0)
        schluessel = 1;
    const AllocationKeySlot& s = slot(lauf.schluessel, schluessel);
    // A key outside the table gives the value 0 and so no share, without reading past the array.
    const double kontoWert = schluessel >= 1 && schluessel <= 99 ? lauf.kontoWerte[size_t(schluessel)] : 0.0;
    const AbrKostenkonto& k = lauf.konto;
    AbrLaufsummen& sum = lauf.summen;
    const bool oesterreich = lauf.oesterreichAbrechnung();
    const int stellen = u.nachkommastellen;

    NkDetailZeile z;
    z.ONR = u.onr();
    z.KNAME = p >= 100 ? k.kbez
                       : QString(k.kbez + QStringLiteral(" (") + QString::number(teil) + QStringLiteral(") ") +
                                 FormatFloat(QStringLiteral("0.00"), p) + u'%');
    z.FESTBPROZ = k.festbProz;
    z.KANRS = k.knrStr;
    z.SGESAMT = double(RoundTo(stellen, s.Summe));
    z.SANTEIL = double(RoundTo(stellen, kontoWert));
    z.SEINH = s.Einheit;
    z.SNAME = s.Bez;

    // The part's cost.
    std::optional<double> kgesamt;
    Buchungen zweiSaetze;
    bool zweiteZeile = false;
    // A wiplLauf takes the planned gross amount for both totals and leaves the rate and the cost
    // sum alone.
    if (lauf.wiplLauf) {
        kgesamt = RoundBetrag(p * k.kwBrutto / 100);
        z.KBRUTTOGESAMT = kgesamt;
    } else if (oesterreich && !lauf.ustAusweisen) {
        // Without VAT on the statement the rate is 0, so the gross share computed below equals the
        // net one.
        z.MWST[1] = 0;
        lauf.ustSatz = 0;
        kgesamt = RoundBetrag(p * k.opBetrag / 100);
        lauf.kostenSumme += *kgesamt;
    } else if (oesterreich) {
        if (!k.hatRuecklage()) {
            const bool ermaessigt = k.kbew != QStringLiteral("N") ? k.kkstNr == 1
                                                                  : !k.bheiz && k.iheizk < 1 && k.iheizext < 1;
            lauf.ustSatz = lauf.mwstAusweis ? (ermaessigt ? lauf.UstAT1 : lauf.UstAT2)
                                            : (ermaessigt ? lauf.UstAT3 : lauf.UstAT4);
            // The amounts in this branch stay unrounded; only the share taken from them is
            // rounded.
            kgesamt = p * k.maw / 100;
        } else if (k.kklasse == 1) {
            lauf.ustSatz = 0;
            kgesamt = p * k.opBetrag / 100;
        } else if (lauf.mwstAusweis) {
            lauf.ustSatz = lauf.UstAT2;
            kgesamt = p * k.maw / 100;
        } else if (k.opBetrag != 0) {
            zweiSaetze = habenBuchungen(dm.IBDatabase1, u.onr(), lauf);
            if (zweiSaetze.s20 != 0 && zweiSaetze.s10 != 0) {
                lauf.ustSatz = lauf.UstAT3;
                // Takes the s20 part out of the gross amount and turns the remainder into net.
                // With p 100, opBetrag -230, s20 -120 and a UstAT3 of 0.1 this is (-230 + 120) /
                // 1.1 = -100; the s20 part gets the second line.
                kgesamt = (p * k.opBetrag / 100 - zweiSaetze.s20) / (lauf.ustSatz + 1);
                zweiteZeile = true;
            } else {
                // With credits on one side only, a single line carries the whole amount; no
                // credits at all count as UstAT3.
                lauf.ustSatz = zweiSaetze.s20 != 0 ? lauf.UstAT4 : lauf.UstAT3;
                kgesamt = p * k.opBetrag / 100 / (lauf.ustSatz + 1);
            }
        }
        if (kgesamt)
            lauf.kostenSumme += *kgesamt;
        z.MWST[1] = lauf.ustSatz * 100;
    } else {
        kgesamt = RoundBetrag(p * (lauf.mwstAusweis ? k.maw : k.opBetrag) / 100);
    }
    // The wiplLauf has already set its gross total from the planned amount.
    if (!lauf.wiplLauf)
        z.KBRUTTOGESAMT = RoundBetrag(p * k.opBetrag / 100);
    z.KGESAMT = kgesamt;
    const double kg = kgesamt.value_or(0);
    const double kbg = z.KBRUTTOGESAMT.value_or(0);

    // The recipient's share; a key of kind 1 counts the recipient's days of the period.
    double q = 0;
    // A key total of 0 leaves q at 0 instead of dividing by it. For 50 of 200 units and a kind 1
    // key with 73 of 365 days, q is 0.25 * 0.2 = 0.05, so a cost of 1000 gives a share of 50.
    if (s.Summe != 0) {
        q = kontoWert / s.Summe;
        if (s.Art == 1 && lauf.zeitraumTage != 0)
            q *= double(lauf.kontoTage) / lauf.zeitraumTage;
    }
    double kanteil = RoundBetrag(kg * q);
    double kbruttoanteil = RoundBetrag(kbg * q);

    if (oesterreich) {
        // The gross share is derived from the rounded net share, so the two differ by exactly the
        // tax added to the sums: 50 at 0.2 gives 60 and adds 10.
        kbruttoanteil = RoundBetrag(kanteil * (1 + lauf.ustSatz));
        if (lauf.ustSatz != 0) {
            if (gleich(lauf.ustSatz, lauf.UstAT2))
                sum.UstSumme20 += kbruttoanteil - kanteil;
            else
                sum.UstSumme10 += kbruttoanteil - kanteil;
        }
    } else if (lauf.mwstAusweis && lauf.bewohnerLauf && lauf.modus != 3) {
        // A VAT-liable resident is charged the gross share of the net cost.
        kanteil = RoundBetrag(kanteil * (1 + lauf.ustSatz));
    }

    empfaengerSpalten(z, lauf);
    z.KKST = k.kkstNr;
    // For a German reserve account the steps below may replace this value with 2.
    if (k.kklasse == 1)
        z.EAR = 1;
    else if (k.kklasse == 19)
        z.EAR = 3;

    const bool deutscheRuecklage = lauf.land == 1 && k.hatRuecklage();
    if ((lauf.modus == 3 && lauf.hausArt == 1) || lauf.modus == 4) {
        // An account with a kverteilung other than "N" is tested first, so even a German reserve
        // account gets 2 here and keeps the EAR set above.
        if (k.kverteilung != QStringLiteral("N")) {
            z.ABRNR = 2;
        } else if (deutscheRuecklage) {
            z.ABRNR = 0;
            z.EAR = 2;
        } else {
            z.ABRNR = 1;
        }
    } else if (deutscheRuecklage) {
        z.ABRNR = 0;
        z.EAR = 2;
    } else {
        z.ABRNR = lauf.abrNrLauf;
    }

    // Kept now because `kanteil` may become the gross share below, while the split by rate must
    // add up to the net one.
    const double nettoAnteil = kanteil;
    // These lines feed neither the BK/HK nor the Umlage sums; they go to the withdrawal sums
    // further down.
    const bool entnahme = deutscheRuecklage && (lauf.modus == 2 || lauf.modus == 3);
    if (oesterreich) {
        if (bkOderHk(lauf)) {
            (k.kkstNr == 1 ? sum.BKAnteil : sum.HKAnteil) += kbruttoanteil;
            (k.kkstNr == 1 ? sum.BKAnteilNetto : sum.HKAnteilNetto) += kanteil;
        } else {
            sum.UmlageAnteil += kanteil;
            sum.UmlageAnteilUst += kbruttoanteil - kanteil;
        }
    } else if (bkOderHk(lauf)) {
        (k.kkstNr == 1 ? sum.BKAnteil : sum.HKAnteil) += kanteil;
    } else if (!entnahme) {
        // Owners and pass-on lines show the gross share.
        sum.UmlageAnteil += kanteil;
        // Must run before `kanteil` is replaced by the gross share, or the tax difference would be
        // 0.
        sum.UmlageAnteilUst += kbruttoanteil - kanteil;
        kanteil = kbruttoanteil;
    }

    z.KBEW = k.kbew;
    z.SART = s.Art;

    // The owners' VAT statement splits the share by the account's net amounts per rate, each
    // taken at the part's percentage, so that the parts of a split account add up to it once.
    if (!lauf.wiplLauf && lauf.mwstAusweis && !lauf.bewohnerLauf && lauf.land == 1) {
        for (const AbrUstZeile& ust : lauf.ustTabelle) {
            if (ust.knr != k.knr)
                continue;
            double d = 0;
            for (int n = 1; n <= 6; ++n) {
                z.MWST[size_t(n)] = ust.satz[size_t(n)];
                // Without a key total the recipient has no share, at any rate.
                z.NETTO[size_t(n)] = RoundBetrag(ust.netto[size_t(n)] * p / 100 * q);
                d += *z.NETTO[size_t(n)];
            }
            // Rounding each rate separately can miss the share by a cent: net parts of 30.01 and
            // 20.00 against a share of 50.00 give 0.01, which is taken off the first rate that is
            // not 0. A difference above 1 is no rounding matter and stays as it is.
            const double abweichung = RoundBetrag(d - nettoAnteil);
            if (d != 0 && std::abs(abweichung) >= 0.01 && std::abs(abweichung) <= 1) {
                for (int n = 1; n <= 6; ++n) {
                    if (*z.NETTO[size_t(n)] != 0) {
                        z.NETTO[size_t(n)] = RoundBetrag(*z.NETTO[size_t(n)] - abweichung);
                        break;
                    }
                }
            }
        }
    }

    // Reserve withdrawals of an owners' statement stand apart from the cost lines.
    if (entnahme) {
        if (k.kklasse == 19) {
            // The share is subtracted, so a negative share raises the withdrawal total. It has to
            // be read before `kanteil` is set to 0.
            sum.EntnahmeAnteil -= kanteil;
            sum.EntnahmeAnteilBrutto -= kbruttoanteil;
        }
        kanteil = 0;
        z.KGESAMT = 0;
    }
    z.KANTEIL = kanteil;
    z.KBRUTTOANTEIL = kbruttoanteil;

    std::optional<NkDetailSchreiber> eigener;
    NkDetailSchreiber& schreiber = zeilenSchreiber(dm, lauf, eigener);
    // A reserve withdrawal is never inserted: share and total are 0 under either suppression
    // option, and without them `entnahme` drops it. Only its number is drawn.
    schreiber.zeile(z, zeileSchreiben(lauf, kanteil, z.KGESAMT.value_or(0), entnahme));

    if (zweiteZeile) {
        // Copied after the first line is written, so recipient, key and account columns match;
        // zeile() then replaces the copied number.
        NkDetailZeile z2 = z;
        z2.MWST[1] = lauf.UstAT2 * 100;
        const double kg2 = zweiSaetze.s20 / (lauf.UstAT4 + 1);
        lauf.kostenSumme += kg2;
        const double anteil = *z.SGESAMT != 0 ? *z.SANTEIL / *z.SGESAMT : 0.0;
        z2.KGESAMT = kg2;
        z2.KANTEIL = kg2 * anteil;
        z2.KBRUTTOANTEIL = anteil * zweiSaetze.s20;
        sum.UmlageAnteil += *z2.KANTEIL;
        sum.UmlageAnteilUst += *z2.KBRUTTOANTEIL - *z2.KANTEIL;
        sum.UstSumme20 += *z2.KBRUTTOANTEIL - *z2.KANTEIL;
        // Written whatever the suppression options say.
        schreiber.zeile(z2, true);
    }
}

// Writes the single line that points to the heating statement and carries the recipient's share of
// it. The share in the run state is taken as gross, and the line appears only for internally
// settled heating and the combinations of mode, house kind and pass listed first.
void WriteHeizkostenzeile(TMain_DM& dm, const AbrUmgebung& u, AbrLauf& lauf)
{
    const int m = lauf.modus;
    const bool bew = lauf.bewohnerLauf;
    const bool durchlauf = m == 1 || (m == 2 && bew) || (m == 3 && lauf.hausArt == 1) ||
                           (m == 3 && lauf.hausArt == 2 && bew) || (m == 4 && lauf.hausArt == 1) || (m == 5 && bew);
    if (lauf.kostenArt == 1 || !lauf.heizIntern || !durchlauf)
        return;
    AbrLaufsummen& sum = lauf.summen;
    const bool oesterreich = lauf.oesterreichAbrechnung();

    NkDetailZeile z;
    z.ONR = u.onr();
    z.KNAME = QStringLiteral("Heizkosten siehe Heizk.-Abr.");
    z.KBRUTTOGESAMT = lauf.heizKGesamt;
    z.SGESAMT = lauf.heizKGesamt;
    const double anteil = RoundBetrag(lauf.heizkostenanteil);
    double kanteil = anteil;
    if (oesterreich) {
        double kg = 0;
        if (lauf.ustAusweisen) {
            kg = lauf.heizKGesamt / (lauf.UstAT2 + 1);
            z.MWST[1] = lauf.UstAT2 * 100;
            lauf.ustSatz = lauf.UstAT2;
            // Net is taken out of the gross share: 120 at a rate of 0.2 leaves 100, and the 20 go
            // to UstSumme20 below.
            kanteil = RoundBetrag(lauf.heizkostenanteil / (lauf.UstAT2 + 1));
        } else {
            kg = RoundBetrag(lauf.heizKGesamt);
            z.MWST[1] = 0;
            lauf.ustSatz = 0;
        }
        lauf.kostenSumme += kg;
        z.KGESAMT = kg;
        // Adds nothing when VAT is not shown, as `kanteil` then still equals `anteil`.
        sum.UstSumme20 += anteil - kanteil;
        if (bkOderHk(lauf)) {
            sum.HKAnteil += anteil;
            sum.HKAnteilNetto += kanteil;
        } else {
            sum.UmlageAnteil += kanteil;
            sum.UmlageAnteilUst += anteil - kanteil;
        }
    } else {
        z.KGESAMT = RoundBetrag(lauf.mwstAusweis ? lauf.heizKNetto : lauf.heizKGesamt);
    }
    z.SANTEIL = anteil;
    z.KANTEIL = kanteil;
    z.KBRUTTOANTEIL = anteil;

    z.SNAME = QStringLiteral("Heizk. Abr.");
    z.SEINH = u.geldSymbol;
    z.KBEW = bew ? QStringLiteral("J") : QStringLiteral("N");
    z.KKST = 2;
    z.SART = 3;
    z.FESTBPROZ = lauf.heizUstSatz;
    z.KANRS = lauf.heizKonto;
    z.EAR = 1;
    empfaengerSpalten(z, lauf);
    z.ABRNR = (m == 3 && lauf.hausArt == 1) || m == 4 ? 2 : lauf.abrNrLauf;

    if (!bew && lauf.abrechnungsModus()) {
        // Finds which of the six VAT columns belongs to the heating rate; 0 means none found yet.
        int platz = 0;
        for (int n = 1; n <= 6; ++n)
            if (gleich(lauf.ustSaetze[size_t(n)], lauf.heizUstSatz))
                platz = n;
        for (int n = 1; n <= 6 && platz == 0; ++n) {
            // -1 marks a free column. The first one takes the heating rate and the table is stored
            // at once, so later lines find the rate in the same column.
            if (lauf.ustSaetze[size_t(n)] == -1) {
                platz = n;
                lauf.ustSaetze[size_t(n)] = lauf.heizUstSatz;
                StoreUstSaetze(dm.IBDatabase1, lauf.ustSaetze);
            }
        }
        // All six columns hold other rates. The exception comes before the insert, so this line is
        // not written.
        if (platz == 0)
            throw UstSatzNichtZugeordnet(u.onr(), lauf.heizKonto.toInt(), lauf.heizUstSatz);
        // Clears every column first, so only the heating rate's column carries an amount.
        for (int n = 1; n <= 6; ++n) {
            z.MWST[size_t(n)] = -1;
            z.NETTO[size_t(n)] = 0;
        }
        z.MWST[size_t(platz)] = lauf.heizUstSatz;
        z.NETTO[size_t(platz)] = kanteil;
    }

    std::optional<NkDetailSchreiber> eigener;
    NkDetailSchreiber& schreiber = zeilenSchreiber(dm, lauf, eigener);
    schreiber.zeile(z, zeileSchreiben(lauf, kanteil, z.KGESAMT.value_or(0), false));

    // The Austrian sums were already added above; adding them here as well would count the heating
    // share twice.
    if (!oesterreich && lauf.heizkostenanteil != 0) {
        if (bkOderHk(lauf)) {
            sum.HKAnteil += kanteil;
        } else {
            sum.UmlageAnteil += kanteil;
            sum.UmlageAnteilUst += anteil - kanteil;
        }
    }
}

} // namespace kovaro
