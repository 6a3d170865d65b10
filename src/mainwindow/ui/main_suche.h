#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QToolButton;

namespace kovaro {

class IniFile;
class TMain;

/// The hit list of the global search: six panels of one hit each (kind, matching column, title
/// and text) over `U1_DM->SuchIBDataSet`, scrolled by the current row. The title reacts to a click
/// with the hit's action menu; neither text keeps a caret.
class TSuchTrefferGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Panels = 6;
    explicit TSuchTrefferGrid(QWidget* parent = nullptr);
    /// Shows the rows of the result table from the one that keeps the current row in view.
    void refresh();
    /// The title label of a panel (for the menu's position and the tests).
    [[nodiscard]] QLabel* titel(int panel) const { return m_panels[size_t(panel)].titel; }
    [[nodiscard]] QLabel* text(int panel) const { return m_panels[size_t(panel)].text; }
    [[nodiscard]] QLabel* art(int panel) const { return m_panels[size_t(panel)].art; }
    [[nodiscard]] QLabel* feld(int panel) const { return m_panels[size_t(panel)].feld; }
    /// The caption of a searched column as a hit shows it.
    [[nodiscard]] static QString FeldText(const QString& spalte);
    /// The result row shown in a panel; -1 when the panel is empty.
    [[nodiscard]] int rowOf(int panel) const;

Q_SIGNALS:
    /// The title of a hit was pressed at a horizontal position of its label.
    void titelGedrueckt(int row, int x);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Panel
    {
        QWidget* box = nullptr;
        QLabel* art = nullptr;
        QLabel* feld = nullptr;
        QLabel* titel = nullptr;
        QLabel* text = nullptr;
    };
    std::array<Panel, Panels> m_panels;
    QScrollBar* m_scroll = nullptr;
    int m_top = 0;
};

/// What the hit menu opens in other subsystems; an empty one leaves its entry disabled.
struct SuchAufrufe
{
    /// The contact dialog `TLiefEdDlg` on a contact (supplier when `lieferant`), modal.
    std::function<void(int knr, bool lieferant)> Kontakt;
    /// The appointment list prepared for the row, then `TTerminDlg` on it in edit mode.
    std::function<void(int nr)> Termin;
    /// The document list prepared for the row, then `TNWDlg` on it in edit mode.
    std::function<void(int nr)> Nachweis;
};

/// The main window's global search: the search box with its icon and hint, the result box with
/// the hit list and the options "Suchen in:", the hit menu and its actions. The search itself is
/// `TU1_DM::GlobalSuche`.
class TMainSuche : public QObject
{
    Q_OBJECT
public:
    static const QString Platzhalter;
    explicit TMainSuche(TMain& main);
    ~TMainSuche() override;

    /// Focuses the search box (F4, Ctrl+F, "Suchen").
    void Fokussieren();
    void SuchF4EditEnter();
    /// The search box was left (Enter, Tab or a click elsewhere).
    void SuchF4EditChange();
    void ImageNebenSuchEditClick();
    void CloseSearchPanel();
    void RunSuche();
    /// Selects the search text in the text of the current hit (exact case; nothing when absent).
    void SelectSuchText();
    /// Rebuilds the hit menu for result row `row` (made current); the tests read it without showing.
    QMenu* BuildSuchPopup(int row);
    /// Runs an action of the hit menu on the current hit.
    void SuchPopupClick(int action);
    /// Makes the current hit's house and unit current.
    void SelectSuchTreffer();

    /// [MAINSUCHE] CB1, CB2, CB3, CB4, CB6, SUCHINFO, SUCHMONATEINFO.
    void LoadOptionen(const IniFile& ini);
    void SaveOptionen(IniFile& ini) const;
    /// Months of the search period from the preferences ([Voreinstellungen] SUCHMONATE, item index).
    [[nodiscard]] static int SuchMonate(const IniFile& ini);

    SuchAufrufe aufrufe;

    // The controls, named as the window's own.
    QWidget* SuchLeiste = nullptr;
    QLineEdit* SuchF4Edit = nullptr;
    QToolButton* ImageNebenSuchEdit = nullptr;
    QLabel* LabelSuchInfo = nullptr;
    QGroupBox* cxGroupBoxSuchen = nullptr;
    TSuchTrefferGrid* SuchDBCtrlGrid = nullptr;
    QCheckBox* ObjSuchCBox = nullptr;
    QCheckBox* WhgSuchCBox = nullptr;
    QCheckBox* KontaktSuchCBox = nullptr;
    QCheckBox* BuchSuchCBox = nullptr;
    QCheckBox* GanzWortCBox = nullptr;
    QMenu* SuchPopup = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLeiste();
    void buildErgebnisBox();
    void placeErgebnisBox();
    void setSymbol(bool stop);

    TMain& m_main;
    bool m_suchInfo = false, m_suchMonateInfo = false;
    bool m_geladen = false; ///< the options were read from KOVA.INI (at the first opening)
};

/// The search of the main window, created by ConnectHilfe; null before.
[[nodiscard]] TMainSuche* mainSuche(const TMain& main);

} // namespace kovaro
