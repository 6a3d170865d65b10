/*
 * Builds a fixed-size welcome window that can run a database upgrade while it is open. `Execute`
 * arms the upgrade from `ProgrammNeuer`, the first show event queues it, and `runUpgrade` ends the
 * waiting state. An exception is kept in `m_failure` and closes the window, and `Execute` throws
 * it again once the event loop of `exec` has ended.
 */
#include "mainwindow/ui/was_ist_neu_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

TWasIstNeuDlg::TWasIstNeuDlg(const QDate& programDate, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kovaro Was ist neu?"));
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Willkommen bei ") + programmTitel());
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);

    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Ihr aktueller Programmversionsstand:")));
    m_version = new QLabel(programDate.toString(QStringLiteral("dd.MM.yyyy")));
    m_version->setObjectName(QStringLiteral("Label4"));
    versionRow->addWidget(m_version);
    versionRow->addStretch();
    root->addLayout(versionRow);

    // The links lead to the service page when the installation names one.
    auto* changes = new QLabel(QStringLiteral("<a href=\"changes\">Was wurde geändert?</a>"));
    auto* more = new QLabel(QStringLiteral("<a href=\"more\">Weitere Informationen im Internet</a>"));
    for (QLabel* link : {changes, more}) {
        link->setTextFormat(Qt::RichText);
        link->setVisible(Vars && !Vars->ServiceAdresse.isEmpty());
        connect(link, &QLabel::linkActivated, this, &TWasIstNeuDlg::openLink);
        root->addWidget(link);
    }

    m_portal = new QWidget;
    m_portal->setObjectName(QStringLiteral("PanelPortal"));
    auto* portalLayout = new QVBoxLayout(m_portal);
    portalLayout->setContentsMargins(0, 0, 0, 0);
    portalLayout->addWidget(new QLabel(QStringLiteral("Das Internetportal: Stellen Sie Eigentümern und Mietern ihre "
                                                      "Dokumente online zur Verfügung.")));
    root->addWidget(m_portal);

    m_wait = new QLabel(QStringLiteral("Bitte warten, Aktualisierung läuft..."));
    m_wait->setObjectName(QStringLiteral("LabelWarten"));
    m_wait->hide();
    root->addWidget(m_wait);

    auto* bottom = new QHBoxLayout;
    m_nichtMehr = new QCheckBox(QStringLiteral("Diesen Bildschirm nicht mehr automatisch anzeigen"));
    m_nichtMehr->setToolTip(
        QStringLiteral("Diesen Bildschirm nur dann anzeigen, wenn eine neue Programmversion installiert wurde"));
    bottom->addWidget(m_nichtMehr);
    bottom->addStretch();
    m_weiter = new QPushButton(QStringLiteral("&Weiter"));
    m_weiter->setDefault(true);
    bottom->addWidget(m_weiter);
    root->addLayout(bottom);
    connect(m_weiter, &QPushButton::clicked, this, &QDialog::accept);

    layout()->setSizeConstraint(QLayout::SetFixedSize); // every resize is refused
    ApplyLookAndFeel(this);
    // Only a default: the caller may replace it before `Execute`. Without a data module it does
    // nothing.
    Upgrade = [] {
        if (Main_DM)
            Main_DM->UpgradeSchemaB();
    };
}

int TWasIstNeuDlg::Execute(bool portalPanel)
{
    m_portal->setVisible(portalPanel);
    m_failure = nullptr;
    // Has to be set before `exec`, whose show event reads it. A further `Execute` runs the upgrade
    // again as long as `ProgrammNeuer` is true.
    m_upgradePending = ProgrammNeuer;
    const int r = exec();
    // `std::exchange` empties the member before the throw, so a later call cannot report the same
    // failure again.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return r;
}

bool TWasIstNeuDlg::nichtMehrAnzeigen() const
{
    return m_nichtMehr->isChecked();
}

void TWasIstNeuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_upgradePending)
        return;
    // Reset at once, because a window can receive more than one show event and the upgrade must
    // start only once per `Execute`.
    m_upgradePending = false;
    // The button is locked before the call is queued, so it cannot be clicked in the time between.
    setBusy(true);
    // Queued, so that the window with its waiting label is on the screen while the upgrade runs.
    QMetaObject::invokeMethod(this, &TWasIstNeuDlg::runUpgrade, Qt::QueuedConnection);
}

void TWasIstNeuDlg::runUpgrade()
{
    // Everything is caught here, because Qt does not support exceptions passing through its event
    // loop.
    try {
        // An empty `Upgrade` is allowed; calling it would throw `std::bad_function_call`.
        if (Upgrade)
            Upgrade();
        setBusy(false);
        // Paints at once instead of waiting for the event loop, so the unlocked state is visible
        // immediately.
        repaint();
    } catch (...) {
        // Cursor and controls are restored before closing, so a message the caller shows for the
        // failure does not appear under the wait cursor.
        setBusy(false);
        m_failure = std::current_exception();
        reject();
    }
}

// Swaps the check box for the waiting label and back. Override cursors form a stack, so each call
// with true needs exactly one with false; `showEvent` makes the first, and `runUpgrade` the second
// on success as well as on failure.
void TWasIstNeuDlg::setBusy(bool busy)
{
    m_weiter->setEnabled(!busy);
    m_nichtMehr->setVisible(!busy);
    m_wait->setVisible(busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TWasIstNeuDlg::openLink(const QString& link)
{
    // Asked again at the click, because the links got their visibility once in the constructor.
    if (!Vars || Vars->ServiceAdresse.isEmpty())
        return;
    // Only "more" asks first; "changes" opens the same address without a question.
    if (link == u"more" &&
        MsgDlg(QStringLiteral("Ihr Browser wird gestartet. Fortfahren?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    const QUrl url(Vars->ServiceAdresse);
    // A hook in `Vars` takes precedence over the desktop's own handler.
    if (Vars->OpenUrl)
        Vars->OpenUrl(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace kovaro
