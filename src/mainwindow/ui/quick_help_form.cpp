/*
 * Builds the first-start help window and turns its pages on a timer. The constructor makes every
 * picture up front, through the given `bild` or from a grab of the main window, and leaves the
 * timer stopped. A show event goes to page 0 and starts the timer, whose ticks call `Weiter`.
 * `zeige` keeps page number, picture and hint in step, and closing stops the timer before the
 * message box opens.
 */
#include "mainwindow/ui/quick_help_form.h"

#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "mainwindow/service_pruefung.h"
#include "mainwindow/ui/hilfe_form.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

// Entry i is the title for picture i, so the list needs `Seiten` entries in page order. `value` in
// `zeige` would give an empty title for a missing one.
const QStringList TQuickHelpForm::Hinweise = {
    QStringLiteral("Klicken Sie auf \"Buchhaltung\""),    QStringLiteral("Sie wechseln in die \"Buchhaltung\""),
    QStringLiteral("Klicken Sie auf Register \"Listen\""), QStringLiteral("Sie wechseln in die Ansicht \"Listen\""),
    QStringLiteral("Klicken Sie auf \"Abrechnungen\""),   QStringLiteral("Sie wechseln in \"Abrechnungen\""),
    QStringLiteral("Andere Oberfläche einstellen"),       QStringLiteral("Mehr als 20 Oberflächen")};

QPixmap SchnellstartBild(QWidget* hauptfenster, int seite)
{
    const QSize groesse(420, 280);
    QPixmap bild(groesse);
    bild.fill(Qt::white);
    if (!hauptfenster)
        return bild;
    const QPixmap fenster = hauptfenster->grab();
    QPainter p(&bild);
    const QPixmap klein = fenster.scaled(groesse, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap(0, 0, klein);
    // The steps point at the tabs "Buchhaltung", "Listen" and "Abrechnungen", the last two at the
    // style buttons of the tab "Sonstiges".
    const int tab = seite < 2 ? 1 : seite < 4 ? 2 : seite < 6 ? 3 : 4;
    // The first tab bar found below the main window is used. With no tab bar, or fewer tabs than
    // `tab` needs, the picture stays without a mark.
    if (const auto* tabs = hauptfenster->findChild<QTabBar*>()) {
        if (tab < tabs->count()) {
            const QRect r(tabs->mapTo(hauptfenster, tabs->tabRect(tab).topLeft()), tabs->tabRect(tab).size());
            // The mark is scaled like the picture. A grab of 1680 x 1120 becomes 420 x 280, so f
            // is 0.25, and a tab at x 200 with width 100 is marked from x 47 with width 31.
            const double f = fenster.width() > 0 ? double(klein.width()) / fenster.width() : 1.0;
            const QRect markiert(int(r.x() * f) - 3, int(r.y() * f) - 3, int(r.width() * f) + 6, int(r.height() * f) + 6);
            p.setPen(QPen(QColor(220, 30, 30), seite % 2 == 0 ? 3 : 2));
            p.drawEllipse(markiert);
        }
    }
    return bild;
}

TQuickHelpForm::TQuickHelpForm(QWidget* quelle, std::function<QPixmap(int seite)> bild)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("QuickHelpForm"));
    setWindowTitle(QStringLiteral("Hilfe Schnellstart"));
    // Closing only hides the window. It has no parent either, since `quelle` serves just for the
    // pictures, so whoever creates it must also delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* h = new QHBoxLayout(this);

    auto* nav = new QVBoxLayout;
    hilfe::AddThemen(nav, this);
    nav->addWidget(hilfe::LinkButton(QStringLiteral("Vollhandbuch"), this,
                                     [] { hilfe::OeffneHandbuch(QStringLiteral("hilfe_im_handbuchformat.pdf")); }));
    const ServiceSeiten seiten = ServiceSeiten::laden(Vars ? Vars->ProgDir : QString());
    if (!seiten.web.isEmpty())
        nav->addWidget(hilfe::LinkButton(QStringLiteral("Videos Überblick Kovaro"), this,
                                         [url = seiten.web] { QDesktopServices::openUrl(QUrl(url)); }));
    nav->addStretch(1);
    h->addLayout(nav);

    HinweisBox = new QGroupBox(Hinweise.front(), this);
    auto* v = new QVBoxLayout(HinweisBox);
    Bilder = new QStackedWidget(HinweisBox);
    for (int i = 0; i < Seiten; ++i) {
        auto* l = new QLabel(Bilder);
        // The pictures are taken here once; later changes in the main window do not reach them.
        l->setPixmap(bild ? bild(i) : SchnellstartBild(quelle, i));
        Bilder->addWidget(l);
    }
    v->addWidget(Bilder);
    h->addWidget(HinweisBox, 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(IntervallMs);
    connect(m_timer, &QTimer::timeout, this, &TQuickHelpForm::Weiter);
}

void TQuickHelpForm::zeige(int seite)
{
    m_seite = seite;
    Bilder->setCurrentIndex(seite);
    HinweisBox->setTitle(Hinweise.value(seite));
}

void TQuickHelpForm::Weiter()
{
    zeige((m_seite + 1) % Seiten);
}

void TQuickHelpForm::showEvent(QShowEvent* event)
{
    // Showing the window again starts over at the first page, whatever page it was closed on.
    zeige(0);
    m_timer->start();
    QWidget::showEvent(event);
}

void TQuickHelpForm::closeEvent(QCloseEvent* event)
{
    // The window stays on top of everything: it goes before its modal goodbye, which it would cover.
    m_timer->stop();
    hide();
    MsgDlg(QStringLiteral("Hinweis: Das Hilfe Schnellstart - Fenster wird beim nächsten Start von Kovaro nicht mehr angezeigt.\n"
                          "Sie finden diese Hilfethemen im Register \"Hilfe\" von Kovaro."),
           mtInformation, 0, mbOK);
    QWidget::closeEvent(event);
}

} // namespace kovaro
