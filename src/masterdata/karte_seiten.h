#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace kovaro {

/// The map services the pages use; every address is a setting (KOVA.INI, section "Karte").
struct KartenDienste
{
    QString kacheln;  ///< tile address with {z}/{x}/{y} (key "Kacheln")
    QString geocoder; ///< search address to which the query text is appended (key "Geocoder")
    QString routing;  ///< route address to which "lon,lat;lon,lat" is appended (key "Routing")
    QString attribution; ///< the services' credit line on the map (key "Quellenangabe")

    /// The defaults: OpenStreetMap tiles, Nominatim and the OSRM demo router, whose terms allow a
    /// desktop program's occasional interactive use.
    [[nodiscard]] static KartenDienste Standard();
    /// The settings of the user's KOVA.INI, each falling back to its default.
    [[nodiscard]] static KartenDienste AusEinstellungen();
};

/// What one showing of the map or route page needs.
struct KartenAuftrag
{
    bool route = false;
    QSize browser;    ///< the browser's size; the map takes it less a margin
    QString str, plzOrt;       ///< destination
    QString strVon, plzOrtVon; ///< start of the route
    QString land = QStringLiteral("Germany");
};

/// Map services read the German sharp s poorly: "ß" becomes "ss".
[[nodiscard]] QString KarteOhneSz(const QString& text);
/// The country name appended to every address (TVars.Land 1..3).
[[nodiscard]] QString KarteLand(int land);
/// `text` as a double-quoted script string literal that cannot end the string or the script
/// element, whatever it holds.
[[nodiscard]] QString JsZeichenkette(const QString& text);

/// The page's lines with the size line and the address (map) or route line rewritten; every
/// other line stays as it is.
[[nodiscard]] QStringList KarteZeilenErsetzen(const QStringList& zeilen, const KartenAuftrag& auftrag);

/// The file name of the page in the data folder: "maps.html" or "route.html".
[[nodiscard]] QString KartenDatei(bool route);

/// Writes the page into `datenOrdner` (from the shipped template when the file is missing), with
/// the Leaflet library and the services' script beside it, and returns the page's path. Throws
/// FileError when a file cannot be written.
QString KarteSchreiben(const QString& datenOrdner, const KartenAuftrag& auftrag,
                       const KartenDienste& dienste = KartenDienste::Standard());

/// Where the copy of the Leaflet library comes from (Debian's libjs-leaflet); tests may point it
/// elsewhere.
QString& LeafletQuelle();

} // namespace kovaro
