#include "foundation/ui/lauf_b_form.h"

#include "foundation/ui/look.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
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
    ApplyLookAndFeel(this);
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

} // namespace kovaro
