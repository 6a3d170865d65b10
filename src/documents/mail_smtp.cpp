/*
 * Delivers finished messages over SMTP with libcurl, one curl handle per object so that successive
 * messages can share a connection. senden checks the settings, fetches the password once, sets the
 * options anew and runs the transfer, during which curl pulls the message through liesNachricht.
 * Result codes become German texts in fehlerText and go to the `fehler` callback. A bad server
 * address or a missing password sets `aufgegeben`, after which further calls return false without
 * another report.
 */
#include "documents/mail_smtp.h"

#include "foundation/version_check.h"

#include <curl/curl.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace kovaro {

namespace {

struct Lesepuffer
{
    const QByteArray* daten = nullptr;
    qsizetype pos = 0;
};

// Called by curl whenever it wants more data; 0 means the end. A message of 10 bytes read into
// room for 4 gives 4, 4, 2 and, if asked again, 0.
size_t liesNachricht(char* ziel, size_t size, size_t count, void* quelle)
{
    auto* p = static_cast<Lesepuffer*>(quelle);
    const size_t n = std::min(size * count, size_t(p->daten->size() - p->pos));
    std::memcpy(ziel, p->daten->constData() + p->pos, n);
    p->pos += qsizetype(n);
    return n;
}

/// A host name or an IPv4/IPv6 address, nothing that could change the address curl is given.
bool istGueltigerServer(const QString& server)
{
    // The first and last character must be a letter or digit. A slash, `@` or colon does not
    // match, so neither a path nor a user name or second port can get into the URL.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return name.match(server).hasMatch() || ipv6.match(server).hasMatch();
}

} // namespace

struct SmtpVersand::Impl
{
    SmtpEinstellungen e;
    std::function<void(const QString&)> fehler;
    std::function<void(const QString&)> status;
    CURL* curl = nullptr;
    bool aufgegeben = false; ///< a failure that every further message would meet (no password, bad server)
    std::optional<QString> passwort;
    // Kept beside `passwort`, because an empty optional alone could not tell "not asked yet" from
    // "asked, none given".
    bool passwortGefragt = false;

    QString ort() const { return QStringLiteral("%1:%2").arg(e.server).arg(e.port); }

    // Chooses the sentence by curl's result code and adds a detail in brackets: what curl wrote to
    // its error buffer, or curl's general text for the code when that is empty.
    QString fehlerText(CURLcode rc, const char* detail, const QStringList& an) const
    {
        QString t;
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            t = QStringLiteral("Keine Verbindung zum E-Mail-Server %1 möglich.").arg(ort());
            break;
        case CURLE_USE_SSL_FAILED:
            t = QStringLiteral("Der E-Mail-Server %1 bietet keine verschlüsselte Verbindung (STARTTLS) an. "
                               "Es wurde weder angemeldet noch gesendet.")
                    .arg(ort());
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            t = QStringLiteral("Dem Zertifikat des E-Mail-Servers %1 wird nicht vertraut, oder es lautet auf "
                               "einen anderen Namen. Es wurde nichts gesendet.")
                    .arg(ort());
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            t = QStringLiteral("Die verschlüsselte Verbindung zum E-Mail-Server %1 kam nicht zustande. "
                               "Es wurde nichts gesendet.")
                    .arg(ort());
            break;
        case CURLE_LOGIN_DENIED:
            t = QStringLiteral("Die Anmeldung am E-Mail-Server %1 als \"%2\" ist fehlgeschlagen.")
                    .arg(ort(), e.benutzer);
            break;
        default:
            t = QStringLiteral("Die E-Mail an %1 wurde vom E-Mail-Server %2 nicht angenommen.")
                    .arg(an.join(QStringLiteral(", ")), ort());
            break;
        }
        QString d = QString::fromUtf8(detail).trimmed();
        if (d.isEmpty())
            d = QString::fromUtf8(curl_easy_strerror(rc));
        return t + QStringLiteral(" (") + d + u')';
    }
};

// `fehler` must be callable, since senden calls it without a test; `status` may be empty.
SmtpVersand::SmtpVersand(SmtpEinstellungen einstellungen, std::function<void(const QString&)> fehler,
                         std::function<void(const QString&)> status)
    : d(new Impl)
{
    d->e = std::move(einstellungen);
    d->fehler = std::move(fehler);
    d->status = std::move(status);
}

SmtpVersand::~SmtpVersand()
{
    // The handle exists only once senden has got past its checks. The last status call comes from
    // here, so whatever `status` refers to must still exist.
    if (d->curl) {
        curl_easy_cleanup(d->curl); // closes the connection
        if (d->status)
            d->status(QStringLiteral("Verbindung zum E-Mail-Server getrennt."));
    }
    delete d;
}

bool SmtpVersand::senden(const QString& von, const QStringList& an, const QByteArray& nachricht)
{
    if (d->aufgegeben)
        return false;
    if (!istGueltigerServer(d->e.server) || d->e.port <= 0 || d->e.port > 65535) {
        d->fehler(QStringLiteral("Die Adresse des E-Mail-Servers \"%1\" mit Port %2 ist ungültig.")
                      .arg(d->e.server)
                      .arg(d->e.port));
        d->aufgegeben = true;
        return false;
    }
    if (d->e.anmelden && !d->passwortGefragt) {
        // Set before the question, so a refusal is remembered as well and the callback runs at
        // most once per object.
        d->passwortGefragt = true;
        if (d->e.passwort)
            d->passwort = d->e.passwort();
    }
    if (d->e.anmelden && !d->passwort) {
        d->fehler(QStringLiteral("Für die Anmeldung am E-Mail-Server %1 ist kein Passwort angegeben. "
                                 "Es wurde nichts gesendet.")
                      .arg(d->ort()));
        d->aufgegeben = true;
        return false;
    }
    initCurlOnce();
    if (!d->curl) {
        d->curl = curl_easy_init();
        if (!d->curl) {
            d->fehler(QStringLiteral("Der E-Mail-Versand konnte nicht gestartet werden."));
            return false;
        }
    }
    CURL* c = d->curl;
    // The reset clears the options, so those below have to be set again for each message.
    curl_easy_reset(c); // keeps the open connection
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(d->e.implizitesTls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                    d->e.server)
                               .arg(d->e.port)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With plain smtp curl must get STARTTLS or give up with CURLE_USE_SSL_FAILED; it does not
    // fall back to an unencrypted connection.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // This checks the chain of trust; the 2 in the next line demands that the certificate carries
    // the server's name.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = d->e.caDatei.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(d->e.verbindungsTimeout));
    // A stalled server ends the transfer; a slow but moving upload of a large attachment does not.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    const QByteArray benutzer = d->e.benutzer.toUtf8();
    QByteArray passwort;
    if (d->e.anmelden) {
        passwort = d->passwort->toUtf8();
        curl_easy_setopt(c, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, passwort.constData());
    }
    const QByteArray absender = QByteArray('<' + von.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, absender.constData());
    curl_slist* empfaenger = nullptr;
    for (const QString& a : an) {
        const QByteArray adresse = '<' + a.toUtf8() + '>';
        empfaenger = curl_slist_append(empfaenger, adresse.constData());
    }
    // curl stores only the pointer to this list, as with `puffer` and `detail` below, so all three
    // have to last until curl_easy_perform returns. String options such as the URL are copied.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, empfaenger);
    Lesepuffer puffer{&nachricht, 0};
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &liesNachricht);
    curl_easy_setopt(c, CURLOPT_READDATA, &puffer);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(nachricht.size()));
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);

    if (d->status)
        d->status(QStringLiteral("Sende E-Mail an %1").arg(an.join(QStringLiteral(", "))));
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(empfaenger);
    // The buffers the handle points to end here; nothing of them may be read by a later perform.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // Removes curl's copy and overwrites the local one; `d->passwort` stays for the next message.
    if (!passwort.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
        passwort.fill('\0');
    }
    // By default curl fails the transfer when the server refuses any one recipient, so success
    // covers them all.
    if (rc == CURLE_OK)
        return true;
    // A failed transfer does not set `aufgegeben`; the next message makes its own attempt.
    d->fehler(d->fehlerText(rc, detail, an));
    return false;
}

} // namespace kovaro
