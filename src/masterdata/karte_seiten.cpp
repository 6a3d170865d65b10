/*
 * Produces the map or route page in a data folder, along with the script and library files it
 * loads from there. KarteSchreiben drives the work: it copies Leaflet, writes the service
 * addresses as script variables, puts the shipped template in place if the page is missing, and
 * then rewrites the page through KarteZeilenErsetzen. Addresses and service texts enter the
 * scripts through JsZeichenkette. The page on disk is both input and output, so each showing edits
 * the result of the one before. Settings from KOVA.INI count when the caller passes
 * AusEinstellungen; the default argument is Standard.
 */
#include "masterdata/karte_seiten.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kovaro {

namespace {

// These three texts are both the marks that find a line and the start of its replacement. A
// rewritten line must still contain its mark, or the next showing would no longer find it and
// would keep the old address or size.
const QString kGroessenZeile = QStringLiteral("<div id='myMap' style=\"position:relative; width:");
const QString kAdressZeile = QStringLiteral("StartGeocoding(\"");
const QString kRoutenZeile = QStringLiteral("map.GetDirections([");

// Empty parts keep their separators: without street and town the result is ", , Germany".
QString adresse(const QString& str, const QString& plzOrt, const QString& land)
{
    return str + QStringLiteral(", ") + plzOrt + QStringLiteral(", ") + land;
}

QByteArray dateiLesen(const QString& pfad)
{
    // Opened without text mode, so the bytes of the Leaflet images arrive unchanged.
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(pfad, f.errorString()).toStdString());
    return f.readAll();
}

void dateiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    writeFileReplacing(pfad, inhalt);
}

// The page loads Leaflet from beside itself: never a script from the net.
void leafletKopieren(const QString& ziel)
{
    const QString quelle = LeafletQuelle();
    QDir zielOrdner(ziel);
    // A file already in the target is kept, so a newer Leaflet at the source does not replace an
    // existing copy.
    for (const QString& datei : {QStringLiteral("leaflet.js"), QStringLiteral("leaflet.css")}) {
        if (QFileInfo::exists(zielOrdner.filePath(datei)))
            continue;
        if (!QFileInfo::exists(quelle + u'/' + datei))
            throw FileError(QStringLiteral("Die Kartenbibliothek Leaflet fehlt (%1). Bitte das Paket libjs-leaflet "
                                           "installieren.")
                                .arg(quelle)
                                .toStdString());
        zielOrdner.mkpath(QStringLiteral("."));
        dateiSchreiben(zielOrdner.filePath(datei), dateiLesen(quelle + u'/' + datei));
    }
    // If the source has no images folder, the list is empty and nothing is copied; unlike the two
    // files above, that raises no error.
    const QDir bilder(quelle + QStringLiteral("/images"));
    for (const QString& bild : bilder.entryList(QDir::Files)) {
        if (QFileInfo::exists(zielOrdner.filePath(QStringLiteral("images/") + bild)))
            continue;
        zielOrdner.mkpath(QStringLiteral("images"));
        dateiSchreiben(zielOrdner.filePath(QStringLiteral("images/") + bild), dateiLesen(bilder.filePath(bild)));
    }
}

} // namespace

KartenDienste KartenDienste::Standard()
{
    return {QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
            QStringLiteral("https://nominatim.openstreetmap.org/search?format=jsonv2&limit=1&q="),
            QStringLiteral("https://router.project-osrm.org/route/v1/driving/"),
            QStringLiteral("&copy; OpenStreetMap-Mitwirkende, Nominatim, OSRM")};
}

KartenDienste KartenDienste::AusEinstellungen()
{
    const KartenDienste standard = Standard();
    const IniFile ini(iniPath(ini::KovaIni));
    const QString abschnitt = QStringLiteral("Karte");
    // The values fill the struct by position, so their order must follow the field order in
    // KartenDienste.
    return {ini.ReadString(abschnitt, QStringLiteral("Kacheln"), standard.kacheln),
            ini.ReadString(abschnitt, QStringLiteral("Geocoder"), standard.geocoder),
            ini.ReadString(abschnitt, QStringLiteral("Routing"), standard.routing),
            ini.ReadString(abschnitt, QStringLiteral("Quellenangabe"), standard.attribution)};
}

QString KarteOhneSz(const QString& text)
{
    QString t = text;
    return t.replace(QChar(0x00DF), QStringLiteral("ss"));
}

QString KarteLand(int land)
{
    // Any value other than 2 and 3, including 0, counts as Germany.
    if (land == 3)
        return QStringLiteral("Switzerland");
    if (land == 2)
        return QStringLiteral("Austria");
    return QStringLiteral("Germany");
}

QString JsZeichenkette(const QString& text)
{
    QString r;
    // The 8 extra characters leave room for the two quotes and a few escapes; a longer result
    // simply grows.
    r.reserve(text.size() + 8);
    r += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            r += QStringLiteral("\\\"");
            break;
        case u'\\':
            r += QStringLiteral("\\\\");
            break;
        default:
            // Angle brackets, ampersand and quotes as escapes: the literal can close neither the
            // string nor the script element, and reads the same to the script.
            if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == u'\'' || u == 0x2028 || u == 0x2029)
                r += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += u'"';
    return r;
}

QStringList KarteZeilenErsetzen(const QStringList& zeilen, const KartenAuftrag& a)
{
    // A browser of 1000 x 700 gives a map of 960 x 660, or 960 x 510 on the route page. An unset
    // QSize is -1 x -1 and ends at 0 instead of a negative size.
    const int breite = std::max(0, a.browser.width() - 40);
    const int hoehe = std::max(0, a.browser.height() - (a.route ? 190 : 40));
    QStringList r = zeilen;
    // The whole line is replaced, including its indentation and anything after the mark, so a
    // marked line in the template must hold nothing else that is needed.
    for (QString& zeile : r) {
        if (zeile.contains(kGroessenZeile)) {
            zeile = kGroessenZeile + QString::number(breite) + QStringLiteral("px; height:") + QString::number(hoehe) +
                    QStringLiteral("px;\"></div>");
        } else if (!a.route && zeile.contains(kAdressZeile)) {
            // The prefix is written here without its opening quote because JsZeichenkette adds
            // one; together they form kAdressZeile again.
            zeile = QStringLiteral("StartGeocoding(") + JsZeichenkette(adresse(a.str, a.plzOrt, a.land)) + u')';
        } else if (a.route && zeile.contains(kRoutenZeile)) {
            // The start comes before the destination, and both get the same country.
            zeile = kRoutenZeile + JsZeichenkette(adresse(a.strVon, a.plzOrtVon, a.land)) + QStringLiteral(", ") +
                    JsZeichenkette(adresse(a.str, a.plzOrt, a.land)) + QStringLiteral("],options);");
        }
    }
    return r;
}

QString KartenDatei(bool route)
{
    return route ? QStringLiteral("route.html") : QStringLiteral("maps.html");
}

QString KarteSchreiben(const QString& datenOrdner, const KartenAuftrag& auftrag, const KartenDienste& dienste)
{
    QDir ordner(datenOrdner);
    if (!ordner.mkpath(QStringLiteral(".")))
        throw FileError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(datenOrdner).toStdString());
    leafletKopieren(ordner.filePath(QStringLiteral("leaflet")));
    // The four values are filled in by one arg call, so a "%2" inside a service address is not
    // mistaken for a placeholder.
    const QString skript = QStringLiteral("var KARTE_KACHELN = %1;\nvar KARTE_GEOCODER = %2;\nvar KARTE_ROUTING = %3;\n"
                                          "var KARTE_QUELLEN = %4;\n")
                               .arg(JsZeichenkette(dienste.kacheln), JsZeichenkette(dienste.geocoder),
                                    JsZeichenkette(dienste.routing), JsZeichenkette(dienste.attribution));
    dateiSchreiben(ordner.filePath(QStringLiteral("karte_dienste.js")), skript.toUtf8());

    const QString datei = KartenDatei(auftrag.route);
    const QString pfad = ordner.filePath(datei);
    // The template is copied once; later calls work on the page as it stands, so changes to its
    // other lines survive.
    if (!QFileInfo::exists(pfad))
        dateiSchreiben(pfad, dateiLesen(QStringLiteral(":/data/masterdata/karte/") + datei));
    // Splitting and joining at the same character leaves untouched lines as they were, including a
    // CR at their end.
    const QStringList zeilen = QString::fromUtf8(dateiLesen(pfad)).split(u'\n');
    dateiSchreiben(pfad, KarteZeilenErsetzen(zeilen, auftrag).join(u'\n').toUtf8());
    return pfad;
}

QString& LeafletQuelle()
{
    // One variable for the whole process: an assignment through the returned reference holds for
    // all later copies.
    static QString quelle = QStringLiteral("/usr/share/javascript/leaflet");
    return quelle;
}

} // namespace kovaro
