#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kovaro {

/// "Seriendruck": the owners of one house or of every house, split into the entries to print and
/// those to leave out by a preselection (all, current, former, vacancy) and by moving entries
/// between the two lists. On OK `Auswahl` holds "house_account" per entry to print.
class TBEListeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBEListeDlg(QWidget* parent = nullptr);
    ~TBEListeDlg() override;

    // --- Set by the caller before showing -----------------------------------------------------------
    bool Eigentuemer = true; ///< owners (the tab "&Eigentümer"), else "&Bewohner"
    int ListenArt = 0;       ///< 0 plain; 20 owners at `Stichtag`
    QDate Stichtag;
    QString Titel;           ///< caption suffix ("Versammlungsteilnehmer" stands alone)
    int HausVorgabe = -1;    ///< the house listed in place of the current one; -1 the current house

    // --- State and result ----------------------------------------------------------------------------
    int ONR = -1;        ///< the chosen house, -1 every house
    QStringList Auswahl; ///< "5_200400" per entry to print, made on OK

    /// Fills both lists again from the database by house, sort and selection.
    void FillLists();
    /// ">" ">>" "<" "<<".
    void MoveSelected(bool nachRechts);
    void MoveAll(bool nachRechts);
    /// "&Drucken": refuses an empty print list, else makes `Auswahl` and closes with OK.
    void DruckenClick();

    // --- Controls callers hide or relabel ------------------------------------------------------------
    QWidget* HausPanel = nullptr;
    QRadioButton* AlleHaeuserRadio = nullptr;
    QRadioButton* HausRadio = nullptr;
    QComboBox* HausCombo = nullptr;
    QToolButton* HausPickerBtn = nullptr;
    QWidget* SortPanel = nullptr;
    QComboBox* SortCombo = nullptr;
    QWidget* AuswahlPanel = nullptr;
    QComboBox* AuswahlCombo = nullptr;
    QCheckBox* NachweisCheck = nullptr; ///< "Nachweis erzeugen", hidden unless the caller shows it
    QTabWidget* Tabs = nullptr;
    QLabel* SrcLabel = nullptr;
    QLabel* DstLabel = nullptr;
    QListWidget* BSrcList = nullptr; ///< "Diese Einträge nicht drucken:"
    QListWidget* BDstList = nullptr; ///< "Diese Einträge drucken:"
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueHausPanel();
    QWidget* baueListen();
    void fuelleSortCombo(bool mitEigNr);
    void hausGewaehlt();
    void alleHaeuserGewaehlt();
    void einHausGewaehlt();
    void pickHaus();
    void updateButtons();
    void move(QListWidget* von, QListWidget* nach, bool alle);
    [[nodiscard]] int comboHaus() const;

    bool m_fuellen = false;        ///< the dialog sets its own controls: no refill
    bool m_eingestellt = false;    ///< the settings were restored once
};

} // namespace kovaro
