/*
 * Searches the rows of an opened list dataset for postings and prepares the entries of the house
 * and account choosers. BuSuche walks the dataset, has LeseBuSuchZeile bring each row into one
 * common form whatever the list calls its fields, tests it with BuSuchTrifft and formats the
 * matches as table cells. BuSuchFehler belongs before the search, because blank criteria would
 * match every row. The chooser functions stand apart from this: they read houses and occupancy
 * dates from the database and divide account entries between two lists.
 */
#include "reports/bu_suche.h"

#include "foundation/datasets/report_dataset.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/money.h"
#include "foundation/tvars.h"

#include <cstdlib>

namespace kovaro {

namespace {

using reports::ReportDataset;

[[nodiscard]] bool feldNull(const ReportDataset& ds, int f)
{
    // A negative index means the list has no such field; testing it first keeps value() from being
    // asked for it.
    return f < 0 || db::isNull(ds.value(f));
}

[[nodiscard]] QString suchFeldText(const ReportDataset& ds, const QString& name)
{
    const int f = ds.fieldIndex(name);
    return feldNull(ds, f) ? QString() : ds.displayText(f);
}

// Reads a number from whatever type the column delivers. Doubles lose their fraction, and text
// that is no number gives 0, which the search treats as "no number".
[[nodiscard]] int64_t feldZahl(const ReportDataset& ds, const QString& name)
{
    const int f = ds.fieldIndex(name);
    if (feldNull(ds, f))
        return 0;
    const db::DbValue v = ds.value(f);
    if (const auto* i = std::get_if<int64_t>(&v))
        return *i;
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return d->rescaled(0).units;
    if (const auto* x = std::get_if<double>(&v))
        return int64_t(*x);
    if (const auto* s = std::get_if<QString>(&v))
        return s->trimmed().toLongLong();
    return 0;
}

// Expects an index that feldNull has already cleared, since it does not check for a missing field
// itself. Doubles are taken to four decimals; types that are no number give zero.
[[nodiscard]] db::Decimal feldBetrag(const ReportDataset& ds, int f)
{
    const db::DbValue v = ds.value(f);
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return *d;
    if (const auto* i = std::get_if<int64_t>(&v))
        return {*i, 0};
    if (const auto* x = std::get_if<double>(&v))
        return db::Decimal::fromDouble(*x, 4);
    return {};
}

/// The first field when it has a value, else the second.
[[nodiscard]] db::Decimal betragOder(const ReportDataset& ds, const QString& erst, const QString& sonst)
{
    const int f = ds.fieldIndex(erst);
    if (!feldNull(ds, f))
        return feldBetrag(ds, f);
    const int g = ds.fieldIndex(sonst);
    return feldNull(ds, g) ? db::Decimal{} : feldBetrag(ds, g);
}

/// The journal shows net amounts with their VAT beside them; its postings are found by their gross
/// amount: the first amount field with a value, with its VAT field added.
[[nodiscard]] db::Decimal bruttoOder(const ReportDataset& ds, const QString& erst, const QString& erstUst, const QString& sonst,
                                     const QString& sonstUst)
{
    // A missing or null VAT field adds nothing. An amount of 100.00 with 19.00 beside it is
    // therefore found as 119.00.
    const auto brutto = [&](int betrag, const QString& ust) {
        const int u = ds.fieldIndex(ust);
        const Money steuer = feldNull(ds, u) ? Money() : Money::fromDecimal(feldBetrag(ds, u));
        return (Money::fromDecimal(feldBetrag(ds, betrag)) + steuer).toDecimal();
    };
    const int f = ds.fieldIndex(erst);
    if (!feldNull(ds, f))
        return brutto(f, erstUst);
    const int g = ds.fieldIndex(sonst);
    return feldNull(ds, g) ? db::Decimal{} : brutto(g, sonstUst);
}

// Timestamps are cut to their day, so that a posting late on 31 December still falls into that
// year.
[[nodiscard]] QDate feldDatum(const ReportDataset& ds, int f)
{
    const db::DbValue v = ds.value(f);
    if (const auto* d = std::get_if<QDate>(&v))
        return *d;
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return dt->date();
    return {};
}

/// |a − b| < 0.009, exactly at the finer of both scales.
[[nodiscard]] bool fastGleich(const db::Decimal& a, const db::Decimal& b)
{
    // At least three decimals are needed to express the limit of 0.009 as the whole number 9. For
    // 12.34 and 12.35 the difference is 10 units and they do not match; at four decimals the limit
    // grows to 90.
    const int scale = std::max({a.scale, b.scale, 3});
    const int64_t diff = a.rescaled(scale).units - b.rescaled(scale).units;
    int64_t grenze = 9;
    for (int i = 3; i < scale; ++i)
        grenze *= 10;
    return std::llabs(diff) < grenze;
}

[[nodiscard]] bool istNull(const db::Decimal& d)
{
    return d.units == 0;
}

} // namespace

BuSuchListe BuSuchListeAus(const QString& listenArt)
{
    if (listenArt == QLatin1String("KTOBUCH"))
        return BuSuchListe::KtoBuch;
    if (listenArt == QLatin1String("ZahlUebersicht"))
        return BuSuchListe::ZahlUebersicht;
    if (listenArt == QLatin1String("Journal"))
        return BuSuchListe::Journal;
    return BuSuchListe::KAuszug;
}

// The caller must have set the current row. Fields the list does not supply keep the defaults of
// the struct, so datum stays invalid for a row without a date.
BuSuchZeile LeseBuSuchZeile(const ReportDataset& ds, BuSuchListe art, const QString& bKontoText)
{
    BuSuchZeile z;
    QString datumFeld = QStringLiteral("DATUM");
    switch (art) {
    case BuSuchListe::KtoBuch:
        z.konto = suchFeldText(ds, QStringLiteral("KONTO"));
        // The account book takes its bank account from the caller's text, the same for each row.
        z.bKonto = bKontoText;
        z.beleg = feldZahl(ds, QStringLiteral("BELEG"));
        z.auszug = feldZahl(ds, QStringLiteral("KAUSZ"));
        z.text = suchFeldText(ds, QStringLiteral("BUCHUNGSTEXT"));
        z.betrag = betragOder(ds, QStringLiteral("EINNAHME"), QStringLiteral("AUSGABE"));
        break;
    case BuSuchListe::ZahlUebersicht:
        // A row carries a debit or a payment, and its date has to come from the same side as its
        // amount: without BETRAGS both are read from the H fields.
        datumFeld = feldNull(ds, ds.fieldIndex(QStringLiteral("BETRAGS"))) ? QStringLiteral("DATUMH")
                                                                           : QStringLiteral("DATUMS");
        z.konto = suchFeldText(ds, QStringLiteral("KONTOSTR"));
        z.bKonto = suchFeldText(ds, QStringLiteral("GKONTOSTR"));
        z.beleg = feldZahl(ds, QStringLiteral("BELEGNR"));
        z.auszug = feldZahl(ds, QStringLiteral("KAUSZUGNR"));
        z.text = suchFeldText(ds, QStringLiteral("TEXT"));
        z.betrag = betragOder(ds, QStringLiteral("BETRAGS"), QStringLiteral("BETRAGH"));
        break;
    case BuSuchListe::Journal:
        // No statement number is read for this list. It stays 0, and as BuSuchFehler refuses 0, a
        // search by statement number finds nothing here.
        z.konto = suchFeldText(ds, QStringLiteral("KSTRSOLL"));
        z.bKonto = suchFeldText(ds, QStringLiteral("KSTRHABEN"));
        z.beleg = feldZahl(ds, QStringLiteral("BELEGNR"));
        z.text = suchFeldText(ds, QStringLiteral("TEXT"));
        z.betrag = bruttoOder(ds, QStringLiteral("BETRAGS"), QStringLiteral("USTSOLL"), QStringLiteral("BETRAGH"),
                              QStringLiteral("USTHABEN"));
        break;
    case BuSuchListe::KAuszug:
        // The statement names only the contra account, which therefore fills both account columns.
        z.konto = suchFeldText(ds, QStringLiteral("GKONTOSTR"));
        z.bKonto = z.konto;
        z.beleg = feldZahl(ds, QStringLiteral("BELEGNR"));
        z.text = suchFeldText(ds, QStringLiteral("TEXT"));
        z.betrag = betragOder(ds, QStringLiteral("BETRAG"), QStringLiteral("BETRAG"));
        break;
    }
    const int d = ds.fieldIndex(datumFeld);
    if (!feldNull(ds, d)) {
        z.datum = feldDatum(ds, d);
        z.datumText = ds.displayText(d);
    }
    z.bnr = int(feldZahl(ds, QStringLiteral("BNR")));
    return z;
}

// Only the fields of the chosen tab count: with nachAuszug set, an amount or text left over from
// the other tab neither helps nor hurts.
QString BuSuchFehler(const BuSuchKriterien& k)
{
    if (k.nachAuszug)
        return k.auszug == 0 ? QStringLiteral("Bitte geben Sie eine Kontoauszugs-Nr. ein.") : QString();
    if (istNull(k.betrag) && k.beleg == 0 && k.text.isEmpty())
        return QStringLiteral("Bitte geben Sie mindestens ein Suchkriterium ein.");
    return {};
}

bool BuSuchTrifft(const BuSuchZeile& z, const BuSuchKriterien& k)
{
    // Both ends of the year belong to it: 2023 runs from 1 January to 31 December. A row without a
    // valid date never matches.
    if (k.nachAuszug)
        return z.auszug == k.auszug && z.datum.isValid() && z.datum >= QDate(k.jahr, 1, 1)
               && z.datum <= QDate(k.jahr, 12, 31);
    // The criteria that are filled in must all hold; zero or empty ones drop out. The amount is
    // compared with its sign, so 50.00 does not find -50.00.
    return (istNull(k.betrag) || fastGleich(z.betrag, k.betrag)) && (k.beleg == 0 || z.beleg == k.beleg)
           && (k.text.isEmpty() || z.text.toUpper().contains(k.text.toUpper()));
}

QList<BuSuchTreffer> BuSuche(ReportDataset& ds, BuSuchListe art, const QString& bKontoText, const BuSuchKriterien& k,
                             const QString& geldSymbol)
{
    QList<BuSuchTreffer> treffer;
    for (int row = 0; row < ds.rowCount(); ++row) {
        // LeseBuSuchZeile reads only the current row, so the dataset has to be moved before each
        // call.
        ds.setCurrentRow(row);
        const BuSuchZeile z = LeseBuSuchZeile(ds, art, bKontoText);
        if (!BuSuchTrifft(z, k))
            continue;
        // The order of the cells must follow the columns named at BuSuchTreffer::zellen.
        treffer.append({{z.datumText, z.konto, z.bKonto, QString::number(z.beleg), QString::number(z.auszug), z.text,
                         FormatFloat(QStringLiteral("#,##0.00 "), z.betrag) + geldSymbol},
                        z.bnr});
    }
    return treffer;
}

QString HausExtEintrag(int onr, const QString& obez, const QString& ostrasse, const QString& oplzort)
{
    // House 5 becomes "005", while 1234 keeps its four digits. Padding also makes entries up to
    // 999 sort as text in number order.
    QString e = QStringLiteral("%1").arg(onr, 3, 10, QLatin1Char('0')) + QStringLiteral("  ");
    if (!obez.isEmpty())
        e += obez;
    if (!ostrasse.isEmpty())
        e += QStringLiteral(", ") + ostrasse;
    if (!oplzort.isEmpty())
        e += QStringLiteral(", ") + oplzort;
    return e;
}

QStringList HausExtEintraege(db::Connection& conn, bool alle, int verwNr)
{
    // House 0 is left out.
    QString sql = QStringLiteral("select ONR, OBEZ, OSTRASSE, OPLZORT from OBJEKTE where ONR<>0 and (BSONST=0 or BSONST=2)");
    if (!alle)
        sql += QStringLiteral(" and VERWNR=:VERWNR");
    sql += QStringLiteral(" order by ONR");
    db::Query q(conn, sql);
    // The parameter exists only when the clause was added above, so both conditions have to stay
    // the same.
    if (!alle)
        q.bind("VERWNR", verwNr);
    q.exec();
    QStringList liste;
    while (q.next())
        liste << HausExtEintrag(int(q.asInt(QStringLiteral("ONR"))), q.asString(QStringLiteral("OBEZ")),
                                q.asString(QStringLiteral("OSTRASSE")), q.asString(QStringLiteral("OPLZORT")));
    return liste;
}

// Mode 0 works on the lists as they stand and ignores eintraege; modes 1 to 3 build both lists
// anew from eintraege, so earlier choices are dropped. An unknown mode changes nothing.
KontenListen KontenAuswahlAnwenden(int modus, const QStringList& eintraege, const KontenListen& bisher, bool bewohner,
                                   int onr, const QDate& von, const QDate& bis, db::Connection& conn)
{
    KontenListen l;
    switch (modus) {
    case 0:
        l.ziel = bisher.ziel + bisher.quelle;
        return l;
    case 1: {
        // The aliases give both tables the same column names, which lets one loop read occupants
        // and owners.
        db::Query q(conn, bewohner
                              ? QStringLiteral("select VBEGINN BEGINN, VENDE ENDE from BEWOHNER where ONR=:ONR and KNR=:KNR")
                              : QStringLiteral("select EZBEGINN BEGINN, EZENDE ENDE from EIGENTUEMER where ONR=:ONR and KNR=:KNR"));
        for (const QString& e : eintraege) {
            // The account text has to fill the first eight characters of an entry; the rest is
            // ignored.
            const int64_t knr = TVars::KontoTextToNr(e.left(8)).toLongLong();
            q.bind("ONR", onr).bind("KNR", knr).exec();
            // Dates not entered leave the occupancy open at that end. These far bounds let the
            // overlap test run without special cases.
            QDate beginn(1900, 1, 1), ende(2900, 12, 31);
            if (q.next()) {
                if (const QDate b = q.asDate(QStringLiteral("BEGINN")); b.isValid())
                    beginn = b;
                if (const QDate en = q.asDate(QStringLiteral("ENDE")); en.isValid())
                    ende = en;
            }
            // Closed before the next entry binds and runs the same statement again. The test below
            // counts touching days: moving in on the last day of the period is enough to be
            // selected.
            q.close();
            (beginn <= bis && ende >= von ? l.ziel : l.quelle) << e;
        }
        return l;
    }
    case 2:
    case 3:
        for (const QString& e : eintraege) {
            // Comparing with the mode turns the test round for mode 3: an account ending in "01"
            // gives false == false and goes to the target.
            const bool aktuell = TVars::KontoTextToNr(e.left(8)).endsWith(QLatin1String("00"));
            (aktuell == (modus == 2) ? l.ziel : l.quelle) << e;
        }
        return l;
    default:
        return bisher;
    }
}

} // namespace kovaro
