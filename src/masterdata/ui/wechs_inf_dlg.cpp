/*
 * Builds a notice shown before a resident change and reports through the dialog result whether the
 * user wants to go on.
 */
#include "masterdata/ui/wechs_inf_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

// The dialog only informs: it does not check whether the dates it asks for have been entered.
TWechsInfDlg::TWechsInfDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informationen zum Bewohnerwechsel"));
    auto* root = new QVBoxLayout(this);
    root->setSpacing(2);
    // The lines are plain char strings with umlauts, hence the conversion with fromUtf8 below.
    static const char* const zeilen[] = {
        "Bevor Sie einen Bewohnerwechsel durchführen können,",
        "ist folgende Eingabe zwingend erforderlich:",
        "Im Register \"Vertrag\" unter \"Vertragsdaten\" muß  ",
        "das Ein- und Auszugsdatum (Beginn und Ende) ",
        "eingegeben werden.",
        "Wenn die Wohnung Zähler besitzt, wird empfohlen, unter",
        "\"Zählerstände\" die abgelesenen Zählerstände vor dem Wohnungs-",
        "wechsel einzugeben. Die Endstände werden dann automatisch",
        "als Anfangsstände für den neuen Bewohner übernommen.",
    };
    int i = 0;
    for (const char* z : zeilen) {
        // The counter is compared before it is raised, so the gap falls above index 5, the sixth
        // line, where the advice on meters begins.
        if (i++ == 5)
            root->addSpacing(10);
        root->addWidget(new QLabel(QString::fromUtf8(z)));
    }
    root->addSpacing(12);
    auto* weiter = makeDialogButton(this, QStringLiteral("&Weiter"), QKeySequence(QStringLiteral("Ctrl+W")));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(QStringLiteral("Ctrl+A")));
    root->addLayout(buttonRow({weiter, abbruch}));
    connect(weiter, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLookAndFeel(this);
    // The layout holds the window at its size hint, so it fits the text and cannot be resized by
    // the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace kovaro
