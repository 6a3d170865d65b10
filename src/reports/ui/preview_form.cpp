/*
 * Shows a report's pages in a window of its own, from which they can be paged, zoomed, printed,
 * exported to a file or handed over for sending as a PDF. Zeigen creates the window and either
 * returns it or waits for its end. Paging and zooming go through setPage and setZoom, which clamp
 * the value, redraw the current page and refresh the status bar. Printing, exporting and sending
 * raise a counter of the preview's own dialogs, which FormDeactivate reads together with the
 * sending, closing and asking flags before it puts its question. The toolbar's icons and its
 * wrapping layout are built here too.
 */
#include "reports/ui/preview_form.h"

#include "foundation/ui/fenster_im_bildschirm.h"

#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/document_handoff.h"
#include "reports/page_renderer.h"
#include "reports/preview_export.h"
#include "reports/report_captions.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/report_printer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace kovaro {

namespace {

// Percentage points added or taken away per click, not a factor: 100 becomes 120, then 140.
constexpr int kZoomStep = 20;
// Scroll bar units moved per wheel notch.
constexpr int kWheelStep = 80;

/// Counts a modal dialog of the preview itself, so that it does not ask about being deactivated.
class OwnDialog
{
public:
    // Counting instead of setting a flag lets these guards nest: the preview counts as free again
    // when the last one goes. The guard holds a reference into the form, so it has to end before
    // the form does.
    explicit OwnDialog(int& counter) : m_counter(counter) { ++m_counter; }
    ~OwnDialog() { --m_counter; }
    OwnDialog(const OwnDialog&) = delete;
    OwnDialog& operator=(const OwnDialog&) = delete;

private:
    int& m_counter;
};

QToolButton* toolButton(QWidget* parent, const QString& text, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    // Without a hint the caption serves as tooltip, less the ampersand that marks its shortcut
    // letter: "&Zurück" gives "Zurück".
    b->setToolTip(hint.isEmpty() ? QString(text).remove(u'&') : hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Never narrower than the caption under the icon.
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return b;
}

enum class ZoomIcon { Fenster, Original, Breite };

/// The three zoom-to icons: a page with what it is fitted to. The style has none of its own, and
/// borrowed ones (the title bar's, the toolbar's extension arrow) said something else.
QIcon zoomIcon(ZoomIcon art)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 18, 26));
    p.setPen(QPen(QColor(30, 90, 170), 2.5));
    switch (art) {
    case ZoomIcon::Fenster: // the whole page inside a frame
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 1, 28, 30));
        break;
    case ZoomIcon::Original: {
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(7, 3, 18, 26), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case ZoomIcon::Breite: // an arrow across the page from edge to edge
        p.drawLine(QPointF(2, 16), QPointF(30, 16));
        p.drawLine(QPointF(2, 16), QPointF(7, 11));
        p.drawLine(QPointF(2, 16), QPointF(7, 21));
        p.drawLine(QPointF(30, 16), QPointF(25, 11));
        p.drawLine(QPointF(30, 16), QPointF(25, 21));
        break;
    }
    // The painter has to let go of the pixmap before the icon takes it over.
    p.end();
    return QIcon(pixmap);
}

/// The two print buttons' icons: a printer, and for the printer set-up the same printer with a
/// cogwheel. The style has no printer of its own; the save and computer icons they had said
/// "export" and "screen".
QIcon druckIcon(bool einrichten)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen rand(QColor(60, 60, 60), 1.5);
    p.setPen(rand);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 9)); // the sheet going in
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(3, 11, 26, 11), 2, 2); // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10)); // the printed sheet
    p.setPen(QPen(QColor(30, 90, 170), 1.2));
    for (const double y : {22.5, 25.5})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    if (einrichten) {
        // A cogwheel over the lower right corner: the print dialog comes first.
        const QPointF mitte(24.5, 24.5);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(235, 170, 40));
        QPainterPath rad;
        // Sixteen points, 22.5 degrees apart, alternate between the radii 7 and 5.2, which gives
        // eight teeth. Point 0 lies at (31.5, 24.5), just inside the 32-pixel canvas.
        for (int i = 0; i < 16; ++i) {
            const double winkel = i * std::numbers::pi / 8;
            const double r = i % 2 == 0 ? 7.0 : 5.2;
            const QPointF pkt = mitte + QPointF(r * std::cos(winkel), r * std::sin(winkel));
            if (i == 0)
                rad.moveTo(pkt);
            else
                rad.lineTo(pkt);
        }
        rad.closeSubpath();
        p.drawPath(rad);
        p.setBrush(Qt::white);
        p.drawEllipse(mitte, 2.2, 2.2);
    }
    p.end();
    return QIcon(pixmap);
}

/// Lays the toolbar's groups side by side and starts a new row where the next group does not fit,
/// so that every button keeps its caption on a small screen.
class GruppenZeilen : public QLayout
{
public:
    explicit GruppenZeilen(QWidget* parent) : QLayout(parent) { setContentsMargins(2, 2, 2, 0); }
    ~GruppenZeilen() override
    {
        // takeAt answers nullptr once the list is empty, which ends the loop. The layout owns the
        // items, while the widgets in them belong to their parent widget.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // value() yields nullptr for an index out of range, which is how Qt learns that it has reached
    // the last item.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A trial run at y = 0 that places nothing: the parent layout asks for the height before it
    // fixes the geometry, and both answers come from the same wrapping rule.
    int heightForWidth(int width) const override { return anordnen(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        anordnen(rect, true);
    }
    QSize sizeHint() const override
    {
        // One row as wide as all groups together.
        int breite = 0, hoehe = 0;
        for (const QLayoutItem* item : m_items) {
            breite += item->sizeHint().width();
            hoehe = std::max(hoehe, item->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return QSize(breite + m.left() + m.right(), hoehe + m.top() + m.bottom());
    }
    QSize minimumSize() const override
    {
        // As wide as the widest single group, because groups wrap but are never split. The height
        // covers one row; how many rows a given width really needs is told by heightForWidth.
        QSize size;
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->sizeHint());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Walks the groups from left to right, wrapping as needed, and returns the total height with
    // margins. Items are moved only if `setzen` is true, so measuring stays free of side effects.
    // At width 300 with groups of 200x50 and 120x30, the second would end at 322, beyond 298, and
    // starts a new row: the height is 2 + 50 + 30 = 82.
    int anordnen(const QRect& rect, bool setzen) const
    {
        const QMargins m = contentsMargins();
        const QRect innen = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
        int x = innen.x(), y = innen.y(), zeilenHoehe = 0;
        for (QLayoutItem* item : m_items) {
            const QSize hint = item->sizeHint();
            // The first condition keeps a group that is wider than the whole row from leaving an
            // empty row above it. QRect::right() is the last pixel inside the rectangle, hence the
            // + 1.
            if (x > innen.x() && x + hint.width() > innen.right() + 1) {
                x = innen.x();
                y += zeilenHoehe;
                zeilenHoehe = 0;
            }
            if (setzen)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width();
            // A row is as high as its highest group; the next row starts below that.
            zeilenHoehe = std::max(zeilenHoehe, hint.height());
        }
        return y + zeilenHoehe - rect.y() + m.bottom();
    }

    QList<QLayoutItem*> m_items;
};

} // namespace

TPreviewForm::TPreviewForm(std::shared_ptr<reports::PageSet> pages, int ausgabe, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pages(std::move(pages)), m_ausgabe(ausgabe)
{
    // The other methods dereference m_pages without a check, so a missing page set is replaced by
    // an empty one.
    if (!m_pages)
        m_pages = std::make_shared<reports::PageSet>();
    // The window deletes itself on closing. Whoever holds a pointer to it needs a QPointer or the
    // destroyed signal to notice.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vorschau"));

    BtnOK = toolButton(this, QStringLiteral("&Zurück"), QString(), QStyle::SP_ArrowBack);
    BtnPrintOptions = toolButton(this, QStringLiteral("Drucken"), QStringLiteral("Sofort drucken auf den Standarddrucker"),
                                 QStyle::SP_DialogSaveButton);
    BtnPrint = toolButton(this, QStringLiteral("Drucken"), QStringLiteral("Drucker einrichten"), QStyle::SP_ComputerIcon);
    dxBarLargeButtonEMail = toolButton(this, QStringLiteral(" &E-Mail"), QString(), QStyle::SP_ArrowForward);
    dxBarLargeButtonFax = toolButton(this, QStringLiteral("Fax"), QString(), QStyle::SP_DriveNetIcon);
    dxBarComboEmpfaenger = new QComboBox(this);
    // The order of the entries matters: Senden derives the recipient group from the index.
    dxBarComboEmpfaenger->addItems({QStringLiteral("Bewohner"), QStringLiteral("Eigentümer"), QStringLiteral("Kontakt"),
                                    QStringLiteral("Lieferant"), QStringLiteral("Eigentümerliste")});
    dxBarComboEmpfaenger->setCurrentIndex(0);
    dxBarComboEmpfaenger->setToolTip(QStringLiteral("An:"));
    dxBarComboEmpfaenger->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* empfaengerLabel = new QLabel(QStringLiteral("An:"), this);
    BtnExport = toolButton(this, QStringLiteral("Exportieren"),
                           QStringLiteral("Exportieren nach PDF, Excel, HTML... u. Dokumentennachweis automatisch erstellen"),
                           QStyle::SP_DialogSaveButton);
    BtnFirstPage = toolButton(this, QStringLiteral("Erste Seite"), QString(), QStyle::SP_MediaSkipBackward);
    BtnPrevPage = toolButton(this, QStringLiteral("Vorige Seite"), QString(), QStyle::SP_MediaSeekBackward);
    BtnNextPage = toolButton(this, QStringLiteral("Nächste Seite"), QString(), QStyle::SP_MediaSeekForward);
    BtnLastPage = toolButton(this, QStringLiteral("Letzte Seite"), QString(), QStyle::SP_MediaSkipForward);
    BtnZoomIn = toolButton(this, QStringLiteral("Vergrößern"), QString(), QStyle::SP_ArrowUp);
    BtnZoomOut = toolButton(this, QStringLiteral("Verkleinern"), QString(), QStyle::SP_ArrowDown);
    BtnFensterAnpassen = toolButton(this, QStringLiteral("In Fenster anpassen"), QString(), QStyle::SP_TitleBarMaxButton);
    Btn100Prozent = toolButton(this, QStringLiteral("Zoom 100% (Originalgröße)"), QString(), QStyle::SP_TitleBarNormalButton);
    BtnBreiteAnpassen = toolButton(this, QStringLiteral("Auf Breite anpassen"), QString(), QStyle::SP_ArrowRight);
    // These replace the style icons given when the buttons were created.
    BtnPrintOptions->setIcon(druckIcon(false));
    BtnPrint->setIcon(druckIcon(true));
    BtnFensterAnpassen->setIcon(zoomIcon(ZoomIcon::Fenster));
    Btn100Prozent->setIcon(zoomIcon(ZoomIcon::Original));
    BtnBreiteAnpassen->setIcon(zoomIcon(ZoomIcon::Breite));

    // Three groups that wrap into rows as the width needs: with paging and zoom as icons only in
    // one row, the last zoom icons looked like a toolbar's folded rest ("»") and nobody could tell
    // them apart. On a 1024-pixel screen sending and paging share the first row, zoom the second.
    auto* bar = new QWidget(this);
    auto* gruppen = new GruppenZeilen(bar);
    // Puts the given widgets side by side in a container of their own, which the wrapping layout
    // then moves as one item. The right margin of 8 separates neighbouring groups.
    const auto gruppe = [&](std::initializer_list<QWidget*> widgets) {
        auto* g = new QWidget(bar);
        auto* row = new QHBoxLayout(g);
        row->setContentsMargins(0, 0, 8, 0);
        row->setSpacing(1);
        for (QWidget* w : widgets)
            row->addWidget(w);
        gruppen->addWidget(g);
    };
    gruppe({BtnOK, BtnPrintOptions, BtnPrint, dxBarLargeButtonEMail, dxBarLargeButtonFax, empfaengerLabel, dxBarComboEmpfaenger,
            BtnExport});
    gruppe({BtnFirstPage, BtnPrevPage, BtnNextPage, BtnLastPage});
    // Has to name the same buttons as the group below: small icons with the text beside them keep
    // the zoom row low.
    for (QToolButton* b : {BtnZoomIn, BtnZoomOut, BtnFensterAnpassen, Btn100Prozent, BtnBreiteAnpassen}) {
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    gruppe({BtnZoomIn, BtnZoomOut, BtnFensterAnpassen, Btn100Prozent, BtnBreiteAnpassen});
    // Kept so that applyButtonRules can hide the caption together with the recipient list.
    m_empfaengerLabel = empfaengerLabel;

    m_pageView = new QLabel;
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_pageView);
    // The label grows with the viewport, so a page smaller than the window is centred in it, while
    // a larger one makes the scroll bars appear.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Wheel events arrive at the viewport, not at the form; eventFilter picks them up there.
    m_scroll->viewport()->installEventFilter(this);

    auto* status = new QStatusBar;
    m_statusPage = new QLabel(QStringLiteral("Bitte warten"));
    m_statusPage->setMinimumWidth(100);
    m_statusZoom = new QLabel(QStringLiteral("Zoom: 100%"));
    status->addWidget(m_statusPage);
    status->addWidget(m_statusZoom, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(status);

    connect(BtnOK, &QToolButton::clicked, this, &QWidget::close);
    connect(BtnPrintOptions, &QToolButton::clicked, this, &TPreviewForm::BtnPrintOptionsClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TPreviewForm::BtnPrintClick);
    connect(dxBarLargeButtonEMail, &QToolButton::clicked, this, [this] { Senden(AusgabeEMail); });
    connect(dxBarLargeButtonFax, &QToolButton::clicked, this, [this] { Senden(AusgabeFax); });
    connect(BtnFirstPage, &QToolButton::clicked, this, [this] { setPage(1); });
    // The paging and zoom handlers may ask for values out of range, such as page 0 or a zoom of
    // 520; setPage and setZoom bring them back into it.
    connect(BtnPrevPage, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(BtnNextPage, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(BtnLastPage, &QToolButton::clicked, this, [this] { setPage(m_pages->pageCount()); });
    connect(BtnZoomIn, &QToolButton::clicked, this, [this] { setZoom(m_zoom + kZoomStep); });
    connect(BtnZoomOut, &QToolButton::clicked, this, [this] { setZoom(m_zoom - kZoomStep); });
    connect(BtnFensterAnpassen, &QToolButton::clicked, this, &TPreviewForm::zoomToFit);
    connect(Btn100Prozent, &QToolButton::clicked, this, [this] { setZoom(100); });
    connect(BtnBreiteAnpassen, &QToolButton::clicked, this, &TPreviewForm::zoomToWidth);
    connect(BtnExport, &QToolButton::clicked, this, &TPreviewForm::BtnExportClick);

    // Page numbers count from 1, and 0 stands for "no page". Nothing is drawn yet; that happens
    // when the window is shown.
    m_page = m_pages->pageCount() > 0 ? 1 : 0;
    applyButtonRules();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::installAsPreviewHandler()
{
    // The handler drops the returned pointer. Within a modal chain the call still comes back only
    // after the preview has closed, because Zeigen itself waits.
    reports::setPreviewHandler([](std::shared_ptr<reports::PageSet> pages, int ausgabe) { Zeigen(std::move(pages), ausgabe); });
}

std::function<void(QWidget*)>& TPreviewForm::NachVorne()
{
    // One function object for the whole program, handed out by reference so that assigning to the
    // result changes how later previews are brought forward.
    static std::function<void(QWidget*)> nachVorne = [](QWidget* w) {
        w->raise();
        w->activateWindow();
    };
    return nachVorne;
}

TPreviewForm* TPreviewForm::Zeigen(std::shared_ptr<reports::PageSet> pages, int ausgabe)
{
    // An open modal dialog takes precedence over the active window as owner, because the preview
    // has to lie above that dialog.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* besitzer = modal ? modal : QApplication::activeWindow();
    auto* form = new TPreviewForm(std::move(pages), ausgabe, besitzer);
    // Two ways lead to waiting: a modal dialog is open, or a caller holds an AufruferWartet. In
    // the second case the owner may be an ordinary window.
    if (!modal && s_wartet == 0) {
        // Owned by the window that asked: the window manager keeps it above that window.
        form->show();
        NachVorne()(form);
        return form;
    }
    // A caller inside a modal chain (the report selection, a dispatch or transfer dialog) waits
    // for the preview: it is the chain's next modal window, in front and usable at once, and the
    // caller goes on when it closes. Shown beside the chain, every modal window would block it.
    form->setWindowModality(Qt::ApplicationModal);
    QPointer<TPreviewForm> offen(form);
    QEventLoop warten;
    // Waits for the destruction of the form, not for its hiding, so nothing of the preview is left
    // when the caller goes on.
    connect(form, &QObject::destroyed, &warten, &QEventLoop::quit);
    form->show();
    NachVorne()(form);
    // Should the form already be gone at this point, its quit() came before the loop began and
    // would have no effect: exec() would then wait forever. The QPointer tells the two cases
    // apart.
    if (offen)
        warten.exec(QEventLoop::DialogExec);
    // The form has deleted itself by now, so there is no pointer to give back.
    return nullptr;
}

// Decides which output buttons are visible; paging, zoom and the way back are not touched. The
// first matching case wins, and the output mode counts only if neither global state applies. With
// both AbrDialogOffen and NurVorschau set, for example, printing stays on offer, because the first
// branch hides only the sending controls. Without Vars both states count as false.
void TPreviewForm::applyButtonRules()
{
    const bool abrDialog = Vars && (Vars->AbrDialogOffen || Vars->AbrAuswOffen);
    const bool nurVorschau = Vars && Vars->NurVorschau;
    bool print = true, email = true, fax = true, combo = true, exportButton = true;
    if (abrDialog) {
        email = fax = combo = false;
    } else if (nurVorschau) {
        print = email = fax = combo = false;
    } else if (m_ausgabe == AusgabeEMail) {
        // In the two sending modes the recipient list stays visible, since Senden reads it.
        exportButton = print = fax = false;
    } else if (m_ausgabe == AusgabeFax) {
        exportButton = print = email = false;
    }
    BtnPrintOptions->setVisible(print);
    BtnPrint->setVisible(print);
    dxBarLargeButtonEMail->setVisible(email);
    dxBarLargeButtonFax->setVisible(fax);
    dxBarComboEmpfaenger->setVisible(combo);
    m_empfaengerLabel->setVisible(combo);
    BtnExport->setVisible(exportButton);
}

void TPreviewForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Applied again because Vars and the output mode may have changed since the constructor ran.
    applyButtonRules();
    if (const QScreen* screen = this->screen()) {
        const QRect frei = screen->availableGeometry();
        const QSize s = frei.size();
        // The minimum gives way on small screens: an available area of 1024 by 728 yields 984 by
        // 668 instead of 998 by 720.
        setMinimumSize(std::min(998, s.width() - 40), std::min(720, s.height() - 60));
        setMaximumSize(2048, 2048);
        // The screen's width and its height less 56 pixels are the window's with its frame, and its
        // frame (the title bar) starts at the top left: the window's position is its frame's.
        resize(QSize(s.width(), s.height() - 56).shrunkBy(FensterRahmen(this)));
        move(frei.topLeft());
    }
    // Goes through setZoom and so draws the page and replaces the waiting text in the status bar.
    // It comes after the resizing because it measures the viewport.
    zoomToWidth();
}

QString TPreviewForm::statusPageText() const
{
    return m_statusPage->text();
}

QString TPreviewForm::statusZoomText() const
{
    return m_statusZoom->text();
}

void TPreviewForm::setPage(int page)
{
    const int count = m_pages->pageCount();
    // The empty set needs its own case: std::clamp with an upper bound of 0 below the lower bound
    // of 1 is undefined.
    m_page = count == 0 ? 0 : std::clamp(page, 1, count);
    renderPage();
    updateStatus();
}

void TPreviewForm::setZoom(int percent)
{
    // The upper limit also bounds the size of the image that renderPage has to produce. From 490 a
    // further step leads to 500, not 510.
    m_zoom = std::clamp(percent, 10, 500);
    renderPage();
    updateStatus();
}

void TPreviewForm::zoomToFit()
{
    const QSizeF mm = m_pages->pageSize;
    const double dpi = logicalDpiX();
    const QSize view = m_scroll->viewport()->size();
    const double w = mm.width() / 25.4 * dpi;
    const double h = mm.height() / 25.4 * dpi;
    // The tighter direction decides, and rounding down keeps the page from exceeding the view. A
    // page of 210 by 297 mm at 96 dpi measures about 794 by 1123 pixels; in a view of 1000 by 800
    // the ratios are 1.26 and 0.71, so the zoom becomes 71.
    setZoom(int(std::floor(std::min(view.width() / w, view.height() / h) * 100)));
}

void TPreviewForm::zoomToWidth()
{
    const double w = m_pages->pageSize.width() / 25.4 * logicalDpiX();
    // Room for the vertical scroll bar is set aside even if it is not showing. Otherwise its
    // appearance could narrow the view and bring up a horizontal one as well. With a view of 1000
    // pixels, a bar of 17 and a page 794 wide, the zoom is 123.
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    setZoom(int(std::floor((m_scroll->viewport()->width() - scrollBar) / w * 100)));
}

void TPreviewForm::renderPage()
{
    // Without a page the label is emptied, since the page index below would be -1.
    if (m_page < 1) {
        m_pageView->setPixmap(QPixmap());
        return;
    }
    // The zoom goes into the resolution, so each level is rendered afresh instead of scaling a
    // finished image: 96 dpi at 150% gives 144. The renderer counts pages from 0.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    m_pageView->setPixmap(QPixmap::fromImage(reports::PageRenderer::renderImage(*m_pages, m_page - 1, dpi)));
}

void TPreviewForm::updateStatus()
{
    m_statusPage->setText(QStringLiteral("Seite %1 von %2").arg(m_page).arg(m_pages->pageCount()));
    m_statusZoom->setText(QStringLiteral("%1%").arg(m_zoom));
}

void TPreviewForm::BtnPrintOptionsClick()
{
    OwnDialog own(m_ownDialogs);
    QString error;
    // Prints to the queue remembered from the printer set-up, or to the default printer as long as
    // none was chosen.
    if (!reports::ReportPrinter::printNow(*m_pages, m_drucker, &error))
        MsgDlg(error, mtError, 0, mbOK);
}

void TPreviewForm::BtnPrintClick()
{
    OwnDialog own(m_ownDialogs);
    QString error;
    QString gewaehlt;
    const bool gedruckt = reports::ReportPrinter::printWithDialog(*m_pages, this, &error, &gewaehlt);
    // The printer set up here is the preview's current printer: "Drucken" at once prints there.
    if (!gewaehlt.isEmpty())
        m_drucker = gewaehlt;
    // A failure without an error text stays silent; the choice of printer above is kept regardless
    // of whether printing worked.
    if (!gedruckt && !error.isEmpty())
        MsgDlg(error, mtError, 0, mbOK);
}

void TPreviewForm::BtnExportClick()
{
    QString fileName;
    {
        OwnDialog own(m_ownDialogs);
        // Creates the folder if need be, so that the dialog can open in it.
        QDir().mkpath(NachweisPfad);
        QFileDialog dialog(this, QStringLiteral("Exportieren"), NachweisPfad, reports::exportFilterList());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Completes a name typed without an ending, which would otherwise reach the export without
        // a suffix to go by.
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectNameFilter(reports::exportFilterList().section(QStringLiteral(";;"), 0, 0));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        fileName = dialog.selectedFiles().constFirst();
    }
    ExportTo(fileName);
}

bool TPreviewForm::ExportTo(const QString& fileName)
{
    OwnDialog own(m_ownDialogs);
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const reports::ExportResult result = reports::exportPages(*m_pages, fileName, &error);
    // Restored before any message appears, so the user does not answer a question under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    switch (result) {
    case reports::ExportResult::NoFilter:
        MsgDlg(QStringLiteral("Für die Dateiendung \"%1\" gibt es keinen Exportfilter. Es wurde keine Datei geschrieben.")
                   .arg(QFileInfo(fileName).suffix()),
               mtInformation, 0, mbOK);
        return false;
    case reports::ExportResult::Failed:
        MsgDlg(error, mtError, 0, mbOK);
        return false;
    case reports::ExportResult::Written:
        break;
    }
    // From here on the file exists, so every path returns true, even if the archive record is
    // declined or cannot be created.
    if (OhneNachweis)
        return true;
    if (MsgDlg(QStringLiteral("Möchten Sie einen Dokumentennachweis für das Dokument ") + QFileInfo(fileName).fileName() +
                   QStringLiteral(" erstellen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return true;
    if (DocumentHandoff* documents = documentHandoff())
        documents->NachweisErstellen(Vars ? Vars->AktObjekt : -1, QFileInfo(fileName).absoluteFilePath());
    else
        MsgDlg(QStringLiteral("Der Dokumentennachweis kann nicht erstellt werden, weil die Dokumentenverwaltung nicht "
                              "verfügbar ist."),
               mtInformation, 0, mbOK);
    return true;
}

void TPreviewForm::Senden(int modus)
{
    // Set before the first message box: while one is open, closeEvent has to refuse to close, or
    // the form could be deleted beneath this running method.
    Sendet = true;
    Schliesst = false;
    OwnDialog own(m_ownDialogs);
    // Lifts the closing ban on every way out, including the early returns below.
    const auto done = qScopeGuard([this] { Sendet = false; });

    DocumentHandoff* documents = documentHandoff();
    if (!documents) {
        MsgDlg(QStringLiteral("Senden ist nicht möglich, weil die Dokumentenverwaltung nicht verfügbar ist."),
               mtInformation, 0, mbOK);
        return;
    }
    if (modus == AusgabeFax && !documents->FaxAbsenderVorhanden()) {
        MsgDlg(QStringLiteral("Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein Fax-Server konfiguriert."),
               mtInformation, 0, mbOK);
        return;
    }
    // Changed only after the checks, so a refused attempt leaves the previous mode in place. The
    // buttons follow when applyButtonRules next runs.
    m_ausgabe = modus;

    // The title of the page set is the fallback; the name of the report list's current row goes
    // first.
    QString name = m_pages->title;
    if (QRDPrWasDlg)
        if (const reports::StoredLayout* row = QRDPrWasDlg()->Berichte().currentRow())
            name = row->name;
    QDir().mkpath(NachweisPfad);
    // The PDF is written in full before the order is made up, because the order carries only its
    // path, not the pages.
    const QString path = reports::uniquePdfPath(NachweisPfad, reports::sendFileBaseName(name));
    QString error;
    if (!reports::PageRenderer::writePdf(*m_pages, path, &error)) {
        MsgDlg(error, mtError, 0, mbOK);
        return;
    }

    SendDokumentAuftrag auftrag;
    auftrag.onr = Vars ? Vars->AktObjekt : -1;
    auftrag.enr = 1;
    auftrag.pfad = path;
    auftrag.ausgabe = modus;
    // Groups count from 1 in the order of the list: "Bewohner" is 1, "Eigentümerliste" is 5.
    auftrag.empfaengerGruppe = dxBarComboEmpfaenger->currentIndex() + 1;
    documents->SendDokument(auftrag);
}

void TPreviewForm::closeEvent(QCloseEvent* e)
{
    if (Sendet) {
        e->ignore();
        return;
    }
    // Tells FormDeactivate that the window is going, so that no question follows the closing.
    Schliesst = true;
    e->accept();
}

void TPreviewForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        // On activation the window returns to the top edge of the desktop and keeps its horizontal
        // position.
        move(x(), 0);
    } else if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Only minimising asks: a click into another window of the program is no leaving, and the
        // question would stand between the user and every window the preview was opened over.
        // The platform may report the minimising more than once: one question, and none once the
        // answer has shown the preview again.
        if (!m_minimiertGemeldet) {
            m_minimiertGemeldet = true;
            // The question runs an event loop of its own, so it is put off until this event has
            // been handled. With `this` as context the timer lapses if the form is deleted first,
            // and the state is checked again because the window may have been restored meanwhile.
            QTimer::singleShot(0, this, [this] {
                m_minimiertGemeldet = false;
                if (windowState() & Qt::WindowMinimized)
                    FormDeactivate();
            });
        }
    }
}

void TPreviewForm::FormDeactivate()
{
    if (Schliesst || Sendet || m_ownDialogs > 0 || m_asking)
        return;
    // A modal dialog of the program in front (the report selection again) is no leaving.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        return;
    // The message box keeps processing events, so this method could be entered again while the
    // answer is pending; the flag prevents a second question.
    m_asking = true;
    const int answer = MsgDlg(
        QStringLiteral("Das Deaktivieren/Minimieren der Vorschau schließt das Vorschaufenster. Fortfahren?"),
        mtConfirmation, 0, mbYesNo);
    m_asking = false;
    if (answer == mrYes) {
        Schliesst = true;
        close();
        return;
    }
    if (windowState() & Qt::WindowMinimized)
        showNormal();
    raise();
    activateWindow();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_scroll->viewport() && e->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(e);
        const int notches = wheel->angleDelta().y() / 120;
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // A turn away from the user gives a positive delta and scrolls up: 240 makes two notches
        // and lowers the value by 160. setValue keeps the result within the bar's range.
        bar->setValue(bar->value() - notches * kWheelStep);
        // Consumes the event, or the scroll area would scroll a second time by its own step.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace kovaro
