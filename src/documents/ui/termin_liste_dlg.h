#pragma once

#include "documents/termine.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/grid_layout.h"
#include "reports/report_engine.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QAbstractTableModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace kovaro {

namespace db {
class UnitOfWork;
}

class DataGrid;
class RibbonBar;
class TDocPreview;
class TTerminDlg;

/// "Termin als Nachweis speichern": the archive folder for an appointment saved as archive record,
/// and whether the appointment is deleted afterwards (kept from one use to the next).
class TTree_AuswahlDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTree_AuswahlDlg(QWidget* parent = nullptr);
    void setBetreff(const QString& betreff);
    /// The chosen folder's number after OK.
    [[nodiscard]] int ordner() const { return m_ordner; }
    void SpeichernClick();

    QLabel* BetreffLabel = nullptr;
    QComboBox* OrdnerCBox = nullptr;
    QCheckBox* LoeschenCheck = nullptr;

private:
    QList<int> m_nummern;
    int m_ordner = -1;
};

/// "Terminliste": the appointments of a period, filtered by house and unit, owner address or
/// contact, processor, done state, device, attached document and a search text. The caller sets
/// the presets, calls Execute and releases the window.
class TTerminListeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTerminListeDlg(QWidget* parent = nullptr);
    ~TTerminListeDlg() override;

    // --- Presets ------------------------------------------------------------------------------------
    int VorgabeHaus = -1;
    int VorgabeKonto = -1;
    int VorgabeEigentuemer = -1; ///< −1 not the owner view, 0 "<alle>"
    int VorgabeKontakt = -1;     ///< −1 not the contact view, 0 "<alle>"
    int VorgabeZeitraum = -1;    ///< −1 the stored period kind
    bool NeuEintrag = false;
    bool GeraeteModus = false;
    int GeraetNr = -1;
    /// The `NR` of the appointment made with NeuEintrag (0 when none was saved).
    int NeueTerminNr = 0;

    /// Shows the list modally, or with NeuEintrag only the appointment dialog for a new one.
    int Execute();
    /// Fills and preselects the choices and sets the view.
    void InitFilters();
    /// Reads the list anew and makes appointment `nr` current (−1: the first).
    void RefreshListe(int nr = -1);

    [[nodiscard]] TerminFilter filter() const;
    [[nodiscard]] NwAuswahlListen auswahlListen() const;
    [[nodiscard]] const std::vector<NachweisZeile>& zeilen() const { return m_zeilen; }
    [[nodiscard]] const NachweisZeile* aktuell() const;
    bool waehle(int nr);
    /// Opens appointment `nr` in the appointment dialog (the main window's search); true when saved.
    bool TerminBearbeiten(int nr);

    /// Runs on every appointment dialog before it is shown (the tests script it).
    std::function<void(TTerminDlg& dlg)> vorDialog;
    /// Runs on the folder dialog before it is shown (the tests script it).
    std::function<void(TTree_AuswahlDlg& dlg)> vorOrdnerDialog;
    /// Opens a file with the desktop's program; Vars->OpenUrl unless replaced.
    std::function<void(const QString& pfad)> DateiOeffnen;

    // --- Commands -----------------------------------------------------------------------------------
    void BearbeitenClick();
    void NeuClick();
    void LoeschenClick();
    void AlleLoeschenClick();
    void WiedervorlageClick();
    void InNachweisClick();
    void SendenClick(int ausgabe);
    void VorschauClick();
    void DokumentBearbeitenClick();
    void DruckenClick();
    void ExportClick();
    void HeuteClick();
    void ListeClick();
    void SucheBeendenClick();

    [[nodiscard]] QAction* action(const QString& name) const;
    [[nodiscard]] reports::ReportEngine& designer() { return m_designer; }
    void DruckDatenOeffnen();

    RibbonBar* Ribbon = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonEdit = nullptr;
    QDateEdit* BisEdit = nullptr;
    QLabel* BisLabel = nullptr;
    QComboBox* AuswahlCBox = nullptr;
    QStackedWidget* AuswahlSeiten = nullptr;
    QComboBox* HausCBox = nullptr;
    QPushButton* HausAuswBtn = nullptr;
    QComboBox* EinheitCBox = nullptr;
    QComboBox* EigCBox = nullptr;
    QComboBox* KontaktCBox = nullptr;
    QComboBox* BearbCBox = nullptr;
    QComboBox* ErledigtCBox = nullptr;
    QCheckBox* NurDokumentCheck = nullptr;
    QLineEdit* SuchEdit = nullptr;
    QToolButton* SucheStarten = nullptr;
    QPushButton* SucheBeenden = nullptr;
    DataGrid* Liste = nullptr;
    QToolButton* ListenEinstellungen = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QPushButton* HeuteBtn = nullptr;
    QPushButton* ListeBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void buildRibbon();
    QWidget* buildFilter(QWidget* parent);
    void fuelleListe(int nr);
    void zeitraumGewaehlt();
    void ansichtGewaehlt();
    void hausGewaehlt();
    void zeigeSuchHinweis();
    [[nodiscard]] bool sucheAktiv() const;
    [[nodiscard]] bool leerAbgelehnt();
    /// Runs the appointment dialog on `satz` (nullopt: a new one); true when saved. A save joins
    /// `einheit` when one is given (the written copy of a resubmission), which is then committed.
    bool terminDialog(std::optional<TerminSatz> satz, bool neu, db::UnitOfWork* einheit = nullptr);
    [[nodiscard]] QString dokumentDerZeile(const QString& ohneDokument);
    void einstellungenSpeichern();

    std::vector<NachweisZeile> m_zeilen;
    QAbstractTableModel* m_model = nullptr; ///< the rows for the grid, over m_zeilen
    QList<NachweisWahl> m_haeuser, m_einheiten, m_kontakte, m_eigentuemer;
    bool m_filterBereit = false;
    bool m_gruppiert = true;
    /// The list's order while the day view sorts by date.
    std::optional<std::vector<GridLayout::SortKey>> m_listenSortierung;
    void listenSortierungZurueck();
    int m_letzteNr = 0;
    QueryDataset m_druckDaten;
    reports::ReportEngine m_designer;
    TTree_AuswahlDlg* m_ordnerDlg = nullptr;
    QPointer<TDocPreview> m_vorschau;
    int m_linke = 0; ///< the list's left edge before the preview moved it
};

} // namespace kovaro
