/*
 * Asks whether a list should be printed and keeps a page-break checkbox in step with the INI file.
 * The checkbox stores its state as soon as the user toggles it, so the choice lasts even when the
 * question is answered with No. AskPrintList reloads it before each showing, so one instance can
 * be asked repeatedly.
 */
#include "payments/ui/last_li_frag_form.h"

#include "foundation/settings.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kLastSVSection = QStringLiteral("LastSV");
const QString kLastSVKey = QStringLiteral("SV");
} // namespace

TLastLiFragForm::TLastLiFragForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LastLiFragForm"));
    setWindowTitle(QStringLiteral("Bestätigung"));
    auto* root = new QVBoxLayout(this);
    TextLabel = new QLabel(this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    root->addWidget(TextLabel);
    SVCheckBox = new QCheckBox(QStringLiteral("Seitenvorschub nach neuem Bankkonto"), this);
    SVCheckBox->setObjectName(QStringLiteral("SVCheckBox"));
    root->addWidget(SVCheckBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    JaBtn = AddDialogButton(this, buttons, QStringLiteral("&Ja"), QStringLiteral("JaBtn"));
    NeinBtn = AddDialogButton(this, buttons, QStringLiteral("&Nein"), QStringLiteral("NeinBtn"));
    root->addLayout(buttons);
    connect(JaBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NeinBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SVCheckBox, &QCheckBox::toggled, this, [](bool on) {
        IniFile ini = kovaIni();
        ini.WriteBool(kLastSVSection, kLastSVKey, on);
    });
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
}

bool TLastLiFragForm::Seitenvorschub()
{
    // An entry that has not been written yet counts as true, so page breaks are on until the user
    // switches them off.
    return kovaIni().ReadBool(kLastSVSection, kLastSVKey, true);
}

bool TLastLiFragForm::AskPrintList(bool isTransfer)
{
    TextLabel->setText(QStringLiteral("Sie können jetzt eine Liste der erstellten ") +
                       (isTransfer ? QStringLiteral("Überweisungen") : QStringLiteral("Lastschriften")) +
                       QStringLiteral("\ndrucken. Liste drucken?"));
    {
        // setChecked emits toggled when the state changes, and the connected lambda would write
        // the value just read back to the INI file. The block ends before exec, so clicks by the
        // user are stored again.
        const QSignalBlocker still(SVCheckBox);
        SVCheckBox->setChecked(Seitenvorschub());
    }
    // Escape and the window's close button also end in Rejected and count as No.
    return exec() == QDialog::Accepted;
}

} // namespace kovaro
