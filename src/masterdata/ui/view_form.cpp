/*
 * Shows one picture unscaled in a scrollable window that is sized to the primary screen.
 */
#include "masterdata/ui/view_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kovaro {

TViewForm::TViewForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TViewForm"));
    m_scroll = new QScrollArea(this);
    m_bild = new QLabel(m_scroll);
    m_bild->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_bild);
    // The label keeps its own size instead of being fitted to the view, which is what makes the
    // scroll bars appear.
    m_scroll->setWidgetResizable(false);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scroll);

    QSize minimum(511, 323);
    QSize groesse(1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        // A screen of 1920 x 1080 gives a window of 1860 x 980.
        groesse = QSize(s.width() - 60, s.height() - 100);
        // On a smaller screen the minimum shrinks too: 480 x 320 gives 440 x 260.
        if (s.width() < minimum.width() || s.height() < minimum.height())
            minimum = QSize(s.width() - 40, s.height() - 60);
    }
    setMinimumSize(minimum);
    setMaximumSize(2048, 2048);
    resize(groesse.expandedTo(minimum));
}

void TViewForm::Zeigen(const QImage& bild, const QString& titel)
{
    m_bild->setPixmap(QPixmap::fromImage(bild));
    // The scroll area does not resize the label, so it has to follow each new picture here.
    m_bild->resize(bild.size());
    setWindowTitle(titel);
}

void BildZeigen(QWidget* parent, const QImage& bild, const QString& titel)
{
    TViewForm form(parent);
    form.Zeigen(bild, titel);
    form.exec();
}

} // namespace kovaro
