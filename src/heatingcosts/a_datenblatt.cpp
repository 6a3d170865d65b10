/*
 * Builds the printable pages for requesting A records from a billing firm and for listing the
 * stored ones. Each page builder first fetches its layout text and gives up with a null pointer if
 * that is empty, before it queries the database. The two lists then copy their table rows into a
 * memory dataset and register it by name; the letter has no rows and works with captions alone.
 * Captions that depend on the call are set in a hook that must be installed before the engine
 * prepares the pages.
 */
#include "heatingcosts/a_datenblatt.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "heatingcosts/export_protokoll.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"


namespace kovaro::heating {

namespace {

// Reads from the query's current row, so the query must stand on a row and select ONR, OBEZ,
// OSTRASSE and OPLZORT. House 12 gives "12 -> OBEZ, OSTRASSE, OPLZORT" with the stored texts
// filled in.
QString hausZeile(const db::Query& q)
{
    return QString::number(q.asInt("ONR")) + QStringLiteral(" -> ") + q.asString("OBEZ") + QStringLiteral(", ") +
           q.asString("OSTRASSE") + QStringLiteral(", ") + q.asString("OPLZORT");
}

// An invalid date gives an empty text, which leaves the date caption blank.
QString datumText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

std::shared_ptr<reports::PageSet> ADatenblattSeiten(db::Connection& conn, ExchangeVersion version, const QDate& datum,
                                                    QString* error)
{
    const QString text = FormularText(kADatenblattNr, error);
    if (text.isEmpty())
        return nullptr;
    MemoryDataset daten;
    // The values in appendRow below carry no field names, so they must keep exactly this order.
    for (const char* f : {"ONR", "HAUSZEILE", "ENR", "NUTZERNR", "EBEZ", "BEWOHNER", "ABRART"})
        daten.addField(QString::fromLatin1(f));
    {
        // The order by house and then unit keeps the rows of a house together, which grouping by
        // house relies on.
        db::Query q(conn, QStringLiteral("SELECT ONR, ENR, NUTZERNR, OBEZ, OSTRASSE, OPLZORT, EBEZ, EBEWOHNER, VNAME, ABRART "
                                         "FROM A_EXP ORDER BY ONR, ENR"));
        for (q.exec(); q.next();) {
            // "Muster" with first name "Eva" becomes "Muster, Eva"; a blank first name adds no
            // comma.
            const QString vname = q.asString("VNAME").trimmed();
            QString bewohner = q.asString("EBEWOHNER").trimmed();
            if (!vname.isEmpty())
                bewohner += QStringLiteral(", ") + vname;
            daten.appendRow({db::DbValue(q.asInt("ONR")), db::DbValue(hausZeile(q)),
                             db::DbValue(QString::number(q.asInt("ENR"))), db::DbValue(q.asString("NUTZERNR")),
                             db::DbValue(q.asString("EBEZ")), db::DbValue(bewohner),
                             db::DbValue(QString::number(q.asInt("ABRART")))});
        }
    }
    // Filling is finished, so the dataset goes back to its first row before the engine gets it.
    daten.first();
    DatasetRegistry registry;
    // The registry receives the address of a local dataset, so the dataset has to stay alive until
    // prepare has returned.
    registry.add(QStringLiteral("AExp"), &daten);
    reports::ReportEngine engine(registry);
    const bool v21 = version == ExchangeVersion::V21;
    // The hook captures local variables by reference, so it must not be run after this function
    // returns.
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Datum"), datumText(datum));
        // These elements are enabled for version 2.1 and disabled otherwise; the names must match
        // those in the layout.
        for (const char* e : {"AbrArtL", "AbrArt", "AbrArtText", "SaetzeL", "SaetzeText"})
            layout.setEnabled(QString::fromLatin1(e), v21);
    };
    return engine.prepare(text, error);
}

QString ABriefBetreff(ExchangeVersion version)
{
    // Versions other than 3.0 get the 2.1 subject, so a further enum value needs its own case
    // here.
    return version == ExchangeVersion::V30
               ? QStringLiteral("Objektdaten für den A-Satz zum elektronischen Datenaustausch (ARGE-Standard 3.0)")
               : QStringLiteral("Objektdaten für den A-Satz zum elektronischen Datenaustausch (ARGE-Standard 2.1)");
}

std::shared_ptr<reports::PageSet> ABriefSeiten(db::Connection& conn, int onr, const AbrFirma& firma,
                                               ExchangeVersion version, const QDate& datum, QString* error)
{
    const QString text = FormularText(kABriefNr, error);
    if (text.isEmpty())
        return nullptr;
    // The contact lines close up where a value is blank.
    QStringList absender = AbsenderZeilen(conn, onr);
    const QStringList kontakt = absender.mid(4);
    absender = absender.mid(0, 4);
    for (const QString& z : kontakt)
        if (!z.isEmpty())
            absender << z;
    const DatasetRegistry none;
    reports::ReportEngine engine(none);
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        // Index 0 fills "Absender1" and index 6 "Absender7". For an index past the end value()
        // returns an empty text, so places left over by the closing up are blanked.
        for (int i = 0; i < 7; ++i)
            layout.setCaption(QStringLiteral("Absender%1").arg(i + 1), absender.value(i));
        layout.setCaption(QStringLiteral("Firma"), firma.firma);
        layout.setCaption(QStringLiteral("Strasse"), firma.str);
        layout.setCaption(QStringLiteral("Ort"), firma.ort);
        layout.setCaption(QStringLiteral("Kundennr"), QStringLiteral("Kundennr.: ") + firma.kundennr);
        layout.setCaption(QStringLiteral("Datum"), datumText(datum));
        layout.setCaption(QStringLiteral("Betreff"), ABriefBetreff(version));
    };
    return engine.prepare(text, error);
}

std::shared_ptr<reports::PageSet> AlleASaetzeSeiten(db::Connection& conn, const QDate& datum, QString* error)
{
    const QString text = FormularText(kAlleASaetzeNr, error);
    if (text.isEmpty())
        return nullptr;
    MemoryDataset daten;
    // Same order as the values in appendRow below, which are matched by position.
    for (const char* f : {"ONR", "KUNDENNR", "HAUSZEILE", "ENR", "NUTZERNR", "ORDNUNGSBEGRIFF", "EBEZ"})
        daten.addField(QString::fromLatin1(f));
    {
        db::Query q(conn, QStringLiteral("SELECT ONR, ENR, KUNDENNR, NUTZERNR, ORDNUNGSBEGRIFF, OBEZ, OSTRASSE, OPLZORT, EBEZ "
                                         "FROM SET_A ORDER BY ONR, ENR"));
        // A null customer number becomes an empty text instead of being converted to a number.
        for (q.exec(); q.next();)
            daten.appendRow({db::DbValue(q.asInt("ONR")),
                             db::DbValue(q.isNull(QStringLiteral("KUNDENNR")) ? QString() : QString::number(q.asInt("KUNDENNR"))),
                             db::DbValue(hausZeile(q)), db::DbValue(QString::number(q.asInt("ENR"))),
                             db::DbValue(q.asString("NUTZERNR")), db::DbValue(q.asString("ORDNUNGSBEGRIFF")),
                             db::DbValue(q.asString("EBEZ"))});
    }
    daten.first();
    DatasetRegistry registry;
    // Here the layout's rows come from the name "SetA", so layout and registration must be changed
    // together.
    registry.add(QStringLiteral("SetA"), &daten);
    reports::ReportEngine engine(registry);
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Datum"), datumText(datum));
    };
    return engine.prepare(text, error);
}

} // namespace kovaro::heating
