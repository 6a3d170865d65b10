/*
 * Builds the map panel and the modal window around it. A click on one of the two buttons, or a
 * direct ShowKarte() call, normalises the address fields, creates the browser on first use, writes
 * a page for the map or the route and loads it as a local file. The browser comes from a separate
 * library opened at run time through a factory function, and the panel talks to it through the
 * KartenBrowser object and its three callbacks. ShowKarte() shows the wait panel and fertig()
 * hides it again, after loading or on failure. ShowKarte() needs Vars to be set, as it takes the
 * data folder from there.
 */
#include "masterdata/ui/form_karte.h"

#include "masterdata/ui/karten_browser.h"

#include "foundation/messages.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QFormLayout>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <dlfcn.h>
#include <unistd.h>

namespace kovaro {

namespace {

// The browser's sandbox cannot start for the superuser (as CI runs); everywhere else it stays on.
void sandboxFuerRoot()
{
    // A value already in the environment wins, whatever it says. The variable must be in place
    // before the browser engine starts its processes; the panel's constructor calls this, so it
    // happens ahead of browserAnlegen().
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

/// The map's library, opened once, beside the library that holds this file; null (and the
/// loader's reason in `fehler`) when it cannot be opened.
KartenBrowserFabrik kartenBrowserFabrik(QString& fehler)
{
    // Without shared GL contexts, set before the application object exists, the browser engine
    // cannot start once the application runs: it would take the program down with it.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        // Returned before the statics below are initialised, so this refusal is not remembered as
        // the result of opening the library.
        fehler = QStringLiteral("Das Programm wurde ohne gemeinsame OpenGL-Kontexte gestartet.");
        return nullptr;
    }
    // The library is tried once per process: the lambda runs on the first call that gets this far,
    // and a failure stays a null pointer with its reason kept here.
    static QString grund;
    static const KartenBrowserFabrik fabrik = []() -> KartenBrowserFabrik {
        // dladdr() names the shared object that contains this very function, and its folder is
        // where the browser library is looked for. If that fails, the folder stays empty and
        // QLibrary searches by the bare name.
        Dl_info info{};
        QString ordner;
        if (::dladdr(reinterpret_cast<void*>(&kartenBrowserFabrik), &info) != 0 && info.dli_fname)
            ordner = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + u'/';
        // The QLibrary object ends with the lambda, but its destructor does not unload the
        // library, so the resolved function pointer stays valid.
        QLibrary bibliothek(ordner + QLatin1String(kKartenBrowserBibliothek));
        // resolve() loads the library if need be and gives null both when loading fails and when
        // the symbol is missing; errorString() covers either case.
        const auto f = reinterpret_cast<KartenBrowserFabrik>(bibliothek.resolve(kKartenBrowserFabrik));
        if (!f)
            grund = bibliothek.errorString();
        return f;
    }();
    // Copied on each call that gets here, so a repeated attempt reports the same reason again.
    fehler = grund;
    return fabrik;
}

// The limit of 60 characters also cuts text set by the program, such as the addresses
// KarteZeigen() passes in.
QLineEdit* adressFeld(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(60);
    return e;
}

} // namespace

// Judged by the name of the platform plugin alone. ShowKarte() does not ask this itself, so it is
// for the caller to check beforehand.
bool BrowserVerfuegbar()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

// `seite` changes just the two button captions. No browser is created here; the left side starts
// with the hint text.
KartenPanel::KartenPanel(QWidget* parent, bool seite) : QWidget(parent)
{
    sandboxFuerRoot();
    const QString anzeigen = seite ? QStringLiteral("Anzeigen") : QStringLiteral("Karte anzeigen");
    const QString route = seite ? QStringLiteral("Anzeigen") : QStringLiteral("Route anzeigen");

    auto* rechts = new QWidget(this);
    rechts->setFixedWidth(300);
    auto* rLayout = new QVBoxLayout(rechts);
    auto* ziel = new QGroupBox(QStringLiteral("Adresse"), rechts);
    auto* zForm = new QFormLayout(ziel);
    EnterEditKarteStr = adressFeld(ziel, QStringLiteral("EnterEditKarteStr"));
    EnterEditKartePLZOrt = adressFeld(ziel, QStringLiteral("EnterEditKartePLZOrt"));
    zForm->addRow(QStringLiteral("Straße:"), EnterEditKarteStr);
    zForm->addRow(QStringLiteral("PLZ Ort:"), EnterEditKartePLZOrt);
    auto* karteBtn = new QPushButton(anzeigen, ziel);
    karteBtn->setObjectName(QStringLiteral("cxButtonKarteAnzeigen"));
    zForm->addRow(QString(), karteBtn);
    auto* von = new QGroupBox(QStringLiteral("Route von:"), rechts);
    auto* vForm = new QFormLayout(von);
    EnterEditKarteStrVon = adressFeld(von, QStringLiteral("EnterEditKarteStrVon"));
    EnterEditKartePLZOrtVon = adressFeld(von, QStringLiteral("EnterEditKartePLZOrtVon"));
    vForm->addRow(QStringLiteral("Straße:"), EnterEditKarteStrVon);
    vForm->addRow(QStringLiteral("PLZ Ort:"), EnterEditKartePLZOrtVon);
    auto* routeBtn = new QPushButton(route, von);
    routeBtn->setObjectName(QStringLiteral("cxButtonKarteRoute"));
    vForm->addRow(QString(), routeBtn);
    rLayout->addWidget(ziel);
    rLayout->addWidget(von);
    rLayout->addStretch();
    m_warten = new QWidget(rechts);
    auto* wLayout = new QVBoxLayout(m_warten);
    auto* animation = new QProgressBar(m_warten);
    // A range of 0 to 0 turns the bar into a busy indicator without a percentage.
    animation->setRange(0, 0);
    animation->setTextVisible(false);
    wLayout->addWidget(animation);
    wLayout->addWidget(new QLabel(QStringLiteral("Bitte warten..."), m_warten));
    m_warten->hide();
    rLayout->addWidget(m_warten);

    auto* links = new QWidget(this);
    auto* stapel = new QStackedLayout(links);
    m_info = new QLabel(QStringLiteral("Bitte Schalter \"Karte anzeigen\" oder \"Route anzeigen\" im rechten "
                                       "Fensterbereich anklicken"),
                        links);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    stapel->addWidget(m_info);
    m_stapel = stapel;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    // The line shows link addresses taken from web pages, which must appear as they are and not be
    // interpreted as rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFrameShape(QFrame::StyledPanel);

    auto* oben = new QHBoxLayout;
    oben->addWidget(links, 1);
    oben->addWidget(rechts);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addLayout(oben, 1);
    root->addWidget(m_status);

    connect(karteBtn, &QPushButton::clicked, this, [this] { ShowKarte(false); });
    connect(routeBtn, &QPushButton::clicked, this, [this] { ShowKarte(true); });
}

// Defined here because the unique_ptr needs the complete KartenBrowser type to delete it, and the
// header merely declares that class.
KartenPanel::~KartenPanel() = default;

// The browser starts with the first page shown, so a house dialog that never shows its map
// starts no browser process and the program loads the browser engine only then.
bool KartenPanel::browserAnlegen()
{
    if (m_web)
        return true;
    QString fehler;
    const KartenBrowserFabrik fabrik = kartenBrowserFabrik(fehler);
    if (!fabrik) {
        MsgDlg(QStringLiteral("Die Karte kann nicht angezeigt werden: ") + fehler, mtError, 0, mbOK);
        return false;
    }
    // The parent is the widget that carries the stacked layout, so the browser becomes a second
    // page beside the hint label.
    m_web.reset(fabrik(m_info->parentWidget()));
    m_browser = m_web->widget();
    m_stapel->addWidget(m_browser);
    m_web->Fortschritt = [this](int p) { m_status->setText(QStringLiteral("Seite wird geladen: %1 %").arg(p)); };
    m_web->Verweis = [this](const QString& url) { m_status->setText(url); };
    // Ends the wait after a failed load as well, so the busy indicator does not keep running
    // beside an error text.
    m_web->Fertig = [this](bool ok) {
        m_status->setText(ok ? QStringLiteral("Fertig") : QStringLiteral("Die Seite konnte nicht geladen werden."));
        fertig();
    };
    return true;
}

QString KartenPanel::statusText() const
{
    return m_status->text();
}

void KartenPanel::fertig()
{
    m_warten->hide();
}

// True means that loading has started; whether the page arrived is reported later through Fertig.
// False also covers a browser that could not be created.
bool KartenPanel::ShowKarte(bool route)
{
    m_warten->show();
    // Creating the browser and writing the page keep the event loop from running, so the wait
    // panel is painted at once instead of at the next paint event.
    m_warten->repaint();
    for (QLineEdit* e : {EnterEditKarteStr, EnterEditKartePLZOrt, EnterEditKarteStrVon, EnterEditKartePLZOrtVon})
        e->setText(KarteOhneSz(e->text()));
    if (!browserAnlegen()) {
        fertig();
        return false;
    }
    m_stapel->setCurrentWidget(m_browser);

    KartenAuftrag a;
    a.route = route;
    // The container is measured and not the browser widget, which may have been added a moment ago
    // and not been laid out yet.
    a.browser = m_info->parentWidget()->size();
    a.str = EnterEditKarteStr->text();
    a.plzOrt = EnterEditKartePLZOrt->text();
    a.strVon = EnterEditKarteStrVon->text();
    a.plzOrtVon = EnterEditKartePLZOrtVon->text();
    a.land = Land;
    QString pfad;
    try {
        pfad = KarteSchreiben(Vars->DataDir, a, KartenDienste::AusEinstellungen());
    } catch (const FileError& e) {
        // Hidden before the modal message, so that nothing seems to be loading behind it.
        fertig();
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return false;
    }
    m_web->laden(QUrl::fromLocalFile(pfad));
    return true;
}

TFormKarte::TFormKarte(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormKarte"));
    setWindowTitle(QStringLiteral("Karte"));
    setMinimumSize(990, 720);
    setMaximumSize(2048, 2048);
    m_panel = new KartenPanel(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_panel, 1);
    auto* leiste = new QHBoxLayout;
    leiste->addStretch();
    QPushButton* zurueck = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, leiste, 492);
    root->addLayout(leiste);
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
}

void TFormKarte::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns, and leave the country alone. Without Vars, country number 1 is used.
    if (!event->spontaneous())
        m_panel->Land = KarteLand(Vars ? Vars->Land : 1);
    QDialog::showEvent(event);
}

void KarteZeigen(QWidget* parent, const QString& str, const QString& plzOrt, const QString& strVon,
                 const QString& plzOrtVon)
{
    // Opens with the hint text and the fields filled; the browser starts once the user presses one
    // of the buttons.
    TFormKarte form(parent);
    form.panel()->EnterEditKarteStr->setText(str);
    form.panel()->EnterEditKartePLZOrt->setText(plzOrt);
    form.panel()->EnterEditKarteStrVon->setText(strVon);
    form.panel()->EnterEditKartePLZOrtVon->setText(plzOrtVon);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}

} // namespace kovaro
