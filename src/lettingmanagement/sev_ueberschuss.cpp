/*
 * Works out the surplus of letting contracts and posts it as payouts to the owners.
 * speichereUeberschuesse stores the figure in severtrag; MietueberschussSollstellen later reads it
 * from there, writes a ledger row on account 53 with status 4 and sets the stored figure to -1.
 * The figures must therefore be stored before each posting. muBanken and oeffneMuUebListe then
 * find the posted rows for the transfer, and muUeberweisungLoeschen takes a single one out. Posted
 * rows flow back into the calculation as expenses, which is how earlier payouts lower the next
 * surplus.
 */
#include "lettingmanagement/sev_ueberschuss.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/numbers.h"
#include "foundation/konto_nummer.h"
#include "lettingmanagement/sev_soll_buchen.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/sev_vertragsdaten.h"

namespace kovaro::sev {

namespace {

// The statement must name its result BETRAG and use :ONR, :SEVKNR and :DTDATUM. The default of -1
// for `knr` stands for a statement without :KNR, which is then not bound.
Money summe(db::Connection& conn, const QString& sql, const UeberschussVertrag& v, const QDate& stichtag, int knr = -1)
{
    db::Query q(conn, sql);
    q.bind("ONR", v.onr).bind("SEVKNR", v.sevKnr).bind("DTDATUM", stichtag);
    if (knr >= 0)
        q.bind("KNR", knr);
    return q.execFirst() ? moneyOf(q, QStringLiteral("BETRAG")) : Money();
}

} // namespace

// Rent on account 60 counts at any status, account 64 only at status 10. With rent of 1000, house
// money of 200 at status 10 and an earlier payout of 500, the result is 1000 - 700 = 300. It can
// become negative; rows booked after `stichtag` are left out.
Money berechneUeberschuss(db::Connection& conn, const UeberschussVertrag& v, const QDate& stichtag)
{
    Money einnahmen = summe(conn,
                            QStringLiteral("select sum(betrag) as betrag from sevmieten where ONR=:ONR and sevknr=:SEVKNR and "
                                           "BuchDatum<=:DTDATUM and (KNR=60 or (KNR=64 and status=10))"),
                            v, stichtag);
    // For this kind of guarantee the KtoMietzuschuss rows with status 10 are income as well; for
    // other kinds they stay out of the sum.
    if (v.mietgarantieArt == 2)
        einnahmen += summe(conn,
                           QStringLiteral("select sum(betrag) as betrag from sevmieten where ONR=:ONR and sevknr=:SEVKNR and "
                                          "BuchDatum<=:DTDATUM and (KNR=:KNR and status=10)"),
                           v, stichtag, KtoMietzuschuss);
    // Account 53 is counted without regard to status. A payout that is posted but not yet
    // transferred already lowers the surplus, so the same money is not posted again.
    const Money ausgaben = summe(conn,
                                 QStringLiteral("select sum(betrag) as betrag from sevmieten where ONR=:ONR and sevknr=:SEVKNR and "
                                                "BuchDatum<=:DTDATUM and ((KNR<60 and status=10) or KNR=53)"),
                                 v, stichtag);
    return einnahmen - ausgaben;
}

void speichereUeberschuesse(db::Connection& conn, const QList<UeberschussVertrag>& vertraege, const QDate& stichtag)
{
    // One unit for all contracts: an exception on the way skips the commit, so the new figures are
    // not committed for just part of the list.
    db::UnitOfWork uow(conn);
    db::Query u(conn, QStringLiteral("update severtrag set UEBERSCHUSS=:UEBERSCHUSS where ONR=:ONR and SEVKNR=:SEVKNR"));
    for (const UeberschussVertrag& v : vertraege)
        u.bind("UEBERSCHUSS", berechneUeberschuss(conn, v, stichtag).toDecimal()).bind("ONR", v.onr).bind("SEVKNR", v.sevKnr).exec();
    uow.commit();
}

bool hatUngebuchteSollstellungen(db::Connection& conn, const QList<int>& banken)
{
    // Stops at the first bank with an entry; an empty bank list gives false.
    for (int bank : banken)
        if (!sevSollBuListe(conn, QStringLiteral(" "), bank).isEmpty())
            return true;
    return false;
}

QString mietueberschussText(db::Connection& conn, int onr, int sevKnr, int eigKnr, int eigNr)
{
    QString label = KontoNrToText(eigKnr);
    // The first character of the account label is replaced by S. The check comes first because an
    // empty string has no character to replace. Further down, an owner name that is just a comma
    // counts as missing.
    if (!label.isEmpty())
        label[0] = u'S';
    const QString name = eigentuemerAnzeige(conn, onr, eigNr, einheitVonVertrag(sevKnr));
    // Without an owner name the label stands alone.
    if (!name.trimmed().isEmpty() && name.trimmed() != u",")
        label += u' ' + name;
    return QStringLiteral("Mietüberschuß  ") + label;
}

int MietueberschussSollstellen(db::Connection& conn, const QList<UeberschussVertrag>& vertraege, const QDate& stichtag,
                               const std::function<void(int index, const UeberschussVertrag&)>& vorVertrag)
{
    db::UnitOfWork uow(conn);
    db::Query lies(conn, QStringLiteral("select UEBERSCHUSS, BELEGNR, SEVBANKNR, EIGKNR, EIGNR from severtrag "
                                        "where ONR=:ONR and SEVKNR=:SEVKNR"));
    // Account 53 and status 4 are fixed in the statement, since oeffneMuUebListe selects by this
    // pair and setzeSevErstellt accepts it as open.
    db::Query neu(conn, QStringLiteral("insert into sevmieten (BNR, ONR, SEVKNR, SEVBANKNR, KNR, DATUM, BUCHDATUM, BETRAG, BELEGNR, "
                                       "TEXT, JAHRMONAT, STATUS) values (:BNR, :ONR, :SEVKNR, :SEVBANKNR, 53, :DATUM, :DATUM, "
                                       ":BETRAG, :BELEGNR, :TEXT, :JAHRMONAT, 4)"));
    db::Query vertrag(conn, QStringLiteral("update severtrag set UEBERSCHUSS=-1,BELEGNR=:BELEGNR,LETZTAUSZAHLUNG=:DT "
                                           "where ONR=:ONR and SEVKNR=:SEVKNR"));
    int anzahl = 0;
    for (int i = 0; i < vertraege.size(); ++i) {
        const UeberschussVertrag& v = vertraege[i];
        // Runs inside the open unit and before anything is written for this contract, so an
        // exception from it prevents the commit for the earlier ones too.
        if (vorVertrag)
            vorVertrag(i, v);
        lies.bind("ONR", v.onr).bind("SEVKNR", v.sevKnr);
        // A contract that no longer exists is skipped and not counted, so the returned number can
        // be smaller than the list.
        if (!lies.execFirst())
            continue;
        // The stored figure is posted as it stands and not calculated again, so bookings made
        // since it was stored are not in it.
        const Money betrag = moneyOf(lies, QStringLiteral("UEBERSCHUSS"));
        // The voucher number runs per contract: with 7 stored, the new row gets 8, and 8 is
        // written back to the contract below.
        const int belegNr = int(lies.asInt(QStringLiteral("BELEGNR"))) + 1;
        // Kept as a database value, so that a null bank number is passed on to the ledger row as
        // null.
        const db::DbValue bank = lies.value(QStringLiteral("SEVBANKNR"));
        const int eigKnr = int(lies.asInt(QStringLiteral("EIGKNR")));
        const int eigNr = int(lies.asInt(QStringLiteral("EIGNR")));
        lies.close();
        // JAHRMONAT is built from the cut-off date: March 2024 gives 2024 * 100 + 3 = 202403.
        neu.bind("BNR", conn.nextGeneratorValue(QStringLiteral("SEVMIETEN_BNR_GEN"), 1))
            .bind("ONR", v.onr)
            .bind("SEVKNR", v.sevKnr)
            .bind("SEVBANKNR", bank)
            .bind("DATUM", stichtag)
            .bind("BETRAG", betrag.toDecimal())
            .bind("BELEGNR", belegNr)
            .bind("TEXT", mietueberschussText(conn, v.onr, v.sevKnr, eigKnr, eigNr).left(70))
            .bind("JAHRMONAT", stichtag.year() * 100 + stichtag.month())
            .exec();
        // Belongs to the same unit as the insert, so the ledger row and the used-up figure are
        // committed together.
        vertrag.bind("BELEGNR", belegNr).bind("DT", stichtag).bind("ONR", v.onr).bind("SEVKNR", v.sevKnr).exec();
        ++anzahl;
    }
    uow.commit();
    return anzahl;
}

MuBankwahl muBanken(db::Connection& conn, bool transfer, bool proBlz)
{
    // Status 5 is what erstelltStatus gives a payout once its transfer exists. For a new transfer
    // just the open rows count; otherwise banks with finished ones are offered too.
    const QString bedingung = transfer ? QStringLiteral("status=4 and KNR=53") : QStringLiteral("(status=4 or status=5) and KNR=53");
    MuBankwahl w;
    db::Query q(conn, QStringLiteral("select distinct SEVBANKNR, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER from SEVMIETEN, banken "
                                     "where ") +
                          bedingung + QStringLiteral(" and sevmieten.sevbanknr=banken.nr order by SEVBANKNR"));
    QStringList codes;
    for (q.exec(); q.next();) {
        const int bank = int(q.asInt(QStringLiteral("SEVBANKNR")));
        if (proBlz) {
            // One sort code however it was typed.
            const QString blz = RemoveBlanks(q.asString(QStringLiteral("BLZ")));
            // A bank with a known code joins the existing item and skips the rest of the pass, so
            // the append at the end runs once per item and keeps both lists at the same index.
            const int i = int(codes.indexOf(blz));
            if (i >= 0) {
                w.banken[i] << bank;
                continue;
            }
            codes << blz;
            w.eintraege << q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + QStringLiteral(" (") +
                               q.asString(QStringLiteral("BLZ")).trimmed() + u')';
        } else {
            w.eintraege << q.asString(QStringLiteral("KURZBEZ")).trimmed() + QStringLiteral(" - ") +
                               q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + QStringLiteral(", Konto ") +
                               q.asString(QStringLiteral("KONTO")).trimmed() + QStringLiteral(", BLZ ") +
                               q.asString(QStringLiteral("BLZ")).trimmed() + u' ' + q.asString(QStringLiteral("INHABER")).trimmed();
        }
        w.banken << QList<int>{bank};
    }
    return w;
}

void oeffneMuUebListe(QueryDataset& liste, const QList<int>& banken)
{
    // Only positive amounts can be transferred to an owner; a posted surplus of zero or less does
    // not appear here.
    QString sql = QStringLiteral("select * from sevmieten where (STATUS=4) and (KNR=53 and Betrag>0)");
    QStringList bedingungen;
    for (int i = 0; i < banken.size(); ++i)
        bedingungen << QStringLiteral("SEVBANKNR=:BANK%1").arg(i);
    sql += banken.isEmpty() ? QStringLiteral(" and (1=0)") : QStringLiteral(" and (") + bedingungen.join(QStringLiteral(" or ")) + u')';
    // Sorted by bank first, as in uebLastSql, because schreibeSevDtausDatei forms its groups from
    // neighbouring rows.
    sql += QStringLiteral(" order by SEVBANKNR, ONR, SEVKNR, DATUM");
    liste.close();
    liste.setSql(sql);
    liste.clearParams();
    for (int i = 0; i < banken.size(); ++i)
        liste.setParam(QStringLiteral("BANK%1").arg(i), int64_t(banken[i]));
    liste.open();
}

void muUeberweisungLoeschen(db::Connection& conn, int bnr)
{
    db::UnitOfWork uow(conn);
    // A row whose transfer was already created has left status 4 and is not touched. The deleted
    // row stays on account 53 and so still counts as an expense in berechneUeberschuss.
    db::Query q(conn, QStringLiteral("update sevmieten set STATUS=2 where BNR=:BNR and STATUS=4"));
    q.bind("BNR", bnr).exec();
    uow.commit();
}

} // namespace kovaro::sev
