/*
 * Reconciles a house's reserves and assets at the end of its last owners' statement period.
 * WegAbstimmungBerechnen first checks which kind of run NKMASTER holds and returns early unless it
 * is an owners' statement. Otherwise it fills four grids in order, with running totals and a
 * shared subgroup counter, then the statement figures and the distribution over the units. The
 * result's text methods and druckZeilen read that finished object. The two Fuellen functions copy
 * it into flat datasets, so they need to run after the calculation.
 */
#include "association/weg_abstimmung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/share_columns.h"

#include <cmath>
#include <stdexcept>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// An invalid date still yields a text, 30.12.1899, so labels such as "Kontostand am " never end in
// a gap.
QString dt(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("30.12.1899");
}

// Amounts go through the decimal value and not through asDouble, which keeps binary rounding out
// of the sums and out of the isZero tests that decide whether a row appears.
Money spaltenGeld(const Query& q, const QString& column)
{
    return Money::fromDecimal(q.asDecimal(column));
}

// Column names cannot be bound as SQL parameters, so they are pasted into the statement text.
// Taking them from festeSpalte limits that text to known names; a number without a column throws
// and ends the calling calculation.
QString spalte(const char* prefix, int n)
{
    const QString* s = festeSpalte(prefix, n);
    if (!s)
        throw std::invalid_argument("share column out of range");
    return *s;
}

// One selection of the accrual postings: which dates straddle the period end, which side is
// on the bank/receivable/liability account, and the sign.
QString rapAuswahl(bool datumVorher, const char* seite, const char* vorzeichen)
{
    const QString s = QLatin1String(seite);
    // P is the last day of the period. With P = 31.12.2023, a posting with DATUM 20.12.2023 and
    // WDATUM 05.01.2024 meets the first condition, and one with the two dates swapped meets the
    // second. A posting with both dates on the same side of P meets neither.
    const QString datesCond = datumVorher ? QStringLiteral("DATUM<=:P and WDATUM>:P")
                                          : QStringLiteral("WDATUM<=:P and DATUM>:P");
    // The house may stand on either side of the posting, but the ART test and the RLPOS exclusion
    // look only at the side named by `seite`. %3 completes the column names, giving ARTSOLL and
    // KSOLL or ARTHABEN and KHABEN.
    return QStringLiteral("select onrsoll, %1betrag as betrag, datum, wdatum, text, kstrsoll, kstrhaben, ksoll, khaben, "
                          "belegnr, mwst, bnr, lbnr, artsoll, arthaben from buchung "
                          "where (onrsoll=:PONR or onrhaben=:PONR) and %2 and ART%3 in (20,24,27) "
                          "and K%3 not in (select KNR from KONTEN where ONR=:PONR and RLPOS is not null)")
        .arg(QLatin1String(vorzeichen), datesCond, s);
}

} // namespace

// Joins the four cases. DATUM inside the period counts negative on the debit side and positive on
// the credit side; WDATUM inside the period reverses both signs. A posting whose two sides both
// qualify comes back twice, as -100 and +100, and cancels out in the total. UNION merges rows that
// are equal in every column, so BNR in the column list helps to keep separate postings apart. The
// sort uses the column position because the amount is an expression.
QString RapBuchungenSql()
{
    return rapAuswahl(true, "SOLL", "-") + QStringLiteral(" union ") + rapAuswahl(true, "HABEN", "") +
           QStringLiteral(" union ") + rapAuswahl(false, "SOLL", "") + QStringLiteral(" union ") +
           rapAuswahl(false, "HABEN", "-") + QStringLiteral(" order by 2 desc");
}

// `p` is the last day of the period, not the day after it. The amounts arrive already signed by
// the SQL, positive for a receivable and negative for a liability, and sorted from the highest to
// the lowest, so callers must not flip them again.
QList<RapBuchung> RapBuchungenLesen(db::Connection& conn, int onr, const QDate& p)
{
    QList<RapBuchung> liste;
    Query q(conn, RapBuchungenSql());
    q.bind("PONR", onr).bind("P", p);
    for (q.exec(); q.next();) {
        RapBuchung b;
        b.onrSoll = int(q.asInt(QStringLiteral("ONRSOLL")));
        b.betrag = spaltenGeld(q, QStringLiteral("BETRAG"));
        b.datum = q.asDate(QStringLiteral("DATUM"));
        b.wdatum = q.asDate(QStringLiteral("WDATUM"));
        b.text = q.asString(QStringLiteral("TEXT"));
        b.kstrSoll = q.asString(QStringLiteral("KSTRSOLL"));
        b.kstrHaben = q.asString(QStringLiteral("KSTRHABEN"));
        b.kSoll = int(q.asInt(QStringLiteral("KSOLL")));
        b.kHaben = int(q.asInt(QStringLiteral("KHABEN")));
        b.belegNr = q.asString(QStringLiteral("BELEGNR"));
        b.mwst = q.asDouble(QStringLiteral("MWST"));
        b.bnr = int(q.asInt(QStringLiteral("BNR")));
        b.lbnr = int(q.asInt(QStringLiteral("LBNR")));
        b.artSoll = int(q.asInt(QStringLiteral("ARTSOLL")));
        b.artHaben = int(q.asInt(QStringLiteral("ARTHABEN")));
        liste.append(b);
    }
    return liste;
}

int RapGegenkonto(const RapBuchung& b)
{
    return b.artSoll == 20 ? b.kHaben : b.kSoll;
}

QString WegAnteilText(double anteil, double gesamt)
{
    // The short form needs both numbers to be whole: 125 of 1000 gives "125/1000stel". With 62.5
    // of 1000 both parts switch to two decimals, so share and total always appear in the same
    // format.
    if (anteil == std::floor(anteil) && gesamt == std::floor(gesamt))
        return QStringLiteral("%1/%2stel").arg(qint64(anteil)).arg(qint64(gesamt));
    return FormatFloat(QStringLiteral("#,##0.00"), anteil) + u'/' + FormatFloat(QStringLiteral("#,##0.00"), gesamt) +
           QStringLiteral("stel");
}

QString WegAbstimmung::zeitraumText() const
{
    return QStringLiteral("Abrechnungszeitraum ") + dt(von) + QStringLiteral(" - ") + dt(bis);
}

// A result of exactly zero is labelled as a credit.
QString WegAbstimmung::ergebnisLabel() const
{
    return ergebnis >= Money() ? QStringLiteral("Guthaben aus Abrechnung") : QStringLiteral("Nachzahlung aus Abrechnung");
}

// Puts the grids in print order and appends the statement box as two more rows. Without a
// statement only the grids are returned, since there are no costs or prepayments to show.
QList<WegAbstZeile> WegAbstimmung::druckZeilen() const
{
    QList<WegAbstZeile> rows = grid1 + grid2 + grid3 + grid4;
    if (!hatAbrechnung)
        return rows;
    // The box gets a subgroup of its own, one above the highest in use, so its rows do not fall
    // under the footer of the assets.
    int ug = 0;
    for (const WegAbstZeile& z : rows)
        ug = std::max(ug, z.ugroup);
    // Prepayments are entered negative so that the two rows add up to their footer: costs of 12000
    // and prepayments of 12500 give 12000 - 12500 = -500. The footer's label follows `ergebnis`,
    // not the sign of this difference.
    const Money saldo = kosten - vorauszahlungen;
    rows.append({4, ug + 1, QStringLiteral("Kosten im Abrechnungszeitraum"), kosten, zeitraumText(), ergebnisLabel(), saldo});
    rows.append({4, ug + 1, QStringLiteral("Vorauszahlungen der Eigentümer"), -vorauszahlungen, zeitraumText(),
                 ergebnisLabel(), saldo});
    return rows;
}

// Tells the user why there is nothing to reconcile. The default branch serves the house without
// any run; the other two name the run that replaced the statement.
QString WegAbstimmung::fehltText() const
{
    const QString wiederholen = QStringLiteral(" Die Abstimmung liest die WEG-Abrechnung: Bitte erstellen Sie zuerst die WEG-Abrechnung "
                                               "für alle Eigentümer erneut (Schritt 1).");
    switch (letzterLauf) {
    case WegLetzterLauf::Wirtschaftsplan:
        return QStringLiteral("Zuletzt wurde für dieses Haus ein Wirtschaftsplan berechnet.") + wiederholen;
    case WegLetzterLauf::Bewohner:
        return QStringLiteral("Zuletzt wurde für dieses Haus die Abrechnung der Bewohner erstellt.") + wiederholen;
    default:
        return QStringLiteral("Bitte zuerst die WEG-Abrechnung für alle Eigentümer durchführen und die Rücklagenabrechnung "
                              "aufrufen (Zinsen, ZASt. etc. buchen).  Rechnungsabgrenzungsposten buchen!  (Siehe Hilfe)");
    }
}

// Runs a fixed sequence: kind of run and period, interest kinds, reserve bank accounts, reserves
// in the books, assets and liabilities, statement figures, distribution. Later steps use the
// dates, `zinsArten`, `bkt` and `ug` set by earlier ones, so the blocks cannot be reordered
// freely. It only reads from the database through its own queries.
WegAbstimmung WegAbstimmungBerechnen(db::Connection& conn, TDM_2& dm2, int onr)
{
    WegAbstimmung a;
    {
        // The house keeps the rows of its last run only: an owners' statement has owners' rows, a
        // budget plan marks its rows with its choice of the retroactive difference.
        Query q(conn, QStringLiteral("select KNR, ABRVON, ABRBIS, SPITZEAUSW from NKMASTER where ONR=:PONR order by KNR desc"));
        q.bind("PONR", onr);
        if (!q.execFirst())
            return a; // no statement run: nothing to reconcile
        // The rows are sorted by KNR descending, so the first one holds the highest account
        // number. If even that is below 200000, the run has no owners' rows at all.
        if (q.asInt(QStringLiteral("KNR")) < 200000)
            a.letzterLauf = WegLetzterLauf::Bewohner;
        else if (!q.isNull(QStringLiteral("SPITZEAUSW")))
            a.letzterLauf = WegLetzterLauf::Wirtschaftsplan;
        else
            a.letzterLauf = WegLetzterLauf::WegAbrechnung;
        // Leaves before `hatAbrechnung` and the dates are set; `letzterLauf` alone tells fehltText
        // which message to give.
        if (a.letzterLauf != WegLetzterLauf::WegAbrechnung)
            return a;
        a.hatAbrechnung = true;
        a.von = q.asDate(QStringLiteral("ABRVON"));
        a.bis = q.asDate(QStringLiteral("ABRBIS"));
        // The day after the period end, for example 01.01.2024 for 31.12.2023. The bank and
        // account balances below are asked for with this date, whereas the accrual postings and
        // the older results are selected with `bis` itself.
        a.stichtag = a.bis.addDays(1);
    }
    const QString bisText = dt(a.bis);

    // The first position decides which interest kinds are shown everywhere.
    {
        Query q(conn, QStringLiteral("select POS1NAME, POS2NAME, POS3NAME, POS4NAME, POS5NAME, POS6NAME, POS1CHECK, "
                                     "POS2CHECK, POS3CHECK, POS4CHECK, POS5CHECK, POS6CHECK from RUECKPOS where ONR=:PONR "
                                     "order by NR"));
        q.bind("PONR", onr);
        if (q.execFirst())
            for (int n = 1; n <= 6; ++n) {
                // A kind that is unchecked or has a blank name leaves its entry in `zinsArten`
                // empty, and an empty entry suppresses that kind in groups 1 and 2 even when there
                // is an amount.
                const QString name = q.asString(QStringLiteral("POS%1NAME").arg(n)).trimmed();
                if (q.asString(QStringLiteral("POS%1CHECK").arg(n)) == QLatin1String("J") && !name.isEmpty())
                    a.zinsArten[size_t(n - 1)] = name;
            }
    }

    struct Bestandskonto
    {
        QString bez, bez2;
        Money anf, zuf, entn, end;
        std::array<Money, 6> pos;
    };
    // Kept in a list because the accounts are needed twice: with their movements in group 1 and
    // with the closing balance alone in group 3.
    QList<Bestandskonto> bkt;
    {
        Query q(conn, QStringLiteral("select * from RUECKBKT where ONR=:PONR order by NR"));
        q.bind("PONR", onr);
        for (q.exec(); q.next();) {
            Bestandskonto b{q.asString(QStringLiteral("BEZ")), q.asString(QStringLiteral("BEZ2")), spaltenGeld(q, QStringLiteral("ANFSTAND")),
                            spaltenGeld(q, QStringLiteral("ZUF")), spaltenGeld(q, QStringLiteral("ENTN")), spaltenGeld(q, QStringLiteral("ENDSTAND")), {}};
            for (int n = 1; n <= 6; ++n)
                b.pos[size_t(n - 1)] = spaltenGeld(q, QStringLiteral("POS%1").arg(n));
            bkt.append(b);
        }
    }

    // Group 1: the reserve bank accounts with a balance.
    int ug = 0;
    // `ug` goes up by one per account shown. With two such accounts they get 1 and 2, the books 3
    // and the assets 4.
    for (const Bestandskonto& b : bkt) {
        // Skipping these accounts cannot change `ruecklagenBank`, because their closing balance is
        // zero.
        if (b.anf.isZero() && b.end.isZero())
            continue;
        ++ug;
        const QString titel = b.bez + u' ' + b.bez2;
        const QString footer = QStringLiteral("Stand ") + bisText;
        auto add = [&](const QString& text, Money betrag) { a.grid1.append({1, ug, text, betrag, titel, footer, {}}); };
        add(QStringLiteral("Kontostand am ") + dt(a.von), b.anf);
        if (!b.zuf.isZero())
            add(QStringLiteral("Zuführung"), b.zuf);
        if (!b.entn.isZero())
            add(QStringLiteral("Entnahme"), b.entn);
        for (size_t n = 0; n < 6; ++n)
            if (!a.zinsArten[n].isEmpty() && !b.pos[n].isZero())
                add(a.zinsArten[n], b.pos[n]);
        add(QStringLiteral("Kontostand am ") + bisText, b.end);
        a.ruecklagenBank += b.end;
    }
    // The total over all accounts is known only after the loop, so the footer amount is filled in
    // afterwards. It sums closing balances, not rows, since the rows hold opening and closing
    // balance side by side.
    for (WegAbstZeile& z : a.grid1)
        z.betragFooter = a.ruecklagenBank;

    // Group 2: the reserves in the books over all positions.
    {
        ++ug;
        // An aggregate without GROUP BY returns one row even for a house without positions, so the
        // result of execFirst is not checked. Summing POS1 to POS6 across positions treats each
        // column as the same interest kind everywhere, named by the first position.
        Query q(conn, QStringLiteral("select SUM(ANFSTAND) as ANFSTAND, SUM(ENDSTAND) as ENDSTAND, SUM(ZUF) AS ZUF, "
                                     "SUM(ENTN) As ENTN, SUM(POS1) as POS1, SUM(POS2) as POS2, SUM(POS3) as POS3, "
                                     "SUM(POS4) as POS4, SUM(POS5) as POS5, SUM(POS6) as POS6 from RUECKPOS where ONR=:PONR"));
        q.bind("PONR", onr);
        q.execFirst();
        const QString titel = QStringLiteral("Abstimmung der Rücklage");
        const QString footer = QStringLiteral("Stand Rücklagen ") + bisText;
        auto add = [&](const QString& text, Money betrag) { a.grid2.append({2, ug, text, betrag, titel, footer, {}}); };
        add(QStringLiteral("Stand Rücklagen ") + dt(a.von), spaltenGeld(q, QStringLiteral("ANFSTAND")));
        if (const Money m = spaltenGeld(q, QStringLiteral("ZUF")); !m.isZero())
            add(QStringLiteral("Zuführung"), m);
        if (const Money m = spaltenGeld(q, QStringLiteral("ENTN")); !m.isZero())
            add(QStringLiteral("Entnahme"), m);
        for (int n = 1; n <= 6; ++n)
            if (const Money m = spaltenGeld(q, QStringLiteral("POS%1").arg(n)); !a.zinsArten[size_t(n - 1)].isEmpty() && !m.isZero())
                add(a.zinsArten[size_t(n - 1)], m);
        // The closing balance has no row of its own here; it appears only as the footer amount.
        a.ruecklagenBuch = spaltenGeld(q, QStringLiteral("ENDSTAND"));
        for (WegAbstZeile& z : a.grid2)
            z.betragFooter = a.ruecklagenBuch;
    }

    // Group 3: the association's assets, and in grid 4 what it owes or is owed.
    ++ug;
    const QString titel3 = QStringLiteral("Das o. g. Vermögen der WEG setzt sich aus folgenden Werten/Positionen zusammen:");
    const QString footer3 = QStringLiteral("Abgestimmtes Vermögen");
    // Grids 3 and 4 share group, subgroup, title and footer, and every row added to either also
    // goes into `vermoegen`. Rows must be added through this lambda, or the footer would no longer
    // match them. Receivables are passed positive and liabilities negative.
    auto add3 = [&](QList<WegAbstZeile>& grid, const QString& text, Money betrag) {
        grid.append({3, ug, text, betrag, titel3, footer3, {}});
        a.vermoegen += betrag;
    };
    for (const Bestandskonto& b : bkt)
        if (!b.end.isZero())
            add3(a.grid3, QStringLiteral("Stand ") + b.bez, b.end);
    {
        // The subselect lists each bank once, even if several OBJBANKEN rows link it to the house,
        // so no balance is counted twice.
        Query q(conn, QStringLiteral("select NR, BEZEICHNUNG from banken where NR in (select BANKNR from objbanken where "
                                     "ONR=:PONR) order by NR"));
        q.bind("PONR", onr);
        for (q.exec(); q.next();) {
            Query s(conn, QStringLiteral("select SALDO from BANKSALDO_ALT(:IGKONTO, :DTBIS)"));
            s.bind("IGKONTO", int(q.asInt(QStringLiteral("NR")))).bind("DTBIS", a.stichtag);
            // A bank for which the procedure returns no row counts as zero and is left out.
            const Money saldo = s.execFirst() ? spaltenGeld(s, QStringLiteral("SALDO")) : Money();
            if (!saldo.isZero())
                add3(a.grid3, QStringLiteral("Stand ") + q.asString(QStringLiteral("BEZEICHNUNG")), saldo);
        }
    }
    {
        // The RLPOS condition applies to class 27 only; class 24 accounts are taken regardless of
        // it.
        Query q(conn, QStringLiteral("select ONR, KNR, KNRSTR, KBEZ, KKLASSE from konten where ONR=:PONR AND "
                                     "((KKLASSE=27 AND RLPOS IS NULL) OR KKLASSE=24) order by KNR"));
        q.bind("PONR", onr);
        for (q.exec(); q.next();) {
            Money saldo = dm2.GetKontoSaldoAlt(onr, int(q.asInt(QStringLiteral("KNR"))), a.stichtag, false, false);
            // Class 27 balances enter with the opposite sign: 500 becomes -500 and lowers the
            // assets. Class 24 keeps the sign it is read with.
            if (q.asInt(QStringLiteral("KKLASSE")) == 27)
                saldo = -saldo;
            if (!saldo.isZero())
                add3(a.grid3, QStringLiteral("Stand ") + q.asString(QStringLiteral("KBEZ")), saldo);
        }
    }
    {
        // Takes the change of account 98000 between two dates a year apart. With a cut-off of
        // 01.01.2024 this is the balance for 01.01.2023 minus the balance for 01.01.2022.
        const Money eb = dm2.GetKontoSaldoAlt(onr, 98000, a.stichtag.addYears(-1), false, false) -
                         dm2.GetKontoSaldoAlt(onr, 98000, a.stichtag.addYears(-2), false, false);
        if (!eb.isZero())
            add3(a.grid3, QStringLiteral("Stand Anfangsbestand (EB-Wert)"), eb);
        const Money dl = dm2.GetKontoSaldoAlt(onr, 99990, a.stichtag, false, false);
        if (!dl.isZero())
            add3(a.grid3, QStringLiteral("Stand Durchlaufkonto"), dl);
    }

    const QString jahr = QString::number(a.bis.year());
    {
        // The rows of the last run's period (results of earlier periods may still be listed too).
        Query q(conn, QStringLiteral("select sum(GESERG) as GESERG from nkgutna where ONR=:PONR and "
                                     "(ABRVON is null or ABRVON>=:DTVON) and (ABRBIS is null or ABRBIS<=:DTBIS)"));
        q.bind("PONR", onr).bind("DTVON", a.von).bind("DTBIS", a.bis);
        q.execFirst();
        // Positive means the owners get money back, which the association owes them. A result of
        // 300 is therefore kept as +300 for the label but enters the assets as -300.
        a.ergebnis = spaltenGeld(q, QStringLiteral("GESERG"));
        if (!a.ergebnis.isZero())
            add3(a.grid4,
                 a.ergebnis >= Money() ? QStringLiteral("Verbindlichkeit (Guthaben aus Abrechnung ") + jahr + u')'
                                       : QStringLiteral("Forderung (Nachzahlung aus Abrechnung ") + jahr + u')',
                 -a.ergebnis);
    }
    {
        // Only postings whose own number is also their OPNR count, not others that refer to them.
        // DATUM must be before the last day of the period. The sign is used as it stands: positive
        // is a receivable, unlike `ergebnis` above.
        Query q(conn, QStringLiteral("select sum(opbetrag) as OPBETRAG from buchung where onrhaben=:ONR and khaben=60190 "
                                     "and datum<:DTALT and opbetrag is not null and bnr=opnr"));
        q.bind("ONR", onr).bind("DTALT", a.bis);
        q.execFirst();
        const Money o = spaltenGeld(q, QStringLiteral("OPBETRAG"));
        if (!o.isZero())
            add3(a.grid4,
                 o > Money() ? QStringLiteral("Forderung (Nachz. aus älteren Abrechnungen)")
                             : QStringLiteral("Verbindlichkeit (Guth. aus älteren Abrechnungen)"),
                 o);
    }
    // The sign set in the SQL chooses the label and is added unchanged. Each posting gets its own
    // row, with no check for zero amounts.
    for (const RapBuchung& b : RapBuchungenLesen(conn, onr, a.bis))
        add3(a.grid4, (b.betrag > Money() ? QStringLiteral("Forderung (") : QStringLiteral("Verbindlichkeit (")) + b.text + u')',
             b.betrag);
    {
        // HAUSGGES is read from a single row as the total for the house and compared with the sum
        // of the shares distributed. A total of 10000.00 against shares of 9999.98 gives a row of
        // 0.02.
        Query h(conn, QStringLiteral("select hausgges from nkmaster where onr=:PONR"));
        h.bind("PONR", onr);
        const Money hausg = h.execFirst() ? spaltenGeld(h, QStringLiteral("HAUSGGES")) : Money();
        Query d(conn, QStringLiteral("select SUM(KBRUTTOANTEIL) as KBRUTTOANTEIL from nkdetail where onr=:PONR"));
        d.bind("PONR", onr);
        d.execFirst();
        const Money diff = hausg - spaltenGeld(d, QStringLiteral("KBRUTTOANTEIL"));
        if (!diff.isZero())
            add3(a.grid4, QStringLiteral("Rundungsdifferenz aus Abrechnung"), diff);
    }
    // Runs after the last add3 call, because both grids carry the complete total in their footer.
    for (QList<WegAbstZeile>* g : {&a.grid3, &a.grid4})
        for (WegAbstZeile& z : *g)
            z.betragFooter = a.vermoegen;

    // The statement box.
    {
        // HAUSGGES is grouped and not summed, since adding it up over the rows would multiply the
        // house total. Only the first group is read, which relies on the house having one HAUSGGES
        // value. With 10000 in total, 2000 allocated and 500 withdrawn, the costs are 10000 +
        // (2000 - 500) = 11500.
        Query q(conn, QStringLiteral("select hausgges,(sum(WEG_ZUF_GES_SOLL)-sum(entrl_anteil)) as RL from nkmaster "
                                     "where ONR=:PONR group by hausgges"));
        q.bind("PONR", onr);
        if (q.execFirst())
            a.kosten = spaltenGeld(q, QStringLiteral("HAUSGGES")) + spaltenGeld(q, QStringLiteral("RL"));
        // Unlike HAUSGGES, the prepayments differ by row and are therefore summed over the house.
        Query v(conn, QStringLiteral("select SUM(HAUSGVZ) as HAUSGVZ from nkmaster where ONR=:PONR"));
        v.bind("PONR", onr);
        v.execFirst();
        a.vorauszahlungen = spaltenGeld(v, QStringLiteral("HAUSGVZ"));
    }

    // The distribution of each position over the units by its key (52 when none of the owners' keys).
    {
        Query q(conn, QStringLiteral("select * from RueckPos where ONR=:PONR order by NR"));
        q.bind("PONR", onr);
        for (q.exec(); q.next();) {
            int k = int(q.asInt(QStringLiteral("USCHL")));
            if (k < 50)
                k = 52;
            // The same share column serves the total and the individual shares; using different
            // ones would make the fractions meaningless.
            const QString s = spalte("S", k);
            // Counts only the account with number 200000 + unit * 100, so for unit 3 that is
            // 200300 and not 200301. The query for the single shares below follows the same rule,
            // so numerator and denominator rest on the same accounts.
            Query g(conn, QStringLiteral("select SUM(anteile.%1) as ANTGES from anteile,konten where anteile.onr=konten.onr "
                                         "and anteile.knr=konten.knr and anteile.ONR=:PONR and "
                                         "((anteile.knr-200000)-(konten.enr*100))=0")
                              .arg(s));
            g.bind("PONR", onr);
            g.execFirst();
            const double ges = g.asDouble(QStringLiteral("ANTGES"));
            Query w(conn, QStringLiteral("select wohnung.ONR, ENR, EBEZ, anteile.%1 as ANTEIL from wohnung, anteile where "
                                         "wohnung.ONR=:PONR and anteile.onr=wohnung.onr and "
                                         "anteile.knr=200000+(wohnung.enr*100) order by enr")
                              .arg(s));
            w.bind("PONR", onr);
            for (w.exec(); w.next();) {
                // One row per position and unit. The reserve and interest amounts are those of the
                // whole position, repeated on each of its rows; only `mea` and `whg` belong to the
                // unit.
                WegVerteilungZeile z;
                z.group = int(q.asInt(QStringLiteral("NR")));
                z.mea = w.asDouble(QStringLiteral("ANTEIL"));
                z.gesMea = ges;
                z.whg = QStringLiteral("WE ") + QString::number(w.asInt(QStringLiteral("ENR"))) + u' ' + WegAnteilText(z.mea, ges);
                z.rueckLName = q.asString(QStringLiteral("NAME"));
                z.rueckL = spaltenGeld(q, QStringLiteral("ENDSTAND"));
                // Here each position's own check marks decide, not `zinsArten`. An unchecked kind
                // keeps an empty name, which WegVerteilungFuellen uses to leave out the amount.
                for (int n = 1; n <= 6; ++n)
                    if (q.asString(QStringLiteral("POS%1CHECK").arg(n)) == QLatin1String("J")) {
                        z.pos[size_t(n - 1)] = spaltenGeld(q, QStringLiteral("POS%1").arg(n));
                        z.posName[size_t(n - 1)] = q.asString(QStringLiteral("POS%1NAME").arg(n));
                    }
                a.verteilung.append(z);
            }
        }
    }
    return a;
}

// Can be called repeatedly on the same dataset: the fields are created on the first call only,
// while the rows are replaced each time. The values in appendRow are matched by position, so their
// order must follow the addField calls.
void WegVermoegenFuellen(MemoryDataset& ds, const WegAbstimmung& a)
{
    if (ds.fieldCount() == 0) {
        ds.addField(QStringLiteral("GROUP"), FieldType::Integer);
        ds.addField(QStringLiteral("UGROUP"), FieldType::Integer);
        ds.addField(QStringLiteral("TEXT"), FieldType::Text);
        ds.addField(QStringLiteral("BETRAG"), FieldType::Decimal);
        ds.addField(QStringLiteral("GROUPTITEL"), FieldType::Text);
        ds.addField(QStringLiteral("GROUPFOOTER"), FieldType::Text);
        ds.addField(QStringLiteral("BETRAGFOOTER"), FieldType::Decimal);
    }
    ds.clearRows();
    for (const WegAbstZeile& z : a.druckZeilen())
        ds.appendRow({DbValue(int64_t(z.group)), DbValue(int64_t(z.ugroup)), DbValue(z.text), DbValue(z.betrag.toDecimal()),
                      DbValue(z.groupTitel), DbValue(z.groupFooter), DbValue(z.betragFooter.toDecimal())});
    ds.setCurrentRow(0);
}

// Works like WegVermoegenFuellen but with 18 columns: six fixed ones, then the six amounts, then
// the six names. Both loops over the kinds below must keep that order.
void WegVerteilungFuellen(MemoryDataset& ds, const WegAbstimmung& a)
{
    if (ds.fieldCount() == 0) {
        ds.addField(QStringLiteral("GROUP"), FieldType::Integer);
        ds.addField(QStringLiteral("WHG"), FieldType::Text);
        ds.addField(QStringLiteral("MEA"), FieldType::Float);
        ds.addField(QStringLiteral("GESMEA"), FieldType::Float);
        ds.addField(QStringLiteral("RUECKL_NAME"), FieldType::Text);
        ds.addField(QStringLiteral("RUECKL"), FieldType::Decimal);
        for (int n = 1; n <= 6; ++n)
            ds.addField(QStringLiteral("POS%1").arg(n), FieldType::Decimal);
        for (int n = 1; n <= 6; ++n)
            ds.addField(QStringLiteral("POS%1_NAME").arg(n), FieldType::Text);
    }
    ds.clearRows();
    for (const WegVerteilungZeile& z : a.verteilung) {
        MemoryDataset::Row row{DbValue(int64_t(z.group)), DbValue(z.whg), DbValue(z.mea), DbValue(z.gesMea),
                                        DbValue(z.rueckLName), DbValue(z.rueckL.toDecimal())};
        for (size_t n = 0; n < 6; ++n) {
            // A kind without a name gets an empty value in place of an amount, so it can be told
            // apart from a shown kind whose amount is zero. The placeholder is still needed to
            // keep the later columns in position.
            if (z.posName[n].isEmpty())
                row.emplace_back();
            else
                row.emplace_back(z.pos[n].toDecimal());
        }
        for (size_t n = 0; n < 6; ++n)
            row.push_back(DbValue(z.posName[n]));
        ds.appendRow(std::move(row));
    }
    ds.setCurrentRow(0);
}

} // namespace kovaro
