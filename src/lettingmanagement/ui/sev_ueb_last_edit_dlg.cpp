/*
 * Lets the user correct amount and purpose of a single transfer or debit order and look up or edit
 * the payee's master data. The caller fills the dialog with Setze, runs it, and after OK reads the
 * result back through Betrag, Zweck and Empfaenger; nothing is written to the order here. The
 * edited payee lives in m_empf, and the labels are merely a view of it, refreshed by
 * zeigeEmpfaenger. A helper outside the class picks the master data dialog by payee kind and
 * reports the chosen record number back.
 */
#include "lettingmanagement/ui/sev_ueb_last_edit_dlg.h"

#include "bookkeeping/ui/bank_ed_dlg.h"
#include "foundation/format_mask.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "lettingmanagement/sev_man_soll.h"
#include "masterdata/eig_adressen.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The program's master data dialogs by payee kind.
bool sevStammdatenDialog(QWidget* parent, int art, int& id)
{
    // The number goes in and out through id. It is changed in the supplier and guarantor branch
    // alone, and there not before a valid choice was confirmed, so after false the caller still
    // holds the old number.
    switch (art) {
    case sev::GkVerwalter: {
        std::optional<ManagerRecord> r = Managers::load(MainConnection(), id);
        // A record that does not exist ends the call quietly with false, as if the user had
        // cancelled.
        if (!r)
            return false;
        TVerwDatenDlg dlg(parent);
        return dlg.Edit(*r, false) == QDialog::Accepted;
    }
    case sev::GkWeg: {
        TBankEdDlg dlg(parent);
        return dlg.EditBank(id);
    }
    case sev::GkEigentuemer: {
        std::optional<EigAdresse> a = EigAdresse::Lesen(MainConnection(), id);
        if (!a)
            return false;
        TEigEditDlg dlg(parent);
        return dlg.Bearbeiten(*a, true) == QDialog::Accepted;
    }
    case sev::GkLieferant:
    case sev::GkGarantiegeber: {
        // The address list is one shared dialog reached through a hook, so every field it reads
        // has to be set anew before exec; values from its last use would otherwise remain.
        if (!LiefListDlg)
            return false;
        const bool lieferant = art == sev::GkLieferant;
        LiefListDlg()->Lieferanten = lieferant;
        LiefListDlg()->VorgabeHaus = -1;
        // One of the two numbers carries the preselection and the other is zeroed. With kind
        // GkLieferant and id 42, LiefKNR is 42 and KNR is 0; for GkGarantiegeber it is the
        // reverse.
        LiefListDlg()->KNR = lieferant ? 0 : id;
        LiefListDlg()->LiefKNR = lieferant ? id : 0;
        LiefListDlg()->OKBtn->setText(QStringLiteral("&Auswahl"));
        if (LiefListDlg()->exec() != QDialog::Accepted)
            return false;
        const int gewaehlt = lieferant ? LiefListDlg()->LiefKNR : LiefListDlg()->KNR;
        // OK without a usable record leaves 0 or less in the field and counts as no choice.
        if (gewaehlt <= 0)
            return false;
        id = gewaehlt;
        return true;
    }
    default: return false;
    }
}

} // namespace

TSEVUebLastEditDlg::TSEVUebLastEditDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SEVUebLastEditDlg"));
    setWindowTitle(QStringLiteral("Überweisung"));
    auto* root = new QVBoxLayout(this);

    auto* ageber = new QGroupBox(QStringLiteral("Auftraggeber"), this);
    auto* ag = new QVBoxLayout(ageber);
    AuftraggeberLabel = new QLabel(ageber);
    AuftraggeberLabel->setObjectName(QStringLiteral("AuftraggeberLabel"));
    // Plain text keeps Qt from reading characters such as < in a name as markup; the payee labels
    // below do the same.
    AuftraggeberLabel->setTextFormat(Qt::PlainText);
    ag->addWidget(AuftraggeberLabel);
    root->addWidget(ageber);

    EmpfGroup = new QGroupBox(QStringLiteral("Empfänger"), this);
    auto* eg = new QGridLayout(EmpfGroup);
    NameLabel = new QLabel(EmpfGroup);
    KontoLabel = new QLabel(EmpfGroup);
    BlzLabel = new QLabel(EmpfGroup);
    BankLabel = new QLabel(EmpfGroup);
    for (QLabel* l : {NameLabel, KontoLabel, BlzLabel, BankLabel}) {
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(220);
    }
    eg->addWidget(NameLabel, 0, 0, 1, 2);
    eg->addWidget(new QLabel(QStringLiteral("Konto-Nr."), EmpfGroup), 1, 0);
    eg->addWidget(KontoLabel, 1, 1);
    eg->addWidget(new QLabel(QStringLiteral("Bankleitzahl"), EmpfGroup), 2, 0);
    eg->addWidget(BlzLabel, 2, 1);
    eg->addWidget(new QLabel(QStringLiteral("Bei Kreditinstitut"), EmpfGroup), 3, 0);
    eg->addWidget(BankLabel, 3, 1);
    StammdatenBtn = new QPushButton(QStringLiteral("Stammdaten"), EmpfGroup);
    StammdatenBtn->setObjectName(QStringLiteral("StammdatenBtn"));
    // Without this, Enter in the dialog could press this button, because push buttons in a QDialog
    // are auto-default.
    StammdatenBtn->setAutoDefault(false);
    eg->addWidget(StammdatenBtn, 0, 2, Qt::AlignRight);
    eg->setColumnStretch(1, 1);
    root->addWidget(EmpfGroup);

    auto* daten = new QGroupBox(this);
    auto* dg = new QGridLayout(daten);
    BetragEdit = new QLineEdit(daten);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    BetragEdit->setMaximumWidth(140);
    InstallEnterToNextControl(BetragEdit);
    ZweckEdit = new QLineEdit(daten);
    ZweckEdit->setObjectName(QStringLiteral("ZweckEdit"));
    ZweckEdit->setMaxLength(56);
    ZweckEdit->setMinimumWidth(420);
    InstallEnterToNextControl(ZweckEdit);
    dg->addWidget(new QLabel(QStringLiteral("Betrag:"), daten), 0, 0);
    auto* betragZeile = new QHBoxLayout;
    betragZeile->addWidget(BetragEdit);
    betragZeile->addWidget(new QLabel(Vars ? Vars->GeldSymbol : QStringLiteral("EUR"), daten));
    betragZeile->addStretch();
    dg->addLayout(betragZeile, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Verwendungszweck (max. 54 Zeichen)"), daten), 1, 0, 1, 2);
    dg->addWidget(ZweckEdit, 2, 0, 1, 2);
    root->addWidget(daten);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    QPushButton* speichern = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"));
    AddCancelButton(this, knoepfe);
    // The help topic follows the order kind.
    auto* hilfe = makeDialogButton(this, QStringLiteral("&Hilfe"), QKeySequence(Qt::Key_F1));
    hilfe->setObjectName(QStringLiteral("HelpBtn"));
    // The flag is read at the click, not at construction, so the topic fits the order that Setze
    // passed in later: 497 for a transfer, 498 for a debit.
    connect(hilfe, &QPushButton::clicked, this, [this] { showHelpTopic(m_ueberweisung ? 497 : 498); });
    knoepfe->addWidget(hilfe);
    root->addLayout(knoepfe);

    StammdatenBearbeiten = [this](int art, int& id) { return sevStammdatenDialog(this, art, id); };
    connect(speichern, &QPushButton::clicked, this, &TSEVUebLastEditDlg::SpeichernClick);
    connect(StammdatenBtn, &QPushButton::clicked, this, &TSEVUebLastEditDlg::StammdatenClick);
    ApplyLookAndFeel(this);
    KleinsteGroesseSetzen(this, sizeHint());
}

// Can be called again for another order, since it overwrites every field that depends on the
// order.
void TSEVUebLastEditDlg::Setze(bool ueberweisung, const QString& auftraggeber, const sev::Gegenkonto& empfaenger, Money betrag,
                               const QString& zweck)
{
    m_ueberweisung = ueberweisung;
    setWindowTitle(ueberweisung ? QStringLiteral("Überweisung") : QStringLiteral("Lastschrift"));
    EmpfGroup->setTitle((ueberweisung ? QStringLiteral("Empfänger") : QStringLiteral("Zahlungspflichtiger")) +
                        sev::gegenkontoZusatz(empfaenger.art));
    AuftraggeberLabel->setText(auftraggeber);
    m_empf = empfaenger;
    zeigeEmpfaenger();
    // Without a payee kind there is no dialog to open; sevStammdatenDialog would just return
    // false.
    StammdatenBtn->setEnabled(empfaenger.art != sev::KeinGegenkonto);
    // The sign is dropped for display, so -250 appears as 250. SpeichernClick relies on this, as
    // it refuses amounts that are not above zero.
    BetragEdit->setText(FormatFloat(QStringLiteral(",0.00"), betrag.abs().toDouble()));
    ZweckEdit->setText(zweck.left(56));
}

void TSEVUebLastEditDlg::zeigeEmpfaenger()
{
    NameLabel->setText(m_empf.name);
    KontoLabel->setText(m_empf.konto);
    BlzLabel->setText(m_empf.blz);
    BankLabel->setText(m_empf.bank);
}

// Parsed from the text at each call, so it follows the user's typing and keeps no separate value.
Money TSEVUebLastEditDlg::Betrag() const
{
    return sev::sevBetrag(BetragEdit->text());
}

QString TSEVUebLastEditDlg::Zweck() const
{
    return ZweckEdit->text();
}

void TSEVUebLastEditDlg::SpeichernClick()
{
    // Both checks leave the dialog open and put the focus on the field to correct; accept is
    // reached when both pass.
    if (Betrag() <= Money()) {
        MsgDlg(QStringLiteral("Bitte einen Betrag größer Null eingeben"), mtInformation, 0, mbOK);
        BetragEdit->setFocus();
        return;
    }
    // Trimming serves the test alone: a purpose of blanks is refused, but Zweck returns the text
    // with its outer blanks.
    if (Zweck().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Verwendungszweck eingeben"), mtInformation, 0, mbOK);
        ZweckEdit->setFocus();
        return;
    }
    accept();
}

void TSEVUebLastEditDlg::StammdatenClick()
{
    // A local copy goes to the dialog, so m_empf stays as it was when the user cancels.
    int id = m_empf.id;
    if (!StammdatenBearbeiten || !StammdatenBearbeiten(m_empf.art, id))
        return;
    try {
        // The payee is read again even if the number is unchanged, because its name or bank data
        // may have been edited. If reading throws, the assignment does not take place and the old
        // payee stays shown.
        m_empf = sev::gegenkontoDaten(MainConnection(), m_empf.art, id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Stammdaten können nicht gelesen werden."), e);
        return;
    }
    zeigeEmpfaenger();
}

} // namespace kovaro
