/*
 * Collects one part of a split posting and checks it, but stores nothing: on success it closes
 * with the values left in its controls and fields for the caller. Each showing runs Vorbereiten,
 * which refills the house list from the bank and remembers the amount of an edited part, so that
 * the running sums can replace the old amount with the new one. Choosing another house drops the
 * account, and the picker then opens for that house. Saving needs an amount, a text and an
 * account, in that order of checking.
 */
#include "bookkeeping/ui/onl_split_ed_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/number_commit.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

TOnlSplitEdDlg::TOnlSplitEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlSplitEdDlg"));
    setWindowTitle(QStringLiteral("Neue Splitbuchung"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    buildKopf(grid);
    root->addLayout(grid);
    auto* summen = new QGridLayout;
    buildSummen(summen);
    root->addLayout(summen);
    root->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SpeichernBtn = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TOnlSplitEdDlg::SpeichernClick);

    // The default picker hands over its presets through the fields of the shared KtoAuswDlg, so
    // they are set before it is shown. A missing picker and a cancelled choice both give nullopt,
    // which KontoClick treats as no change.
    KontoWaehlen = [](int onr, int knr, int art, int hausArt) -> std::optional<TKtoAuswDlg::TErgebnis> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        KtoAuswDlg->KontoNr = knr;
        KtoAuswDlg->AuswahlArt = art;
        if (!KtoAuswDlg->ShowKontenAuswahl(hausArt))
            return std::nullopt;
        return KtoAuswDlg->Ergebnis;
    };
    ApplyLookAndFeel(this);
}

void TOnlSplitEdDlg::buildKopf(QGridLayout* grid)
{
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(320);
    // The signal also fires while Vorbereiten clears and refills the list. Without the m_gezeigt
    // test that would wipe the account the caller has just preset.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_gezeigt)
            HausGewechselt();
    });
    KontoEdit = new QLineEdit(this);
    KontoEdit->setReadOnly(true);
    KontoEdit->setMaximumWidth(100);
    KontoBtn = new QToolButton(this);
    KontoBtn->setText(QStringLiteral("&K"));
    KontoBtn->setToolTip(QStringLiteral("Konto auswählen"));
    connect(KontoBtn, &QToolButton::clicked, this, &TOnlSplitEdDlg::KontoClick);
    KontoNameLabel = new QLabel(this);
    TextCBox = new QComboBox(this);
    TextCBox->setEditable(true);
    // An editable combo box would otherwise add typed text to its list on Enter.
    TextCBox->setInsertPolicy(QComboBox::NoInsert);
    TextCBox->lineEdit()->setMaxLength(70);
    BetragEdit = new TNumberEdit(this);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->SetEntryRequired(floatingpointvalue);
    BetragEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    BetragEdit->setMaximumWidth(120);
    connect(BetragEdit, &QLineEdit::editingFinished, this, &TOnlSplitEdDlg::BetragVerlassen);
    MwstCBox = new QComboBox(this);
    MwstCBox->setMaximumWidth(80);
    BelNrLabel = new QLabel(QStringLiteral("Bel.-Nr.:"), this);
    BelNrEdit = new QSpinBox(this);
    // A QSpinBox ends at 99 by default and clamps larger values, so the range must be widened
    // before a voucher number is set.
    BelNrEdit->setRange(0, 999999999);
    BelNrEdit->setMaximumWidth(110);

    auto* konto = new QHBoxLayout;
    konto->addWidget(KontoEdit);
    konto->addWidget(KontoBtn);
    konto->addWidget(KontoNameLabel, 1);
    auto* mwst = new QHBoxLayout;
    mwst->addWidget(MwstCBox);
    mwst->addWidget(new QLabel(QStringLiteral("%"), this));
    mwst->addStretch();
    mwst->addWidget(BelNrLabel);
    mwst->addWidget(BelNrEdit);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Haus:"), this), row, 0);
    grid->addWidget(HausCBox, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Konto:"), this), row, 0);
    grid->addLayout(konto, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text:"), this), row, 0);
    grid->addWidget(TextCBox, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Betrag:"), this), row, 0);
    grid->addWidget(BetragEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mwst."), this), row, 0);
    grid->addLayout(mwst, row++, 1);
    grid->setColumnStretch(1, 1);
}

void TOnlSplitEdDlg::buildSummen(QGridLayout* grid)
{
    GesamtLabel = new QLabel(this);
    BisherLabel = new QLabel(this);
    VerbleibenLabel = new QLabel(this);
    int row = 0;
    for (auto [caption, value] : {std::pair{"Gesamtbetrag:", GesamtLabel}, std::pair{"Bisher eingegeben:", BisherLabel},
                                  std::pair{"Verbleiben:", VerbleibenLabel}}) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(2, 1);
}

// The first test wins: classes 60 and 71 together give 1, not 10. Class 60 on the debit side gives
// 10 otherwise, the code for which Vorbereiten locks the house list; the remaining combinations
// give 4.
int TOnlSplitEdDlg::KontoArtFuer(int klasseSoll, int klasseHaben)
{
    if (klasseHaben == 71 || klasseSoll == 1)
        return 1;
    return klasseSoll == 60 ? 10 : 4;
}

// A number of 0 or less empties the number field but still shows the name, which lets
// HausGewechselt put its prompt there.
void TOnlSplitEdDlg::SetKonto(int knr, const QString& name)
{
    KontoNr = knr;
    KontoEdit->setText(knr > 0 ? TVars::KontoNrToText(knr) : QString());
    KontoNameLabel->setText(name);
}

// Row i of the list belongs to entry i of m_haeuser, so both must be filled in the same order.
// With no row selected, or a row without an entry, the caller's house applies.
int TOnlSplitEdDlg::GewaehlterHaus() const
{
    const int i = HausCBox->currentIndex();
    return i >= 0 && i < m_haeuser.size() ? m_haeuser.at(i) : Haus;
}

void TOnlSplitEdDlg::Vorbereiten()
{
    // Blocks the house signal until the list and the sums are set up; the last line switches it on
    // again.
    m_gezeigt = false;
    BelNrLabel->setVisible(!OhneBelNr);
    BelNrEdit->setVisible(!OhneBelNr);
    QStringList zeilen;
    int haus = Haus;
    int index = 0;
    if (DM_2) {
        QStringList nummern;
        index = DM_2->FillHausCombo(BankNr, haus, &zeilen, &nummern);
        m_haeuser.clear();
        for (const QString& n : nummern)
            m_haeuser << n.toInt();
    }
    HausCBox->clear();
    HausCBox->addItems(zeilen);
    // The part's own house takes precedence; the index from FillHausCombo serves only if that
    // house is not in the list.
    const int eigenes = m_haeuser.indexOf(Haus);
    HausCBox->setCurrentIndex(eigenes >= 0 ? eigenes : index);
    // The edited part's old amount is already contained in SummeTeile. It has to be taken here,
    // before the user can change it, and the caller must have filled BetragEdit before showing.
    m_teilBetrag = Neu ? 0 : TakeNumber(BetragEdit);
    setWindowTitle(Neu ? QStringLiteral("Neue Splitbuchung") : QStringLiteral("Splitbuchung bearbeiten"));
    HausCBox->setEnabled(KontoArt != 10);
    GesamtLabel->setText(FormatBetrag(GesamtBetrag));
    BetragVerlassen();
    BetragEdit->setFocus();
    m_gezeigt = true;
}

void TOnlSplitEdDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Preparing again then would reset the house and the remembered amount.
    if (!event->spontaneous())
        Vorbereiten();
}

void TOnlSplitEdDlg::HausGewechselt()
{
    // The account was chosen for the previous house. Setting it to 0 makes SpeichernClick refuse
    // until a new one is picked.
    SetKonto(0, QStringLiteral("Bitte ein Konto auswählen."));
}

void TOnlSplitEdDlg::KontoClick()
{
    if (!KontoWaehlen)
        return;
    const int onr = GewaehlterHaus();
    // An unknown house falls back to the kind of a default HausKontext, and without Vars the
    // database is not asked at all.
    const int hausArt = Vars ? HausKontext::laden(MainConnection(), onr).value_or(HausKontext{}).hausArt() : 0;
    const std::optional<TKtoAuswDlg::TErgebnis> e = KontoWaehlen(onr, KontoNr > 0 ? KontoNr : 0, KontoArt, hausArt);
    if (!e)
        return;
    // A position of 0 or more marks a reserve account. The refusal leaves the previous account in
    // place.
    if (e->RLPos >= 0) {
        MsgDlg(QStringLiteral("Ein Rücklagenkonto kann nicht als Konto für eine Splitbuchung gewählt werden. Bitte ein anderes Konto "
                              "auswählen."),
               mtInformation, 0, mbOK);
        return;
    }
    SetKonto(e->KontoNr, e->KontoBez);
}

void TOnlSplitEdDlg::BetragVerlassen()
{
    const double betrag = TakeNumber(BetragEdit);
    // When editing, the old amount is taken out first: with a total of 100, parts of 80 and this
    // part raised from 30 to 50, 50 + 80 - 30 gives 100 entered and 0 remaining. A new part is
    // simply added.
    const double bisher = RoundBetrag(betrag + (Neu ? SummeTeile : SummeTeile - m_teilBetrag));
    BisherLabel->setText(FormatBetrag(bisher));
    VerbleibenLabel->setText(FormatBetrag(RoundBetrag(GesamtBetrag - bisher)));
}

void TOnlSplitEdDlg::SpeichernClick()
{
    // Ctrl+S can arrive while the amount still has the focus, so the typed text is taken over
    // first. An amount that rounds to zero counts as missing; a negative one passes.
    if (RoundBetrag(TakeNumber(BetragEdit)) == 0) {
        MsgDlg(QStringLiteral("Bitte einen Betrag eingeben."), mtInformation, 0, mbOK);
        BetragEdit->setFocus();
        return;
    }
    if (TextCBox->currentText().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
        TextCBox->setFocus();
        return;
    }
    if (KontoNr <= 0) {
        MsgDlg(QStringLiteral("Bitte ein Konto auswählen."), mtInformation, 0, mbOK);
        KontoBtn->setFocus();
        return;
    }
    // The remaining amount is only displayed and plays no part in the decision.
    accept();
}

} // namespace kovaro
