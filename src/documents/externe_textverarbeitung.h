#pragma once

#include "documents/nachweis_satz.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {

class IniFile;
class ZuletztVerwendet;

/// One document the external word processor can open: a file of the chosen folder.
struct TvDokument
{
    QString name;
    QDateTime geaendert;
};

/// The .doc, .docx and .dot files of `ordner` (hidden ones too), newest first; files of the same
/// time keep that order of extensions. A folder that does not exist lists none.
[[nodiscard]] QList<TvDokument> TvDokumenteLesen(const QString& ordner);
/// The modification time as the document list shows it ("2026-03-01 14:05").
[[nodiscard]] QString TvAenderungsText(const QDateTime& zeit);

/// The folder the document choice starts in: KOVA.INI [START] EXTTVPFAD, else `standard`.
[[nodiscard]] QString TvOrdnerLesen(const IniFile& ini, const QString& standard);
void TvOrdnerSchreiben(IniFile& ini, const QString& ordner);
/// The folder above the settings folder, where the user's letters are expected by default.
[[nodiscard]] QString TvStandardOrdner(const QString& settingsDir);

/// The word processor to start: the configured program, else the one found on the system (may be
/// empty too).
[[nodiscard]] QString TvProgramm(const QString& konfiguriert, const QString& gefunden);
/// The arguments the word processor is started with: the document alone, or none.
[[nodiscard]] QStringList TvArgumente(const QString& dokument);
/// Why `programm` cannot be started, as far as can be told without starting it; empty when it
/// looks startable.
[[nodiscard]] QString ProgrammStartFehler(const QString& programm);
/// The message of a start that failed, with the reason in the place of the system's error code.
[[nodiscard]] QString TvStartFehlerText(const QString& grund);

/// Makes the file the first of the recently used documents: an entry of the same name goes, the
/// file comes first with its name and path.
void ZuletztDateiVorne(ZuletztVerwendet& liste, const QString& pfad, const QString& name);

/// What the filing dialog of a letter run says about its archive records.
struct BriefNachweisDaten
{
    QDate datum;
    QString betreff;
    QString bemerkung;
    int ordner = 0;
};

/// One archive record per chosen line, in order, without a document: residents and owners (groups
/// 1 and 2) with house and account of the line, contacts and suppliers (3, 4) with `nummer(i)` as
/// `LIEF`, owner addresses (5) with it as `EIG`. `jetzt` gives the time.
[[nodiscard]] QList<AutoNachweis> BriefNachweise(int gruppe, const QStringList& zeilen,
                                                 const std::function<int(int i)>& nummer,
                                                 const BriefNachweisDaten& daten, const QDateTime& jetzt);

} // namespace kovaro
