/*
 * Loads the balance sheet rows of one date into a dataset that stays open for display, adds up its
 * two sides and words the sums for the status bar.
 */
#include "reports/bilanz.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"

namespace kovaro {

BilanzSummen LadeBilanz(QueryDataset& rows, int onr, const QDate& stichtag)
{
    rows.close();
    rows.setParam(QStringLiteral("ONR"), int64_t(onr));
    // For 31 December the parameter becomes 1 January, so that postings of the last day still
    // count.
    rows.setParam(QStringLiteral("DTSTICHTAG"), stichtag.addDays(1));
    rows.open();
    BilanzSummen s;
    // The loop moves the current row, which bound controls would otherwise follow; afterwards the
    // dataset returns to its first row.
    rows.disableControls();
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        const db::DbValue stand = rows.fieldValue(QStringLiteral("STAND"));
        const Money betrag = db::isNull(stand) ? Money() : Money::fromDecimal(db::toDecimal(stand));
        // Trimmed so that padding in the column does not push an asset row to the other side.
        if (db::toString(rows.fieldValue(QStringLiteral("KLASSE"))).trimmed() == u"Aktiven")
            s.aktiven += betrag;
        else
            s.passiven += betrag;
    }
    if (rows.rowCount() > 0)
        rows.first();
    rows.enableControls();
    return s;
}

QString BilanzStatusText(const BilanzSummen& summen, const QString& geldSymbol)
{
    const QString maske = QStringLiteral("#,##0.00 ") + geldSymbol;
    return QStringLiteral("Summe Aktiven: ") + FormatFloat(maske, summen.aktiven.toDecimal()) +
           QStringLiteral("   Summe Passiven: ") + FormatFloat(maske, summen.passiven.toDecimal()) +
           QStringLiteral("      ");
}

QString BilanzStatusLeer(const QString& geldSymbol)
{
    return QStringLiteral("Summe in ") + geldSymbol + QStringLiteral(":      ");
}

} // namespace kovaro
