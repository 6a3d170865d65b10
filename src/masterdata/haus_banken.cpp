// Bank links, direct-debit banks and reserve accounts of a house.
#include "masterdata/haus_banken.h"

#include "bookkeeping/datev_konten.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

QString HausBankSql()
{
    // The inner join leaves out a link whose BANKNR has no row in BANKEN. The kind is the sole
    // sort key, so banks of the same kind come in no guaranteed order.
    return QStringLiteral("select banknr, onr, knr, banken.kurzbez, banken.bezeichnung, banken.blz, banken.konto, banken.art  "
                          "from objbanken, banken\n"
                          "where ONR = :IONR and objbanken.banknr=banken.nr order by banken.art");
}

// Each query row becomes one HausBank, in the order the SQL delivers. The texts are trimmed here
// so that LadeLastschriftBanken can join them into one line without stray blanks. A house without
// links gives an empty list.
QList<HausBank> LadeHausBanken(db::Connection& conn, int onr)
{
    QList<HausBank> banken;
    Query q(conn, HausBankSql());
    q.bind("IONR", onr);
    for (q.exec(); q.next();) {
        HausBank b;
        b.bankNr = int(q.asInt(QStringLiteral("BANKNR")));
        b.knr = int(q.asInt(QStringLiteral("KNR")));
        b.kurzBez = q.asString(QStringLiteral("KURZBEZ")).trimmed();
        b.bezeichnung = q.asString(QStringLiteral("BEZEICHNUNG")).trimmed();
        b.blz = q.asString(QStringLiteral("BLZ")).trimmed();
        b.konto = q.asString(QStringLiteral("KONTO")).trimmed();
        b.art = int(q.asInt(QStringLiteral("ART")));
        banken << b;
    }
    return banken;
}

// Filters the result of LadeHausBanken instead of running its own query, so the combo keeps that
// order. Both lists grow in step: entry i of nummern belongs to entry i of zeilen, which is what
// indexOf relies on.
LastschriftBanken LadeLastschriftBanken(db::Connection& conn, int onr)
{
    LastschriftBanken l;
    for (const HausBank& b : LadeHausBanken(conn, onr)) {
        // Cash boxes are skipped before either list is touched; leaving one out of a single list
        // would shift the lines against their numbers.
        if (b.art != 0)
            continue;
        l.zeilen << b.kurzBez + QStringLiteral(" - ") + b.bezeichnung + QStringLiteral(", ") + b.blz + QStringLiteral("  ") + b.konto;
        l.nummern << b.bankNr;
    }
    return l;
}

// The suggestions and the check of a typed number both take their limits from here, so a changed
// range reaches both at once.
KontoBereich BankKontoBereich(bool kasse)
{
    return kasse ? KontoBereich{1000, 1099} : KontoBereich{1200, 1299};
}

QStringList BankKontoVorschlaege(bool kasse, const QList<int>& belegt)
{
    QStringList vorschlaege;
    const KontoBereich b = BankKontoBereich(kasse);
    // With 1200 and 1220 in use, a bank is offered 1210, 1230, 1240 and so on up to 1290. When all
    // ten are taken the list is empty, though PruefeBankKonto still accepts a free number in
    // between, such as 1205.
    for (int knr = b.von; knr <= b.von + 90; knr += 10)
        if (!belegt.contains(knr))
            vorschlaege << QString::number(knr);
    return vorschlaege;
}

// The checks run from number format to range to duplicates, and the first failure decides the
// message. The output konto is written after the last check, so a refusal leaves the caller's
// value as it was.
std::optional<QString> PruefeBankKonto(const QString& text, bool kasse, const QList<int>& belegt, int& konto)
{
    bool ok = false;
    // toInt clears ok for empty text, for letters and for numbers too large for an int, so all of
    // these end in the same refusal.
    const int knr = text.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Bitte einen numerischen Wert eingeben.");
    const KontoBereich b = BankKontoBereich(kasse);
    // Both limits belong to the range: for a bank 1200 and 1299 pass, 1199 and 1300 do not.
    if (knr < b.von || knr > b.bis)
        return QStringLiteral("Bitte eine Kontonummer grösser %1 und kleiner %2 eingeben.").arg(b.von).arg(b.bis);
    // Looks only at the numbers handed in. An account in the house's chart that the list lacks
    // shows up later, when the insert in BankVerknuepfen fails.
    if (belegt.contains(knr))
        return QStringLiteral("Die eingegebene Kontonummer ist bereits für eine andere Bank/Kasse vergeben. Bitte eine "
                              "andere Kontonummer eingeben.");
    konto = knr;
    return std::nullopt;
}

// Account, link and default assignment run under one savepoint. A failure before the release
// leaves through the catch, and the scope takes the work back as it is destroyed. Only db::DbError
// turns into false; other exceptions reach the caller.
bool BankVerknuepfen(db::Connection& conn, int onr, int bankNr, int knr, const QString& kurzBez, bool kasse)
{
    try {
        // Only these two inserts go back on a failure; whatever else the transaction holds stays.
        db::SavepointScope scope(conn, QStringLiteral("KOVARO_BANKLINK"));
        Query konto(conn, QStringLiteral("INSERT INTO KONTEN\n(ONR,KNR,KBEZ,KVERTEILUNG,KKSTNR,KNRSTR,KKLASSE,EA,NEUTRAL,BANKNR, "
                                         "KBEW)\nVALUES\n(:IONR,:IKNR,:KBEZ,'N',3,:KNRSTR,20,4,0,:BANKNR, Null)"));
        // The account itself is plainly called "Kasse" or "Bank"; the short name of the bank goes
        // into KNRSTR.
        konto.bind("IONR", onr).bind("IKNR", knr).bind("KBEZ", kasse ? QStringLiteral("Kasse") : QStringLiteral("Bank"));
        konto.bind("KNRSTR", kurzBez).bind("BANKNR", bankNr).exec();
        Query link(conn, QStringLiteral("insert into objbanken (ONR, BANKNR, KNR) values (:IONR,:IBNR,:IKNR)"));
        link.bind("IONR", onr).bind("IBNR", bankNr).bind("IKNR", knr).exec();
        // This still lies before the release, so a database error here also takes back the account
        // and the link.
        DatevKonten::StandardZuordnen(conn, onr, knr);
        scope.release();
    } catch (const db::DbError&) {
        return false;
    }
    // Reached only after success. It commits the whole transaction, including changes the caller
    // had pending on this connection before the call.
    conn.commitRetaining();
    return true;
}

int ZaehleBankBuchungen(db::Connection& conn, int onr, int knr, int bankNr)
{
    Query q(conn, QStringLiteral("select count(bnr) as anz from buchung where ((KSOLL=:IKNR or KHABEN=:IKNR) and (ONRSOLL=:IONR "
                                 "or ONRHABEN=:IONR)) or ((ONRSOLL=:IONR or ONRHABEN=:IONR) and (LASTBANK=:ILB))"));
    // Each parameter is bound once although the SQL repeats it. A posting that meets both the
    // account condition and the last-bank condition is counted once, since they are alternatives
    // within a single count.
    q.bind("IKNR", knr).bind("IONR", onr).bind("ILB", bankNr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

void BankEntfernen(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("delete from konten where ONR=:IONR and KNR=:IKNR"));
    q.bind("IONR", onr).bind("IKNR", knr).exec();
    conn.commitRetaining();
}

// Contracts that already name another bank are overwritten as well.
void SetzeHausgeldBank(db::Connection& conn, int onr, int bankNr)
{
    Query q(conn, QStringLiteral("update severtrag set HGBANKNR=:HGBANK where ONR=:IONR"));
    q.bind("HGBANK", bankNr).bind("IONR", onr).exec();
}

// --- Reserve accounts ------------------------------------------------------------------------------

namespace {

// The number selects the fixed values and the name; anything other than 30000 and 30100 takes the
// default branch. All three value lists use the same four parameters, so one chain of binds serves
// them all.
void insertRuecklagenKonto(db::Connection& conn, int onr, int knr, const QString& obez, const db::DbValue& rlpos)
{
    static const QString kopf = QStringLiteral("insert into konten (ONR,KNR,KBEZ,KBEW,KBRUTTOWJ,KVERTEILUNG,KKSTNR,KKLASSE,EA,"
                                               "IFREI1,KUST,KUSCHLNR1,KUSCHLPROZ1,RLPOS) ");
    QString werte;
    QString kbez;
    switch (knr) {
    case 30000:
        werte = QStringLiteral("values (:ONR,:KNR,:KBEZ,'N',0,'N',1,1,1,0,0,52,10000,:RLPOS)");
        kbez = QStringLiteral("Zuführung Rücklagen");
        break;
    case 30100:
        werte = QStringLiteral("values (:ONR,:KNR,:KBEZ,'N',0,'N',1,19,1,0,0,52,10000,:RLPOS)");
        kbez = QStringLiteral("Entnahme Rücklagen");
        break;
    default:
        werte = QStringLiteral("values (:ONR,:KNR,:KBEZ,'N',0,'N',3,27,3,0,0,NULL,NULL,:RLPOS)");
        // The cut applies to the finished name: the prefix takes 10 of the 88 characters, which
        // leaves 78 for the house name.
        kbez = QString(QStringLiteral("Rücklagen ") + obez).left(88);
        break;
    }
    Query q(conn, kopf + werte);
    q.bind("ONR", onr).bind("KNR", knr).bind("KBEZ", kbez).bind("RLPOS", rlpos).exec();
}

void ensureRuecklagenKonto(db::Connection& conn, int onr, int knr, const QString& obez, const db::DbValue& rlpos)
{
    Query gibt(conn, QStringLiteral("select KNR, KBEW from konten where ONR=:IONR and KNR=:IKNR"));
    gibt.bind("IONR", onr).bind("IKNR", knr);
    const bool vorhanden = gibt.execFirst();
    gibt.close();
    // This makes a repeated run harmless to existing accounts: a missing one is inserted, while
    // one already there keeps its name and settings and has only RLPOS rewritten.
    if (!vorhanden) {
        insertRuecklagenKonto(conn, onr, knr, obez, rlpos);
        return;
    }
    Query upd(conn, QStringLiteral("update konten set RLPOS=:RLPOS where ONR=:ONR and KNR=:KNR"));
    upd.bind("RLPOS", rlpos).bind("ONR", onr).bind("KNR", knr).exec();
}

} // namespace

void CreateRuecklagenKonten(db::Connection& conn, int onr, int hausArt, const QString& obez)
{
    if (hausArt == 1 || hausArt == 2) {
        Query pos(conn, QStringLiteral("select min(NR) as NR from rueckpos where ONR=:IONR"));
        pos.bind("IONR", onr);
        // A house without a reserve position ties its accounts to position 0.
        db::DbValue rlpos = int64_t(0);
        // min() over no rows still returns one row holding NULL, so a successful execFirst alone
        // does not prove that the house has a position.
        if (pos.execFirst() && !pos.isNull(QStringLiteral("NR")))
            rlpos = pos.value(QStringLiteral("NR"));
        pos.close();
        for (int knr : {30000, 30100, 840})
            ensureRuecklagenKonto(conn, onr, knr, obez, rlpos);
        // The position these accounts belong to names them where it names none yet.
        Query setzen(conn, QStringLiteral("update RUECKPOS set KZUF=coalesce(KZUF, 30000), KENTN=coalesce(KENTN, 30100), "
                                          "KNRP=coalesce(KNRP, 840) where NR=:NR"));
        setzen.bind("NR", rlpos).exec();
    }
    conn.commitRetaining();
}

QString RuecklagenKontenMeldung()
{
    // The account numbers in this text are written out by hand and must follow the list in
    // CreateRuecklagenKonten if that changes.
    return QStringList{QStringLiteral("Rücklagenkonten wurden automatisch angelegt."),
                       QString(),
                       QStringLiteral("  Position: Rücklagen"),
                       QString(),
                       QStringLiteral("  30000 Zuführung Rücklagen (K)"),
                       QStringLiteral("  30100 Entnahme Rücklagen  (E)"),
                       QStringLiteral("      840 Rücklagen               (P)"),
                       QString(),
                       QStringLiteral("Im Register Verwaltung - Konten -Rücklagekonten können Sie die Rücklageposition bearbeiten"),
                       QStringLiteral("und Bestandskonten für bestehende Festgelder/Sparbücher anlegen.")}
        .join(u'\n');
}

} // namespace kovaro
