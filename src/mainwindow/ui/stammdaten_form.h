#pragma once

#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace kovaro {

class StammdatenHost;
class StammdatenBaumModel;

/// "Stammdaten": the page of the ribbon tab "Verwaltung". Page 0 the tree of the manager's houses
/// with their units (whose current row is the current house and unit), page 1 "Heute" with the due
/// payments, the week's appointments and two reminders, page 2 the notice shown while the program
/// ends. It lives while its tab is shown.
class TStammdatenForm : public QWidget
{
    Q_OBJECT
public:
    /// Embedded in the main window's page host (or, without a host, a window of its own). The tree
    /// follows every change of the current house and unit that it did not make itself.
    TStammdatenForm(StammdatenHost& main, QWidget* host);
    ~TStammdatenForm() override;

    enum Page { ObjekteUndWohnungen = 0, Heute = 1, Beenden = 2 };
    /// Switches the notebook; entering "Heute" loads its lists and reminders, leaving it closes them.
    void ShowPage(int page);
    [[nodiscard]] int PageIndex() const;
    /// "[Termine]": today's page, refused while the global search is open.
    void TermineClick();

    /// Rebuilds the tree from the house list of `TU2_DM` and positions it on the current house and
    /// unit (the current rows are not reported again).
    void ReloadTree();
    void ExpandAll(bool expand);
    /// Writes OEXPANDED (and what else the page keeps) to KOVA.INI.
    void SaveSettings();
    /// The context menu of the tree for its current row, built anew.
    [[nodiscard]] QMenu* BuildContextMenu();

    /// Loads today's payments and appointments (today = `heute`) and computes the reminders.
    void LoadHeute(const QDate& heute = QDate::currentDate());
    /// Reloads the appointments after another processor was chosen.
    void BearbeiterChanged();
    void ComputeReminders(const QDate& heute = QDate::currentDate());

    // The controls, for the main window and the tests.
    [[nodiscard]] QTreeView* tree() const { return m_tree; }
    /// A house's unit rows are made when it is first expanded (`fetchMore`).
    [[nodiscard]] QStandardItemModel* treeModel() const;
    [[nodiscard]] QTreeWidget* zahlungen() const { return m_zahlungen; }
    [[nodiscard]] QTreeWidget* termine() const { return m_termine; }
    [[nodiscard]] QComboBox* bearbeiter() const { return m_bearbeiter; }
    [[nodiscard]] QComboBox* auszugTage() const { return m_auszugTage; }
    [[nodiscard]] QComboBox* staffelTage() const { return m_staffelTage; }
    [[nodiscard]] QLabel* auszugLabel() const { return m_auszugLabel; }
    [[nodiscard]] QLabel* staffelLabel() const { return m_staffelLabel; }
    [[nodiscard]] QMenu* auszugMenu() const { return m_auszugMenu; }
    [[nodiscard]] bool expanded() const { return m_expanded; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTreePage();
    QWidget* buildHeutePage();
    void onCurrentChanged();
    void onDoubleClick();
    void openReminderList(int gruppe, int listIndex, int days);
    void fillTermine(const QDate& heute, const QDate& ende);

    StammdatenHost& m_main;
    QStackedWidget* m_notebook;
    QTreeView* m_tree = nullptr;
    StammdatenBaumModel* m_model = nullptr;
    QTreeWidget* m_zahlungen = nullptr;
    QTreeWidget* m_termine = nullptr;
    QComboBox* m_bearbeiter = nullptr;
    QComboBox* m_auszugTage = nullptr;
    QComboBox* m_staffelTage = nullptr;
    QLabel* m_auszugLabel = nullptr;
    QLabel* m_staffelLabel = nullptr;
    QMenu* m_auszugMenu = nullptr;
    QWidget* m_topBar = nullptr;
    bool m_loading = false;
    bool m_eigeneAuswahl = false; ///< the tree itself is changing the current house or unit
    bool m_loaded = false;
    bool m_expanded = false;
    QDate m_heute;
    /// Today's page follows committed changes while it is shown.
    class HausAenderungen* m_heuteAenderungen = nullptr;
};

} // namespace kovaro
