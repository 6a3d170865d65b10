/*
 * Builds the newsletter tip in code and wires its buttons. Each of the three buttons ends the
 * dialog with accept(), so the result does not tell the caller which one was pressed. What the
 * caller needs to know it reads from CheckBox1, which lives as long as the dialog.
 */
#include "foundation/ui/tip2_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

const QString TTip2Dlg::NewsletterUrl = QStringLiteral("https://www.example.org/kovaro/newsletter");

TTip2Dlg::TTip2Dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("EMail Newsletter"));
    // Made with the dialog as parent, the layout becomes the dialog's own. The widgets also have
    // the dialog as parent and are deleted with it.
    auto* root = new QVBoxLayout(this);
    auto* headline = new QLabel(QStringLiteral("Bleiben Sie aktuell"), this);
    // Works on a copy of the label's font, which takes effect only with setFont(): 10 points
    // become 14.
    QFont big = headline->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    headline->setFont(big);
    root->addWidget(headline);
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("TipText"));
    text->setPlainText(QStringLiteral(
        "Mit unserem kostenlosen E-Mail-Newsletter erfahren Sie als Erste(r) von neuen Programmversionen, "
        "Änderungen im Miet- und Wohnungseigentumsrecht, die Ihre Abrechnungen betreffen, und von Tipps zur "
        "Arbeit mit Kovaro.\n\nDer Newsletter erscheint wenige Male im Jahr und kann jederzeit wieder "
        "abbestellt werden."));
    text->setMinimumSize(420, 140);
    root->addWidget(text);
    auto* order = new QPushButton(QStringLiteral("Newsletter jetzt kostenlos bestellen"), this);
    order->setObjectName(QStringLiteral("BestellenBtn"));
    root->addWidget(order);
    CheckBox1 = new QCheckBox(QStringLiteral("Diesen Tipp nicht mehr automatisch anzeigen"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    root->addWidget(CheckBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* next = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"));
    QPushButton* close = AddDialogButton(this, buttons, QStringLiteral("&Schließen"), QStringLiteral("CloseBtn"));
    root->addLayout(buttons);
    // Opens the page in the program the system has set for web addresses, then closes the tip as
    // the other buttons do.
    connect(order, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(NewsletterUrl));
        accept();
    });
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
}

} // namespace kovaro
