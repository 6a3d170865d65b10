/*
 * Holds the data access and the rules behind an entry form for postings. The database functions
 * work on the connection they are given and leave the commit to the caller; the others need no
 * database. The date rules build on each other: the check yields an error kind, the message turns
 * that kind into text, and the start date runs the remembered text through the same check. The two
 * turnover functions settle the sign of an amount.
 */
#include "bookkeeping/buchen_formular.h"

#include "bookkeeping/konto_klassen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QStringList>

namespace kovaro::BuchenFormular {

using db::Query;

namespace {

Money betragAbs(const Money& b)
{
    return b < Money() ? -b : b;
}

} // namespace

std::optional<BankDaten> LeseBankDaten(db::Connection& conn, int bankNr)
{
    Query q(conn, QStringLiteral("select KSTAND, KAUSZUGNR, KAUSZUGBLATT, ART from banken where NR = :INR"));
    if (!q.bind("INR", bankNr).execFirst())
        return std::nullopt;
    BankDaten b;
    b.KStand = Money::fromDecimal(q.asDecimal(QStringLiteral("KSTAND")));
    b.KAuszugNr = int(q.asInt(QStringLiteral("KAUSZUGNR")));
    b.KAuszugBlatt = int(q.asInt(QStringLiteral("KAUSZUGBLATT")));
    b.Art = int(q.asInt(QStringLiteral("ART")));
    q.close();
    return b;
}

void SchreibeKAuszug(db::Connection& conn, int bankNr, int nr, int blatt)
{
    Query q(conn, QStringLiteral("update banken set KAUSZUGNR = :NR, KAUSZUGBLATT = :BLATT where NR = :BANK"));
    q.bind("NR", nr).bind("BLATT", blatt).bind("BANK", bankNr).exec();
}

QList<int> HaeuserMitBank(db::Connection& conn, int bankNr)
{
    QList<int> out;
    Query q(conn, QStringLiteral("select distinct onr from objbanken where banknr = :BANKNR order by onr"));
    q.bind("BANKNR", bankNr).exec();
    while (q.next())
        out << int(q.asInt(QStringLiteral("ONR")));
    return out;
}

QString HausNichtWaehlbar(int onr, bool einfach, const QList<int>& haeuser)
{
    QStringList liste;
    for (int h : haeuser)
        liste << QString::number(h);
    const QString n = QString::number(onr);
    if (einfach)
        return QStringLiteral("Haus ") + n
               + QStringLiteral(" kann nicht ausgewählt werden, da dieses Haus nicht der ausgewählten Bank zugeordnet ist.")
               + QStringLiteral("\rFolgende Häuser können ausgewählt werden: ") + liste.join(QStringLiteral(", "));
    return QStringLiteral("Haus ") + n
           + QStringLiteral(" kann nicht ausgewählt werden, da kein gemeinsames Bankkonto für die spätere Zahlung vorhanden. ")
           + QStringLiteral("\rFolgende Häuser können ausgewählt werden: ") + liste.join(QStringLiteral(", "));
}

QList<OffenerPosten> LeseKontoOP(db::Connection& conn, int onr, int knr, const QString& isSoll, int bankNr)
{
    QList<OffenerPosten> out;
    Query q(conn, QStringLiteral("select * from OFFENE_SOLLSTELLUNGEN_KONTO (:IONR, :IKNR, :ISSOLL, :BANKNR)"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("ISSOLL", isSoll).bind("BANKNR", bankNr).exec();
    while (q.next()) {
        OffenerPosten p;
        p.Datum = q.asDate(QStringLiteral("DATUM"));
        p.Text = q.asString(QStringLiteral("TEXT")).trimmed();
        // NULL leaves the amount unset, which a caller can tell from an item of 0.
        if (!q.isNull(QStringLiteral("OPBETRAG")))
            p.Betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("OPBETRAG")));
        p.KnrOP = int(q.asInt(QStringLiteral("KNROP"), -1));
        p.Bnr = int(q.asInt(QStringLiteral("BNR"), -1));
        p.Split = !q.isNull(QStringLiteral("SPLITNR"));
        out << p;
    }
    return out;
}

DatumFehler PruefeDatum(const QString& text, QDate& datum)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    // The second pattern takes days and months without a leading zero, so 5.3.2024 passes as well
    // as 05.03.2024.
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        return DatumFehler::KeinDatum;
    if (d < DatumMin || d > DatumMax)
        return DatumFehler::AusserhalbBereich;
    // Reached after both refusals, so the caller's date keeps its old value when the text is
    // refused.
    datum = d;
    return DatumFehler::Keiner;
}

QString DatumMeldung(DatumFehler fehler, const QString& text)
{
    if (fehler == DatumFehler::AusserhalbBereich)
        return QStringLiteral("Das Datum ") + text + QStringLiteral(" ist kein gültiges Datum. Bitte ein gültiges Datum eingeben.");
    return QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJJJ\" ein.");
}

QDate StartDatum(bool buchDatum, QString& letztDatum, const QDate& heute)
{
    if (!buchDatum || letztDatum.trimmed().isEmpty())
        return heute;
    QDate d;
    if (PruefeDatum(letztDatum, d) != DatumFehler::Keiner) {
        // Text that fails the check, such as 31.02.2024, is replaced for the caller too, so the
        // remembered date is valid from then on; an empty one is left as it is.
        letztDatum = heute.toString(QStringLiteral("dd.MM.yyyy"));
        return heute;
    }
    return d;
}

int ZaehlerSchritt(int nr, int delta)
{
    const int r = nr + delta;
    return r <= 0 ? 1 : r;
}

int BankIndex(const QList<int>& nummern, int bankNr)
{
    return int(nummern.indexOf(bankNr));
}

BetragAusrichtung AlignBetragToUmsatz(const Umsatz& u, int sollKlasse, int habenKlasse, bool ausgabe, const Money& betrag)
{
    BetragAusrichtung r{ausgabe, betrag};
    if (!u.Soll()) {
        // The counter class is the side that is not the bank. Money coming in on class 1 or 71 is
        // a negative expense: 50 in with debit 20 and credit 71 gives Ausgabe and -50.
        const int c = habenKlasse == 20 ? sollKlasse : habenKlasse;
        if (c == 1 || c == 71) {
            r.Ausgabe = true;
            r.Betrag = -u.Betrag;
        } else if ((c == 19 || KontoKlasse::Debitor(c)) && ausgabe) {
            r.Ausgabe = false;
            r.Betrag = u.Betrag;
        }
        return r;
    }
    // Money going out is the mirror image, with class 24 added to the expense side: debit 71 and
    // credit 20 with 50 gives Ausgabe and 50. Classes outside both branches keep the entry's own
    // choice and amount.
    const int c = sollKlasse == 20 ? habenKlasse : sollKlasse;
    if (c == 1 || c == 24 || c == 71) {
        r.Ausgabe = true;
        r.Betrag = u.Betrag;
    } else if ((c == 19 || KontoKlasse::Debitor(c)) && (sollKlasse == 20 || ausgabe)) {
        // Money going out to a debtor is a negative income; with the bank on the debit side this
        // holds whatever the entry had chosen.
        r.Ausgabe = false;
        r.Betrag = -u.Betrag;
    }
    return r;
}

Money BetragNachWahl(const Umsatz& u, bool ausgabe, const Money& betrag)
{
    // The sign is dropped first, so switching back and forth cannot pile up negations: a debit
    // turnover with -80 gives 80 for an expense and -80 for an income.
    const Money a = betragAbs(betrag);
    const bool gegen = ausgabe ? !u.Soll() : u.Soll();
    return gegen ? -a : a;
}

} // namespace kovaro::BuchenFormular
