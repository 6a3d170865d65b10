/*
 * Builds complete mail messages as byte arrays and splits and checks recipient entries.
 * mimeNachricht puts the header lines together first and then the body, with a small helper for
 * each kind of value. Names, addresses and the subject lose their line breaks before they enter a
 * header, since a CR LF there would begin another header line. Apart from the shared MIME database
 * no state is kept between calls.
 */
#include "documents/mail_message.h"

#include "foundation/mail_address.h"

#include <QLocale>
#include <QMimeDatabase>
#include <QTimeZone>

#include <cstdlib>
#include <QUuid>

namespace kovaro {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// True for an empty text as well. Tabs and line breaks lie below 0x20 and count as not printable.
bool istDruckbaresAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

/// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Zeilen(const QByteArray& daten)
{
    const QByteArray b64 = daten.toBase64();
    QByteArray out;
    // Two extra bytes per line: 100 bytes of data give 136 base64 characters, hence lines of 76
    // and 60 and 140 bytes in all.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + kCrLf;
    return out;
}

/// Text with every line break as CR LF.
QByteArray crLfText(const QString& text)
{
    QString t = text;
    // First everything is brought to LF, then LF to CR LF. Replacing LF directly would turn an
    // existing CR LF into CR CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toUtf8();
}

// Gives the form `Fri, 03 May 2024 14:30:00 +0200`; an invalid date means now. The C locale keeps
// day and month names English whatever the user's language.
QByteArray rfc5322Datum(const QDateTime& datum)
{
    const QDateTime d = datum.isValid() ? datum : QDateTime::currentDateTime();
    const int offset = d.offsetFromUtc() / 60;
    // The sign is set apart and the digits come from the absolute value: an offset of -210 minutes
    // gives -, 03 and 30, so -0330.
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                             .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
    return (QLocale::c().toString(d, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray neueMessageId(const QString& von)
{
    const qsizetype at = von.lastIndexOf(u'@');
    QString domain = at >= 0 ? von.mid(at + 1) : QString();
    // The empty test is needed because istDruckbaresAscii accepts an empty text. A `>` would close
    // the angle brackets around the ID too early.
    if (domain.isEmpty() || !istDruckbaresAscii(domain) || domain.contains(u'>'))
        domain = QStringLiteral("kovaro.invalid");
    return (QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + domain).toLatin1();
}

/// A quoted string of printable ASCII: backslash and quote escaped.
QByteArray inAnfuehrung(QString text)
{
    // Backslashes go first, or those added before quotes would be doubled again.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return '"' + text.toLatin1() + '"';
}

/// The From header's value: the name (quoted, or as encoded words) before the address in angle
/// brackets, or the bare address when there is no name.
QByteArray absender(const QString& name, const QString& adresse)
{
    const QByteArray a = ohneZeilenumbruch(adresse).toUtf8();
    const QString n = ohneZeilenumbruch(name).trimmed();
    if (n.isEmpty())
        return a;
    return (istDruckbaresAscii(n) ? inAnfuehrung(n) : kodiertesWort(n)) + " <" + a + '>';
}

/// The file-name parameter of an attachment: quoted ASCII, else RFC 2231 UTF-8 percent-encoding.
QByteArray dateiNameParameter(const QString& name)
{
    QString n = ohneZeilenumbruch(name);
    if (istDruckbaresAscii(n))
        return "filename=" + inAnfuehrung(n);
    // `Müller.pdf` becomes `M%C3%BCller.pdf`; the asterisk after the parameter's name marks this
    // encoded form.
    return "filename*=UTF-8''" + n.toUtf8().toPercentEncoding();
}

QByteArray nameParameter(const QString& name)
{
    QString n = ohneZeilenumbruch(name);
    if (istDruckbaresAscii(n))
        return "name=" + inAnfuehrung(n);
    return "name=\"" + kodiertesWort(n) + '"';
}

} // namespace

bool istGueltigeAdresse(const QString& adresse)
{
    return isPlainMailAddress(adresse);
}

std::optional<QStringList> adressListe(const QString& eintrag, QString* fehler)
{
    QStringList adressen;
    for (const QString& teil : eintrag.split(u',')) {
        const QString a = teil.trimmed();
        // Blank pieces between commas are skipped. One that holds a line break goes on to the
        // address check instead.
        if (a.isEmpty() && !teil.contains(u'\n') && !teil.contains(u'\r'))
            continue;
        if (!istGueltigeAdresse(a)) {
            if (fehler)
                *fehler = QStringLiteral("Ungültige E-Mail-Adresse: \"%1\"").arg(ohneZeilenumbruch(a));
            // One bad address rejects the whole entry; addresses read before it are not returned.
            return std::nullopt;
        }
        adressen << a;
    }
    if (adressen.isEmpty()) {
        if (fehler)
            *fehler = QStringLiteral("Für diesen Empfänger ist keine E-Mail-Adresse angegeben.");
        return std::nullopt;
    }
    return adressen;
}

QString ohneZeilenumbruch(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

QByteArray kodiertesWort(const QString& text)
{
    if (istDruckbaresAscii(text))
        return text.toLatin1();
    // "=?UTF-8?B?" + "?=" take 12 of the 75 characters: 63 remain, i.e. 45 bytes of UTF-8 (60 in base64).
    constexpr qsizetype kMaxBytes = 45;
    QList<QByteArray> woerter;
    QByteArray stueck;
    // Cuts between characters only, taking a surrogate pair as one unit. With 23 times `ü` (46
    // bytes) the first word takes 22 of them, since one more would pass the 45 bytes, and the
    // second word takes the last.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray zeichen = text.mid(i, len).toUtf8();
        i += len - 1;
        if (stueck.size() + zeichen.size() > kMaxBytes) {
            woerter << stueck;
            stueck.clear();
        }
        stueck += zeichen;
    }
    if (!stueck.isEmpty())
        woerter << stueck;
    QByteArray out;
    for (const QByteArray& w : woerter) {
        // A folded line goes on with a space. Readers drop the white space between two encoded
        // words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray mimeNachricht(const MailNachricht& n)
{
    QStringList an;
    for (const QString& a : n.an)
        an << ohneZeilenumbruch(a);
    const QByteArray id = n.messageId.isEmpty() ? neueMessageId(n.von) : ohneZeilenumbruch(n.messageId).toLatin1();

    QByteArray m;
    m += "From: " + absender(n.vonName, n.von) + kCrLf;
    m += "To: " + an.join(QStringLiteral(", ")).toUtf8() + kCrLf;
    m += "Subject: " + kodiertesWort(ohneZeilenumbruch(n.betreff)) + kCrLf;
    m += "Date: " + rfc5322Datum(n.datum) + kCrLf;
    m += "Message-ID: <" + id + '>' + kCrLf;
    if (n.ungesendet)
        m += "X-Unsent: 1" + kCrLf;
    m += "MIME-Version: 1.0" + kCrLf;

    const QByteArray textKopf = "Content-Type: text/plain; charset=UTF-8" + kCrLf +
                                "Content-Transfer-Encoding: base64" + kCrLf;
    QByteArray text = crLfText(n.text);
    if (n.anhaenge.isEmpty()) {
        // textKopf already ends its last line, so the further CR LF gives the empty line that
        // separates header and body.
        m += textKopf + kCrLf + base64Zeilen(text);
        return m;
    }

    // The underscore is not in the base64 alphabet, so no encoded line can look like the boundary.
    const QByteArray grenze = "=_kovaro_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed; boundary=\"" + grenze + '"' + kCrLf + kCrLf;
    m += "This is a multi-part message in MIME format." + kCrLf;
    m += "--" + grenze + kCrLf + textKopf + kCrLf + base64Zeilen(text);
    static const QMimeDatabase mimeDb;
    for (const MailAnhang& a : n.anhaenge) {
        // Judged by the file name alone; the content is not looked at.
        QByteArray typ = mimeDb.mimeTypeForFile(a.dateiName, QMimeDatabase::MatchExtension).name().toLatin1();
        if (typ.isEmpty() || typ.contains('"') || typ.contains('\r') || typ.contains('\n'))
            typ = "application/octet-stream";
        m += "--" + grenze + kCrLf;
        m += "Content-Type: " + typ + "; " + nameParameter(a.dateiName) + kCrLf;
        m += "Content-Transfer-Encoding: base64" + kCrLf;
        m += "Content-Disposition: attachment; " + dateiNameParameter(a.dateiName) + kCrLf + kCrLf;
        m += base64Zeilen(a.inhalt);
    }
    m += "--" + grenze + "--" + kCrLf;
    return m;
}

} // namespace kovaro
