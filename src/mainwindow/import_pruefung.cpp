/*
 * Checks and repairs bookkeeping data with set-based SQL and builds the messages for the results.
 * One part finds collectors whose amount differs from the sum of their postings and can reset the
 * open amounts of a collector's postings. The other, `BuchhaltungPruefen`, runs a fixed series of
 * corrections, each committed by itself, and returns a count that `BuchhaltungMeldung` turns into
 * text.
 */
#include "mainwindow/import_pruefung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

QList<int> ImportPruefung::FehlerhafteSammler(db::Connection& conn)
{
    // A collector of 100 with postings of 60 and 30 is reported, one with 60 and 40 is not.
    // Collectors without postings drop out through the join, and those whose postings add up to 0
    // are excluded on purpose. A NULL amount or text makes its condition unknown, so such a
    // collector is not listed either.
    Query q(conn, QStringLiteral("select SLEVBUCH.LBNR, SLEVBUCH.BETRAG, SLEVBUCH.TEXT, sum(BUCHUNG.BETRAG) from SLEVBUCH, BUCHUNG "
                                 "where SLEVBUCH.LBNR=BUCHUNG.LBNR and SLEVBUCH.TEXT not like '%SEV-Sammler%' "
                                 "group by SLEVBUCH.LBNR, SLEVBUCH.BETRAG, SLEVBUCH.TEXT "
                                 "having SLEVBUCH.BETRAG<>sum(BUCHUNG.BETRAG) and sum(BUCHUNG.BETRAG)<>0 order by SLEVBUCH.LBNR"));
    QList<int> lbnrs;
    for (q.exec(); q.next();)
        lbnrs << int(q.asInt(QStringLiteral("LBNR")));
    q.close();
    return lbnrs;
}

void ImportPruefung::SammlerOpBetraege(TDM_2& dm2, db::Connection& conn, int lbnr)
{
    // Only a collector that `GetSammlerOPNr` answers with its own number is changed; for any other
    // the call writes nothing.
    if (dm2.GetSammlerOPNr(lbnr) != lbnr)
        return;
    Query q(conn, QStringLiteral("update BUCHUNG set OPBETRAG=BETRAG where LBNR=:LBNR"));
    q.bind("LBNR", lbnr).exec();
    conn.commitRetaining();
}

QString ImportPruefung::SammlerMeldung(int lbnr)
{
    return QStringLiteral("Der Sammler %1 ist fehlerhaft und muss angepasst werden. Bitte Sammler ausdrucken, auf \"Anpassen\" "
                          "klicken und evtl. fehlende Buchungen im Sammler nachbuchen (bezahlte SLEV).")
        .arg(lbnr);
}

QString ImportPruefung::SammlerErgebnis(int fehlerhaft, int angepasst)
{
    if (fehlerhaft == 0)
        return QStringLiteral("Alle Sammler sind in Ordnung.");
    return QStringLiteral("Es sind %1 fehlerhafte Sammler vorhanden. Davon wurden %2 angepasst.").arg(fehlerhaft).arg(angepasst);
}

int ImportPruefung::BuchhaltungPruefen(db::Connection& conn)
{
    // Each statement is committed at once, so an error in a later step leaves the earlier
    // corrections in place.
    auto schritt = [&conn](const char* sql) {
        Query(conn, QString::fromLatin1(sql)).exec();
        conn.commitRetaining();
    };
    schritt("update konten set ea=6 where kklasse=60 or kklasse=62 or kklasse=64");
    schritt("update konten set ea=2 where kklasse=19");
    // Collectors without a posting.
    schritt("delete from slevbuch where lbnr in (SELECT slevbuch.lbnr FROM slevbuch LEFT JOIN buchung ON "
            "slevbuch.lbnr = buchung.lbnr where buchung.lbnr is null)");
    // One posting without an open amount is enough to clear that of its whole collector.
    schritt("update slevbuch set opbetrag = null where lbnr in (select distinct lbnr from buchung where lbnr>0 and "
            "opbetrag is null)");
    schritt("update konten set kkstnr=3 where (kklasse<>1 and kklasse<>19)");

    QList<int> zahlungen;
    {
        // The numbers are gathered before the updates, because those set ARTOP to 0 and so change
        // what this query selects. `distinct` counts a payment once even if it has several
        // allocations.
        Query q(conn, QStringLiteral("select distinct BNR from BUCHZAHL where BNR in (select BNR from BUCHUNG where ARTOP>0)"));
        for (q.exec(); q.next();)
            zahlungen << int(q.asInt(QStringLiteral("BNR")));
    }
    Query reset(conn, QStringLiteral("update BUCHUNG set ARTOP=0, MWSTOP=0, KNROP=0 where BNR=:BNR"));
    for (int bnr : zahlungen) {
        reset.bind("BNR", bnr).exec();
        conn.commitRetaining();
    }

    // Allocations without account take it from the payment's open item.
    struct Zahlung { int bnr; int opnr; };
    QList<Zahlung> ohneKonto;
    {
        // A payment whose OPNR is NULL names no open item to copy from, so its allocations keep
        // account 0.
        Query q(conn, QStringLiteral("select OPNR, BNR from BUCHUNG where BNR in (select BNR from BUCHZAHL where KNR=0)"));
        for (q.exec(); q.next();)
            if (!q.isNull(QStringLiteral("OPNR")))
                ohneKonto.append({int(q.asInt(QStringLiteral("BNR"))), int(q.asInt(QStringLiteral("OPNR")))});
    }
    Query op(conn, QStringLiteral("select BNR, KHABEN, MWST, ARTHABEN from BUCHUNG where BNR=:BNR"));
    Query upd(conn, QStringLiteral("update BUCHZAHL set KNR=:KNR, MWSTOP=:MWST, ARTOP=:ARTOP, OPNR=:OPNR where BNR=:BNR and KNR=0"));
    for (const Zahlung& z : ohneKonto) {
        // The payment's OPNR is the BNR of the open item. If no such posting exists, the
        // allocation stays as it is.
        op.bind("BNR", z.opnr);
        if (!op.execFirst()) {
            op.close();
            continue;
        }
        // For payment 50 with OPNR 20, posting 20 supplies the account, VAT, type and number. All
        // four are taken before `op` is closed, and the condition KNR=0 protects allocations of
        // the same payment that already have an account.
        upd.bind("KNR", op.value(QStringLiteral("KHABEN"))).bind("MWST", op.value(QStringLiteral("MWST")));
        upd.bind("ARTOP", op.value(QStringLiteral("ARTHABEN"))).bind("OPNR", op.value(QStringLiteral("BNR")));
        op.close();
        upd.bind("BNR", z.bnr).exec();
        conn.commitRetaining();
    }
    // Counts only the payments reset above; allocations that were given an account are not
    // included, so 0 does not mean that nothing changed.
    return int(zahlungen.size());
}

QString ImportPruefung::BuchhaltungMeldung(int aktualisiert)
{
    if (aktualisiert > 0)
        return QStringLiteral("Buchhaltung überprüft. Aktualisierte Buchungen: %1\r\r").arg(aktualisiert);
    return QStringLiteral("Buchhaltung überprüft und aktualisiert.");
}

} // namespace kovaro
