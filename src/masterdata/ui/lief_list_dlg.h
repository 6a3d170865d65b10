#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/ui/shared_dialog.h"
#include "masterdata/lieferanten.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace kovaro {

class DataGrid;
class SearchBox;
class TLiefEdDlg;

/// What the contact dialogs hand to subsystems that connect themselves later; an empty call site
/// leaves its button disabled ("Noch nicht verfügbar").
struct LiefCallSites
{
    /// A letter to recipient group `gruppe` (3 contacts, 4 suppliers) for contact `knr`. With the
    /// external word processor the merge data source has been written already.
    std::function<void(QWidget* parent, int gruppe, int knr, bool intern)> Brief;
    /// The appointment list and the archive filtered to contact `knr` (0 on an empty list).
    std::function<void(QWidget* parent, int knr)> Termine, Dokumente;
    /// The import wizard with the contacts as target: its category items and the one preselected.
    std::function<void(QWidget* parent, const QStringList& kategorien, int index)> Import;
    /// The account statement of creditor account `liefKnr` (the lists window).
    std::function<void(int liefKnr)> Kontoauszug;
    /// The preferences page "Kategorien (Kontakte)": true when confirmed; `kategorie` gets the
    /// category chosen there.
    std::function<bool(QWidget* parent, QString& kategorie)> Kategorien;

    static LiefCallSites& instance();
};

/// "Adressen - Kontakte" / "Adressen - Lieferanten (Kreditoren)": the contact and supplier list,
/// created once for the run; management window ("&Zurück") and chooser ("&Auswahl") of many
/// dialogs. Its preset and result fields keep their values between calls.
class TLiefListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TLiefListDlg(QWidget* parent = nullptr);
    ~TLiefListDlg() override;

    // --- Set by the caller -------------------------------------------------------------------------
    bool Lieferanten = false;
    int VorgabeHaus = -1; ///< house to select in the house filter; −1 the remembered filter
    int KNR = 0;          ///< in: row to stand on (below 1 none); out: the chosen row
    int LiefKNR = 0;      ///< in: row to stand on, before KNR; out: the chosen creditor number (0: none)

    // --- After OK ----------------------------------------------------------------------------------
    QString AuswahlName, AuswahlNachname, AuswahlVorname, AuswahlAdresse, AuswahlBank, AuswahlBLZ, AuswahlKonto,
        AuswahlTel1, AuswahlTel2, AuswahlFax, AuswahlZusatz, AuswahlAnsprech;

    /// Reads the list again under the filters and the search.
    void LoadList();
    [[nodiscard]] LiefListeAbfrage abfrage() const;
    /// Active view: 0 list, 1 cards.
    void setAnsicht(int ansicht);
    [[nodiscard]] int ansicht() const;

    // --- Commands the tests drive ------------------------------------------------------------------
    void OKClick();
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void DruckenClick();
    void SerienbriefClick();
    void ExportClick();
    void KopierenClick();
    void KontoauszugClick();
    void KarteClick();
    void AlleMarkieren();
    void KeineMarkieren();
    void SucheBeenden();
    /// Leaving the search box: a text resets the filters and searches.
    void SucheStarten();

    /// The current row of the active view; −1 when the list is empty.
    [[nodiscard]] int aktRow() const;
    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }
    [[nodiscard]] QString anzahlText() const;
    /// A column of the current row as text.
    [[nodiscard]] QString feld(const QString& name) const;
    [[nodiscard]] int feldZahl(const QString& name) const;
    /// The rows selected in the active view, in list order.
    [[nodiscard]] QList<int> markierteRows() const;
    void setAktRow(int row);
    bool locate(const QString& column, int value);
    /// The list's rows read again with their notes, for printing, the merge file and the export;
    /// false when that failed (the error was shown).
    bool mitNotizen();

    QComboBox* KatCBox = nullptr;
    QComboBox* HausCBox = nullptr;
    SearchBox* SuchF4Edit = nullptr;
    QPushButton* AlleBitBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* KopierenBtn = nullptr;
    QPushButton* KontoauszugBtn = nullptr;
    QToolButton* KontaktBtn = nullptr;
    /// The groups after "Funktion", which choosing callers may hide for their call.
    QGroupBox* dxBMBarAdresse = nullptr;
    QGroupBox* dxBarManagerAdressenBarKommunikation = nullptr;
    QGroupBox* dxBarManagerAdressenBarTermNachweise = nullptr;
    QGroupBox* dxBarManagerAdressenBarDaten = nullptr;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] QListView* karten() const { return m_karten; }
    [[nodiscard]] QueryDataset& dataset() { return m_dataset; }

    /// Shows the record dialog for `satz` (neu: appended); tests replace it.
    std::function<int(TLiefEdDlg& dlg, LiefSatz& satz, bool neu)> EditZeigen;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildLeiste();
    QLayout* buildFilter();
    QWidget* buildAnsichten();
    void kontaktMenue();
    void bearbeiten(std::optional<int> knr);
    void ergebnisFuellen();
    [[nodiscard]] bool auswahlModus() const;

    QueryDataset m_dataset;
    LiefListeAbfrage m_gelesen; ///< what m_dataset was last opened with
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    QListView* m_karten = nullptr;
    QStackedWidget* m_stapel = nullptr;
    QTabBar* m_ebenen = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_anzahl = nullptr;
    QPushButton* m_serienbrief = nullptr;
    QPushButton* m_fax = nullptr;
    QPushButton* m_email = nullptr;
    QPushButton* m_termine = nullptr;
    QPushButton* m_dokumente = nullptr;
    QPushButton* m_import = nullptr;
    bool m_bereit = false;
};

/// The list of the run, made when it is first wanted (the program block says how; none until then).
extern SharedDialog<TLiefListDlg> LiefListDlg;

/// The list as management window of contacts (false) or suppliers (true); `haus` the house to
/// filter on, −1 the remembered filter.
void KontakteVerwalten(bool lieferanten, int haus = -1);

} // namespace kovaro
