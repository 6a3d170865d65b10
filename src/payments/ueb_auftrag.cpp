/*
 * Builds, completes, checks and saves transfer orders, each held as a UebAuftrag and stored as one
 * row of AUFTRAG. An order starts from ausVorgabe or LeseUebAuftrag, takes its payee from
 * EmpfaengerAusKonto or EmpfaengerAusLieferant and its ordering party from FuelleAuftraggeber.
 * PruefeUebAuftrag has to be called before SpeichereUebAuftrag, which does not check the order
 * itself. The fill routines change only the order in memory; SpeichereUebAuftrag alone writes to
 * the database and leaves the commit to its caller. The other functions supply account links,
 * display lines and messages.
 */
#include "payments/ueb_auftrag.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

namespace {

// Turns the struct's 0 for "none" into a value without content for the table: 7 is bound as 7,
// while 0 and negative numbers are bound empty.
db::DbValue uebOptionalInt(int value)
{
    return value > 0 ? db::DbValue(int64_t(value)) : db::DbValue();
}

/// Name and first name with a blank between, trimmed, where the account holder is empty.
QString uebEmpfaengerName(const QString& inhaber, const QString& name, const QString& vorname)
{
    // A holder made of blanks only counts as missing. The trim in the fallback also removes the
    // separating blank when one of the two names is empty.
    if (!inhaber.trimmed().isEmpty())
        return inhaber.trimmed();
    return QString(name + u' ' + vorname).trimmed();
}

} // namespace

// Cuts the texts to the same widths SpeichereUebAuftrag uses, so the order already shows what will
// be stored: a purpose of 30 characters loses its last 3. Anr keeps its -1, so the first save
// inserts a row. The ordering account stays empty, which lets FuelleAuftraggeber fill it in later.
UebAuftrag UebAuftrag::ausVorgabe(const UeberweisungsVorgabe& v, const QDate& heute)
{
    UebAuftrag a;
    a.Datum = heute;
    a.BankNr = v.BankNr > 0 ? v.BankNr : 0;
    a.Onr = v.Onr;
    a.Knr = v.Knr;
    a.Betrag = v.Betrag;
    a.VZweck1 = v.VZweck1.left(kUebZweckLaenge);
    a.Empf = v.Empf.left(50);
    a.EmpfBank = v.EmpfBank.left(50);
    a.EmpfKonto = v.EmpfKonto.left(16);
    a.EmpfBlz = v.EmpfBlz.left(10);
    a.OP = v.OP > 0 ? v.OP : 0;
    return a;
}

// Reads the columns by name from the row the query stands on and does not move the query, so
// LeseUebAuftrag can use it for one row and LeseUebListe inside its loop. A new column of AUFTRAG
// has to be added here and in both statements of SpeichereUebAuftrag, or it is lost between
// reading and saving.
UebAuftrag UebAuftragAusZeile(const db::Query& q)
{
    UebAuftrag a;
    a.Anr = int(q.asInt(QStringLiteral("ANR")));
    a.BankNr = int(q.asInt(QStringLiteral("BANKNR")));
    a.Datum = q.asDate(QStringLiteral("DATUM"));
    a.Empf = q.asString(QStringLiteral("EMPF"));
    a.EmpfKonto = q.asString(QStringLiteral("EMPFKONTO"));
    a.EmpfBlz = q.asString(QStringLiteral("EMPFBLZ"));
    a.EmpfBank = q.asString(QStringLiteral("EMPFBANK"));
    a.Ageber = q.asString(QStringLiteral("AGEBER"));
    a.AgeberKonto = q.asString(QStringLiteral("AGEBERKONTO"));
    a.AgeberBlz = q.asString(QStringLiteral("AGEBERBLZ"));
    a.AgeberBank = q.asString(QStringLiteral("AGEBERBANK"));
    a.AgeberStr = q.asString(QStringLiteral("AGEBERSTR"));
    a.AgeberOrt = q.asString(QStringLiteral("AGEBERORT"));
    a.Betrag = moneyOf(q, QStringLiteral("BETRAG"));
    a.WSymbol = q.asString(QStringLiteral("WSYMBOL"));
    a.VZweck1 = q.asString(QStringLiteral("VZWECK1"));
    a.VZweck2 = q.asString(QStringLiteral("VZWECK2"));
    a.Drucken = q.asString(QStringLiteral("DRUCKEN"));
    a.Onr = int(q.asInt(QStringLiteral("ONR")));
    a.Knr = int(q.asInt(QStringLiteral("KNR")));
    a.OP = int(q.asInt(QStringLiteral("OP")));
    return a;
}

// Searches by ANR alone, without the AART = 1 condition that the list in LeseUebListe sets.
std::optional<UebAuftrag> LeseUebAuftrag(db::Connection& conn, int anr)
{
    db::Query q(conn, QStringLiteral("SELECT * FROM AUFTRAG WHERE ANR = :ANR"));
    q.bind("ANR", anr);
    if (!q.execFirst())
        return std::nullopt;
    // The row is copied into the order before the query is closed.
    UebAuftrag a = UebAuftragAusZeile(q);
    q.close();
    return a;
}

// The order of the tests matters: the sign is tested before printed forms are let through. With
// UebModus::Formular an amount of 0.00 and an empty payee pass, but -5.00 is refused; in the other
// modes 0.00 is refused as incomplete. Fields holding only blanks count as empty.
std::optional<QString> PruefeUebAuftrag(const UebAuftrag& a, UebModus modus)
{
    // A DTAUS record cannot carry a sign, and a printed form has no place for one either.
    if (a.Betrag < Money())
        return QStringLiteral("Der Betrag einer Überweisung muss größer als 0 sein.");
    if (modus == UebModus::Formular)
        return std::nullopt;
    if (a.Empf.trimmed().isEmpty() || a.EmpfBank.trimmed().isEmpty() || a.EmpfBlz.trimmed().isEmpty() ||
        a.EmpfKonto.trimmed().isEmpty() || a.Betrag.isZero())
        return QStringLiteral("Die Überweisung ist unvollständig. Bitte füllen Sie die Felder Empfänger, BLZ, "
                              "Konto-Nr., Kreditinstitut und Betrag vollständig aus.");
    return std::nullopt;
}

// Changes the caller's order as well as the table: afterwards it carries its number, the currency
// symbol cut to 5 characters, DRUCKEN 'J' and a valid date. The widths applied while binding
// affect the stored row only, so longer texts stay uncut in the struct.
int SpeichereUebAuftrag(db::Connection& conn, UebAuftrag& a, const QString& waehrung)
{
    // Kept in a variable because a.Anr is about to be filled; testing it again below would choose
    // the UPDATE for a new order too.
    const bool neu = a.Anr <= 0;
    if (neu)
        a.Anr = int(conn.nextGeneratorValue(QStringLiteral("AUFTRAG_ANR_GEN")));
    a.WSymbol = waehrung.left(5);
    // Saving always puts the order back among those to be output, even when an earlier run had set
    // it to 'N'.
    a.Drucken = QStringLiteral("J");
    if (!a.Datum.isValid())
        a.Datum = QDate::currentDate();
    // Both statements use the same parameter names, so one chain of binds serves them. AART is
    // written as 1 on insert and left alone by the update.
    db::Query q(conn,
                neu ? QStringLiteral(
                          "INSERT INTO AUFTRAG (ANR, AART, BANKNR, DATUM, EMPF, EMPFKONTO, EMPFBLZ, EMPFBANK, AGEBER, "
                          "AGEBERKONTO, AGEBERBLZ, AGEBERBANK, AGEBERSTR, AGEBERORT, BETRAG, WSYMBOL, VZWECK1, VZWECK2, "
                          "DRUCKEN, ONR, KNR, OP) VALUES (:ANR, 1, :BANKNR, :DATUM, :EMPF, :EMPFKONTO, :EMPFBLZ, "
                          ":EMPFBANK, :AGEBER, :AGEBERKONTO, :AGEBERBLZ, :AGEBERBANK, :AGEBERSTR, :AGEBERORT, :BETRAG, "
                          ":WSYMBOL, :VZWECK1, :VZWECK2, :DRUCKEN, :ONR, :KNR, :OP)")
                    : QStringLiteral(
                          "UPDATE AUFTRAG SET BANKNR = :BANKNR, DATUM = :DATUM, EMPF = :EMPF, EMPFKONTO = :EMPFKONTO, "
                          "EMPFBLZ = :EMPFBLZ, EMPFBANK = :EMPFBANK, AGEBER = :AGEBER, AGEBERKONTO = :AGEBERKONTO, "
                          "AGEBERBLZ = :AGEBERBLZ, AGEBERBANK = :AGEBERBANK, AGEBERSTR = :AGEBERSTR, AGEBERORT = "
                          ":AGEBERORT, BETRAG = :BETRAG, WSYMBOL = :WSYMBOL, VZWECK1 = :VZWECK1, VZWECK2 = :VZWECK2, "
                          "DRUCKEN = :DRUCKEN, ONR = :ONR, KNR = :KNR, OP = :OP WHERE ANR = :ANR"));
    q.bind("ANR", a.Anr)
        .bind("BANKNR", uebOptionalInt(a.BankNr))
        .bind("DATUM", a.Datum)
        .bind("EMPF", a.Empf.left(50))
        .bind("EMPFKONTO", a.EmpfKonto.left(16))
        .bind("EMPFBLZ", a.EmpfBlz.left(10))
        .bind("EMPFBANK", a.EmpfBank.left(50))
        .bind("AGEBER", a.Ageber.left(50))
        .bind("AGEBERKONTO", a.AgeberKonto.left(16))
        .bind("AGEBERBLZ", a.AgeberBlz.left(10))
        .bind("AGEBERBANK", a.AgeberBank.left(50))
        .bind("AGEBERSTR", a.AgeberStr.left(50))
        .bind("AGEBERORT", a.AgeberOrt.left(50))
        .bind("BETRAG", a.Betrag.toDecimal())
        .bind("WSYMBOL", a.WSymbol)
        .bind("VZWECK1", a.VZweck1.left(kUebZweckLaenge))
        .bind("VZWECK2", a.VZweck2.left(kUebZweckLaenge))
        .bind("DRUCKEN", a.Drucken)
        .bind("ONR", uebOptionalInt(a.Onr))
        .bind("KNR", uebOptionalInt(a.Knr))
        .bind("OP", uebOptionalInt(a.OP));
    q.exec();
    return a.Anr;
}

// An ordering account that is already filled wins over bankNr, so an order keeps the account it
// was saved with.
void FuelleAuftraggeber(db::Connection& conn, UebAuftrag& a, UebModus modus, bool auftraggeberAngehakt, int bankNr)
{
    // Only printed forms can go without an ordering party; in the other modes the box has no
    // effect.
    if (modus == UebModus::Formular && !auftraggeberAngehakt) {
        a.Ageber.clear();
        a.AgeberBank.clear();
        a.AgeberBlz.clear();
        a.AgeberKonto.clear();
        return;
    }
    if (!a.AgeberKonto.trimmed().isEmpty())
        return;
    db::Query q(conn, QStringLiteral("SELECT INHABER, BEZEICHNUNG, BLZ, KONTO, STR, PLZORT FROM BANKEN WHERE NR = :IONR"));
    q.bind("IONR", bankNr);
    // An unknown bank leaves the order as it was, including its BankNr.
    if (!q.execFirst())
        return;
    // The number changes together with the bank's data, because LeseUebListe selects and sorts the
    // orders by BANKNR.
    a.BankNr = bankNr;
    a.Ageber = q.asString(QStringLiteral("INHABER"));
    a.AgeberBank = q.asString(QStringLiteral("BEZEICHNUNG"));
    a.AgeberBlz = q.asString(QStringLiteral("BLZ"));
    a.AgeberKonto = q.asString(QStringLiteral("KONTO"));
    a.AgeberStr = q.asString(QStringLiteral("STR"));
    a.AgeberOrt = q.asString(QStringLiteral("PLZORT"));
    q.close();
}

QString AuftraggeberZeile(const UebAuftrag& a)
{
    if (a.Ageber.isEmpty() && a.AgeberBank.isEmpty() && a.AgeberKonto.isEmpty())
        return QString();
    return a.Ageber + QStringLiteral(", ") + a.AgeberBank + QStringLiteral(", Konto ") + a.AgeberKonto;
}

// Numbers above 199999 are looked up among the owners, whose address row is joined through EIGNR;
// 199999 and below among the residents. Both queries give their columns the same aliases, so the
// code after them needs no second distinction.
bool EmpfaengerAusKonto(db::Connection& conn, UebAuftrag& a, int onr, int knr)
{
    a.OP = 0;
    db::Query q(conn, knr > 199999
                          ? QStringLiteral("SELECT A.EKONTOINH AS INHABER, A.EBLZ AS BLZ, A.EBANK AS BANK, A.EKONTO AS "
                                           "KONTO, A.ENAME AS NAME, A.EVNAME AS VORNAME FROM EIGENTUEMER E JOIN EIGADR A "
                                           "ON A.EIGNR = E.EIGNR WHERE E.ONR = :ONR AND E.KNR = :KNR")
                          : QStringLiteral("SELECT BKONTOINH AS INHABER, BNAME AS NAME, BVNAME AS VORNAME, BKONTO AS "
                                           "KONTO, BBLZ AS BLZ, BBANK AS BANK FROM BEWOHNER WHERE ONR = :ONR AND KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    // The assignment is set before the lookup. When no person is found and the result is false,
    // Onr and Knr are therefore already the new ones and OP is 0, while the payee fields keep
    // their old content.
    a.Onr = onr;
    a.Knr = knr;
    if (!q.execFirst())
        return false;
    a.Empf = uebEmpfaengerName(q.asString(QStringLiteral("INHABER")), q.asString(QStringLiteral("NAME")),
                               q.asString(QStringLiteral("VORNAME")))
                 .left(50);
    a.EmpfBank = q.asString(QStringLiteral("BANK")).trimmed();
    a.EmpfKonto = q.asString(QStringLiteral("KONTO")).trimmed();
    a.EmpfBlz = q.asString(QStringLiteral("BLZ")).trimmed();
    q.close();
    return true;
}

// Unlike EmpfaengerAusKonto, this changes nothing when the contact is not found, and it never sets
// Onr and Knr. The account links come separately from LieferantZuordnungen, since a contact can
// have none or several.
bool EmpfaengerAusLieferant(db::Connection& conn, UebAuftrag& a, int lnr)
{
    db::Query q(conn, QStringLiteral("SELECT KONTOINH, NAME, VORNAME, BANK, KONTO, BLZ FROM LIEFERAN WHERE KNR = :KNR"));
    q.bind("KNR", lnr);
    if (!q.execFirst())
        return false;
    a.OP = 0;
    const QString inhaber = q.asString(QStringLiteral("KONTOINH")).trimmed();
    // Here the first name comes before the name, the reverse of uebEmpfaengerName. Each part is
    // trimmed on its own, and the outer trim covers a missing one.
    a.Empf = (inhaber.isEmpty() ? QString(q.asString(QStringLiteral("VORNAME")).trimmed() + u' ' +
                                          q.asString(QStringLiteral("NAME")).trimmed())
                                          .trimmed()
                                : inhaber)
                 .left(50);
    a.EmpfBank = q.asString(QStringLiteral("BANK")).trimmed();
    a.EmpfKonto = q.asString(QStringLiteral("KONTO")).trimmed();
    a.EmpfBlz = q.asString(QStringLiteral("BLZ")).trimmed();
    q.close();
    return true;
}

QList<std::pair<int, int>> LieferantZuordnungen(db::Connection& conn, int lnr)
{
    QList<std::pair<int, int>> links;
    db::Query q(conn, QStringLiteral("SELECT ONR, KNR FROM LIEFONRKNR WHERE LNR = :LNR ORDER BY ONR, KNR"));
    q.bind("LNR", lnr);
    for (q.exec(); q.next();)
        links.append({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR")))});
    return links;
}

// Both numbers must be above 0 to count as an assignment. The house number is padded to three
// digits: 7 gives "007", while 1234 stays as it is. If the account does not exist, the line ends
// after the dash.
QString UebZuordnungsZeile(db::Connection& conn, int onr, int knr)
{
    if (onr <= 0 || knr <= 0)
        return QStringLiteral("Noch nicht zugeordnet");
    db::Query q(conn, QStringLiteral("SELECT KNRSTR, KBEZ FROM KONTEN WHERE ONR = :IONR AND KNR = :IKNR"));
    q.bind("IONR", onr).bind("IKNR", knr);
    QString konto;
    if (q.execFirst())
        konto = q.asString(QStringLiteral("KNRSTR")) + u' ' + q.asString(QStringLiteral("KBEZ"));
    q.close();
    return QStringLiteral("Haus ") + QString::number(onr).rightJustified(3, u'0') + QStringLiteral(" - ") + konto;
}

// Belongs to an empty result of LieferantZuordnungen.
QString UebLieferantOhneKonto()
{
    return QStringLiteral("Dem ausgewählten Lieferanten ist noch kein Konto zugeordnet.\n\nKlicken Sie anschliessend im "
                          "Bereich \"Zuordnen zu\" den Schalter \"Hinzufügen\" und ordnen Sie diesem Lieferanten "
                          "mindestens ein Sachkonto zu.\n\nHinweis: Diese Zuordnung wird beim Buchen der Überweisung im "
                          "Bankingmodul benötigt.");
}

// Belongs to a result of LieferantZuordnungen with more than one pair, where the user has to
// choose.
QString UebLieferantMehrereKonten()
{
    return QStringLiteral("Dem ausgewählten Lieferanten sind mehrere Konten zugeordnet.\n\nKlicken Sie anschliessend im "
                          "Bereich \"Zuordnen zu\" das gewünschte Sachkonto an.\n\nHinweis: Diese Zuordnung wird beim "
                          "Buchen der Überweisung im Bankingmodul benötigt.");
}

} // namespace kovaro
