/*
 * Holds the parts of e-mail and fax sending that need no window. Recipient lines are plain text,
 * and the address functions cut the mail address or fax number out of them. Placeholders are
 * inserted with a column number as field data and later filled by a callback that gets that
 * column. Templates are read and written in EMAILVORLAGEN. VersandSchleife drives the sending one
 * recipient at a time, VersandNachweis fills the record of a message, and the text functions at
 * the end word success and failure.
 */
#include "documents/versand_daten.h"

#include "documents/an_wen_empfaenger.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"
#include "foundation/contact_target.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/mail_address.h"

#include <algorithm>

namespace kovaro {

using db::Query;

// Maps a recipient group to the position used by BriefanredeFeldDaten and NameFeldDaten: groups 2
// and 5 give 1, groups 3 and 4 give 2, any other number gives 0.
int EmailEmpfaengerArt(int gruppe)
{
    switch (gruppe) {
    case 2:
    case 5:
        return 1;
    case 3:
    case 4:
        return 2;
    default:
        return 0;
    }
}

// The values are column numbers plus one, as PlatzhalterFuellen subtracts one again: 6, 80 and 195
// lead to columns 5, 79 and 194. An `art` outside 0 to 2 is clamped to the nearest end.
int BriefanredeFeldDaten(int art)
{
    static constexpr int daten[] = {6, 80, 195};
    return daten[qBound(0, art, 2)];
}

int NameFeldDaten(int art)
{
    static constexpr int daten[] = {4, 78, 196};
    return daten[qBound(0, art, 2)];
}

// These columns must stay one below the values in BriefanredeFeldDaten; change both together.
bool IstBriefanredeSpalte(int spalte)
{
    return spalte == 5 || spalte == 79 || spalte == 194;
}

// Takes what stands between the first " <" and the next ">". For "Muster <x>" the start is 6 and
// the end 9, so one character from position 8 is returned. If either mark is missing, the result
// is empty.
QString EMailAdresseAusZeile(const QString& zeile)
{
    const qsizetype start = zeile.indexOf(QLatin1String(" <"));
    if (start < 0)
        return {};
    const qsizetype ende = zeile.indexOf(u'>', start + 2);
    if (ende < 0)
        return {};
    return zeile.mid(start + 2, ende - start - 2).trimmed();
}

QString FaxAdresseAusZeile(const QString& zeile, const QString& faxServer, int land)
{
    // The server may be configured with or without its leading @; exactly one is put before the
    // name here if it is missing.
    const QString domain = faxServer.startsWith(u'@') ? faxServer : u'@' + faxServer;
    const QLatin1String marke("<Fax: ");
    const qsizetype start = zeile.indexOf(marke);
    if (start < 0)
        return {};
    QString nummer = zeile.mid(start + marke.size());
    // A missing ">" is tolerated: the rest of the line then counts as the number.
    const qsizetype ende = nummer.indexOf(u'>');
    if (ende >= 0)
        nummer.truncate(ende);
    // A mark that holds words but no digit is no number; without this check the result could be an
    // address with nothing usable before the @.
    if (!std::any_of(nummer.cbegin(), nummer.cend(), [](QChar c) { return c.isDigit(); }))
        return {};
    QString ziffern = contactDigits(nummer);
    // A single leading zero is replaced by the country prefix, and a number that already begins
    // with 00 is left alone. With `land` 2, "0123" becomes "0043123"; values other than 2 and 3
    // use 0049.
    if (ziffern.startsWith(u'0') && !ziffern.startsWith(QLatin1String("00"))) {
        const QLatin1String vorwahl = land == 2 ? QLatin1String("0043")
                                      : land == 3 ? QLatin1String("0041")
                                                  : QLatin1String("0049");
        ziffern = vorwahl + ziffern.mid(1);
    }
    return ziffern + domain;
}

QString EMailAbsenderZeile(const QString& name, const QString& firma, const QString& mail)
{
    return MailAbsenderName(name, firma) + QStringLiteral(" <") + mail + u'>';
}

QString FaxAbsenderZeile(const QString& name, const QString& firma, const QString& mail,
                         const QString& faxServer)
{
    return MailAbsenderName(name, firma) + QStringLiteral(" (über <") + mail + QStringLiteral("> an Fax-Server @") +
           faxServer + u')';
}

int PlatzhalterEinfuegen(TxPart& text, int pos, int art, bool briefanrede)
{
    const int id = text.FieldInsert(pos, briefanrede ? QStringLiteral("«Briefanrede»") : QStringLiteral("«Name»"));
    if (id == 0)
        return 0;
    text.SetFieldData(id, briefanrede ? BriefanredeFeldDaten(art) : NameFeldDaten(art));
    // Protects the field against editing, so the user cannot damage the placeholder text while
    // writing around it.
    text.SetFieldEditAttr(id, kTxEditProtected);
    text.SetFieldChangeable(id, false);
    return id;
}

void PlatzhalterFuellen(TxPart& text, const std::function<QString(int spalte)>& wert)
{
    for (const int id : text.FieldIds()) {
        if (text.FieldType(id) != kTxFieldMerge)
            continue;
        text.SetFieldCurrent(id);
        // Field data 0 means no column: it gives -1 and the field keeps its text.
        const int spalte = text.FieldData(id) - 1;
        if (spalte >= 0)
            text.SetFieldText(id, wert(spalte));
    }
}

QStringList EmailBetreffe(db::Connection& conn)
{
    QStringList betreffe;
    Query q(conn, QStringLiteral("select distinct BETREFF from EMAILVORLAGEN where ART < 5"));
    for (q.exec(); q.next();)
        betreffe << q.asString(QStringLiteral("BETREFF"));
    // The database removes duplicates but gives no order, so the subjects are sorted here, without
    // regard to case.
    betreffe.sort(Qt::CaseInsensitive);
    return betreffe;
}

QList<EmailVorlage> EmailVorlagenListe(db::Connection& conn, int art)
{
    QList<EmailVorlage> liste;
    Query q(conn, QStringLiteral("select NR, NAME, BETREFF, ART from EMAILVORLAGEN where ART = :ART order by NR"));
    q.bind("ART", art);
    for (q.exec(); q.next();)
        liste.push_back({int(q.asInt(QStringLiteral("NR"))), q.asString(QStringLiteral("NAME")),
                         q.asString(QStringLiteral("BETREFF")), int(q.asInt(QStringLiteral("ART")))});
    return liste;
}

std::optional<EmailVorlage> EmailVorlageLesen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("select NR, NAME, BETREFF, ART from EMAILVORLAGEN where NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    return EmailVorlage{nr, q.asString(QStringLiteral("NAME")), q.asString(QStringLiteral("BETREFF")),
                        int(q.asInt(QStringLiteral("ART")))};
}

// Updates the template `nr`, or inserts a new one if `nr` is empty or its row no longer exists.
// The returned number can therefore differ from the one passed in, and the caller must go on with
// the returned one.
int EmailVorlageSchreiben(db::Connection& conn, std::optional<int> nr, const QString& name,
                          const QString& betreff, int art)
{
    if (nr) {
        Query q(conn, QStringLiteral("update EMAILVORLAGEN set NAME = :NAME, BETREFF = :BETREFF, ART = :ART "
                                     "where NR = :NR"));
        q.bind("NAME", name).bind("BETREFF", betreff).bind("ART", art).bind("NR", *nr).exec();
        // No row affected means the template is gone; control then falls through to the insert, so
        // the entered data is not lost.
        if (q.rowsAffected() > 0)
            return *nr;
    }
    const int neu = int(conn.nextGeneratorValue(QStringLiteral("EMAILVORLAGEN_NR_GEN")));
    Query q(conn, QStringLiteral("insert into EMAILVORLAGEN (NR, NAME, BETREFF, ART) "
                                 "values (:NR, :NAME, :BETREFF, :ART)"));
    q.bind("NR", neu).bind("NAME", name).bind("BETREFF", betreff).bind("ART", art).exec();
    return neu;
}

void EmailVorlageLoeschen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("delete from EMAILVORLAGEN where NR = :NR"));
    q.bind("NR", nr).exec();
}

// The account number picks the table: from 200000 upwards it is an owner's account, found through
// EIGENTUEMER, below that a resident's. If no row matches, both texts come back empty.
NameUndAnrede NameUndAnredeLesen(db::Connection& conn, int onr, int knr)
{
    const QString sql = knr >= 200000
        ? QStringLiteral("select ENAME as NAME, EBRIEFAN as BRIEFAN from EIGADR, EIGENTUEMER "
                         "where ONR = :ONR and KNR = :KNR and EIGADR.EIGNR = EIGENTUEMER.EIGNR")
        : QStringLiteral("select BNAME as NAME, BBRIEFAN as BRIEFAN from BEWOHNER where ONR = :ONR and KNR = :KNR");
    Query q(conn, sql);
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return {};
    return {q.asString(QStringLiteral("NAME")), q.asString(QStringLiteral("BRIEFAN"))};
}

AutoNachweis VersandNachweis(int gruppe, const QString& zeile, int mergeNummer, const QString& betreff,
                             const QString& bemerkung, const QString& dokument, int ordner,
                             const QDateTime& jetzt)
{
    // Date and time come from the one `jetzt` passed in, so they cannot fall on different sides of
    // midnight.
    AutoNachweis s;
    s.datum = jetzt.date();
    s.zeit = jetzt.time();
    s.betreff = betreff;
    s.bemerkung = bemerkung;
    s.dokument = dokument;
    s.ordner = ordner;
    // The group decides which key ties the record to its recipient. Groups 1 and 2 take object and
    // account from the text of the line and ignore mergeNummer; groups 3 to 5 use mergeNummer and
    // ignore the line. Other groups set no key.
    if (gruppe == 1 || gruppe == 2) {
        const EmpfaengerKonto konto = ParseEmpfaengerZeile(zeile);
        s.objekt = konto.onr;
        s.knr = konto.knr;
    } else if (gruppe == 3 || gruppe == 4) {
        s.lief = mergeNummer;
    } else if (gruppe == 5) {
        s.eig = mergeNummer;
    }
    return s;
}

// Calls `senden` with 1 to `anzahl` and stops at the first failure or when the user cancels. The
// result is that of the last call, so a run cancelled after a successful message still returns
// true; a caller that must tell the two apart has to ask `fortschritt`. With `anzahl` 0 nothing is
// sent and the result is true.
bool VersandSchleife(int anzahl, bool fax, SerienbriefFortschritt& fortschritt, const std::function<bool(int i)>& senden)
{
    bool ergebnis = true;
    for (int i = 1; i <= anzahl; ++i) {
        fortschritt.setText(fax ? QStringLiteral("Sende Empfänger %1 von %2").arg(i).arg(anzahl)
                                : QStringLiteral("Sende Empfänger"));
        fortschritt.StepIt();
        ergebnis = senden(i);
        // Cancelling is checked after sending, so the recipient already announced is still served:
        // a cancel during the second of three leaves out only the third.
        if (!ergebnis || fortschritt.Abgebrochen())
            break;
    }
    return ergebnis;
}

QString FaxErfolgText(const QStringList& zeilen, const QString& absender)
{
    QString text = QStringLiteral("Dokument erfolgreich an folgende Empfänger gefaxt:\n\n");
    for (const QString& z : zeilen)
        text += z + u'\n';
    text += QStringLiteral("\nPrüfen Sie das Posteingangsfach für ") + absender
          + QStringLiteral(". Sie erhalten hier eine Bestätigung vom Fax-Server.");
    return text;
}

// Meant for a line already known to have no address: whatever does not end with the not-allowed
// mark is reported as a missing number or address.
QString FehlendeAdresseText(bool fax, const QString& zeile)
{
    if (zeile.trimmed().endsWith(AdressZusatz(fax, false, QString()).trimmed())) // also the statements' mark
        return fax ? QStringLiteral("Für diesen Empfänger ist das Faxen nicht erlaubt: In seinen Stammdaten ist "
                                    "\"Fax erlaubt\" nicht angekreuzt.")
                   : QStringLiteral("Für diesen Empfänger ist das Senden per E-Mail nicht erlaubt: In seinen Stammdaten ist "
                                    "\"E-Mail erlaubt\" nicht angekreuzt.");
    return fax ? QStringLiteral("Für diesen Empfänger ist keine Fax-Nummer angegeben.")
               : QStringLiteral("Für diesen Empfänger ist keine E-Mail-Adresse angegeben.");
}

QString VersandEmpfaengerFehler(const QString& zeile, bool fax, int gesendet, int anzahl)
{
    // The count is built from its own literal and appended afterwards, so a "%1" inside a
    // recipient line is not taken for a placeholder.
    QString text = (fax ? QStringLiteral("Das Fax an \"%1\" wurde nicht gesendet.")
                        : QStringLiteral("Die E-Mail an \"%1\" wurde nicht gesendet."))
                       .arg(zeile.trimmed());
    if (anzahl > 1)
        text += QStringLiteral("\nGesendet wurde an %1 von %2 Empfängern.").arg(gesendet).arg(anzahl);
    return text;
}

// Returns the status lines, followed by the account hint if a server or mail program reported the
// error. The result is empty if there are no lines and no such error.
QString VersandFehlerText(const MailStatusListe& status, bool mailProgramm)
{
    QString text = status.join(QStringLiteral("\n"));
    // The hint blames the mail account: it belongs to what a server or mail program answered, never
    // to a refusal of the program's own (a recipient without address, a missing attachment).
    if (!status.hatServerFehler())
        return text;
    const QString hinweis = QStringLiteral("Wichtiger Hinweis: Dieser Fehler wird nicht von Kovaro verursacht.\n");
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    if (mailProgramm)
        return text + hinweis
             + QStringLiteral("Bitte überprüfen Sie in Ihrem E-Mail-Programm die Einstellungen Ihres E-Mail-Kontos.\n"
                              "E-Mail oder E-Mail-Fax versenden wurde von Ihrem E-Mail-Programm verweigert.");
    return text + hinweis
         + QStringLiteral("Bitte überprüfen Sie Ihre E-Mail-Konto Einstellungen in den Verwalter-Stammdaten.\n"
                          "E-Mail oder E-Mail-Fax versenden wurde von Ihrem E-Mail-Server verweigert.");
}

QString VersandLaufFehler(const QString& zeile, bool fax, int gesendet, int anzahl, const MailStatusListe& status,
                          bool mailProgramm)
{
    const QString kopf = VersandEmpfaengerFehler(zeile, fax, gesendet, anzahl);
    const QString text = VersandFehlerText(status, mailProgramm);
    // Without details the heading stands alone, with no blank lines trailing after it.
    return text.isEmpty() ? kopf : kopf + QStringLiteral("\n\n") + text;
}

} // namespace kovaro
