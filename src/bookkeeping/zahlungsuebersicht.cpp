#include "bookkeeping/zahlungsuebersicht.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_klassen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/report_captions.h"
#include "reports/u1_dm.h"

#include <cmath>

namespace kovaro {

namespace {

const QDate kOpenEnd(4000, 1, 1);

QDate rowDate(const reports::QueryDataset& rows)
{
    const db::DbValue s = rows.fieldValue(QStringLiteral("DATUMS"));
    const db::DbValue& d = db::isNull(s) ? rows.fieldValue(QStringLiteral("DATUMH")) : s;
    if (const auto* date = std::get_if<QDate>(&d))
        return *date;
    if (const auto* dt = std::get_if<QDateTime>(&d))
        return dt->date();
    return {};
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

double ZahlungsSaldo(db::Connection& conn, int onr, int64_t knr, const QDate& bis, bool mitSoll)
{
    // The stored balance answers in the sign of the account's class: a resident who owes has a
    // positive balance there, a supplier who is owed money a positive one too.
    db::Query k(conn, QStringLiteral("select KKLASSE from KONTEN where ONR=:ONR and KNR=:KNR"));
    k.bind("ONR", onr).bind("KNR", knr);
    const int klasse = k.execFirst() ? int(k.asInt("KKLASSE")) : 0;
    k.close();
    const double saldo = DM_2->GetKontoSaldoAlt(onr, int(knr), bis, mitSoll, false).toDouble();
    const double debit = KontoKlasse::SollSaldo(klasse) ? saldo : -saldo;
    return -debit;
}

Zahlungsuebersicht PrepareZahlungsuebersicht(TU1_DM& dm, int onr, int64_t knr, int tage, const QDate& abDatum,
                                             const QDate& heute)
{
    db::Connection& conn = MainConnection();
    QString hausCaption;
    Vars->HausCaption(onr, false, hausCaption);
    BerichtHaus = QStringLiteral("Haus: ") + hausCaption;
    Vars->ZeitraumVon = abDatum.startOfDay();
    Vars->ZeitraumBis = heute.startOfDay();
    QString kontoBez;
    Vars->GetKontoBez(onr, int(knr), kontoBez);
    BerichtErg1 = QStringLiteral("Zahlungsübersicht ") + kontoBez;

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
        const bool schuldet = ZahlungsSaldo(conn, onr, knr, kOpenEnd, true) < 0;
        openRows(schuldet ? QDate(1900, 1, 1) : kOpenEnd, kOpenEnd);
    } else {
        openRows(abDatum, heute);
    }

    // One pass with the bound controls quiet: the sums, and the first day of the current debt.
    Zahlungsuebersicht result;
    result.start = abDatum;
    double soll = 0;
    double haben = 0;
    rows.disableControls();
    bool ausgeglichen = false;
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        soll += db::toDouble(rows.fieldValue(QStringLiteral("BETRAGS")));
        haben += db::toDouble(rows.fieldValue(QStringLiteral("BETRAGH")));
        const double saldo = db::toDouble(rows.fieldValue(QStringLiteral("SALDO")));
        if (i == 0)
            result.start = rowDate(rows);
        if (saldo >= 0) {
            ausgeglichen = true;
        } else if (ausgeglichen) {
            result.start = rowDate(rows);
            ausgeglichen = false;
        }
    }
    rows.enableControls();

    if (tage == 0) {
        const bool hasRows = !rows.isEmpty();
        result.saldoVortrag = hasRows ? 0 : ZahlungsSaldo(conn, onr, knr, result.start, true);
        result.saldo = haben - soll + result.saldoVortrag;
        if (hasRows)
            openRows(result.start, QDate(heute.year(), 12, 31));
        BerichtZeitraum = QStringLiteral("Zeitraum: ") + dateText(result.start) + QStringLiteral(" bis 31.12.") +
                          QString::number(heute.year());
    } else {
        result.saldoVortrag = ZahlungsSaldo(conn, onr, knr, abDatum, true);
        result.saldo = haben - soll + result.saldoVortrag;
        BerichtZeitraum = QStringLiteral("Zeitraum: ") + dateText(abDatum) + QStringLiteral(" bis ") + dateText(heute);
    }

    const QString symbol = Vars->GeldSymbol;
    BerichtErg2 = FormatFloat(QStringLiteral("#,##0.00 ") + symbol, std::abs(result.saldoVortrag));
    BerichtErg3 = FormatFloat((result.saldo >= 0 ? QStringLiteral("#,##0.00 H") : QStringLiteral("#,##0.00 S")) + symbol,
                              std::abs(result.saldo));
    rows.first();
    return result;
}

} // namespace kovaro
