/*
 * Builds a fixed-size window with read-only instructions on getting a further allocation key into
 * a unit's share list.
 */
#include "masterdata/ui/tip1_form.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

// The whole content is set up here; the window takes no input and OK merely closes it.
TTip1Form::TTip1Form(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QLabel(QStringLiteral("Bedienungshinweise:"));
    // The label's font is copied, made bold and set again, which keeps its family and size.
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    root->addWidget(kopf);
    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    // The texts carry their own line breaks and two-space indents under the dashes. Wrapping would
    // add breaks without that indent; a line that is too long scrolls sideways instead.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QStringList bloecke = {
        QStringLiteral("Wenn Sie in dieser Liste einen Umlageschlüssel benötigen, dann gehen Sie wie folgt vor:"),
        QStringLiteral("- Rufen Sie das Menü Verwaltung - Konten auf."),
        QStringLiteral("- Wählen Sie das Ausgabekonto, das nach dem neuen Umlageschlüssel umgelegt werden soll und\n"
                       "  klicken Sie auf \"Ändern\"  (ggf. legen Sie ein neues Ausgabekonto mit dem Schalter \"Neu\" an)"),
        QStringLiteral("- Stellen Sie den neuen Umlageschlüssel unter \"Umlageschlüssel\" ein und speichern Sie das Konto."),
        QStringLiteral("- Gehen Sie jetzt wieder in Wohnung-Daten-Anteile. Der neue Schlüssel erscheint nun in \n  der Liste."),
        QStringLiteral("- Beachten Sie, daß die Schlüssel 2, 48 und 49 \"Personen x Tage\" (bzw. 51, 98 und 99 in der \n"
                       "  Eigentümerverwaltung) über den Schalter \"Personenzahl\" eingegeben werden. Neue \n"
                       "  Umlageschlüssel werden im Menü \"Verwaltung - Haus - Konten - Umlageschlüssel\" definiert. "),
        QStringLiteral("Damit Sie nicht Anteile für Umlageschlüssel eingeben, die Sie nicht verwenden, blendet \n"
                       "das Programm hier nur die Umlageschlüssel ein, die Sie für mindestens ein Konto vergeben haben."),
    };
    // Two line feeds put one blank line between blocks, while a single one inside a block only
    // starts its next line. The seven blocks thus get six blank lines between them.
    Memo->setPlainText(bloecke.join(QStringLiteral("\n\n")));
    root->addWidget(Memo, 1);
    // The empty key sequence adds no shortcut of its own; the ampersand still gives the button its
    // mnemonic.
    auto* ok = makeDialogButton(this, QStringLiteral("&OK"), QKeySequence());
    root->addLayout(buttonRow({ok}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(760, 420);
    ApplyLookAndFeel(this);
}

} // namespace kovaro
