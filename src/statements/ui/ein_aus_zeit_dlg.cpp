// The correction of an occupancy period from the problems of a statement run.
#include "statements/ui/ein_aus_zeit_dlg.h"
#include "foundation/ui/datum_edit.h"

#include "foundation/date_routines.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/look.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Both date fields come from here, so that format, calendar popup and Enter handling are the same
// for "Von" and "Bis".
QDateEdit* einAusDatum(QWidget* parent)
{
    auto* d = new TDatumEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    EnterGehtWeiter(d);
    return d;
}

} // namespace

TEinAusZeitDlg::TEinAusZeitDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEinAusZeitDlg"));
    setWindowTitle(QStringLiteral("Zeitraum ändern"));
    auto* top = new QVBoxLayout(this);
    auto* knoepfe = new QHBoxLayout;
    OKBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"),
                            QKeySequence(QStringLiteral("Ctrl+S")));
    CancelBtn = AddCancelButton(this, knoepfe);
    knoepfe->addStretch(1);
    top->addLayout(knoepfe);
    StatusLabel = new QLabel(this);
    top->addWidget(StatusLabel);

    auto* neu = new QGroupBox(QStringLiteral("Zeitraum ändern:"), this);
    auto* g = new QGridLayout(neu);
    DateTimePicker1 = einAusDatum(neu);
    DateTimePicker2 = einAusDatum(neu);
    // The column runs on across both rounds: "Von:" takes the columns 0 to 2 (caption, date,
    // button), "Bis:" the columns 3 to 5, all in one grid row.
    int spalte = 0;
    for (auto [text, edit] : {std::pair{QStringLiteral("Von:"), DateTimePicker1}, std::pair{QStringLiteral("Bis:"), DateTimePicker2}}) {
        g->addWidget(new QLabel(text, neu), 0, spalte++);
        g->addWidget(edit, 0, spalte++);
        auto* heute = new QPushButton(QStringLiteral("Heute"), neu);
        // The date field is the context object of the connection, so Qt drops the lambda together
        // with the field it captured.
        connect(heute, &QPushButton::clicked, edit, [edit] { edit->setDate(QDate::currentDate()); });
        g->addWidget(heute, 0, spalte++);
    }
    top->addWidget(neu);

    auto* alt = new QGroupBox(QStringLiteral("Aktuell gespeicherter Zeitraum:"), this);
    auto* a = new QHBoxLayout(alt);
    Label5 = new QLabel(alt);
    Label6 = new QLabel(alt);
    a->addWidget(new QLabel(QStringLiteral("Von:"), alt));
    a->addWidget(Label5);
    a->addSpacing(20);
    a->addWidget(new QLabel(QStringLiteral("Bis:"), alt));
    a->addWidget(Label6);
    a->addStretch(1);
    top->addWidget(alt);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    // Fixed after the styling, which can change what the layout needs.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

// Fills both the editable fields and the labels with the stored period, so the old dates stay
// readable while the new ones are edited. To be called before the dialog is shown.
void TEinAusZeitDlg::Setzen(const QString& problemZeile, const EigenerZeitraum& gespeichert)
{
    StatusLabel->setText(problemZeile);
    DateTimePicker1->setDate(gespeichert.von);
    DateTimePicker2->setDate(gespeichert.bis);
    Label5->setText(DateToText(gespeichert.von));
    Label6->setText(DateToText(gespeichert.bis));
    // The problem line may need more width than the empty label had. setFixedSize() also sets the
    // minimum size, so with minimumSize() included here a further call can enlarge the dialog but
    // not shrink it.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

// Returns what the fields hold at the moment of the call; the caller reads it after OK and does
// the storing.
EigenerZeitraum TEinAusZeitDlg::Zeitraum() const
{
    return {DateTimePicker1->date(), DateTimePicker2->date()};
}

} // namespace kovaro
