#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "lettingmanagement/sev_bericht.h"
#include "lettingmanagement/sev_verwaltung.h"
#include "reports/report_engine.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace kovaro {

class DataGrid;
class TSEVAuswDlg;
class TSEVDatenDlg;
class TSEVMietueberschussSeite;
class TSEVAbrechnungSeite;
class TSEVAbstimmSeite;
class TSEVSollstellungSeite;
class TSEVSollBuchenDlg;
class TSEVSollBuSeite;
class TSEVUebLastSeite;
class TSSollStateDlg;

/// "SE-Verwaltung": the one window of the letting management. A list on the left chooses one of
/// five pages; the header keeps the house, the mode (one house or all) and the contract filter that
/// every page works on. The window owns the contract chooser, the contract data dialog and the
/// month-status window for its lifetime, and the report component every print of the subsystem
/// runs through.
class TSEVDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSEVDlg(QWidget* parent = nullptr);
    ~TSEVDlg() override;

    /// Fills the house list and shows the window modally. False without a house to work on (after
    /// the message) or when the window was not closed with "&Zurück".
    bool Execute();
    /// Fills the house list as Execute does, without showing; false (after the message) without one.
    bool Vorbereiten();
    /// Reopens the contract list after a change of house, mode, filter or search.
    void OpenVertragsliste();
    /// Shows page `index` (0..4) with its title.
    void SeiteWaehlen(int index);
    /// Shows tab `index` of the page "Monatliche Verarbeitung".
    void VerarbeitungsTabWaehlen(int index);

    // --- The contract list's commands ----------------------------------------------------------------
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void FindeClick();
    void AlleClick();
    /// The contract data dialog for the contract `onr`/`sevKnr` (the "&Vertragsdaten" buttons),
    /// stepping through the contract list when it holds the contract; `onr` -1 takes the list's row.
    void ShowVertragsdaten(int onr, int sevKnr);
    /// The contract statement of `onr`/`sevKnr`; without a contract (an empty list, a collector row)
    /// the contract choice comes first, preset to `onr` or the window's house.
    void ShowKontoauszug(int onr, int sevKnr);
    /// Prints the contract sheet of the data dialog (report kind "SEVVertragsdaten").
    void DruckeVertragsdaten(const sev::VertragsDruck& druck, const QString& titel);

    [[nodiscard]] int Haus() const { return m_haus; }
    [[nodiscard]] bool NurObjekt() const;
    /// The house numbers the pages work on: the chosen house, or every house of the list.
    [[nodiscard]] QList<int> Haeuser() const;
    [[nodiscard]] int anzahlVertraege() const { return m_model.rowCount(); }
    [[nodiscard]] QStringList VertragslisteZeilen() const;
    /// Makes row `row` of the contract list current.
    void setAktVertrag(int row);

    QListWidget* AuswahlListe = nullptr;
    QLabel* LabelAuswahl = nullptr;
    QRadioButton* NurHRButton = nullptr;
    QRadioButton* AlleORButton = nullptr;
    QComboBox* HausCBox = nullptr;
    QPushButton* HausSpeedButton = nullptr;
    QLabel* AnzeigeLabel = nullptr;
    QComboBox* VertraegeCBox = nullptr;
    QStackedWidget* Seiten = nullptr;
    QTabWidget* VerarbeitungTabs = nullptr;
    QLineEdit* SuchEdit = nullptr;
    QPushButton* KontoauszugBtn = nullptr;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] TSEVAuswDlg* auswDlg() const { return m_ausw; }
    [[nodiscard]] TSEVDatenDlg* datenDlg() const { return m_daten; }
    [[nodiscard]] TSEVSollstellungSeite* sollstellungSeite() const { return m_sollSeite; }
    [[nodiscard]] TSEVUebLastSeite* uebLastSeite() const { return m_uebLastSeite; }
    [[nodiscard]] TSEVSollBuSeite* sollBuSeite() const { return m_sollBuSeite; }
    [[nodiscard]] TSEVMietueberschussSeite* mietueberschussSeite() const { return m_muSeite; }
    [[nodiscard]] TSEVAbrechnungSeite* abrechnungSeite() const { return m_abrSeite; }
    [[nodiscard]] TSEVAbstimmSeite* abstimmSeite() const { return m_abstSeite; }
    /// The change dialog of a ledger row, kept while the window lives (posting page, contract statement).
    [[nodiscard]] TSEVSollBuchenDlg* sollBuchenDlg() const { return m_sollBuchen; }
    [[nodiscard]] sev::SevBerichtDesigner& berichtDesigner() { return m_designer; }
    [[nodiscard]] reports::ReportEngine& AbrReportDesignerDialog() { return m_engine; }
    [[nodiscard]] const sev::SevEinstellungen& einstellungen() const { return m_einstellungen; }
    /// The settings the pages change; written when the window closes.
    [[nodiscard]] sev::SevEinstellungen& einstellungenAendern() { return m_einstellungen; }
    /// The DTAUS text key of direct debits ("04000" or "05000") and the setting it comes from.
    [[nodiscard]] const QString& dtausTextschluessel() const { return m_dtausTextschluessel; }
    [[nodiscard]] int textschluesselEinstellung() const { return m_textschluessel; }
    /// "&Manuelle Sollstellung für Einzelkonto": the manual target posting for the house of the combo.
    void ManuelleSollstellung();

    /// Prints a layout of `typ` with the window's report component (tests replace it).
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildKopf();
    QWidget* buildAuswahlListe();
    QWidget* buildVertragsSeite();
    QWidget* buildVerarbeitungsSeite();
    QWidget* buildPlatzhalter(const QString& titel);
    /// Puts a finished page in place of its stand-in.
    void ersetzeSeite(int index, QWidget* seite);
    void hausGewaehlt();
    void modusGewaehlt();
    void seiteAktualisieren();
    void einstellungenSchreiben();

    sev::SevEinstellungen m_einstellungen;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    TSEVAuswDlg* m_ausw = nullptr;
    TSEVDatenDlg* m_daten = nullptr;
    TSSollStateDlg* m_sollState = nullptr;
    TSEVSollstellungSeite* m_sollSeite = nullptr;
    TSEVUebLastSeite* m_uebLastSeite = nullptr;
    TSEVSollBuSeite* m_sollBuSeite = nullptr;
    TSEVMietueberschussSeite* m_muSeite = nullptr;
    TSEVAbrechnungSeite* m_abrSeite = nullptr;
    TSEVAbstimmSeite* m_abstSeite = nullptr;
    int m_seite = -1;
    TSEVSollBuchenDlg* m_sollBuchen = nullptr;
    sev::SevBerichtDesigner m_designer;
    reports::ReportEngine m_engine;
    QString m_dtausTextschluessel;
    int m_textschluessel = 1;
    int m_haus = 0;
    bool m_fuellen = true;
    bool m_einzelVertrag = false; ///< the data dialog shows a contract the list does not hold
    bool m_geschrieben = false;
};

} // namespace kovaro
