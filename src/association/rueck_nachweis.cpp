/*
 * Produces one PDF and one archive record per chosen owner account, then closes the transaction
 * once for the whole run. On each pass the caller's data set is reopened for a single account, the
 * layout is prepared and written to disk, and only then is the record inserted. Files therefore
 * exist at once, while their records stay pending until the commit after the loop.
 */
#include "association/rueck_nachweis.h"

#include "association/rueck_abrechnung.h"
#include "documents/nachweis_satz.h"
#include "documents/serienbrief_daten.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"

#include <QFile>

namespace kovaro {

RueckLNachweisErgebnis RueckLNachweiseErstellen(db::Connection& conn, const RueckLNachweisAuftrag& a,
                                                reports::ReportEngine& engine, QueryDataset& eigentuemer,
                                                SerienbriefFortschritt* fortschritt)
{
    RueckLNachweisErgebnis e;
    RueckLAnschriftEinrichten(eigentuemer); // each file is the letter the owner gets
    for (int knr : a.konten) {
        if (fortschritt && fortschritt->Abgebrochen()) {
            e.abgebrochen = true;
            break;
        }
        RueckLEigentuemerWahl w;
        w.schluessel = a.schluessel;
        w.konten = {knr};
        w.nurMitAnteil = a.nurMitAnteil;
        w.nachweis = true;
        // The query text differs per account, so the data set is closed before it takes the new
        // SQL and reopened after the house number is bound.
        eigentuemer.close();
        eigentuemer.setSql(RueckLEigentuemerSql(w));
        eigentuemer.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(a.onr)));
        eigentuemer.open();
        // An account that yields no row, for instance one without a share when `nurMitAnteil` is
        // set, gets no file and does not count in `anzahl`.
        if (eigentuemer.isEmpty())
            continue;
        const QString knrStr = db::toString(eigentuemer.fieldValue(QStringLiteral("KNRSTR"))).trimmed();
        const QString kbez = db::toString(eigentuemer.fieldValue(QStringLiteral("KBEZ"))).trimmed();
        if (fortschritt)
            fortschritt->setText(knrStr + u' ' + kbez);
        const QString datei = RueckLNachweisDatei(a.ordner, knrStr, kbez, a.jetzt);
        QString fehler;
        const auto seiten = engine.prepare(a.layout, &fehler);
        if (!seiten || !reports::PageRenderer::writePdf(*seiten, datei, &fehler)) {
            // The name was free before: whatever the failed export left there is no document.
            QFile::remove(datei);
            e.fehler = fehler.isEmpty() ? QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(datei) : fehler;
            break;
        }
        if (fortschritt)
            fortschritt->StepIt();
        // Reached only once the PDF is written, so a record never names a document whose export
        // failed.
        AutoNachweis n;
        n.datum = a.datum;
        n.zeit = a.jetzt.time();
        n.betreff = QStringLiteral("Einzel-Rücklagenabrechnung ") + knrStr + u' ' + kbez;
        n.dokument = datei;
        n.ordner = a.archivOrdner;
        n.objekt = a.onr;
        n.knr = knr;
        if (a.portal) {
            n.portal = true;
            n.portalKategorie = QStringLiteral("Rücklagenentwicklung");
        }
        NachweisAutomatischAnlegen(conn, n);
        ++e.anzahl;
        e.dateien << datei;
    }
    eigentuemer.close();
    // Cancelling or a failed export leaves the loop by `break` and still arrives here: if the
    // third account fails after two successes, those two records are committed.
    if (e.anzahl > 0)
        conn.commitRetaining();
    else
        conn.rollbackRetaining();
    return e;
}

} // namespace kovaro
