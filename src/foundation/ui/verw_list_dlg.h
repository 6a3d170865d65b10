#pragma once

#include <QDialog>

class QLabel;
class QPushButton;


namespace kovaro {

class DataGrid;

class ManagerListModel;
class TVerwDatenDlg;

/// "Verwalterliste" ("Liste der Verwalter"): in list mode it creates, edits and deletes managers
/// and hands over to the login for switching; in selection mode it chooses a house's manager.
class TVerwListDlg : public QDialog
{
    Q_OBJECT
public:
    /// "Anmelden": AktVerwalter is the chosen manager; the caller runs the login in switching mode.
    static constexpr int ResultAnmelden = 6;
    /// The logged-in manager deleted himself: the caller closes the main window.
    static constexpr int ResultBeendet = 7;

    explicit TVerwListDlg(QWidget* parent = nullptr);
    ~TVerwListDlg() override;

    /// Selection mode: OK reads "&Auswahl" and the cancel button is shown; list mode: "&Zurück".
    void setSelectionMode(bool selection);
    /// The manager the dialog starts from (the house's manager in selection mode).
    void setPresetVerwalter(int nr) { m_preset = nr; }
    /// The manager selected when the user confirmed.
    [[nodiscard]] int selectedVerwalter() const { return m_selected; }

    /// Reads the managers, shows the dialog positioned on the logged-in manager and returns its
    /// result: Accepted, Rejected, ResultAnmelden or ResultBeendet.
    int Execute();

    DataGrid* grid() const { return m_grid; }
    TVerwDatenDlg* datenDlg() const { return m_daten; }
    [[nodiscard]] QString statusText(int panel) const;
    /// The manager number of the current grid row; -1 when the list is empty.
    [[nodiscard]] int currentVerwalter() const;
    /// Moves the grid to manager `nr` (the first row when he is not listed).
    void selectVerwalter(int nr);

public Q_SLOTS:
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void AnmeldenClick();
    void OkClick();

private:
    void reload(int positionOn);
    [[nodiscard]] QString loggedInName() const;

    ManagerListModel* m_model;
    DataGrid* m_grid;
    TVerwDatenDlg* m_daten;
    QPushButton* m_ok;
    QPushButton* m_abbruch;
    QLabel* m_status[2];
    bool m_selection = false;
    int m_preset = -1;
    int m_start = -1;
    int m_selected = -1;
};

} // namespace kovaro
