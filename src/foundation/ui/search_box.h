#pragma once

#include <QLineEdit>

namespace kovaro {

/// The search box of a list window: while no search is typed it shows the grey placeholder
/// "Suche starten... (Hier klicken oder F4)"; entering it removes the placeholder and turns the
/// text black (entered), and Enter, Tab or leaving it asks for the search (searchRequested).
class SearchBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);

    /// The typed text; empty while the placeholder shows.
    [[nodiscard]] QString searchText() const;
    [[nodiscard]] bool showsPlaceholder() const { return m_placeholder; }
    /// Back to the grey placeholder (the search is over).
    void showPlaceholder();

Q_SIGNALS:
    void entered();
    void searchRequested();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setGrey(bool grey);
    bool m_placeholder = true;
};

} // namespace kovaro
