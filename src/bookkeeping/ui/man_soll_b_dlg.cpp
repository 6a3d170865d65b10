/*
 * Splits one amount over eight payment types, working on a payment table that the caller passes in
 * by reference and that keeps its values after the dialog closes. Showing the dialog copies the
 * table into the edits; from then on each recalculation parses the edits back into the table and
 * adds up Summe. OK closes the dialog only when that parse succeeds and ManSollBPruefen has no
 * objection. A caller sets Haus, the side and the flags before showing, and sets NeuLaden again
 * when the house changes, because the payment types are otherwise kept from the last load.
 */
#include "bookkeeping/ui/man_soll_b_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/man_soll.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

TManSollBDlg::TManSollBDlg(QWidget* parent, OPTeileTabelle& teile) : QDialog(parent), m_teile(teile)
{
    setObjectName(QStringLiteral("ManSollBDlg"));
    setWindowTitle(QStringLiteral("Betrag enthält folgende Zahlungsarten"));
    auto* root = new QVBoxLayout(this);
    KopfLabel = new QLabel(this);
    KopfLabel->setObjectName(QStringLiteral("KopfLabel"));
    root->addWidget(KopfLabel);

    auto* g = new QGridLayout;
    SummeLabel = new QLabel(this);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    SummeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont fett = SummeLabel->font();
    fett.setBold(true);
    SummeLabel->setFont(fett);
    auto* betragCaption = new QLabel(QStringLiteral("Betrag:"), this);
    betragCaption->setFont(fett);
    g->addWidget(betragCaption, 0, 0);
    g->addWidget(SummeLabel, 0, 1);
    // Rows count from 1 to 8, the same index as in the payment table, so slot 0 of the
    // nine-element arrays stays null. Grid row 0 already holds the sum.
    for (int n = 1; n <= 8; ++n) {
        const size_t i = size_t(n);
        ZeileLabel[i] = new QLabel(this);
        ZeileLabel[i]->setMinimumWidth(200);
        BetragEdit[i] = new QLineEdit(this);
        BetragEdit[i]->setObjectName(QStringLiteral("BetragEdit%1").arg(n));
        BetragEdit[i]->setAlignment(Qt::AlignRight);
        BetragEdit[i]->setMaximumWidth(130);
        connect(BetragEdit[i], &QLineEdit::editingFinished, this, [this, n] { BetragVerlassen(n); });
        g->addWidget(ZeileLabel[i], n, 0);
        g->addWidget(BetragEdit[i], n, 1);
    }
    g->setColumnStretch(2, 1);
    root->addLayout(g);

    AktuellBtn = new QPushButton(QStringLiteral("Aktuelle &Zahlungen aus den Wohnungs-Stammdaten übernehmen"), this);
    AktuellBtn->setObjectName(QStringLiteral("AktuellBtn"));
    connect(AktuellBtn, &QPushButton::clicked, this, &TManSollBDlg::AktuellClick);
    root->addWidget(AktuellBtn);
    GnCheck = new QCheckBox(QStringLiteral("Guthaben/Nachzahlung"), this);
    GnCheck->setObjectName(QStringLiteral("GnCheck"));
    GnCheck->hide();
    connect(GnCheck, &QCheckBox::toggled, this, &TManSollBDlg::GnGeaendert);
    root->addWidget(GnCheck);
    ArtPanel = new QWidget(this);
    auto* panel = new QVBoxLayout(ArtPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    UeberzahlungRadio = new QRadioButton(
        QStringLiteral("Betrag ist eine Überzahlung. Kann mit \nspäteren Sollstellungen (OP) verrechnet werden."), ArtPanel);
    RegulaerRadio = new QRadioButton(QStringLiteral("Betrag ist eine reguläre Zahlung\nSollstellung erstellen (OP) und Zahlung buchen"),
                                     ArtPanel);
    UeberzahlungRadio->setChecked(true);
    panel->addWidget(UeberzahlungRadio);
    panel->addWidget(RegulaerRadio);
    root->addWidget(ArtPanel);
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = AddDialogButton(this, buttons, QStringLiteral("&OK"), QStringLiteral("OkBtn"), QKeySequence(Qt::CTRL | Qt::Key_O));
    AbbruchBtn = AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 0)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &TManSollBDlg::OkClick);
    ApplyLookAndFeel(this);
}

void TManSollBDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Preparing again then would replace an amount that is still being typed.
    if (!event->spontaneous())
        Vorbereiten();
}

void TManSollBDlg::Vorbereiten()
{
    if (NeuLaden && Vars) {
        artenLaden();
        NeuLaden = false;
        for (int n = 1; n <= 8; ++n) {
            ZeileLabel[size_t(n)]->hide();
            BetragEdit[size_t(n)]->hide();
        }
    }
    // The table must reach the edits before Neuberechnen runs, because that writes the edits back
    // into the table and would overwrite it with their old contents.
    for (int n = 1; n <= 8; ++n)
        BetragEdit[size_t(n)]->setText(FormatBetrag(m_teile[n].Zahlung.toDouble()));
    // Done on each show, even without a load, because BewohnerSeite may have changed and arten()
    // then returns the other loaded set.
    if (Vars) {
        for (int n = 1; n <= 8; ++n) {
            m_inUse[size_t(n)] = arten().InUse[size_t(n)];
            ZeileLabel[size_t(n)]->setText(arten().Bez[size_t(n)]);
        }
    }
    ArtPanel->setVisible(MitArtPanel && !GnCheck->isChecked());
    zeilenZeigen();
    Neuberechnen();
    // isVisibleTo asks whether the edit would show together with the dialog, so the test also
    // works when this runs before the dialog is on screen.
    if (BetragEdit[1]->isVisibleTo(this) && BetragEdit[1]->isEnabled())
        BetragEdit[1]->setFocus();
}

// Loads the residents' and the owners' types together, so switching BewohnerSeite needs no further
// query.
void TManSollBDlg::artenLaden()
{
    LadeVZArten(MainConnection(), Haus, m_bewArten, m_eigArten);
}

void TManSollBDlg::zeilenZeigen()
{
    const bool gn = GnCheck->isChecked();
    for (int n = 1; n <= 8; ++n) {
        // With the box ticked on the residents' side only row 1 is left; the owners' side keeps
        // its rows in use.
        const bool zeigen = m_inUse[size_t(n)] && !(gn && BewohnerSeite && n > 1);
        ZeileLabel[size_t(n)]->setVisible(zeigen);
        BetragEdit[size_t(n)]->setVisible(zeigen);
    }
}

// Goes through the eight edits whether they are shown or not, an empty one counting as 0, and
// stores each value in the table at once. If row 4 holds a bad number, rows 1 to 3 are already
// stored, while Summe and its label keep their former values.
bool TManSollBDlg::Neuberechnen()
{
    Money summe;
    for (int n = 1; n <= 8; ++n) {
        QLineEdit* e = BetragEdit[size_t(n)];
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
        try {
            m_teile[n].Zahlung = Money::parse(e->text());
        } catch (const ConversionError&) {
            MsgDlg(QStringLiteral("Ein Zahlenwert ist ungültig. Bitte berichtigen."), mtInformation, 0, mbOK);
            return false;
        }
        summe += m_teile[n].Zahlung;
    }
    Summe = summe;
    SummeLabel->setText(summe.toString() + u' ' + (Vars ? Vars->GeldSymbol : QString()));
    return true;
}

void TManSollBDlg::BetragVerlassen(int n)
{
    QLineEdit* e = BetragEdit[size_t(n)];
    if (e->text().trimmed().isEmpty())
        e->setText(QStringLiteral("0,00"));
    try {
        // Parsing and printing again brings the entry into the common money format. A bad number
        // skips this and the sum, and the focus returns to the edit.
        e->setText(Money::parse(e->text()).toString());
    } catch (const ConversionError&) {
        MsgDlg(QStringLiteral("Der eingegebene Zahlenwert ist ungültig. Bitte Eingabe berichtigen"), mtInformation, 0, mbOK);
        e->setFocus();
        return;
    }
    Neuberechnen();
}

void TManSollBDlg::AktuellClick()
{
    if (!DM_2 || !Vars)
        return;
    std::array<Money, 9> betraege{};
    artenLaden();
    // The manual target posting asks for the payments valid on its posting date, other callers for
    // today's.
    DM_2->GetZahlungsarten(Haus, Konto, betraege, VonManSoll ? ManSollDatum : QDate::currentDate(), 1.0);
    for (int n = 1; n <= 8; ++n)
        BetragEdit[size_t(n)]->setText(betraege[size_t(n)].toString());
    // Setting a text by program emits no editingFinished, so this call is what carries the new
    // amounts into the table.
    Neuberechnen();
    MsgDlg(QStringLiteral("Aktuelle Zahlungen wurden vorbelegt."), mtInformation, 0, mbOK);
}

void TManSollBDlg::GnGeaendert()
{
    const bool gn = GnCheck->isChecked();
    ArtPanel->setVisible(!gn && MitArtPanel);
    AktuellBtn->setVisible(!gn);
    if (gn) {
        ZeileLabel[1]->setText(QStringLiteral("Betrag:"));
    } else if (Vars) {
        // Brings back the type's name, which ticking the box had replaced with "Betrag:".
        ZeileLabel[1]->setText(arten().Bez[1]);
    }
    zeilenZeigen();
    if (!gn) {
        Neuberechnen();
        BetragEdit[1]->setFocus();
    }
}

void TManSollBDlg::OkClick()
{
    // The keyboard shortcut can trigger OK while an edit still has the focus and its text has not
    // been parsed, so the table and the sum are brought up to date first.
    if (!Neuberechnen())
        return;
    const std::optional<QString> meldung =
        ManSollBPruefen(Summe, NullErlaubt, BankingModus, OhneOnlinePruefung, OnlineBetrag, Vars ? Vars->GeldSymbol : QString());
    // An empty optional means the sum was accepted; otherwise its text is shown and the dialog
    // stays open.
    if (meldung) {
        MsgDlg(*meldung, mtInformation, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro
