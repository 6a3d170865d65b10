/*
 * Builds, opens and evaluates the list of open target postings, and deletes or shortens single
 * ones. BaueSollListe turns the filter into SQL plus values without touching the database,
 * OeffneSollListe runs it, and SollListeZeile copies the current row into the record that the
 * later checks and LoescheSollstellung take. ISDEBITOR and the sign of OPBETRAG together decide
 * between claim and liability, in the SQL as well as in the C++ checks, so both places must change
 * together.
 */
#include "bookkeeping/soll_liste.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/op_teile.h"
#include "foundation/date_routines.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/numbers.h"
#include "foundation/such_bedingung.h"
#include "foundation/tvars.h"

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// Trims before cutting, so leading blanks do not use up the permitted length and a blank field
// becomes empty.
QString zeilenText(const QString& t)
{
    return t.trimmed().left(kMaxSuchText);
}

// The caller picks the value for NULL: -1 for numbers that may be absent, such as LBNR, which
// LoescheSollstellung compares with -1, and 0 for classes and kinds.
int sollFeldInt(const ReportDataset& ds, const char* feld, int sonst)
{
    const DbValue v = ds.value(ds.fieldIndex(QLatin1String(feld)));
    return db::isNull(v) ? sonst : int(db::toInt(v));
}

Money feldGeld(const ReportDataset& ds, const char* feld)
{
    return Money::fromDecimal(db::toDecimal(ds.value(ds.fieldIndex(QLatin1String(feld)))));
}

} // namespace

// Each apartment owns a block of one hundred account numbers: apartment 3 gives 100300 to 100399
// for residents and 200300 to 200399 for owners, both ends included.
std::pair<int, int> WhgBereich(int n, bool eigentuemer)
{
    const int basis = (eigentuemer ? 200000 : 100000) + 100 * n;
    return {basis, basis + 99};
}

// Search values are collected in "werte" under their parameter names and not written into the SQL;
// bank and period are left to OeffneSollListe. An unreadable house number, amount or date sets
// "fehler" and returns nothing, so no partly built query gets out.
std::optional<SollListeAbfrage> BaueSollListe(const SollListeFilter& f, SollListeFehler& fehler)
{
    fehler = SollListeFehler::Keiner;
    SollListeAbfrage a;
    QString sql = QStringLiteral("select * from OFFENE_SOLLSTELLUNGEN(:BANKNR,:DTVON,:DTBIS)\n");
    // Each case writes a "where", even the one for both kinds, so that every later condition can
    // start with "and".
    switch (f.lev) {
    case SollListeFilter::Lev: sql += QStringLiteral("where LASTERZEUGT>=0\n"); break;
    case SollListeFilter::KeinLev: sql += QStringLiteral("where LASTERZEUGT=-1\n"); break;
    default: sql += QStringLiteral("where LASTERZEUGT>=-1\n"); break;
    }
    // A negative open amount swaps the sides: ISDEBITOR 2 with -50 is a claim, ISDEBITOR 1 with
    // -50 a liability. An amount of zero appears in neither view, only in the unrestricted one.
    if (f.sicht == SollListeFilter::Forderungen)
        sql += QStringLiteral("and ((ISDEBITOR=1 and OPBETRAG>0) OR (ISDEBITOR=2 and OPBETRAG<0))\n");
    else if (f.sicht == SollListeFilter::Verbindlichkeiten)
        sql += QStringLiteral("and ((ISDEBITOR=2 and OPBETRAG>0) OR (ISDEBITOR=1 and OPBETRAG<0))\n");

    if (f.suchen) {
        // Adds a condition and its value together, or neither for a blank field, so SQL and
        // parameters cannot drift apart.
        const auto enthalten = [&](const QString& text, const char* param, const char* ausdruck) {
            const QString t = zeilenText(text);
            if (t.isEmpty())
                return;
            sql += QStringLiteral("and ") + TextEnthalten(QLatin1String(param), QLatin1String(ausdruck)) + u'\n';
            a.werte.append({QLatin1String(param), DbValue(t)});
        };
        enthalten(f.text, "STEXT", "UPPER(TEXT)");
        if (const QString haus = f.haus.trimmed(); !haus.isEmpty()) {
            bool ok = false;
            const int onr = haus.toInt(&ok);
            if (!ok) {
                fehler = SollListeFehler::UngueltigeZahl;
                return std::nullopt;
            }
            sql += QStringLiteral("and ONR = :SHAUS\n");
            a.werte.append({QStringLiteral("SHAUS"), DbValue(int64_t(onr))});
        }
        if (const QString whg = f.whg.trimmed(); !whg.isEmpty()) {
            bool ok = false;
            const int n = whg.toInt(&ok);
            // Text that is not a number adds no condition here, while the house field above
            // reports an error. Both blocks are searched, so residents and owners of the apartment
            // are found.
            if (ok) {
                const auto [bv, bb] = WhgBereich(n, false);
                const auto [ev, eb] = WhgBereich(n, true);
                sql += QStringLiteral("and ((KNR >= :SWHG1 and KNR <= :SWHG2) or (KNR >= :SWHG3 and KNR <= :SWHG4))\n");
                a.werte.append({QStringLiteral("SWHG1"), DbValue(int64_t(bv))});
                a.werte.append({QStringLiteral("SWHG2"), DbValue(int64_t(bb))});
                a.werte.append({QStringLiteral("SWHG3"), DbValue(int64_t(ev))});
                a.werte.append({QStringLiteral("SWHG4"), DbValue(int64_t(eb))});
            }
        }
        if (const QString betrag = f.betrag.trimmed(); !betrag.isEmpty()) {
            Money v;
            try {
                v = Money::parse(betrag);
            } catch (const ConversionError&) {
                fehler = SollListeFehler::UngueltigeZahl;
                return std::nullopt;
            }
            // The sign typed does not matter: 50 and -50 both search for 50 and -50.
            if (v < Money())
                v = -v;
            sql += QStringLiteral("and (OPBETRAG = :SBETRAG or OPBETRAG = :SBETRAGNEG)\n");
            a.werte.append({QStringLiteral("SBETRAG"), DbValue(v.toDecimal())});
            a.werte.append({QStringLiteral("SBETRAGNEG"), DbValue((-v).toDecimal())});
        }
        // The mask's empty form is dots and blanks only.
        if (QString d = f.datum; !d.remove(u'.').trimmed().isEmpty()) {
            // Parses the untouched field; the test above stripped the dots from a copy.
            const std::optional<QDate> datum = TextToDate(f.datum);
            if (!datum) {
                fehler = SollListeFehler::UngueltigesDatum;
                return std::nullopt;
            }
            sql += QStringLiteral("and DATUM = :SDATUM\n");
            a.werte.append({QStringLiteral("SDATUM"), DbValue(*datum)});
        }
        enthalten(f.name, "SNAME", "UPPER(KNRSTR)");
        // Street and town are both searched in BEZ, so with both filled in the column must contain
        // both. Each has its own parameter name because the values differ.
        enthalten(f.strasse, "SSTR", "UPPER(BEZ)");
        enthalten(f.ort, "SORT", "UPPER(BEZ)");
    }

    // A given order takes precedence over the sort choice and is appended as it stands, so it must
    // be a complete "order by" clause.
    if (!f.ordnung.isEmpty())
        sql += f.ordnung;
    else if (f.sortierung == SollListeFilter::NachHaus)
        sql += QStringLiteral("order by ONr,KNR,Datum");
    else if (f.sortierung == SollListeFilter::NachBetrag)
        sql += QStringLiteral("order by OPBetrag,ONr,KNR");
    else
        sql += QStringLiteral("order by Datum,ONr,KNR");
    a.sql = sql;
    return a;
}

// The old parameters are cleared before the new statement is set, because the conditions vary with
// the filter: a former SHAUS would otherwise outlive its placeholder. An invalid date is passed as
// NULL.
void OeffneSollListe(QueryDataset& ds, const SollListeAbfrage& abfrage, int bank, const QDate& von, const QDate& bis)
{
    ds.close();
    ds.clearParams();
    ds.setSql(abfrage.sql);
    ds.setParam(QStringLiteral("BANKNR"), DbValue(int64_t(bank)));
    ds.setParam(QStringLiteral("DTVON"), von.isValid() ? DbValue(von) : DbValue());
    ds.setParam(QStringLiteral("DTBIS"), bis.isValid() ? DbValue(bis) : DbValue());
    for (const auto& [name, wert] : abfrage.werte)
        ds.setParam(name, wert);
    ds.open();
}

// Debtor rows add and the others subtract: 100 with ISDEBITOR 1 and 30 with ISDEBITOR 2 give 70,
// and a further -20 with ISDEBITOR 2 raises it to 90. Reading needs the cursor moved, hence the
// const_cast; the former row is restored so the caller's position survives.
Money SollListeSumme(const ReportDataset& ds)
{
    Money summe;
    const int fDeb = ds.fieldIndex(QStringLiteral("ISDEBITOR"));
    const int fOp = ds.fieldIndex(QStringLiteral("OPBETRAG"));
    auto& rw = const_cast<ReportDataset&>(ds);
    const int vorher = ds.currentRow();
    for (int i = 0; i < ds.rowCount(); ++i) {
        rw.setCurrentRow(i);
        const Money op = Money::fromDecimal(db::toDecimal(ds.value(fOp)));
        if (db::toInt(ds.value(fDeb)) == 1)
            summe += op;
        else
            summe -= op;
    }
    rw.setCurrentRow(vorher);
    return summe;
}

// Reads the row the dataset currently stands on, so the caller positions it first. The posting's
// full amount goes through "gesamt", which may be null when not needed.
OffenerPosten SollListeZeile(const ReportDataset& ds, Money* gesamt)
{
    OffenerPosten r;
    r.BNR = sollFeldInt(ds, "BNR", -1);
    r.LBNR = sollFeldInt(ds, "LBNR", -1);
    r.SPLITNR = sollFeldInt(ds, "SPLITNR", -1);
    r.ONR = sollFeldInt(ds, "ONR", 0);
    r.KNR = sollFeldInt(ds, "KNR", 0);
    r.KKLASSE = sollFeldInt(ds, "KKLASSE", 0);
    r.KNRSTR = db::toString(ds.value(ds.fieldIndex(QStringLiteral("KNRSTR")))).trimmed();
    const DbValue d = ds.value(ds.fieldIndex(QStringLiteral("DATUM")));
    // The type is tested first because std::get throws on a value that is not a date; such a row
    // gets an invalid QDate.
    r.DATUM = std::holds_alternative<QDate>(d) ? std::get<QDate>(d) : QDate();
    r.TEXT = db::toString(ds.value(ds.fieldIndex(QStringLiteral("TEXT")))).trimmed();
    r.MWST = db::toDouble(ds.value(ds.fieldIndex(QStringLiteral("MWST"))), 0);
    r.OPBETRAG = feldGeld(ds, "OPBETRAG");
    r.ISDEBITOR = sollFeldInt(ds, "ISDEBITOR", 0);
    r.ISGN = sollFeldInt(ds, "ISGN", 0);
    r.KSOLL = sollFeldInt(ds, "KSOLL", 0);
    r.KHABEN = sollFeldInt(ds, "KHABEN", 0);
    r.ARTSOLL = sollFeldInt(ds, "ARTSOLL", 0);
    r.ARTHABEN = sollFeldInt(ds, "ARTHABEN", 0);
    r.BANKNRSOLL = sollFeldInt(ds, "BANKNRSOLL", -1);
    r.BANKNRHABEN = sollFeldInt(ds, "BANKNRHABEN", -1);
    r.LASTBANK = sollFeldInt(ds, "LASTBANK", -1);
    r.ARTOP = sollFeldInt(ds, "ARTOP", 0);
    r.KNROP = sollFeldInt(ds, "KNROP", 0);
    if (gesamt)
        *gesamt = feldGeld(ds, "OPGESBETRAG");
    return r;
}

// The same condition as the liabilities view in BaueSollListe, for a single row; zero gives false.
bool IstVerbindlichkeit(int isDebitor, const Money& opBetrag)
{
    return (isDebitor == 2 && opBetrag > Money()) || (isDebitor == 1 && opBetrag < Money());
}

bool UmwandelnMoeglich(const OffenerPosten& row)
{
    return row.OPBETRAG < Money() && (row.ISGN == 1 || row.KNR >= 100000);
}

bool VerrechnenMoeglich(const OffenerPosten& row)
{
    return row.OPBETRAG < Money() && row.ARTSOLL >= 60 && row.ARTSOLL <= 62;
}

// The house that names the bank as its direct-debit bank wins over one that merely lists it. Where
// several houses match one query, the first row returned counts, and the statements set no order.
int HausDerBank(db::Connection& conn, int bank)
{
    for (const QString& sql : {QStringLiteral("select onr from objekte where levbanknr=:banknr"),
                               QStringLiteral("select onr from objbanken where banknr=:banknr")}) {
        Query q(conn, sql);
        q.bind("banknr", bank);
        if (q.execFirst())
            return int(q.asInt(QStringLiteral("ONR")));
    }
    return -1;
}

// An open posting of 100 out of 100 is deleted, as is a row whose ISDEBITOR is not 1. With
// ISDEBITOR 1, 40 open out of 100 means 60 is already settled, so the posting is shortened
// instead.
SollLoeschArt LoeschArt(const OffenerPosten& row, const Money& gesamt)
{
    const bool unberuehrt = row.OPBETRAG == gesamt;
    // A whole number, halves to even: every total from -0.50 to 0.50 gives 0.
    const bool nullSumme = gesamt.cents() >= -50 && gesamt.cents() <= 50;
    if (unberuehrt || row.ISDEBITOR != 1 || nullSumme)
        return SollLoeschArt::Loeschen;
    return SollLoeschArt::Kuerzen;
}

// Takes the open part off the amount and sets the open amount to zero: 100 with 40 open becomes 60
// with 0. The figures come from the row passed in, not from a fresh read, so it must be current.
// All updates are committed together or rolled back, and errors are passed on.
void KuerzeSollstellung(db::Connection& conn, const OffenerPosten& row)
{
    try {
        Query zeile(conn, QStringLiteral("update buchung set BETRAG=BETRAG - :RBETRAG, OPBETRAG=:OPBETRAG where BNR=:BNR"));
        if (!row.istSplit()) {
            zeile.bind("RBETRAG", row.OPBETRAG.toDecimal()).bind("OPBETRAG", Money().toDecimal()).bind("BNR", row.BNR).exec();
        } else {
            OPTeileTabelle teile;
            LoadSplitParts(conn, teile, row.SPLITNR);
            Money summe;
            for (int slot = 1; slot <= 8; ++slot) {
                const OPTeil& t = teile[slot];
                // Slots with nothing open are left alone, so settled parts keep their amounts.
                if (t.OPBetrag.isZero())
                    continue;
                zeile.bind("RBETRAG", t.OPBetrag.toDecimal()).bind("OPBETRAG", Money().toDecimal()).bind("BNR", t.BNR).exec();
                summe += t.OPBetrag;
            }
            // The head is reduced by what was taken from its parts, 40 and 10 giving 50, so it
            // still equals their sum.
            Query kopf(conn, QStringLiteral("update splitbuch set BETRAG=BETRAG - :RBETRAG, OPBETRAG=:OPBETRAG where BNR=:BNR"));
            kopf.bind("RBETRAG", summe.toDecimal()).bind("OPBETRAG", Money().toDecimal()).bind("BNR", row.SPLITNR).exec();
        }
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// A row with a collector number is handled first and passes that number, so LoeschArt is not asked
// and the posting is never shortened singly. Otherwise it is deleted or shortened. The result is
// that of DeleteBuchung; shortening returns true or throws.
bool LoescheSollstellung(db::Connection& conn, TDM_2& dm2, const OffenerPosten& row, const Money& gesamt, bool still)
{
    if (row.LBNR != -1)
        return dm2.DeleteBuchung(row.LBNR, true, row.OPBETRAG, still);
    if (LoeschArt(row, gesamt) == SollLoeschArt::Loeschen)
        return dm2.DeleteBuchung(row.BNR, false, row.OPBETRAG, still);
    KuerzeSollstellung(conn, row);
    return true;
}

} // namespace kovaro
