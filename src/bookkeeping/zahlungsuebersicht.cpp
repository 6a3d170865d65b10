/*
 * Sums one account's payment rows into a closing balance, finds the day from which rows are
 * listed, and fills the captions of the printout. The query is opened first and read once from top
 * to bottom. That single pass gives both the totals and the start of the current debt, so every
 * caption is built after it. With a day count of zero the query may then be opened again on a
 * narrower range, and it stays open for the caller. House, account and period texts come through
 * the global Vars, whose period is overwritten on the way.
 */
#include "bookkeeping/zahlungsuebersicht.h"

#include "foundation/db/query.h"
#include "foundation/db/value_dates.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/konto_saldo.h"
#include "reports/u1_dm.h"


namespace kovaro {

namespace {

// Stands for "no end" as an upper limit. Used as lower limit too, it shrinks the range to one
// far-off day, which is how an account without debt gets an empty list.
const QDate kOpenEnd(4000, 1, 1);

// A row carries its date on the debit or the credit side; the debit date wins when it is set.
QDate rowDate(const reports::QueryDataset& rows)
{
    const db::DbValue s = rows.fieldValue(QStringLiteral("DATUMS"));
    const db::DbValue& d = db::isNull(s) ? rows.fieldValue(QStringLiteral("DATUMH")) : s;
    return db::toDate(d);
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

Zahlungsuebersicht PrepareZahlungsuebersicht(TU1_DM& dm, int onr, int64_t knr, int tage, const QDate& abDatum,
                                             const QDate& heute)
{
    Zahlungsuebersicht result;
    reports::BerichtKopf& kopf = result.kopf;
    QString hausCaption;
    Vars->HausCaption(onr, false, hausCaption);
    kopf.haus = QStringLiteral("Haus: ") + hausCaption;
    Vars->ZeitraumVon = abDatum.startOfDay();
    Vars->ZeitraumBis = heute.startOfDay();
    QString kontoBez;
    Vars->GetKontoBez(onr, int(knr), kontoBez);
    kopf.erg[0] = QStringLiteral("Zahlungsübersicht ") + kontoBez;

    reports::QueryDataset& rows = dm.ZahlUebersichtIBQuery;
    const auto openRows = [&](const QDate& von, const QDate& bis) {
        rows.setParam(QStringLiteral("ONR"), int64_t(onr));
        rows.setParam(QStringLiteral("KNR"), knr);
        rows.setParam(QStringLiteral("DTVON"), von);
        rows.setParam(QStringLiteral("DTBIS"), bis);
        rows.setParam(QStringLiteral("BDATUM"), QStringLiteral("N"));
        rows.open();
    };
    if (tage == 0) {
        // Everything since the account last owed nothing; an account that owes nothing has no rows.
        const bool schuldet = ZahlungsSaldoAlt(onr, int(knr), kOpenEnd) < Money();
        // A debt needs the whole history, because the row where it began can't be known before the
        // pass.
        openRows(schuldet ? QDate(1900, 1, 1) : kOpenEnd, kOpenEnd);
    } else {
        openRows(abDatum, heute);
    }

    // One pass with the bound controls quiet: the sums, and the first day of the current debt.
    result.start = abDatum;
    Money soll;
    Money haben;
    rows.disableControls();
    // Set once a row's balance is zero or above; the next negative row then opens a new debt and
    // moves the start. Balances -50, 0, -30, -80 give the first row's date, then the third row's,
    // and the fourth changes nothing. If no row is ever balanced, the first row's date stays.
    bool ausgeglichen = false;
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        soll += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGS")));
        haben += moneyOfValue(rows.fieldValue(QStringLiteral("BETRAGH")));
        const Money saldo = moneyOfValue(rows.fieldValue(QStringLiteral("SALDO")));
        if (i == 0)
            result.start = rowDate(rows);
        if (saldo >= Money()) {
            ausgeglichen = true;
        } else if (ausgeglichen) {
            result.start = rowDate(rows);
            ausgeglichen = false;
        }
    }
    rows.enableControls();

    if (tage == 0) {
        const bool hasRows = !rows.isEmpty();
        // With rows, the pass began in 1900 and the sums already hold the whole history, so
        // nothing is carried forward.
        result.saldoVortrag = hasRows ? Money() : ZahlungsSaldoAlt(onr, int(knr), result.start);
        result.saldo = haben - soll + result.saldoVortrag;
        // Narrows the rows to the current debt only now, since the sums above need the wider
        // range.
        if (hasRows)
            openRows(result.start, QDate(heute.year(), 12, 31));
        kopf.zeitraum = QStringLiteral("Zeitraum: ") + dateText(result.start) + QStringLiteral(" bis 31.12.") +
                          QString::number(heute.year());
    } else {
        result.saldoVortrag = ZahlungsSaldoAlt(onr, int(knr), abDatum);
        // Here the sums cover the period only, so the earlier balance must be added: credits 120,
        // debits 50 and -100 carried forward give -30.
        result.saldo = haben - soll + result.saldoVortrag;
        kopf.zeitraum = QStringLiteral("Zeitraum: ") + dateText(abDatum) + QStringLiteral(" bis ") + dateText(heute);
    }

    const QString symbol = Vars->GeldSymbol;
    // Amounts are printed without sign; in the closing balance the letter takes its place, H for
    // zero and above, S below. The -30 above prints as 30 with S.
    const auto betragOhneVorzeichen = [](Money m) { return (m < Money() ? -m : m).toDecimal(); };
    kopf.erg[1] = FormatFloat(QStringLiteral("#,##0.00 ") + symbol, betragOhneVorzeichen(result.saldoVortrag));
    kopf.erg[2] = FormatFloat((result.saldo >= Money() ? QStringLiteral("#,##0.00 H") : QStringLiteral("#,##0.00 S")) + symbol,
                              betragOhneVorzeichen(result.saldo));
    // The pass moved the current row, so printing has to start from the first one again.
    rows.first();
    return result;
}

} // namespace kovaro
