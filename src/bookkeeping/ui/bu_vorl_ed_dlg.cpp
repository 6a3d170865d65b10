/*
 * Edits one stored posting template, with either a single account or a debit and credit pair.
 * Laden keeps the whole template in m_v and shows its editable parts; Vorlage lays the controls'
 * contents over a copy of it, and SpeichernClick writes that result in one unit of work. House and
 * accounts are read-only edits filled through the callbacks HausWahl and KontoWahl, which by
 * default open the shared selection dialogs.
 */
#include "bookkeeping/ui/bu_vorl_ed_dlg.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

QPushButton* pickKnopf(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFixedWidth(40);
    return b;
}

} // namespace

TBuVorlEdDlg::TBuVorlEdDlg(bool doppelt, QWidget* parent) : QDialog(parent), m_doppelt(doppelt)
{
    setObjectName(QStringLiteral("BuVorlEdDlg"));
    setWindowTitle(QStringLiteral("Buchungsvorlage ändern"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // Grid row counter; the last widget placed in a row advances it.
    int z = 0;
    HausEdit = new QLineEdit(this);
    HausEdit->setReadOnly(true);
    HausEdit->setFixedWidth(60);
    auto* hausBtn = pickKnopf(QStringLiteral("&H"), this);
    g->addWidget(new QLabel(QStringLiteral("Haus:"), this), z, 0);
    g->addWidget(HausEdit, z, 1);
    g->addWidget(hausBtn, z++, 2, Qt::AlignLeft);
    KontoSLabel = new QLabel(doppelt ? QStringLiteral("Konto (S):") : QStringLiteral("Konto:"), this);
    KontoSEdit = new QLineEdit(this);
    KontoSEdit->setReadOnly(true);
    KontoSEdit->setFixedWidth(100);
    auto* kontoSBtn = pickKnopf(QStringLiteral("&K"), this);
    g->addWidget(KontoSLabel, z, 0);
    g->addWidget(KontoSEdit, z, 1);
    g->addWidget(kontoSBtn, z++, 2, Qt::AlignLeft);
    KontoHLabel = new QLabel(QStringLiteral("Konto (H):"), this);
    KontoHEdit = new QLineEdit(this);
    KontoHEdit->setReadOnly(true);
    KontoHEdit->setFixedWidth(100);
    KontoHBtn = pickKnopf(QStringLiteral("&K"), this);
    g->addWidget(KontoHLabel, z, 0);
    g->addWidget(KontoHEdit, z, 1);
    g->addWidget(KontoHBtn, z++, 2, Qt::AlignLeft);
    // The credit controls exist in both modes and are merely hidden for a single account, so Laden
    // can fill them without asking for the mode.
    for (QWidget* w : {static_cast<QWidget*>(KontoHLabel), static_cast<QWidget*>(KontoHEdit), static_cast<QWidget*>(KontoHBtn)})
        w->setVisible(doppelt);
    TextEdit = new QLineEdit(this);
    TextEdit->setMaxLength(70);
    TextEdit->setMinimumWidth(380);
    g->addWidget(new QLabel(QStringLiteral("Text:"), this), z, 0);
    g->addWidget(TextEdit, z++, 1, 1, 3);
    BetragEdit = new QLineEdit(this);
    BetragEdit->setFixedWidth(120);
    BetragEdit->setAlignment(Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Betrag:"), this), z, 0);
    auto* betrag = new QHBoxLayout;
    betrag->addWidget(BetragEdit);
    betrag->addWidget(new QLabel(Vars ? Vars->GeldSymbol : QStringLiteral("€"), this));
    betrag->addStretch();
    g->addLayout(betrag, z++, 1, 1, 3);
    MwstCBox = new QComboBox(this);
    MwstCBox->setFixedWidth(100);
    // m_saetze runs parallel to the combo: the rate for i = 1 is at index 0 in both. The rates are
    // held as fractions and become percentages here, so 0.19 turns into 19. Without Vars all eight
    // entries are 0.
    for (int i = 1; i <= 8; ++i) {
        const double satz = Vars ? Vars->MwstSatz[size_t(i)] * 100 : 0;
        m_saetze << satz;
        MwstCBox->addItem(FormatFloat(QStringLiteral("0.00"), satz));
    }
    g->addWidget(new QLabel(QStringLiteral("Mwst.:"), this), z, 0);
    g->addWidget(MwstCBox, z++, 1);
    g->setColumnStretch(3, 1);
    root->addLayout(g);
    root->addStretch(1);
    SpeichernBtn = AddSaveCancelRow(this, root);

    // AktONR carries the house in both directions: the preset before exec, the choice after it. An
    // empty result means cancelled or no dialog available, and the caller then changes nothing.
    HausWahl = [](int onr) -> std::optional<int> {
        if (!HausAuswDlg)
            return std::nullopt;
        HausAuswDlg()->AktONR = onr;
        // The dialog is shared, so the flag is set on each call and does not depend on an earlier
        // user.
        HausAuswDlg()->NurWEG = false;
        if (HausAuswDlg()->exec() != QDialog::Accepted)
            return std::nullopt;
        return HausAuswDlg()->AktONR;
    };
    KontoWahl = [](int onr, int art) -> std::optional<QString> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        KtoAuswDlg->AuswahlArt = art;
        KtoAuswDlg->KontoNr = 0;
        // Hidden for this selection only. The panel is shown again before the result is tested, so
        // a cancel cannot leave the shared dialog without it.
        KtoAuswDlg->BearbeitenPanel->hide();
        // The selection needs the kind of house; if the house cannot be loaded, a default
        // HausKontext supplies it.
        const bool ok = KtoAuswDlg->ShowKontenAuswahl(HausKontext::laden(MainConnection(), onr).value_or(HausKontext{}).hausArt());
        KtoAuswDlg->BearbeitenPanel->show();
        if (!ok)
            return std::nullopt;
        return KtoAuswDlg->Ergebnis.KontoNrStr;
    };

    connect(hausBtn, &QPushButton::clicked, this, &TBuVorlEdDlg::HausClick);
    connect(kontoSBtn, &QPushButton::clicked, this, &TBuVorlEdDlg::KontoSClick);
    connect(KontoHBtn, &QPushButton::clicked, this, &TBuVorlEdDlg::KontoHClick);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TBuVorlEdDlg::SpeichernClick);
    ApplyLookAndFeel(this);
}

// The copy in m_v also carries the fields that have no control here, such as Einnahme, and the
// values Vorlage falls back on.
void TBuVorlEdDlg::Laden(const Buchungsvorlage& v)
{
    m_v = v;
    HausEdit->setText(QString::number(v.Onr));
    KontoSEdit->setText(v.KontoStr);
    KontoHEdit->setText(v.KontoStrH);
    TextEdit->setText(v.Text);
    // A template without an amount shows an empty edit, which differs from a stored amount of
    // zero.
    BetragEdit->setText(v.Betrag ? FormatFloat(QStringLiteral("#,##0.00"), v.Betrag->toDecimal()) : QString());
    MwstCBox->setCurrentIndex(MwstIndex(m_saetze, v.Mwst));
}

// Builds the template from the controls without changing m_v, so it can be called repeatedly.
Buchungsvorlage TBuVorlEdDlg::Vorlage() const
{
    Buchungsvorlage v = m_v;
    v.Onr = HausEdit->text().toInt();
    v.KontoStr = KontoSEdit->text();
    v.KontoStrH = m_doppelt ? KontoHEdit->text() : QString();
    v.Text = TextEdit->text();
    // An empty edit means no amount, so the loaded one is dropped first.
    v.Betrag.reset();
    if (!BetragEdit->text().trimmed().isEmpty()) {
        try {
            v.Betrag = Money::parse(BetragEdit->text());
        } catch (const std::exception&) {
            // Text that is not a number keeps the loaded amount: with 50 loaded, "abc" still gives
            // 50.
            v.Betrag = m_v.Betrag;
        }
    }
    // With no rate selected the loaded rate stays. Otherwise it comes from m_saetze and not from
    // the displayed text, which is rounded to two decimals.
    if (MwstCBox->currentIndex() >= 0)
        v.Mwst = m_saetze.value(MwstCBox->currentIndex());
    return v;
}

void TBuVorlEdDlg::HausClick()
{
    if (!HausWahl)
        return;
    if (const std::optional<int> onr = HausWahl(HausEdit->text().toInt()))
        HausEdit->setText(QString::number(*onr));
}

void TBuVorlEdDlg::KontoSClick()
{
    if (!KontoWahl)
        return;
    // Selects which accounts KontoWahl offers: 0 for a template with two accounts, otherwise 6 if
    // Einnahme is set and 2 if not.
    const int art = m_doppelt ? 0 : (m_v.Einnahme ? 6 : 2);
    if (const std::optional<QString> k = KontoWahl(HausEdit->text().toInt(), art))
        KontoSEdit->setText(*k);
}

void TBuVorlEdDlg::KontoHClick()
{
    if (!KontoWahl)
        return;
    // The credit account exists only in the two-account mode, so the selection kind is fixed at 0,
    // as for the debit side there.
    if (const std::optional<QString> k = KontoWahl(HausEdit->text().toInt(), 0))
        KontoHEdit->setText(*k);
}

void TBuVorlEdDlg::SpeichernClick()
{
    // Must precede Vorlage: with a rate selected, the first entry is saved in place of the loaded
    // rate.
    if (MwstCBox->currentIndex() < 0)
        MwstCBox->setCurrentIndex(0);
    const Buchungsvorlage v = Vorlage();
    try {
        // Declared inside the try block, so the unit of work has already ended when the handler
        // shows its message. The dialog then stays open with the entries intact for another
        // attempt.
        db::UnitOfWork einheit(MainConnection());
        AendereVorlage(MainConnection(), v);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Vorlage konnte nicht gespeichert werden."), e);
        return;
    }
    accept();
}

} // namespace kovaro
