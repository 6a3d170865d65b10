#pragma once

#include <QList>
#include <QWidget>

class QListWidget;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

class ReportDataset;

/// The navigation bar of the lists page: one header per group and the active group's links below
/// it. A click on a header asks first (`gruppeAngefragt`); the page answers with setActiveGroup.
class ListenNavigation : public QWidget
{
    Q_OBJECT
public:
    explicit ListenNavigation(QWidget* parent = nullptr);

    void setGroupVisible(int gruppe, bool visible);
    [[nodiscard]] bool isGroupVisible(int gruppe) const;
    /// Makes the group active without asking.
    void setActiveGroup(int gruppe);
    [[nodiscard]] int activeGroup() const { return m_active; }
    void selectLink(int gruppe, int index);
    [[nodiscard]] int selectedLink(int gruppe) const;
    [[nodiscard]] QString linkCaption(int gruppe, int index) const;
    [[nodiscard]] QListWidget* links(int gruppe) const { return m_links[gruppe]; }
    [[nodiscard]] QToolButton* header(int gruppe) const { return m_headers[gruppe]; }

Q_SIGNALS:
    void gruppeAngefragt(int gruppe);
    void linkGewaehlt(int index);

private:
    QList<QToolButton*> m_headers;
    QList<QListWidget*> m_links;
    int m_active = 0;
};

/// The balance list's record panels: one panel per account, 24 pixels high with "Keine Splits"
/// (one line), else 80 (three lines), as many on screen as the height allows.
class SaldenPanelListe : public QWidget
{
    Q_OBJECT
public:
    explicit SaldenPanelListe(QWidget* parent = nullptr);

    /// Copies the accounts of the dataset; `bewohner` shows the operating and heating lines.
    void load(ReportDataset& rows, bool bewohner, bool keineSplits);
    [[nodiscard]] int panelCount() const { return int(m_panels.size()); }
    [[nodiscard]] int panelHeight() const { return m_hoehe; }
    /// The panels the client height shows at once.
    [[nodiscard]] int visiblePanels() const;
    [[nodiscard]] QWidget* panel(int i) const { return m_panels.value(i); }

private:
    QVBoxLayout* m_layout;
    QList<QWidget*> m_panels;
    int m_hoehe = 80;
};

} // namespace kovaro
