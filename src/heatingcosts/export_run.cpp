/*
 * Collects the heating cost data of the chosen houses from the database and turns it into the
 * contents of two export files, one with B and K records, the other with M and L records. For each
 * house SaveExportFiles reads the address and fuel data first, because the later records share the
 * header filled from them, then costs and users. Records gather in two lists and become file
 * contents after the last house, so a single refused record means that no files are returned.
 * Errors raised while reading or building reach the caller as ExportFailure.
 */
#include "heatingcosts/export_run.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/progress.h"
#include "heatingcosts/export_records.h"

namespace kovaro::heating {

// The base class is initialised first, so the joined message is made before both parts are moved
// into the members. Moving them earlier would leave the message empty.
ExportFailure::ExportFailure(QString numbered, QString detail)
    : std::runtime_error(QString(numbered + u' ' + detail).toStdString()), m_numbered(std::move(numbered)),
      m_detail(std::move(detail))
{
}

// Reads the house number from the first three characters, so "012 Street" gives 12. Entries that
// do not start with a number are dropped silently; order and duplicates are kept, and a house
// listed twice is exported twice.
QList<int> exportHouses(const QStringList& entries)
{
    QList<int> houses;
    for (const QString& e : entries) {
        bool ok = false;
        const int onr = e.left(3).toInt(&ok);
        if (ok)
            houses << onr;
    }
    return houses;
}

// The two hints follow the same split as the two record lists in SaveExportFiles: B/K first, then
// M/L. The version changes just the file name shown.
QString exportDiskHint(bool firstFile, ExchangeVersion v)
{
    const bool neu = v == ExchangeVersion::V30;
    if (firstFile)
        return QStringLiteral("Bitte legen Sie jetzt die erste Diskette ein, auf ihr wird der B/K-Satz (%1) gespeichert.")
            .arg(neu ? QStringLiteral("DTK300") : QStringLiteral("DTTECK"));
    return QStringLiteral("Bitte legen Sie jetzt die zweite Diskette ein, auf ihr wird die %1-Datei (M/L-Satz) gespeichert.")
        .arg(neu ? QStringLiteral("DTM300") : QStringLiteral("DTTECE"));
}

namespace {

// kSpeichern serves twice: for refused B records and for errors that do not come from a record
// builder, such as a failed query.
const QString kSpeichern = QStringLiteral("Error 0010 : Fehler MainForm : Speichern");
const QString kKSatz = QStringLiteral("Error 0013 : Fehler MainForm : K-Satz");
const QString kMSatz = QStringLiteral("Error 0011 : Fehler MainForm : M-Satz");
const QString kLSatz = QStringLiteral("Error 0012 : Fehler MainForm : L-Satz");

QString objekt(int onr) { return QStringLiteral("Objekt %1").arg(onr, 3, 10, QChar(u'0')); }

/// Runs one builder and turns its refusal into the export's failure for this house and record.
template <typename F>
auto build(const QString& numbered, int onr, const QString& record, F&& f) -> decltype(f())
{
    // Only the two refusals of the record builders are translated here, since they lack the house
    // number. Other exceptions pass through to the handlers of SaveExportFiles.
    try {
        return f();
    } catch (const FieldTooLong& e) {
        // This arg() overload takes strings only, so the integer width follows in a second call.
        throw ExportFailure(numbered, QStringLiteral("%1, %2: %3 \"%4\" ist länger als die %5 Zeichen des Feldes.")
                                          .arg(objekt(onr), record, e.field(), e.value())
                                          .arg(e.width()));
    } catch (const WrongRecordLength& e) {
        // Adds house and full stop to the builder's text: "Objekt 007: K-Satz hat 127 statt 128
        // Zeichen."
        throw ExportFailure(numbered, QStringLiteral("%1: %2").arg(objekt(onr), QString::fromStdString(e.what())) +
                                          QStringLiteral("."));
    }
}

// Keeps a database null apart from 0. The B record depends on it: its start date is blank only if
// start stock and start amount are both null.
std::optional<double> optionalDouble(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.asDouble(column);
}

} // namespace

ExportFiles SaveExportFiles(db::Connection& conn, const QList<int>& houses, ExchangeVersion v, ProgressReporter* progress)
{
    QStringList bk;
    QStringList ml;
    ExportFiles files;
    // Each exported house takes four steps, after B, K, M and L: with 5 houses a step is 5
    // percent. An empty list must not get here, as it would divide by zero. A house without fuel
    // data takes none of its steps.
    if (progress && !houses.isEmpty())
        progress->setStep(100.0 / (4.0 * houses.size()));
    try {
        // Only the first row is read, so the sort order decides which unit's customer number and
        // address stand for the whole house.
        db::Query setA(conn, QStringLiteral("SELECT KUNDENNR, OSTRASSE, OPLZORT FROM SET_A WHERE ONR = :ONR "
                                            "ORDER BY ENR, ORDNUNGSBEGRIFF"));
        db::Query setB(conn, QStringLiteral("SELECT * FROM SET_B WHERE ONR = :ONR ORDER BY ID"));
        db::Query kosten(conn, QStringLiteral("SELECT * FROM HK_KOSTEN WHERE ONR = :ONR "
                                              "ORDER BY KOSTENSCHLUESSEL, RECHNUNGSDATUM, ID"));
        // The inner join leaves out users whose unit has no SET_A row. It also multiplies: a unit
        // with two SET_A rows and two occupancy periods yields four users, each period once per
        // unit key.
        db::Query nutzer(conn, QStringLiteral(
                                   "SELECT HK_WOHN.WOHNVON, HK_WOHN.WOHNBIS, HK_WOHN.ABRFIRMA_ID, HK_WOHN.QM, "
                                   "HK_WOHN.QMWARMW, HK_WOHN.NAME, HK_WOHN.VNAME, HK_WOHN.MWSTAUSW, SET_A.ORDNUNGSBEGRIFF "
                                   "FROM SET_A JOIN HK_WOHN ON SET_A.ONR = HK_WOHN.ONR AND SET_A.ENR = HK_WOHN.ENR "
                                   "WHERE SET_A.ONR = :ONR ORDER BY HK_WOHN.ENR, HK_WOHN.WOHNVON, SET_A.ORDNUNGSBEGRIFF"));
        for (const int onr : houses) {
            // A fresh header per house keeps values of the previous house out. Without a SET_A row
            // the customer number stays 0 and the address empty.
            HausKopf kopf;
            setA.bind("ONR", onr);
            if (setA.execFirst()) {
                kopf.kundennr = setA.asInt(QStringLiteral("KUNDENNR"));
                kopf.strasse = setA.asString(QStringLiteral("OSTRASSE"));
                kopf.plzOrt = setA.asString(QStringLiteral("OPLZORT"));
            }
            setA.close();

            setB.bind("ONR", onr);
            // Leaving here, before the first record is added, also keeps the house out of the
            // count in `files.haeuser`.
            if (!setB.execFirst())
                continue; // not reviewed: nothing of this house goes out
            BSatzDaten b;
            b.kundennr = kopf.kundennr;
            b.ordnungsbegriff = setB.asString(QStringLiteral("ORDNUNGSBEGRIFF"));
            b.abrVon = setB.asDate(QStringLiteral("ABRVON"));
            b.abrBis = setB.asDate(QStringLiteral("ABRBIS"));
            b.rueckgabeWaehrung = setB.asString(QStringLiteral("RUECKGABEWAEHRUNG"));
            b.brennstoffart = int(setB.asInt(QStringLiteral("BRENNSTOFFART")));
            b.anfangsbestand = optionalDouble(setB, QStringLiteral("ANFANGSBESTAND"));
            b.endbestand = optionalDouble(setB, QStringLiteral("ENDBESTAND"));
            b.anfangsbetrag = optionalDouble(setB, QStringLiteral("ANFANGSBETRAG"));
            b.endbetrag = optionalDouble(setB, QStringLiteral("ENDBETRAG"));
            b.anfangsdatum = setB.asDate(QStringLiteral("ANFANGSDATUM"));
            b.enddatum = setB.asDate(QStringLiteral("ENDDATUM"));
            setB.close();
            // K and L records take property key and billing period from the header, so these lines
            // must run before the first KSatz call.
            kopf.ordnungsbegriff = b.ordnungsbegriff;
            kopf.abrVon = b.abrVon;
            kopf.abrBis = b.abrBis;

            bk += build(kSpeichern, onr, QStringLiteral("B-Satz"), [&] { return BSaetze(b, v); });
            if (progress)
                progress->StepIt();

            kosten.bind("ONR", onr);
            for (kosten.exec(); kosten.next();) {
                KSatzDaten k;
                k.kostenschluessel = int(kosten.asInt(QStringLiteral("KOSTENSCHLUESSEL")));
                k.kostenart = kosten.asString(QStringLiteral("KOSTENART"));
                k.kennzeichen = kosten.asString(QStringLiteral("KENNZEICHEN"));
                k.rechnungsdatum = kosten.asDate(QStringLiteral("RECHNUNGSDATUM"));
                k.betrag = Money::fromDouble(kosten.asDouble(QStringLiteral("BETRAG")));
                k.mwst = Money::fromDouble(kosten.asDouble(QStringLiteral("MWST")));
                k.menge = optionalDouble(kosten, QStringLiteral("MENGE"));
                k.waehrung = kosten.asString(QStringLiteral("WAEHRUNG"));
                k.hdart = int(kosten.asInt(QStringLiteral("HDART")));
                k.hdbetrag = Money::fromDecimal(kosten.asDecimal(QStringLiteral("HDBETRAG")));
                bk += build(kKSatz, onr, QStringLiteral("K-Satz"), [&] { return KSatz(kopf, k, v); });
            }
            if (progress)
                progress->StepIt();

            nutzer.bind("ONR", onr);
            for (nutzer.exec(); nutzer.next();) {
                MSatzDaten m;
                m.ordnungsbegriff = nutzer.asString(QStringLiteral("ORDNUNGSBEGRIFF"));
                m.abrfirmaId = nutzer.asString(QStringLiteral("ABRFIRMA_ID"));
                m.name = nutzer.asString(QStringLiteral("NAME"));
                m.vname = nutzer.asString(QStringLiteral("VNAME"));
                m.wohnVon = nutzer.asDate(QStringLiteral("WOHNVON"));
                m.wohnBis = nutzer.asDate(QStringLiteral("WOHNBIS"));
                m.qm = nutzer.asDouble(QStringLiteral("QM"));
                m.qmWarmw = nutzer.asDouble(QStringLiteral("QMWARMW"));
                m.mwstAusw = nutzer.asString(QStringLiteral("MWSTAUSW"));
                ml += build(kMSatz, onr, QStringLiteral("M-Satz"), [&] { return MSaetze(kopf, m, v); });
            }
            if (progress)
                progress->StepIt();

            // Written after the house's M records, and also when there were none, so each exported
            // house ends with an L record in the second file.
            ml += build(kLSatz, onr, QStringLiteral("L-Satz"), [&] { return LSatz(kopf, v); });
            if (progress)
                progress->StepIt();
            ++files.haeuser;
        }
        // Still inside the try block, so a failure while making the contents is reported as
        // ExportFailure too.
        files.bkDatei = fileContent(bk);
        files.mlDatei = fileContent(ml);
    } catch (const ExportFailure&) {
        // This handler must stay ahead of the general one. ExportFailure is itself a
        // std::exception and would otherwise be wrapped again under kSpeichern, losing the number
        // of its own record type.
        throw;
    } catch (const std::exception& e) {
        throw ExportFailure(kSpeichern, QString::fromStdString(e.what()));
    }
    return files;
}

// The version is looked up once per call, so all houses and both files of an export share one
// layout.
ExportFiles SaveExportFiles(db::Connection& conn, const QList<int>& houses, ProgressReporter* progress)
{
    return SaveExportFiles(conn, houses, currentExchangeVersion(), progress);
}

} // namespace kovaro::heating
