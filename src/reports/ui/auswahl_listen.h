#pragma once

#include <QObject>
#include <QStringList>

class QListWidget;
class QPushButton;
class QWidget;

namespace kovaro {

/// The two lists of a chooser with ">", ">>", "<", "<<" between them: a sorted source list and a
/// target list in the order of moving. Shared by the house and the account chooser.
class AuswahlListen : public QObject
{
    Q_OBJECT
public:
    AuswahlListen(QListWidget* quelle, QListWidget* ziel, QWidget* buttonParent);

    /// The four buttons ">", ">>", "<", "<<" in that order, for the caller's layout.
    [[nodiscard]] QPushButton* button(int i) const { return m_buttons[i]; }
    [[nodiscard]] QListWidget* quelle() const { return m_quelle; }
    [[nodiscard]] QListWidget* ziel() const { return m_ziel; }

    /// Replaces both lists' entries; the buttons follow.
    void setzen(const QStringList& quelle, const QStringList& ziel);
    [[nodiscard]] static QStringList eintraege(const QListWidget* liste);

    /// Moves the selected (or all) entries of one list to the end of the other.
    void verschieben(bool zumZiel, bool alle);
    /// ">" and ">>" while the source has entries, "<" and "<<" while the target has.
    void updateButtons();

private:
    QListWidget* m_quelle;
    QListWidget* m_ziel;
    QPushButton* m_buttons[4] = {};
};

} // namespace kovaro
