/*
 * Asks for the fuel quantity that belongs to a posted amount. Execute fills the labels and the
 * edit, runs the dialog and returns the quantity, with Ok telling a confirmed answer from a
 * cancelled one. Frage wraps this as a callback for code that needs the answer while it is
 * posting.
 */
#include "bookkeeping/ui/brenn_m_dlg.h"

#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TBrennMDlg::TBrennMDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BrennMDlg"));
    setWindowTitle(QStringLiteral("Brennstoffmenge"));
    auto* root = new QVBoxLayout(this);
    // Broken by hand rather than wrapped: a wrapped label lets the dialog shrink below its text.
    auto* hinweis = new QLabel(QStringLiteral("Für die Heizkostenabrechnung wird die gekaufte Brennstoffmenge benötigt.\n"
                                              "Bitte geben Sie die Menge ein, die mit diesem Betrag bezahlt wurde."),
                               this);
    root->addWidget(hinweis);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Brennstoffmenge:"), this), 0, 0);
    MengeEdit = new TNumberEdit(this);
    MengeEdit->setObjectName(QStringLiteral("MengeEdit"));
    MengeEdit->setFixedWidth(120);
    g->addWidget(MengeEdit, 0, 1);
    EinheitLabel = new QLabel(this);
    g->addWidget(EinheitLabel, 0, 2);
    BetragLabel = new QLabel(this);
    g->addWidget(BetragLabel, 1, 0, 1, 3);
    // The unit's column takes the spare width, so the unit stays right beside the edit.
    g->setColumnStretch(2, 1);
    root->addLayout(g);
    root->addStretch();
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    SpeichernBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, knoepfe);
    root->addLayout(knoepfe);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TBrennMDlg::SpeichernClick);
    resize(420, 180);
    ApplyLookAndFeel(this);
}

// The labels and the preset are set anew on each call, so one dialog object can serve several
// questions.
double TBrennMDlg::Execute(const QString& einheit, const QString& betragText, double menge)
{
    EinheitLabel->setText(einheit);
    BetragLabel->setText(betragText);
    MengeEdit->SetValue(menge);
    MengeEdit->setFocus();
    Ok = exec() == QDialog::Accepted;
    // A confirmed quantity of 0 and a cancel both return 0; only Ok separates them.
    return Ok ? MengeEdit->Value() : 0;
}

// The returned function keeps a pointer to this dialog, which must therefore live as long as the
// function is used. The preset is copied, so each question starts with the same value.
BrennstoffmengeFrage TBrennMDlg::Frage(double vorgabe)
{
    return [this, vorgabe](const QString& einheit, const QString& betragText) -> std::optional<double> {
        const double menge = Execute(einheit, betragText, vorgabe);
        // Turns the cancel into an empty result, while a confirmed 0 passes through as a real
        // quantity.
        if (!Ok)
            return std::nullopt;
        return menge;
    };
}

void TBrennMDlg::SpeichernClick()
{
    // The edit takes the typed text when it loses the focus; a click on the button may come first.
    MengeEdit->clearFocus();
    // Zero is accepted, -0.5 is refused; the dialog then stays open with the focus back in the
    // edit.
    if (MengeEdit->Value() < 0) {
        MsgDlg(QStringLiteral("Bitte geben Sie einen Wert größer/gleich Null ein."), mtInformation, 0, mbOK);
        MengeEdit->setFocus();
        return;
    }
    accept();
}

} // namespace kovaro
