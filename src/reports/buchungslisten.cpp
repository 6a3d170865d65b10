/*
 * Fills the list datasets of the data module from the user's selection and works out the totals
 * shown with them. Each Fill function sets the parameters, and where needed the SQL, opens its
 * dataset and leaves it open for display, while sums and formatted labels go back in a result
 * struct. ZeigeSaldoAlt supplies the opening balance for the account statement and the payment
 * overview. The payment overview and both journals also write adjusted values back into the
 * selection, so callers must read it again after the call.
 */
#include "reports/buchungslisten.h"

#include "foundation/db/query.h"
#include "foundation/db/value_dates.h"
#include "foundation/format_mask.h"
#include "foundation/tvars.h"
#include "reports/konto_saldo.h"
#include "reports/u1_dm.h"

#include <QStringList>

#include <array>

namespace kovaro {

namespace {

// These two dates stand in for the selected period when the whole period is wanted, so the queries
// need no variant without dates.
const QDate kAnfang(1, 1, 1);
const QDate kEnde(9999, 12, 31);
// A day beyond real postings, used by the payment overview as an open end.
const QDate kOffen(4000, 1, 1);

// Vars can be null; amounts are then formatted without a currency symbol.
QString geldMaske()
{
    return QStringLiteral("#,##0.00 ") + (Vars ? Vars->GeldSymbol : QString());
}

/// A VAT rate in hundredths of a percent.
int64_t satzHundertstel(const db::DbValue& value)
{
    // A decimal is converted without passing through floating point: 19.00 gives 1900.
    if (const auto* d = std::get_if<db::Decimal>(&value))
        return d->rescaled(2).units;
    // Null counts as rate 0, for which the cash-basis journal takes the gross amount as net.
    if (db::isNull(value))
        return 0;
    return db::Decimal::fromDouble(db::toDouble(value), 2).units;
}

QDate datumWert(const db::DbValue& value)
{
    return db::toDate(value);
}

QDate listenPeriodeVon(const ListenAuswahl& a)
{
    return a.gesamterZeitraum ? kAnfang : a.von;
}

QDate listenPeriodeBis(const ListenAuswahl& a)
{
    return a.gesamterZeitraum ? kEnde : a.bis;
}

/// Walks a dataset once with its bound controls quiet and returns it to its first row.
template <typename F>
void durchlaufeNummeriert(MemoryDataset& rows, F&& zeile)
{
    // The controls must be switched on again only after the return to the first row, or they would
    // show the jump. The callback must not move the current row.
    rows.disableControls();
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        zeile(i);
    }
    if (rows.rowCount() > 0)
        rows.first();
    rows.enableControls();
}

/// A list of account numbers for an IN clause; the numbers are the page's parsed integers.
QString kontenliste(const QList<int>& konten)
{
    // An empty list gives an empty string, which is no valid IN clause; the caller has to check
    // for entries first.
    QStringList teile;
    for (const int k : konten)
        teile << QString::number(k);
    return teile.join(u',');
}

} // namespace

// The last member marks a negative amount, so the display need not parse the text.
Betragsanzeige BetragMitVorzeichen(Money b)
{
    return {b, FormatFloat(geldMaske(), b.toDecimal()), b < Money()};
}

// The side letter replaces the sign in the text only: -12.50 is shown as 12.50 with " S", while
// the stored amount stays negative. Zero counts as " H".
Betragsanzeige BetragMitSeite(Money b)
{
    const Money abs = b < Money() ? -b : b;
    return {b, FormatFloat(geldMaske(), abs.toDecimal()) + (b < Money() ? QStringLiteral(" S") : QStringLiteral(" H")),
            b < Money()};
}

// Gives the opening balance and, if label is set, its display. The payment overview shows a side
// letter, the other lists a sign.
Money ZeigeSaldoAlt(const ListenAuswahl& a, int knr, bool nachWDatum, bool mitSollstellungen, const QDate& bis,
                    bool zahlungsuebersicht, Betragsanzeige* label)
{
    // A whole period has nothing before it, so the balance is zero. The mode seitSaldoNegativ is
    // exempt, because it needs the real balance to find out whether there is a debt.
    if ((a.gesamterZeitraum || a.saldoAltNichtAuswerten) && !a.seitSaldoNegativ) {
        if (label)
            *label = {Money(), FormatFloat(geldMaske(), db::Decimal{}), false};
        return Money();
    }
    const Money saldo = zahlungsuebersicht ? ZahlungsSaldoAlt(a.haus, knr, bis)
                                           : KontoSaldoAlt(a.haus, knr, bis, mitSollstellungen, nachWDatum);
    if (label)
        *label = zahlungsuebersicht ? BetragMitSeite(saldo) : BetragMitVorzeichen(saldo);
    return saldo;
}

// --- Bank overview ---------------------------------------------------------------------------------------

BankUebersicht FillUebersichtBankkonto(TU1_DM& dm, const ListenAuswahl& a)
{
    BankUebersicht r;
    Money alt;
    // The opening balance is only fetched for a limited period; otherwise it stays zero.
    if (!a.gesamterZeitraum) {
        QueryDataset& s = dm.BankSaldoAltProcIBQuery;
        s.setParam(QStringLiteral("IGKONTO"), int64_t(a.bankNr));
        s.setParam(QStringLiteral("DTBIS"), a.von);
        s.open();
        alt = moneyOfValue(s.fieldValue(QStringLiteral("SALDO")));
        s.close();
    }
    r.saldoAlt = BetragMitSeite(alt);

    QueryDataset& rows = dm.UebersichtBankkontoProcIBQuery;
    rows.setParam(QStringLiteral("IGKONTO"), int64_t(a.bankNr));
    rows.setParam(QStringLiteral("DTVON"), listenPeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listenPeriodeBis(a));
    rows.setParam(QStringLiteral("ISORT"), int64_t(0));
    rows.setParam(QStringLiteral("IALTSALDO"), alt.toDecimal());
    rows.disableControls();
    rows.open();
    // The procedure runs both totals on; its last row holds them.
    Money umsatz;
    // Without postings the closing balance equals the opening one and the turnover stays zero.
    Money stand = alt;
    if (rows.rowCount() > 0) {
        rows.setCurrentRow(rows.rowCount() - 1);
        umsatz = moneyOfValue(rows.fieldValue(QStringLiteral("UMSATZ")));
        stand = moneyOfValue(rows.fieldValue(QStringLiteral("KONTOSTAND")));
        // The side column alone decides the sign, whatever sign the amount has. A KONTOSTAND of
        // 250.00 with "S" in SH_GES becomes -250.00, which BetragMitSeite shows as 250.00 S.
        const auto seite = [&](const char* feld, Money m) {
            const bool soll = db::toString(rows.fieldValue(QLatin1String(feld))).trimmed() == u"S";
            const Money abs = m < Money() ? -m : m;
            return soll ? -abs : abs;
        };
        umsatz = seite("SH_UMS", umsatz);
        stand = seite("SH_GES", stand);
        rows.first();
    }
    rows.enableControls();
    r.umsatz = BetragMitSeite(umsatz);
    r.neuerSaldo = BetragMitSeite(stand);
    return r;
}

// --- Account statement -----------------------------------------------------------------------------------

Kontoauszug FillKontoauszug(TU1_DM& dm, const ListenAuswahl& a)
{
    Kontoauszug r;
    {
        QueryDataset& k = dm.Temp2IBQuery;
        // The account may belong to the house or to house 0. Only the first row found is read, and
        // an unknown account gets class 0.
        k.setSql(QStringLiteral("select KKLASSE from konten where (ONR=:ONR or ONR=0) and KNR=:KNR"));
        k.setParam(QStringLiteral("ONR"), int64_t(a.haus));
        k.setParam(QStringLiteral("KNR"), int64_t(a.konto));
        k.open();
        r.klasse = k.isEmpty() ? 0 : int(db::toInt(k.fieldValue(QStringLiteral("KKLASSE"))));
        k.close();
    }
    // Class 60 shows the switch, class 59 does not.
    r.sollstellungenSichtbar = r.klasse > 59;
    // The value-date filter only applies while the list goes by value date.
    const bool ungleich = a.nachWDatum && a.nurWDatumUngleich;

    QueryDataset& rows = dm.KAuszugIBQuery;
    // Filter and order vary with the selection, so the text is built anew for each call and the
    // parameters are set after it.
    QString sql = QStringLiteral("select * from kontoauszug (:IONR, :IKNR, :DTVON, :DTBIS, :BSOLL, :BWDATUM)");
    if (ungleich)
        sql += QStringLiteral("\nwhere Datum<>WDatum");
    sql += a.nachWDatum ? QStringLiteral("\norder by WDatum,BNR,BelegNr, BNR") : QStringLiteral("\norder by Datum,BNR,BelegNr");
    rows.setSql(sql);
    rows.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    rows.setParam(QStringLiteral("IKNR"), int64_t(a.konto));
    rows.setParam(QStringLiteral("DTVON"), listenPeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listenPeriodeBis(a));
    rows.setParam(QStringLiteral("BSOLL"), db::flagText(a.mitSollstellungen));
    rows.setParam(QStringLiteral("BWDATUM"), db::flagText(a.nachWDatum));
    rows.open();
    Money umsatz;
    // The sum is taken over the rows of the list, so it leaves out those the value-date filter
    // removes.
    durchlaufeNummeriert(rows, [&](int) { umsatz += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAG"))); });

    // No label is passed, because this list builds its own from the returned amount below.
    const Money alt = ZeigeSaldoAlt(a, a.konto, a.nachWDatum, a.mitSollstellungen, listenPeriodeVon(a), false);
    r.umsatz = BetragMitVorzeichen(umsatz);
    r.saldoAlt = BetragMitVorzeichen(alt);
    r.neuerKontostand = BetragMitVorzeichen(umsatz + alt);
    return r;
}

// --- Payment overview ------------------------------------------------------------------------------------

Zahlungsuebersichtsliste FillZahlungsuebersicht(TU1_DM& dm, ListenAuswahl& a, const QDate& heute)
{
    Zahlungsuebersichtsliste r;
    QueryDataset& rows = dm.ZahlUebersichtIBQuery;
    const auto oeffne = [&](const QDate& von, const QDate& bis) {
        rows.setParam(QStringLiteral("ONR"), int64_t(a.haus));
        rows.setParam(QStringLiteral("KNR"), int64_t(a.konto));
        rows.setParam(QStringLiteral("DTVON"), von);
        rows.setParam(QStringLiteral("DTBIS"), bis);
        rows.setParam(QStringLiteral("BDATUM"), db::flagText(a.zahlungChronologisch));
        rows.open();
    };
    // The sums start at zero on each run because the second pass calls this again. The debt's
    // start is the first row's date until the balance has been zero or more; from then on, each
    // fall below zero sets it anew. Balances of -10, 5, -3, -8 give the date of the third row.
    const auto summen = [&] {
        r.summeSoll = Money();
        r.summeZahlung = Money();
        bool warAusgeglichen = false;
        durchlaufeNummeriert(rows, [&](int i) {
            r.summeSoll += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGS")));
            r.summeZahlung += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGH")));
            // A payment row without a debit has no DATUMS, so its own date is used.
            const db::DbValue s = rows.fieldValue(QStringLiteral("DATUMS"));
            const QDate tag = datumWert(db::isNull(s) ? rows.fieldValue(QStringLiteral("DATUMH")) : s);
            if (i == 0)
                r.schuldSeit = tag;
            if (moneyOfValue(rows.fieldValue(QStringLiteral("SALDO"))) >= Money()) {
                warAusgeglichen = true;
            } else if (warAusgeglichen) {
                r.schuldSeit = tag;
                warAusgeglichen = false;
            }
        });
    };

    QDate von = listenPeriodeVon(a);
    QDate bis = listenPeriodeBis(a);
    if (a.seitSaldoNegativ) {
        // The whole balance decides first. At zero or more the period shrinks to the single day
        // kOffen, so that the query comes back empty and the account is reported as settled; a
        // debt opens it from 1900.
        const Money gesamt = ZeigeSaldoAlt(a, a.konto, false, true, kOffen, true);
        von = gesamt >= Money() ? kOffen : QDate(1900, 1, 1);
        bis = kOffen;
    }
    Money alt = ZeigeSaldoAlt(a, a.konto, false, true, listenPeriodeVon(a), true, &r.saldoAlt);
    oeffne(von, bis);
    summen();
    // Payments less debits plus the opening balance: 450 paid, 500 due and -20 before give -70,
    // shown with " S".
    r.saldoZahlung = r.summeZahlung - r.summeSoll + alt;

    if (a.seitSaldoNegativ) {
        if (rows.isEmpty()) {
            r.ausgeglichen = true;
        } else {
            const QDate jahresende(heute.year(), 12, 31);
            // Kept aside because the second run of summen overwrites r.schuldSeit with what it
            // finds in the shorter list.
            const QDate seit = r.schuldSeit;
            oeffne(seit, jahresende);
            summen();
            r.schuldSeit = seit;
            // The selection and the global period take over the new dates so that later steps work
            // on the period listed here. gesamterZeitraum must be cleared, or listenPeriodeVon and
            // listenPeriodeBis would pass over them.
            a.von = seit;
            a.bis = jahresende;
            a.gesamterZeitraum = false;
            if (Vars) {
                Vars->ZeitraumVon = seit.startOfDay();
                Vars->ZeitraumBis = jahresende.startOfDay();
            }
            r.zeitraumVerschoben = true;
            // Now the balance before the debt began, since the sums cover only the days from there
            // on.
            alt = ZeigeSaldoAlt(a, a.konto, false, true, seit, true);
            r.saldoAlt = BetragMitVorzeichen(Money());
            r.saldoZahlung = r.summeZahlung - r.summeSoll + alt;
        }
    }
    r.summeSollLabel = BetragMitVorzeichen(r.summeSoll);
    r.summeZahlungLabel = {r.summeZahlung, FormatFloat(geldMaske(), r.summeZahlung.toDecimal()), false};
    r.neuerSaldo = BetragMitSeite(r.saldoZahlung);
    return r;
}

// --- Journal ---------------------------------------------------------------------------------------------

int JournalKlasse(const QString& e, bool nachKonten)
{
    struct Eintrag
    {
        const char16_t* caption;
        int journal;
        int konten;
    };
    // Each caption has one number for the plain journal and another for the journal by accounts:
    // "Bestandskonten (A)" is 4 in the first and 20 in the second. Captions must match exactly.
    static const Eintrag tabelle[] = {
        {u"Ausgabekonten", 1, 1},
        {u"Einnahmekonten", 2, 10},
        {u"Umlagefähige Konten", 1, 1},
        {u"Nicht umlf. Konten", 1, 1},
        {u"Umlagefähige Konten (Bew.)", 1, 1},
        {u"Umlagefähige Konten (Eig.)", 1, 1},
        {u"Betriebskosten Konten", 1, 1},
        {u"Heizkosten Konten", 1, 1},
        {u"Bestandskonten (A)", 4, 20},
        {u"Bestandskonten (P)", 3, 27},
        {u"Bewohner (Debitoren)", 6, 60},
        {u"Eigentümer (Debitoren)", 6, 60},
        {u"Bew./Eig. (Debitoren)", 6, 60},
        {u"Lieferanten (Kreditoren)", 7, 71},
        {u"Alle Kontenklassen", -1, 0},
    };
    for (const Eintrag& t : tabelle)
        if (e == QStringView(t.caption))
            return nachKonten ? t.konten : t.journal;
    // An unknown caption counts like "Alle Kontenklassen".
    return nachKonten ? 0 : -1;
}

// The same position means different classes in different houses: position 4 gives journal class 1
// for house kind 0, but 4 for kind 1. Positions past a house kind's last entry, and values out of
// range, select all classes.
int JournalKlasse(int hausArt, int position, bool nachKonten)
{
    // The class entries per house kind, as the class combo lists them (13 positions).
    static const std::array<std::array<int, 13>, 3> journal = {{
        {1, 2, 1, 1, 1, 1, 4, 3, 6, 7, -1, -1, -1},  // rental house
        {1, 2, 1, 1, 4, 3, 6, 7, -1, -1, -1, -1, -1}, // owners' association
        {1, 2, 1, 1, 1, 1, 1, 1, 4, 3, 6, 7, -1},     // both
    }};
    // Runs parallel to the table above: a class moved in one has to move in the other, and -1
    // there corresponds to 0 here.
    static const std::array<std::array<int, 13>, 3> konten = {{
        {1, 10, 1, 1, 1, 1, 20, 27, 60, 71, 0, 0, 0},
        {1, 10, 1, 1, 20, 27, 60, 71, 0, 0, 0, 0, 0},
        {1, 10, 1, 1, 1, 1, 1, 1, 20, 27, 60, 71, 0},
    }};
    if (hausArt < 0 || hausArt > 2 || position < 0 || position >= 13)
        return nachKonten ? 0 : -1;
    return nachKonten ? konten[size_t(hausArt)][size_t(position)] : journal[size_t(hausArt)][size_t(position)];
}

Journalsummen FillJournal(TU1_DM& dm, ListenAuswahl& a, bool nachKonten)
{
    Journalsummen r;
    // A reversed range is narrowed to the first account, and the caller sees the change in its
    // selection.
    if (a.kontoBis < a.kontoVon)
        a.kontoBis = a.kontoVon;
    // The caption decides this, even when the class number comes from the position.
    r.alleKlassen = a.klasse == u"Alle Kontenklassen";
    r.klasse = a.klassenPosition >= 0 ? JournalKlasse(a.hausArt, a.klassenPosition, nachKonten)
                                      : JournalKlasse(a.klasse, nachKonten);
    // The class numbers depend on the kind of journal, so each test here has to use the matching
    // set.
    r.opKlasse = nachKonten ? (r.klasse == 60 || r.klasse == 71) : (r.klasse == 6 || r.klasse == 7);
    static const QList<int> habenJournal = {2, 3, 6, 7};
    static const QList<int> habenKonten = {10, 27, 60, 71};
    // Marks the classes whose balance is credit less debit; the others are counted the opposite
    // way.
    r.habenNatur = (nachKonten ? habenKonten : habenJournal).contains(r.klasse);
    r.sollstellungenSichtbar = r.opKlasse;
    if (r.alleKlassen)
        a.doppelteBuchfuehrung = true;
    // Open-item classes need both sides even when double entry is not selected, as debits and
    // payments are set against each other.
    r.volleAnsicht = a.doppelteBuchfuehrung || r.opKlasse;

    QString sql = QStringLiteral("select * from journal (:IONR,:KNRVON, :KNRBIS, :DTVON, :DTBIS, :BWDATUM,:KLASSE,:BDOPPBU, "
                                 ":BNACHKONTEN)");
    QStringList bedingungen;
    // A selection of accounts is ignored when all classes are shown. In the plain journal an
    // account may stand on either side of a posting, and the single arg call fills both places
    // marked %1.
    if (!r.alleKlassen && !a.konten.isEmpty()) {
        const QString liste = kontenliste(a.konten);
        bedingungen << (nachKonten ? QStringLiteral("GROUPKNR IN (%1)").arg(liste)
                                   : QStringLiteral("(KSOLL IN (%1) or KHABEN IN (%1))").arg(liste));
    }
    if (a.nurWDatumUngleich)
        bedingungen << QStringLiteral("DATUM<>WDATUM");
    if (r.opKlasse && !a.mitSollstellungen)
        bedingungen << QStringLiteral("(BEMERKUNG = '' or BEMERKUNG = 'LEV')");
    // The conditions are joined with "and", so one that contains "or" must bring its own brackets.
    if (!bedingungen.isEmpty())
        sql += QStringLiteral("\nwhere ") + bedingungen.join(QStringLiteral("\nand "));
    const QString sortfeld = a.nachWDatum ? QStringLiteral("WDATUM") : QStringLiteral("DATUM");
    sql += nachKonten ? QStringLiteral("\norder by GROUPKNR, ") + sortfeld + QStringLiteral(",BNR")
                      : QStringLiteral("\norder by ") + sortfeld + QStringLiteral(",BNR, BELEGNR");

    // The simple view has its own dataset. The caller can tell from r.volleAnsicht which of the
    // two holds the rows.
    QueryDataset& rows = r.volleAnsicht ? dm.JournalIBQuery : dm.JournalEinfachIBQuery;
    rows.setSql(sql);
    rows.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    rows.setParam(QStringLiteral("KNRVON"), int64_t(a.kontoVon));
    rows.setParam(QStringLiteral("KNRBIS"), int64_t(a.kontoBis));
    rows.setParam(QStringLiteral("DTVON"), listenPeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listenPeriodeBis(a));
    rows.setParam(QStringLiteral("BWDATUM"), db::flagText(a.nachWDatum));
    rows.setParam(QStringLiteral("KLASSE"), int64_t(r.klasse));
    rows.setParam(QStringLiteral("BDOPPBU"), db::flagText(r.volleAnsicht));
    rows.setParam(QStringLiteral("BNACHKONTEN"), db::flagText(nachKonten));
    rows.open();

    durchlaufeNummeriert(rows, [&](int) {
        r.soll += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGS")));
        r.ustSoll += moneyOfValue(rows.fieldValue(QStringLiteral("USTSOLL")));
        // The simple view reads no credit columns; their sums stay zero.
        if (r.volleAnsicht) {
            r.haben += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGH")));
            r.ustHaben += moneyOfValue(rows.fieldValue(QStringLiteral("USTHABEN")));
        }
    });
    // This comes after the totals because the walk ends on the first row. If the wanted posting is
    // not in the list, the first row becomes current again; -1 asks for no position.
    if (a.positionBNR != -1 && !rows.locate(QStringLiteral("BNR"), int64_t(a.positionBNR)) && rows.rowCount() > 0)
        rows.first();

    r.sollBrutto = r.soll + r.ustSoll;
    r.habenBrutto = r.haben + r.ustHaben;
    if (r.volleAnsicht) {
        // With 1000 in credit and 200 in debit, class 2 of the plain journal shows 800, and class
        // 1 would show -800.
        if (r.habenNatur) {
            r.saldoNetto = r.haben - r.soll;
            r.saldoUst = r.ustHaben - r.ustSoll;
            r.saldoBrutto = r.habenBrutto - r.sollBrutto;
        } else {
            r.saldoNetto = r.soll - r.haben;
            r.saldoUst = r.ustSoll - r.ustHaben;
            r.saldoBrutto = r.sollBrutto - r.habenBrutto;
        }
        r.captionSoll = r.opKlasse ? QStringLiteral("Summe OP") : QStringLiteral("Summe (S)");
        r.captionHaben = r.opKlasse ? QStringLiteral("Summe Zahlung") : QStringLiteral("Summe (H)");
    } else {
        r.saldoNetto = r.soll;
        r.captionSoll = QStringLiteral("Summe (S)");
        r.captionHaben = r.ustSoll != Money() ? QStringLiteral("Ust.") : QStringLiteral("Summe (H)");
    }
    return r;
}

// --- Cash-basis journal ----------------------------------------------------------------------------------

EinAusSummen FillJournalEinAus(TU1_DM& dm, ListenAuswahl& a, bool alleZeilen)
{
    EinAusSummen r;
    // Every refusal returns before the query runs, with the text in r.meldung and the dataset
    // untouched.
    if (!a.hatEinnahmekonten && !a.hatAusgabekonten) {
        r.meldung = QStringLiteral("Noch keine Konten angelegt. Ausdruck nicht möglich.");
        return r;
    }
    // An income-only or expense-only list switches to the other side when the house has no
    // accounts for it. Other values of einAusArt stay as they are.
    if (!a.hatEinnahmekonten && a.einAusArt == 0)
        a.einAusArt = 1;
    else if (!a.hatAusgabekonten && a.einAusArt == 1)
        a.einAusArt = 0;
    r.art = a.einAusArt;
    // A range is checked only where accounts of that side exist, as the bounds have no meaning
    // otherwise.
    if (a.hatAusgabekonten && a.aKontoBis < a.aKontoVon) {
        r.meldung = QStringLiteral("Ausgabekonto bis kleiner als Ausgabekonto von. Ausdruck nicht möglich.");
        return r;
    }
    if (a.hatEinnahmekonten && a.eKontoBis < a.eKontoVon) {
        r.meldung = QStringLiteral("Einnahmekonto bis kleiner als Einnahmekonto von. Ausdruck nicht möglich.");
        return r;
    }

    // Both arrays are indexed by the sort choice and must keep the same order. The second starts
    // with side and account, so that the rows of a group stay together.
    static const char* const journal[] = {"order by Datum, BNR, BELEGNR", "order by BELEGNR, DATUM", "order by BETRAG, DATUM"};
    static const char* const konten[] = {"order by AUSGABE,GROUPKNR,DATUM,BNR,BELEGNR", "order by AUSGABE,GROUPKNR,BELEGNR,DATUM",
                                         "order by AUSGABE,GROUPKNR,BETRAG,DATUM"};
    const int sort = a.sortierung >= 0 && a.sortierung <= 2 ? a.sortierung : 0;
    QueryDataset& rows = dm.ListenIBQuery;
    const QString select = QStringLiteral("select * from journal_einaus (:IONR,:EKNRVON, :EKNRBIS, :AKNRVON, :AKNRBIS,  "
                                          ":DTVON, :DTBIS, :BWDATUM, :BNACHKONTEN, :ART)\n");
    // With alleZeilen the rows not marked for printing come too, and by accounts they keep the
    // order the procedure returns them in.
    if (alleZeilen)
        rows.setSql(select + (a.nachKonten ? QString() : QString(QLatin1String(journal[sort]))));
    else
        rows.setSql(select + QStringLiteral("where drucken=1\n") +
                    QLatin1String(a.nachKonten ? konten[sort] : journal[sort]));
    rows.setParam(QStringLiteral("IONR"), int64_t(a.haus));
    rows.setParam(QStringLiteral("EKNRVON"), int64_t(a.eKontoVon));
    rows.setParam(QStringLiteral("EKNRBIS"), int64_t(a.eKontoBis));
    rows.setParam(QStringLiteral("AKNRVON"), int64_t(a.aKontoVon));
    rows.setParam(QStringLiteral("AKNRBIS"), int64_t(a.aKontoBis));
    rows.setParam(QStringLiteral("DTVON"), listenPeriodeVon(a));
    rows.setParam(QStringLiteral("DTBIS"), listenPeriodeBis(a));
    // This journal goes by posting date, whatever the selection says about value dates.
    rows.setParam(QStringLiteral("BWDATUM"), QStringLiteral("N"));
    rows.setParam(QStringLiteral("BNACHKONTEN"), db::flagText(a.nachKonten));
    rows.setParam(QStringLiteral("ART"), int64_t(a.einAusArt));
    rows.open();

    // Net amounts in ten-thousandths of a cent, rounded once at the end.
    int64_t einNetto = 0;
    int64_t ausNetto = 0;
    durchlaufeNummeriert(rows, [&](int) {
        const Money brutto = moneyOfValue(rows.fieldValue(QStringLiteral("BETRAG")));
        const int64_t satz = satzHundertstel(rows.fieldValue(QStringLiteral("MWST")));
        // Multiplying before dividing keeps the fraction: 1.00 gross at 19 % is 100 * 10000 *
        // 10000 / 11900 = 840336, or 84.0336 cents. The product must fit into 64 bits, which
        // limits one row to about 922 million.
        const int64_t netto = satz != 0 ? brutto.cents() * 10000 * 10000 / (10000 + satz) : brutto.cents() * 10000;
        if (db::toInt(rows.fieldValue(QStringLiteral("AUSGABE"))) == 0) {
            r.einBrutto += brutto;
            einNetto += netto;
        } else {
            r.ausBrutto += brutto;
            ausNetto += netto;
        }
    });
    // Integer division cuts towards zero, so half a cent is added to the magnitude and the sign
    // restored: -15000 becomes -2 cents. Rounding the sum matters: ten rows of 0.10 at 7 % give
    // 0.93 net, while rounding each row would give 0.90.
    const auto runde = [](int64_t teile) {
        return Money::fromCents(teile >= 0 ? (teile + 5000) / 10000 : -((-teile + 5000) / 10000));
    };
    r.einNetto = runde(einNetto);
    r.ausNetto = runde(ausNetto);
    // VAT is the difference and not a separately rounded sum, so net and VAT add up to gross to
    // the cent.
    r.einUst = r.einBrutto - r.einNetto;
    r.ausUst = r.ausBrutto - r.ausNetto;
    r.saldoNetto = r.einNetto - r.ausNetto;
    r.saldoUst = r.einUst - r.ausUst;
    r.saldoBrutto = r.einBrutto - r.ausBrutto;
    return r;
}

} // namespace kovaro
