/*
 * Carries bank statement lines in BAUSZUG940 from their search result to booked, deferred or
 * deleted. Small functions without database access turn a line's STATUS into an action, a picture,
 * a text or the next status; others write the assignment and the booking mark or read the lists
 * and totals to show. GEBUCHT = 'N' marks an open line and 'J' a finished one, and deferring is
 * told apart from booking by 10000 added to STATUS. HoechsteGebuchteBnr must be read before a
 * booking run, because UpdateLetzte20 afterwards treats larger numbers as new.
 */
#include "payments/umsatz_buchen.h"

#include "foundation/anzeige_texte.h"
#include "foundation/db/attachments.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/result_table_model.h"
#include "payments/mt940_suchlauf.h"

#include <algorithm>

namespace kovaro {

namespace {

/// Bank numbers are our own integers, so the IN list is spliced from them; -1 keeps an empty list valid.
QString umsatzBankenListe(const QList<int>& banken)
{
    QStringList teile;
    for (int b : banken)
        teile << QString::number(b);
    return teile.isEmpty() ? QStringLiteral("-1") : teile.join(u',');
}

// Begins with AND, so it can only be appended to an existing WHERE, and the query that takes it
// must bind VERW.
const QString kUmsatzVerwalterBanken = QStringLiteral(
    " AND NR IN (SELECT BANKNR FROM OBJBANKEN, OBJEKTE WHERE OBJEKTE.VERWNR = :VERW AND OBJBANKEN.ONR = OBJEKTE.ONR)");

} // namespace

// Decides what working on a line leads to. Unknown codes do nothing, and so do deferred lines:
// status 8 asks for an entry, but 10008 ends in the default branch.
ZeilenAktion ZeilenAktionFuer(int status)
{
    switch (status) {
    case 0: return ZeilenAktion::Suchlauf;
    case 1: case 2: case 111: case 222: case 223: case 3: return ZeilenAktion::OffenePosten;
    case 333: return ZeilenAktion::SammlerWahl;
    case 4: case 5: case 444: case 555: return ZeilenAktion::Kasse;
    case 6: case 666: case 8: case 990: case 991: case 999: return ZeilenAktion::Eintrag;
    case 888: return ZeilenAktion::Mehrere;
    case 2222: return ZeilenAktion::SlevAbgelehnt;
    case 6666: case 8888: return ZeilenAktion::Manuell;
    default: return ZeilenAktion::Nichts;
    }
}

// Must agree with what the batch can book unaided. Status 4 is missing although UmsatzStatusBild
// shows it green, so green alone does not mean that a line is taken.
bool IstStapelStatus(int status)
{
    return status == 1 || status == 2 || status == 3 || status == 5 || status == 6 || status == 8;
}

StatusBild UmsatzStatusBild(int status)
{
    switch (status) {
    case 0: return StatusBild::Grau;
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: return StatusBild::Gruen;
    case 111: case 222: case 333: case 223: case 444: case 555: case 888: case 990: case 991: return StatusBild::Gelb;
    case 2222: case 6666: case 8888: return StatusBild::Rot;
    default: return StatusBild::Keines;
    }
}

// For the list of finished lines: the search status no longer matters there, only whether STATUS
// has reached the deferral threshold.
StatusBild GebuchtStatusBild(int status)
{
    return status >= kZurueckgestellt ? StatusBild::Grau : StatusBild::Gruen;
}

QString UmsatzStatusText(int status)
{
    QString text;
    switch (status) {
    case 0: text = QStringLiteral("Noch kein Suchlauf durchgeführt"); break;
    case 1: text = QStringLiteral("Offener Posten gefunden"); break;
    case 2: text = QStringLiteral("Lastschrift-Sammler gefunden"); break;
    case 3: text = QStringLiteral("Sammel-Überweisung gefunden"); break;
    case 4: text = QStringLiteral("Bareinzahlung auf die Kasse der Bank"); break;
    case 5: text = QStringLiteral("Barabhebung von der Bank in ihre Kasse"); break;
    case 6: text = QStringLiteral("Kontoführungsgebühren auf das Gebührenkonto"); break;
    case 8: text = QStringLiteral("Konto gefunden, Buchung ohne offenen Posten"); break;
    case 111: text = QStringLiteral("Konto gefunden, offener Betrag weicht ab"); break;
    case 222: text = QStringLiteral("Mehrere passende Lastschrift-Sammler"); break;
    case 333: text = QStringLiteral("Mehrere passende Sammel-Überweisungen"); break;
    case 223: text = QStringLiteral("Rücklastschrift"); break;
    case 444: text = QStringLiteral("Bareinzahlung, Kasse nicht eindeutig"); break;
    case 555: text = QStringLiteral("Barabhebung, Kasse nicht eindeutig"); break;
    case 888: text = QStringLiteral("Mehrere mögliche Konten"); break;
    case 990: text = QStringLiteral("Rücklagen-Bestandskonto"); break;
    case 991: text = QStringLiteral("Rücklagenkonto"); break;
    case 999: text = QStringLiteral("Konto gefunden, nichts auszugleichen"); break;
    case 2222: text = QStringLiteral("Sammellastschrift ohne Sammler"); break;
    case 6666: text = QStringLiteral("Gebühren ohne Gebührenkonto"); break;
    case 8888: text = QStringLiteral("Nichts gefunden, bitte zuordnen"); break;
    // Returns at once for an unknown status, so the list gets no tip at all instead of a bare
    // remark.
    default: return {};
    }
    // The batch takes only some of the green lines; the tip says which.
    if (IstStapelStatus(status))
        text += QStringLiteral(" (wird mit \"Stapel buchen\" gebucht)");
    return text;
}

QString GebuchtStatusText(int status)
{
    return status >= kZurueckgestellt ? QStringLiteral("Als \"Später manuell buchen\" markiert") : QStringLiteral("Gebucht");
}

// Turns the status into 111, a found account whose open amount differs, once a candidate above
// 99999 is picked, unless the transaction code is 9. Status 888 with account 100200 and code 5
// becomes 111; with code 9, or with account 70000, it stays 888.
int StatusNachKandidat(int status, int gvc, int knr)
{
    return knr > 99999 && gvc != 9 ? 111 : status;
}

// The second half matches StatusNachKandidat, which leaves 888 in place for code 9. Open items are
// thus used for 1, 2 and 111 without code 9, and for 888 only with it.
bool OPModusNachKandidat(int status, int gvc)
{
    return ((status == 1 || status == 2 || status == 111) && gvc != 9) || (status == 888 && gvc == 9);
}

// The steps build on each other, so their order decides the result. Without code 9, a reserve or
// one of the 111 cases, the incoming status is returned unchanged.
int StatusNachZuordnung(int status, int gvc, int knr, int klasse, bool ruecklage)
{
    // Code 9 on an account above 99999 is a returned debit. Account 100200 of class 1 leaves the
    // function with 223; the same account in class 71 ends as 111.
    if (gvc == 9 && knr > 99999)
        status = 223;
    // Overrides the returned debit set above, but is itself replaced below when the account is
    // above 99999 or of class 71. Account 2000 of class 1 keeps 990.
    if (ruecklage)
        status = 990;
    if (knr > 99999) {
        // Only a returned debit outside class 71 keeps its status here; anything else on such an
        // account becomes 111, whatever it was before.
        if (status != 223 || klasse == 71)
            status = 111;
    } else if (klasse == 71) {
        status = 111;
    }
    return status;
}

// Meant for the result of StatusNachZuordnung: the transaction code is not needed any more, since
// that function has already turned it into 223 where it counts.
bool OPModusNachZuordnung(int status)
{
    return status == 1 || status == 2 || status == 111 || status == 223;
}

// The procedure expects the side as 'J' for debit or 'N' for credit. COUNT yields a row even
// without open items, so the result is then 0.
int OffenePostenZahl(db::Connection& conn, int onr, int knr, bool debit, int bank)
{
    db::Query q(conn, QStringLiteral("SELECT COUNT(*) AS ANZ FROM OFFENE_SOLLSTELLUNGEN_KONTO (:IONR, :IKNR, :ISSOLL, :BANKNR)"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("ISSOLL", debit ? QStringLiteral("J") : QStringLiteral("N")).bind("BANKNR", bank);
    q.execFirst();
    return int(q.asInt(QStringLiteral("ANZ")));
}

// Stores the chosen account and the status, but leaves GEBUCHT alone, so the line stays in the
// open list. Account text and name are shortened to 8 and 40 characters before they reach the
// database.
void UmsatzZuordnen(db::Connection& conn, int nr, const UmsatzZuordnung& z)
{
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET ONR = :ONR, KNR = :KNR, ART = :ART, KNRSTR = :KNRSTR, KBEZ = :KBEZ, "
                                     "RUECKBKTO = :RUECK, STATUS = :STATUS WHERE NR = :NR"));
    q.bind("ONR", z.onr).bind("KNR", z.knr).bind("ART", z.art).bind("KNRSTR", z.knrStr.left(8)).bind("KBEZ", z.kbez.left(40));
    // Without a reserve account NULL is written, which also clears one left from an earlier
    // assignment.
    if (z.rueckBkto)
        q.bind("RUECK", *z.rueckBkto);
    else
        q.bindNull("RUECK");
    q.bind("STATUS", z.status).bind("NR", nr).exec();
}

// With a status the line is put back to it and its open amount is cleared as well; without one,
// STATUS and BETRAGOPC keep their values and only house and account are removed.
void UmsatzZuordnungLoeschen(db::Connection& conn, int nr, std::optional<int> status)
{
    if (status) {
        db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET ONR = NULL, KNR = NULL, KNRSTR = NULL, KBEZ = NULL, "
                                         "BETRAGOPC = NULL, STATUS = :STATUS WHERE NR = :NR"));
        q.bind("STATUS", *status).bind("NR", nr).exec();
        return;
    }
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET ONR = NULL, KNR = NULL, KNRSTR = NULL, KBEZ = NULL WHERE NR = :NR"));
    q.bind("NR", nr).exec();
}

// Marks the line as booked and links it to the booking by BNR. STATUS stays as it was, so it
// remains below the deferral threshold and the line counts as booked. Setting GKTOAKT is what
// makes it appear in GebuchteSql.
void UmsatzGebuchtVermerken(db::Connection& conn, int nr, const GebuchtVermerk& v)
{
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET GEBUCHT = 'J', TEXT = :TEXT, BELNR = :BELNR, "
                                     "KNRSTR = COALESCE(:KNRSTR, KNRSTR), ONR = COALESCE(:ONR, ONR), BKONTOSTRC = :BKURZ, "
                                     "GKTOAKT = :BANK, BNR = :BNR, MWST = :MWST WHERE NR = :NR"));
    q.bind("TEXT", v.text.trimmed().left(70)).bind("BELNR", v.belNr);
    // A missing or zero account is bound as NULL, and COALESCE then keeps the text already in the
    // line. The house below works the same way, so a caller without these values does not erase
    // the assignment.
    if (v.knr && *v.knr != 0)
        q.bind("KNRSTR", KnrToKnrStr(*v.knr).left(8));
    else
        q.bindNull("KNRSTR");
    if (v.onr && *v.onr != 0)
        q.bind("ONR", *v.onr);
    else
        q.bindNull("ONR");
    q.bind("BKURZ", v.bankKurz.left(10)).bind("BANK", v.bank).bind("BNR", v.bnr).bind("MWST", v.mwst).bind("NR", nr).exec();
}

// A number passed in wins, including 0; a negative one means none was given. With a current number
// of 57, status 3 or 333 gives 56 and any other status 57.
int VermerkBelegNr(int status, int uebergeben, int aktuell)
{
    if (uebergeben >= 0)
        return uebergeben;
    return status == 3 || status == 333 ? aktuell - 1 : aktuell;
}

// Moves an open line to the finished list without a booking. The first purpose line serves as its
// text, and GKTOAKT assigns it to the bank whose list shows it.
void UmsatzZurueckstellen(db::Connection& conn, int nr, int bank)
{
    db::Query lesen(conn, QStringLiteral("SELECT VZWECK1 FROM BAUSZUG940 WHERE NR = :NR"));
    const QString text = lesen.bind("NR", nr).execFirst() ? lesen.asString(QStringLiteral("VZWECK1")).trimmed().left(70) : QString();
    // The original status survives inside the sum: 8 becomes 10008. The condition on GEBUCHT keeps
    // a second call from adding another 10000, which a single subtraction could not undo.
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET GEBUCHT = 'J', TEXT = :TEXT, STATUS = STATUS + 10000, GKTOAKT = :BANK "
                                     "WHERE NR = :NR AND GEBUCHT = 'N'"));
    q.bind("TEXT", text).bind("BANK", bank).bind("NR", nr).exec();
}

// Reverses UmsatzZurueckstellen: 10008 becomes 8 again, the line is open and leaves the finished
// list. Returns false for a line that is gone or was really booked, whose status is below the
// threshold.
bool ZurueckstellungAufheben(db::Connection& conn, int nr)
{
    db::Query pruefen(conn, QStringLiteral("SELECT STATUS FROM BAUSZUG940 WHERE NR = :NR"));
    if (!pruefen.bind("NR", nr).execFirst() || pruefen.asInt(QStringLiteral("STATUS")) < kZurueckgestellt)
        return false;
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET STATUS = STATUS - 10000, GEBUCHT = 'N', GKTOAKT = NULL WHERE NR = :NR"));
    q.bind("NR", nr).exec();
    return true;
}

bool UmsatzLoeschen(db::Connection& conn, int nr)
{
    db::Query pruefen(conn, QStringLiteral("SELECT GEBUCHT FROM BAUSZUG940 WHERE NR = :NR"));
    if (!pruefen.bind("NR", nr).execFirst() || pruefen.asString(QStringLiteral("GEBUCHT")) != QLatin1String("N"))
        return false;
    // The condition is repeated so that the statement itself cannot remove a line that is no
    // longer open, whatever happened since the check.
    db::Query q(conn, QStringLiteral("DELETE FROM BAUSZUG940 WHERE NR = :NR AND GEBUCHT = 'N'"));
    q.bind("NR", nr).exec();
    return true;
}

// Copies a changed booking into its line. Unlike UmsatzGebuchtVermerken it overwrites account and
// house without exception, so the caller must pass complete values. Bank, status and booking mark
// are not touched.
void UmsatzNachAenderung(db::Connection& conn, int nr, int bnr, const QString& text, int belNr, int knr, int onr, double mwst)
{
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET BNR = :BNR, TEXT = :TEXT, BELNR = :BELNR, KNRSTR = :KNRSTR, ONR = :ONR, "
                                     "MWST = :MWST WHERE NR = :NR"));
    q.bind("BNR", bnr)
        .bind("TEXT", text.trimmed().left(70))
        .bind("BELNR", belNr)
        .bind("KNRSTR", KnrToKnrStr(knr).left(8))
        .bind("ONR", onr)
        .bind("MWST", mwst)
        .bind("NR", nr)
        .exec();
}

// Takes the values from the booking itself, so the line follows what was actually saved. Returns
// false and leaves the line alone when the booking does not exist.
bool UmsatzNachGeaenderterBuchung(db::Connection& conn, int nr, int bnr, int belNr)
{
    db::Query q(conn, QStringLiteral("SELECT TEXT, ONR, KSOLL, KHABEN, ARTSOLL, MWST FROM BUCHUNG WHERE BNR = :BNR"));
    if (!q.bind("BNR", bnr).execFirst())
        return false;
    // Picks the side to show as the line's account: with ARTSOLL 20 the credit account, otherwise
    // the debit account. For KSOLL 1200 and KHABEN 4100, ARTSOLL 20 gives 4100 and any other value
    // 1200.
    const int konto = q.asInt(QStringLiteral("ARTSOLL")) == 20 ? int(q.asInt(QStringLiteral("KHABEN")))
                                                               : int(q.asInt(QStringLiteral("KSOLL")));
    UmsatzNachAenderung(conn, nr, bnr, q.asString(QStringLiteral("TEXT")), belNr, konto, int(q.asInt(QStringLiteral("ONR"))),
                        q.asDouble(QStringLiteral("MWST")));
    return true;
}

// Keeps one fee account per bank; a later call replaces it, and LerndateiLoeschen clears it.
void GebuehrenKontoMerken(db::Connection& conn, int bank, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("UPDATE BANKEN SET ONLGEBONR = :ONR, ONLGEBKNR = :KNR WHERE NR = :NR"));
    q.bind("ONR", onr).bind("KNR", knr).bind("NR", bank).exec();
}

QString UmsatzAnzahlText(int anzahl)
{
    return AnzahlText(anzahl, QStringLiteral("Umsatz"), QStringLiteral("Umsätze"));
}

// An empty list gives empty text here, whereas umsatzBankenListe gives -1; this result is
// therefore not fit for an IN clause.
QString BankListeText(const QList<int>& banken)
{
    QStringList teile;
    for (int b : banken)
        teile << QString::number(b);
    return teile.join(u',');
}

// Open lines are found through BKONTOC, the finished ones in GebuchteSql through GKTOAKT. NR as
// second key keeps lines of the same day in a fixed order.
QString UmsaetzeSql(const QList<int>& banken)
{
    return QStringLiteral("SELECT * FROM BAUSZUG940 WHERE GEBUCHT = 'N' AND BKONTOC IN (") + umsatzBankenListe(banken)
           + QStringLiteral(") ORDER BY DATUM, NR");
}

// Needs no test on GEBUCHT: booking and deferring set GKTOAKT, undoing a deferral sets it back to
// NULL, and NULL matches no IN list. Deferred lines are therefore included.
QString GebuchteSql(const QList<int>& banken)
{
    return QStringLiteral("SELECT NR, STATUS, DATUM, ONR, KNRSTR, BETRAG, SH, MWST, BELNR, UMSINFO, TEXT, GVC, KNR, BNR, BKONTOC, "
                          "GKTOAKT FROM BAUSZUG940 WHERE GKTOAKT IN (")
           + umsatzBankenListe(banken) + QStringLiteral(") ORDER BY DATUM, NR");
}

void GebuchteLaden(db::Connection& conn, const QList<int>& banken, ResultTableModel& model)
{
    db::Query q(conn, GebuchteSql(banken));
    model.load(q);
}

// Adds up the loaded rows, so the totals always belong to the list shown. Credits (SH = 'H') count
// positive, everything else negative.
GebuchteSummen GebuchteSummenBilden(const ResultTableModel& model)
{
    GebuchteSummen s;
    for (int r = 0; r < model.rowCount(); ++r) {
        const Money betrag = Money::fromDecimal(db::toDecimal(model.value(r, QStringLiteral("BETRAG"))));
        const bool haben = db::toString(model.value(r, QStringLiteral("SH"))) == QLatin1String("H");
        const Money vorzeichen = haben ? betrag : -betrag;
        // A deferred line counts in both totals, making this one a part of the other. A credit of
        // 100.00 and a deferred debit of 30.00 give 70.00 in gebucht and -30.00 in
        // zurueckgestellt.
        if (db::toInt(model.value(r, QStringLiteral("STATUS"))) >= kZurueckgestellt)
            s.zurueckgestellt += vorzeichen;
        s.gebucht += vorzeichen;
    }
    return s;
}

// Lists banks of kind 0 that have new or already stored online data. A house number above 0 takes
// precedence over the manager filter, and -1 as the filter means all managers.
QList<BankListenZeile> BankenListeLesen(db::Connection& conn, int onr, int verwalterFilter, const QString& symbol)
{
    QString sql = QStringLiteral("SELECT * FROM BANKEN WHERE ART = 0 AND (ONLNEU = 'J' OR ONLUMS > 0)");
    if (onr > 0)
        sql += QStringLiteral(" AND NR IN (SELECT DISTINCT BANKNR FROM OBJBANKEN WHERE ONR = :ONR)");
    else if (verwalterFilter != -1)
        sql += kUmsatzVerwalterBanken;
    sql += QStringLiteral(" ORDER BY BLZ, KONTO");
    db::Query q(conn, sql);
    // Must follow the same branches as the text above, because only the parameter of the chosen
    // condition exists in the statement.
    if (onr > 0)
        q.bind("ONR", onr);
    else if (verwalterFilter != -1)
        q.bind("VERW", verwalterFilter);
    // Empty when both dates are missing. If only one is, its side stays blank, as an invalid QDate
    // formats to nothing: " - 31.03".
    auto zeitraum = [&q](const char* von, const char* bis) -> QString {
        const QDate v = q.asDate(QString::fromLatin1(von)), b = q.asDate(QString::fromLatin1(bis));
        if (!v.isValid() && !b.isValid())
            return QString();
        return v.toString(QStringLiteral("dd.MM")) + QStringLiteral(" - ") + b.toString(QStringLiteral("dd.MM"));
    };
    QList<BankListenZeile> liste;
    for (q.exec(); q.next();) {
        BankListenZeile z;
        z.nr = int(q.asInt(QStringLiteral("NR")));
        z.neu = q.asString(QStringLiteral("ONLNEU")) == QLatin1String("J");
        z.kurzbez = q.asString(QStringLiteral("KURZBEZ"));
        z.bezeichnung = q.asString(QStringLiteral("BEZEICHNUNG"));
        z.konto = q.asString(QStringLiteral("KONTO"));
        z.blz = q.asString(QStringLiteral("BLZ"));
        z.zuletzt = zeitraum("ONLZULVON", "ONLZULBIS");
        z.neuAbgeholt = zeitraum("ONLVON", "ONLBIS");
        // Without a start date nothing was fetched, so the balance text stays empty instead of
        // showing a misleading zero.
        if (!q.isNull(QStringLiteral("ONLVON")))
            z.onlStand = FormatFloat(QStringLiteral("#,##0.00 "), q.asDecimal(QStringLiteral("ONLUMSBIS"))) + symbol;
        liste << z;
    }
    return liste;
}

// Pairs the house number with its display text, so a caller can select by number without parsing
// the text. House 7 appears as "007" followed by name, street and town.
QList<std::pair<int, QString>> HaeuserDerBanken(db::Connection& conn, const QList<int>& banken)
{
    QList<std::pair<int, QString>> liste;
    db::Query q(conn, QStringLiteral("SELECT ONR, OBEZ, OSTRASSE, OPLZORT FROM OBJEKTE WHERE ONR IN (SELECT DISTINCT ONR FROM "
                                     "OBJBANKEN WHERE BANKNR IN (")
                          + umsatzBankenListe(banken) + QStringLiteral(")) ORDER BY ONR"));
    for (q.exec(); q.next();) {
        const int onr = int(q.asInt(QStringLiteral("ONR")));
        liste.append({onr, QStringLiteral("%1 %2 %3, %4")
                               .arg(onr, 3, 10, QLatin1Char('0'))
                               .arg(q.asString(QStringLiteral("OBEZ")), q.asString(QStringLiteral("OSTRASSE")),
                                    q.asString(QStringLiteral("OPLZORT")))});
    }
    return liste;
}

// An unknown bank returns the default values. The online balance stays empty until a fetch period
// is stored, while the program's own balance is filled regardless.
BankStand BankStandLesen(db::Connection& conn, int bank, const QString& symbol)
{
    BankStand s;
    db::Query q(conn, QStringLiteral("SELECT KSTAND, ONLVON, ONLUMSBIS FROM BANKEN WHERE NR = :NR"));
    if (!q.bind("NR", bank).execFirst())
        return s;
    s.programm = Money::fromDecimal(q.asDecimal(QStringLiteral("KSTAND")));
    if (!q.isNull(QStringLiteral("ONLVON")))
        s.online = FormatFloat(QStringLiteral("#,##0.00 "), q.asDecimal(QStringLiteral("ONLUMSBIS"))) + symbol;
    return s;
}

// Counts booked and deferred lines along with the open ones, since GEBUCHT is not part of the
// condition.
int UmsatzZahl(db::Connection& conn, int bank)
{
    db::Query q(conn, QStringLiteral("SELECT COUNT(*) AS ANZ FROM BAUSZUG940 WHERE BKONTOC = :BANK"));
    q.bind("BANK", bank).execFirst();
    return int(q.asInt(QStringLiteral("ANZ")));
}

// Finds accounts entered more than once under the same bank code and number. The manager condition
// is a subselect on NR rather than a join, so one bank used by several houses still counts once.
QStringList DoppelteBankkonten(db::Connection& conn, int verwalter)
{
    QStringList paare;
    db::Query q(conn, QStringLiteral("SELECT COUNT(*) AS ANZ, BLZ, KONTO FROM BANKEN WHERE ART = 0") + kUmsatzVerwalterBanken
                          + QStringLiteral(" GROUP BY BLZ, KONTO HAVING COUNT(*) > 1"));
    for (q.bind("VERW", verwalter).exec(); q.next();)
        paare << QStringLiteral("BLZ ") + q.asString(QStringLiteral("BLZ")) + QStringLiteral(", Konto ")
                     + q.asString(QStringLiteral("KONTO"));
    return paare;
}

QString DoppelteBankkontenText(const QStringList& paare)
{
    QString liste;
    for (const QString& p : paare)
        liste += p + QStringLiteral("\n\n");
    return QStringLiteral("Verbuchen von Umsätzen nicht möglich. Unter Stammdaten-Bestandskonten wurden die Konten:\n\n") + liste
           + QStringLiteral("doppelt angelegt. Klicken Sie \"OK\" und löschen Sie die doppelt angelegten Konten unter "
                            "Stammdaten-Bestandskonten.");
}

// MAX over no rows is NULL and becomes 0, so after the very first run UpdateLetzte20 takes all
// positive booking numbers as new.
int HoechsteGebuchteBnr(db::Connection& conn)
{
    db::Query q(conn, QStringLiteral("SELECT MAX(BNR) AS BNR FROM BAUSZUG940 WHERE GEBUCHT = :GEB"));
    q.bind("GEB", QStringLiteral("J")).execFirst();
    return int(q.asInt(QStringLiteral("BNR"), 0));
}

namespace {

// Rewrites one section of 20 numbered entries with the new bookings in front. New 52, 51 and
// stored 50, 49 give 52, 51, 50, 49 and then -1 in the free places.
void umsatzLetzte20Vorne(IniFile& ini, int section, const QList<int>& neue)
{
    const QString name = QString::number(section);
    QList<int> liste = neue;
    // The old entries are all read before the first write, because both loops use the same keys.
    // Numbers already among the new ones are skipped, which makes a repeated update harmless.
    for (int i = 1; i <= 20; ++i) {
        const int bnr = ini.ReadInteger(name, QString::number(i), -1);
        if (bnr >= 0 && !liste.contains(bnr))
            liste << bnr;
    }
    // Anything beyond 20 drops off the end, so with 25 new bookings the stored ones disappear
    // completely.
    for (int i = 1; i <= 20; ++i)
        ini.WriteInteger(name, QString::number(i), i <= liste.size() ? liste[i - 1] : -1);
}

} // namespace

// Updates the recent bookings per house and across all houses after a run. The section name is the
// house number, and section 0 holds the combined list.
void UpdateLetzte20(db::Connection& conn, int hoechste, const QString& iniPfad)
{
    QList<int> haeuser;
    {
        db::Query q(conn, QStringLiteral("SELECT ONR FROM BAUSZUG940 WHERE BNR > :BNR AND GEBUCHT = :GEB AND ONR IS NOT NULL "
                                         "GROUP BY ONR"));
        for (q.bind("BNR", hoechste).bind("GEB", QStringLiteral("J")).exec(); q.next();)
            haeuser << int(q.asInt(QStringLiteral("ONR")));
    }
    IniFile ini(iniPfad);
    auto neue = [&](std::optional<int> onr) {
        QList<int> bnrs;
        db::Query q(conn, QStringLiteral("SELECT BNR FROM BAUSZUG940 WHERE BNR > :BNR AND GEBUCHT = :GEB")
                              + (onr ? QStringLiteral(" AND ONR = :ONR") : QString()) + QStringLiteral(" ORDER BY BNR"));
        q.bind("BNR", hoechste).bind("GEB", QStringLiteral("J"));
        if (onr)
            q.bind("ONR", *onr);
        // Rows arrive in ascending order and prepend turns them round, so 51, 52 becomes 52, 51
        // with the newest first, as umsatzLetzte20Vorne expects.
        for (q.exec(); q.next();)
            bnrs.prepend(int(q.asInt(QStringLiteral("BNR"))));
        return bnrs;
    };
    for (int onr : haeuser)
        umsatzLetzte20Vorne(ini, onr, neue(onr));
    if (!haeuser.isEmpty())
        umsatzLetzte20Vorne(ini, 0, neue(std::nullopt));
}

// The caller's own connection is among the ids, hence more than one.
bool AndereBenutzerAngemeldet(db::Connection& conn)
{
    return db::attachmentIds(conn).size() > 1;
}

// Removes booked and deferred lines too, unlike UmsatzLoeschen, which accepts only an open one.
void UmsaetzeLeeren(db::Connection& conn)
{
    db::Query(conn, QStringLiteral("DELETE FROM BAUSZUG940")).exec();
}

// Besides the learned assignments, the accounts remembered in BANKEN have to go, for all banks;
// otherwise fees would still find the account stored by GebuehrenKontoMerken.
void LerndateiLoeschen(db::Connection& conn)
{
    db::Query(conn, QStringLiteral("DELETE FROM ONLBLERN")).exec();
    db::Query(conn, QStringLiteral("UPDATE BANKEN SET ONLGEBONR = NULL, ONLGEBKNR = NULL, ONLKASSE = NULL")).exec();
}

} // namespace kovaro
