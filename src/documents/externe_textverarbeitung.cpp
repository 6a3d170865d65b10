/*
 * Prepares the work with an external word processor: it lists the documents of a folder, finds the
 * folder and program to use and explains why a program cannot start. After that it updates the
 * recently used documents and builds archive records for a letter run. No process is started here;
 * callers get lists, arguments and message texts to act on.
 */
#include "documents/externe_textverarbeitung.h"

#include "documents/versand_daten.h"
#include "foundation/ini_file.h"
#include "foundation/zuletzt_dokumente.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace kovaro {

QList<TvDokument> TvDokumenteLesen(const QString& ordner)
{
    QList<TvDokument> liste;
    // QDir takes an empty path as the current directory, so without this test the files of the
    // working directory would be listed.
    if (ordner.trimmed().isEmpty())
        return liste;
    const QDir dir(ordner);
    if (!dir.exists())
        return liste;
    const QDir::Filters filter = QDir::Files | QDir::Hidden | QDir::System;
    for (const char* endung : {"doc", "docx", "dot"}) {
        // Each extension on its own: "*.doc" must not list "x.docx" twice on a case-insensitive match.
        const QString maske = QStringLiteral("*.") + QString::fromLatin1(endung);
        for (const QFileInfo& fi : dir.entryInfoList({maske}, filter, QDir::Name | QDir::IgnoreCase)) {
            if (fi.suffix().compare(QString::fromLatin1(endung), Qt::CaseInsensitive) != 0)
                continue;
            liste << TvDokument{fi.fileName(), fi.lastModified()};
        }
    }
    // Files with equal times keep the order built above, by extension and then by name; an
    // unstable sort could shuffle them.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const TvDokument& a, const TvDokument& b) { return a.geaendert > b.geaendert; });
    return liste;
}

QString TvAenderungsText(const QDateTime& zeit)
{
    return zeit.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString TvOrdnerLesen(const IniFile& ini, const QString& standard)
{
    // An empty entry counts like a missing one, so storing an empty folder brings the default
    // back.
    const QString ordner = ini.ReadString(QStringLiteral("START"), QStringLiteral("EXTTVPFAD"), QString());
    return ordner.isEmpty() ? standard : ordner;
}

void TvOrdnerSchreiben(IniFile& ini, const QString& ordner)
{
    ini.WriteString(QStringLiteral("START"), QStringLiteral("EXTTVPFAD"), ordner);
}

QString TvStandardOrdner(const QString& settingsDir)
{
    // The parent whatever the settings folder is called, not a fixed number of characters less.
    const QString ordner = QDir::cleanPath(QDir::fromNativeSeparators(settingsDir));
    const qsizetype i = ordner.lastIndexOf(u'/');
    // Without a parent part, as in "conf" or "/conf", the settings folder itself is returned.
    if (i <= 0)
        return settingsDir;
    return ordner.left(i + 1);
}

QString TvProgramm(const QString& konfiguriert, const QString& gefunden)
{
    // A setting of blanks only counts as not configured.
    const QString p = konfiguriert.trimmed();
    return p.isEmpty() ? gefunden : p;
}

QStringList TvArgumente(const QString& dokument)
{
    // A list holding an empty string would hand the program an empty argument, so no document
    // means an empty list.
    return dokument.isEmpty() ? QStringList() : QStringList{dokument};
}

QString ProgrammStartFehler(const QString& programm)
{
    if (programm.trimmed().isEmpty())
        return QStringLiteral("Es ist keine Textverarbeitung eingestellt, und auf diesem Rechner wurde keine gefunden");
    // A bare name is looked up in the system's search path; anything with a separator is checked
    // as a file.
    const bool mitPfad = programm.contains(u'/') || programm.contains(u'\\');
    if (!mitPfad) {
        if (QStandardPaths::findExecutable(programm).isEmpty())
            return QStringLiteral("Das Programm \"%1\" wurde nicht gefunden").arg(programm);
        return {};
    }
    const QFileInfo fi(programm);
    if (!fi.exists())
        return QStringLiteral("Das Programm \"%1\" wurde nicht gefunden").arg(programm);
    // Folders are tested separately because on Unix they usually carry the execute permission too.
    if (fi.isDir() || !fi.isExecutable())
        return QStringLiteral("\"%1\" ist kein ausführbares Programm").arg(programm);
    return {};
}

QString TvStartFehlerText(const QString& grund)
{
    // The full stop is added here, so `grund` has to come without one, as the texts of
    // ProgrammStartFehler do.
    return QStringLiteral("Fehler: ") + grund +
           QStringLiteral(". Textverarbeitung konnte nicht gestartet werden. Bitte überprüfen Sie den Pfad zur "
                          "Textverarbeitung im Register Verwaltung -> Gruppe Voreinstellungen -> Schalter Einstellungen -> "
                          "Textverarbeitung.");
}

void ZuletztDateiVorne(ZuletztVerwendet& liste, const QString& pfad, const QString& name)
{
    QList<ZuletztDokument> eintraege = liste.Eintraege();
    // Only the name is compared, so an entry of the same name from another folder goes as well.
    eintraege.removeIf([&name](const ZuletztDokument& d) { return d.name == name; });
    eintraege.prepend(ZuletztDokument{0, pfad, name});
    liste.Set(eintraege);
}

QList<AutoNachweis> BriefNachweise(int gruppe, const QStringList& zeilen, const std::function<int(int i)>& nummer,
                                   const BriefNachweisDaten& daten, const QDateTime& jetzt)
{
    QList<AutoNachweis> saetze;
    for (int i = 0; i < zeilen.size(); ++i) {
        // The index passed is the position in `zeilen`, so `nummer` must follow the same order.
        // Groups below 3, or a missing function, get -1.
        const int nr = gruppe >= 3 && nummer ? nummer(i) : -1;
        AutoNachweis s = VersandNachweis(gruppe, zeilen[i], nr, daten.betreff, daten.bemerkung, QString(), daten.ordner, jetzt);
        // A valid date from the dialog replaces the one set by VersandNachweis; otherwise that one
        // stays.
        if (daten.datum.isValid())
            s.datum = daten.datum;
        saetze << s;
    }
    return saetze;
}

} // namespace kovaro
