#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <vector>

class QAction;
class QFrame;
class QKeyEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

namespace kovaro {

/// A window's ribbon command: an action named `name` with the theme icon `icon` and its shortcut,
/// the hint as tooltip and status tip (the caption without its mnemonic when there is no hint),
/// added to `window` so that the shortcut works while the ribbon folds the button away.
QAction* RibbonBefehl(QWidget* window, const QString& name, const QString& caption, const QString& icon,
                      const QKeySequence& key = {}, const QString& hint = {});

/// One group of a ribbon tab: a row of large buttons and columns of up to three small items,
/// with the group's caption below. A window too narrow for its tab folds groups into one button
/// each that drops the group below it.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    /// A large button: a 32-pixel icon with the caption below; with a menu it drops it (the
    /// button's action runs when `split` is set and the button itself is clicked).
    QToolButton* addLargeButton(QAction* action, QMenu* menu = nullptr, bool split = false);
    /// A small button: a 16-pixel icon with the caption beside it, stacked three to a column.
    QToolButton* addSmallButton(QAction* action, QMenu* menu = nullptr, bool split = false);
    /// Any control (a combo, a date item, a caption) stacked like a small button, with an optional
    /// caption before it.
    QWidget* addItem(QWidget* widget, const QString& caption = QString());
    [[nodiscard]] QString caption() const;
    /// Recaptions the group (the lists page names its account group by the list shown).
    void setCaption(const QString& caption);
    /// A large button's caption without its mnemonic, on two lines when it is long: broken at the
    /// blank that keeps the wider line shortest ("Automatische Sollstellung" under each other).
    [[nodiscard]] static QString wrapCaption(const QString& text);
    /// The widget that carries an item in the group: the box with its caption, or the item itself.
    [[nodiscard]] static QWidget* itemBox(QWidget* item);

    /// Folds the group into its one button (its items drop down below it on a click) or unfolds it.
    void setFolded(bool folded);
    [[nodiscard]] bool isFolded() const { return m_folded; }
    /// The button of the folded group.
    [[nodiscard]] QToolButton* foldButton() const { return m_foldButton; }
    /// What a key tip can choose in the group, in its order: the group's button while it is folded,
    /// otherwise its buttons and controls (a disabled one shows its tip dimmed).
    [[nodiscard]] QList<QWidget*> keyTipItems() const;
    /// The width the group takes unfolded and folded.
    [[nodiscard]] int unfoldedWidth() const;
    [[nodiscard]] int foldedWidth() const;

private:
    void place(QWidget* w, bool large);
    void dropDown();

    QHBoxLayout* m_layout;
    QWidget* m_body;
    QToolButton* m_foldButton;
    QFrame* m_popup;
    bool m_folded = false;
    QLabel* m_caption;
    QHBoxLayout* m_row;
    QGridLayout* m_smallColumn = nullptr;
    int m_smallCount = 0;
};

/// The ribbon of the main window and of the text editor: an application menu button, a quick-access bar, tabs with groups of
/// large and small buttons. Switching a tab asks the owner first (`tabChanging`).
class RibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit RibbonBar(QWidget* parent = nullptr);
    ~RibbonBar() override;

    int addTab(const QString& caption);
    RibbonGroup* addGroup(int tab, const QString& caption);
    [[nodiscard]] int tabCount() const;
    [[nodiscard]] QString tabText(int tab) const;
    [[nodiscard]] int currentTab() const;
    /// Shows a tab (reported through tabChanging like a click).
    void setCurrentTab(int tab);
    [[nodiscard]] std::vector<RibbonGroup*> groups(int tab) const;
    /// A group by its caption; null when the tab has none.
    [[nodiscard]] RibbonGroup* group(int tab, const QString& caption) const;

    [[nodiscard]] QToolBar* quickAccessBar() const { return m_quickAccess; }
    [[nodiscard]] QMenu* applicationMenu() const { return m_appMenu; }
    [[nodiscard]] QToolButton* applicationButton() const { return m_appButton; }
    [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }

    /// Shows or hides the tab headers and groups (the classic style hides them).
    void setTabsVisible(bool visible);

    // --- Key tips ------------------------------------------------------------------------------------
    // The Alt key pressed and released alone shows the key tips: small labels over the tabs, the
    // quick-access bar and the application button. Typing a tip's letters (case and the "-" in
    // "Strg-B" do not count; F5 is also chosen by its key) chooses it: a tab opens and shows the tips
    // of its items, an item runs as if clicked. Escape goes back one level; Alt, a click or
    // leaving the window hides them.
    /// The key tip of a tab ("F5"): shown over the tab and on its tooltip.
    void setTabKeyTip(int tab, const QString& keyTip);
    [[nodiscard]] QString tabKeyTip(int tab) const;
    /// The key tip of an item (quick-access bar): kept on the action and shown on its tooltip.
    static void setKeyTip(QAction* action, const QString& keyTip);
    [[nodiscard]] static QString keyTip(const QAction* action);
    /// Shows the tips of the tabs and the quick-access bar (as the Alt key does), or hides them.
    void showKeyTips();
    void hideKeyTips();
    [[nodiscard]] bool keyTipsShown() const { return m_tipEbene > 0; }
    /// The tips shown now, in the order of their places, as they read; for each the widget it lies on.
    [[nodiscard]] QList<std::pair<QString, QWidget*>> shownKeyTips() const;

    // --- Recent documents ----------------------------------------------------------------------------
    /// The application menu's pane of recent documents, in their order (empty names are left out,
    /// the index stays the document's).
    void setRecentDocuments(const QStringList& names);
    [[nodiscard]] QList<QAction*> recentDocumentItems() const { return m_recent; }

    /// As wide as the widest tab's groups, so that no tab needs its scroll bar.
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void tabChanging(int newIndex, int oldIndex);
    /// A document of the recent-documents pane was clicked (its index).
    void recentDocumentClicked(int index);

private:
    /// Folds the groups of the current tab from the right until its row fits the ribbon's width,
    /// and unfolds those that fit again.
    void fitGroups();
    void fitGroupsLater();

    struct KeyTipZiel
    {
        QString tipp;          ///< as shown
        QPointer<QWidget> anker;
        int tab = -1;          ///< a tab to open; otherwise the widget runs
    };
    /// Level 1: tabs, quick-access bar, application button; level 2: the items of the current tab.
    void zeigeKeyTips(int ebene);
    void waehleKeyTip(const KeyTipZiel& ziel);
    /// A key while the tips show; true when it was theirs.
    bool keyTipTaste(QKeyEvent* event);
    [[nodiscard]] bool gehoertZumFenster(QObject* watched) const;

    QToolButton* m_appButton;
    QMenu* m_appMenu;
    QToolBar* m_quickAccess;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    std::vector<std::vector<RibbonGroup*>> m_groups;
    int m_current = -1;
    QList<QAction*> m_recent;
    QAction* m_recentSection = nullptr;
    bool m_fitPending = false;
    std::vector<KeyTipZiel> m_tipps;
    QList<QPointer<QLabel>> m_tippLabels; ///< children of the window, which may go first
    int m_tipEbene = 0;
    QString m_getippt;
    bool m_altAllein = false;
};

} // namespace kovaro
