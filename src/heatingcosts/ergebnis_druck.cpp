/*
 * Builds the printable page sets for two outputs: the text protocol of a check, and the preview of
 * the staged results in SET_D or SET_W. Both fetch a form text by number, fill a MemoryDataset,
 * register it under a name and let a ReportEngine prepare the pages, with the captions set once
 * the layout is loaded. The preview's totals come from a separate aggregate query over the same
 * table, run after the detail rows have been read.
 */
#include "heatingcosts/ergebnis_druck.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "heatingcosts/export_protokoll.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"


namespace kovaro::heating {

namespace {

QString ergebnisTabelle(RueckSatz art)
{
    return art == RueckSatz::W ? QStringLiteral("SET_W") : QStringLiteral("SET_D");
}

/// Amounts as the rest of the program shows them, with the thousands separator.
QString ergebnisBetrag(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }

} // namespace

// Works on a copy of the introduction, so the report passed in stays unchanged.
QStringList protokollZeilen(const ProtokollBericht& bericht)
{
    QStringList z = bericht.einleitung;
    z << bericht.zeilen << bericht.legende << QString();
    return z;
}

std::shared_ptr<reports::PageSet> ProtokollSeiten(const ProtokollBericht& bericht, const QDate& datum, QString* error)
{
    const QString text = FormularText(kProtokollNr, error);
    // Without a form text there is nothing to lay out, so the result is null; `error` was already
    // handed to FormularText and is not touched here.
    if (text.isEmpty())
        return nullptr;
    MemoryDataset daten;
    daten.addField(QStringLiteral("TEXT"));
    for (const QString& z : protokollZeilen(bericht))
        daten.appendRow({db::DbValue(z)});
    daten.first();
    DatasetRegistry registry;
    registry.add(QStringLiteral("Protokoll"), &daten);
    reports::ReportEngine engine(registry);
    // Capturing by reference is fine because the callback belongs to the local engine, and
    // `bericht` and `datum` outlive the prepare call below.
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Titel"), bericht.titel);
        layout.setCaption(QStringLiteral("Datum"), datum.toString(QStringLiteral("dd.MM.yyyy")));
    };
    return engine.prepare(text, error);
}

QString ErgebnisSummen::summenText() const
{
    return ergebnisBetrag(kosten) + QStringLiteral(" / ") + ergebnisBetrag(mwst);
}

// The costs include the VAT, so the net is their difference: costs 119.00 with VAT 19.00 give net
// 100.00 and "19.00". A net of 0 prints "0.00" instead of dividing by zero.
QString ErgebnisSummen::prozentText() const
{
    const double netto = kosten - mwst;
    return netto == 0 ? ergebnisBetrag(0) : ergebnisBetrag(mwst / netto * 100);
}

ErgebnisSummen LeseErgebnisSummen(db::Connection& conn, RueckSatz art)
{
    ErgebnisSummen s;
    // An aggregate without GROUP BY yields one row even for an empty table, with NULL in its
    // columns. That is why KUNDE is tested for NULL below; otherwise a number would be printed for
    // no customer.
    db::Query q(conn, QStringLiteral("SELECT SUM(GESAMTKOSTENSALDO) AS K, SUM(MWST) AS M, MAX(KUNDENNR) AS KUNDE FROM %1")
                          .arg(ergebnisTabelle(art)));
    if (q.execFirst()) {
        s.kosten = q.asDouble("K");
        s.mwst = q.asDouble("M");
        s.kunde = q.isNull(QStringLiteral("KUNDE")) ? QString() : QString::number(q.asInt("KUNDE"));
    }
    return s;
}

std::shared_ptr<reports::PageSet> ErgebnisVorschauSeiten(db::Connection& conn, RueckSatz art, const QDate& datum, QString* error)
{
    const bool wasser = art == RueckSatz::W;
    const QString text = FormularText(wasser ? kVorschauWNr : kVorschauDNr, error);
    if (text.isEmpty())
        return nullptr;
    MemoryDataset daten;
    // appendRow below passes its nine values by position, so this order and that one must change
    // together.
    for (const char* f : {"ONR", "HAUSZEILE", "ENR", "EBEZ", "BEWOHNER", "KOSTEN", "BIS", "MWST", "VERBRAUCH"})
        daten.addField(QString::fromLatin1(f));
    {
        // VERBRAUCH is selected for water only. Sorting by ONR first keeps the rows of a house
        // together for the grouping.
        db::Query q(conn, QStringLiteral("SELECT ONR, OBEZ, OSTRASSE, OPLZORT, ENR, EBEZ, NAME, VNAME, GESAMTKOSTENSALDO, WAEHRUNG, "
                                         "LE_TAG_WOHN, MWST%1 FROM %2 ORDER BY ONR, ENR, KOVARO_ID")
                              .arg(wasser ? QStringLiteral(", VERBRAUCH") : QString(), ergebnisTabelle(art)));
        q.exec();
        while (q.next()) {
            const QDate bis = q.asDate(QStringLiteral("LE_TAG_WOHN"));
            const int onr = int(q.asInt("ONR"));
            const QString hauszeile = QString::number(onr) + QStringLiteral(" -> ") + q.asString("OBEZ") + QStringLiteral(", ")
                                      + q.asString("OSTRASSE") + QStringLiteral(", ") + q.asString("OPLZORT");
            // Trimming removes the joining blank when either name is empty.
            const QString bewohner = QString(q.asString("NAME") + u' ' + q.asString("VNAME")).trimmed();
            const QString kosten = ergebnisBetrag(q.asDouble("GESAMTKOSTENSALDO")) + u' ' + q.asString("WAEHRUNG").trimmed();
            // The column is read only when the query selected it; for D the field stays empty.
            const QString verbrauch = wasser ? FormatFloat(QStringLiteral("#,##0.000"), q.asDouble("VERBRAUCH")) : QString();
            daten.appendRow({db::DbValue(int64_t(onr)), db::DbValue(hauszeile), db::DbValue(QString::number(q.asInt("ENR"))),
                             db::DbValue(q.asString("EBEZ")), db::DbValue(bewohner), db::DbValue(kosten),
                             db::DbValue(bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy")) : QString()),
                             db::DbValue(ergebnisBetrag(q.asDouble("MWST"))), db::DbValue(verbrauch)});
        }
    }
    daten.first();
    const ErgebnisSummen summen = LeseErgebnisSummen(conn, art);
    DatasetRegistry registry;
    registry.add(wasser ? QStringLiteral("SetW") : QStringLiteral("SetD"), &daten);
    reports::ReportEngine engine(registry);
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Datum"), datum.toString(QStringLiteral("dd.MM.yyyy")));
        layout.setCaption(QStringLiteral("Kunde"), summen.kunde);
        layout.setCaption(QStringLiteral("Summe"), summen.summenText());
        layout.setCaption(QStringLiteral("Prozent"), summen.prozentText());
    };
    return engine.prepare(text, error);
}

} // namespace kovaro::heating
