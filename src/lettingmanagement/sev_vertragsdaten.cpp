// The contract record of the contract data dialog: loading, the standard values, the choices of
// house and unit, the checks, saving with the sub-accounts of a first contract, and the lines the
// dialog shows for the parties and their banks.
#include "lettingmanagement/sev_vertragsdaten.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/value_dates.h"
#include "lettingmanagement/sev_vertrag.h"

namespace kovaro::sev {

int VertragsSatz::zahl(const QString& spalte, int wennNull) const
{
    return int(db::toInt(wert(spalte), wennNull));
}

double VertragsSatz::betrag(const QString& spalte) const
{
    return db::toDouble(wert(spalte));
}

QString VertragsSatz::text(const QString& spalte) const
{
    return db::toString(wert(spalte));
}

QDate VertragsSatz::datum(const QString& spalte) const
{
    return db::toDate(wert(spalte));
}

// This list drives loading, inserting and updating alike, and each name serves both as the column
// and as its bind parameter. A name added here must exist in the table severtrag, or both reading
// and writing the contract break.
const QStringList& vertragsSpalten()
{
    static const QStringList spalten = {
        "ONR", "SEVKNR", "EIGKNR", "EIGNR", "MIETBERECHNUNG", "MIETGARANTIEART", "MIETVZARTEN", "MIETFESTBETRAG", "MIETEQM",
        "USCHLQM", "VERWPROZDERMETE", "VERWVZARTEN", "VERWPROZART", "VERWPROZMINBETRAG", "VERWPROZMAXBETRAG",
        "VERWFESTBETRAG", "VERWPROZMIETELS", "VERWPROZARTLS", "VERWPROZMINLS", "VERWPROZMAXLS", "VERWFESTBETRAGLS",
        "VERWMWSTSATZ", "VERWNR", "HGWEG", "HGBETRAG", "HGSOLL", "HGMONAT", "HGBANKNR", "HGAKTION", "ABRTEXTVOR",
        "ABRTEXTNACH", "DATUMVON", "DATUMBIS", "SRLART", "SRLPROZ", "SRLPROZMAXBETRAG", "SRLFESTBETRAG", "LETZTJAHRMON",
        "LETZTAUSZAHLUNG", "EIGBANKNR", "SEVBANKNR", "LEVEIG", "BELEGNR", "UEBERSCHUSS", "MIETAUSZAHLUNG", "SALDOEIN",
        "SALDOAUS", "GARANTIEGEBER_NR"};
    return spalten;
}

// The subset of vertragsSpalten that neuerVertrag copies from the standard row and
// speichereAlsStandard writes back. Keys, parties, contract dates and bank numbers are left out
// because they belong to one contract; HGWEG is left out too, as hausVorgaben derives it from the
// house.
const QStringList& standardSpalten()
{
    static const QStringList spalten = {
        "MIETBERECHNUNG", "MIETGARANTIEART", "MIETVZARTEN", "MIETFESTBETRAG", "MIETEQM", "USCHLQM", "VERWPROZDERMETE",
        "VERWVZARTEN", "VERWPROZART", "VERWPROZMINBETRAG", "VERWPROZMAXBETRAG", "VERWFESTBETRAG", "VERWPROZMIETELS",
        "VERWPROZARTLS", "VERWPROZMINLS", "VERWPROZMAXLS", "VERWFESTBETRAGLS", "VERWMWSTSATZ", "HGBETRAG", "HGSOLL",
        "HGMONAT", "HGAKTION", "ABRTEXTVOR", "ABRTEXTNACH", "SRLART", "SRLPROZ", "SRLPROZMAXBETRAG", "SRLFESTBETRAG",
        "BELEGNR", "UEBERSCHUSS", "MIETAUSZAHLUNG", "SALDOEIN", "SALDOAUS"};
    return spalten;
}

std::optional<VertragsSatz> ladeVertrag(db::Connection& conn, int onr, int sevKnr)
{
    db::Query q(conn, QStringLiteral("select * from severtrag where ONR=:ONR and SEVKNR=:SEVKNR"));
    q.bind("ONR", onr).bind("SEVKNR", sevKnr);
    if (!q.execFirst())
        return std::nullopt;
    VertragsSatz v;
    // Although the query selects every column, the record takes just the listed ones, so a further
    // column of the table is neither shown nor written back by a save.
    for (const QString& s : vertragsSpalten())
        v.setze(s, q.value(s));
    return v;
}

std::optional<HausDaten> ladeHaus(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, LEVBANKNR, LEVBANKNR2, VERWNR from objekte "
                                     "where ONR=:ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    HausDaten h;
    h.onr = onr;
    h.art = int(q.asInt("BSONST"));
    h.obez = q.asString("OBEZ");
    h.ostrasse = q.asString("OSTRASSE");
    h.oplzort = q.asString("OPLZORT");
    // The bank and manager numbers stay database values instead of being converted to int, so that
    // hausVorgaben can hand a null on to the contract as a null.
    h.levBankNr = q.value(QStringLiteral("LEVBANKNR"));
    h.levBankNr2 = q.value(QStringLiteral("LEVBANKNR2"));
    h.verwNr = q.value(QStringLiteral("VERWNR"));
    return h;
}

// Builds the record in layers, each overwriting the one before: the standard row, the open dates,
// then the defaults of the house. Nothing is written to the database here.
VertragsSatz neuerVertrag(db::Connection& conn, int onr)
{
    VertragsSatz v;
    try {
        db::Query q(conn, QStringLiteral("select * from severtrag_std where ONR=0 and SEVKNR=0"));
        if (q.execFirst())
            for (const QString& s : standardSpalten())
                v.setze(s, q.value(s));
    } catch (const db::DbError&) {
        // Without its standard row a new contract starts empty apart from the dates and the house.
    }
    // Set after the try block, so a new contract has its open start and end even when the standard
    // row could not be read.
    v.setze(QStringLiteral("DATUMVON"), offenerBeginn());
    v.setze(QStringLiteral("DATUMBIS"), offenesEnde());
    // A negative number means that no house is chosen yet; the record then keeps ONR unset and
    // pruefeVertrag asks for one. A house that is not found has the same effect.
    if (onr >= 0)
        if (const auto haus = ladeHaus(conn, onr))
            hausVorgaben(v, *haus);
    return v;
}

// Overwrites what the record already holds in these columns, so it has to run after the standard
// values are copied.
void hausVorgaben(VertragsSatz& v, const HausDaten& haus)
{
    v.setze(QStringLiteral("ONR"), int64_t(haus.onr));
    // BSONST 2 selects the debit balance as the source of the house money and takes its bank from
    // LEVBANKNR2. Every other kind starts with the external fixed amount; KeinHausgeld is not
    // preset.
    v.setze(QStringLiteral("HGWEG"), int64_t(haus.art == 2 ? HgSollsaldoWeg : HgFestbetragExtern));
    if (haus.art == 2)
        v.setze(QStringLiteral("HGBANKNR"), haus.levBankNr2);
    v.setze(QStringLiteral("SEVBANKNR"), haus.levBankNr);
    v.setze(QStringLiteral("VERWNR"), haus.verwNr);
}

// Accepts either account of a unit and derives the same contract from both. For unit 3, the owner
// account 200300 and the account 100300 both give EIGKNR 200300 and SEVKNR 300300, which equals
// vertragsNr(3, 0). An empty return value means success; with a message the record is unchanged.
QString waehleEinheit(db::Connection& conn, VertragsSatz& v, int knr)
{
    // The last two digits count the successive occupants of a unit, and only 00 is accepted:
    // 200300 passes, 200301 is refused.
    if (knr % 100 != 0)
        return QStringLiteral("Es dürfen keine ausgezogenen Bewohner/Eigentümer ausgewählt werden. Bitte ändern Sie Ihre Auswahl!");
    if (knr >= 200000) {
        v.setze(QStringLiteral("EIGKNR"), int64_t(knr));
        v.setze(QStringLiteral("SEVKNR"), int64_t(knr + 100000));
        // The lookup uses the house number of the record, so the house must be chosen before the
        // unit. An owner that is not found leaves EIGNR null, which pruefeVertrag reports.
        db::Query q(conn, QStringLiteral("select EIGNR from eigentuemer where ONR=:ONR and KNR=:KNR"));
        q.bind("ONR", v.onr()).bind("KNR", knr);
        v.setze(QStringLiteral("EIGNR"), q.execFirst() ? q.value(0) : db::DbValue());
    } else {
        v.setze(QStringLiteral("EIGKNR"), int64_t(knr + 100000));
        v.setze(QStringLiteral("SEVKNR"), int64_t(knr + 200000));
    }
    return QString();
}

// Stops at the first failed check and names the dialog node where the entry is missing. The keys
// come first, since the later checks concern a contract that already has its house, unit and
// owner.
std::optional<PruefFehler> pruefeVertrag(const VertragsSatz& v, bool mietArtenSichtbar, bool verwArtenSichtbar)
{
    if (v.istNull(QStringLiteral("ONR")))
        return PruefFehler{QStringLiteral("Bitte ein Objekt auswählen!"), Knoten::Vertrag};
    if (v.istNull(QStringLiteral("SEVKNR")))
        return PruefFehler{QStringLiteral("Bitte eine Wohnung auswählen!"), Knoten::Vertrag};
    if (v.istNull(QStringLiteral("EIGNR")))
        return PruefFehler{QStringLiteral("Bitte einen Eigentümer auswählen!"), Knoten::Vertrag};
    if (v.zahl(QStringLiteral("MIETBERECHNUNG")) == MieteFestbetrag && v.betrag(QStringLiteral("MIETFESTBETRAG")) == 0)
        return PruefFehler{QStringLiteral("Bitte einen Festbetrag eingeben."), Knoten::Mietgutschrift};
    // Covers both guarantee kinds, 1 and 2, since each needs a rent per square metre.
    if (v.zahl(QStringLiteral("MIETGARANTIEART")) > 0 && v.betrag(QStringLiteral("MIETEQM")) == 0)
        return PruefFehler{QStringLiteral("Bitte die Garantiemiete pro m² eingeben."), Knoten::Mietgutschrift};
    // An empty mask counts as an error just when the choice is visible; otherwise the user would
    // be asked to tick something the dialog does not show.
    if (mietArtenSichtbar && v.zahl(QStringLiteral("MIETVZARTEN")) == 0)
        return PruefFehler{QStringLiteral("Bitte mindestens eine Zahlungsart anklicken"), Knoten::Mietgutschrift};
    if (verwArtenSichtbar && v.zahl(QStringLiteral("VERWVZARTEN")) == 0)
        return PruefFehler{QStringLiteral("Bitte mindestens eine Zahlungsart anklicken"), Knoten::Verwaltervergutung};
    return std::nullopt;
}

namespace {

// Insert and update share one bind loop, which works because both statements contain a placeholder
// for every column of the list. The SQL text is built from the fixed column names alone; the
// values are bound.
void schreibeVertragszeile(db::Connection& conn, const VertragsSatz& v, bool neu)
{
    const QStringList& spalten = vertragsSpalten();
    QString sql;
    if (neu) {
        sql = QStringLiteral("insert into severtrag (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (:") +
              spalten.join(QStringLiteral(", :")) + u')';
    } else {
        QStringList zuweisungen;
        // The two key columns are left out of the assignments because they identify the row, but
        // their placeholders appear in the where clause and are still bound below.
        for (const QString& s : spalten)
            if (s != QLatin1String("ONR") && s != QLatin1String("SEVKNR"))
                zuweisungen << s + QStringLiteral("=:") + s;
        sql = QStringLiteral("update severtrag set ") + zuweisungen.join(QStringLiteral(", ")) +
              QStringLiteral(" where ONR=:ONR and SEVKNR=:SEVKNR");
    }
    db::Query q(conn, sql);
    for (const QString& s : spalten)
        q.bind(s, v.wert(s));
    q.exec();
}

} // namespace

// Writes the contract row, the sub-accounts and the link at the owner account in one unit of work.
// Database errors in these steps are turned into a result instead of reaching the caller, and a
// return before the commit drops everything written so far.
SpeicherErgebnis speichereVertrag(db::Connection& conn, VertragsSatz& v, bool neu)
{
    // The dates are replaced in the caller's record itself, so it holds the stored open dates
    // afterwards, even when saving fails. For display they must go through anzeigeDatum.
    v.setze(QStringLiteral("DATUMVON"), speicherDatumVon(v.datum(QStringLiteral("DATUMVON"))));
    v.setze(QStringLiteral("DATUMBIS"), speicherDatumBis(v.datum(QStringLiteral("DATUMBIS"))));
    SpeicherErgebnis e;
    db::UnitOfWork unit(conn);
    try {
        schreibeVertragszeile(conn, v, neu);
    } catch (const db::DbError& fehler) {
        // A duplicate contract number is told apart from other errors by the unique violation or
        // by the word PRIMARY in the message, in whatever case it is written.
        e.art = fehler.message().toUpper().contains(QLatin1String("PRIMARY")) || fehler.isUniqueViolation()
                    ? SpeicherErgebnis::Doppelt
                    : SpeicherErgebnis::Fehler;
        e.fehlertext = fehler.message();
        return e;
    }
    if (neu) {
        try {
            // The return value is not needed: false just means that the house already has its
            // sub-accounts from an earlier contract. A failure arrives as an exception.
            legeUnterkontenAn(conn, v.onr());
        } catch (const db::DbError& fehler) {
            // Without its sub-accounts the contract could not be posted: nothing of it stays.
            e.art = SpeicherErgebnis::Unterkonten;
            e.fehlertext = fehler.message();
            return e;
        }
    }
    try {
        if (neu)
            setzeVertragAmEigentuemerkonto(conn, v.onr(), v.eigKnr(), v.sevKnr());
        // The changed house is reported to the unit before the commit, while the unit is still
        // open. A commit that fails is caught below like a failed statement.
        unit.hausGeaendert(v.onr());
        unit.commit();
    } catch (const db::DbError& fehler) {
        e.art = SpeicherErgebnis::Fehler;
        e.fehlertext = fehler.message();
    }
    return e;
}

// Updates the same row that neuerVertrag reads and does not create it: without that row nothing is
// committed and the result is false. Unlike speichereVertrag, it lets a DbError pass to the
// caller.
bool speichereAlsStandard(db::Connection& conn, const VertragsSatz& v)
{
    db::UnitOfWork unit(conn);
    QStringList zuweisungen;
    for (const QString& s : standardSpalten())
        zuweisungen << s + QStringLiteral("=:") + s;
    db::Query q(conn, QStringLiteral("update severtrag_std set ") + zuweisungen.join(QStringLiteral(", ")) +
                          QStringLiteral(" where ONR=0 and SEVKNR=0"));
    for (const QString& s : standardSpalten())
        q.bind(s, v.wert(s));
    q.exec();
    if (q.rowsAffected() == 0)
        return false;
    unit.commit();
    return true;
}

// The house number is padded to at least three digits: 7 becomes 007, while 1234 stays as it is.
QString hausZeile(const HausDaten& haus)
{
    return QStringLiteral("%1").arg(haus.onr, 3, 10, QChar(u'0')) + QStringLiteral(" - ") + haus.obez + QStringLiteral(", ") +
           haus.ostrasse + QStringLiteral(", ") + haus.oplzort;
}

// A unit that is not found still gives a line, with its number and no name: "003 - ".
QString einheitZeile(db::Connection& conn, int onr, int enr)
{
    db::Query q(conn, QStringLiteral("select EBEZ from wohnung where ONR=:ONR and ENR=:ENR"));
    q.bind("ONR", onr).bind("ENR", enr);
    const QString ebez = q.execFirst() ? q.asString("EBEZ") : QString();
    return QStringLiteral("%1").arg(enr, 3, 10, QChar(u'0')) + QStringLiteral(" - ") + ebez;
}

// Gives an empty string when the owner does not exist. The separators are fixed, so an empty field
// leaves its comma in the line.
QString eigentuemerZeile(db::Connection& conn, int eigNr)
{
    db::Query q(conn, QStringLiteral("select ENAME, EVNAME, ESTR, EPLZORT, ETEL1 from eigadr where EIGNR=:EIGNR"));
    q.bind("EIGNR", eigNr);
    if (!q.execFirst())
        return QString();
    return q.asString("ENAME") + u' ' + q.asString("EVNAME") + QStringLiteral(", ") + q.asString("ESTR") + QStringLiteral(", ") +
           q.asString("EPLZORT") + QStringLiteral(", Tel.") + q.asString("ETEL1");
}

QString verwalterZeile(db::Connection& conn, int verwNr)
{
    db::Query q(conn, QStringLiteral("select VERWNAME, VERWFIRMA, LOGINNAME from verwalter where NR=:NR"));
    q.bind("NR", verwNr);
    if (!q.execFirst())
        return QString();
    return q.asString("VERWNAME") + u' ' + q.asString("VERWFIRMA") + QStringLiteral(" <") + q.asString("LOGINNAME") + u'>';
}

QString garantiegeberZeile(db::Connection& conn, int knr)
{
    db::Query q(conn, QStringLiteral("select NAME, VORNAME, STRASSE, PLZ, ORT, TEL2 from lieferan where KNR=:KNR"));
    q.bind("KNR", knr);
    if (!q.execFirst())
        return QString();
    QString zeile = q.asString("NAME") + u' ' + q.asString("VORNAME") + QStringLiteral(", ") + q.asString("STRASSE") +
                    QStringLiteral(", ") + q.asString("PLZ") + u' ' + q.asString("ORT");
    // The phone label is added just when there is a number, so the line does not end in a bare
    // label.
    if (!q.asString("TEL2").trimmed().isEmpty())
        zeile += QStringLiteral(" Tel.(ge): ") + q.asString("TEL2");
    return zeile;
}

QString eigentuemerAnzeige(db::Connection& conn, int onr, int eigNr, int enr)
{
    // The unit's house and number are conditions of the join, not of the where clause. An owner is
    // therefore still found when the unit is missing; as where conditions they would drop the
    // whole row.
    db::Query q(conn, QStringLiteral("select a.ENAME, a.EVNAME, w.EBEZ from eigadr a left join wohnung w on w.ONR=:ONR and "
                                     "w.ENR=:ENR where a.EIGNR=:EIGNR"));
    q.bind("ONR", onr).bind("ENR", enr).bind("EIGNR", eigNr);
    if (!q.execFirst())
        return QString();
    return q.asString("ENAME") + u' ' + q.asString("EVNAME") + QStringLiteral(", ") + q.asString("EBEZ");
}

BankZeile bankZeile(const QString& bank, const QString& konto, const QString& blz, const QString& inhaber)
{
    BankZeile z;
    if (!bank.trimmed().isEmpty())
        z.text = bank + QStringLiteral(", ");
    z.text += konto.trimmed().isEmpty() ? QStringLiteral("Konto: ????, ") : QStringLiteral("Konto: ") + konto + QStringLiteral(", ");
    z.text += blz.trimmed().isEmpty() ? QStringLiteral(" BLZ: ????") : QStringLiteral(" BLZ: ") + blz;
    z.text += QStringLiteral(" , Kontoinhaber: ") + inhaber;
    z.unvollstaendig = konto.trimmed().isEmpty() || blz.trimmed().isEmpty();
    return z;
}

BankZeile eigentuemerBank(db::Connection& conn, int eigNr)
{
    db::Query q(conn, QStringLiteral("select ENAME, EVNAME, EBANK, EKONTO, EBLZ, EKONTOINH from eigadr where EIGNR=:EIGNR"));
    q.bind("EIGNR", eigNr);
    // An unknown owner gets the line made of blanks, so the caller receives question marks and the
    // incomplete flag instead of an error.
    if (!q.execFirst())
        return bankZeile(QString(), QString(), QString(), QString());
    QString inhaber = q.asString("EKONTOINH");
    // Without a separate account holder the owner is taken to hold the account, so the first and
    // last name columns fill the gap.
    if (inhaber.trimmed().isEmpty())
        inhaber = q.asString("ENAME") + u' ' + q.asString("EVNAME");
    return bankZeile(q.asString("EBANK"), q.asString("EKONTO"), q.asString("EBLZ"), inhaber);
}

// Works as eigentuemerBank does, including the incomplete line for an unknown number; the holder
// falls back to the manager's name and firm.
BankZeile verwalterBank(db::Connection& conn, int verwNr)
{
    db::Query q(conn, QStringLiteral("select VERWNAME, VERWFIRMA, BANK, KONTO, BLZ, KONTOINH from verwalter where NR=:NR"));
    q.bind("NR", verwNr);
    if (!q.execFirst())
        return bankZeile(QString(), QString(), QString(), QString());
    QString inhaber = q.asString("KONTOINH");
    if (inhaber.trimmed().isEmpty())
        inhaber = q.asString("VERWNAME") + u' ' + q.asString("VERWFIRMA");
    return bankZeile(q.asString("BANK"), q.asString("KONTO"), q.asString("BLZ"), inhaber);
}

// A null number and a number without a row in banken end in the same prompt, which is flagged
// incomplete so that the dialog can treat it like a line with missing details.
BankZeile bankkontoZeile(db::Connection& conn, const db::DbValue& bankNr)
{
    if (!db::isNull(bankNr)) {
        db::Query q(conn, QStringLiteral("select KURZBEZ, BEZEICHNUNG, KONTO, BLZ, INHABER from banken where NR=:NR"));
        q.bind("NR", bankNr);
        if (q.execFirst())
            return bankZeile(q.asString("KURZBEZ") + QStringLiteral("->") + q.asString("BEZEICHNUNG"), q.asString("KONTO"),
                             q.asString("BLZ"), q.asString("INHABER"));
    }
    return {QStringLiteral("Bitte auswählen..."), true};
}

// One entry per key of the house, in ascending order of the number, which is padded to two digits:
// key 5 starts with "05 ". A house without keys gives an empty list.
QStringList flaechenSchluessel(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select NR, BEZ, EINHEIT from buschlu where ONR=:ONR order by nr"));
    q.bind("ONR", onr);
    QStringList liste;
    q.exec();
    while (q.next())
        liste << QStringLiteral("%1").arg(q.asInt("NR"), 2, 10, QChar(u'0')) + u' ' + q.asString("BEZ") + QStringLiteral(" (") +
                     q.asString("EINHEIT") + u')';
    return liste;
}

} // namespace kovaro::sev
