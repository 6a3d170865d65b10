#pragma once

#include "foundation/money.h"
#include "reports/bericht_kopf.h"

#include <QDate>

#include <cstdint>

namespace kovaro {

class TU1_DM;

/// What the payment overview of one account prints besides its rows.
struct Zahlungsuebersicht
{
    QDate start;             ///< first day the layout lists
    Money saldoVortrag; ///< carried-forward balance (payment sense)
    Money saldo;        ///< closing balance (payment sense)
    reports::BerichtKopf kopf; ///< house, account, period, carried-forward and closing balance
};

/// Opens `U1_DM.ZahlUebersichtIBQuery` on the rows of one account's payment overview and returns
/// the captions around them (house, account, period, carried-forward and closing balance). With
/// `tage` 0 it lists everything since the account last owed nothing, and nothing for an account that
/// owes nothing; otherwise the `tage` days from `abDatum` to `heute`. Sets the application's period
/// to `abDatum`..`heute`. The caller prints and closes the query. Throws DbError.
Zahlungsuebersicht PrepareZahlungsuebersicht(TU1_DM& dm, int onr, int64_t knr, int tage, const QDate& abDatum,
                                             const QDate& heute);

} // namespace kovaro
