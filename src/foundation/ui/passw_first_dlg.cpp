/*
 * Builds a fixed notice with a heading, a wrapped text and a button row, all in the constructor.
 * The single connection made here leads from the "Weiter" button to accept().
 */
#include "foundation/ui/passw_first_dlg.h"

#include "foundation/ui/dialog_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TPasswFirstDlg::TPasswFirstDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Voreinstellungen"));
    // CustomizeWindowHint switches off the default window decorations, so just the title asked for
    // here remains.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* heading = new QLabel(QStringLiteral("Ihre Verwalterdaten und Kennwort"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    // Scales the inherited size, so 10 points become 12 and the heading follows the application
    // font.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    auto* text = new QLabel(
        QStringLiteral("Klicken Sie auf \"Weiter\", um Ihre eigenen Verwalter-Stammdaten einzugeben.\n\n"
                       "In den Verwalter-Stammdaten können Sie den Start von Kovaro auch durch ein Kennwort "
                       "schützen.\n\n"
                       "Kovaro kann von mehreren Verwaltern genutzt werden. Jeder Verwalter hat sein eigenes "
                       "Kennwort und verwaltet nur die Objekte, die er selbst angelegt hat."),
        this);
    // Without wrapping, the longest paragraph would set the width of the dialog.
    text->setWordWrap(true);

    auto* weiter = makeDialogButton(this, QStringLiteral("&Weiter"), QKeySequence());
    connect(weiter, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addLayout(buttonRow({weiter, makeHelpButton(this, 245, QStringLiteral(" &Hilfe"))}));
    // A wrapped label can be squeezed into a narrow, tall column; the minimum keeps the lines
    // readable.
    setMinimumWidth(460);
}

} // namespace kovaro
