/*
 * Runs the program's telephony behind a window of controls. Starting installs a provider globally,
 * builds the host and wires its callbacks; stopping takes the host down first and the provider
 * after it. The host holds the state: clicks are forwarded to it, and its change callback leads to
 * a refresh that copies a snapshot of its controls into the widgets. A flag set during that copy
 * keeps the widgets' own signals from travelling back to the host. While no host exists, the
 * window shows a default snapshot and clicks meant for the host are dropped.
 */
#include "telephony/ui/telefonie_dlg.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "telephony/baresip_provider.h"
#include "telephony/simulated_provider.h"
#include "telephony/tapi_system.h"
#include "telephony/tapi_provider.h"
#include "telephony/ui/sel_line_dlg.h"
#include "telephony/ui/tapi_line_config_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kovaro::telephony {

BeepRingOutSound::BeepRingOutSound() : m_timer(std::make_unique<QTimer>())
{
    m_timer->setInterval(1500);
    QObject::connect(m_timer.get(), &QTimer::timeout, [] { QApplication::beep(); });
}

// Defined here because destroying the unique_ptr needs the complete QTimer, which the header only
// declares.
BeepRingOutSound::~BeepRingOutSound() = default;

void BeepRingOutSound::play(const QString&)
{
    QApplication::beep();
    m_timer->start();
}

void BeepRingOutSound::stop()
{
    m_timer->stop();
}

TTelefonieDlg::TTelefonieDlg(IncomingCallWindow& window, MemoryDataset& missedCalls, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_window(window), m_missedCalls(missedCalls)
{
    setObjectName(QStringLiteral("TelefonieDlg"));
    setWindowTitle(QStringLiteral("Telefonie"));
    // Both defaults are evaluated at each start and not here, so a caller can replace them after
    // construction. Without Vars the line device is 0.
    ProviderFactory = [] { return CreateConfiguredProvider(kovaIni()); };
    ConfiguredLine = [] { return Vars ? Vars->TapiTreiber : 0; };
    Sound = &m_beep;

    auto* layout = new QVBoxLayout(this);
    // Needs the layout created just above, since the menu bar is attached to it.
    buildMenu();
    auto* devices = new QGridLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    devices->addWidget(new QLabel(QStringLiteral("Line:"), this), 0, 0);
    devices->addWidget(ComboBox1, 0, 1);
    devices->addWidget(new QLabel(QStringLiteral("Phone:"), this), 1, 0);
    devices->addWidget(ComboBox2, 1, 1);
    devices->setColumnStretch(1, 1);
    layout->addLayout(devices);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(110);
    left->addWidget(Memo1);
    Label1 = new QLabel(this);
    left->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    DialButton = new QPushButton(QStringLiteral("Dial"), this);
    ClearButton = new QPushButton(QStringLiteral("Clear"), this);
    HoldButton = new QPushButton(QStringLiteral("Hold"), this);
    for (QPushButton* b : {DialButton, ClearButton, HoldButton})
        buttons->addWidget(b);
    left->addLayout(buttons);
    auto* boxes = new QHBoxLayout;
    SpkCheckBox = new QCheckBox(QStringLiteral("Spk on"), this);
    HdsCheckBox = new QCheckBox(QStringLiteral("Hds on"), this);
    boxes->addWidget(SpkCheckBox);
    boxes->addWidget(HdsCheckBox);
    boxes->addStretch(1);
    left->addLayout(boxes);
    left->addWidget(buildCallInfo());
    middle->addLayout(left, 1);
    middle->addWidget(buildKeypad());
    layout->addLayout(middle);
    layout->addWidget(buildLevels());
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // The controls act on the host; a refresh that sets them acts on nothing.
    const auto act = [this](const std::function<void(TelefonieHost&)>& f) {
        if (m_host && !m_refreshing)
            f(*m_host);
    };
    // act is a local of this constructor, so each handler captures its own copy. This dialog is
    // the context object, which ends the connections with it.
    connect(DialButton, &QPushButton::clicked, this, [act] { act([](TelefonieHost& h) { h.DialButtonClick(); }); });
    connect(ClearButton, &QPushButton::clicked, this, [act] { act([](TelefonieHost& h) { h.ClearButtonClick(); }); });
    connect(HoldButton, &QPushButton::clicked, this, [act] { act([](TelefonieHost& h) { h.HoldButtonClick(); }); });
    // clicked, like activated on the combo boxes below, is emitted for user input and not for
    // setChecked or setCurrentIndex, so a refresh does not set these handlers off.
    connect(SpkCheckBox, &QCheckBox::clicked, this,
            [act](bool on) { act([on](TelefonieHost& h) { h.SpkCheckBoxClick(on); }); });
    connect(HdsCheckBox, &QCheckBox::clicked, this,
            [act](bool on) { act([on](TelefonieHost& h) { h.HdsCheckBoxClick(on); }); });
    connect(ComboBox1, &QComboBox::activated, this,
            [act](int i) { act([i](TelefonieHost& h) { h.ComboBox1Change(i); }); });
    connect(ComboBox2, &QComboBox::activated, this,
            [act](int i) { act([i](TelefonieHost& h) { h.ComboBox2Change(i); }); });
    refresh();
}

TTelefonieDlg::~TTelefonieDlg()
{
    // Has to run while the members still live: m_beep is declared after m_host and would be
    // destroyed before it, although the host was given a pointer to it through Sound. The child
    // widgets also still exist for the refresh at the end of stop.
    stop();
}

void TTelefonieDlg::buildMenu()
{
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Device Config"), this, [this] {
        if (!m_host)
            return;
        TTAPILineConfigDlg config(this);
        config.SetDevice(m_host->LineDevice1());
        config.Execute();
    });
    file->addAction(QStringLiteral("&ReInit"), this, [this] {
        if (m_host)
            m_host->ReInitClick();
    });
    m_dialWithNumber = file->addAction(QStringLiteral("&Dial with Number"));
    m_dialWithNumber->setCheckable(true);
    m_lookKeypad = file->addAction(QStringLiteral("Look Keypad"));
    m_lookKeypad->setCheckable(true);
    // Checked means locked, hence the negation. The keypad is built after the menu, which works
    // because m_keypad is read only when the action is toggled.
    connect(m_lookKeypad, &QAction::toggled, this, [this](bool on) { m_keypad->setEnabled(!on); });
    file->addAction(QStringLiteral("&Exit"), this, &QWidget::close);
    QMenu* options = menu->addMenu(QStringLiteral("Options"));
    m_avmOff = options->addAction(QStringLiteral("AVM Support off"));
    m_avmOff->setCheckable(true);
    // triggered is not emitted by setChecked, so the refresh can copy the host's state into this
    // action without calling the host again.
    connect(m_avmOff, &QAction::triggered, this, [this] {
        if (m_host)
            m_host->AvmSupportOffClick();
    });
    layout()->setMenuBar(menu);
}

QWidget* TTelefonieDlg::buildKeypad()
{
    m_keypad = new QGroupBox(this);
    auto* grid = new QGridLayout(m_keypad);
    const QString keys = QStringLiteral("123456789*0#");
    // Three keys to a row, with object names counted from 1. The key 0 has index 10, so it becomes
    // Button11 in row 3, column 1.
    for (int k = 0; k < keys.size(); ++k) {
        auto* button = new QPushButton(keys.mid(k, 1), m_keypad);
        button->setObjectName(QStringLiteral("Button%1").arg(k + 1));
        button->setFixedWidth(40);
        grid->addWidget(button, k / 3, k % 3);
        const QChar digit = keys.at(k);
        connect(button, &QPushButton::clicked, this, [this, digit] {
            if (m_host)
                m_host->KeypadClick(digit);
        });
    }
    return m_keypad;
}

QWidget* TTelefonieDlg::buildLevels()
{
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    const QStringList names = {QStringLiteral("Handset volume"), QStringLiteral("Handset gain"),
                               QStringLiteral("Speaker volume"), QStringLiteral("Speaker gain"),
                               QStringLiteral("Headset volume"), QStringLiteral("Headset gain")};
    // Each row holds two groups of label, bar and spin box, volume on the left and gain on the
    // right. For k = 3, the speaker gain, that is row 1, columns 3 to 5. The index k is also the
    // one the host's levels use, so the order of the names must match it.
    for (int k = 0; k < 6; ++k) {
        m_bars[size_t(k)] = new QProgressBar(box);
        m_bars[size_t(k)]->setRange(0, 65535);
        m_bars[size_t(k)]->setTextVisible(false);
        m_upDowns[size_t(k)] = new QSpinBox(box);
        m_upDowns[size_t(k)]->setRange(0, 100);
        grid->addWidget(new QLabel(names[k], box), k / 2, (k % 2) * 3);
        grid->addWidget(m_bars[size_t(k)], k / 2, (k % 2) * 3 + 1);
        grid->addWidget(m_upDowns[size_t(k)], k / 2, (k % 2) * 3 + 2);
        // valueChanged is emitted for setValue too, unlike the signals used for the buttons and
        // boxes. Without the test of m_refreshing, each refresh that changes a percentage would
        // send it back to the host as if the user had set it.
        connect(m_upDowns[size_t(k)], &QSpinBox::valueChanged, this, [this, k](int percent) {
            if (m_host && !m_refreshing)
                m_host->LevelChanged(k, percent);
        });
    }
    return box;
}

QWidget* TTelefonieDlg::buildCallInfo()
{
    auto* box = new QGroupBox(QStringLiteral("Call Info"), this);
    auto* grid = new QGridLayout(box);
    Label5 = new QLabel(box);
    Label6 = new QLabel(box);
    Label8 = new QLabel(box);
    Label9 = new QLabel(box);
    const QList<QPair<QString, QLabel*>> rows = {{QStringLiteral("Origin:"), Label5},
                                                 {QStringLiteral("Caller ID:"), Label6},
                                                 {QStringLiteral("Called ID:"), Label8},
                                                 {QStringLiteral("Name:"), Label9}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r].first, box), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    auto* cl = new QPushButton(QStringLiteral("CL"), box);
    grid->addWidget(cl, 0, 2);
    grid->setColumnStretch(1, 1);
    connect(cl, &QPushButton::clicked, this, [this] {
        if (m_host)
            m_host->CallInfoClear();
    });
    return box;
}

void TTelefonieDlg::refresh()
{
    m_refreshing = true;
    // One copy of the host's state serves the whole refresh, so the widgets all show the same
    // moment. Without a host the default values blank or reset them.
    const HostControls c = m_host ? m_host->Controls() : HostControls();
    DialButton->setText(c.dialCaption);
    DialButton->setEnabled(c.dialEnabled);
    ClearButton->setEnabled(c.clearEnabled);
    HoldButton->setEnabled(c.holdEnabled);
    SpkCheckBox->setEnabled(c.spkEnabled);
    SpkCheckBox->setChecked(c.spkChecked);
    HdsCheckBox->setEnabled(c.hdsEnabled);
    HdsCheckBox->setChecked(c.hdsChecked);
    Label1->setText(c.label1);
    Memo1->setPlainText(c.memo.join(u'\n'));
    StatusBar1->showMessage(c.statusBar);
    // Both lists are refilled as soon as one count differs from the host's; equal counts are taken
    // to mean unchanged lists. Refilling loses the selection, which is set again right after.
    if (ComboBox1->count() != c.lines.size() || ComboBox2->count() != c.phones.size()) {
        ComboBox1->clear();
        ComboBox1->addItems(c.lines);
        ComboBox2->clear();
        ComboBox2->addItems(c.phones);
    }
    ComboBox1->setCurrentIndex(c.lineIndex);
    ComboBox2->setCurrentIndex(c.phoneIndex);
    Label5->setText(c.origin);
    Label6->setText(c.callerId);
    Label8->setText(c.calledId);
    Label9->setText(c.name);
    for (size_t k = 0; k < 6; ++k) {
        m_bars[k]->setVisible(c.levels[k].visible);
        m_upDowns[k]->setVisible(c.levels[k].visible);
        m_upDowns[k]->setEnabled(c.levels[k].enabled);
        // The bar takes the raw level on its scale of 0 to 65535, the spin box the host's own
        // percentage; neither is computed from the other here.
        m_bars[k]->setValue(int(c.levels[k].level));
        m_upDowns[k]->setValue(c.levels[k].percent);
    }
    m_avmOff->setChecked(c.avmSupportOff);
    m_refreshing = false;
}

// --- The telephony layer ------------------------------------------------------------------------------

void TTelefonieDlg::start()
{
    // A start while already started is a restart: the old host and provider are gone before new
    // ones are made.
    stop();
    m_provider = ProviderFactory ? ProviderFactory() : CreateConfiguredProvider(kovaIni());
    // "Keiner": no telephone at all, which is no fault worth a warning at every start.
    if (dynamic_cast<NullTelephonyProvider*>(m_provider.get())) {
        // Dropping the provider leaves the same state as after a stop: no host, and Simulation and
        // Sip both return nullptr.
        m_provider.reset();
        refresh();
        return;
    }
    SetTAPIProvider(m_provider);
    // The two casts do not exclude each other, so the SIP line is ruled out explicitly before the
    // simulated dialog is installed.
    if (auto* sim = Simulation(); sim && !Sip())
        InstallSimulatedConfigDialog(*sim);
    // Telephony messages reach the components of the program's windows, this one among them.
    TTAPIMgr::Instance().SetFormSource([] {
        // Collected anew at each call, so windows opened after the start are included.
        QList<QObject*> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            forms.append(w);
        return forms;
    });
    m_host = std::make_unique<TelefonieHost>(this, m_window, m_missedCalls);
    m_host->Sound = Sound;
    // The callbacks are set before Create, so that whatever the host reports while it is being
    // created already reaches this window.
    m_host->OnChanged = [this] { refresh(); };
    m_host->OnMissedCall = [this] {
        if (MissedCall)
            MissedCall();
    };
    m_host->ChooseLine = [this](const QStringList& names) { return TSelLineDlg::Choose(this, names); };
    try {
        m_host->Create(ConfiguredLine ? ConfiguredLine() : 0);
    } catch (const TelephonyError&) {
        // The window shows how far the host got before the caller receives the error. Host and
        // provider stay in place until the next stop or start, and the SIP agent is not started.
        refresh();
        throw;
    }
    // Closing the window does not end the start: the host is kept and the steps below still run.
    if (!m_host->Usable())
        close();
    refresh();
    // The SIP line reaches its agent only now that the host listens, so that the first state it
    // reports (in service, or why not) arrives.
    if (auto* sip = Sip()) {
        // The outer callback is looked up at each report, so it may be set or exchanged while
        // telephony is running.
        sip->OnServiceChanged = [this](bool inService, const QString& reason) {
            if (ServiceChanged)
                ServiceChanged(inService, reason);
        };
        sip->OnCallEnded = [this](const QString& reason) {
            if (CallEndedWithReason)
                CallEndedWithReason(reason);
        };
        sip->start();
    }
}

void TTelefonieDlg::stop()
{
    // The host goes first, so that its Destroy runs with the provider still installed. Every part
    // is tested, because stop also runs when nothing was started, as at the top of each start.
    if (m_host) {
        m_host->Destroy();
        m_host.reset();
    }
    if (m_provider) {
        SetTAPIProvider(nullptr);
        m_provider.reset();
    }
    if (TTAPIMgr* mgr = TTAPIMgr::Existing())
        mgr->SetFormSource({});
    // With the host gone, this puts the widgets back to the default snapshot.
    if (DialButton)
        refresh();
}

bool TTelefonieDlg::dial(const QString& number, const QString&)
{
    if (!m_host)
        return false;
    try {
        // The host's own answer is passed on; a missing host and a telephony error both come back
        // as false, so no TelephonyError leaves this method.
        return m_host->Dial(number);
    } catch (const TelephonyError& e) {
        // A line out of service or a number the line cannot dial: the caller says it was not dialled.
        qCWarning(lcTapi).noquote() << "Wählen fehlgeschlagen:" << e.message();
        refresh();
        return false;
    }
}

QStringList TTelefonieDlg::drivers() const
{
    // The names come from the host's snapshot, so the list is empty while telephony is stopped.
    return m_host ? m_host->Controls().lines : QStringList();
}

QStringList TTelefonieDlg::phones() const
{
    return m_host ? m_host->Controls().phones : QStringList();
}

void TTelefonieDlg::selectDevices(int driver, int phone)
{
    if (m_host)
        m_host->ShowDevices(driver, phone);
}

BaresipTelephonyProvider* TTelefonieDlg::Sip() const
{
    // A cast of a null provider gives null as well, so this also answers nullptr while stopped.
    return dynamic_cast<BaresipTelephonyProvider*>(m_provider.get());
}

SimulatedTelephonyProvider* TTelefonieDlg::Simulation() const
{
    return dynamic_cast<SimulatedTelephonyProvider*>(m_provider.get());
}

} // namespace kovaro::telephony
