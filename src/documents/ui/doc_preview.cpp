/*
 * Shows one document file in a window of its own, on one of four stacked pages, and keeps the zoom
 * in an INI file. A caller sets Datei and Breite and calls ShowNextTo; the show event then runs
 * ladeDatei, which settles the kind of file and hands over to the matching zeige method. m_art and
 * m_text hold what was loaded, so that a zoom change can paint text or PDF pages again. Closing or
 * hiding the window puts the caller back where it stood and stores the zoom.
 */
#include "documents/ui/doc_preview.h"

#include "documents/tx_document.h"
#include "documents/tx_formats.h"
#include "documents/tx_page_painter.h"
#include "documents/txm_format.h"
#include "documents/ui/tx_seiten_ansicht.h"
#include "foundation/contact_target.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kDocPreviewSection = QStringLiteral("TDOVPREVIEW");

/// A browser for stored HTML that never fetches anything: no scripts exist in it, and every
/// resource (pictures, style sheets) outside the file's own folder stays empty.
class DocPreviewBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Folder of the page on show. It must be set before setSource, because loading the page
    // already calls loadResource.
    QString ordner;

    QVariant loadResource(int type, const QUrl& name) override
    {
        // A relative name is resolved against the page's own address: for a page /a/b/brief.html,
        // "bild.png" becomes /a/b/bild.png. An absolute address stays as it is.
        const QUrl url = source().resolved(name);
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).absolutePath().startsWith(ordner))
            return {};
        return QTextBrowser::loadResource(type, url);
    }
};

// The scroll area takes ownership of the label. It does not resize its content, so whoever fills
// the label must also size it with adjustSize or resize; otherwise the scroll bars follow the size
// of the former content.
QScrollArea* docPreviewScroll(QWidget* parent, QLabel* inhalt)
{
    auto* s = new QScrollArea(parent);
    s->setWidget(inhalt);
    s->setWidgetResizable(false);
    s->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    s->setBackgroundRole(QPalette::Dark);
    return s;
}

} // namespace

TDocPreview::TDocPreview(const QString& ini, QWidget* parent) : QWidget(parent, Qt::Window), m_ini(ini)
{
    setObjectName(QStringLiteral("DocPreview"));
    setWindowTitle(QStringLiteral("Dokumentenvorschau"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    QAction* kleiner = bar->addAction(QStringLiteral("Verkleinern"));
    kleiner->setObjectName(QStringLiteral("VerkleinernAct"));
    ZoomBtn = new QToolButton(bar);
    ZoomBtn->setObjectName(QStringLiteral("ZoomBtn"));
    ZoomBtn->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(ZoomBtn);
    for (int z : {50, 70, 100, 150, 200}) {
        QAction* a = menu->addAction(QStringLiteral("%1%").arg(z));
        a->setCheckable(true);
        a->setData(z);
        connect(a, &QAction::triggered, this, [this, z] { setZoom(z); });
    }
    // The ticks are set when the menu opens, because the zoom also changes through the step
    // buttons and a triggered checkable entry flips its own tick. At 120 percent no entry is
    // ticked.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* a : menu->actions())
            a->setChecked(a->data().toInt() == m_zoom);
    });
    ZoomBtn->setMenu(menu);
    // Only the arrow opens the menu; a click on the button itself goes back to 100 percent.
    connect(ZoomBtn, &QToolButton::clicked, this, [this] { setZoom(100); });
    bar->addWidget(ZoomBtn);
    QAction* groesser = bar->addAction(QStringLiteral("Zoom vergrößern"));
    groesser->setObjectName(QStringLiteral("GroesserAct"));
    bar->addSeparator();
    QAction* kopieren = bar->addAction(QStringLiteral("Kopieren"));
    kopieren->setObjectName(QStringLiteral("KopierenAct"));
    kopieren->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(kleiner, &QAction::triggered, this, [this] { setZoom(VorschauZoomKleiner(m_zoom)); });
    connect(groesser, &QAction::triggered, this, [this] { setZoom(VorschauZoomGroesser(m_zoom)); });
    connect(kopieren, &QAction::triggered, this, &TDocPreview::KopierenClick);
    root->addWidget(bar);

    // The order of the addWidget calls fixes the page numbers used by setCurrentIndex and
    // KopierenClick: 0 text and messages, 1 picture and PDF, 2 HTML, 3 other files. A new page
    // belongs at the end.
    Seiten = new QStackedWidget(this);
    TextSeite = new QLabel(this);
    TextSeite->setObjectName(QStringLiteral("TextSeite"));
    TextSeite->setAlignment(Qt::AlignCenter);
    TextSeite->setWordWrap(true);
    Seiten->addWidget(docPreviewScroll(this, TextSeite));
    BildSeite = new QLabel(this);
    BildSeite->setObjectName(QStringLiteral("BildSeite"));
    Seiten->addWidget(docPreviewScroll(this, BildSeite));
    HtmlSeite = new DocPreviewBrowser(this);
    HtmlSeite->setObjectName(QStringLiteral("HtmlSeite"));
    // A click on a link neither leaves the shown page nor starts another program.
    HtmlSeite->setOpenLinks(false);
    HtmlSeite->setOpenExternalLinks(false);
    Seiten->addWidget(HtmlSeite);
    auto* andere = new QWidget(this);
    auto* al = new QVBoxLayout(andere);
    AndereText = new QLabel(andere);
    AndereText->setObjectName(QStringLiteral("AndereText"));
    AndereText->setWordWrap(true);
    AndereText->setAlignment(Qt::AlignCenter);
    OeffnenBtn = new QPushButton(QStringLiteral("Datei öffnen"), andere);
    OeffnenBtn->setObjectName(QStringLiteral("OeffnenBtn"));
    al->addStretch();
    al->addWidget(AndereText);
    al->addWidget(OeffnenBtn, 0, Qt::AlignHCenter);
    al->addStretch();
    Seiten->addWidget(andere);
    root->addWidget(Seiten, 1);
    // Whether the file may be opened is asked again at the click, since Datei is public and may
    // have changed after the page was filled.
    connect(OeffnenBtn, &QPushButton::clicked, this, [this] {
        if (isOpenableDocument(Datei) && Vars && Vars->OpenUrl)
            Vars->OpenUrl(QUrl::fromLocalFile(Datei));
    });

    // The INI value can be edited by hand, so it is held between 10 and 500: a stored 0 becomes
    // 10, a stored 900 becomes 500.
    m_zoom = std::clamp(IniFile(m_ini).ReadInteger(kDocPreviewSection, QStringLiteral("TXZOOM"), 100), 10, 500);
    ZoomBtn->setText(QStringLiteral("%1%").arg(m_zoom));
    ApplyLookAndFeel(this);
}

// Defined here because the header only declares TxDocument, and the unique_ptr needs the complete
// type to delete it.
TDocPreview::~TDocPreview() = default;

// Only text and PDF pages depend on the zoom; pictures and HTML stay as they are and merely the
// button text changes. After a failed load m_art is still Text but m_text is null, so the test
// keeps zeigeText from running without a document and leaves the message in place.
void TDocPreview::setZoom(int zoom)
{
    m_zoom = zoom;
    ZoomBtn->setText(QStringLiteral("%1%").arg(m_zoom));
    if (m_art == VorschauArt::Text && m_text)
        zeigeText();
    else if (m_art == VorschauArt::Pdf)
        zeigePdf();
}

void TDocPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A file that ladeDatei has already loaded is not read a second time when the window appears,
    // nor when the same file is shown again.
    if (m_geladen != Datei)
        ladeDatei();
}

void TDocPreview::ladeDatei()
{
    // Remembered before loading, so a file that cannot be read is not tried again at every show
    // event.
    m_geladen = Datei;
    // Dropped before the new file is read; if that fails, a later zoom change cannot paint the
    // pages of the previous document.
    m_text.reset();
    int typ = 0;
    m_art = VorschauArtVon(Datei, &typ);
    setWindowTitle(QStringLiteral("Vorschau - ") + TVars::ToNachweisPfad(Datei));
    if (Datei.isEmpty()) {
        TextSeite->setPixmap({});
        TextSeite->clear();
        Seiten->setCurrentIndex(0);
        return;
    }
    switch (m_art) {
    case VorschauArt::Text:
        // Only TxLoadError ends as a message on the text page; other exceptions leave the method.
        try {
            m_text = std::make_unique<TxDocument>(ReadTxFile(Datei, typ));
        } catch (const TxLoadError& e) {
            zeigeMeldung(e.text());
            return;
        }
        zeigeText();
        return;
    case VorschauArt::Pdf:
        zeigePdf();
        return;
    case VorschauArt::Bild:
        zeigeBild();
        return;
    case VorschauArt::Html:
        zeigeHtml();
        return;
    case VorschauArt::Andere:
        zeigeAndere();
        return;
    }
}

void TDocPreview::zeigeMeldung(const QString& text)
{
    TextSeite->setPixmap({});
    TextSeite->setText(text);
    // The page holds the label at its own size: a message takes the visible area, or what its
    // text needs when that is more.
    const auto* scroll = qobject_cast<QScrollArea*>(Seiten->widget(0));
    const QSize platz = scroll ? scroll->viewport()->size() : QSize();
    const QSize noetig = TextSeite->sizeHint();
    // Width and height are chosen separately: with 400 x 300 visible and a text that needs 380 x
    // 320, the label becomes 400 x 320.
    TextSeite->resize(std::max(platz.width(), noetig.width()), std::max(platz.height(), noetig.height()));
    Seiten->setCurrentIndex(0);
}

// Needs a loaded m_text. Every page is painted anew at the resolution of the zoom, and the images
// are joined into one pixmap for the label.
void TDocPreview::zeigeText()
{
    TxPagePainter painter(*m_text);
    QList<QImage> seiten;
    // 100 percent stands for 96 dpi, so 150 percent paints at 144 dpi. The painter counts its
    // pages from 1.
    const double dpi = 96.0 * m_zoom / 100.0;
    for (int p = 1; p <= painter.CurrentPages(); ++p)
        seiten << painter.RenderPage(p, dpi);
    TextSeite->setText({});
    TextSeite->setPixmap(QPixmap::fromImage(TxSeitenStapel(seiten)));
    TextSeite->adjustSize();
    Seiten->setCurrentIndex(0);
}

// The PDF is not kept between calls: each zoom change opens the file again and renders all its
// pages.
void TDocPreview::zeigePdf()
{
    QPdfDocument pdf;
    QList<QImage> seiten;
    if (pdf.load(Datei) == QPdfDocument::Error::None) {
        for (int p = 0; p < pdf.pageCount(); ++p) {
            const QSizeF pt = pdf.pagePointSize(p);
            // PDF sizes are in points of 1/72 inch. A page of 595 x 842 points becomes 793 x 1123
            // pixels at 100 percent.
            const QSize px((pt * (96.0 / 72.0) * m_zoom / 100.0).toSize());
            seiten << pdf.render(p, px);
        }
    }
    // Reached both when the file fails to load and when it has no pages.
    if (seiten.isEmpty()) {
        BildSeite->setPixmap({});
        BildSeite->setText(QStringLiteral("Die Datei kann nicht angezeigt werden."));
    } else {
        BildSeite->setPixmap(QPixmap::fromImage(TxSeitenStapel(seiten)));
    }
    BildSeite->adjustSize();
    Seiten->setCurrentIndex(1);
}

void TDocPreview::zeigeBild()
{
    QImageReader reader(Datei);
    // Turns the picture as its stored orientation asks, for example in photos taken upright.
    reader.setAutoTransform(true);
    const QImage bild = reader.read();
    if (bild.isNull())
        BildSeite->setText(QStringLiteral("Die Datei kann nicht angezeigt werden."));
    else
        BildSeite->setPixmap(QPixmap::fromImage(bild));
    BildSeite->adjustSize();
    Seiten->setCurrentIndex(1);
}

void TDocPreview::zeigeHtml()
{
    // The cast holds because the constructor makes HtmlSeite as a DocPreviewBrowser; another
    // widget must not be put in its place.
    static_cast<DocPreviewBrowser*>(HtmlSeite)->ordner = QFileInfo(Datei).absolutePath();
    HtmlSeite->setSource(QUrl::fromLocalFile(Datei), QTextDocument::HtmlResource);
    Seiten->setCurrentIndex(2);
}

void TDocPreview::zeigeAndere()
{
    const bool darf = isOpenableDocument(Datei);
    AndereText->setText(darf ? QStringLiteral("Für diese Datei gibt es keine Vorschau. Sie kann mit dem zugehörigen "
                                              "Programm geöffnet werden.")
                             : QStringLiteral("Für diese Datei gibt es keine Vorschau."));
    OeffnenBtn->setEnabled(darf);
    OeffnenBtn->setVisible(darf);
    Seiten->setCurrentIndex(3);
}

void TDocPreview::KopierenClick()
{
    // Text can only be selected on the HTML page; on the other pages the selection counts as empty
    // and the hint appears.
    const QString auswahl = Seiten->currentIndex() == 2 ? HtmlSeite->textCursor().selectedText() : QString();
    if (auswahl.isEmpty()) {
        MsgDlg(QStringLiteral("Bitte zuerst mit der Maus einen Text aus der Dokumentvorschau markieren."), mtInformation, 0,
               mbOK);
        return;
    }
    QApplication::clipboard()->setText(auswahl);
}

// The old position is passed in by the caller, as this method does not read it from the widget. On
// a window that is already visible show() raises no show event, so a changed Datei then needs its
// own call of ladeDatei.
void TDocPreview::ShowNextTo(QWidget* aufrufer, int alteLinke, int alteOben)
{
    m_aufrufer = aufrufer;
    m_alteLinke = alteLinke;
    m_alteOben = alteOben;
    QScreen* s = aufrufer && aufrufer->screen() ? aufrufer->screen() : QApplication::primaryScreen();
    const QRect bildschirm = s ? s->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(VorschauGeometrie(bildschirm, Breite));
    if (aufrufer)
        aufrufer->update();
    show();
}

// Runs twice when the window is closed, from closeEvent and from the hideEvent that follows.
// Clearing m_aufrufer makes the second run leave the caller alone, even if it has moved meanwhile.
// The QPointer is also null once the caller has been destroyed.
void TDocPreview::zurueckstellen()
{
    if (m_aufrufer) {
        m_aufrufer->move(m_alteLinke, m_alteOben);
        m_aufrufer = nullptr;
    }
    IniFile(m_ini).WriteInteger(kDocPreviewSection, QStringLiteral("TXZOOM"), m_zoom);
}

void TDocPreview::closeEvent(QCloseEvent* event)
{
    zurueckstellen();
    QWidget::closeEvent(event);
}

void TDocPreview::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, for example on minimising; the preview is
    // still in use then and the caller keeps its place.
    if (!event->spontaneous())
        zurueckstellen();
    QWidget::hideEvent(event);
}

} // namespace kovaro
