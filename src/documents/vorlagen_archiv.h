#pragma once

#include "documents/dokument_vorlagen.h"
#include "documents/ordner_baum.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kovaro {

class IniFile;

/// The template archive's two nodes that are no folder: "<alle>" (every folder) and
/// "<zuletzt verwendet>" (the recently used templates).
inline constexpr int kVorlagenAlle = 1;
inline constexpr int kVorlagenZuletzt = 2;
[[nodiscard]] constexpr bool IstVorlagenWurzel(int nr) { return nr == kVorlagenAlle || nr == kVorlagenZuletzt; }

/// What the template archive keeps in KOVA.INI [Voreinstellungen] and [RLMAHNGEBUEHR].
struct VorlagenArchivEinstellungen
{
    int treeIdx = 0;     ///< DOKUMENT_TREE_IDX: position of the selected node
    int zoom = 100;      ///< OPENDOC_ZOOM: the preview's zoom in percent (40…400, else 100)
    int splitter = 200;  ///< OPENDOC_SPLITTER: the preview panel's height in pixels
    bool dateGroup = false; ///< OPENDOC_DATEGROUP: the list grouped by date
    /// The editor's switches for passing dunning fees on (the negations of NICHTBEWUMLAGE and
    /// NICHTEIGUMLAGE); read only.
    bool mahnUmlageBew = true;
    bool mahnUmlageEig = true;

    [[nodiscard]] static VorlagenArchivEinstellungen lesen(const IniFile& ini);
    void schreiben(IniFile& ini) const;
};

/// The rows of the template list as the archive shows them (its current contents).
[[nodiscard]] std::vector<DokumentVorlage> VorlagenZeilen(const TDokumentVorlagen& vorlagen);

/// "Gruppiert nach Datum (relativ zu heute)": the group of a change date, as its order (0 first)
/// and caption: "Heute", "Gestern", "Diese Woche", "Letzte Woche", "Dieser Monat", "Älter".
struct VorlagenDatumsGruppe
{
    int ordnung = 0;
    QString text;
};
[[nodiscard]] VorlagenDatumsGruppe VorlagenDatumsGruppeVon(const QDate& datum, const QDate& heute);

/// The preview's zoom steps: in by 10 while at most 490, out by 10 while at least 20.
[[nodiscard]] int VorlagenZoomGroesser(int zoom);
[[nodiscard]] int VorlagenZoomKleiner(int zoom);

/// The import's file filters ("description|masks|…") and its default extension.
[[nodiscard]] QString VorlageImportFilter();
inline const QString kVorlageImportExt = QStringLiteral(".doc");

/// The stream type of a file the archive imports as a template: ".DOC" 9, ".TXT" 1, ".RTF" 5,
/// ".DOCX" 13, ".TXM" 3; 0 for any other extension.
[[nodiscard]] int VorlageImportTyp(const QString& path);
/// The information shown for a file of another extension.
[[nodiscard]] QString VorlageImportAbgelehntText(const QString& path);

/// Imports the file as a new template named `bezeichnung` (its extension dropped) with the note, in
/// the folder: the file is read first, and nothing is written when it cannot be (the reader has said
/// why). Returns the new template's number, 0 when nothing was imported. Throws DbError.
int VorlageImportieren(TDokumentVorlagen& vorlagen, const QString& path, int streamType, const QString& bezeichnung,
                       const QString& zusatz, int ordner);

/// "&Löschen": asks "Dokumentvorlage … wirklich löschen?", deletes the row, forgets it in the recently
/// used list and commits retaining. False when the user declined. Throws DbError.
bool VorlageLoeschen(TDokumentVorlagen& vorlagen, const DokumentVorlage& vorlage);

/// "&Eigenschaften" after OK: the new name (its extension dropped), note and folder; the recently
/// used list takes the new name. Commits retaining. Throws DbError.
void VorlageEigenschaftenSpeichern(TDokumentVorlagen& vorlagen, int nr, const QString& bezeichnung,
                                   const QString& zusatz, int ordner);

/// The template archive's refusals of the folder commands on "<alle>" and "<zuletzt verwendet>".
[[nodiscard]] QString VorlagenUmbenennenAbgelehnt();
[[nodiscard]] QString VorlagenNeuerOrdnerAbgelehnt();
[[nodiscard]] QString VorlagenLoeschenAbgelehnt();
[[nodiscard]] QString VorlagenVerschiebenAbgelehnt();

/// "Ordner löschen" in the template archive: refuses "<alle>", "<zuletzt verwendet>" and the only
/// folder of the tree; asks when templates are filed there (they are deleted with it); a group left
/// without folders goes too. Commits. True when the tables changed.
[[nodiscard]] bool VorlagenOrdnerLoeschen(db::Connection& conn, const QList<OrdnerKnoten>& baum, int nr);

} // namespace kovaro
