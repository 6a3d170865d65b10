/*
 * Builds and runs the dialog that offers a backup when the program is about to end. Ausfuehren is
 * the way in: it reads the reminder interval from the settings, shows the dialog modally, turns
 * the way it was closed into 1, 2 or 3 and hands the interval back for storing. The constructor
 * lays out the widgets and ties each button to its result code, and BackupTage passes the spin box
 * value through the rule in Datensicherung.
 */
#include "exchange/ui/will_save_dlg.h"

#include "exchange/datensicherung.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kovaro {

TWillSaveDlg::TWillSaveDlg(const QDate& letzteSicherung, int backupTage, QWidget* parent)
    : QDialog(parent), m_tageBeimOeffnen(backupTage)
{
    setObjectName(QStringLiteral("TWillSaveDlg"));
    setWindowTitle(QStringLiteral("Erinnerung für Datensicherung. Wollen Sie die Daten sichern?"));
    auto* l = new QVBoxLayout(this);
    auto* seit = new QHBoxLayout;
    seit->addWidget(new QLabel(QStringLiteral("Sie haben Ihre Daten seit dem:"), this));
    LabelDatum = new QLabel(letzteSicherung.toString(QStringLiteral("dd.MM.yyyy")), this);
    QFont fett = LabelDatum->font();
    fett.setBold(true);
    LabelDatum->setFont(fett);
    seit->addWidget(LabelDatum);
    seit->addStretch(1);
    l->addLayout(seit);
    auto* absatz = new QLabel(QStringLiteral("nicht mehr gesichert. Wir empfehlen, Ihre Daten auf einen externen Datenträger "
                                             "(USB-Stick, externe Festplatte) zu sichern."),
                              this);
    absatz->setWordWrap(true);
    l->addWidget(absatz);
    auto* tage = new QHBoxLayout;
    tage->addWidget(new QLabel(QStringLiteral("Erneut erinnern in:"), this));
    TageEdit = new QSpinBox(this);
    // The range lets negative numbers and 0 through. BackupTage turns them into a usable interval,
    // so read the value there and not from the spin box.
    TageEdit->setRange(-999, 9999);
    TageEdit->setValue(backupTage);
    tage->addWidget(TageEdit);
    tage->addWidget(new QLabel(QStringLiteral("Tagen"), this));
    tage->addStretch(1);
    l->addLayout(tage);
    auto* knoepfe = new QHBoxLayout;
    SichernBtn = new QPushButton(QStringLiteral("Datensicherung"), this);
    SichernBtn->setToolTip(QStringLiteral("Eine Datensicherung jetzt durchführen"));
    BeendenBtn = new QPushButton(QStringLiteral("Beenden"), this);
    BeendenBtn->setToolTip(QStringLiteral("Beenden, keine Sicherung durchführen"));
    ZurueckBtn = new QPushButton(QStringLiteral("Zurück zu Kovaro"), this);
    knoepfe->addWidget(SichernBtn);
    knoepfe->addWidget(BeendenBtn);
    knoepfe->addWidget(ZurueckBtn);
    l->addLayout(knoepfe);
    SichernBtn->setDefault(true);
    // These numbers are the contract with Ausfuehren, whose check for 1 to 3 must change along
    // with them.
    connect(SichernBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(BeendenBtn, &QPushButton::clicked, this, [this] { done(2); });
    connect(ZurueckBtn, &QPushButton::clicked, this, [this] { done(3); });
    ApplyLookAndFeel(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    TitelRaumGeben(this);
}

int TWillSaveDlg::BackupTage() const
{
    return Datensicherung::ErinnerungsTage(TageEdit->value());
}

int TWillSaveDlg::Ausfuehren(const QDate& letzteSicherung, QWidget* parent)
{
    IniFile ini = kovaIni();
    const int beimOeffnen = ini.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("BackupTage"), 30);
    TWillSaveDlg dlg(letzteSicherung, beimOeffnen, parent);
    int ergebnis = dlg.exec();
    // Closing the window by its frame goes back to the program, as "Zurück zu Kovaro" does.
    if (ergebnis < 1 || ergebnis > 3)
        ergebnis = 3;
    // The interval is taken over whichever way the dialog was closed, even by Escape, where exec
    // returns 0 and the result becomes 3.
    const int tage = dlg.BackupTage();
    if (Vars)
        Vars->BackupTage = tage;
    // The value at opening goes along so that the new one can be compared with it.
    Datensicherung::ErinnerungsTageSpeichern(ini, beimOeffnen, tage);
    return ergebnis;
}

} // namespace kovaro
