#include "foundation/ui/lauf_b_form.h"

#include "foundation/ui/look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TLaufBForm::TLaufBForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Bitte warten..."));
    setModal(false);
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(320);
    root->addWidget(Label1);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    QPalette p = Gauge1->palette();
    p.setColor(QPalette::Highlight, Qt::blue);
    Gauge1->setPalette(p);
    root->addWidget(Gauge1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    AbbruchBtn = new QPushButton(QStringLiteral("&Abbruch"), this);
    AbbruchBtn->setObjectName(QStringLiteral("AbbruchBtn"));
    AbbruchBtn->setAutoDefault(false);
    AbbruchBtn->hide();
    knoepfe->addWidget(AbbruchBtn);
    root->addLayout(knoepfe);
    connect(AbbruchBtn, &QPushButton::clicked, this, &TLaufBForm::reject);
    ApplyLookAndFeel(this);
}

void TLaufBForm::AbbruchAnbieten()
{
    AbbruchBtn->show();
    // The run lets every event through while it asks; only this window may take input meanwhile.
    setWindowModality(Qt::ApplicationModal);
}

void TLaufBForm::setText(const QString& text)
{
    Label1->setText(text);
}

void TLaufBForm::StepIt()
{
    Position += Schritt;
    Gauge1->setValue(GaugePosition(Position));
    // The run holds the event loop; let the window show its state.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TLaufBForm::Abgebrochen()
{
    if (!AbbruchBtn->isHidden() && !m_abbruch)
        QCoreApplication::processEvents();
    return m_abbruch;
}

void TLaufBForm::reject()
{
    if (AbbruchBtn->isHidden()) {
        QDialog::reject();
        return;
    }
    // The window stays until the run has stopped at its next item.
    m_abbruch = true;
    AbbruchBtn->setEnabled(false);
    Label1->setText(QStringLiteral("Wird abgebrochen..."));
}

} // namespace kovaro
