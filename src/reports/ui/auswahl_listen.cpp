/*
 * Moves entries between two list widgets by four buttons or a double click. The constructor wires
 * both to verschieben, which takes items out of one widget and hands the same items to the other,
 * then selects a neighbouring row and lets updateButtons match the buttons to what is left. The
 * widgets themselves hold the entries; no second copy exists.
 */
#include "reports/ui/auswahl_listen.h"

#include <QListWidget>
#include <QPushButton>

namespace kovaro {

AuswahlListen::AuswahlListen(QListWidget* quelle, QListWidget* ziel, QWidget* buttonParent)
    : QObject(buttonParent), m_quelle(quelle), m_ziel(ziel)
{
    // Sorting stays on, so entries moved back land in their sorted place although addItem is used.
    m_quelle->setSortingEnabled(true);
    m_quelle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ziel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const char* captions[] = {">", ">>", "<", "<<"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), buttonParent);
        m_buttons[i]->setAutoDefault(false);
        m_buttons[i]->setFixedWidth(40);
        // i < 2 gives the direction and an odd i means all: button 2 calls verschieben(false,
        // false), button 3 verschieben(false, true).
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { verschieben(i < 2, i % 2 == 1); });
    }
    connect(m_quelle, &QListWidget::itemDoubleClicked, this, [this] { verschieben(true, false); });
    connect(m_ziel, &QListWidget::itemDoubleClicked, this, [this] { verschieben(false, false); });
    updateButtons();
}

void AuswahlListen::setzen(const QStringList& quelle, const QStringList& ziel)
{
    m_quelle->clear();
    m_ziel->clear();
    m_quelle->addItems(quelle);
    m_ziel->addItems(ziel);
    updateButtons();
}

QStringList AuswahlListen::eintraege(const QListWidget* liste)
{
    QStringList e;
    for (int i = 0; i < liste->count(); ++i)
        e << liste->item(i)->text();
    return e;
}

void AuswahlListen::verschieben(bool zumZiel, bool alle)
{
    QListWidget* von = zumZiel ? m_quelle : m_ziel;
    QListWidget* nach = zumZiel ? m_ziel : m_quelle;
    int erste = -1;
    if (alle) {
        // In their order.
        while (von->count() > 0)
            nach->addItem(von->takeItem(0));
        erste = 0;
    } else {
        // From the last to the first, as the lists always did: several entries arrive reversed.
        for (int i = von->count() - 1; i >= 0; --i) {
            if (!von->item(i)->isSelected())
                continue;
            // takeItem passes ownership to the caller until addItem hands it to the other list.
            QListWidgetItem* item = von->takeItem(i);
            item->setSelected(false);
            nach->addItem(item);
            erste = i;
        }
    }
    von->setFocus();
    von->clearSelection();
    if (von->count() > 0) {
        // Counting down leaves the lowest removed row in erste. Rows 4 and 5 taken from six leave
        // four, so min(4, 3) selects row 3.
        const int pos = erste < 0 ? 0 : std::min(erste, von->count() - 1);
        von->setCurrentRow(pos);
        von->item(pos)->setSelected(true);
    }
    updateButtons();
}

void AuswahlListen::updateButtons()
{
    const bool q = m_quelle->count() > 0;
    const bool z = m_ziel->count() > 0;
    m_buttons[0]->setEnabled(q);
    m_buttons[1]->setEnabled(q);
    m_buttons[2]->setEnabled(z);
    m_buttons[3]->setEnabled(z);
}

} // namespace kovaro
