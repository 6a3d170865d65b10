/*
 * Shows, edits and stores one credit transfer order, with layout and choices that depend on the
 * mode given to the constructor. NewTransfer and EditTransfer hand the order to Laden and then run
 * the dialog through zeigen. m_auftrag is the working copy behind the controls: felderInAuftrag
 * reads the controls into it and felderAusAuftrag writes it back, and the payee handlers make
 * their change between these two steps. SpeichernClick checks and stores the order, and m_anr
 * carries the stored number back to the opener. Pickers and the bank name lookup go through
 * function members that can be replaced.
 */
#include "payments/ui/ueb_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/zeichen_zaehler.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "payments/dtaus.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The payee's bank code as the form shows it: three, three and two digits with blanks between.
const QString kUebBlzMaske = QStringLiteral("999 999 99");

QString uebBetragText(Money betrag)
{
    return betrag.toString();
}

// Empty text and text that Money::parse rejects both give a zero amount. The exception is caught
// here because the callers run inside Qt slots, which must not let one escape.
Money uebBetragAusText(const QString& text)
{
    try {
        return text.trimmed().isEmpty() ? Money() : Money::parse(text);
    } catch (const std::exception&) {
        return Money();
    }
}

QComboBox* uebZweckBox(QWidget* parent, const QString& name, const QStringList* texte)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Without NoInsert, Enter in the editable box would add the typed text to the list of
    // proposals.
    box->setInsertPolicy(QComboBox::NoInsert);
    // At most 27 characters (the counter beside it sets the limit): further keys are swallowed;
    // Backspace always works.
    if (texte)
        for (const QString& t : *texte)
            box->addItem(t.left(kUebZweckLaenge));
    // Qt makes the first item added to an empty box the current one, so the first proposal would
    // stand in the field as if chosen. Index -1 leaves the field empty until Laden or the user
    // fills it.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(260);
    return box;
}

} // namespace

// Builds the four groups first, because the mode block below already uses their controls, and then
// sets the default pickers. Each of these function members is tested for being empty before it is
// called, so a test may replace or clear it.
TUebDlg::TUebDlg(UebModus modus, QWidget* parent) : QDialog(parent), m_modus(modus)
{
    setObjectName(QStringLiteral("UebDlg"));
    setWindowTitle(QStringLiteral("Überweisung"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildAuftraggeber());
    root->addWidget(buildEmpfaenger());
    root->addWidget(buildBetrag());
    root->addWidget(buildZuordnung());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SpeichernBtn = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    AbbruchBtn = AddDialogButton(this, buttons, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_A));
    AddHelpButton(this, buttons, 188);
    root->addLayout(buttons);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TUebDlg::SpeichernClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &TUebDlg::AbbruchClick);

    // An order the caller prepared is paid to the payee it names and assigned where it says.
    if (m_modus == UebModus::Vorgabe) {
        // With the amount read-only, BetragExit returns at once, so the open item named by the
        // prepared order stays in m_auftrag.OP.
        BEBtn->hide();
        LieferantBtn->hide();
        ZuordnungGroup->hide();
        BetragEdit->setReadOnly(true);
    }

    Zeigen = [](TUebDlg& dlg) { return dlg.exec(); };
    // Asks for the house first, since the account picker needs it. Both pickers are shared
    // objects, so their inputs are set anew on each call. With onr 0 the house picker starts at
    // Vars->AktObjekt, with onr 5 at house 5. A cancel in either picker gives nothing.
    KontoWaehlen = [](int onr, int knr) -> std::optional<std::pair<int, int>> {
        if (!HausAuswDlg || !KtoAuswDlg || !Vars)
            return std::nullopt;
        HausAuswDlg()->AktONR = onr > 0 ? onr : Vars->AktObjekt;
        HausAuswDlg()->NurWEG = false;
        if (HausAuswDlg()->exec() != QDialog::Accepted)
            return std::nullopt;
        // Read back after the picker has closed: the user may have chosen another house than the
        // one preset, and the account must come from that one.
        const int haus = HausAuswDlg()->AktONR;
        KtoAuswDlg->Haus = haus;
        KtoAuswDlg->KontoNr = knr > 0 ? knr : 0;
        KtoAuswDlg->AuswahlArt = 9;
        KtoAuswDlg->SetBaumAnsicht(false);
        if (!KtoAuswDlg->ShowKontenAuswahl(Vars->GetHausArt(haus)))
            return std::nullopt;
        return std::pair{haus, KtoAuswDlg->Ergebnis.KontoNr};
    };
    LieferantWaehlen = []() -> std::optional<int> {
        TLiefListDlg* liste = LiefListDlg();
        if (!liste)
            return std::nullopt;
        // The list object outlives this call, so a number left from an earlier use is cleared.
        // Accepting with KNR still 0 then counts as no choice.
        liste->KNR = 0;
        liste->LiefKNR = 0;
        liste->Lieferanten = false;
        liste->OKBtn->setText(QStringLiteral("&Auswahl"));
        const bool ok = liste->exec() == QDialog::Accepted;
        // The shared list gets its usual caption back whether or not a contact was chosen;
        // otherwise its next opener would show "Auswahl".
        liste->OKBtn->setText(QStringLiteral("&Zurück"));
        return ok && liste->KNR > 0 ? std::optional(liste->KNR) : std::nullopt;
    };
    // Gives nothing when the contact cannot be read, the dialog is not accepted, or no account was
    // assigned in it (ZuordnungKNR not above 0). The dialog lives only for this call, so unlike
    // the contact list it needs no resetting afterwards.
    LieferantKontoWaehlen = [this](int lnr) -> std::optional<std::pair<int, int>> {
        const std::optional<LiefSatz> satz = LiefSatz::Lesen(MainConnection(), lnr);
        if (!satz)
            return std::nullopt;
        LiefSatz s = *satz;
        TLiefEdDlg dlg(this);
        dlg.Lieferant = true;
        dlg.HausCBox->addItem(QStringLiteral("Alle Häuser"));
        if (DM_2) {
            QStringList haeuser;
            int akt = Vars ? Vars->AktObjekt : -1;
            DM_2->FillHausList(haeuser, akt, -1);
            dlg.HausCBox->addItems(haeuser);
        }
        dlg.OKBtn->setText(QStringLiteral("A&uswahl"));
        if (dlg.Bearbeiten(s, false) != QDialog::Accepted || dlg.ZuordnungKNR <= 0)
            return std::nullopt;
        return std::pair{dlg.ZuordnungONR, dlg.ZuordnungKNR};
    };
    BankkontoWaehlen = [this](int bankNr) -> std::optional<int> {
        TBankListDlg dlg(this);
        dlg.BankNr = bankNr;
        dlg.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
        // Only a negative number means no account here; 0 is passed on as a choice.
        if (dlg.exec() != QDialog::Accepted || dlg.BankNr < 0)
            return std::nullopt;
        return dlg.BankNr;
    };
    // The name stays empty when there is no U1_DM, and BlzExit then leaves the bank field as it
    // is.
    BankNameZurBlz = [](const QString& blz) {
        QString name;
        if (U1_DM)
            U1_DM->UpdateBankNameFromBLZ(blz, name);
        return name;
    };

    ApplyLookAndFeel(this);
    // The dialog cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

TUebDlg::~TUebDlg() = default;

QWidget* TUebDlg::buildAuftraggeber()
{
    AuftraggeberGroup = new QGroupBox(QStringLiteral("Auftraggeber"), this);
    AuftraggeberGroup->setObjectName(QStringLiteral("AuftraggeberGroup"));
    auto* grid = new QGridLayout(AuftraggeberGroup);
    AuftraggeberCheck = new QCheckBox(QStringLiteral("Auftraggeber"), AuftraggeberGroup);
    AuftraggeberCheck->setObjectName(QStringLiteral("AuftraggeberCheck"));
    // Set before the signal is connected below: the handler reads payee and amount fields that do
    // not exist until buildEmpfaenger and buildBetrag have run.
    AuftraggeberCheck->setChecked(true);
    AuftraggeberLabel = new QLabel(AuftraggeberGroup);
    AuftraggeberLabel->setObjectName(QStringLiteral("AuftraggeberLabel"));
    AuftraggeberLabel->setMinimumWidth(420);
    BankCBox = new QComboBox(AuftraggeberGroup);
    BankCBox->setObjectName(QStringLiteral("BankCBox"));
    BankCBox->setMinimumWidth(420);
    BankkontoBtn = new QPushButton(QStringLiteral("Bankkonto auswählen "), AuftraggeberGroup);
    BankkontoBtn->setObjectName(QStringLiteral("BankkontoBtn"));
    grid->addWidget(AuftraggeberCheck, 0, 0);
    grid->addWidget(AuftraggeberLabel, 0, 1, 1, 2);
    grid->addWidget(BankCBox, 1, 0, 1, 2);
    grid->addWidget(BankkontoBtn, 1, 2);
    grid->setColumnStretch(1, 1);

    // Only printed forms may leave the ordering party to be written by hand; only the bank-code list
    // chooses among the accounts of its code.
    AuftraggeberCheck->setVisible(m_modus == UebModus::Formular);
    const bool proBlz = m_modus == UebModus::DtausBlz;
    BankCBox->setVisible(proBlz);
    BankkontoBtn->setVisible(proBlz);
    connect(AuftraggeberCheck, &QCheckBox::toggled, this, [this] {
        felderInAuftrag();
        FillAuftraggeber();
    });
    // The signal activated comes only from a choice by the user, not from setCurrentIndex, so
    // Laden can select an entry without running this. UebBankNr must change before
    // FillAuftraggeber, which passes it on, and the account of the former bank is dropped first.
    connect(BankCBox, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= m_blzBanken.size())
            return;
        felderInAuftrag();
        UebBankNr = m_blzBanken[i].nr;
        m_auftrag.AgeberKonto.clear();
        FillAuftraggeber();
    });
    connect(BankkontoBtn, &QPushButton::clicked, this, [this] {
        if (!BankkontoWaehlen)
            return;
        const std::optional<int> nr = BankkontoWaehlen(UebBankNr);
        if (!nr)
            return;
        // Only an account that is also in m_blzBanken is taken over; with any other number the
        // loop finds nothing and the order keeps its bank. As setCurrentIndex does not send
        // activated, the steps of the handler above are repeated here.
        for (int i = 0; i < m_blzBanken.size(); ++i)
            if (m_blzBanken[i].nr == *nr) {
                BankCBox->setCurrentIndex(i);
                felderInAuftrag();
                UebBankNr = *nr;
                m_auftrag.AgeberKonto.clear();
                FillAuftraggeber();
            }
    });
    return AuftraggeberGroup;
}

QWidget* TUebDlg::buildEmpfaenger()
{
    auto* box = new QGroupBox(QStringLiteral("Empfänger"), this);
    auto* grid = new QGridLayout(box);
    EmpfEdit = new QLineEdit(box);
    EmpfEdit->setObjectName(QStringLiteral("EmpfEdit"));
    EmpfEdit->setMaxLength(50);
    EmpfKontoEdit = new QLineEdit(box);
    EmpfKontoEdit->setObjectName(QStringLiteral("EmpfKontoEdit"));
    EmpfKontoEdit->setMaxLength(16);
    EmpfBlzEdit = new QLineEdit(box);
    EmpfBlzEdit->setObjectName(QStringLiteral("EmpfBlzEdit"));
    SetEditMask(EmpfBlzEdit, kUebBlzMaske);
    EmpfBlzEdit->setMaximumWidth(110);
    EmpfBankEdit = new QLineEdit(box);
    EmpfBankEdit->setObjectName(QStringLiteral("EmpfBankEdit"));
    EmpfBankEdit->setMaxLength(50);

    // The type of the current house sets caption and tooltip: 0 offers residents, 1 owners, any
    // other value both. Without Vars the type counts as 2, so the button reads "B/E".
    const int art = Vars ? Vars->GetHausArt(Vars->AktObjekt) : 2;
    BEBtn = new QPushButton(art == 0 ? QStringLiteral("&Bew.") : art == 1 ? QStringLiteral("&Eig.") : QStringLiteral("&B/E"), box);
    BEBtn->setObjectName(QStringLiteral("BEBtn"));
    BEBtn->setToolTip(art == 0   ? QStringLiteral("Bewohner auswählen")
                      : art == 1 ? QStringLiteral("Eigentümer auswählen")
                                 : QStringLiteral("Bewohner/Eigentümer auswählen"));
    LieferantBtn = new QPushButton(QStringLiteral("&Lieferant"), box);
    LieferantBtn->setObjectName(QStringLiteral("LieferantBtn"));
    LieferantBtn->setToolTip(QStringLiteral("Lieferant oder Kontakt auswählen"));

    grid->addWidget(new QLabel(QStringLiteral("Empfänger:"), box), 0, 0);
    grid->addWidget(EmpfEdit, 0, 1, 1, 3);
    auto* wahl = new QHBoxLayout;
    wahl->addWidget(BEBtn);
    wahl->addWidget(LieferantBtn);
    grid->addLayout(wahl, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Konto-Nr.:"), box), 1, 0);
    grid->addWidget(EmpfKontoEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("BLZ:"), box), 1, 2, Qt::AlignRight);
    grid->addWidget(EmpfBlzEdit, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Kreditinstitut:"), box), 2, 0);
    grid->addWidget(EmpfBankEdit, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(BEBtn, &QPushButton::clicked, this, &TUebDlg::BEClick);
    connect(LieferantBtn, &QPushButton::clicked, this, &TUebDlg::LieferantClick);
    connect(EmpfBlzEdit, &QLineEdit::editingFinished, this, &TUebDlg::BlzExit);
    return box;
}

QWidget* TUebDlg::buildBetrag()
{
    auto* box = new QGroupBox(QStringLiteral("Betrag und Verwendungszweck"), this);
    auto* grid = new QGridLayout(box);
    BetragEdit = new QLineEdit(box);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    BetragEdit->setMaximumWidth(130);
    WaehrungLabel = new QLabel(Vars ? Vars->GeldSymbol : QString(), box);
    DatumEdit = new TDatumEdit(box);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setMinimumWidth(120);
    InstallEnterToNextControl(DatumEdit);
    // The proposals are copied into the boxes here, once. Without Vars or its text lists the boxes
    // stay empty but can still be typed in.
    VZweck1CBox = uebZweckBox(box, QStringLiteral("VZweck1CBox"), Vars && Vars->AusgabeTexte ? Vars->AusgabeTexte.get() : nullptr);
    VZweck2CBox = uebZweckBox(box, QStringLiteral("VZweck2CBox"), Vars && Vars->EinnahmeTexte ? Vars->EinnahmeTexte.get() : nullptr);

    auto* betrag = new QHBoxLayout;
    betrag->addWidget(BetragEdit);
    betrag->addWidget(WaehrungLabel);
    betrag->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Betrag:"), box), 0, 0);
    grid->addLayout(betrag, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), box), 0, 2, Qt::AlignRight);
    grid->addWidget(DatumEdit, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Verwendungszweck:"), box), 1, 0);
    grid->addWidget(VZweck1CBox, 1, 1, 1, 3);
    grid->addWidget(VZweck2CBox, 2, 1, 1, 3);
    // The bank file takes 27 characters a line: the window counts them while they are typed.
    grid->addWidget(new ZeichenZaehler(VZweck1CBox->lineEdit(), kUebZweckLaenge, kDtausZweckZeile, box), 1, 4);
    grid->addWidget(new ZeichenZaehler(VZweck2CBox->lineEdit(), kUebZweckLaenge, kDtausZweckZeile, box), 2, 4);
    grid->setColumnStretch(1, 1);
    connect(BetragEdit, &QLineEdit::editingFinished, this, &TUebDlg::BetragExit);
    return box;
}

QWidget* TUebDlg::buildZuordnung()
{
    ZuordnungGroup = new QGroupBox(QStringLiteral("Umsatz zuordnen zu:"), this);
    ZuordnungGroup->setObjectName(QStringLiteral("ZuordnungGroup"));
    auto* row = new QHBoxLayout(ZuordnungGroup);
    ZuordnungLabel = new QLabel(ZuordnungGroup);
    ZuordnungLabel->setObjectName(QStringLiteral("ZuordnungLabel"));
    row->addWidget(ZuordnungLabel, 1);
    return ZuordnungGroup;
}

// Keeps the box and m_blzBanken in step: entry i of one is entry i of the other, which the bank
// handlers and Laden rely on. In mode DtausBlz it has to be called before Laden, which picks the
// ordering bank from this list.
void TUebDlg::SetBlzBanken(const QList<UebBankZeile>& banken)
{
    m_blzBanken = banken;
    BankCBox->clear();
    for (const UebBankZeile& b : banken)
        BankCBox->addItem(b.text);
}

// Overwrites every input field, so a caller that wants to keep what was typed runs felderInAuftrag
// first. The ordering party is not shown here; that is left to FillAuftraggeber.
void TUebDlg::felderAusAuftrag()
{
    EmpfEdit->setText(m_auftrag.Empf);
    EmpfKontoEdit->setText(m_auftrag.EmpfKonto);
    EmpfBlzEdit->setText(m_auftrag.EmpfBlz);
    EmpfBankEdit->setText(m_auftrag.EmpfBank);
    // Remembers the exact text put into the field. BetragExit compares against it to tell an
    // edited amount from one the user merely tabbed through.
    m_betragText = uebBetragText(m_auftrag.Betrag);
    BetragEdit->setText(m_betragText);
    // An order without a valid date is shown with today's, and the next felderInAuftrag writes
    // that date into the order.
    DatumEdit->setDate(m_auftrag.Datum.isValid() ? m_auftrag.Datum : QDate::currentDate());
    VZweck1CBox->setEditText(m_auftrag.VZweck1);
    VZweck2CBox->setEditText(m_auftrag.VZweck2);
    zuordnungZeigen();
}

// Covers only what has an input field. Anr, BankNr, OP, Onr and Knr live in m_auftrag alone and
// pass through untouched. Purpose lines are cut to kUebZweckLaenge, so a longer text set by code
// cannot get into the order.
void TUebDlg::felderInAuftrag()
{
    m_auftrag.Empf = EmpfEdit->text().trimmed();
    m_auftrag.EmpfKonto = EmpfKontoEdit->text().trimmed();
    // The bank code keeps the blanks of its mask; one without digits is empty.
    const QString blz = EmpfBlzEdit->text();
    m_auftrag.EmpfBlz = blz.trimmed().isEmpty() ? QString() : blz.trimmed();
    m_auftrag.EmpfBank = EmpfBankEdit->text().trimmed();
    m_auftrag.Betrag = uebBetragAusText(BetragEdit->text());
    m_auftrag.Datum = DatumEdit->date();
    m_auftrag.VZweck1 = VZweck1CBox->currentText().left(kUebZweckLaenge);
    m_auftrag.VZweck2 = VZweck2CBox->currentText().left(kUebZweckLaenge);
}

// Not const, because it first brings m_auftrag up to date with the controls; the result includes
// edits that are not saved yet.
UebAuftrag TUebDlg::Auftrag()
{
    felderInAuftrag();
    return m_auftrag;
}

void TUebDlg::zuordnungZeigen()
{
    ZuordnungLabel->setText(UebZuordnungsZeile(MainConnection(), m_auftrag.Onr, m_auftrag.Knr));
}

void TUebDlg::Laden(const UebAuftrag& auftrag)
{
    m_auftrag = auftrag;
    // For a stored order the list is searched for its bank: with accounts 12, 15 and 20 and BankNr
    // 15 the index becomes 1 and UebBankNr 15. A new order, or a bank not in the list, gets index
    // 0. With an empty list UebBankNr keeps its value.
    if (m_modus == UebModus::DtausBlz) {
        // A new order starts with the first account of the code, an edited one with its own bank.
        int index = 0;
        if (m_auftrag.Anr > 0)
            for (int i = 0; i < m_blzBanken.size(); ++i)
                if (m_blzBanken[i].nr == m_auftrag.BankNr)
                    index = i;
        if (!m_blzBanken.isEmpty()) {
            BankCBox->setCurrentIndex(index);
            UebBankNr = m_blzBanken[index].nr;
        }
    } else if (m_auftrag.Anr > 0) {
        AuftraggeberCheck->setChecked(!m_auftrag.AgeberKonto.trimmed().isEmpty());
    }
    felderAusAuftrag();
    FillAuftraggeber();
}

// Lets FuelleAuftraggeber fill the ordering party in m_auftrag from the mode, the check box and
// UebBankNr, then shows the result. UebBankNr must therefore be right before the call.
void TUebDlg::FillAuftraggeber()
{
    FuelleAuftraggeber(MainConnection(), m_auftrag, m_modus, AuftraggeberCheck->isChecked(), UebBankNr);
    AuftraggeberLabel->setText(AuftraggeberZeile(m_auftrag));
}

bool TUebDlg::zeigen()
{
    // Reset before showing, so that closing the window by any way other than a successful save
    // leaves -1 and not the number of an earlier order.
    m_anr = -1;
    return Zeigen && Zeigen(*this) == QDialog::Accepted;
}

bool TUebDlg::NewTransfer()
{
    UebAuftrag a;
    a.Datum = QDate::currentDate();
    // In mode DtausBlz the bank stays 0 here, since Laden takes the first account of the list as
    // the ordering bank.
    a.BankNr = m_modus == UebModus::DtausBlz ? 0 : UebBankNr;
    Laden(a);
    return zeigen();
}

// A bank number in the prepared order replaces UebBankNr; without one the present value stays.
// With UebBankNr 3, a BankNr of 5 gives 5 and a BankNr of 0 leaves 3. The number returned is the
// one SpeichernClick put into m_anr.
int TUebDlg::NewTransfer(const UeberweisungsVorgabe& vorgabe)
{
    UebBankNr = vorgabe.BankNr > 0 ? vorgabe.BankNr : UebBankNr;
    Laden(UebAuftrag::ausVorgabe(vorgabe, QDate::currentDate()));
    return zeigen() ? m_anr : -1;
}

// Returns false without showing anything when there is no order with this number. The order's own
// bank becomes the ordering bank before Laden runs, except in mode DtausBlz, where Laden looks it
// up in the account list.
bool TUebDlg::EditTransfer(int anr)
{
    const std::optional<UebAuftrag> a = LeseUebAuftrag(MainConnection(), anr);
    if (!a)
        return false;
    if (m_modus != UebModus::DtausBlz && a->BankNr > 0)
        UebBankNr = a->BankNr;
    Laden(*a);
    return zeigen();
}

// A failed check or a database error returns before accept, so the dialog stays open with
// everything typed and the user can correct it or try again.
void TUebDlg::SpeichernClick()
{
    felderInAuftrag();
    if (const std::optional<QString> fehler = PruefeUebAuftrag(m_auftrag, m_modus)) {
        showInformation(*fehler);
        return;
    }
    try {
        // Saved on a copy: a new order's number and defaults count only once it is committed.
        db::Connection& conn = MainConnection();
        db::UnitOfWork einheit(conn);
        UebAuftrag auftrag = m_auftrag;
        const int anr = SpeichereUebAuftrag(conn, auftrag, Vars ? Vars->GeldSymbol : QString());
        einheit.commit();
        // Reached only after the commit. After a failed save m_auftrag still has its former Anr,
        // so a new order is again saved as a new one on the next attempt.
        m_auftrag = auftrag;
        m_anr = anr;
    } catch (const db::DbError& e) {
        m_anr = -1;
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Überweisung konnte nicht gespeichert werden."), e);
        return;
    }
    accept();
}

void TUebDlg::AbbruchClick()
{
    m_anr = -1;
    reject();
}

void TUebDlg::BEClick()
{
    if (!KontoWaehlen)
        return;
    const std::optional<std::pair<int, int>> wahl = KontoWaehlen(m_auftrag.Onr, m_auftrag.Knr);
    if (!wahl)
        return;
    // Done after the choice, so a cancelled picker changes nothing, and before the payee is
    // replaced, because felderAusAuftrag rewrites all fields and would otherwise put old values
    // over a typed amount or purpose.
    felderInAuftrag();
    EmpfaengerAusKonto(MainConnection(), m_auftrag, wahl->first, wahl->second);
    felderAusAuftrag();
}

void TUebDlg::LieferantClick()
{
    if (!LieferantWaehlen)
        return;
    const std::optional<int> lnr = LieferantWaehlen();
    if (!lnr)
        return;
    felderInAuftrag();
    db::Connection& conn = MainConnection();
    EmpfaengerAusLieferant(conn, m_auftrag, *lnr);
    const QList<std::pair<int, int>> links = LieferantZuordnungen(conn, *lnr);
    // A single link, say house 3 with account 4711, is assigned without asking. With none or
    // several, a message says which case it is and the contact dialog offers the choice.
    // Cancelling that dialog still keeps the payee data already taken from the contact.
    if (links.size() == 1) {
        m_auftrag.Onr = links.first().first;
        m_auftrag.Knr = links.first().second;
    } else {
        showInformation(links.isEmpty() ? UebLieferantOhneKonto() : UebLieferantMehrereKonten());
        if (LieferantKontoWaehlen)
            if (const std::optional<std::pair<int, int>> wahl = LieferantKontoWaehlen(*lnr)) {
                m_auftrag.Onr = wahl->first;
                m_auftrag.Knr = wahl->second;
            }
    }
    felderAusAuftrag();
}

// An unchanged text returns early and keeps the open item. Otherwise the amount is parsed and
// written back in its standard form, which also becomes the new text to compare with; input that
// cannot be read turns into zero.
void TUebDlg::BetragExit()
{
    if (BetragEdit->isReadOnly() || BetragEdit->text() == m_betragText)
        return;
    m_auftrag.OP = 0;
    m_auftrag.Betrag = uebBetragAusText(BetragEdit->text());
    m_betragText = uebBetragText(m_auftrag.Betrag);
    BetragEdit->setText(m_betragText);
}

void TUebDlg::BlzExit()
{
    if (!BankNameZurBlz || EmpfBlzEdit->text().trimmed().isEmpty())
        return;
    const QString name = BankNameZurBlz(EmpfBlzEdit->text());
    // A code without a known name leaves the bank field alone, so a name typed by hand is not
    // wiped.
    if (!name.isEmpty())
        EmpfBankEdit->setText(name);
}

} // namespace kovaro
