/*
 * Supplies the export page with its two house lists and saves what the user chose there.
 * FuelleExportListen builds the entry texts from the database, moves the saved ones to the export
 * list and checks their ticks against SET_B. The entry text made by exportEintrag is the link
 * between the parts: it is stored in the file, matched as a whole when read back, and its leading
 * number is taken out again for later steps. Entries and ticks are parallel lists joined only by
 * position.
 */
#include "heatingcosts/export_liste.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/text_files.h"
#include "heatingcosts/export_run.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace kovaro::heating {

namespace {

const QString kCas = QStringLiteral("liDst.cas");
const QString kCek = QStringLiteral("liDst.cek");

bool startGesetzt(const QDate& d) { return d.isValid() && d != QDate(1900, 1, 1); }
bool endeGesetzt(const QDate& d) { return d.isValid() && d != QDate(1900, 12, 31); }

// A file that cannot be opened gives an empty list, so an installation without saved lists starts
// with an empty export list instead of an error.
QStringList dateiZeilen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return linesOf(decodeUtf8OrWindows1252(f.readAll()));
}

} // namespace

std::optional<std::pair<QDate, QDate>> ExportObjekt::abrechnungszeitraum() const
{
    const bool bk = startGesetzt(bkVon) && endeGesetzt(bkBis);
    if (istWeg())
        return bk ? std::optional(std::pair(bkVon, bkBis)) : std::nullopt;
    if (startGesetzt(hkVon) && endeGesetzt(hkBis))
        return std::pair(hkVon, hkBis);
    // The statement period steps in only when both heating dates are unset. With HKVON 01.01.2023
    // and HKBIS 31.12.1900 the heating period is half entered, so the result is nullopt even if
    // the statement period is complete.
    if (bk && !startGesetzt(hkVon) && !endeGesetzt(hkBis))
        return std::pair(bkVon, bkBis);
    return std::nullopt;
}

std::optional<ExportObjekt> LadeExportObjekt(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("SELECT OBEZ, OSTRASSE, OPLZORT, BSONST, HKVON, HKBIS, BKVON, BKBIS, EXTHEIZART "
                                     "FROM OBJEKTE WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    ExportObjekt o;
    o.onr = onr;
    o.obez = q.asString(QStringLiteral("OBEZ"));
    o.ostrasse = q.asString(QStringLiteral("OSTRASSE"));
    o.oplzort = q.asString(QStringLiteral("OPLZORT"));
    o.bsonst = QString::number(q.asInt(QStringLiteral("BSONST")));
    // NULL stays nullopt, so a house without a fuel code can be told from one with code 0.
    if (!q.isNull(QStringLiteral("EXTHEIZART")))
        o.extHeizArt = int(q.asInt(QStringLiteral("EXTHEIZART")));
    o.hkVon = q.asDate(QStringLiteral("HKVON"));
    o.hkBis = q.asDate(QStringLiteral("HKBIS"));
    o.bkVon = q.asDate(QStringLiteral("BKVON"));
    o.bkBis = q.asDate(QStringLiteral("BKBIS"));
    q.close();
    return o;
}

QString exportEintrag(int onr, const QString& obez, const QString& ostrasse, const QString& oplzort)
{
    // The three texts go in with one arg call, so a "%3" inside a house name is not taken for a
    // placeholder. Changing this format makes saved entries stop matching in FuelleExportListen.
    return QStringLiteral("%1 -> %2  %3   %4").arg(onr, 3, 10, QChar(u'0')).arg(obez, ostrasse, oplzort);
}

ExportListenDatei ExportListenDatei::laden(const QString& dataDir)
{
    ExportListenDatei d;
    d.eintraege = dateiZeilen(QDir(dataDir).filePath(kCas));
    for (const QString& z : dateiZeilen(QDir(dataDir).filePath(kCek)))
        d.haken << (z.trimmed() == QLatin1String("1"));
    return d;
}

void ExportListenDatei::speichern(const QString& dataDir) const
{
    QString cas;
    QString cek;
    for (int i = 0; i < eintraege.size(); ++i) {
        cas += eintraege[i] + QStringLiteral("\r\n");
        // value(i) yields false past the end, so a tick list shorter than the entries writes "0"
        // for the rest.
        cek += (haken.value(i) ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("\r\n");
    }
    writeFileReplacing(QDir(dataDir).filePath(kCas), encodeWindows1252(cas));
    writeFileReplacing(QDir(dataDir).filePath(kCek), encodeWindows1252(cek));
}

ExportListen FuelleExportListen(db::Connection& conn, const QString& dataDir)
{
    ExportListen l;
    {
        db::Query q(conn, QStringLiteral("SELECT ONR, OBEZ, OSTRASSE, OPLZORT FROM OBJEKTE WHERE ONR IN "
                                         "(SELECT ONR FROM SET_A) ORDER BY ONR"));
        for (q.exec(); q.next();)
            l.haeuser << exportEintrag(int(q.asInt(QStringLiteral("ONR"))), q.asString(QStringLiteral("OBEZ")),
                                       q.asString(QStringLiteral("OSTRASSE")), q.asString(QStringLiteral("OPLZORT")));
    }
    const ExportListenDatei gespeichert = ExportListenDatei::laden(dataDir);
    // From the last saved entry to the first, so the export list keeps the saved order.
    for (int i = int(gespeichert.eintraege.size()) - 1; i >= 0; --i) {
        const int pos = int(l.haeuser.indexOf(gespeichert.eintraege[i]));
        if (pos < 0)
            continue; // the house lost its A records or its address changed: dropped with its tick
        // Taking the entry out of the house list also means that an entry saved twice is found
        // only once.
        l.export_.prepend(l.haeuser.takeAt(pos));
        l.haken.prepend(gespeichert.haken.value(i));
    }
    db::Query setB(conn, QStringLiteral("SELECT ABRVON, ABRBIS FROM SET_B WHERE ONR = :ONR ORDER BY ID"));
    for (int i = 0; i < l.export_.size(); ++i) {
        if (!l.haken[i])
            continue;
        const int onr = exportHouses({l.export_[i]}).value(0);
        const std::optional<ExportObjekt> haus = LadeExportObjekt(conn, onr);
        const auto zeitraum = haus ? haus->abrechnungszeitraum() : std::nullopt;
        bool gleich = false;
        setB.bind("ONR", onr);
        // The first SET_B row by ID decides. Without a billing period or without such a row,
        // gleich stays false and the tick is cleared.
        if (zeitraum && setB.execFirst())
            gleich = setB.asDate(QStringLiteral("ABRVON")) == zeitraum->first &&
                     setB.asDate(QStringLiteral("ABRBIS")) == zeitraum->second;
        setB.close();
        l.haken[i] = gleich;
    }
    return l;
}

void SchreibeExportDatei(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false); // never write the target in place
    // A short write counts as a failure. commit, which does the renaming, is reached only after
    // all bytes were accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden (%2).")
                            .arg(path, file.errorString())
                            .toStdString());
}

QString ExportOnrListe(const QStringList& entries)
{
    QStringList nummern;
    for (const QString& e : entries)
        nummern << e.section(u' ', 0, 0);
    return nummern.join(u',');
}

void HkZeitraumSpeichern(db::Connection& conn, const ExportObjekt& haus, const QDate& von, const QDate& bis)
{
    try {
        // The columns chosen here must match those abrechnungszeitraum reads first, or the entered
        // period would not be the one used afterwards.
        db::Query q(conn, haus.istWeg() ? QStringLiteral("UPDATE OBJEKTE SET BKVON = :VON, BKBIS = :BIS WHERE ONR = :ONR")
                                        : QStringLiteral("UPDATE OBJEKTE SET HKVON = :VON, HKBIS = :BIS WHERE ONR = :ONR"));
        q.bind("VON", von).bind("BIS", bis).bind("ONR", haus.onr).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

} // namespace kovaro::heating
