#include "foundation/help.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/netz_ini_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/network_workstation.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"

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
}

void TNetzIniDlg::fillFromIni()
{
    const WhPfad w = WhPfad::read(iniPath(ini::WhPfadIni));
    for (int i = 0; i < 4; ++i)
        m_ip[i]->setText(w.verbindung.ip[i]);
    if (Vars) {
        Vars->DatabaseName = w.databaseName;
        Vars->GbakName = w.gbakName;
    }
    m_path->setText(w.verbindung.pfad);
}

int TNetzIniDlg::ExecuteStart()
{
    fillFromIni();
    return exec();
}

int TNetzIniDlg::ExecuteSettings()
{
    fillFromIni();
    const int r = exec();
    if (r == QDialog::Accepted)
        MsgDlg(QStringLiteral("Die Einstellungen werden erst nach einem Neustart des Programms gültig."), mtInformation,
               0, mbOK);
    return r;
}

int TNetzIniDlg::ConnectDatabase(const QString& databaseName)
{
    QString label;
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
    if (Vars) {
        Vars->DatabaseName = db;
        Vars->GbakName = gbak;
    }
    const int r = ConnectDatabase(db);
    if (r != 1) {
        m_error->setText(QStringLiteral("Bitte überprüfen Sie die Verbindungsdaten und versuchen Sie es erneut."));
        m_error->show();
    }
    return r;
}

void TNetzIniDlg::CancelBtnClick()
{
    MsgDlg(QStringLiteral("Start von Kovaro wird abgebrochen."), mtInformation, 0, mbOK);
    done(ModalNo);
}

void TNetzIniDlg::done(int r)
{
    // The typed values are kept even when the connection failed or the user cancelled.
    WhPfad w;
    for (int i = 0; i < 4; ++i)
        w.verbindung.ip[i] = m_ip[i]->text();
    w.verbindung.pfad = m_path->text();
    if (Vars) {
        w.databaseName = Vars->DatabaseName;
        w.gbakName = Vars->GbakName;
    }
    w.write(iniPath(ini::WhPfadIni));
    QDialog::done(r);
}

} // namespace kovaro
