/*
 * Shows the user which files an export wrote and in which folder. The constructor does all the
 * work: it copies the folder and the file names into the widgets once, so a new export needs a new
 * dialog, and OK closes it with accept.
 */
#include "payments/ui/qif_stat_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TQIFStatDlg::TQIFStatDlg(const QStringList& dateien, const QString& ordner, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QIFStatDlg"));
    setWindowTitle(QStringLiteral("QIF-Export"));
    auto* root = new QVBoxLayout(this);
    // Each piece becomes its own label, which fixes the line breaks of the text; fromUtf8 is
    // needed for the umlaut in "können".
    for (const char* zeile : {"Folgende Dateien wurden im voreingestellten Export-Verzeichnis (s. Stammdaten-",
                              "Voreinstellungen)  erzeugt. Diese Dateien können in Online-Banking Programme wie",
                              "z.B. Quicken oder MS-Money importiert werden:"})
        root->addWidget(new QLabel(QString::fromUtf8(zeile), this));
    OrdnerLabel = new QLabel(QDir::toNativeSeparators(ordner), this);
    OrdnerLabel->setObjectName(QStringLiteral("OrdnerLabel"));
    // The font is changed on a copy and takes effect only through setFont.
    QFont fett = OrdnerLabel->font();
    fett.setBold(true);
    OrdnerLabel->setFont(fett);
    root->addWidget(OrdnerLabel);
    DateiListe = new QListWidget(this);
    DateiListe->setObjectName(QStringLiteral("DateiListe"));
    // Only the name is listed, since the folder stands above: "/export/a.qif" appears as "a.qif".
    for (const QString& datei : dateien)
        DateiListe->addItem(QFileInfo(datei).fileName());
    root->addWidget(DateiListe, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(this, buttons, QStringLiteral("&OK"), QStringLiteral("OKBtn"));
    AddHelpButton(this, buttons, 186);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
}

} // namespace kovaro
