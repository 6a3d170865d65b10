/*
 * Finds out whether a newer program version is announced on a web page. Pruefen fetches the page
 * over HTTPS with libcurl, readServicePage takes the date behind a marker text from it, and the
 * two dates are compared. Failures travel as empty optionals and become the result 255. Online is
 * a separate check that the caller can make beforehand, and it is the one that shows a message.
 */
#include "foundation/version_check.h"

#include "foundation/date_routines.h"
#include "foundation/messages.h"
#include "foundation/wait_cursor.h"

#include <curl/curl.h>

#include <QNetworkInformation>
#include <QStringList>

namespace kovaro {

namespace {

constexpr qsizetype kMaxPageSize = 1024 * 1024;

size_t appendChunk(char* data, size_t size, size_t count, void* target)
{
    auto* page = static_cast<QByteArray*>(target);
    const size_t n = size * count;
    // libcurl treats a return value other than the number of bytes offered as a write error. The
    // sum is tested before appending, so the page never grows beyond 1,048,576 bytes.
    if (page->size() + qsizetype(n) > kMaxPageSize)
        return 0; // ends the transfer with an error
    page->append(data, qsizetype(n));
    return n;
}

bool platformReportsOnline()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true; // Qt cannot tell
    switch (QNetworkInformation::instance()->reachability()) {
    // Reaching only the local network or site counts as offline, since the page lies on the
    // internet. An unknown state falls to the default and counts as online.
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return false;
    default:
        return true;
    }
}

} // namespace

void initCurlOnce()
{
    // A function-local static is initialised exactly once, even when several threads arrive
    // together.
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)rc;
}

std::optional<QByteArray> fetchHttpsPage(const QString& url, int timeoutSeconds)
{
    if (!url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return std::nullopt;
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return std::nullopt;
    QByteArray page;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With the default of 10 seconds, connecting may take 5 of them; a total of 3 also limits
    // connecting to 3.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(std::min(timeoutSeconds, 5)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which would be a problem in a program
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this, the body of a 404 answer would be returned as if it were the page.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // This limit works on the length the server announces; appendChunk counts the bytes received,
    // for answers that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxPageSize));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kovaro");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        return std::nullopt;
    return page;
}

ServicePageInfo readServicePage(const QByteArray& page)
{
    static const QString marker = QStringLiteral("Kovaro 2009 Programmversion ");
    ServicePageInfo info;
    for (const QString& line : QString::fromUtf8(page).split(u'\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        info.markerFound = true;
        QString text;
        // Collects digits and dots up to the first other character: "12.03.2024 neu" behind the
        // marker gives "12.03.2024". Only the first line with the marker is used.
        for (qsizetype i = at + marker.size(); i < line.size() && text.size() < 11; ++i) {
            const QChar ch = line.at(i);
            if ((ch < u'0' || ch > u'9') && ch != u'.')
                break;
            text += ch;
        }
        info.date = TextToDate(text);
        break;
    }
    return info;
}

bool VersionsPruefung::Online(const std::function<bool()>& platformOnline)
{
    if (platformOnline ? platformOnline() : platformReportsOnline())
        return true;
    MsgDlg(QStringLiteral("Ihr PC ist nicht online. Stellen Sie zuerst eine Verbindung zum Internet her und wiederholen "
                          "Sie den Vorgang."),
           mtInformation, 0, mbOK);
    return false;
}

int VersionsPruefung::Pruefen(const QString& adresse, const QDate& programmDatum, QDate& serviceDatum)
{
    WaitCursor busy;
    try {
        if (adresse.isEmpty())
            return 255;
        const auto page = fetchHttpsPage(adresse);
        if (!page)
            return 255;
        const ServicePageInfo info = readServicePage(*page);
        // A missing marker means "nothing newer" (0), while a marker without a readable date is an
        // error (255). In both cases serviceDatum stays untouched.
        if (!info.markerFound)
            return 0;
        if (!info.date)
            return 255;
        serviceDatum = *info.date;
        // Equal dates give 0, so the version already running is not reported as new.
        return serviceDatum > programmDatum ? 1 : 0;
    } catch (...) {
        return 255;
    }
}

} // namespace kovaro
