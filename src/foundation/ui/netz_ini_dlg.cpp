/*
 * Collects the server's address, path and administrator password, turns them into database names
 * and tries them before anything is written to the ini file. Both entry points set m_laufend
 * first, and this flag decides whether the button really connects the program or merely tests the
 * data. OKBtnClick checks for empty fields, BuildAndConnect does the trying, and only a result of
 * 1 leads to accept() and so to the writing in done(). A failed try leaves the dialog open for
 * another.
 */
#include "foundation/help.h"
#include "foundation/installation.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/netz_ini_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/network_workstation.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kovaro {

TNetzIniDlg::TNetzIniDlg(TMain_DM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Netzwerkverbindung zum Kovaro Server-PC aufbauen"));
    auto* root = new QVBoxLayout(this);

    root->addWidget(new QLabel(QStringLiteral("IP-Adresse des PC, auf dem die Kovaro Server Version installiert ist:")));
    auto* ipRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_ip[i] = new QLineEdit;
        m_ip[i]->setObjectName(QStringLiteral("IP%1MaskEdit").arg(i + 1));
        SetEditMask(m_ip[i], QStringLiteral("000; "));
        m_ip[i]->setMaximumWidth(50);
        ipRow->addWidget(m_ip[i]);
        if (i < 3)
            ipRow->addWidget(new QLabel(QStringLiteral(".")));
    }
    ipRow->addWidget(new QLabel(QStringLiteral("(z.B. 192.168.2.10)")));
    ipRow->addStretch();
    root->addLayout(ipRow);

    root->addWidget(new QLabel(QStringLiteral("Lokaler Pfad auf dem Server-PC, in den die Kovaro Server Version\n"
                                              "installiert wurde:")));
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("PfadEnterEdit"));
    m_path->setPlaceholderText(WhPfad::defaultPfad());
    root->addWidget(m_path);

    root->addWidget(new QLabel(QStringLiteral("Administratorkennwort der Datenbank (auf dem Server-PC in kovaro.conf im\n"
                                              "Installationsordner; leer lassen, um das gespeicherte zu verwenden):")));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("KennwortEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    root->addWidget(m_password);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("ErrorLabel"));
    m_error->setStyleSheet(QStringLiteral("color: red"));
    m_error->setWordWrap(true);
    m_error->hide();
    root->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Verbinden"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* help = new QPushButton(QStringLiteral(" &Hilfe"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    root->addLayout(buttons);
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+V")), this, this, &TNetzIniDlg::OKBtnClick);
    connect(ok, &QPushButton::clicked, this, &TNetzIniDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TNetzIniDlg::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, [] { showHelpTopic(297); });
    layout()->setSizeConstraint(QLayout::SetFixedSize); // fixed size: every resize is refused
    TitelRaumGeben(this);
}

// Reads m_laufend, so the caller must set it beforehand. Only at start-up are the names passed on
// to Vars; in the running program they stay in the dialog's own members.
void TNetzIniDlg::fillFromIni()
{
    const WhPfad w = WhPfad::read(iniPath(ini::WhPfadIni));
    for (int i = 0; i < 4; ++i)
        m_ip[i]->setText(w.verbindung.ip[i]);
    m_databaseName = w.databaseName;
    m_gbakName = w.gbakName;
    if (Vars && !m_laufend) {
        Vars->DatabaseName = w.databaseName;
        Vars->GbakName = w.gbakName;
    }
    m_path->setText(w.verbindung.pfad);
}

int TNetzIniDlg::ExecuteStart()
{
    m_laufend = false;
    fillFromIni();
    return exec();
}

int TNetzIniDlg::ExecuteSettings()
{
    m_laufend = true;
    fillFromIni();
    const int r = exec();
    // By now done() has already written the new data, so the notice concerns settings that are
    // stored.
    if (r == QDialog::Accepted)
        MsgDlg(QStringLiteral("Die Einstellungen werden erst nach einem Neustart des Programms gültig."), mtInformation,
               0, mbOK);
    return r;
}

int TNetzIniDlg::ConnectDatabase(const QString& databaseName)
{
    QString label;
    // The namespace is needed because this method's own name hides the free function. On failure
    // the reason goes into the label, which stays hidden until someone shows it.
    const int r = kovaro::ConnectDatabase(m_dm, databaseName, &label);
    if (r != 1)
        m_error->setText(label);
    return r;
}

void TNetzIniDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_ip[0]->setFocus();
}

// Stops at the first empty field and puts the focus there. Whether the entries make a usable
// database name is decided later, in BuildAndConnect.
void TNetzIniDlg::OKBtnClick()
{
    m_error->hide();
    for (QLineEdit* f : m_ip) {
        if (f->text().trimmed().isEmpty()) {
            MsgDlg(QStringLiteral("Geben Sie die IP-Adresse vollständig ein."), mtInformation, 0, mbOK);
            f->setFocus();
            return;
        }
    }
    if (m_path->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie den lokalen Pfad auf dem Server-PC an, in den Sie die Server-Version "
                              "von Kovaro installiert haben."),
               mtInformation, 0, mbOK);
        m_path->setFocus();
        return;
    }
    if (BuildAndConnect() == 1)
        accept();
}

// Returns 1 when the data connected. Otherwise the dialog stays open: a refused name gives 0
// before any connection is tried, and a failed try passes on its own result.
int TNetzIniDlg::BuildAndConnect()
{
    NetzVerbindung v;
    for (int i = 0; i < 4; ++i)
        v.ip[i] = m_ip[i]->text();
    v.pfad = m_path->text();
    QString db, gbak, error;
    if (!BuildNetzDatabaseName(v, &db, &gbak, &error)) {
        MsgDlg(error, mtInformation, 0, mbOK);
        m_path->setFocus();
        return 0;
    }
    // Remembered before the try, but harmless if it fails, since done() writes them only on
    // acceptance.
    m_databaseName = db;
    m_gbakName = gbak;
    const QString getippt = m_password->text();
    // An empty field means the password already held in m_dm. What was typed is kept apart,
    // because only a typed password is saved further down.
    const QString kennwort = getippt.isEmpty() ? m_dm.AdminPassword : getippt;
    int r = 0;
    if (m_laufend) {
        // The running program stays on its connection; the new data count from the next start.
        r = PruefeVerbindung(db, m_dm.AdminUser, kennwort);
    } else {
        if (Vars) {
            Vars->DatabaseName = db;
            Vars->GbakName = gbak;
        }
        // ConnectDatabase is handed m_dm and no password, so the new one must be in place before
        // the call. It is put back after a failure; otherwise a next try with an empty field would
        // use the password that just failed.
        const QString bisher = m_dm.AdminPassword;
        m_dm.AdminPassword = kennwort;
        r = ConnectDatabase(db);
        if (r != 1)
            m_dm.AdminPassword = bisher;
    }
    if (r != 1) {
        // Replaces the detailed reason that ConnectDatabase may have left in the label with a
        // general hint.
        m_error->setText(QStringLiteral("Bitte überprüfen Sie die Verbindungsdaten und versuchen Sie es erneut."));
        m_error->show();
        m_password->clear();
        return r;
    }
    if (!getippt.isEmpty() && Vars && !Vars->ProgDir.isEmpty()) {
        // A failed save only warns. The result stays 1, so the dialog still closes as accepted and
        // the connection data are stored.
        try {
            Installation::saveAdminPassword(Vars->ProgDir, getippt);
        } catch (const std::exception& e) {
            MsgDlg(QStringLiteral("Das Administratorkennwort konnte nicht gespeichert werden; es gilt nur bis zum Ende des "
                                  "Programms.\n\n") +
                       QString::fromUtf8(e.what()),
                   mtWarning, 0, mbOK);
        }
    }
    return r;
}

void TNetzIniDlg::CancelBtnClick()
{
    // Opened from the running program, cancelling ends the program (its main window closes).
    MsgDlg(m_laufend ? QStringLiteral("Kovaro wird beendet.") : QStringLiteral("Start von Kovaro wird abgebrochen."),
           mtInformation, 0, mbOK);
    // ModalNo differs from Accepted, so done() closes the dialog without writing.
    done(ModalNo);
}

// accept() also ends up here, which makes this the single place where the ini file is written. The
// names come from the last BuildAndConnect, the address and path from the fields, and the write
// comes before closing so that the caller of exec() finds the file up to date.
void TNetzIniDlg::done(int r)
{
    // Only data that connected are stored: after a failed try and "Abbruch" the next start still
    // finds the data that worked.
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    WhPfad w;
    for (int i = 0; i < 4; ++i)
        w.verbindung.ip[i] = m_ip[i]->text();
    w.verbindung.pfad = m_path->text();
    w.databaseName = m_databaseName;
    w.gbakName = m_gbakName;
    w.write(iniPath(ini::WhPfadIni));
    QDialog::done(r);
}

} // namespace kovaro
