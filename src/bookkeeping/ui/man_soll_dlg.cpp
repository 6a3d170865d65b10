/*
 * Creates a manual target posting for one resident's or owner's account, and on request a bank
 * transfer for a negative amount. The widgets only collect input: m_kern holds the house, account,
 * date and text and does the posting, and the handlers copy input into it and read its labels
 * back. The amount comes from the nested BDlg, which fills the shared OPTeile, or, in the
 * Guthaben/Nachzahlung mode fixed at construction, from a single number field. Vorbereiten must
 * run before the handlers are used, since it creates BDlg and fills the house list.
 */
#include "bookkeeping/ui/man_soll_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "bookkeeping/op_teile.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/number_commit.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"
#include "reports/u1_dm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {


// DM_2 and Vars are dereferenced in the initialiser list, so both must exist before the dialog is
// constructed.
TManSollDlg::TManSollDlg(bool gn, int kontoVorgabe, QWidget* parent)
    : QDialog(parent)
    , m_kern(std::make_unique<ManuelleSollstellung>(MainConnection(), *DM_2, *Vars))
    , m_gn(gn)
    , m_kontoVorgabe(kontoVorgabe)
{
    setObjectName(QStringLiteral("ManSollDlg"));
    setWindowTitle(QStringLiteral("Manuelle Sollstellung"));
    m_kern->Gn = gn;
    // The core gets this lookup as a callback; the result is 0 when U1_DM does not exist.
    m_kern->SevKontoAmDatum = [](int onr, int knr, const QDate& datum) {
        return U1_DM ? U1_DM->GetSEVKontoAtDate(onr, knr, datum) : 0;
    };

    auto* root = new QVBoxLayout(this);
    auto* haus = new QHBoxLayout;
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(380);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, &TManSollDlg::HausGewechselt);
    HausBtn = new QToolButton(this);
    HausBtn->setText(QStringLiteral("..."));
    HausBtn->setToolTip(QStringLiteral("Haus auswählen"));
    connect(HausBtn, &QToolButton::clicked, this, &TManSollDlg::HausClick);
    haus->addWidget(new QLabel(QStringLiteral("Haus:"), this));
    haus->addWidget(HausCBox, 1);
    haus->addWidget(HausBtn);
    root->addLayout(haus);

    SeiteGroup = new QGroupBox(gn ? QStringLiteral("Guthaben/Nachzahlung für einen Bew./Eig.")
                                  : QStringLiteral("Sollstellung für einen Bewohner oder Eigentümer"),
                               this);
    auto* grid = new QGridLayout(SeiteGroup);
    buildKonto(grid);
    buildBetrag(grid);
    grid->setColumnStretch(2, 1);
    root->addWidget(SeiteGroup);
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SollstellenBtn = AddDialogButton(this, buttons, QStringLiteral("&Sollstellen"), QStringLiteral("SollstellenBtn"));
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, buttons, 0)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    connect(SollstellenBtn, &QPushButton::clicked, this, &TManSollDlg::SollstellenClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    buildPopup();

    // KontoWaehlen and HausWaehlen can be replaced, as the click handlers rely only on the
    // optional they return. An empty one means that nothing was chosen, and the handler then
    // changes nothing.
    KontoWaehlen = [](int onr, int knr, int hausArt) -> std::optional<TKtoAuswDlg::TErgebnis> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        // A negative number stands for "no account yet" and is passed on as 0, so nothing invalid
        // is preselected.
        KtoAuswDlg->KontoNr = knr > 0 ? knr : 0;
        KtoAuswDlg->AuswahlArt = 9;
        KtoAuswDlg->SetBaumAnsicht(false);
        if (!KtoAuswDlg->ShowKontenAuswahl(hausArt))
            return std::nullopt;
        return KtoAuswDlg->Ergebnis;
    };
    HausWaehlen = [](int onr) -> std::optional<int> {
        if (!HausAuswDlg)
            return std::nullopt;
        HausAuswDlg()->AktONR = onr;
        HausAuswDlg()->NurWEG = false;
        if (HausAuswDlg()->exec() != QDialog::Accepted)
            return std::nullopt;
        // AktONR works in both directions: it carries the preselected house in and the chosen one
        // out.
        return HausAuswDlg()->AktONR;
    };
    ApplyLookAndFeel(this);
}

TManSollDlg::~TManSollDlg() = default;

void TManSollDlg::buildKonto(QGridLayout* grid)
{
    KontoBtn = new QPushButton(QStringLiteral("&K"), SeiteGroup);
    KontoBtn->setObjectName(QStringLiteral("KontoBtn"));
    KontoBtn->setToolTip(QStringLiteral("Konto des Bewohners/Eigentümers auswählen"));
    connect(KontoBtn, &QPushButton::clicked, this, &TManSollDlg::KontoClick);
    KontoLabel = new QLabel(SeiteGroup);
    KontoLabel->setObjectName(QStringLiteral("KontoLabel"));
    KontoLabel->setMinimumWidth(300);
    SevLabel = new QLabel(QStringLiteral("SE-Vertrag"), SeiteGroup);
    SevLabel->setObjectName(QStringLiteral("SevLabel"));
    SevLabel->hide();
    DatumEdit = new TDatumEdit(SeiteGroup);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setMinimumWidth(120);
    // Also runs when Vorbereiten sets the date by program, so the core follows each change of the
    // field.
    connect(DatumEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_kern->Datum = d; });
    TextEdit = new QLineEdit(SeiteGroup);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMaxLength(37);
    // textEdited is emitted for the user's typing but not for setText. Texts filled in by program
    // therefore leave TextGeaendert alone, and only a real edit marks the text as changed.
    connect(TextEdit, &QLineEdit::textEdited, this, [this] {
        m_kern->TextGeaendert = true;
        m_kern->Text = TextEdit->text();
    });

    grid->addWidget(new QLabel(QStringLiteral("Konto:"), SeiteGroup), 0, 0);
    grid->addWidget(KontoBtn, 0, 1);
    grid->addWidget(KontoLabel, 0, 2);
    grid->addWidget(SevLabel, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Datum der Sollbuchung:"), SeiteGroup), 1, 0);
    grid->addWidget(DatumEdit, 1, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Buchungstext:"), SeiteGroup), 2, 0);
    grid->addWidget(TextEdit, 2, 1, 1, 3);
}

// Creates the widgets of both modes, so other methods can use them without a null check. Only
// those of the current mode go into the layout; the others are hidden, since as children of
// SeiteGroup they would otherwise appear outside it.
void TManSollDlg::buildBetrag(QGridLayout* grid)
{
    BetragCaption = new QLabel(QStringLiteral("Betrag (%1):").arg(Vars ? Vars->GeldSymbol : QString()), SeiteGroup);
    BetragBtn = new QPushButton(QStringLiteral("&Betrag eingeben"), SeiteGroup);
    BetragBtn->setObjectName(QStringLiteral("BetragBtn"));
    connect(BetragBtn, &QPushButton::clicked, this, &TManSollDlg::BetragClick);
    SummeLabel = new QLabel(SeiteGroup);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    GnCaption = new QLabel(QStringLiteral("Guthaben(-)/Nachzahlung:"), SeiteGroup);
    GnBetragEdit = new TNumberEdit(SeiteGroup);
    GnBetragEdit->setObjectName(QStringLiteral("GnBetragEdit"));
    GnBetragEdit->SetEntryRequired(floatingpointvalue);
    GnBetragEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    GnBetragEdit->setMaximumWidth(130);
    connect(GnBetragEdit, &QLineEdit::editingFinished, this, &TManSollDlg::GnBetragVerlassen);
    UeberweisungBtn = new QPushButton(QStringLiteral("&Überweisung erstellen"), SeiteGroup);
    UeberweisungBtn->setObjectName(QStringLiteral("UeberweisungBtn"));
    UeberweisungBtn->setToolTip(QStringLiteral("Wenn Guthaben (-) Überweisung an B/E erstellen"));
    UeberweisungBtn->setEnabled(false);
    connect(UeberweisungBtn, &QPushButton::clicked, this, &TManSollDlg::UeberweisungClick);

    auto* betrag = new QHBoxLayout;
    betrag->addWidget(m_gn ? static_cast<QWidget*>(GnBetragEdit) : BetragBtn);
    betrag->addWidget(SummeLabel);
    betrag->addStretch();
    betrag->addWidget(UeberweisungBtn);
    grid->addWidget(m_gn ? GnCaption : BetragCaption, 3, 0);
    grid->addLayout(betrag, 3, 1, 1, 3);
    (m_gn ? static_cast<QWidget*>(BetragBtn) : GnBetragEdit)->hide();
    (m_gn ? BetragCaption : GnCaption)->hide();
    SummeLabel->setVisible(!m_gn);
}

void TManSollDlg::buildPopup()
{
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    const std::pair<const char*, int> eintraege[] = {{"&Stammdaten", 14},           {"&Kontoauszug", 2}, {"Konten&blatt", 3},
                                                     {"&Mieteinnahmen/Hausgeld", 4}, {"Mahn&liste", 5},   {"&Brief", 12}};
    for (const auto& [text, befehl] : eintraege) {
        // Before C++20 a lambda cannot capture a structured binding, so the command number is
        // copied into a plain variable.
        const int b = befehl;
        Popup->addAction(QString::fromUtf8(text), this, [this, b] { GotoClick(b); });
    }
    // The signal connected below is emitted only under this policy. Its position is relative to
    // the dialog and has to be mapped to the screen for the menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { Popup->popup(mapToGlobal(p)); });
}

void TManSollDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_gezeigt stays true once the dialog has been prepared, so showing it again, or calling
    // Vorbereiten beforehand, does not discard what is already entered.
    if (!event->spontaneous() && !m_gezeigt)
        Vorbereiten();
}

void TManSollDlg::Vorbereiten()
{
    // While this is false, HausGewechselt ignores the index changes caused by clearing and filling
    // the combo box. Otherwise they would reach the core as house changes and disturb the state it
    // is given below.
    m_gezeigt = false;
    // Created once and owned by this dialog as its parent; later calls reuse it.
    if (!BDlg)
        BDlg = new TManSollBDlg(this);
    // OPTeile is the global table that BDlg works on by default, so amounts left from an earlier
    // use have to go before this posting starts.
    OPTeile.Clear();
    BDlg->NeuLaden = true;
    BDlg->Summe = Money();
    // -1 means that no jump is requested; GotoClick replaces it with a command number.
    Vars->GotoBefehl = -1;

    const int aktHaus = Vars->AktObjekt;
    m_kern->Vorbereiten(aktHaus, m_kontoVorgabe);
    QStringList zeilen, nummern;
    int haus = aktHaus;
    const int index = DM_2->FillHausCombo(-1, haus, &zeilen, &nummern);
    // Kept parallel to the combo box rows: entry i is the number of the house in row i, which is
    // how HausGewechselt and HausClick translate between the two.
    m_haeuser.clear();
    for (const QString& n : nummern)
        m_haeuser << n.toInt();
    HausCBox->clear();
    HausCBox->addItems(zeilen);
    const int eigenes = m_haeuser.indexOf(aktHaus);
    // The current house is preselected when it is in the list; otherwise the row proposed by
    // FillHausCombo is taken.
    HausCBox->setCurrentIndex(eigenes >= 0 ? eigenes : index);

    TextEdit->setText(m_kern->Text);
    DatumEdit->setDate(m_kern->Datum);
    kontoZeigen();
    m_gezeigt = true;
}

void TManSollDlg::kontoZeigen()
{
    KontoLabel->setText(m_kern->KontoLabel);
    // The limit itself does not count: 300000 hides the label, 300001 shows it.
    SevLabel->setVisible(m_kern->SevKonto > 300000);
}

// Empties each place that can hold an amount: the shared table, the sum in BDlg and the number
// field. betrag() would otherwise still return the former value in one of the two modes.
void TManSollDlg::betragZuruecksetzen()
{
    OPTeile.Clear();
    BDlg->Summe = Money();
    SummeLabel->clear();
    GnBetragEdit->SetValue(0);
    // Comes after the value is set to 0, so that the field ends up blank instead of showing a
    // zero.
    GnBetragEdit->clear();
    UeberweisungBtn->setEnabled(false);
}

void TManSollDlg::HausGewechselt(int index)
{
    if (!m_gezeigt || index < 0 || index >= m_haeuser.size())
        return;
    m_kern->HausWechsel(m_haeuser.at(index));
    // Payment types belong to a house, so BDlg has to load them again before its next show.
    BDlg->NeuLaden = true;
    kontoZeigen();
    betragZuruecksetzen();
}

void TManSollDlg::HausClick()
{
    if (!HausWaehlen)
        return;
    const std::optional<int> onr = HausWaehlen(m_kern->Haus);
    if (!onr)
        return;
    // The switch goes through the combo box, whose signal runs HausGewechselt. Choosing the house
    // already selected emits no signal and so keeps the amount; a house that is not in the list is
    // ignored.
    const int i = m_haeuser.indexOf(*onr);
    if (i >= 0)
        HausCBox->setCurrentIndex(i);
}

void TManSollDlg::KontoClick()
{
    if (!KontoWaehlen)
        return;
    const std::optional<TKtoAuswDlg::TErgebnis> e = KontoWaehlen(m_kern->Haus, m_kern->Konto, m_kern->HausArt);
    if (!e)
        return;
    // Handed over before KontoGewaehlt, so that the core handles the account with the date shown.
    m_kern->Datum = DatumEdit->date();
    const QString label = e->KontoNrStr.trimmed() + u' ' + e->KontoBez.trimmed();
    // A true result means that the payment types loaded in BDlg no longer fit.
    if (m_kern->KontoGewaehlt(e->KontoNr, label))
        BDlg->NeuLaden = true;
    kontoZeigen();
    // The core may hold another posting text after the choice, so the field is filled from it
    // again.
    TextEdit->setText(m_kern->Text);
}

void TManSollDlg::BetragClick()
{
    // A negative account number means that none is chosen. The selection is then offered right
    // away, and the second test ends the action if the user cancels it.
    if (m_kern->Konto < 0) {
        showInformation(QStringLiteral("Bitte wählen Sie zuerst ein Konto aus."));
        KontoClick();
        if (m_kern->Konto < 0)
            return;
    }
    BDlg->KopfLabel->setText(QStringLiteral("Haus: ") + HausCBox->currentText() + QStringLiteral("    Konto: ") + m_kern->KontoLabel);
    BDlg->Haus = m_kern->Haus;
    BDlg->Konto = m_kern->Konto;
    // Accounts 100000 to 199999 are on the residents' side: 100012 shows the residents' payment
    // types, 200012 the owners'.
    BDlg->BewohnerSeite = m_kern->Konto >= 100000 && m_kern->Konto <= 199999;
    BDlg->VonManSoll = true;
    BDlg->ManSollDatum = DatumEdit->date();
    if (BDlg->exec() != QDialog::Accepted)
        return;
    SummeLabel->setText(FormatBetrag(BDlg->Summe.toDouble()) + u' ');
    // Only a negative sum, a credit, can be transferred: -50,00 enables the button, 0,00 does not.
    UeberweisungBtn->setEnabled(BDlg->Summe < Money());
    KontoBtn->setFocus();
}

void TManSollDlg::GnBetragVerlassen()
{
    UeberweisungBtn->setEnabled(Money::fromDouble(TakeNumber(GnBetragEdit)) < Money());
}

// Picks the amount by mode for both the transfer and the posting. Outside the Guthaben/Nachzahlung
// mode it is the sum last computed in BDlg, which must therefore exist.
Money TManSollDlg::betrag()
{
    return m_gn ? Money::fromDouble(TakeNumber(GnBetragEdit)) : BDlg->Summe;
}

void TManSollDlg::UeberweisungClick()
{
    m_kern->Text = TextEdit->text();
    try {
        // A failure is reported and leaves the dialog open with its input, so the user can try
        // again.
        m_kern->UeberweisungErstellen(betrag(), *Main_DM, Ueberweisung);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Überweisung konnte nicht erstellt werden."), e);
    }
}

void TManSollDlg::SollstellenClick()
{
    // Text and date are taken from the fields once more, so the posting uses what is on screen.
    m_kern->Text = TextEdit->text();
    m_kern->Datum = DatumEdit->date();
    try {
        // The core gets the split by payment type as well as the total. When it returns false or
        // throws, the dialog stays open and nothing is reset.
        if (!m_kern->Sollstellen(OPTeile.Zahlungen(), betrag()))
            return;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gespeichert werden."), e);
        return;
    }
    if (MsgDlg(QStringLiteral("Sollstellung erstellt. Wollen Sie eine weitere manuelle Sollstellung eingeben?"), mtConfirmation, 0,
               mbYesNo) != mrYes) {
        accept();
        return;
    }
    // The core is reset first, because kontoZeigen reads its label and account number afterwards.
    // The house and the list stay as they are for the next posting.
    m_kern->Weitere();
    betragZuruecksetzen();
    kontoZeigen();
    TextEdit->setFocus();
}

// Leaves the jump target in Vars and Enr and closes the dialog. It closes with Accepted just as
// after a posting, so a caller can tell the two apart by GotoBefehl, which is still -1 if no menu
// entry was chosen.
void TManSollDlg::GotoClick(int befehl)
{
    const auto [knr, enr] = ManuelleSollstellung::GotoZiel(m_kern->Konto, m_kern->HausArt, Vars->AktEinheit);
    Vars->GotoBefehl = befehl;
    Vars->GotoKNR = knr;
    Enr = enr;
    accept();
}

} // namespace kovaro
