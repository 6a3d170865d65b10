#pragma once

#include "foundation/result_table_model.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kovaro {

class TMain_DM;
class TxDocument;

/// What the template archive has chosen: a tree entry (1 "<alle>", 2 "<zuletzt verwendet>", else a
/// folder number and its name), the search box's text, the recently used template numbers.
struct VorlagenAuswahl
{
    int treeNr = 1;
    QString treeName;
    QString suchText;
    std::vector<int> zuletzt;
};

/// One template row without its document.
struct DokumentVorlage
{
    int nr = 0;
    QString bezeichnung, zusatz;
    QDateTime datumZeit;
    QString bearbeiter;
    int treeIdx = 0;
};

/// The document templates (`DOKUMENTVORLAGEN`): the template list the editor and the template
/// archive work on (`DokumentVorlagenIBDataSet`), and the rows with their stored documents.
class TDokumentVorlagen
{
public:
    explicit TDokumentVorlagen(TMain_DM& dm) : m_dm(dm) {}

    /// The template list of the folder range, or of the archive's choice.
    ResultTableModel DokumentVorlagen;
    void OpenDokumentVorlagen(int nrVon, int nrBis);

    /// The prompt the template archive's search box shows while nothing is searched.
    static const QString VorlagenSuchPrompt;
    /// Reopens the template list for the choice (`TtxTvDlg.OpenVorlagenListe`): the recently used
    /// templates, newest first; a search (over every folder); every folder; or one folder. Returns
    /// the caption of the archive's folder box. Throws DbError.
    QString OpenVorlagenListe(const VorlagenAuswahl& auswahl);
    /// The row of the list that holds template `nr`; -1 when the list does not hold it.
    [[nodiscard]] int FindInListe(int nr) const;
    /// The template row `nr` read anew, without its document; nothing when there is none. Throws DbError.
    [[nodiscard]] std::optional<DokumentVorlage> Vorlage(int nr);

    /// Inserts a template row; NR 0 draws the next number from `DOKUMENTVORLAGEN_GEN`. Returns NR.
    /// Throws DbError.
    int InsertDokumentVorlage(const DokumentVorlage& vorlage);
    /// Writes every column of the row that had the number `oldNr`. Throws DbError.
    void UpdateDokumentVorlage(int oldNr, const DokumentVorlage& vorlage);
    /// Throws DbError.
    void DeleteDokumentVorlage(int nr);
    /// The template's document (`LoadTxFromBlob`, `SaveTxToBlob` on `DATEI`): false after a message
    /// when it cannot be read or stored; a failed save leaves the stored document as it was.
    bool LoadVorlagenDokument(int nr, TxDocument& doc);
    bool SaveVorlagenDokument(int nr, const TxDocument& doc);

    [[nodiscard]] TMain_DM& dm() { return m_dm; }

private:
    TMain_DM& m_dm;
};

} // namespace kovaro
