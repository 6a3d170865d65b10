/*
 * Shows the progress of a posting run in a modeless window with two bars, one for the whole run
 * and one for the collector in hand. The run sets the step sizes, then calls the step methods,
 * which add to a running total, set the bar from it and end in zeigen(). That call matters because
 * the run keeps the event loop busy, so the window is redrawn from inside the run.
 */
#include "bookkeeping/ui/start_up_form.h"

#include "foundation/ui/look.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kovaro {

namespace {

QProgressBar* neuerBalken(QWidget* parent, const QString& name)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setMinimumWidth(380);
    return bar;
}

} // namespace

TStartUpForm::TStartUpForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StartUpForm"));
    setWindowTitle(QStringLiteral("Bitte warten..."));
    setModal(false);
    auto* root = new QVBoxLayout(this);
    TitelLabel = new QLabel(QStringLiteral("Bitte warten, Sollstellungen werden gebucht"), this);
    root->addWidget(TitelLabel);

    auto* gesamt = new QGroupBox(QStringLiteral("Gesamt"), this);
    auto* g = new QGridLayout(gesamt);
    ZaehlerLabel = new QLabel(gesamt);
    ZaehlerLabel->setObjectName(QStringLiteral("ZaehlerLabel"));
    ZeileLabel = new QLabel(gesamt);
    ZeileLabel->setObjectName(QStringLiteral("ZeileLabel"));
    GesamtBar = neuerBalken(gesamt, QStringLiteral("GesamtBar"));
    g->addWidget(ZaehlerLabel, 0, 0);
    g->addWidget(ZeileLabel, 1, 0);
    g->addWidget(GesamtBar, 2, 0);
    root->addWidget(gesamt);

    auto* sammler = new QGroupBox(QStringLiteral("Sammel LEV: "), this);
    auto* s = new QGridLayout(sammler);
    SammlerNrLabel = new QLabel(QStringLiteral("Nr. 1"), sammler);
    SammlerZeileLabel = new QLabel(sammler);
    SammlerBar = neuerBalken(sammler, QStringLiteral("SammlerBar"));
    s->addWidget(SammlerNrLabel, 0, 0);
    s->addWidget(SammlerZeileLabel, 1, 0);
    s->addWidget(SammlerBar, 2, 0);
    root->addWidget(sammler);
    ApplyLookAndFeel(this);
}

void TStartUpForm::StepGesamt()
{
    // The total stays a double and only the bar gets a rounded value: with 27 items each step adds
    // 100/27 = 3.70..., and rounding the total itself would add up to a visible error.
    Gesamt += SchrittGesamt;
    GesamtBar->setValue(GaugePosition(Gesamt));
    zeigen();
}

void TStartUpForm::StepSammler()
{
    Sammler += SchrittSammler;
    SammlerBar->setValue(GaugePosition(Sammler));
    zeigen();
}

void TStartUpForm::ResetSammler()
{
    // SchrittSammler is left as it was, so the run has to set it anew for a collector with a
    // different number of items.
    Sammler = 0;
    SammlerBar->setValue(0);
}

void TStartUpForm::setText(const QString& text)
{
    // The runs report "counter\nitem": the counter goes above, the item below it.
    const qsizetype umbruch = text.indexOf(u'\n');
    ZaehlerLabel->setText(umbruch < 0 ? text : text.left(umbruch));
    // Text without a line break counts as the counter alone and empties the item line, so no
    // earlier item stays behind.
    ZeileLabel->setText(umbruch < 0 ? QString() : text.mid(umbruch + 1));
    zeigen();
}

// User input is held back rather than dropped, so no click or key can start another action in the
// middle of the run.
void TStartUpForm::zeigen()
{
    // The run holds the event loop; let the window show its state.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kovaro
