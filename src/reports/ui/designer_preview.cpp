/*
 * Shows a prepared set of report pages one at a time in a scrollable dialog. The constructor
 * builds the widgets, sizes the window and shows the first page; after that the navigation buttons
 * go through showPage, which brings the wanted index into range, stores it in m_page and renders
 * that page anew. The shared pointer keeps the page set alive for as long as the dialog exists.
 */
#include "reports/ui/designer_preview.h"

#include "reports/page_renderer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kovaro::reports {

DesignerPreviewDialog::DesignerPreviewDialog(std::shared_ptr<PageSet> pages, QWidget* parent)
    : QDialog(parent), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("designerPreview"));
    setWindowTitle(QStringLiteral("Vorschau"));
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_status = new QLabel(this);

    auto* first = new QPushButton(QStringLiteral("Erste Seite"), this);
    auto* previous = new QPushButton(QStringLiteral("Vorige Seite"), this);
    auto* next = new QPushButton(QStringLiteral("Nächste Seite"), this);
    auto* last = new QPushButton(QStringLiteral("Letzte Seite"), this);
    auto* back = new QPushButton(QStringLiteral("&Zurück"), this);
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    // Asks for the neighbouring page without a check: showPage pulls -1 back to the first page
    // and, for the next button, an index past the end back to the last.
    connect(previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(m_pages->pageCount() - 1); });
    connect(back, &QPushButton::clicked, this, &QDialog::accept);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(back), static_cast<QWidget*>(first), static_cast<QWidget*>(previous),
                       static_cast<QWidget*>(next), static_cast<QWidget*>(last)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(m_status);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    // A whole page wide, as high as the screen allows.
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // On an available area 768 high the window gets 728, on one 1200 high the full 1000.
    resize(std::min(900, screen.width()), std::min(1000, screen.height() - 40));
    showPage(0);
}

void DesignerPreviewDialog::showPage(int index)
{
    const int count = m_pages ? m_pages->pageCount() : 0;
    // The upper bound is held at 0 or more because std::clamp needs a low bound that is not above
    // the high one. With 5 pages index 5 becomes 4; without pages m_page is 0.
    m_page = std::clamp(index, 0, std::max(0, count - 1));
    if (count == 0) {
        m_image->setText(QStringLiteral("Der Bericht hat keine Seiten."));
        m_status->setText(QString());
        return;
    }
    m_image->setPixmap(QPixmap::fromImage(PageRenderer::renderImage(*m_pages, m_page, 96)));
    m_status->setText(QStringLiteral("Seite %1 von %2").arg(m_page + 1).arg(count));
}

} // namespace kovaro::reports
