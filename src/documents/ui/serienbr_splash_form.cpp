/*
 * Shows how far a run over recipients has come and lets the user stop it. The constructor builds
 * the controls, registers the window in the pointer behind `aktuell` and diverts the status lines
 * of `Vars` to itself; the destructor undoes both. In between, the caller moves the bar with
 * `StepIt` and asks `Abgebrochen`, whose event processing is what lets a click on the button reach
 * the flag. Since the caller holds the event loop, the window repaints itself after steps and
 * status lines.
 */
#include "documents/ui/serienbr_splash_form.h"

#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kovaro {

namespace {
/// `SerienbrSplashForm`: the one progress window over recipients open now.
TSerienbrSplashForm* g_serienbrSplashForm = nullptr;
} // namespace

TSerienbrSplashForm::TSerienbrSplashForm(int anzahl, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SerienbrSplashForm"));
    setWindowTitle(QStringLiteral("Bitte warten..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    auto* root = new QVBoxLayout(this);
    cxLabelUeberschrift = new QLabel(QStringLiteral("Datenquelle wird erstellt:"), this);
    cxLabelUeberschrift->setObjectName(QStringLiteral("cxLabelUeberschrift"));
    QFont f = cxLabelUeberschrift->font();
    f.setBold(true);
    cxLabelUeberschrift->setFont(f);
    root->addWidget(cxLabelUeberschrift);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setMinimumWidth(380);
    root->addWidget(LabelStatus);

    auto* balken = new QHBoxLayout;
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(true);
    // `%v` prints the value instead of a percentage, so bar and label read together as, for
    // example, "3" and "von 12".
    ProgressBar->setFormat(QStringLiteral("%v"));
    balken->addWidget(ProgressBar, 1);
    LabelMax = new QLabel(this);
    LabelMax->setObjectName(QStringLiteral("LabelMax"));
    LabelMax->setMinimumWidth(70);
    balken->addWidget(LabelMax);
    root->addLayout(balken);

    LabelSendStatus = new QLabel(this);
    LabelSendStatus->setObjectName(QStringLiteral("LabelSendStatus"));
    LabelSendStatus->setWordWrap(true);
    root->addWidget(LabelSendStatus);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    cxButtonAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    cxButtonAbbruch->setObjectName(QStringLiteral("cxButtonAbbruch"));
    knoepfe->addWidget(cxButtonAbbruch);
    knoepfe->addStretch(1);
    root->addLayout(knoepfe);
    connect(cxButtonAbbruch, &QPushButton::clicked, this, &TSerienbrSplashForm::cxButtonAbbruchClick);

    // Has to follow the creation of `ProgressBar` and `LabelMax`, because it writes to both.
    setMaximum(anzahl);
    ApplyLookAndFeel(this);
    // The size hint is taken after the look is applied; the width is raised to at least 420, the
    // height stays as hinted.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // One window at a time; the mail component's status lines go to the open one.
    if (g_serienbrSplashForm)
        g_serienbrSplashForm->hide();
    g_serienbrSplashForm = this;
    if (Vars) {
        // The previous handler is kept, so that the destructor can put it back.
        m_alterStatus = Vars->SerienbriefStatus;
        Vars->SerienbriefStatus = [this](const QString& text) { showSendStatus(text); };
        // Without this flag the destructor could overwrite a handler with the empty
        // `m_alterStatus` when `Vars` did not exist yet here.
        m_hookGesetzt = true;
    }
    // Pending events run once, so the window comes up before the run holds the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TSerienbrSplashForm::~TSerienbrSplashForm()
{
    // The installed handler captures `this`, so it must be gone before the window is.
    if (m_hookGesetzt && Vars)
        Vars->SerienbriefStatus = m_alterStatus;
    // A window opened later has taken over the pointer; it then stays untouched.
    if (g_serienbrSplashForm == this)
        g_serienbrSplashForm = nullptr;
}

TSerienbrSplashForm* TSerienbrSplashForm::aktuell()
{
    return g_serienbrSplashForm;
}

SerienbriefFortschrittStart TSerienbrSplashForm::starter(QWidget* parent)
{
    return [parent](int anzahl) -> std::unique_ptr<SerienbriefFortschritt> {
        // The caller owns the window; destroying it also takes it out of the parent's child list.
        auto w = std::make_unique<TSerienbrSplashForm>(anzahl, parent);
        w->show();
        w->repaint();
        return w;
    };
}

void TSerienbrSplashForm::setMaximum(int anzahl)
{
    // A count of 0 or less gives the range 0 to 0, which Qt draws as a busy bar without a value.
    ProgressBar->setRange(0, std::max(anzahl, 0));
    ProgressBar->setValue(0);
    m_position = 0;
    LabelMax->setText(QStringLiteral("von %1").arg(anzahl));
}

void TSerienbrSplashForm::setUeberschrift(const QString& text)
{
    cxLabelUeberschrift->setText(text);
}

void TSerienbrSplashForm::setText(const QString& text)
{
    LabelStatus->setText(text);
}

void TSerienbrSplashForm::StepIt()
{
    // The position is kept as a fraction and rounded only for display: with a step of 0.4 it runs
    // 0.4, 0.8, 1.2, 1.6 and the bar shows 0, 1, 1, 2. The cap matters because QProgressBar
    // ignores values above its maximum.
    m_position += m_schritt;
    ProgressBar->setValue(std::min(int(m_position + 0.5), ProgressBar->maximum()));
    repaint();
}

bool TSerienbrSplashForm::Abgebrochen()
{
    // The button's click arrives while the run lets pending events through.
    QCoreApplication::processEvents();
    // The flag is not reset here, so after a click later calls return true as well.
    return Abbruch;
}

void TSerienbrSplashForm::cxButtonAbbruchClick()
{
    // Only notes the wish; the window stays open until the run asks and ends by itself.
    Abbruch = true;
}

void TSerienbrSplashForm::showSendStatus(const QString& text)
{
    LabelSendStatus->setText(text);
    LabelSendStatus->repaint();
}

} // namespace kovaro
