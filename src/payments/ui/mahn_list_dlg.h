#pragma once

#include "payments/mahnliste.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

class DatasetTableModel;
class QueryDataset;

/// "Mahnliste": the residents' and owners' accounts overdue at a dunning level, for one house or all
/// houses, with level changes, a look into the account, printing and the dunning letters. The
/// levels come from the database's dunning procedures (`Mahnlauf`); the list is the list data
/// module's `MahnlistIBQuery`, which the printout reads as well.
class TMahnListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMahnListDlg(QWidget* parent = nullptr);
    ~TMahnListDlg() override;

    /// The list (" &Alle Mahnstufen" offered, "&Mahnliste drucken"), modally.
    int ShowDunningList();
    /// For letters: " &Alle Mahnstufen" hidden (a choice of it becomes " &1. Mahnung"),
    /// "&Mahnbriefe drucken", modally.
    int ShowDunningLetters();
    /// What the two entries set before showing.
    void Vorbereiten(bool briefe);

    /// The house combo filled, the current house chosen and the levels recomputed (`FormShow`).
    void FormShow();
    /// Level from the radio buttons, then the list run.
    void Aktualisieren(bool neuberechnen);
    void LadeMahnliste(int haus, int stufe, bool neuberechnen);
    /// Level change of the current row (`nurAktuelle`) or every row.
    void MahnstufeAendern(bool nurAktuelle);
    /// A navigation request to the main window: house, account and code, then closes with OK.
    void Springe(int code);
    void PrintBtnClick();
    void BewBriefBtnClick();
    /// F3: the recomputation of open amounts, then the levels afresh.
    void MahnlisteAktualisieren();
    void AlleHausRadioButtonClick();
    void EinHausRButtonClick();
    void HausCBoxChange();
    void HausSpeedButtonClick();

    /// The chosen house (-1 all houses) and the level of the radio buttons.
    [[nodiscard]] int Haus() const { return m_haus; }
    [[nodiscard]] int Stufe() const;
    [[nodiscard]] const Mahnlauf& Lauf() const { return *m_lauf; }
    /// The navigation request (house, unit) once `Springe` ran.
    int NavHaus = -1, NavEinheit = 0;

    // Where the dialog reaches the main window and the printout; set by whoever shows it.
    std::function<void(int onr, int knr)> Kontenblatt, Zahlungsuebersicht, OffenePosten;
    std::function<void(const reports::BerichtKopf& kopf)> Drucken;
    /// The dialog "Mahnliste aktualisieren"; default: the payments' own.
    std::function<void()> OffeneBetraegeNeuBerechnen;
    /// The level change dialog's answer; default: `TMahnAenDlg` (0 cancelled).
    std::function<int(int aktuell, int vorschlag)> NeueMahnstufe;

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* AlleHausRadioButton = nullptr;
    QRadioButton* EinHausRButton = nullptr;
    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QTableView* Grid = nullptr;
    QLabel* HinweisMemo = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* BewBriefBtn = nullptr;
    QPushButton* SpringeBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QMenu* DetailPopupMenu = nullptr;
    QMenu* NavigationMenu = nullptr;
    QAction* Auswahlndern1 = nullptr; ///< "Mahnstufe ändern"
    QAction* Allendern1 = nullptr;    ///< "Alle Mahnstufen ändern"

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildAuswahl(QVBoxLayout* root);
    void buildListe(QVBoxLayout* root);
    void buildKnoepfe(QVBoxLayout* root);
    void buildMenues();
    bool leerGemeldet();
    bool aktuelleZeile(int& haus, int& konto, int& stufe);
    void zeigeListe();
    int comboHaus() const;

    std::unique_ptr<Mahnlauf> m_lauf;
    std::unique_ptr<QueryDataset> m_eigeneListe;
    DatasetTableModel* m_model = nullptr;
    int m_haus = -1;
    bool m_intern = false;
    QString m_hinweis;
};

} // namespace kovaro
