/*
 * Creates and changes single rows of the contract ledger by hand and supplies the values and
 * checks a dialog needs for them. A new line starts from the contract list and the proposed bank
 * and voucher number; legeManSollAn then derives its status, writes it and moves the voucher
 * counter in one committed unit of work. An existing row is read with leseSevMietenZeile and
 * handed back to aendereSollstellung with the changes, because the old row decides which columns
 * stay NULL. That second path does not commit.
 */
#include "lettingmanagement/sev_man_soll.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/konto_nummer.h"
#include "lettingmanagement/sev_vertrag.h"

#include <cmath>

namespace kovaro::sev {

// The join drops contracts whose owner has no address row; a house without matches gives an empty
// list.
QList<ManSollVertrag> manSollVertraege(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select onr, sevknr, ename, evname, belegnr, sevbanknr from severtrag, eigadr "
                                     "where ONR=:ONR and eigadr.eignr=severtrag.eignr order by sevknr"));
    q.bind("ONR", onr);
    QList<ManSollVertrag> liste;
    for (q.exec(); q.next();) {
        const int sevKnr = int(q.asInt("SEVKNR"));
        liste.push_back({sevKnr, KontoNrToText(sevKnr) + u' ' + q.asString("ENAME") + u' ' + q.asString("EVNAME")});
    }
    return liste;
}

VertragsVorgaben vertragsVorgaben(db::Connection& conn, int onr, int sevKnr)
{
    VertragsVorgaben v;
    try {
        db::Query q(conn, QStringLiteral("select SEVBANKNR, BELEGNR from severtrag where ONR=:ONR and SEVKNR=:SEVKNR"));
        q.bind("ONR", onr).bind("SEVKNR", sevKnr);
        if (q.execFirst()) {
            v.sevBankNr = int(q.asInt("SEVBANKNR"));
            // The contract stores the last number used, so 41 proposes 42. A contract that is not
            // found keeps the defaults, bank 0 and voucher 1.
            v.belegNr = int(q.asInt("BELEGNR")) + 1;
        }
    } catch (const std::exception&) {
        // Only a proposal: without it the dialog starts from voucher 1.
    }
    return v;
}

// The order of the checks decides. Direct bookings come first, so account 52 is posted even with
// the transfer switch set. On the expense side a transfer is open, and anything else counts as
// created, except a withdrawal on KtoEntnahmen, which stays open. The income side ignores both
// switches.
int manSollStatus(int knr, bool ueberweisung, bool ausRuecklage)
{
    if (istDirektbuchung(knr))
        return StatusGebucht;
    if (knr < kErstesEinnahmeKonto) {
        if (ueberweisung)
            return ausRuecklage ? StatusOffenAusRuecklage : StatusOffen;
        // Tested before the account, so a withdrawal taken from the reserve without a transfer
        // gets this status and not the open one.
        if (ausRuecklage)
            return StatusErstelltAusRuecklage;
        return knr == KtoEntnahmen ? StatusOffen : StatusErstellt;
    }
    return knr == KtoGarantiegeber ? StatusOffen : StatusErstellt;
}

// Switches only between the two members of a pair, so applying the same setting twice changes
// nothing, and a posted row (10) or a NULL status (-1) passes through untouched.
int ruecklageStatus(int status, bool ausRuecklage)
{
    if (ausRuecklage) {
        if (status == StatusOffen)
            return StatusOffenAusRuecklage;
        if (status == StatusErstellt)
            return StatusErstelltAusRuecklage;
    } else {
        if (status == StatusOffenAusRuecklage)
            return StatusOffen;
        if (status == StatusErstelltAusRuecklage)
            return StatusErstellt;
    }
    return status;
}

// There is no filter on status or date, so rows on account 52 count as soon as they are in the
// ledger.
Money sonderruecklageStand(db::Connection& conn, int onr, int sevKnr)
{
    db::Query q(conn, QStringLiteral("select sum(betrag) as Betrag from sevmieten where ONR=:ONR and SEVKNR=:SEVKNR and KNR=52"));
    q.bind("ONR", onr).bind("SEVKNR", sevKnr);
    return q.execFirst() ? Money::fromDecimal(q.asDecimal("BETRAG")) : Money();
}

Money mwstAnteil(Money betrag, double prozent)
{
    if (betrag.isZero())
        return Money();
    const double a = betrag.toDouble();
    // Takes the net amount off the gross one: 119 at 19 percent is 119 - 119 / 1.19 = 19. Taking
    // 19 percent of 119 directly would give 22.61.
    return Money::fromDouble(a - a / (prozent / 100.0 + 1.0));
}

QString mwstLabel(Money mwst, int land, const QString& geldSymbol)
{
    const QString zeichen = land == 1 || land == 2 ? QStringLiteral("€") : geldSymbol;
    return u' ' + FormatFloat(QStringLiteral(",0.00"), mwst.toDouble()) + u' ' + zeichen;
}

// Unreadable text and a typed 0 give the same result, so a caller that must tell them apart has to
// check the text itself.
Money sevBetrag(const QString& text)
{
    try {
        return Money::parse(text);
    } catch (const std::exception&) {
        return Money();
    }
}

// Stepping down from 1 lands on 0 and therefore stays at 1, which keeps the buttons off the value
// that legeManSollAn treats as no voucher number.
int belegNrSchritt(int nr, int schritt)
{
    const int n = nr + schritt;
    return n == 0 ? 1 : n;
}

QString sevDatumFehler(const QString& text)
{
    // The strict parse also rejects impossible days such as 31.02.2024. The range is tested
    // afterwards, includes both end dates and has its own message.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJJJ\" ein.");
    if (d < QDate(1882, 1, 2) || d > QDate(2100, 1, 2))
        return QStringLiteral("Das Datum ") + text.trimmed() +
               QStringLiteral(" ist kein gültiges Datum. Bitte ein gültiges Datum eingeben.");
    return QString();
}

int legeManSollAn(db::Connection& conn, const ManSollZeile& z)
{
    db::UnitOfWork uow(conn);
    // The number is drawn before the insert so that it can be returned without reading the row
    // back.
    const int bnr = int(conn.nextGeneratorValue(QStringLiteral("SEVMIETEN_BNR_GEN")));
    db::Query q(conn, QStringLiteral("insert into SEVMIETEN (BNR, ONR, SEVKNR, KNR, SEVBANKNR, DATUM, BUCHDATUM, BETRAG, "
                                     "BELEGNR, TEXT, JAHRMONAT, MWST, STATUS, LIEFKNR) values (:BNR, :ONR, :SEVKNR, :KNR, "
                                     ":SEVBANKNR, :DATUM, :BUCHDATUM, :BETRAG, :BELEGNR, :TEXT, :JAHRMONAT, :MWST, :STATUS, "
                                     ":LIEFKNR)"));
    const int status = manSollStatus(z.knr, z.ueberweisung, z.ausRuecklage);
    q.bind("BNR", bnr).bind("ONR", z.onr).bind("SEVKNR", z.sevKnr).bind("KNR", z.knr).bind("SEVBANKNR", z.sevBankNr);
    q.bind("DATUM", z.datum);
    // Goes with the status: direct bookings are posted at once and need a posting date. Other rows
    // keep NULL, and so stay out of the account statement, which selects by BUCHDATUM.
    if (istDirektbuchung(z.knr))
        q.bind("BUCHDATUM", z.datum);
    else
        q.bindNull("BUCHDATUM");
    q.bind("BETRAG", z.betrag.toDecimal()).bind("BELEGNR", z.belegNr).bind("TEXT", z.text.left(70));
    // Year and month in one sortable number: 15 March 2024 gives 202403.
    q.bind("JAHRMONAT", z.datum.year() * 100 + z.datum.month());
    q.bind("MWST", db::Decimal{int64_t(std::llround(z.mwst * 100)), 2}).bind("STATUS", status);
    // The supplier is kept only for an expense paid by transfer. On account 60, for example, a
    // supplier number passed in is ignored and NULL is stored.
    const bool mitLieferant = z.knr < kErstesEinnahmeKonto && z.ueberweisung && z.liefKnr >= 0 && !istDirektbuchung(z.knr);
    if (mitLieferant)
        q.bind("LIEFKNR", z.liefKnr);
    else
        q.bindNull("LIEFKNR");
    q.exec();
    // The counter takes the number as entered, so after voucher 7 vertragsVorgaben proposes 8.
    // With 0 or less it stays as it was.
    if (z.belegNr > 0) {
        db::Query u(conn, QStringLiteral("update severtrag set belegnr=:belegnr where onr=:onr and sevknr=:sevknr"));
        u.bind("belegnr", z.belegNr).bind("onr", z.onr).bind("sevknr", z.sevKnr).exec();
    }
    uow.commit();
    return bnr;
}

std::optional<SevMietenZeile> leseSevMietenZeile(db::Connection& conn, int bnr)
{
    db::Query q(conn, QStringLiteral("select * from sevmieten where BNR=:BNR"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        return std::nullopt;
    SevMietenZeile z;
    z.bnr = bnr;
    z.onr = int(q.asInt("ONR"));
    z.sevKnr = int(q.asInt("SEVKNR"));
    z.knr = int(q.asInt("KNR"));
    z.sevBankNr = int(q.asInt("SEVBANKNR"));
    // NULL becomes -1 because 0 is a status of its own; aendereSollstellung turns -1 back into
    // NULL.
    z.status = q.isNull("STATUS") ? -1 : int(q.asInt("STATUS"));
    z.belegNr = int(q.asInt("BELEGNR"));
    z.liefKnr = int(q.asInt("LIEFKNR"));
    z.betrag = Money::fromDecimal(q.asDecimal("BETRAG"));
    z.mwst = q.asDouble("MWST");
    z.text = q.asString("TEXT");
    z.datum = q.asDate("DATUM");
    z.buchDatum = q.isNull("BUCHDATUM") ? QDate() : q.asDate("BUCHDATUM");
    return z;
}

// Expects the row as leseSevMietenZeile returned it: its posting date, VAT rate and status decide
// what is written, and its BNR selects the row.
void aendereSollstellung(db::Connection& conn, const SevMietenZeile& zeile, const SollAenderung& a)
{
    db::Query q(conn, QStringLiteral("update sevmieten set DATUM=:DATUM, BUCHDATUM=:BUCHDATUM, BETRAG=:BETRAG, "
                                     "BELEGNR=:BELEGNR, TEXT=:TEXT, JAHRMONAT=:JAHRMONAT, MWST=:MWST, STATUS=:STATUS "
                                     "where BNR=:BNR"));
    q.bind("DATUM", a.datum);
    // A posted row moves its posting date along with the new date; an unposted one must stay NULL,
    // or it would look posted.
    if (zeile.buchDatum.isValid())
        q.bind("BUCHDATUM", a.datum);
    else
        q.bindNull("BUCHDATUM");
    q.bind("BETRAG", a.betrag.toDecimal()).bind("BELEGNR", a.belegNr).bind("TEXT", a.text.left(70));
    q.bind("JAHRMONAT", a.datum.year() * 100 + a.datum.month());
    const double mwst = a.mwst > 0 ? a.mwst : zeile.mwst;
    q.bind("MWST", db::Decimal{int64_t(std::llround(mwst * 100)), 2});
    // Without the switch the old status is written back unchanged, so a posted row stays posted.
    const int status = a.ruecklageSchalter ? ruecklageStatus(zeile.status, a.ausRuecklage) : zeile.status;
    if (status < 0)
        q.bindNull("STATUS");
    else
        q.bind("STATUS", status);
    q.bind("BNR", zeile.bnr);
    q.exec();
}

QString sevBankText(db::Connection& conn, int bankNr)
{
    db::Query q(conn, QStringLiteral("select KURZBEZ, KONTO, BLZ, BEZEICHNUNG from banken where NR=:NR"));
    q.bind("NR", bankNr);
    // An unknown bank number gives an empty text rather than separators without values.
    if (!q.execFirst())
        return QString();
    return q.asString("KURZBEZ") + QStringLiteral(" -> Kto. ") + q.asString("KONTO") + QStringLiteral(", BLZ ") +
           q.asString("BLZ") + QStringLiteral(", ") + q.asString("BEZEICHNUNG");
}

} // namespace kovaro::sev
