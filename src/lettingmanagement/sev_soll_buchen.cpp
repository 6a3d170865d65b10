/*
 * Turns open SEVMIETEN rows into bookkeeping postings and supplies the list from which they are
 * picked. sevSollBuBanken yields the bank choices whose sort code and bank number open the list,
 * either straight from the database or through a dataset that sollBuZeilen copies into rows.
 * BucheStapel hands each row to BucheListenZeile, which opens one unit of work, and BucheSEVZeile
 * then writes the posting and calls ZahleHausgeldOP for house money. The shared state is the
 * STATUS column: below 10 a row may still be posted or deleted, and posting ends by setting it to
 * 10. BucheSEVZeile and ZahleHausgeldOP never commit, so they need a caller that holds the unit.
 */
#include "lettingmanagement/sev_soll_buchen.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/dm_2.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/value_dates.h"
#include "lettingmanagement/sev_vertrag.h"

#include <algorithm>

namespace kovaro::sev {

namespace soll_buchen {

// A posted expense row on this account also triggers the payment of the owner's open items.
constexpr int kHausgeldKonto = 51;
// The balance of the reserve is the sum of the rows on this account, so a withdrawal is a row with
// a negative amount.
constexpr int kRuecklageKonto = 52;

// `vorgabe` answers two cases alike: the account has no KONTEN row, or its KKLASSE is NULL.
int kontoKlasse(db::Connection& conn, int onr, int knr, int vorgabe)
{
    db::Query q(conn, QStringLiteral("select KKLASSE from KONTEN where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    const int klasse = q.execFirst() ? int(q.asInt(QStringLiteral("KKLASSE"), vorgabe)) : vorgabe;
    q.close();
    return klasse;
}

// Used in error texts. The name starts as the bare number, so a message still identifies the bank
// when BANKEN has no row for it.
QString bankName(db::Connection& conn, int bankNr)
{
    db::Query q(conn, QStringLiteral("select KURZBEZ, BEZEICHNUNG from BANKEN where NR=:NR"));
    q.bind("NR", bankNr);
    QString name = QString::number(bankNr);
    if (q.execFirst())
        name = q.asString(QStringLiteral("KURZBEZ")).trimmed() + QStringLiteral(" (") +
               q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + u')';
    q.close();
    return name;
}

// One ledger row copied out of the query, so that the posting can go on writing to SEVMIETEN after
// the read is closed.
struct LedgerZeile
{
    // The -1 defaults are states of their own: status -1 stands for a NULL STATUS, lbnr -1 for a
    // row that belongs to no collector.
    int onr = 0, sevKnr = 0, knr = 0, sevBankNr = 0, status = -1, belegNr = 0, jahrMonat = 0, lbnr = -1;
    QDate datum;
    Money betrag;
    double mwst = 0;
    QString text;
};

// Reads the row fresh by its BNR, since the list on screen may be older than the database. A row
// deleted in the meantime ends in an exception instead of an empty posting.
LedgerZeile leseZeile(db::Connection& conn, int bnr)
{
    db::Query q(conn, QStringLiteral("select * from sevmieten where BNR=:BNR"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        throw SevBuchenFehler(QStringLiteral("Die Sollstellung %1 ist nicht mehr vorhanden.").arg(bnr).toStdString());
    LedgerZeile z;
    z.onr = int(q.asInt(QStringLiteral("ONR")));
    z.sevKnr = int(q.asInt(QStringLiteral("SEVKNR")));
    z.knr = int(q.asInt(QStringLiteral("KNR")));
    z.sevBankNr = int(q.asInt(QStringLiteral("SEVBANKNR")));
    // NULL must not read as 0, because 0 is a status that can be posted. The monthly run writes
    // its rent credits with a NULL status, and BucheSEVZeile refuses them through this -1.
    z.status = int(q.asInt(QStringLiteral("STATUS"), -1));
    z.belegNr = int(q.asInt(QStringLiteral("BELEGNR")));
    z.jahrMonat = int(q.asInt(QStringLiteral("JAHRMONAT")));
    z.lbnr = int(q.asInt(QStringLiteral("LBNR"), -1));
    z.datum = q.asDate(QStringLiteral("DATUM"));
    z.betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
    z.mwst = q.asDouble(QStringLiteral("MWST"), 0);
    z.text = q.asString(QStringLiteral("TEXT"));
    q.close();
    return z;
}

// Throws in each case. The promise in the message that nothing was posted holds because the
// exception passes BucheListenZeile before its commit.
[[noreturn]] void schonGebucht(int bnr)
{
    throw SevBuchenFehler(QStringLiteral("Die Sollstellung %1 wurde inzwischen an einem anderen Arbeitsplatz gebucht. "
                                         "Es wurde nichts gebucht.")
                              .arg(bnr)
                              .toStdString());
}

// Removes one prefix at most: "OP Soll Miete" becomes "Soll Miete", not "Miete". Trimming comes
// first, as a leading blank would hide the prefix from startsWith.
QString ohneOpPraefix(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QStringLiteral("OP ")))
        return text.mid(3);
    if (text.startsWith(QStringLiteral("Soll ")))
        return text.mid(5);
    return text;
}

} // namespace soll_buchen

using namespace soll_buchen;

// Reads the list directly, without a dataset. The order by bank, date and contract is also the
// order in which a batch built from it posts.
QList<SevSollListenZeile> sevSollBuListe(db::Connection& conn, const QString& sblz, int bankNr, int lbnrIn, int statusVon,
                                         int statusBis)
{
    db::Query q(conn, QStringLiteral("select * from sev_sollstellungen(:SBLZ, :IBANKNR, :ISTATUSVON, :ISTATUSBIS, :LBNR_IN) "
                                     "order by SEVBANKNR, DATUM, SEVKNR"));
    q.bind("SBLZ", sblz.left(10)).bind("IBANKNR", bankNr).bind("ISTATUSVON", statusVon).bind("ISTATUSBIS", statusBis).bind("LBNR_IN", lbnrIn);
    QList<SevSollListenZeile> liste;
    q.exec();
    while (q.next()) {
        SevSollListenZeile z;
        z.bnr = int(q.asInt(QStringLiteral("BNR")));
        z.onr = int(q.asInt(QStringLiteral("ONR")));
        z.knr = int(q.asInt(QStringLiteral("KNR")));
        z.sevKnr = int(q.asInt(QStringLiteral("SEVKNR")));
        z.sevBankNr = int(q.asInt(QStringLiteral("SEVBANKNR")));
        // BucheListenZeile tells a collector by lbnr >= 0, so a NULL has to become -1; with 0 a
        // single row would be taken for collector 0.
        z.lbnr = int(q.asInt(QStringLiteral("LBNR"), -1));
        z.belegNr = int(q.asInt(QStringLiteral("BELEGNR")));
        z.status = int(q.asInt(QStringLiteral("STATUS")));
        z.datum = q.asDate(QStringLiteral("DATUM"));
        z.betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
        z.text = q.asString(QStringLiteral("TEXT")).trimmed();
        z.vz = q.asString(QStringLiteral("VZ")).trimmed();
        liste << z;
    }
    return liste;
}

// The three lists of the result belong together by index, so each pass that adds an item must
// append to all three.
SevSollBuBankwahl sevSollBuBanken(db::Connection& conn, bool proBlz, bool mietueberschuss)
{
    // The parentheses around the two statuses are needed because further "and" terms are appended.
    // In SQL a NULL status does not satisfy status<>10, so rows without a status do not bring
    // their bank into the choice.
    const QString zeilen = mietueberschuss ? QStringLiteral("(status=4 or status=5) and KNR=53") : QStringLiteral("status<>10");
    SevSollBuBankwahl w;
    if (proBlz) {
        // "distinct" covers the bank number too, so two banks with the same sort code arrive as
        // two records and are merged in the loop.
        db::Query q(conn, QStringLiteral("select distinct SEVBANKNR, BEZEICHNUNG, BLZ from SEVMIETEN, banken where ") + zeilen +
                              QStringLiteral(" and sevmieten.sevbanknr=banken.nr order by SEVBANKNR"));
        for (q.exec(); q.next();) {
            const QString blz = q.asString(QStringLiteral("BLZ")).trimmed();
            // With banks 3 and 8 under one sort code, the order by number delivers 3 first; it
            // gives the item its name and number, and 8 is skipped.
            if (w.blz.contains(blz))
                continue;
            w.blz << blz;
            w.bankNr << int(q.asInt(QStringLiteral("SEVBANKNR")));
            w.eintraege << q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + QStringLiteral(" (") + blz + u')';
        }
    } else {
        db::Query q(conn, QStringLiteral("select distinct SEVBANKNR, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, Inhaber from SEVMIETEN, "
                                         "banken where ") +
                              zeilen + QStringLiteral(" and sevmieten.sevbanknr=banken.nr order by SEVBANKNR"));
        for (q.exec(); q.next();) {
            w.eintraege << q.asString(QStringLiteral("KURZBEZ")).trimmed() + QStringLiteral(" - ") +
                               q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + QStringLiteral(", Konto ") +
                               q.asString(QStringLiteral("KONTO")).trimmed() + QStringLiteral(", BLZ ") +
                               q.asString(QStringLiteral("BLZ")).trimmed() + u' ' + q.asString(QStringLiteral("INHABER")).trimmed();
            // The blank keeps this list in step with the other two and makes the opened list go by
            // the bank number.
            w.blz << QStringLiteral(" ");
            w.bankNr << int(q.asInt(QStringLiteral("SEVBANKNR")));
        }
    }
    return w;
}

void oeffneSollBuListe(QueryDataset& liste, const QString& sblz, int bankNr, int lbnrIn, int statusVon, int statusBis)
{
    // The dataset is reused with a new statement: it is closed first, then gets its SQL, loses the
    // old parameters, takes the new ones and is opened last.
    liste.close();
    liste.setSql(QStringLiteral("select * from sev_sollstellungen(:SBLZ, :IBANKNR, :STATUSVON, :STATUSBIS, :LBNR_IN) "
                                "order by SEVBANKNR, DATUM, SEVKNR"));
    liste.clearParams();
    liste.setParam(QStringLiteral("SBLZ"), sblz.left(10));
    liste.setParam(QStringLiteral("IBANKNR"), int64_t(bankNr));
    liste.setParam(QStringLiteral("STATUSVON"), int64_t(statusVon));
    liste.setParam(QStringLiteral("STATUSBIS"), int64_t(statusBis));
    liste.setParam(QStringLiteral("LBNR_IN"), int64_t(lbnrIn));
    liste.open();
}

// fieldValue reads from the current row, so the loop has to move the dataset's position. It is put
// back at the end so that a view on the dataset keeps its selected row.
QList<SevSollListenZeile> sollBuZeilen(QueryDataset& liste)
{
    QList<SevSollListenZeile> zeilen;
    const int aktuell = liste.currentRow();
    // Gives each number column its own value for NULL; LBNR needs -1, the others take 0.
    const auto zahl = [&liste](const char* feld, int leer) {
        const db::DbValue v = liste.fieldValue(QLatin1String(feld));
        return db::isNull(v) ? leer : int(db::toInt(v));
    };
    for (int r = 0; r < liste.rowCount(); ++r) {
        liste.setCurrentRow(r);
        SevSollListenZeile z;
        z.bnr = zahl("BNR", 0);
        z.onr = zahl("ONR", 0);
        z.knr = zahl("KNR", 0);
        z.sevKnr = zahl("SEVKNR", 0);
        z.sevBankNr = zahl("SEVBANKNR", 0);
        z.lbnr = zahl("LBNR", -1);
        z.belegNr = zahl("BELEGNR", 0);
        z.status = zahl("STATUS", 0);
        z.datum = db::toDate(liste.fieldValue(QStringLiteral("DATUM")));
        z.betrag = Money::fromDecimal(db::toDecimal(liste.fieldValue(QStringLiteral("BETRAG"))));
        z.text = db::toString(liste.fieldValue(QStringLiteral("TEXT"))).trimmed();
        z.vz = db::toString(liste.fieldValue(QStringLiteral("VZ"))).trimmed();
        zeilen << z;
    }
    // Restores the position only if it pointed at a row before; the test also covers an empty
    // dataset.
    if (aktuell >= 0 && aktuell < liste.rowCount())
        liste.setCurrentRow(aktuell);
    return zeilen;
}

// Goes to the first of the month before adding a month, so month lengths play no part: 31 January
// 2024 gives 1 February 2024, and a December date gives 1 January of the next year. Callers
// compare with "less than", so the limit itself is outside.
QDate hausgeldGrenze(const QDate& zeilenDatum)
{
    return QDate(zeilenDatum.year(), zeilenDatum.month(), 1).addMonths(1);
}

// The prefix counts towards the 70 characters, which leaves 66 for the trimmed text.
QString slevBuchText(const QString& text)
{
    return QString(QStringLiteral("SEV-") + text.trimmed()).left(70);
}

// Writes the posting first and closes the ledger row last. If that last update finds the row
// taken, the posting, the reserve row and the house-money payments are already written, so the
// caller's unit must be rolled back on an exception.
int BucheSEVZeile(db::Connection& conn, TDM_2& dm2, int bnr, const SevBuchenKontext& k)
{
    const LedgerZeile z = leseZeile(conn, bnr);
    // An early refusal that saves work; two workstations can both pass it, and the conditional
    // update at the end decides between them.
    if (z.status >= 10 || z.status < 0)
        schonGebucht(bnr);

    // A negative result means that the house has no ledger account for this bank. Checked before
    // anything is written.
    const int bankKonto = dm2.GetBankKontoNr(z.onr, z.sevBankNr);
    if (bankKonto < 0)
        throw SevBuchenFehler(QStringLiteral("Die Bank %1 des Vertrags hat im Haus %2 kein Buchungskonto. Es wurde nichts gebucht.")
                                  .arg(bankName(conn, z.sevBankNr))
                                  .arg(z.onr)
                                  .toStdString());
    // The sub-account number alone decides the direction: income debits the bank and credits the
    // sub-account, an expense does the reverse. The sides, the account classes and the bank field
    // below all follow this flag and must be changed together.
    const bool einnahme = z.knr >= kErstesEinnahmeKonto;
    // 20 for the bank and 19 or 1 for the sub-account apply only where KONTEN supplies no class.
    const int bankKlasse = kontoKlasse(conn, z.onr, bankKonto, 20);
    const int sevKlasse = kontoKlasse(conn, z.onr, z.knr, einnahme ? 19 : 1);

    TBuchungDaten b;
    b.Onr = z.onr;
    b.KSoll = einnahme ? bankKonto : z.knr;
    b.KHaben = einnahme ? z.knr : bankKonto;
    b.KlasseSoll = einnahme ? bankKlasse : sevKlasse;
    b.KlasseHaben = einnahme ? sevKlasse : bankKlasse;
    (einnahme ? b.BankSoll : b.BankHaben) = z.sevBankNr;
    // Two dates go into the posting: the posting date chosen by the user, and as WDatum the date
    // of the ledger row.
    b.Datum = k.buchDatum;
    b.WDatum = z.datum;
    b.Betrag = z.betrag;
    b.Mwst = z.mwst;
    b.Text = z.text;
    b.BelegNr = z.belegNr;
    b.LBNR = z.lbnr;
    b.KAuszugNr = 0;   // stored only while statement numbers are in use
    b.KAuszugBlatt = 0;
    b.Art = 1;
    // -1 says that this posting settles no open item; ZahleHausgeldOP passes an item's BNR in the
    // same place.
    int opNr = -1;
    const int buchNr = dm2.WriteBuchung(b, opNr);
    {
        // Ties the new posting to its contract and month, which are not among the values handed to
        // WriteBuchung.
        db::Query u(conn, QStringLiteral("update BUCHUNG set SEVKNR=:SEVKNR, SEVJAHRMONAT=:JM where BNR=:BNR"));
        u.bind("SEVKNR", z.sevKnr).bind("JM", z.jahrMonat).bind("BNR", buchNr).exec();
    }

    if (!einnahme) {
        // For these two statuses the expense is covered by the reserve, so a second ledger row
        // takes the same amount out of account 52.
        if (z.status == 1 || z.status == 3) {
            // The row is inserted directly, so its key has to be drawn from the generator first.
            const int neu = int(conn.nextGeneratorValue(QStringLiteral("SEVMIETEN_BNR_GEN")));
            db::Query e(conn, QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, DATUM, JAHRMONAT, SEVBANKNR, KNR, BELEGNR, "
                                             "BETRAG, TEXT, STATUS, BUCHDATUM) values (:BNR, :ONR, :SEVKNR, :DATUM, :JAHRMONAT, "
                                             ":SEVBANKNR, :KNR, :BELEGNR, :BETRAG, :TEXT, 10, :BUCHDATUM)"));
            e.bind("BNR", neu).bind("ONR", z.onr).bind("SEVKNR", z.sevKnr).bind("DATUM", z.datum);
            e.bind("JAHRMONAT", z.jahrMonat).bind("SEVBANKNR", z.sevBankNr).bind("KNR", kRuecklageKonto);
            // The withdrawal gets the voucher number after that of the expense row and the negated
            // amount: an expense of 120.00 lowers the reserve by a row of -120.00. It is born with
            // status 10 and so is not offered for posting.
            e.bind("BELEGNR", z.belegNr + 1).bind("BETRAG", (-z.betrag).toDecimal());
            // "Entnahme " takes 9 of the 70 characters. BUCHDATUM is here the date of the ledger
            // row, not the posting date from `k`.
            e.bind("TEXT", QString(QStringLiteral("Entnahme ") + z.text.trimmed()).left(70)).bind("BUCHDATUM", z.datum).exec();
        }
        if (z.knr == kHausgeldKonto)
            ZahleHausgeldOP(conn, dm2, z.onr, z.sevKnr, z.datum, z.betrag, k);
    }

    // Test and change are one statement, so of two workstations posting the same row only one can
    // find it below 10.
    db::Query s(conn, QStringLiteral("update SEVMIETEN set STATUS=10, BUCHDATUM=:BUCHDATUM, BUCHNR=:BUCHNR "
                                     "where BNR=:BNR and STATUS < 10"));
    s.bind("BUCHDATUM", k.buchDatum).bind("BUCHNR", buchNr).bind("BNR", bnr).exec();
    // Zero rows means that the row was posted or deleted since leseZeile; the exception makes the
    // caller's unit drop what was written above.
    if (s.rowsAffected() != 1)
        schonGebucht(bnr);
    return buchNr;
}

// Works in three passes: collect the open items, spread the amount over them, write the payments.
// Nothing is written while the item query is still being read, as the payments change what that
// query reports.
int ZahleHausgeldOP(db::Connection& conn, TDM_2& dm2, int onr, int sevKnr, const QDate& zeilenDatum, Money betrag,
                    const SevBuchenKontext& k)
{
    // Without a contract row hgWeg stays -1, which leads to the return of 0 below; a NULL HGWEG,
    // by contrast, reads as 0 and does pay within the house.
    int hgWeg = -1, hgBank = -1, eigKnr = -1;
    {
        db::Query q(conn, QStringLiteral("select HGWEG, HGBANKNR, EIGKNR from severtrag where onr=:onr and sevknr=:sevknr"));
        q.bind("onr", onr).bind("sevknr", sevKnr);
        if (q.execFirst()) {
            hgWeg = int(q.asInt(QStringLiteral("HGWEG"), 0));
            hgBank = int(q.asInt(QStringLiteral("HGBANKNR"), -1));
            eigKnr = int(q.asInt(QStringLiteral("EIGKNR"), -1));
        }
        q.close();
    }
    if (hgWeg != 0)
        return 0;

    const std::optional<HausBelegNr> haus = LeseBelegNr(conn, onr);
    int belNr = haus ? haus->BelNr : 0;
    const QDate grenze = hausgeldGrenze(zeilenDatum);

    // A negative account number is not refused here but only once there is something to pay, so a
    // contract without due items can be posted without this account.
    const int bankKonto = dm2.GetBankKontoNr(onr, hgBank);
    struct Posten
    {
        int bnr, knr, klasse, artOp, knrOp;
        double mwst;
        Money offen;
        QDate datum;
        QString text;
    };
    QList<Posten> posten;
    {
        db::Query q(conn, QStringLiteral("select * from OFFENE_SOLLSTELLUNGEN_KONTO(:IONR, :IKNR, :ISSOLL, :BANKNR)"));
        q.bind("IONR", onr).bind("IKNR", eigKnr).bind("ISSOLL", QStringLiteral("J")).bind("BANKNR", hgBank);
        q.exec();
        while (q.next()) {
            const QDate datum = q.asDate(QStringLiteral("DATUM"));
            // For a row dated 15 March an item of 31 March is taken and one of 1 April is left for
            // later.
            if (!(datum < grenze))
                continue;
            posten << Posten{int(q.asInt(QStringLiteral("BNR"))),
                             int(q.asInt(QStringLiteral("KNR"))),
                             int(q.asInt(QStringLiteral("KKLASSE"))),
                             int(q.asInt(QStringLiteral("ARTOP"), -1)),
                             int(q.asInt(QStringLiteral("KNROP"), -1)),
                             q.asDouble(QStringLiteral("MWST"), -1),
                             Money::fromDecimal(q.asDecimal(QStringLiteral("OPBETRAG"))),
                             datum,
                             q.asString(QStringLiteral("TEXT"))};
        }
    }
    // Only the money the row pays reaches the association: the oldest items are paid first, as the
    // bookkeeping pays open items, and whatever the amount does not cover stays open.
    std::stable_sort(posten.begin(), posten.end(),
                     [](const Posten& a, const Posten& b) { return a.datum != b.datum ? a.datum < b.datum : a.bnr < b.bnr; });
    // Example: 300.00 against items of 200.00 and 150.00 gives payments of 200.00 and 100.00, and
    // 50.00 of the second item stays open.
    QList<std::pair<Posten, Money>> zahlungen;
    for (const Posten& p : posten) {
        // Also ends the loop at once when the row's amount is zero or negative.
        if (betrag <= Money())
            break;
        // Items without a positive rest are passed over; taking them in would raise the amount
        // left for the others.
        if (p.offen <= Money())
            continue;
        const Money teil = std::min(p.offen, betrag);
        zahlungen.append({p, teil});
        // `betrag` is a copy of the argument, so using it up here does not touch the caller's
        // amount.
        betrag -= teil;
    }
    if (!zahlungen.isEmpty() && bankKonto < 0)
        throw SevBuchenFehler(QStringLiteral("Die Hausgeldbank %1 hat im Haus %2 kein Buchungskonto. Es wurde nichts gebucht.")
                                  .arg(bankName(conn, hgBank))
                                  .arg(onr)
                                  .toStdString());

    // Each payment debits the house-money bank and credits the account the open item stands on.
    for (const auto& [p, teil] : zahlungen) {
        TBuchungDaten b;
        b.Onr = onr;
        b.KSoll = bankKonto;
        b.KlasseSoll = 20;
        b.KHaben = p.knr;
        b.KlasseHaben = p.klasse;
        b.BankSoll = hgBank;
        b.Datum = k.buchDatum;
        // The payment carries the item's own date as WDatum, not the date of the ledger row.
        b.WDatum = p.datum;
        b.Betrag = teil;
        // The payment itself bears no tax rate; the rate of the settled item travels in MwstOP.
        b.Mwst = 0;
        b.Text = ohneOpPraefix(p.text);
        b.BelegNr = belNr;
        b.KAuszugNr = k.kauszugNr;
        b.KAuszugBlatt = k.kauszugBlatt;
        b.Art = 5;
        b.ArtOP = p.artOp;
        b.KnrOP = p.knrOp;
        b.MwstOP = p.mwst;
        // Names the open item this payment settles. The variable is set anew for each payment.
        int opNr = p.bnr;
        dm2.WriteBuchung(b, opNr);
        // The stored number is used for the first payment and raised after each: from 41, two
        // payments get 41 and 42, and 43 is stored for the next voucher. Without automatic
        // numbering the payments share one number and nothing is written back.
        if (k.autoBelegNr)
            ++belNr;
    }
    if (k.autoBelegNr && onr > 0 && !zahlungen.isEmpty())
        SchreibeBelegNr(conn, onr, belNr, false);
    return int(zahlungen.size());
}

// The unit of work is what makes a collector indivisible: its SLEVBUCH row, its members, their
// reserve rows and house-money payments share one commit, and leaving by an exception skips it.
void BucheListenZeile(db::Connection& conn, TDM_2& dm2, const SevSollListenZeile& zeile, const SevBuchenKontext& k,
                      int* belegFuerBank)
{
    db::UnitOfWork uow(conn);
    if (zeile.lbnr < 0) {
        BucheSEVZeile(conn, dm2, zeile.bnr, k);
    } else {
        // The members are gathered and checked completely before the first write, so one posted
        // member refuses the whole collector.
        QList<int> glieder;
        {
            db::Query q(conn, QStringLiteral("select BNR, STATUS from sevmieten where lbnr=:lbnr order by DATUM, SEVKNR"));
            q.bind("lbnr", zeile.lbnr);
            q.exec();
            while (q.next()) {
                // A NULL status is read as 10 here and therefore refused too.
                if (q.asInt(QStringLiteral("STATUS"), 10) >= 10)
                    schonGebucht(int(q.asInt(QStringLiteral("BNR"))));
                glieder << int(q.asInt(QStringLiteral("BNR")));
            }
        }
        // No member left means the list is out of date, for instance after a deletion elsewhere;
        // it is reported like a row already posted.
        if (glieder.isEmpty())
            schonGebucht(zeile.bnr);
        db::Query s(conn, QStringLiteral("insert into slevbuch (LBNR, BETRAG, DATUM, TEXT, BELEGNR, BANKNR, ONR, OPNR) "
                                         "values (:LBNR, :BETRAG, :DATUM, :TEXT, :BELEGNR, :BANKNR, :ONR, :OPNR)"));
        // The list carries the sign apart from the amount: 250.00 with "-" is stored as -250.00.
        s.bind("LBNR", zeile.lbnr).bind("BETRAG", (zeile.vz == u"-" ? -zeile.betrag : zeile.betrag).toDecimal());
        s.bind("DATUM", k.buchDatum).bind("TEXT", slevBuchText(zeile.text)).bind("BELEGNR", zeile.belegNr);
        s.bind("BANKNR", zeile.sevBankNr).bind("OPNR", zeile.lbnr);
        // House 0 marks a collector across several houses, which is stored as NULL.
        if (zeile.onr > 0)
            s.bind("ONR", zeile.onr);
        else
            s.bindNull("ONR");
        s.exec();
        // BucheSEVZeile reads and checks each member again, which catches one that was posted
        // after the loop above.
        for (int bnr : glieder)
            BucheSEVZeile(conn, dm2, bnr, k);
        // Set before the commit, so the number counts only if the call returns normally. A single
        // row leaves the variable untouched.
        if (belegFuerBank)
            *belegFuerBank = zeile.belegNr;
    }
    uow.commit();
}

// There is no unit around the batch: rows posted before the failure stay posted. If index 2 fails,
// gebucht and fehlerZeile are both 2.
SevStapelErgebnis BucheStapel(db::Connection& conn, TDM_2& dm2, const QList<SevSollListenZeile>& liste,
                              const SevBuchenKontext& k, const std::function<void(int, const SevSollListenZeile&)>& fortschritt)
{
    SevStapelErgebnis e;
    for (int i = 0; i < liste.size(); ++i) {
        // Calling an empty std::function would throw, hence the test. The callback runs outside
        // the try block, so its own exceptions end the batch and reach the caller.
        if (fortschritt)
            fortschritt(i, liste[i]);
        try {
            BucheListenZeile(conn, dm2, liste[i], k);
        } catch (const std::exception& ex) {
            e.fehlerZeile = i;
            e.fehler = QString::fromStdString(ex.what());
            return e;
        }
        ++e.gebucht;
    }
    return e;
}

// Text and amount are filled in by one arg call, so a "%4" inside the text is not mistaken for the
// place of the amount. For a collector across several houses the part before the hyphen is empty.
QString stapelStatusText(const SevSollListenZeile& z)
{
    const QString haus = z.onr > 0 ? QString::number(z.onr) : QString();
    return QStringLiteral("Gebucht: %1-%2   %3   %4").arg(haus).arg(z.sevKnr).arg(z.text, z.betrag.toString());
}

// The status condition protects posted rows: if the row was posted meanwhile, nothing is deleted
// and no error is raised. Of a collector, just the members still below 10 go.
void loescheSollstellung(db::Connection& conn, const SevSollListenZeile& z)
{
    db::UnitOfWork uow(conn);
    if (z.lbnr >= 0) {
        db::Query q(conn, QStringLiteral("delete from sevmieten where LBNR=:LBNR and STATUS < 10"));
        q.bind("LBNR", z.lbnr).exec();
    } else {
        db::Query q(conn, QStringLiteral("delete from sevmieten where BNR=:BNR and STATUS < 10"));
        q.bind("BNR", z.bnr).exec();
    }
    uow.commit();
}

// Both arguments describe the list before the removal. With 5 rows, index 1 leads to 2 and the
// last index 4 leads to 3, also counted in the old list.
int naechsteZeile(int index, int anzahl)
{
    if (anzahl <= 1)
        return -1;
    return index + 1 < anzahl ? index + 1 : index - 1;
}

} // namespace kovaro::sev
