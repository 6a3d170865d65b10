#pragma once

#include "documents/vorlagen_archiv.h"

#include <QDialog>

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kovaro {

class RibbonBar;
class TDocSaveAsDlg;
class TxBearbeitung;
class TxFileDialog;
class TxSeitenAnsicht;

/// "Dokumentvorlage öffnen", the template archive: the template folders on the left, the templates
/// of the chosen folder (or every folder, the recently used ones, a search) with a preview on the
/// right. It opens a template in the editor or starts an empty document, imports and exports
/// templates, changes their name, note and folder, deletes them and maintains the folders.
class TOpenDocDlg : public QDialog
{
    Q_OBJECT
public:
    /// `bearbeitung`: the editor's document, whose template and folder the archive sets; `saveAs`:
    /// the editor's save-as dialog, used for the import and the properties.
    TOpenDocDlg(TxBearbeitung& bearbeitung, TDocSaveAsDlg& saveAs, QWidget* parent = nullptr);
    ~TOpenDocDlg() override;

    /// Shows the archive modally: 1 a template chosen (the editor's `VorlageNr`), 6 a new empty
    /// document, 2 cancelled. The editor's folder is the selected node's afterwards.
    int Auswahl();

    /// Refills the list for the selected node and the search (`OpenVorlagenListe`).
    void ListeFuellen();
    /// `UpdatePreview`/`LoadPreview`: the current template in the preview, while it is shown.
    void UpdatePreview();
    /// The number of the current template; 0 when the list is empty or a group row is current.
    [[nodiscard]] int aktuelleNr() const;
    /// Makes the template current; false when the list does not show it.
    bool waehleVorlage(int nr);
    /// Selects the tree node at position `pos` (0 "<alle>"; a main group moves on to its first folder).
    void waehleKnoten(int pos);
    /// The data of the selected node (1 "<alle>", 2 "<zuletzt verwendet>", else the folder).
    [[nodiscard]] int knotenNr() const;

    // --- Commands -------------------------------------------------------------------------------
    void OeffnenClick();
    void NeuClick();
    void LoeschenClick();
    void EigenschaftenClick();
    void ImportierenClick();
    void ExportierenClick();
    void UmbenennenClick();
    void NeuerOrdnerClick();
    void NeueHauptgruppeClick();
    void OrdnerLoeschenClick();
    void VerschiebenClick();
    /// The search image: focuses a search box that still shows the hint, otherwise searches.
    void SucheStartenClick();
    /// "Suche beenden, alle anzeigen".
    void SucheBeendenClick();
    void ZoomGroesserClick();
    void ZoomKleinerClick();

    /// The import's open dialog and the export's save dialog (not owned); Qt's unless replaced.
    void setImportDialog(TxFileDialog* dialog) { m_importDialog = dialog; }
    void setExportDialog(TxFileDialog* dialog) { m_exportDialog = dialog; }

    [[nodiscard]] RibbonBar* ribbon() const { return m_ribbon; }
    [[nodiscard]] QAction* action(const QString& name) const;
    [[nodiscard]] const VorlagenArchivEinstellungen& einstellungen() const { return m_einst; }

    QTreeWidget* Tree = nullptr;
    QGroupBox* OrdnerBox = nullptr;
    QTreeWidget* Liste = nullptr;
    TxSeitenAnsicht* Vorschau = nullptr;
    QSplitter* Splitter = nullptr;
    QLineEdit* Suche = nullptr;
    QPushButton* SucheBeenden = nullptr;
    QToolButton* SucheStarten = nullptr;
    QMenu* OrdnerMenu = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRibbon();
    QAction* addCommand(const QString& name, const QString& caption, const QString& icon, const QKeySequence& key,
                        const QString& hint);
    void baumLaden(int nr);
    void knotenGewaehlt(QTreeWidgetItem* item);
    void zeigeSuchHinweis();
    [[nodiscard]] bool sucheAktiv() const;
    [[nodiscard]] bool leereListe();
    [[nodiscard]] int knotenPos() const;
    void speichereEinstellungen();

    TxBearbeitung& m_b;
    TDocSaveAsDlg& m_saveAs;
    RibbonBar* m_ribbon = nullptr;
    VorlagenArchivEinstellungen m_einst;
    QList<OrdnerKnoten> m_baum;
    bool m_bereit = false;
    bool m_import = false;
    bool m_splitterGesetzt = false;
    std::unique_ptr<TxFileDialog> m_ownImport;
    std::unique_ptr<TxFileDialog> m_ownExport;
    TxFileDialog* m_importDialog = nullptr;
    TxFileDialog* m_exportDialog = nullptr;
};

} // namespace kovaro
