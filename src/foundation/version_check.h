#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

/// Initialises libcurl for the process, once; every user of libcurl calls it before its first handle.
void initCurlOnce();

/// Reads a page by HTTPS GET with the server's certificate checked, a short timeout and a size cap;
/// redirects are followed to HTTPS addresses only. nullopt on any failure (another scheme, no
/// connection, a bad certificate, an HTTP error, a timeout).
[[nodiscard]] std::optional<QByteArray> fetchHttpsPage(const QString& url, int timeoutSeconds = 10);

/// What the service page says: whether it holds the marker line "Kovaro 2009 Programmversion "
/// and the date written directly behind the marker (digits and dots, at most 11 characters).
struct ServicePageInfo
{
    bool markerFound = false;
    std::optional<QDate> date;
};
[[nodiscard]] ServicePageInfo readServicePage(const QByteArray& page);

/// Whether the PC is online, and whether the service page names a newer program version.
class VersionsPruefung
{
public:
    /// True when the PC is online (also when that cannot be told); otherwise the message, false.
    /// `platformOnline` replaces the platform's report when set.
    [[nodiscard]] static bool Online(const std::function<bool()>& platformOnline);
    /// 1 when the page at `adresse` names a later date than `programmDatum`, 0 when not or when the
    /// page has no marker, 255 when it could not be read (no address, no connection, no date). The
    /// date found goes into `serviceDatum`. Never throws.
    [[nodiscard]] static int Pruefen(const QString& adresse, const QDate& programmDatum, QDate& serviceDatum);
};

} // namespace kovaro
