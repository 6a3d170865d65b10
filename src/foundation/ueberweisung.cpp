/*
 * Writes a transfer order for an amount paid from a house's bank account to one of its owners or
 * residents. The data is gathered in steps that build on each other: the house gives the bank
 * number, the bank gives the payer's details, and the account number decides in which table the
 * payee is found. Only when the payee's details are complete is an order number drawn and the row
 * inserted. The result false means that nothing was written; database errors are not caught here.
 */
#include "foundation/ueberweisung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QDate>

namespace kovaro {

namespace {

// Cuts without notice: a purpose of 40 characters keeps its first 27 in the order.
QString truncated(const QString& s, int length)
{
    return s.left(length);
}

} // namespace

bool UeberweisungsAuftraege::Erzeugen(int onr, int knr, Money betrag, const QString& verwendungszweck, int opnr,
                                      const QString& waehrung)
{
    db::Connection& c = m_conn;
    db::Query house(c, QStringLiteral("SELECT LEVBANKNR, LEVBANKNR2, BSONST FROM OBJEKTE WHERE ONR = :ONR"));
    house.bind("ONR", onr);
    int bank = 0;
    // The second bank account applies only if BSONST is 2 and the account number is above 199999,
    // for example 200001. Account 100001 in the same house uses LEVBANKNR. An unknown house leaves
    // the bank number at 0.
    if (house.execFirst())
        bank = int(house.asInt(house.asInt("BSONST") == 2 && knr > 199999 ? QStringLiteral("LEVBANKNR2")
                                                                            : QStringLiteral("LEVBANKNR")));
    house.close();

    QString ageber, agKonto, agBlz, agBank;
    db::Query b(c, QStringLiteral("SELECT INHABER, KONTO, BLZ, BEZEICHNUNG FROM BANKEN WHERE NR = :NR"));
    b.bind("NR", bank);
    if (b.execFirst()) {
        ageber = b.asString("INHABER");
        agKonto = b.asString("KONTO");
        agBlz = b.asString("BLZ");
        agBank = b.asString("BEZEICHNUNG");
    }
    b.close();

    // The payee's bank data: an owner's from his address, a resident's from his own row.
    QString inhaber, name, vorname, empfBank, empfBlz, empfKonto;
    // Both statements rename their columns to the same six names, so the reading below need not
    // know which table answered. The limit 199999 must match the one used for the bank above.
    db::Query payee(c, knr > 199999
                           ? QStringLiteral("SELECT A.EKONTOINH AS INHABER, A.ENAME AS NAME, A.EVNAME AS VORNAME, A.EBANK "
                                            "AS BANK, A.EBLZ AS BLZ, A.EKONTO AS KONTO FROM EIGENTUEMER E JOIN EIGADR A "
                                            "ON A.EIGNR = E.EIGNR WHERE E.ONR = :IONR AND E.KNR = :IKNR")
                           : QStringLiteral("SELECT BKONTOINH AS INHABER, BNAME AS NAME, BVNAME AS VORNAME, BBANK AS "
                                            "BANK, BBLZ AS BLZ, BKONTO AS KONTO FROM BEWOHNER WHERE ONR = :IONR AND "
                                            "KNR = :IKNR"));
    payee.bind("IONR", onr).bind("IKNR", knr);
    if (payee.execFirst()) {
        inhaber = payee.asString("INHABER");
        name = payee.asString("NAME");
        vorname = payee.asString("VORNAME");
        empfBank = payee.asString("BANK");
        empfBlz = payee.asString("BLZ");
        empfKonto = payee.asString("KONTO");
    }
    payee.close();
    // The payee is the account holder, else the person; name and first name with a blank between.
    const QString empf = truncated(!inhaber.trimmed().isEmpty() ? inhaber : QString(name + u' ' + vorname).trimmed(), 50);
    // Checked before the generator is asked, so an incomplete payee uses up no order number.
    // Blanks count as missing. The payer's details are not part of this check.
    if (empf.trimmed().isEmpty() || empfKonto.trimmed().isEmpty() || empfBlz.trimmed().isEmpty() ||
        empfBank.trimmed().isEmpty())
        return false;

    const int64_t anr = c.nextGeneratorValue(QStringLiteral("AUFTRAG_ANR_GEN"));
    db::Query ins(c, QStringLiteral(
                         "INSERT INTO AUFTRAG (ANR, DATUM, AGEBER, AGEBERKONTO, AGEBERBLZ, AGEBERBANK, WSYMBOL, BANKNR, "
                         "EMPF, EMPFBANK, EMPFBLZ, EMPFKONTO, BETRAG, VZWECK1, AART, ONR, KNR, OP, DRUCKEN) VALUES (:ANR, "
                         ":DATUM, :AGEBER, :AGEBERKONTO, :AGEBERBLZ, :AGEBERBANK, :WSYMBOL, :BANKNR, :EMPF, :EMPFBANK, "
                         ":EMPFBLZ, :EMPFKONTO, :BETRAG, :VZWECK1, 1, :ONR, :KNR, :OP, 'J')"));
    // An open item number of 0 or less is stored as NULL, meaning the order refers to none.
    ins.bind("ANR", anr)
        .bind("DATUM", QDate::currentDate())
        .bind("AGEBER", ageber)
        .bind("AGEBERKONTO", agKonto)
        .bind("AGEBERBLZ", agBlz)
        .bind("AGEBERBANK", agBank)
        .bind("WSYMBOL", truncated(waehrung, 5))
        .bind("BANKNR", bank)
        .bind("EMPF", empf)
        .bind("EMPFBANK", truncated(empfBank, 50))
        .bind("EMPFBLZ", empfBlz)
        .bind("EMPFKONTO", empfKonto)
        .bind("BETRAG", betrag.toDecimal())
        .bind("VZWECK1", truncated(verwendungszweck, 27))
        .bind("ONR", onr)
        .bind("KNR", knr)
        .bind("OP", opnr > 0 ? db::DbValue(int64_t(opnr)) : db::DbValue());
    ins.exec();
    return true;
}

} // namespace kovaro
