/*
 * Shows a document's pages whole (mode 0) or scrolled at 75 % (mode 1) or full size (mode 2), and
 * prints a range of them. Vorbereiten must run first: it builds the page painter and resets page,
 * mode and two-page flag. Buttons and clicks change that state; ToggleButtons and FormResize then
 * derive the button states and the surface geometry from it, and the surfaces look up their page
 * when they paint. Painting and printing overwrite the caller's print zoom, which done() puts
 * back.
 */
#include "documents/ui/tx_preview_dlg.h"

#include "documents/tx_bearbeitung.h"
#include "documents/tx_page_painter.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kovaro {

/// A page surface: painted white with its page by the preview, clicks on the first one zoom.
class TTxPreviewDlg::Flaeche : public QWidget
{
public:
    // `versatz` is added to the current page at paint time: with page 3 current, the two surfaces
    // paint pages 3 and 4. Turning a page therefore needs only an update().
    Flaeche(TTxPreviewDlg* dlg, int versatz, QWidget* parent) : QWidget(parent), m_dlg(dlg), m_versatz(versatz)
    {
        // With this attribute Qt no longer clears the background, so malen has to fill the whole
        // rectangle before it can return early.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_dlg->malen(this, m_dlg->m_seite + m_versatz); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (m_versatz == 0 && e->button() == Qt::LeftButton)
            m_dlg->SeiteGeklickt(e->position().toPoint(), e->modifiers() & Qt::ControlModifier);
    }

private:
    TTxPreviewDlg* m_dlg;
    int m_versatz;
};

TTxPreviewDlg::TTxPreviewDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Druckvorschau"));
    auto* layout = new QVBoxLayout(this);
    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [this, knoepfe](const QString& text) {
        auto* b = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them, such as the print button.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        return b;
    };
    PrintBtn = knopf(QStringLiteral("&Drucken"));
    NextBtn = knopf(QStringLiteral("&Nächste Seite"));
    PreviousBtn = knopf(QStringLiteral("&Vorige Seite"));
    TwoPagesBtn = knopf(QStringLiteral("&Zwei Seiten"));
    ZoomInBtn = knopf(QStringLiteral("Ver&größern"));
    ZoomOutBtn = knopf(QStringLiteral("Ver&kleinern"));
    CloseBtn = knopf(QStringLiteral("&Schließen"));
    knoepfe->addStretch(1);
    layout->addLayout(knoepfe);
    m_ansicht = new QWidget(this);
    m_ansicht->setAutoFillBackground(true);
    m_ansicht->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_ansicht, 1);
    m_flaeche1 = new Flaeche(this, 0, m_ansicht);
    m_flaeche2 = new Flaeche(this, 1, m_ansicht);
    // The bars are created after the surfaces and so stack above them; a page larger than the view
    // would otherwise cover them.
    VScroll = new QScrollBar(Qt::Vertical, m_ansicht);
    HScroll = new QScrollBar(Qt::Horizontal, m_ansicht);
    VScroll->hide();
    HScroll->hide();
    connect(VScroll, &QScrollBar::valueChanged, this, [this] { scrollen(); });
    connect(HScroll, &QScrollBar::valueChanged, this, [this] { scrollen(); });

    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(PreviousBtn, &QPushButton::clicked, this, [this] { PreviousClick(); });
    connect(TwoPagesBtn, &QPushButton::clicked, this, [this] { TwoPagesClick(); });
    connect(ZoomInBtn, &QPushButton::clicked, this, [this] { ZoomInClick(); });
    connect(ZoomOutBtn, &QPushButton::clicked, this, [this] { ZoomOutClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // The minimum shrinks on small screens: 640 x 480 available pixels give 600 x 420 instead of
    // 660 x 534.
    QSize minimum(660, 534);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize avail = screen->availableSize();
        minimum = minimum.boundedTo(QSize(avail.width() - 40, avail.height() - 60));
    }
    setMinimumSize(minimum);
    setMaximumSize(2048, 2048);
    resize(std::max(minimum.width(), 900), std::max(minimum.height(), 700));
    ApplyLookAndFeel(this);
}

// Defined here because the unique_ptr needs the complete TxPagePainter to delete it, and the
// header only forward-declares that class.
TTxPreviewDlg::~TTxPreviewDlg() = default;

// The document and the zoom are kept as pointers, so both must outlive painting, printing and
// closing.
void TTxPreviewDlg::Vorbereiten(const TxDocument& doc, int& printZoom, TxDrucker* drucker)
{
    m_doc = &doc;
    m_painter = std::make_unique<TxPagePainter>(doc);
    m_printZoom = &printZoom;
    // Saved before the first paint, because malen overwrites the caller's value.
    m_printZoomVorher = printZoom;
    m_drucker = drucker;
    m_seite = 1;
    m_zoomModus = 0;
    m_zweiSeiten = false;
    m_flaeche2->hide();
    VScroll->hide();
    HScroll->hide();
    // Both calls read the painter, the mode and the two-page flag, so they come after all of these
    // are set.
    ToggleButtons();
    FormResize();
}

int TTxPreviewDlg::ShowPreview(const TxDocument& doc, int& printZoom, TxDrucker* drucker)
{
    Vorbereiten(doc, printZoom, drucker);
    return exec();
}

QWidget* TTxPreviewDlg::flaeche(int n) const
{
    return n == 0 ? m_flaeche1 : m_flaeche2;
}

int TTxPreviewDlg::seitenAnzahl() const
{
    return m_painter ? m_painter->CurrentPages() : 0;
}

// A twip is 1/1440 inch: a page 11906 twips wide is 794 pixels at 96 dpi. Without a painter the
// size is invalid, and the callers then lay out and paint nothing.
QSize TTxPreviewDlg::seitePx() const
{
    if (!m_painter)
        return {};
    const QSizeF twips = m_painter->PageSizeTwips();
    return QSize(int(std::lround(twips.width() * logicalDpiX() / 1440.0)),
                 int(std::lround(twips.height() * logicalDpiY() / 1440.0)));
}

// Works in whole percent: a page of 794 x 1123 pixels on a surface of 411 x 300 gives 52 by width
// and 27 by height, so 27 is used and the page fits both ways.
int TTxPreviewDlg::CalculatePrintZoom(QSize flaeche) const
{
    const QSize seite = seitePx();
    if (seite.width() <= 0 || seite.height() <= 0)
        return 0;
    const int breite = int(std::lround(flaeche.width() * 100.0 / seite.width()));
    const int hoehe = int(std::lround(flaeche.height() * 100.0 / seite.height()));
    if (breite < 10 || hoehe < 10)
        return 0;
    return std::min(breite, hoehe);
}

void TTxPreviewDlg::malen(QWidget* flaeche, int seite)
{
    QPainter p(flaeche);
    p.fillRect(flaeche->rect(), Qt::white);
    const int zoom = CalculatePrintZoom(flaeche->size());
    // The painter check also covers m_printZoom, since Vorbereiten sets both. A page past the end
    // stays a white sheet, as on the second surface when the last page is on the first.
    if (!m_painter || zoom == 0 || seite > seitenAnzahl())
        return;
    *m_printZoom = zoom;
    m_painter->PaintPage(p, seite, zoom / 100.0);
}

void TTxPreviewDlg::ToggleButtons()
{
    const int n = seitenAnzahl();
    // With two pages shown, the next button stops once the last page is on the right: of 4 pages
    // it is enabled at 1 and 2 and disabled at 3, where 3 and 4 are visible.
    NextBtn->setEnabled(m_zweiSeiten && m_zoomModus == 0 ? m_seite + 1 < n : m_seite < n);
    PreviousBtn->setEnabled(m_seite > 1);
    TwoPagesBtn->setEnabled(m_zoomModus == 0 && n > 1);
    ZoomInBtn->setEnabled(m_zoomModus < 2);
    ZoomOutBtn->setEnabled(m_zoomModus > 0);
    TwoPagesBtn->setText(m_zweiSeiten ? QStringLiteral("&Eine Seite") : QStringLiteral("&Zwei Seiten"));
    setWindowTitle(QStringLiteral("Druckvorschau - Seite %1 von %2").arg(m_seite).arg(n));
}

// A mode outside 0 to 2 is ignored, which lets the zoom buttons pass the current mode plus or
// minus one unchecked. Both scrolled modes end the two-page view.
void TTxPreviewDlg::SetZoomMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_zoomModus = mode;
    if (mode >= 1) {
        m_zweiSeiten = false;
        m_flaeche2->hide();
        VScroll->show();
        HScroll->show();
        // The surface gets its size here, before FormResize, which in the scrolled modes only
        // reads that size and moves the surface.
        const QSize s = seitePx() * (mode == 1 ? 0.75 : 1.0);
        m_flaeche1->resize(s);
    } else {
        VScroll->hide();
        HScroll->hide();
    }
    ToggleButtons();
    FormResize();
    m_flaeche1->update();
    m_flaeche2->update();
}

// In the scrolled modes this places the bars and moves the first surface by their values; in mode
// 0 it computes size and position of one or two surfaces from the space available.
void TTxPreviewDlg::FormResize()
{
    const int sb = VScroll->sizeHint().width();
    const bool rollen = m_zoomModus >= 1;
    const QSize ansicht = m_ansicht->size() - (rollen ? QSize(sb, sb) : QSize(0, 0));
    if (rollen) {
        VScroll->setGeometry(m_ansicht->width() - sb, 0, sb, m_ansicht->height() - sb);
        HScroll->setGeometry(0, m_ansicht->height() - sb, m_ansicht->width() - sb, sb);
        const QSize f = m_flaeche1->size();
        const auto achse = [](QScrollBar* bar, int flaeche, int sicht) {
            // The extra 18 pixels are 8 before the page and 10 after it. A page 1123 high in a
            // view of 600 gives the range 0 to 541, and its top moves from 8 to -533. setRange may
            // clamp the value and re-enter this method through scrollen, so the value is read only
            // afterwards.
            const int bereich = std::max(0, flaeche - sicht + 18);
            bar->setRange(0, bereich);
            bar->setPageStep(std::max(1, int(std::lround(double(sicht) / (flaeche + 18) * bereich))));
            bar->setSingleStep(std::max(1, int(std::lround(bereich * 0.2))));
            // A page at least 8 pixels smaller than the view is centred and its bar disabled: 500
            // in 600 starts at 50.
            const bool zentriert = flaeche < sicht && sicht - flaeche > 7;
            bar->setEnabled(!zentriert);
            return zentriert ? (sicht - flaeche) / 2 : 8 - bar->value();
        };
        const int x = achse(HScroll, f.width(), ansicht.width());
        const int y = achse(VScroll, f.height(), ansicht.height());
        m_flaeche1->move(x, y);
        return;
    }
    const QSize seite = seitePx();
    if (seite.isEmpty())
        return;
    if (!m_zweiSeiten) {
        const QSize platz = ansicht - QSize(18, 18);
        const QSize s = seite.scaled(platz, Qt::KeepAspectRatio);
        if (s.width() < 1 || s.height() < 1)
            return;
        // The tighter direction gets the fixed margin of 8 and the other is centred. In a view of
        // 900 x 600 a 794 x 1123 page is limited by height, becomes 411 x 582 and sits at x 244, y
        // 8.
        const bool breiteKnapp = double(platz.width()) / seite.width() < double(platz.height()) / seite.height();
        const int x = breiteKnapp ? 8 : (ansicht.width() - s.width()) / 2;
        const int y = breiteKnapp ? (ansicht.height() - s.height()) / 2 : 8;
        m_flaeche1->setGeometry(x, y, s.width(), s.height());
        return;
    }
    // Tries the full width first: 32 pixels are kept for the gaps, and the height follows from the
    // page's proportions.
    int w = (ansicht.width() - 32) / 2;
    int h = int(std::lround(double(w) * seite.height() / seite.width()));
    if (h > ansicht.height() - 24) {
        h = ansicht.height() - 24;
        w = int(std::lround(double(h) * seite.width() / seite.height()));
        if (w < 1 || h < 1)
            return;
        // Limited by height, the pages share the spare width as three gaps: in 900 x 600 they
        // become 407 x 576, the gap is 28, and they start at 28 and 463.
        const int luecke = (ansicht.width() - 2 * w) / 3;
        m_flaeche1->setGeometry(luecke, 8, w, h);
        m_flaeche2->setGeometry(2 * luecke + w, 8, w, h);
        return;
    }
    if (w < 1 || h < 1)
        return;
    const int y = (ansicht.height() - h) / 2;
    m_flaeche1->setGeometry(8, y, w, h);
    m_flaeche2->setGeometry(w + 18, y, w, h);
}

void TTxPreviewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// Scrolling only re-runs the layout, which turns the bar values into the surface's position. In
// mode 0 the bars have no say.
void TTxPreviewDlg::scrollen()
{
    if (m_zoomModus >= 1)
        FormResize();
}

// Moves on by a single page in the two-page view too, so pages 1 and 2 are followed by 2 and 3.
void TTxPreviewDlg::NextClick()
{
    if (m_seite >= seitenAnzahl())
        return;
    ++m_seite;
    ToggleButtons();
    m_flaeche1->update();
    m_flaeche2->update();
}

void TTxPreviewDlg::PreviousClick()
{
    if (m_seite <= 1)
        return;
    --m_seite;
    ToggleButtons();
    m_flaeche1->update();
    m_flaeche2->update();
}

// The current page stays and becomes the left one of the pair.
void TTxPreviewDlg::TwoPagesClick()
{
    m_zoomModus = 0;
    m_zweiSeiten = !m_zweiSeiten;
    m_flaeche2->setVisible(m_zweiSeiten);
    ToggleButtons();
    FormResize();
    m_flaeche1->update();
    m_flaeche2->update();
}

void TTxPreviewDlg::ZoomInClick()
{
    SetZoomMode(m_zoomModus + 1);
}

void TTxPreviewDlg::ZoomOutClick()
{
    SetZoomMode(m_zoomModus - 1);
}

// Zooms around the clicked spot: its share of the old surface becomes the same share of each bar's
// range. A click halfway down with a new maximum of 541 scrolls to 271. At full size a plain click
// only scrolls.
void TTxPreviewDlg::SeiteGeklickt(QPoint punkt, bool strg)
{
    // Taken before the mode changes, because `punkt` is measured on the surface at its old size.
    const QSize vorher = m_flaeche1->size();
    if (strg)
        SetZoomMode(m_zoomModus - 1);
    else if (m_zoomModus < 2)
        SetZoomMode(m_zoomModus + 1);
    if (m_zoomModus > 0 && !vorher.isEmpty()) {
        HScroll->setValue(int(std::lround(double(punkt.x()) / vorher.width() * HScroll->maximum())));
        VScroll->setValue(int(std::lround(double(punkt.y()) / vorher.height() * VScroll->maximum())));
    }
}

void TTxPreviewDlg::PrintClick()
{
    if (!m_doc || !m_printZoom)
        return;
    // The display zoom is put back at the end; only the job itself runs with the zoom at 100.
    const int zoom = *m_printZoom;
    const int n = seitenAnzahl();
    int von = 1, bis = n, kopien = 1;
    // The job is named after the letter, never after this window ("Druckvorschau - Seite 1 von 1").
    const QString titel = m_docName.isEmpty() ? QStringLiteral("Dokument") : m_docName;
    if (m_drucker && m_drucker->Druckdialog(titel, n, von, bis, kopien)) {
        *m_printZoom = 100;
        TxDruckAuftrag auftrag(m_drucker, titel);
        // beenden() runs only if drucken() succeeded; a failure of either is reported with the
        // job's own error.
        if (!auftrag.drucken(*m_painter, von, bis, kopien) || !auftrag.beenden())
            MsgDlg(TxDruckFehlerText(titel, auftrag.fehler()), mtError, 0, mbOK);
    }
    *m_printZoom = zoom;
}

// QDialog's accept() and reject() end here as well, so the caller's zoom is restored however the
// window closes.
void TTxPreviewDlg::done(int r)
{
    if (m_printZoom)
        *m_printZoom = m_printZoomVorher;
    QDialog::done(r);
}

} // namespace kovaro
