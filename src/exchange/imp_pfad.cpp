/*
 * Derives the version of old data from which file a folder holds. The tests run from the newest
 * layout to the oldest and the first hit returns, so a folder with both the version 7 database and
 * the old table counts as version 7.
 */
#include "exchange/imp_pfad.h"

#include "foundation/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace kovaro::ImpPfad {

// Compares with the folder's own listing instead of testing a path, because a case-sensitive file
// system would not find "Kova70.FDB" under the spelling of the constant.
QString Eintrag(const QString& ordner, const QString& name, bool verzeichnis)
{
    const QDir dir(ordner);
    const QStringList namen = dir.entryList(verzeichnis ? (QDir::Dirs | QDir::NoDotAndDotDot) : QDir::Files);
    for (const QString& n : namen)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return {};
}

ImpPfadErgebnis Pruefen(const QString& eingabe)
{
    ImpPfadErgebnis r;
    const QString text = eingabe.trimmed();
    if (text.isEmpty()) {
        r.fehler = QStringLiteral("Kein Pfad eingegeben. Bitte geben Sie einen Pfad ein.");
        r.fokusEdit = true;
        return r;
    }
    if (!QFileInfo(text).isDir()) {
        r.fehler = QStringLiteral("Der Pfad ist ungültig. Bitte ändern Sie den Pfad.");
        return r;
    }
    QString ordner = QDir::fromNativeSeparators(text);
    if (!ordner.endsWith(u'/'))
        ordner += u'/';

    if (!Eintrag(ordner, Version7Datei).isEmpty()) {
        r.ordner = ordner;
        r.version = 7;
        return r;
    }
    // Eintrag() gives the subfolder in its real case but without a trailing "/", so the result
    // adds it.
    if (const QString daten = Eintrag(ordner, DatenOrdner, true); !daten.isEmpty() && !Eintrag(daten, Version7Datei).isEmpty()) {
        r.ordner = daten + u'/';
        r.version = 7;
        return r;
    }
    if (!Eintrag(ordner, AlteTabelle).isEmpty()) {
        // The list names the version by its first character; an empty or missing value is version 4.
        int version = 4;
        if (const QString liste = Eintrag(ordner, StatusListe); !liste.isEmpty()) {
            // Only the first character counts: "6.1" gives 6, while "x6" stays at 4.
            const QString wert = IniFile(liste).ReadString(QStringLiteral("STATVER"), QStringLiteral("Version"), QStringLiteral("4"));
            if (!wert.isEmpty() && wert.at(0).isDigit())
                version = wert.at(0).digitValue();
        }
        r.ordner = ordner;
        r.version = version;
        return r;
    }
    r.fehler = QStringLiteral("Es wurden keine Kovaro Datendateien gefunden. Bitte ändern Sie den Pfad.");
    return r;
}

} // namespace kovaro::ImpPfad
