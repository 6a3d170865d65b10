/*
 * Lets the user choose between two radio buttons and writes the choice to the global `KlassikStil`
 * on acceptance only. The constructor builds the window once; each showing sets the buttons from
 * the current value again, so a choice cancelled earlier does not linger.
 */
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"

#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

TOberflaecheNeuAltForm::TOberflaecheNeuAltForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Oberfläche auswählen"));
    auto* root = new QVBoxLayout(this);

    auto* panel = new QFrame;
    // showEvent finds the panel by this name and uses the result unchecked, so both places have to
    // change together.
    panel->setObjectName(QStringLiteral("PanelText"));
    // Without this the panel would not paint the white background that showEvent puts into its
    // palette.
    panel->setAutoFillBackground(true);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* text = new QLabel(QStringLiteral(
        "Wählen Sie, wie Sie mit Kovaro arbeiten möchten: mit der neuen Oberfläche, die alle Funktionen in "
        "Registern und Gruppen zeigt, oder mit der klassischen Oberfläche mit Menüleiste.\n\nSie können die "
        "Oberfläche später jederzeit umschalten."));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panelLayout->addWidget(text);
    // Both buttons get the panel as parent through its layout, which makes them exclude each other
    // without a button group.
    m_neu = new QRadioButton(QStringLiteral("Neue Oberfläche (empfohlen)"));
    m_klassisch = new QRadioButton(QStringLiteral("Klassische Oberfläche"));
    panelLayout->addWidget(m_neu);
    panelLayout->addWidget(m_klassisch);
    panelLayout->addStretch(1);
    root->addWidget(panel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Auswählen"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbruch"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    // accept() is virtual, so this connection reaches the override below that stores the choice.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyLookAndFeel(this);
    // As high as the text needs at this width: no empty band above or below it.
    setMinimumWidth(460);
    // heightForWidth() gives no positive value when the layout's height does not depend on the
    // width; the size hint then serves.
    resize(460, heightForWidth(460) > 0 ? heightForWidth(460) : sizeHint().height());
}

void TOberflaecheNeuAltForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Kept because accept() overwrites the global; a caller can compare the two afterwards.
    m_remembered = KlassikStil;
    (KlassikStil ? m_klassisch : m_neu)->setChecked(true);
    QFrame* panel = findChild<QFrame*>(QStringLiteral("PanelText"));
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
}

void TOberflaecheNeuAltForm::accept()
{
    // Stored before the base call closes the dialog, so code running on acceptance already sees
    // the new value.
    KlassikStil = m_klassisch->isChecked();
    QDialog::accept();
}

} // namespace kovaro
