// The letting window's data: its house list, the contract list, deleting a contract and the
// settings it keeps in KOVA.INI.
#include "lettingmanagement/sev_verwaltung.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/value_dates.h"
#include "foundation/ini_file.h"
#include "foundation/konto_nummer.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/sev_vertragsdaten.h"

#include <algorithm>

namespace kovaro::sev {

// Pads the number to three digits so that hausNrAusEintrag can read it back from a fixed width:
// house 7 becomes "007 ...". This round trip holds up to 999; 1234 would give "1234 ..." and read
// back as 123.
QString hausEintrag(int onr, const QString& obez, const QString& ostrasse)
{
    return QStringLiteral("%1").arg(onr, 3, 10, QChar(u'0')) + u' ' + obez + QStringLiteral(", ") + ostrasse;
}

// "012 Haus, Weg 1" gives 12. An empty entry, or one that starts with letters, fails the
// conversion and gives 0, which no entry of sevHaeuser carries because its statement leaves out
// house 0.
int hausNrAusEintrag(const QString& eintrag)
{
    bool ok = false;
    const int nr = eintrag.left(3).toInt(&ok);
    return ok ? nr : 0;
}

QStringList sevHaeuser(db::Connection& conn, bool alleObjekte, int verwalter)
{
    db::Query q(conn, alleObjekte ? QStringLiteral("select ONR, OBEZ, OSTRASSE, BSONST from objekte where ONR<>0 order by onr")
                                  : QStringLiteral("select ONR, OBEZ, OSTRASSE, BSONST from objekte where ONR<>0 and "
                                                   "VERWNR=:VERWNR order by onr"));
    // VERWNR occurs only in the statement that is limited to one manager, so it is bound only
    // there; this condition and the choice of the statement above must stay in step.
    if (!alleObjekte)
        q.bind("VERWNR", verwalter);
    QStringList haeuser;
    q.exec();
    // Kind 1, the pure owners' association, is skipped here and not in the SQL; kinds 0 and 2 both
    // have units to let.
    while (q.next())
        if (q.asInt("BSONST") != 1)
            haeuser << hausEintrag(int(q.asInt("ONR")), q.asString("OBEZ"), q.asString("OSTRASSE"));
    return haeuser;
}

// The text and its parameters belong together: `:TD` exists in the two dated variants only, and
// oeffneVertragsliste sets it for exactly those. The last day still counts as current: a contract
// ending on 31 March is listed as current on that day and as expired from 1 April. A NULL end
// never meets the comparison with `<`, so it cannot show up among the expired ones.
QString vertragslisteSql(VertragsFilter filter)
{
    QString sql = QStringLiteral("select * from severtrag where (ONR>=:ONRVON and ONR<=:ONRBIS)");
    if (filter == AktuelleVertraege)
        sql += QStringLiteral(" and (DATUMBIS IS NULL or DATUMBIS>=:TD)");
    else if (filter == AbgelaufeneVertraege)
        sql += QStringLiteral(" and (DATUMBIS<:TD)");
    return sql + QStringLiteral(" order by onr, sevknr");
}

void oeffneVertragsliste(QueryDataset& liste, VertragsFilter filter, int onrVon, int onrBis, const QDate& heute)
{
    liste.close();
    liste.setSql(vertragslisteSql(filter));
    // The parameters are cleared with each new statement because the set differs: after a dated
    // filter a leftover TD would have no place in the statement for all contracts.
    liste.clearParams();
    liste.setParam(QStringLiteral("ONRVON"), int64_t(onrVon));
    liste.setParam(QStringLiteral("ONRBIS"), int64_t(onrBis));
    if (filter != AlleVertraege)
        liste.setParam(QStringLiteral("TD"), heute);
    liste.open();
}

// Replaces statement and parameters of the same dataset, so the list holds at most this one
// contract until oeffneVertragsliste is called again.
void oeffneEinenVertrag(QueryDataset& liste, int onr, int sevKnr)
{
    liste.close();
    liste.setSql(QStringLiteral("select * from severtrag where ONR=:ONR and SEVKNR=:SEVKNR"));
    liste.clearParams();
    liste.setParam(QStringLiteral("ONR"), int64_t(onr));
    liste.setParam(QStringLiteral("SEVKNR"), int64_t(sevKnr));
    liste.open();
}

// The unit is worked out from the contract number, so callers need no unit column. Display and
// search both build their text here and therefore agree.
QString eigentuemerSpalte(db::Connection& conn, int onr, int eigKnr, int eigNr, int sevKnr)
{
    return KontoNrToText(eigKnr) + u' ' + eigentuemerAnzeige(conn, onr, eigNr, einheitVonVertrag(sevKnr));
}

// The owner handler keeps a reference to `conn` and uses it whenever a cell is shown, so the
// connection must outlive the list or its handlers.
void richteVertragslisteEin(QueryDataset& liste, db::Connection& conn)
{
    liste.setDisplayHandler(QStringLiteral("SEVKNR"), [](const ReportDataset&, const db::DbValue& v) {
        return db::isNull(v) ? QString() : KontoNrToText(db::toInt(v));
    });
    liste.setDisplayHandler(QStringLiteral("EIGKNR"), [&conn](const ReportDataset& d, const db::DbValue& v) {
        // Without an owner account the cell stays empty and the name lookup is skipped.
        if (db::isNull(v))
            return QString();
        return eigentuemerSpalte(conn, int(db::toInt(d.fieldValue(QStringLiteral("ONR")))), int(db::toInt(v)),
                                 int(db::toInt(d.fieldValue(QStringLiteral("EIGNR")))),
                                 int(db::toInt(d.fieldValue(QStringLiteral("SEVKNR")))));
    });
    // One rule serves both date columns: an invalid date after anzeigeDatum is shown as an empty
    // text.
    const auto datum = [](const ReportDataset&, const db::DbValue& v) {
        const QDate d = anzeigeDatum(db::toDate(v));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    liste.setDisplayHandler(QStringLiteral("DATUMVON"), datum);
    liste.setDisplayHandler(QStringLiteral("DATUMBIS"), datum);
}

void setzeEigentuemerSuche(QueryDataset& liste, db::Connection& conn, const QString& suchText)
{
    // The filter is removed altogether here, so rows without an owner account come back too; any
    // search text hides them.
    if (suchText.isEmpty()) {
        liste.setFilter({});
        return;
    }
    const QString suche = suchText.toUpper();
    // The search text is captured by value because the filter outlives this call, while `conn` is
    // captured by reference and must stay alive as long as the filter. Both sides are turned to
    // upper case, so "meier" finds "Meier", and a part of the account number matches as well.
    liste.setFilter([&conn, suche](const MemoryDataset& t, const MemoryDataset::Row& row) {
        const db::DbValue eigKnr = t.valueIn(row, QStringLiteral("EIGKNR"));
        if (db::isNull(eigKnr))
            return false;
        return eigentuemerSpalte(conn, int(db::toInt(t.valueIn(row, QStringLiteral("ONR")))), int(db::toInt(eigKnr)),
                                 int(db::toInt(t.valueIn(row, QStringLiteral("EIGNR")))),
                                 int(db::toInt(t.valueIn(row, QStringLiteral("SEVKNR")))))
            .toUpper()
            .contains(suche);
    });
}

bool hatSammler(db::Connection& conn, int onr, int sevKnr)
{
    // Either table alone is enough, and the second is queried only when the first has no hit.
    for (const char* sql : {"select count(*) as anz from buchung where onrsoll=:onr and sevknr=:sevnr and lbnr is not null",
                            "select count(*) as anz from sevmieten where onr=:onr and sevknr=:sevnr and lbnr is not null"}) {
        db::Query q(conn, QString::fromUtf8(sql));
        q.bind("onr", onr).bind("sevnr", sevKnr);
        if (q.execFirst() && q.asInt("ANZ") > 0)
            return true;
    }
    return false;
}

void loescheVertrag(db::Connection& conn, int onr, int sevKnr, int eigKnr)
{
    // All statements below share this unit: an exception before the commit leaves the contract and
    // its postings as they were.
    db::UnitOfWork unit(conn);
    // The contract's postings touch its sub-accounts (below 100) on the debit side (expenses) or on
    // the credit side (income, a bank debited): both go with the contract.
    db::Query(conn, QStringLiteral("delete from buchung where (ONRSOLL=:ONRS or ONRHABEN=:ONRH) and SEVKNR=:SEVKNR "
                                   "and (KSOLL<100 or KHABEN<100)"))
        .bind("ONRS", onr)
        .bind("ONRH", onr)
        .bind("SEVKNR", sevKnr)
        .exec();
    // Runs after the delete and so meets only postings that stay. A posting from 200101 to 50 is
    // already gone; one from 200101 to 1200 is kept and merely loses its contract number.
    db::Query(conn, QStringLiteral("update buchung set sevknr=null where (ONRSOLL=:ONRS or ONRHABEN=:ONRH) and SEVKNR=:SEVKNR "
                                   "and KSOLL>200000"))
        .bind("ONRS", onr)
        .bind("ONRH", onr)
        .bind("SEVKNR", sevKnr)
        .exec();
    db::Query(conn, QStringLiteral("update konten set SEVKNR=NULL where ONR=:ONR and KNR=:KNR")).bind("ONR", onr).bind("KNR", eigKnr).exec();
    db::Query(conn, QStringLiteral("delete from severtrag where ONR=:ONR and SEVKNR=:SEVKNR")).bind("ONR", onr).bind("SEVKNR", sevKnr).exec();
    // Counted after the contract has been deleted, so 0 means it was the last one of the house;
    // counted earlier, it would still include itself.
    db::Query rest(conn, QStringLiteral("select count(*) as anz from severtrag where ONR=:ONR"));
    rest.bind("ONR", onr);
    if (rest.execFirst() && rest.asInt("ANZ") == 0)
        db::Query(conn, QStringLiteral("delete from sevsollgest where ONR=:ONR")).bind("ONR", onr).exec();
    unit.hausGeaendert(onr);
    unit.commit();
}

// Day 31 gives 28 February in a common year and 30 April; 0 and negative days give the first.
// `heute` must be a valid date, since an invalid one has no days in its month and the limits of
// the clamp would cross.
QDate sollDatumVorgabe(int sollTag, const QDate& heute)
{
    const int tag = std::clamp(sollTag <= 0 ? 1 : sollTag, 1, heute.daysInMonth());
    return {heute.year(), heute.month(), tag};
}

QString dtausTextschluessel(int lastschKey)
{
    return lastschKey == 0 ? QStringLiteral("04000") : QStringLiteral("05000");
}

namespace {
// LASTSCHORT is the one setting kept under the second section; reading and writing must use the
// same section for it.
const QString kSevSektion = QStringLiteral("SEV");
const QString kVoreinstellungen = QStringLiteral("Voreinstellungen");
} // namespace

// A missing key yields the same default as the member initialisers of the struct, so an empty file
// and a fresh object agree. Change a default in both places.
SevEinstellungen SevEinstellungen::lesen(const IniFile& ini)
{
    SevEinstellungen e;
    e.uebLastBlz = ini.ReadInteger(kSevSektion, QStringLiteral("UEBLASTBLZ"), 0);
    e.sollstBlz = ini.ReadInteger(kSevSektion, QStringLiteral("SOLLSTBLZ"), 0);
    e.uebLastDta = ini.ReadInteger(kSevSektion, QStringLiteral("UEBLASTDTA"), 0);
    e.muUebArt = ini.ReadInteger(kSevSektion, QStringLiteral("MUUEBART"), 0);
    e.muUebLastBlz = ini.ReadInteger(kSevSektion, QStringLiteral("MUUEBLASTBLZ"), 0);
    e.muUebLastBlz2 = ini.ReadInteger(kSevSektion, QStringLiteral("MUUEBLASTBLZ2"), 0);
    e.lastschOrt = ini.ReadString(kVoreinstellungen, QStringLiteral("LASTSCHORT"), QString());
    e.uebArt = ini.ReadInteger(kSevSektion, QStringLiteral("UEBART"), 0);
    e.ueberschussMinBetrag = ini.ReadFloat(kSevSektion, QStringLiteral("UEBERSCHUSSMINBETRAG"), 5.0);
    e.abrEig = ini.ReadBool(kSevSektion, QStringLiteral("ABREIG"), true);
    e.vertraegeZeit = ini.ReadInteger(kSevSektion, QStringLiteral("VERTRAEGE_ZEIT"), 0);
    return e;
}

// Writes the full set, including values still at their default. Its sections and keys must match
// those in lesen, or a setting would be lost at the next start.
void SevEinstellungen::schreiben(IniFile& ini) const
{
    ini.WriteInteger(kSevSektion, QStringLiteral("UEBLASTBLZ"), uebLastBlz);
    ini.WriteInteger(kSevSektion, QStringLiteral("SOLLSTBLZ"), sollstBlz);
    ini.WriteInteger(kSevSektion, QStringLiteral("UEBLASTDTA"), uebLastDta);
    ini.WriteInteger(kSevSektion, QStringLiteral("MUUEBART"), muUebArt);
    ini.WriteInteger(kSevSektion, QStringLiteral("MUUEBLASTBLZ"), muUebLastBlz);
    ini.WriteInteger(kSevSektion, QStringLiteral("MUUEBLASTBLZ2"), muUebLastBlz2);
    ini.WriteString(kVoreinstellungen, QStringLiteral("LASTSCHORT"), lastschOrt);
    ini.WriteInteger(kSevSektion, QStringLiteral("UEBART"), uebArt);
    ini.WriteFloat(kSevSektion, QStringLiteral("UEBERSCHUSSMINBETRAG"), ueberschussMinBetrag);
    ini.WriteBool(kSevSektion, QStringLiteral("ABREIG"), abrEig);
    ini.WriteInteger(kSevSektion, QStringLiteral("VERTRAEGE_ZEIT"), vertraegeZeit);
}

} // namespace kovaro::sev
