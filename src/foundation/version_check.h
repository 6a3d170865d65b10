#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace kovaro {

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

} // namespace kovaro
