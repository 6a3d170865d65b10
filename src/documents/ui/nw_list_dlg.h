#pragma once

#include "documents/archiv_liste.h"
#include "documents/ordner_baum.h"
#include "foundation/datasets/query_dataset.h"
#include "reports/report_engine.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace kovaro {

class NachweisListeModell;
class PfadLabel;

class RibbonBar;
class TDocPreview;
class TNWDlg;

/// What the archive list hands to windows that are built later: the copy for resubmission, the
/// take-over as an appointment and the sending of a record's document. An empty one leaves its
/// command disabled ("Noch nicht verfügbar").
struct NwListCallSites
{
    /// "Wiedervorlage": a copy of record `nr` (with its document when `mitDokument`); true when made.
    std::function<bool(QWidget* parent, int nr, bool mitDokument)> Wiedervorlage;
    /// "In die Terminliste": record `nr` as a new appointment; true when made.
    std::function<bool(QWidget* parent, int nr)> InTerminliste;
    /// "&E-Mail" (18) and "&Fax" (44): sends the document of record `nr`.
    std::function<void(QWidget* parent, int nr, int ausgabe)> Senden;

    static NwListCallSites& instance();
};

/// "Dokumenten- und Nachweismanagement": the document and evidence archive. The archive folders on
/// the left, the records of the chosen folder filtered by period, assignment, processor, search
/// text and document in the middle, the selected record's document on the right. The caller sets
/// the presets, calls Execute and releases the window.
class TNwListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNwListDlg(QWidget* parent = nullptr);
    ~TNwListDlg() override;

    // --- Presets (−1: not given) ---------------------------------------------------------------------
    int PresetONR = -1;
    int PresetKNR = -1;
    int PresetEIGNR = -1;
    int PresetLIEF = -1;
    bool UseGNR = false;
    int PresetGNR = -1;
    bool NewEntry = false;
    bool AppointmentMode = false;

    /// Fills the filters and shows the list modally, or with NewEntry only the record dialog for a
    /// new record (which then asks for the folder). The dialog's result.
    int Execute();
    /// What Execute does before showing: the filters, the stored period kind, the list.
    void Vorbereiten();
    /// Fills the choices; `refreshOnly` leaves house and owner choices and the settings alone.
    void InitFilters(bool refreshOnly);
    /// Rebuilds the list and makes record `nr` current (−1: the first).
    void Refresh(int nr = -1);
    /// The assignment and the document of the current record.
    void UpdatePreview();

    /// The filter the choices give.
    [[nodiscard]] NachweisFilter filter() const;
    /// The choice lists with their selection for the record dialog.
    [[nodiscard]] NwAuswahlListen auswahlListen() const;
    /// The record dialog on record `nr` (from the main window's search: it asks for the folder).
    int EditFromOutside(int nr);
    /// A new record for an exported file with an empty subject: true when saved.
    bool NeuFuerDokument(const QString& pfad);

    /// Every listed record, read at once (the list itself reads only the pages it shows).
    [[nodiscard]] std::vector<NachweisZeile> zeilen() const;
    /// The number of listed records, as the database counts them.
    [[nodiscard]] int anzahl() const;
    [[nodiscard]] NachweisListeModell* modell() const { return m_modell; }
    /// The current record; nullptr on an empty list.
    [[nodiscard]] const NachweisZeile* aktuell() const;
    /// The current row when it has a document that exists; otherwise `ohneDokument` or the
    /// "verschoben oder entfernt" message, and nullptr.
    const NachweisZeile* dokumentDerZeile(const QString& ohneDokument);
    /// Makes record `nr` current; false when not listed.
    bool waehle(int nr);
    /// Selects the tree node whose data is `nr` (1 "<alle>").
    void waehleOrdner(int nr);
    [[nodiscard]] int ordnerNr() const; ///< −1 for "<alle>"
    [[nodiscard]] QString ordnerName() const;

    /// Runs on every record dialog before it is shown (the tests script it).
    std::function<void(TNWDlg& dlg)> vorDialog;

    // --- Commands --------------------------------------------------------------------------------------
    void BearbeitenClick();
    void NeuClick();
    void LoeschenClick();
    void AlleLoeschenClick();
    void PortalLoeschenClick(bool alle);
    void VerschiebenClick();
    void DruckenClick();
    void ExportClick();
    void StartenClick();
    void VorschauClick();
    void TextBearbeitenClick();
    void SucheStartenClick();
    void SucheBeendenClick();

    [[nodiscard]] QAction* action(const QString& name) const;
    [[nodiscard]] reports::ReportEngine& designer() { return m_designer; }
    /// Opens the listed records for the print and registers them as its dataset.
    void DruckDatenOeffnen();

    RibbonBar* Ribbon = nullptr;
    QGroupBox* OrdnerBox = nullptr;
    QTreeWidget* Tree = nullptr;
    QMenu* OrdnerMenu = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonEdit = nullptr;
    QDateEdit* BisEdit = nullptr;
    QLabel* BisLabel = nullptr;
    QRadioButton* ObjektRadio = nullptr;
    QRadioButton* EigentuemerRadio = nullptr;
    QRadioButton* KontaktRadio = nullptr;
    QStackedWidget* AuswahlSeiten = nullptr;
    QComboBox* HausCBox = nullptr;
    QPushButton* HausAuswBtn = nullptr;
    QComboBox* EinheitCBox = nullptr;
    QComboBox* EigCBox = nullptr;
    QComboBox* KontaktCBox = nullptr;
    QComboBox* BearbCBox = nullptr;
    QLineEdit* SuchEdit = nullptr;
    QToolButton* SucheStarten = nullptr;
    QPushButton* SucheBeenden = nullptr;
    QCheckBox* NurDokumentCheck = nullptr;
    QCheckBox* PortalCheck = nullptr;
    QTreeView* Liste = nullptr;
    QPlainTextEdit* BemerkungEdit = nullptr;
    QLabel* ZuordnungLabel = nullptr;
    PfadLabel* DokumentLabel = nullptr; ///< "Dokument: " and the path, its middle left out where too long
    QSplitter* Splitter = nullptr;
    QWidget* VorschauPanel = nullptr;
    TDocPreview* Vorschau = nullptr;
    QPushButton* StartenBtn = nullptr;
    QPushButton* VorschauBtn = nullptr;
    QCheckBox* AutoVorschauCheck = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void buildRibbon();
    QAction* addCommand(const QString& name, const QString& caption, const QString& icon, const QKeySequence& key);
    QWidget* buildFilter(QWidget* parent);
    void baumLaden(int nr);
    void fuelleListe(int nr);
    /// Keeps a copy of the current row's record: the model may let its page go at any time.
    void aktuellMerken();
    void zeitraumGewaehlt();
    void modusGewaehlt();
    void hausGewaehlt();
    void zeigeSuchHinweis();
    [[nodiscard]] bool sucheAktiv() const;
    [[nodiscard]] bool leerAbgelehnt();
    /// Runs a record dialog; true when saved. `neu` with the list's folder.
    bool satzDialog(int nr, bool neu, bool listeSichtbar, const QString& dokument = {});
    void speichereEinstellungen();
    void bemerkungVerlassen();
    void setCallSiteAvailability();

    NwListEinstellungen m_einst;
    QList<OrdnerKnoten> m_baum;
    NachweisListeModell* m_modell = nullptr;
    std::optional<NachweisZeile> m_aktuell;
    bool m_fuellen = false;
    QList<NachweisWahl> m_haeuser, m_einheiten, m_kontakte, m_eigentuemer;
    bool m_filterBereit = false;
    bool m_vorschauAn = true;
    bool m_bemerkungGeaendert = false;
    int m_bemerkungNr = 0;
    QueryDataset m_druckDaten;
    reports::ReportEngine m_designer;
};

} // namespace kovaro
