/*
 * Builds the open-items, income, balance and single-account lists and computes the financial
 * status and the monthly account sheet. The list fillers close their dataset in the data module,
 * assemble the statement from the options, bind house, period and flags, and open it; those with a
 * sum pane then walk the rows once and put formatted texts beside the Money totals. The financial
 * status and the account sheet read through queries of their own on a connection instead, and the
 * bank rows reach the report dataset only when FillFinanzStatusDataSet copies them there. The data
 * module's datasets are shared, so a new fill replaces the rows of the previous one.
 */
#include "reports/buchungslisten2.h"

#include "foundation/date_routines.h"
#include "foundation/db/query.h"
#include "foundation/db/value_dates.h"
#include "foundation/format_mask.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"

#include <QStringList>

#include <algorithm>

namespace kovaro {

namespace {

const QString kZahl = QStringLiteral("#,##0.00");

QString waehrung()
{
    // Without a Vars object the symbol is empty, and mitWaehrung then yields the number followed
    // by a bare space.
    return Vars ? Vars->GeldSymbol : QString();
}

QString zahlText(Money m)
{
    return FormatFloat(kZahl, m.toDecimal());
}

/// An amount with the currency behind it: "1.234,56 €".
QString mitWaehrung(Money m)
{
    return zahlText(m) + u' ' + waehrung();
}

QDate datumVon(const db::DbValue& value)
{
    return db::toDate(value);
}

// The whole period is passed as the widest pair of dates, 1.1.0001 to 31.12.9999, so the
// statements keep the same two date parameters in both cases. The chosen von and bis are ignored
// then.
QDate listen2PeriodeVon(const ListenAuswahl& a)
{
    return a.gesamterZeitraum ? QDate(1, 1, 1) : a.von;
}

QDate listen2PeriodeBis(const ListenAuswahl& a)
{
    return a.gesamterZeitraum ? QDate(9999, 12, 31) : a.bis;
}

/// Walks a dataset once with its bound controls quiet and leaves it on its first row.
template <typename F>
void durchlaufeZeilen(MemoryDataset& rows, F&& zeile)
{
    // The callback gets no row: it reads the fields of the current row, so the cursor has to be
    // moved before each call. Quiet controls keep bound views from following that movement.
    rows.disableControls();
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        zeile();
    }
    // The walk ends on the last row; going back gives callers a known position from which they may
    // still locate another one.
    if (rows.rowCount() > 0)
        rows.first();
    rows.enableControls();
}

/// A number list for an IN clause; only integers the program holds reach it.
QString zahlenliste(const QList<int>& zahlen, const QString& trenner)
{
    QStringList teile;
    for (const int z : zahlen)
        teile << QString::number(z);
    return teile.join(trenner);
}

/// Net of a gross amount at a VAT rate given as a fraction with four decimals (1900 = 19 %).
Money netto(Money brutto, int64_t satzZehntausendstel)
{
    // A rate of 0 means there is no tax to take out. Turning negative rates away here as well
    // keeps the divisor below at more than 10000.
    if (satzZehntausendstel <= 0)
        return brutto;
    // Whole-number arithmetic in cents: 119,00 at 1900 is 11900 * 10000 / 11900 = 10000 cents,
    // that is 100,00. No floating point takes part, so no cent is lost to binary fractions.
    const int64_t z = brutto.cents() * 10000;
    const int64_t n = 10000 + satzZehntausendstel;
    // Adding half the divisor rounds to the nearest cent. Integer division cuts toward zero, so a
    // negative amount is negated, rounded and negated back: at 2000, 3 cents come to 2.5 and give
    // 3, and -3 cents give -3.
    return Money::fromCents(z >= 0 ? (z + n / 2) / n : -((-z + n / 2) / n));
}

} // namespace

// --- Open items ----------------------------------------------------------------------------------------

std::optional<Money> OPKleinerBetrag(bool aktiv, const QString& text)
{
    if (!aktiv)
        return std::nullopt;
    try {
        const Money m = Money::parse(text.trimmed());
        // Zero and negative amounts count as no filter too. FillOPListe relies on the result being
        // either empty or above 0.
        if (m > Money())
            return m;
    } catch (const std::exception&) {
        // Not an amount: no filter, no message.
    }
    return std::nullopt;
}

OPListe FillOPListe(TU1_DM& dm, const ListenAuswahl& a, const OPListeOptionen& o)
{
    OPListe r;
    // One of the two conditions is present in either case, so the amount condition further down
    // can be joined with "and".
    QString sql = QStringLiteral("select * from offene_posten_liste(:IONR,:KNRVON, :KNRBIS, :DTVON, :DTBIS)\n") +
                  (o.verbindlichkeiten ? QStringLiteral("where ISDEBITOR = 2") : QStringLiteral("where ISDEBITOR = 1"));
    r.kleinerAls = OPKleinerBetrag(o.kleinerAktiv, o.kleinerBetrag);
    // Condition and parameter OPKLEINER depend on the same optional and must stay in step. A limit
    // of 5,00 leaves only items whose open amount is above 5,00.
    if (r.kleinerAls)
        sql += QStringLiteral("\nand OPBETRAG>:OPKLEINER");
    sql += QStringLiteral("\norder by ONR,KNR,DATUM,BELEGNR");

    QueryDataset& rows = dm.OPListeIBQuery;
    rows.close();
    rows.setSql(sql);
    // One negative bound replaces both by -1, so a half-chosen range such as -1 to 100 is not sent
    // as a real range.
    const bool leer = o.kontoVon < 0 || o.kontoBis < 0;
    rows.setParam(QStringLiteral("IONR"), int64_t(o.alleObjekte ? -1 : a.haus));
    rows.setParam(QStringLiteral("KNRVON"), int64_t(leer ? -1 : o.kontoVon));
    rows.setParam(QStringLiteral("KNRBIS"), int64_t(leer ? -1 : o.kontoBis));
    rows.setParam(QStringLiteral("DTVON"), listen2PeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listen2PeriodeBis(a));
    if (r.kleinerAls)
        rows.setParam(QStringLiteral("OPKLEINER"), r.kleinerAls->toDecimal());
    r.nachKontenGruppiert = o.gruppierenNachKonten;
    // The controls are silenced before opening, so that bound views do not react to the freshly
    // opened rows before the totals are built.
    rows.disableControls();
    rows.open();
    durchlaufeZeilen(rows, [&] {
        r.summeGesamt += moneyOfValue(rows.fieldValue(QStringLiteral("OPGESBETRAG")));
        r.summeZahlung += moneyOfValue(rows.fieldValue(QStringLiteral("ZAHLUNG")));
        r.summeOffen += moneyOfValue(rows.fieldValue(QStringLiteral("OPBETRAG")));
    });
    // -1 means that no posting is to be found again. If the wanted BNR is no longer among the
    // rows, for example after a change of filter, the list stands on its first row.
    if (a.positionBNR != -1 && !rows.locate(QStringLiteral("BNR"), int64_t(a.positionBNR)) && rows.rowCount() > 0)
        rows.first();
    rows.enableControls();
    r.sumOPLabel = mitWaehrung(r.summeGesamt);
    r.sumZahlungLabel = mitWaehrung(r.summeZahlung);
    r.sumRestOPLabel = mitWaehrung(r.summeOffen);
    return r;
}

// --- Financial status ----------------------------------------------------------------------------------

QString BetragHS(Money b)
{
    // The letter carries the sign, so the number is shown without one: -12,50 becomes "12,50 S".
    // Zero counts as "H".
    return b >= Money() ? zahlText(b) + QStringLiteral(" H") : zahlText(-b) + QStringLiteral(" S");
}

Finanzstatus FillFinanzstatus(db::Connection& conn, const FinanzstatusAuswahl& a)
{
    Finanzstatus r;
    QString sql = QStringLiteral("select * from banken");
    // Three scopes: the banks of one house, the banks of the houses of one manager, or the whole
    // table. The subselects with IN return a bank once even when several houses use it, so its
    // balance enters the sum once; a join would repeat it.
    if (!a.alleObjekte)
        sql += QStringLiteral("\nwhere NR IN (select BANKNR from objbanken\nwhere ONR=:ONR)");
    else if (!a.alleObjekteZeigen)
        sql += QStringLiteral("\nwhere nr in (select objbanken.banknr from objbanken,objekte where objbanken.onr=objekte.onr "
                              "and objekte.verwnr=:VERWNR)");
    sql += QStringLiteral("\norder by BLZ,Konto");
    db::Query banken(conn, sql);
    // Has to mirror the branches that built the statement, because the third scope contains no
    // parameter to bind.
    if (!a.alleObjekte)
        banken.bind("ONR", a.haus);
    else if (!a.alleObjekteZeigen)
        banken.bind("VERWNR", a.verwalter);
    banken.exec();
    // The balance counts the postings of the status date itself.
    const QDate stichtag = a.datum.addDays(1);
    while (banken.next()) {
        FinanzstatusZeile z;
        z.nr = int(banken.asInt(QStringLiteral("NR")));
        z.bezeichnung = banken.asString(QStringLiteral("BEZEICHNUNG"));
        z.bKonto = banken.asString(QStringLiteral("KURZBEZ"));
        z.blz = banken.asString(QStringLiteral("BLZ"));
        z.konto = banken.asString(QStringLiteral("KONTO"));
        z.inhaber = banken.asString(QStringLiteral("INHABER"));
        r.zeilen << z;
    }
    // Both queries are created once and bound again for each bank. They run after the bank list
    // has been read completely, so the bank query is already finished.
    db::Query haeuser(conn, QStringLiteral("select ONR from ObjBanken where BANKNR=:IBNR order by ONR"));
    db::Query saldo(conn, QStringLiteral("select SALDO from BANKSALDO_ALT(:IGKONTO, :DTBIS)"));
    for (FinanzstatusZeile& z : r.zeilen) {
        QStringList nummern;
        haeuser.bind("IBNR", z.nr).exec();
        // The three-digit form, such as "007", is also what FillFinanzStatusDataSet compares when
        // it groups by house. Changing the mask here alone would leave those groups empty.
        while (haeuser.next())
            nummern << FormatFloat(QStringLiteral("000"), haeuser.asInt(QStringLiteral("ONR")));
        z.objekte = nummern.join(u',');
        saldo.bind("IGKONTO", z.nr).bind("DTBIS", stichtag);
        // A bank for which the procedure returns no row counts as 0 and is shown as "0,00 H".
        z.saldo = saldo.execFirst() ? Money::fromDecimal(saldo.asDecimal(QStringLiteral("SALDO"))) : Money();
        z.kontostand = BetragHS(z.saldo);
        r.summe += z.saldo;
    }
    r.labelUmsaetze = QStringLiteral("Saldo am ") + DateToText(a.datum) + u':';
    r.umsBetragLabel = waehrung() + u' ' + BetragHS(r.summe);
    // Grouping applies only to the list over all houses; for a single house gruppiertNach keeps
    // its initial value.
    if (a.alleObjekte) {
        if (a.gruppierung == FinanzGruppierung::Objekt)
            r.gruppiertNach = QStringLiteral("OBJEKTE");
        else if (a.gruppierung == FinanzGruppierung::BLZ)
            r.gruppiertNach = QStringLiteral("BLZ");
    }
    return r;
}

Money FinanzstatusSumme(const Finanzstatus& s, const QList<int>& gewaehlt)
{
    // Positions outside the rows are skipped, so a selection that outlived a shorter list does no
    // harm. An empty selection gives 0, whereas FillFinanzStatusDataSet takes it as all rows.
    Money summe;
    for (const int i : gewaehlt)
        if (i >= 0 && i < s.zeilen.size())
            summe += s.zeilen[i].saldo;
    return summe;
}

QString FinanzstatusAuswahlText(const Finanzstatus& s, const QList<int>& gewaehlt)
{
    return waehrung() + u' ' + BetragHS(FinanzstatusSumme(s, gewaehlt));
}

void FillFinanzStatusDataSet(TU1_DM& dm, const Finanzstatus& s, const FinanzstatusAuswahl& a, const QList<int>& gewaehlt,
                             const QList<int>& haeuser)
{
    MemoryDataset& t = dm.FinanzStatusIBDataSet;
    t.clearRows();
    QList<int> zeilen = gewaehlt;
    // For a single house the selection is ignored, and an empty selection means every bank. The
    // list is then rebuilt from valid positions, which is why the single-house branch below can
    // index without a range check.
    if (!a.alleObjekte || zeilen.isEmpty()) {
        zeilen.clear();
        for (int i = 0; i < s.zeilen.size(); ++i)
            zeilen << i;
    }
    // Numbered across the whole dataset, so rows stay distinct when the same bank appears under
    // several houses.
    int id = 0;
    const auto anfuegen = [&](const FinanzstatusZeile& z, int onr) {
        t.appendRow({});
        t.setValue(QStringLiteral("ID"), int64_t(++id));
        t.setValue(QStringLiteral("ONR"), int64_t(onr));
        t.setValue(QStringLiteral("OTEXT"), FormatFloat(QStringLiteral("000"), int64_t(onr)));
        t.setValue(QStringLiteral("BEZEICHNUNG"), z.bezeichnung);
        t.setValue(QStringLiteral("BKONTO"), z.bKonto);
        t.setValue(QStringLiteral("BLZ"), z.blz);
        t.setValue(QStringLiteral("KONTO"), z.konto);
        t.setValue(QStringLiteral("INHABER"), z.inhaber);
        t.setValue(QStringLiteral("OBJEKTE"), z.objekte);
        t.setValue(QStringLiteral("KONTOSTAND"), z.kontostand);
    };
    t.disableControls();
    if (!a.alleObjekte) {
        for (const int i : zeilen)
            anfuegen(s.zeilen[i], a.haus);
    } else if (a.gruppierung == FinanzGruppierung::Objekt) {
        // A bank is written once for each house it serves: with OBJEKTE "001,007" it appears under
        // house 1 and again under house 7. The order of haeuser sets the order of the groups.
        for (const int onr : haeuser) {
            const QString nummer = FormatFloat(QStringLiteral("000"), int64_t(onr));
            // The list is split and compared number by number; a plain text search for "001" would
            // also hit "1001".
            for (const int i : zeilen)
                if (i >= 0 && i < s.zeilen.size() && s.zeilen[i].objekte.split(u',').contains(nummer))
                    anfuegen(s.zeilen[i], onr);
        }
    } else {
        // Without grouping by house each bank gets one row. House 0 marks that the row belongs to
        // no particular house, and OBJEKTE still names them all.
        for (const int i : zeilen)
            if (i >= 0 && i < s.zeilen.size())
                anfuegen(s.zeilen[i], 0);
    }
    if (t.rowCount() > 0)
        t.first();
    t.enableControls();
}

// --- Account sheet -------------------------------------------------------------------------------------

Kontenblatt FillKontenblatt(db::Connection& conn, int haus, int konto, int jahr, bool nachWDatum, bool keinSaldo)
{
    Kontenblatt r;
    bool sub = false;
    // Fills r.einheit, which both the apartment query and the label below need. The value of sub
    // is not read afterwards.
    TVars::KontoNrToEinheit(konto, sub, r.einheit);

    QString sebez;
    {
        db::Query q(conn, QStringLiteral("select Art || ' ' || EBez as SEBEZ from wohnung\nwhere ONr = :IONR and ENR = :IENR"));
        q.bind("IONR", haus).bind("IENR", r.einheit);
        if (q.execFirst())
            sebez = q.asString(QStringLiteral("SEBEZ"));
    }
    QString vorname, name;
    // Accounts from 200000 up are looked up among the owners, lower ones among the residents. If
    // nobody is found, both names stay empty and the label still shows the apartment.
    if (konto > 199999) {
        db::Query q(conn, QStringLiteral("select EVname, EName, knr from eigadr, eigentuemer\n"
                                         "where eigentuemer.ONr = :IONR and eigentuemer.KNR = :IKNR\n"
                                         "and eigadr.eignr = eigentuemer.eignr"));
        q.bind("IONR", haus).bind("IKNR", konto);
        if (q.execFirst()) {
            vorname = q.asString(QStringLiteral("EVNAME"));
            name = q.asString(QStringLiteral("ENAME"));
        }
    } else {
        // Despite its name, IENR is compared with KNR here and receives the account number, not
        // the unit number as in the apartment query above.
        db::Query q(conn, QStringLiteral("select BVname, BName, knr from bewohner\nwhere ONr = :IONR and KNR = :IENR"));
        q.bind("IONR", haus).bind("IENR", konto);
        if (q.execFirst()) {
            vorname = q.asString(QStringLiteral("BVNAME"));
            name = q.asString(QStringLiteral("BNAME"));
        }
    }
    r.bewEigLabel = vorname + u' ' + name + QStringLiteral(", Wohnung ") + QString::number(r.einheit) + QStringLiteral(" - ") + sebez;

    const QString sql = QStringLiteral("select * from kontoauszug (:IONR, :IKNR, :DTVON, :DTBIS, :BSOLL, :BWDATUM)");
    // Shared by the year and the carried balance, so both are read with the same statement and
    // flags and can be added. Targets are requested in either case; the callbacks tell them from
    // payments by OPBETRAG.
    const auto lies = [&](const QDate& von, const QDate& bis, auto&& zeile) {
        db::Query q(conn, sql);
        q.bind("IONR", haus).bind("IKNR", konto).bind("DTVON", von).bind("DTBIS", bis).bind("BSOLL", QStringLiteral("J"));
        q.bind("BWDATUM", db::flagText(nachWDatum));
        q.exec();
        while (q.next())
            zeile(q);
    };
    lies(QDate(jahr, 1, 1), QDate(jahr, 12, 31), [&](db::Query& q) {
        // The month is taken from the same kind of date that BWDATUM asks the procedure to use. A
        // row without that date belongs to no month and is left out.
        const QDate tag = datumVon(q.value(nachWDatum ? QStringLiteral("WDATUM") : QStringLiteral("DATUM")));
        if (!tag.isValid())
            return;
        const Money b = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
        r.werte[q.isNull(QStringLiteral("OPBETRAG")) ? 1 : 0][size_t(tag.month() - 1)] += b;
    });
    // Column 12 holds the year's total. The month's balance must be set before the inner loop,
    // which adds all three lines to their totals. A target of -500,00 and a payment of 450,00 give
    // -50,00.
    for (size_t m = 0; m < 12; ++m) {
        r.werte[2][m] = r.werte[0][m] + r.werte[1][m];
        for (size_t z = 0; z < 3; ++z)
            r.werte[z][12] += r.werte[z][m];
        const bool soll = r.werte[0][m] != Money();
        const bool bezahlt = r.werte[1][m] != Money();
        if (soll)
            r.zellen[m][0] = zahlText(r.werte[0][m]);
        if (bezahlt)
            r.zellen[m][1] = zahlText(r.werte[1][m]);
        // A month without movement stays blank, while one whose target and payment cancel out
        // shows "0,00" as its balance.
        if (soll || bezahlt)
            r.zellen[m][2] = zahlText(r.werte[2][m]);
    }

    r.vortragSichtbar = !keinSaldo;
    // The carried balance covers everything from 1900 to the end of the previous year. When it is
    // switched off the three carry amounts stay 0, so the totals below need no case of their own.
    if (!keinSaldo) {
        lies(QDate(1900, 1, 1), QDate(jahr - 1, 12, 31), [&](db::Query& q) {
            const Money b = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
            (q.isNull(QStringLiteral("OPBETRAG")) ? r.vortragZahlung : r.vortragSoll) += b;
        });
        r.vortragGesamt = r.vortragSoll + r.vortragZahlung;
        r.vBewSollLabel = zahlText(r.vortragSoll);
        r.vBewZahlLabel = zahlText(r.vortragZahlung);
        r.vBewGesLabel = zahlText(r.vortragGesamt);
        r.vortragRot = r.vortragGesamt < Money();
    }
    r.gesamtSoll = r.werte[0][12] + r.vortragSoll;
    r.gesamtZahlung = r.werte[1][12] + r.vortragZahlung;
    r.gesamtSaldo = r.werte[2][12] + r.vortragGesamt;
    r.bewSollLabel = zahlText(r.gesamtSoll);
    r.bewZahlLabel = zahlText(r.gesamtZahlung);
    r.bewGesLabel = zahlText(r.gesamtSaldo);
    r.gesamtRot = r.gesamtSaldo < Money();
    return r;
}

// --- Income --------------------------------------------------------------------------------------------

void AddEinnahmePosition(std::array<Money, 10>& pos, bool eigentuemer, int ksoll, int khaben, Money betrag)
{
    const int basis = eigentuemer ? 60100 : 60000;
    // The debit account wins if it lies within the income accounts, otherwise the credit account
    // is tried. For residents, debit 60020 gives position 2, and debit 1200 with credit 60010
    // gives position 1.
    const int p = ksoll >= basis && ksoll <= basis + 90 ? ksoll : khaben;
    const int differenz = p - basis;
    // Needed before the division: integer division cuts toward zero, so an account just below the
    // base, with a difference of -5, would otherwise land in position 0.
    if (differenz < 0)
        return;
    const int position = differenz / 10;
    if (position >= 0 && position <= 9)
        pos[size_t(position)] += betrag;
}

Einnahmen FillEinnahmen(TU1_DM& dm, const ListenAuswahl& a, const EinnahmenOptionen& o, const VZArten_Typ& arten)
{
    Einnahmen r;
    const QString zeitraum = QStringLiteral(" für den Zeitraum vom ") + DateToText(a.von) + QStringLiteral(" bis ") + DateToText(a.bis);
    r.bewLabel = QStringLiteral("Mieteinnahmen") + zeitraum;
    r.eigLabel = QStringLiteral("Hausgeldzahlungen") + zeitraum;

    QueryDataset& rows = dm.EinnIBQuery;
    rows.close();
    rows.disableControls();
    QString sql = QStringLiteral("select * from einnahmen (:IONR,:DTVON,:DTBIS,:BBEW,:SOLLBU)");
    // The tax filter exists for residents only. A null MWST has to be named explicitly, since a
    // comparison of null with 0 is not true in SQL and such rows would vanish.
    if (!o.eigentuemer) {
        if (o.mwst == MwstWahl::Gewerbliche)
            sql += QStringLiteral("\nwhere MWST<>0");
        else if (o.mwst == MwstWahl::NichtGewerbliche)
            sql += QStringLiteral("\nwhere (MWST IS Null or MWST=0)");
    }
    sql += QStringLiteral("\norder by Datum, BelegNr, KSOLL, KHABEN");
    rows.setSql(sql);
    rows.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    rows.setParam(QStringLiteral("DTVON"), listen2PeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listen2PeriodeBis(a));
    rows.setParam(QStringLiteral("BBEW"), db::flagText(!o.eigentuemer));
    rows.setParam(QStringLiteral("SOLLBU"), db::flagText(o.sollBuchhaltung));
    rows.open();
    durchlaufeZeilen(rows, [&] {
        const Money b = moneyOfValue(rows.fieldValue(QStringLiteral("BETRAG")));
        AddEinnahmePosition(r.pos, o.eigentuemer, int(db::toInt(rows.fieldValue(QStringLiteral("KSOLL")))),
                            int(db::toInt(rows.fieldValue(QStringLiteral("KHABEN")))), b);
        // Every row counts here, even one that AddEinnahmePosition could place nowhere, so the
        // positions need not add up to the gross total.
        r.brutto += b;
        r.netto += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGH")));
        r.offen += moneyOfValue(rows.fieldValue(QStringLiteral("OPBETRAG")));
    });
    rows.enableControls();

    r.gesamtBrutto = zahlText(r.brutto);
    r.gesamtNetto = zahlText(r.netto);
    r.gesamtOffen = zahlText(r.offen);
    // Owners use only the first and the last position; the labels by payment kind stay empty for
    // them.
    if (o.eigentuemer) {
        r.sHausGeldLabel = mitWaehrung(r.pos[0]);
        r.sEGHLabel = mitWaehrung(r.pos[9]);
        return r;
    }
    Money miete, bk, hk;
    // Kinds count from 1 and positions from 0, so kind 1 takes account 60000 in pos[0]. A kind
    // without a caption gets no sum label, but its amount still enters the rent, BK or HK total if
    // its KKLASSE is 10, 11 or 12.
    for (size_t n = 1; n <= 8; ++n) {
        r.vzLabel[n] = arten.Bez[n];
        if (!arten.Bez[n].isEmpty())
            r.vzSumLabel[n] = mitWaehrung(r.pos[n - 1]);
        if (arten.KKLASSE[n] == 10)
            miete += r.pos[n - 1];
        else if (arten.KKLASSE[n] == 11)
            bk += r.pos[n - 1];
        else if (arten.KKLASSE[n] == 12)
            hk += r.pos[n - 1];
    }
    r.gnSumLabel = mitWaehrung(r.pos[9]);
    r.mieteSumLabel = mitWaehrung(miete);
    r.bkSumLabel = mitWaehrung(bk);
    r.hkSumLabel = mitWaehrung(hk);
    return r;
}

QString OeffneEinnahmenObj(TU1_DM& dm, QList<int> gewaehlt, bool alle, const ListenAuswahl& a)
{
    // The range below is taken from the first and last element, so the houses must be in ascending
    // order. The list is a copy, and the caller's order stays as it was.
    std::sort(gewaehlt.begin(), gewaehlt.end());
    QueryDataset& rows = dm.ListenIBQuery;
    rows.close();
    QString sql = QStringLiteral("select * from EINNAHMEN_OBJ (:ONR_VON,:ONR_BIS,:DTVON,:DTBIS)");
    // 1000 is no house number: it closes the list.
    // Every chosen house is a bound parameter; the parameter names are the program's own.
    const bool inListe = gewaehlt.size() > 1 && !alle;
    // A range alone would include houses in between: choosing 3, 7 and 12 gives 3 to 12 and needs
    // the IN list to drop the rest. With alle the range is enough, but gewaehlt must still hold
    // the houses, as it supplies the bounds.
    if (inListe) {
        QStringList namen;
        for (int i = 0; i < gewaehlt.size(); ++i)
            namen << QStringLiteral(":H%1").arg(i);
        sql += QStringLiteral("\nwhere ONR in (") + namen.join(u',') + QStringLiteral(",1000)");
    }
    rows.setSql(sql);
    // The number of H parameters changes with the selection. Clearing first keeps values of an
    // earlier, longer selection from staying bound, and so it must come before any setParam.
    rows.clearParams();
    if (inListe)
        for (int i = 0; i < gewaehlt.size(); ++i)
            rows.setParam(QStringLiteral("H%1").arg(i), int64_t(gewaehlt[i]));
    // Without a selection the range runs from 0 to -1, which no number can satisfy.
    rows.setParam(QStringLiteral("ONR_VON"), int64_t(gewaehlt.isEmpty() ? 0 : gewaehlt.first()));
    rows.setParam(QStringLiteral("ONR_BIS"), int64_t(gewaehlt.isEmpty() ? -1 : gewaehlt.last()));
    rows.setParam(QStringLiteral("DTVON"), listen2PeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listen2PeriodeBis(a));
    rows.open();
    return a.gesamterZeitraum ? QStringLiteral("Gesamter Zeitraum")
                              : QStringLiteral("Datum von ") + DateToText(a.von) + QStringLiteral(" bis ") + DateToText(a.bis);
}

// --- Balance list --------------------------------------------------------------------------------------

QString SaldenAuswahlText(const QList<int>& konten)
{
    // FillSaldenliste puts this text straight into its IN list, so it must consist of integers and
    // separators only. That caller leaves out the condition for an empty list, because "IN ()" is
    // not valid SQL.
    return zahlenliste(konten, QStringLiteral(", "));
}

QList<int> SaldenAuswahlAusEintraegen(const QStringList& eintraege)
{
    QList<int> konten;
    for (const QString& e : eintraege) {
        bool ok = false;
        // Only the first eight characters of an entry are read as the account. Entries that give
        // no number are dropped silently; order and duplicates are kept.
        const int knr = TVars::KontoTextToNr(e.left(8)).toInt(&ok);
        if (ok)
            konten << knr;
    }
    return konten;
}

Saldenliste FillSaldenliste(TU1_DM& dm, const ListenAuswahl& a, const SaldenlisteOptionen& o)
{
    Saldenliste r;
    QString sql = QStringLiteral("select * from SALDEN_LISTE(:IONR, :DTVON, :DTBIS,:BBEW,:WDATUM,:MITMWST)\n"
                                 "where (BISNULL=:V1 or BISNULL=:V2)");
    // With the carried balance hidden, an account that has nothing but a carry would show as an
    // empty line. It is therefore removed along with the zero rows, but only when both options are
    // set.
    if (o.keineNullwerte && o.keinVortrag)
        sql += QStringLiteral("\nand not (RVORTRAG<>0 and RSOLL1=0 and RSOLL2=0 and RSOLL3=0 and RSOLLGN=0 and RSOLL=0 and "
                              "RBEZ1=0 and RBEZ1NETTO=0 and RBEZ2=0 and RBEZ3=0 and RBEZGN=0 and RBEZ=0 and RSALDO1=0 and "
                              "RSALDO2=0 and RSALDO3=0 and RSALDOGN=0)");
    // Parenthesised, so that the choice narrows the rows the other conditions left.
    if (!o.auswahl.isEmpty())
        sql += QStringLiteral("\nand (KNR IN (") + SaldenAuswahlText(o.auswahl) + QStringLiteral(") or KNR is null)");
    sql += QStringLiteral("\norder by KNRSTR");
    r.vortragSichtbar = !o.keinVortrag;

    QueryDataset& rows = dm.SaldenlisteIBQuery;
    rows.close();
    rows.setSql(sql);
    rows.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    rows.setParam(QStringLiteral("DTVON"), listen2PeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listen2PeriodeBis(a));
    rows.setParam(QStringLiteral("BBEW"), db::flagText(!o.eigentuemer));
    rows.setParam(QStringLiteral("WDATUM"), db::flagText(o.nachWDatum));
    rows.setParam(QStringLiteral("MITMWST"), db::flagText(o.mieteNetto));
    // V1 admits the rows marked "N" in every case. V2 follows the option and lets the zero rows in
    // as well when they are wanted.
    rows.setParam(QStringLiteral("V1"), QStringLiteral("N"));
    rows.setParam(QStringLiteral("V2"), db::flagText(!o.keineNullwerte));
    rows.open();
    if (!rows.locate(QStringLiteral("KNR"), int64_t(o.positionKonto)) && rows.rowCount() > 0)
        rows.first();
    return r;
}

// --- Single account statement --------------------------------------------------------------------------

Einzelkontoauszug FillEinzelkontoauszug(TU1_DM& dm, const ListenAuswahl& a, const EinzelkontoOptionen& o)
{
    Einzelkontoauszug r;
    r.titel = QStringLiteral("Einzelkontoauszug ") + o.kontoText;
    r.eigentuemer = o.konto >= 200000;
    r.sollSichtbar = !o.keineSollstellungen;
    r.vortragSichtbar = !o.keinVortrag;
    r.datumCaption = o.nachWDatum ? QStringLiteral("W-Datum") : QStringLiteral("Datum");

    QueryDataset& vortrag = dm.EinzkausVortragIBQuery;
    vortrag.close();
    vortrag.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    vortrag.setParam(QStringLiteral("IKNR"), int64_t(o.konto));
    vortrag.setParam(QStringLiteral("DTVON"), listen2PeriodeVon(a));
    vortrag.setParam(QStringLiteral("WDATUM"), db::flagText(o.nachWDatum));
    // The carry is requested only when it is wanted and targets are shown; either option alone
    // switches it off.
    vortrag.setParam(QStringLiteral("BMITVORTRAG"), db::flagText(!(o.keinVortrag || o.keineSollstellungen)));
    vortrag.open();
    const auto vor = [&](const char* feld) { return moneyOfValue(vortrag.fieldValue(QLatin1String(feld))); };

    QueryDataset& rows = dm.EinzKausIBQuery;
    rows.close();
    // Rows with ISOP 0 are the payments, so this condition hides the targets already in the
    // statement and their sums below stay 0.
    rows.setSql(o.keineSollstellungen
                    ? QStringLiteral("select * from EINZKAUS(:IONR, :KONTO, :DTVON, :DTBIS, :WDATUM) where ISOP=0 order by Datum, BNR")
                    : QStringLiteral("select * from EINZKAUS(:IONR, :KONTO, :DTVON, :DTBIS, :WDATUM) order by Datum, BNR"));
    rows.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    rows.setParam(QStringLiteral("KONTO"), int64_t(o.konto));
    rows.setParam(QStringLiteral("DTVON"), listen2PeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listen2PeriodeBis(a));
    rows.setParam(QStringLiteral("WDATUM"), db::flagText(o.nachWDatum));
    rows.disableControls();
    rows.open();

    // Per kind of row (0 target, 1 payment): MIETE, BK, HK, GN, SALDO (owners: HAUSGELD in place of MIETE).
    std::array<std::array<Money, 5>, 2> s{};
    durchlaufeZeilen(rows, [&] {
        const int64_t isop = db::toInt(rows.fieldValue(QStringLiteral("ISOP")));
        if (isop != 0 && isop != 1 && isop != 2)
            return;
        auto& z = s[isop == 0 ? 1 : 0];
        const Money erste = moneyOfValue(rows.fieldValue(r.eigentuemer ? QStringLiteral("HAUSGELD") : QStringLiteral("MIETE")));
        z[0] += erste;
        if (!r.eigentuemer) {
            z[1] += moneyOfValue(rows.fieldValue(QStringLiteral("BK")));
            z[2] += moneyOfValue(rows.fieldValue(QStringLiteral("HK")));
        }
        z[3] += moneyOfValue(rows.fieldValue(QStringLiteral("GN")));
        z[4] += moneyOfValue(rows.fieldValue(QStringLiteral("SALDO")));
        // The rate is a fraction, so 0.19 brought to four decimals gives 1900, the unit netto
        // expects; null counts as no tax. Only the first amount, rent or house money, enters the
        // net totals.
        const db::DbValue ust = rows.fieldValue(QStringLiteral("UST"));
        const int64_t satz = db::isNull(ust) ? 0 : db::toDecimal(ust).rescaled(4).units;
        (isop == 0 ? r.nettoBezahlt : r.nettoSoll) += netto(erste, satz);
    });
    rows.enableControls();

    // The third line is the balance: targets plus payments plus carry. With -500,00, 450,00 and a
    // carry of -20,00 it shows -70,00.
    if (!r.eigentuemer) {
        const Money vortragWerte[5] = {vor("MIETE"), vor("BK"), vor("HK"), vor("GN"), vor("SALDO")};
        for (size_t c = 0; c < 5; ++c) {
            r.summe[0][c] = s[0][c];
            r.summe[1][c] = s[1][c];
            r.summe[2][c] = s[0][c] + s[1][c] + vortragWerte[c];
        }
    } else {
        // The house money stands in the third column, under HK.
        const Money vortragWerte[3] = {vor("MIETE"), vor("GN"), vor("SALDO")};
        // Maps the collected columns to the visible ones: 0 goes to column 2, 3 to 3 and 4 to 4.
        // Columns 0 and 1 are not set for owners.
        const size_t quelle[3] = {0, 3, 4};
        for (size_t i = 0; i < 3; ++i) {
            r.summe[0][i + 2] = s[0][quelle[i]];
            r.summe[1][i + 2] = s[1][quelle[i]];
            r.summe[2][i + 2] = s[0][quelle[i]] + s[1][quelle[i]] + vortragWerte[i];
        }
    }
    // Only cells that were set get a text, so unused owner columns stay blank while a real zero
    // appears as "0,00".
    for (size_t z = 0; z < 3; ++z)
        for (size_t c = 0; c < 5; ++c)
            if (r.summe[z][c])
                r.summeText[z][c] = zahlText(*r.summe[z][c]);
    return r;
}

} // namespace kovaro
