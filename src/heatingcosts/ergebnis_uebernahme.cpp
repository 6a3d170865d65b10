/*
 * Moves staged exchange data into the permanent tables: TMP_A records into SET_A, and SET_D or
 * SET_W results into the share columns of ANTEILE and the totals of OBJEKTE. The result take-over
 * needs a key per house in UMLAGE; other functions here list the houses, offer the possible keys,
 * parse the chosen text and save it, and this has to happen before TakeOver. The writers with
 * several steps work inside a savepoint scope that is released and committed only at their end, so
 * leaving early takes their changes back. The remaining functions serve the A data sheet and empty
 * A_EXP.
 */
#include "heatingcosts/ergebnis_uebernahme.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/progress.h"
#include "foundation/share_columns.h"
#include "heatingcosts/hxv_zustand.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

namespace kovaro::heating {

using db::Query;

namespace {

QString uebernahmeHausZeile(int onr, const QString& obez, const QString& ostrasse, const QString& oplzort)
{
    return QString::number(onr) + QStringLiteral(" -> ") + obez + QStringLiteral(", ") + ostrasse + QStringLiteral(", ") + oplzort;
}

/// The share and house-total columns of a key; the key was checked to name one of 1..99.
QString uebernahmeSpalte(const char* prefix, int schluessel)
{
    // festeSpalte gives null for a key without a column of this prefix. Throwing here keeps a null
    // pointer from being dereferenced and a broken column name out of the SQL.
    const QString* s = festeSpalte(prefix, schluessel);
    if (!s)
        throw std::invalid_argument("Umlageschlüssel " + std::to_string(schluessel) + " ist kein Festbetrag.");
    return *s;
}

// Table and column names cannot be bound as parameters, so these fixed strings are put into the
// SQL text with arg().
QString uebernahmeTabelle(RueckSatz art)
{
    return art == RueckSatz::W ? QStringLiteral("SET_W") : QStringLiteral("SET_D");
}

QString uebernahmeSchluesselSpalte(RueckSatz art)
{
    return art == RueckSatz::W ? QStringLiteral("WASSERUMLAGESCHLUESSEL") : QStringLiteral("HKUMLAGESCHLUESSEL");
}

// Makes sure the house has its UMLAGE row, because a later UPDATE on a missing row would change
// nothing without reporting it. It does not commit; the insert belongs to the savepoint of the
// caller.
void sichereUmlageZeile_(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("SELECT ONR FROM UMLAGE WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    const bool da = q.execFirst();
    q.close();
    if (!da)
        Query(conn, QStringLiteral("INSERT INTO UMLAGE (ONR) VALUES (:ONR)")).bind("ONR", onr).exec();
}

// The dialog's row plus KUNDENNR, which is written to SET_A but not shown in the list.
struct TmpA
{
    TmpAZeile z;
    qint64 kundennr = 0;
};

} // namespace

// Pads but does not cut: "7" becomes "007", while "1234" stays as it is.
QString ZeroPad3(const QString& text)
{
    return text.rightJustified(3, u'0');
}

// The line breaks are bare carriage returns, and all four numbers are padded, so house 7 reads
// "007".
QString ersetzenFrage(const QString& ordnungsbegriff, int neuOnr, int neuEnr, int altOnr, int altEnr)
{
    const auto n = [](int v) { return ZeroPad3(QString::number(v)); };
    return QStringLiteral("Ordnungsbegriff : ") + ordnungsbegriff + QStringLiteral(" für Objekt : ") + n(neuOnr)
           + QStringLiteral(" Einheit : ") + n(neuEnr) + u'\r' + QStringLiteral("bereits vorhanden für Objekt : ") + n(altOnr)
           + QStringLiteral(" Einheit : ") + n(altEnr) + u'.' + u'\r' + QStringLiteral("Ersetzen ?");
}

// ID as the last sort key settles the order of several records for one unit. UebernehmeASaetze
// sorts the same way, so the list shows the records in the order they are processed.
std::vector<TmpAZeile> TmpAZeilen(db::Connection& conn)
{
    std::vector<TmpAZeile> zeilen;
    Query q(conn, QStringLiteral("SELECT ONR, ENR, OBEZ, OSTRASSE, OPLZORT, EBEZ, ORDNUNGSBEGRIFF FROM TMP_A ORDER BY ONR, ENR, ID"));
    q.exec();
    while (q.next())
        zeilen.push_back({int(q.asInt("ONR")), int(q.asInt("ENR")), q.asString("OBEZ"), q.asString("OSTRASSE"),
                          q.asString("OPLZORT"), q.asString("EBEZ"), q.asString("ORDNUNGSBEGRIFF")});
    return zeilen;
}

// Reads all staged records first, then handles each in turn: remove the unit's rows with other
// keys, look up the key, and insert, replace or skip. Records are handled in order, so a later one
// meets the rows that earlier ones wrote in the same run.
AUebernahme UebernehmeASaetze(db::Connection& conn, const QString& settingsDir, const ErsetzenFrage& frage,
                              ProgressReporter* progress)
{
    std::vector<TmpA> zeilen;
    {
        Query q(conn, QStringLiteral("SELECT ONR, ENR, OBEZ, OSTRASSE, OPLZORT, EBEZ, ORDNUNGSBEGRIFF, KUNDENNR FROM TMP_A "
                                     "ORDER BY ONR, ENR, ID"));
        q.exec();
        while (q.next())
            zeilen.push_back({{int(q.asInt("ONR")), int(q.asInt("ENR")), q.asString("OBEZ"), q.asString("OSTRASSE"),
                               q.asString("OPLZORT"), q.asString("EBEZ"), q.asString("ORDNUNGSBEGRIFF")},
                              q.asInt("KUNDENNR")});
    }
    // Four records give steps of 25. The fixed 100 for an empty list avoids a division by zero.
    if (progress)
        progress->setStep(zeilen.empty() ? 100.0 : 100.0 / double(zeilen.size()));

    // Opened before the first write. A return or an exception before release() undoes the deletes,
    // the inserts and the new UMLAGE rows together.
    db::SavepointScope scope(conn, QStringLiteral("A_UEBERNAHME"));
    // Runs before the key is looked up, so the unit's rows with other keys go even if the
    // following question is answered with Nein.
    Query andereSchluessel(conn, QStringLiteral("DELETE FROM SET_A WHERE ONR = :ONR AND ENR = :ENR AND ORDNUNGSBEGRIFF <> :OB"));
    Query suche(conn, QStringLiteral("SELECT ONR, ENR FROM SET_A WHERE ORDNUNGSBEGRIFF = :OB"));
    Query einfuegen(conn, QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, ONR, OBEZ, OSTRASSE, OPLZORT, EBEZ, ENR, KUNDENNR, "
                                         "NUTZERNR, ABRECHNUNGSART) VALUES (:OB, :ONR, :OBEZ, :OSTRASSE, :OPLZORT, :EBEZ, :ENR, "
                                         ":KUNDENNR, :NUTZERNR, 0)"));
    Query ersetzen(conn, QStringLiteral("UPDATE SET_A SET ONR = :ONR, OBEZ = :OBEZ, OSTRASSE = :OSTRASSE, OPLZORT = :OPLZORT, "
                                        "EBEZ = :EBEZ, ENR = :ENR, KUNDENNR = :KUNDENNR, NUTZERNR = :NUTZERNR, ABRECHNUNGSART = 0 "
                                        "WHERE ORDNUNGSBEGRIFF = :OB"));
    // Serves both statements, since the insert and the update use the same parameter names. The
    // UMLAGE row is created here, so a skipped record creates none. NUTZERNR joins the padded
    // numbers: house 7, unit 12 gives "007012".
    const auto schreibe = [&](Query& s, const TmpA& a) {
        sichereUmlageZeile_(conn, a.z.onr);
        s.bind("OB", a.z.ordnungsbegriff)
            .bind("ONR", a.z.onr)
            .bind("OBEZ", a.z.obez)
            .bind("OSTRASSE", a.z.ostrasse)
            .bind("OPLZORT", a.z.oplzort)
            .bind("EBEZ", a.z.ebez)
            .bind("ENR", a.z.enr)
            .bind("KUNDENNR", a.kundennr)
            .bind("NUTZERNR", QString(ZeroPad3(QString::number(a.z.onr)) + ZeroPad3(QString::number(a.z.enr))))
            .exec();
    };
    for (const TmpA& a : zeilen) {
        andereSchluessel.bind("ONR", a.z.onr).bind("ENR", a.z.enr).bind("OB", a.z.ordnungsbegriff).exec();
        suche.bind("OB", a.z.ordnungsbegriff);
        if (!suche.execFirst()) {
            suche.close();
            schreibe(einfuegen, a);
        } else {
            // The old numbers are copied out before the query is closed, as the question needs
            // them afterwards.
            const int altOnr = int(suche.asInt("ONR"));
            const int altEnr = int(suche.asInt("ENR"));
            suche.close();
            // Without a callback the answer counts as Nein: the stored row stays and the run goes
            // on with the next record.
            const Ersetzen antwort = frage ? frage(ersetzenFrage(a.z.ordnungsbegriff, a.z.onr, a.z.enr, altOnr, altEnr))
                                           : Ersetzen::Nein;
            if (antwort == Ersetzen::Abbruch)
                return AUebernahme::Abgebrochen; // the scope takes the whole run back
            if (antwort == Ersetzen::Ja)
                schreibe(ersetzen, a);
        }
        if (progress)
            progress->StepIt();
    }
    scope.release();
    conn.commitRetaining();
    // Set only after the commit, so a cancelled or failed run leaves the status file untouched.
    initstat::dataStatSetzen(settingsDir, QStringLiteral("SOME"));
    return AUebernahme::Fertig;
}

// Starts from SET_A for the house texts and keeps only houses with staged rows of this kind. The
// left join also keeps houses without a UMLAGE row, so that they can still be given a key.
std::vector<BuchenHaus> BuchenHaeuser(db::Connection& conn, RueckSatz art)
{
    const QString bez = art == RueckSatz::W ? QStringLiteral("WASSERBEZ") : QStringLiteral("HKBEZ");
    Query q(conn, QStringLiteral("SELECT DISTINCT A.ONR, A.OBEZ, A.OSTRASSE, A.OPLZORT, U.%1 AS SCHL, U.%2 AS BEZ FROM SET_A A "
                                 "LEFT JOIN UMLAGE U ON U.ONR = A.ONR WHERE A.ONR IN (SELECT DISTINCT ONR FROM %3) ORDER BY A.ONR")
                      .arg(uebernahmeSchluesselSpalte(art), bez, uebernahmeTabelle(art)));
    q.exec();
    std::vector<BuchenHaus> haeuser;
    QSet<int> gesehen; // a house whose units carry different texts appears once
    while (q.next()) {
        const int onr = int(q.asInt("ONR"));
        // DISTINCT works on the whole row, so two spellings of a street give two rows for one
        // house. The first one read supplies the texts.
        if (gesehen.contains(onr))
            continue;
        gesehen.insert(onr);
        haeuser.push_back({onr, q.asString("OBEZ"), q.asString("OSTRASSE"), q.asString("OPLZORT"), int(q.asInt("SCHL")),
                           q.asString("BEZ")});
    }
    return haeuser;
}

// BSONST of the house decides which key table is read, so the house has to be looked up first. If
// it is not found, `eigentuemer` stays false, `hausZeile` stays empty and BUSCHLU is queried.
FestbetragsSchluessel LeseFestbetragsSchluessel(db::Connection& conn, int onr)
{
    FestbetragsSchluessel f;
    {
        Query h(conn, QStringLiteral("SELECT OBEZ, OSTRASSE, OPLZORT, BSONST FROM OBJEKTE WHERE ONR = :ONR"));
        h.bind("ONR", onr);
        if (h.execFirst()) {
            f.eigentuemer = h.asInt("BSONST") == 1;
            f.hausZeile = uebernahmeHausZeile(onr, h.asString("OBEZ"), h.asString("OSTRASSE"), h.asString("OPLZORT"));
        }
    }
    // Each entry has the form that teileSchluessel splits again, for example "12 - Heizung".
    Query q(conn, QStringLiteral("SELECT DISTINCT NR, BEZ FROM %1 WHERE ONR = :ONR AND ART = 3 ORDER BY NR")
                      .arg(f.eigentuemer ? QStringLiteral("EUSCHLU") : QStringLiteral("BUSCHLU")));
    q.bind("ONR", onr).exec();
    while (q.next())
        f.eintraege << QString::number(q.asInt("NR")) + QStringLiteral(" - ") + q.asString("BEZ");
    return f;
}

QString keinFestbetragMeldung(bool eigentuemer)
{
    return (eigentuemer ? QStringLiteral("Sie haben in Kovaro keinen Umlageschlüssel für Festbeträge angegeben.\n")
                        : QStringLiteral("Sie haben in Kovaro keinen Umlageschlüssel für Festbeträge.\n")) +
           QStringLiteral("Eine Übernahme der Kosten kann nur auf einen Festbetragsumlageschlüssel erfolgen. Bitte geben Sie "
                          "im Register Verwaltung -> Gruppe Haus -> Schalter Konten -> Umlageschlüssel mindestens einen "
                          "Umlageschlüssel für Festbeträge an.");
}

// A missing UMLAGE row and a key of 0 both give an empty text, which teileSchluessel turns back
// into key 0.
UmlageWahl LeseUmlage(db::Connection& conn, int onr)
{
    UmlageWahl w;
    Query q(conn, QStringLiteral("SELECT HKUMLAGESCHLUESSEL, HKBEZ, WASSERUMLAGESCHLUESSEL, WASSERBEZ FROM UMLAGE WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    if (q.execFirst()) {
        if (const auto hk = q.asInt("HKUMLAGESCHLUESSEL"); hk != 0)
            w.heizung = QString::number(hk) + QStringLiteral(" - ") + q.asString("HKBEZ");
        if (const auto wa = q.asInt("WASSERUMLAGESCHLUESSEL"); wa != 0)
            w.wasser = QString::number(wa) + QStringLiteral(" - ") + q.asString("WASSERBEZ");
    }
    return w;
}

// For "12 - Heizung" the first blank is at index 2, so "12" is parsed; the separator starts there
// too, and the name begins at index 5. "12" alone gives an empty name. "Heizung" or a negative
// number gives nullopt. Only the first " - " splits, so a name may contain another one.
std::optional<Schluessel> teileSchluessel(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Schluessel{};
    const int blank = t.indexOf(u' ');
    bool ok = false;
    const int nr = (blank < 0 ? t : t.left(blank)).toInt(&ok);
    if (!ok || nr < 0)
        return std::nullopt;
    const int trenner = t.indexOf(QStringLiteral(" - "));
    return Schluessel{nr, trenner < 0 ? QString() : t.mid(trenner + 3)};
}

// The row is created first because both statements are plain updates. Each touches only the
// columns of its own kind, so saving heating leaves the water choice alone. A key of 0 is written
// like any other value; only nullopt skips the update.
void SpeichereUmlage(db::Connection& conn, int onr, const std::optional<Schluessel>& heizung,
                     const std::optional<Schluessel>& wasser)
{
    db::SavepointScope scope(conn, QStringLiteral("UMLAGE_WAHL"));
    sichereUmlageZeile_(conn, onr);
    if (heizung)
        Query(conn, QStringLiteral("UPDATE UMLAGE SET HKUMLAGESCHLUESSEL = :S, HKBEZ = :B WHERE ONR = :ONR"))
            .bind("S", heizung->nr)
            .bind("B", heizung->bez)
            .bind("ONR", onr)
            .exec();
    if (wasser)
        Query(conn, QStringLiteral("UPDATE UMLAGE SET WASSERUMLAGESCHLUESSEL = :S, WASSERBEZ = :B WHERE ONR = :ONR"))
            .bind("S", wasser->nr)
            .bind("B", wasser->bez)
            .bind("ONR", onr)
            .exec();
    scope.release();
    conn.commitRetaining();
}

QString keinSchluesselMeldung()
{
    return QStringLiteral("Nicht alle Objekte besitzen einen Umlageschlüssel. Bearbeiten Sie zuerst alle Objekte");
}

// Works in two passes: first it collects and checks the key of every house, then it writes house
// by house within one savepoint. Running it again with the same staged rows gives the same shares
// and totals, since amounts are set and not added.
bool TakeOver(db::Connection& conn, RueckSatz art, ProgressReporter* progress)
{
    const QString tabelle = uebernahmeTabelle(art);
    // Every house of the results needs its key before anything is written.
    std::vector<std::pair<int, int>> haeuser;
    {
        // The left join keeps a house without a UMLAGE row in the result, so it fails the check
        // below instead of dropping out unnoticed.
        Query q(conn, QStringLiteral("SELECT D.ONR, MAX(U.%1) AS SCHL FROM %2 D LEFT JOIN UMLAGE U ON "
                                     "U.ONR = D.ONR GROUP BY D.ONR ORDER BY D.ONR")
                          .arg(uebernahmeSchluesselSpalte(art), tabelle));
        q.exec();
        while (q.next()) {
            const int schl = int(q.asInt("SCHL"));
            // Returns before the savepoint is opened, so there is nothing to take back. The check
            // also ensures that the share column looked up later for this key exists.
            if (schl <= 0 || !festeSpalte("S", schl))
                return false;
            haeuser.emplace_back(int(q.asInt("ONR")), schl);
        }
    }
    // Counted only for the progress step; StepIt runs once per staged row, including rows whose ID
    // cannot be read.
    int zeilen = 0;
    {
        Query q(conn, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(tabelle));
        if (q.execFirst())
            zeilen = int(q.asInt("N"));
    }
    if (progress)
        progress->setStep(zeilen == 0 ? 100.0 : 100.0 / double(zeilen));

    db::SavepointScope scope(conn, QStringLiteral("ERGEBNIS_UEBERNAHME"));
    for (const auto& [onr, schl] : haeuser) {
        const QString s = uebernahmeSpalte("S", schl);
        Query rows(conn, QStringLiteral("SELECT KOVARO_ID, GESAMTKOSTENSALDO FROM %1 WHERE ONR = :ONR").arg(tabelle));
        rows.bind("ONR", onr).exec();
        // Amounts by ANTEILE ID. If an ID occurs twice in a house, the later row replaces the
        // earlier amount.
        QHash<qint64, double> betraege;
        while (rows.next()) {
            bool ok = false;
            const qint64 id = rows.asString("KOVARO_ID").trimmed().toLongLong(&ok);
            if (ok) // a user id that names no share row is passed over, as a user without one
                betraege.insert(id, rows.asDouble("GESAMTKOSTENSALDO"));
            if (progress)
                progress->StepIt();
        }
        rows.close();
        // Every other share of the key goes back to 0. Only rows whose value changes are written:
        // each written row costs a page write, and a file taken over again changes nothing.
        std::vector<qint64> nullen;
        {
            // NULL needs its own test because NULL <> 0 is not true in SQL. The IDs are collected
            // first and updated after this query has gone out of scope, so the rows are not
            // changed under an open cursor.
            Query alt(conn, QStringLiteral("SELECT ID FROM ANTEILE WHERE ONR = :ONR AND (%1 <> 0 OR %1 IS NULL)").arg(s));
            for (alt.bind("ONR", onr).exec(); alt.next();)
                if (!betraege.contains(alt.asInt("ID")))
                    nullen.push_back(alt.asInt("ID"));
        }
        Query null(conn, QStringLiteral("UPDATE ANTEILE SET %1 = 0 WHERE ID = :ID AND ONR = :ONR").arg(s));
        for (const qint64 id : nullen)
            null.bind("ID", id).bind("ONR", onr).exec();
        // IS DISTINCT FROM treats NULL as an ordinary value: a NULL share is replaced by 12.50,
        // while a share already at 12.50 is not written. KOSTEN and ALT are bound to the same
        // amount. The ONR condition keeps an ID that belongs to another house from being changed.
        Query schreibe(conn, QStringLiteral("UPDATE ANTEILE SET %1 = :KOSTEN WHERE ID = :ID AND ONR = :ONR AND "
                                            "%1 IS DISTINCT FROM :ALT")
                                 .arg(s));
        for (auto it = betraege.cbegin(); it != betraege.cend(); ++it)
            schreibe.bind("KOSTEN", it.value()).bind("ID", it.key()).bind("ONR", onr).bind("ALT", it.value()).exec();
        // The total is summed from the staged table, not from the hash. With 100.00 for a readable
        // ID and 20.00 for an unreadable one, the share gets 100.00 and the house total 120.00.
        // COALESCE turns a sum of NULL into 0.
        Query(conn, QStringLiteral("UPDATE OBJEKTE SET %1 = (SELECT COALESCE(SUM(GESAMTKOSTENSALDO), 0) FROM %2 WHERE ONR = :ONR) "
                                   "WHERE ONR = :ONR2")
                        .arg(uebernahmeSpalte("GA", schl), tabelle))
            .bind("ONR", onr)
            .bind("ONR2", onr)
            .exec();
    }
    // One commit for all houses; an exception in any of them skips this and undoes the earlier
    // ones as well.
    scope.release();
    conn.commitRetaining();
    return true;
}

// The padded number must stay at the front of each entry, because AObjektNr reads it back from
// there.
QStringList AObjektListe(db::Connection& conn, bool alleObjekte, int verwnr)
{
    Query q(conn, alleObjekte ? QStringLiteral("SELECT ONR, OBEZ, OSTRASSE, OPLZORT FROM OBJEKTE WHERE ONR <> 0 ORDER BY ONR")
                              : QStringLiteral("SELECT ONR, OBEZ, OSTRASSE, OPLZORT FROM OBJEKTE WHERE VERWNR = :VERWNR AND "
                                               "ONR <> 0 ORDER BY ONR"));
    if (!alleObjekte)
        q.bind("VERWNR", verwnr);
    q.exec();
    QStringList liste;
    while (q.next())
        liste << ZeroPad3(QString::number(q.asInt("ONR"))) + QStringLiteral(" -> ") + q.asString("OBEZ") + QStringLiteral("  ")
                     + q.asString("OSTRASSE") + QStringLiteral("   ") + q.asString("OPLZORT");
    return liste;
}

// "007 -> ..." gives 7; the leading zeros do not matter, as toInt reads base 10. A text that does
// not begin with a number gives 0.
int AObjektNr(const QString& eintrag)
{
    return eintrag.left(3).toInt();
}

void AExpLeeren(db::Connection& conn, int onr)
{
    // The commit lies inside the try block, so a failing commit is rolled back too. There is no
    // savepoint here: commit and rollback act on the connection's open transaction as a whole,
    // including earlier uncommitted work.
    try {
        if (onr == 0)
            Query(conn, QStringLiteral("DELETE FROM A_EXP")).exec();
        else
            Query(conn, QStringLiteral("DELETE FROM A_EXP WHERE ONR = :ONR")).bind("ONR", onr).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

} // namespace kovaro::heating
