/*
 * Edits one row of BANKEN in a form whose visible fields depend on the kind in Art. The form is
 * built once and reused: BeginNew or BeginEdit fills it and sets Art, m_neu and m_nr, then
 * anpassen fits it to them. NewBank and EditBank wrap this in a modal call, and only EditBank
 * takes the row lock, so code that calls BeginEdit directly must hold the lock itself. Speichern
 * runs its checks, writes in one unit of work and leaves the account's number in m_nr.
 */
#include "bookkeeping/ui/bank_ed_dlg.h"

#include "bookkeeping/banken.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/satz_halten.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TBankEdDlg::TBankEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BankEdDlg"));
    auto* root = new QVBoxLayout(this);
    m_rahmen = new QGroupBox(this);
    auto* form = new QFormLayout(m_rahmen);
    // Hands a caption out only where anpassen must later hide it together with its field.
    const auto feld = [&](TEnterEdit*& edit, const QString& label, int laenge, QLabel** labelOut = nullptr) {
        edit = new TEnterEdit(m_rahmen);
        // The width is capped at 36 characters: the 40 of the owner field count as 36, the 9 of
        // the statement number as 9, plus 12 pixels each.
        edit->setMaxLength(laenge);
        // Room for what the field takes (an owner's full name), not only for a few letters.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * std::min(laenge, 36) + 12);
        auto* l = new QLabel(label, m_rahmen);
        form->addRow(l, edit);
        if (labelOut)
            *labelOut = l;
    };
    feld(KurzBez, QStringLiteral("Kurzbezeichnung:"), 15);
    // The bank's name is typed, found by its sort code or chosen from the directory.
    feld(Bezeichnung, QStringLiteral("Bezeichnung:"), 27);
    auto* liste = new QPushButton(QStringLiteral("&Liste"), m_rahmen);
    form->addRow(QString(), liste);
    connect(liste, &QPushButton::clicked, this, &TBankEdDlg::listeOeffnen);
    feld(Blz, QStringLiteral("BLZ:"), 10, &m_blzLabel);
    connect(Blz, &QLineEdit::editingFinished, this, &TBankEdDlg::BlzVerlassen);
    feld(Konto, QStringLiteral("Konto-Nr.:"), 15, &m_kontoLabel);
    feld(Inhaber, QStringLiteral("Inhaber:"), 40);
    feld(Str, QStringLiteral("Straße:"), 27);
    feld(PlzOrt, QStringLiteral("PLZ/Ort:"), 27);
    feld(KAuszugNr, QStringLiteral("Kontoauszug-Nr./Blatt:"), 9, &m_auszugLabel);
    KAuszugBlatt = new TEnterEdit(m_rahmen);
    form->addRow(QString(), KAuszugBlatt);
    root->addWidget(m_rahmen);
    QPushButton* speichern = AddSaveCancelRow(this, root);
    // The dialog closes only after a successful save; a refused check leaves it open with the
    // input intact.
    connect(speichern, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    ApplyLookAndFeel(this);
}

QString TBankEdDlg::RahmenTitel() const
{
    return Art == 0 ? QStringLiteral("Bankkonto") : Art == 1 ? QStringLiteral("Kasse") : QStringLiteral("Anlagekonto");
}

// Needs Art and m_neu to be set already. Since one dialog serves accounts of different kinds in
// turn, visibility and mask are set in both directions, not only switched off.
void TBankEdDlg::anpassen()
{
    m_rahmen->setTitle(RahmenTitel());
    // An existing cash box gives "Kasse bearbeiten", a new one "Neue Kasse"; the other kinds take
    // "Neues", as in "Neues Anlagekonto".
    setWindowTitle(!m_neu ? RahmenTitel() + QStringLiteral(" bearbeiten")
                   : Art == 1 ? QStringLiteral("Neue Kasse")
                              : QStringLiteral("Neues ") + RahmenTitel());
    const bool kasse = Art == 1;
    for (QWidget* w : {static_cast<QWidget*>(Blz), static_cast<QWidget*>(Konto), static_cast<QWidget*>(m_blzLabel),
                       static_cast<QWidget*>(m_kontoLabel)})
        w->setVisible(!kasse);
    // A German bank account's code is typed in its printed groups, as in the directory of banks.
    const int land = Vars ? Vars->Land : 1;
    // Applies to bank accounts unless Land is 2 or 3; without Vars it counts as 1 and the mask is
    // used. The digits 12345678 then read "123 456 78", which just fits the field's 10 characters.
    const QString maske = Art == 0 && land != 2 && land != 3 ? QStringLiteral("999 999 99;_") : QString();
    if (Blz->inputMask() != maske)
        SetEditMask(Blz, maske);
    // Without DM_2 the statement fields stay hidden, even for a bank account.
    const bool auszug = Art == 0 && DM_2 && DM_2->MitKAuszugNr;
    for (QWidget* w : {static_cast<QWidget*>(KAuszugNr), static_cast<QWidget*>(KAuszugBlatt), static_cast<QWidget*>(m_auszugLabel)})
        w->setVisible(auszug);
}

void TBankEdDlg::BeginNew(int art)
{
    Art = art;
    m_neu = true;
    // Clears the number of the account edited before, so Nr() reports -1 until the new one is
    // saved.
    m_nr = -1;
    for (TEnterEdit* e : {KurzBez, Bezeichnung, Blz, Konto, KAuszugNr, KAuszugBlatt})
        e->clear();
    if (Art == 1) {
        // anpassen hides both fields for a cash box, but Speichern still writes them, so they get
        // a fixed "0".
        Blz->setText(QStringLiteral("0"));
        Konto->setText(QStringLiteral("0"));
    }
    // Trimming removes the joining blank when either part is empty.
    Inhaber->setText(QString(Vars->VerwName + u' ' + Vars->VerwFirma).trimmed());
    Str->setText(Vars->VerwStr);
    PlzOrt->setText(Vars->VerwOrt);
    anpassen();
    KurzBez->setFocus();
}

void TBankEdDlg::BeginEdit(int nr)
{
    m_neu = false;
    m_nr = nr;
    if (const std::optional<BankDaten> b = Banken::load(MainConnection(), nr)) {
        // A missing number becomes an empty field, which Speichern turns back into a missing
        // number; a stored 0 stays "0".
        const auto zahl = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
        Art = b->art;
        KurzBez->setText(b->kurzBez);
        Bezeichnung->setText(b->bezeichnung);
        Blz->setText(b->blz);
        Konto->setText(b->konto);
        Inhaber->setText(b->inhaber);
        Str->setText(b->str);
        PlzOrt->setText(b->plzOrt);
        KAuszugNr->setText(zahl(b->kauszugNr));
        KAuszugBlatt->setText(zahl(b->kauszugBlatt));
    }
    // Must follow the load, because Art comes from the stored row and decides which fields are
    // shown.
    anpassen();
    (Art == 1 ? Inhaber : Konto)->setFocus();
}

// `art` is written back even after a cancel, whereas `nr` is touched only when the account was
// saved.
bool TBankEdDlg::NewBank(int& art, int* nr)
{
    BeginNew(art);
    const bool ok = exec() == QDialog::Accepted;
    art = Art;
    if (ok && nr)
        *nr = m_nr;
    return ok;
}

bool TBankEdDlg::EditBank(int nr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("BANKEN"), QString::number(nr), QStringLiteral("Das Konto konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    // Read only once the lock is held, so the form starts from the row as last saved. The lock
    // lasts until exec has returned.
    BeginEdit(nr);
    return exec() == QDialog::Accepted;
}

void TBankEdDlg::BlzVerlassen()
{
    if (Art != 0 || MaskeLeer(Blz))
        return;
    QString gefunden;
    try {
        gefunden = BankOrte::bankZurBlz(MainConnection(), Blz->text());
    } catch (const db::DbError&) {
        // Without the table of bank codes there is no name to offer.
        return;
    }
    const QString bank = Bezeichnung->text().trimmed();
    if (gefunden.isEmpty() || gefunden == bank)
        return;
    // An empty name is filled without asking; only a differing one needs the user's consent.
    if (!bank.isEmpty()
        && MsgDlg(QStringLiteral("Neue Bezeichnung '") + gefunden + QStringLiteral("' aus BLZ-Datenbank übernehmen?"), mtConfirmation,
                  0, mbYesNo) != mrYes)
        return;
    Bezeichnung->setText(gefunden);
}

void TBankEdDlg::listeOeffnen()
{
    if (!BankListeWaehlen)
        return;
    QString bank = Bezeichnung->text();
    // An untouched masked field can still return the mask's blanks, so emptiness is tested with
    // MaskeLeer and not on the text.
    const QString getippt = MaskeLeer(Blz) ? QString() : Blz->text().trimmed();
    QString blz = getippt;
    if (!BankListeWaehlen(Art, bank, blz))
        return;
    Bezeichnung->setText(bank);
    // A typed sort code stays unless the chosen bank has another one and the user takes it.
    const auto ziffern = [](QString t) { return t.remove(u' '); };
    // Compared without blanks: "123 456 78" and "12345678" are the same code, so the typed form
    // stays and no question appears.
    if (blz.trimmed().isEmpty() || ziffern(blz) == ziffern(getippt))
        return;
    if (getippt.isEmpty()
        || MsgDlg(QStringLiteral("BLZ '") + blz.trimmed() + QStringLiteral("' der gewählten Bank übernehmen?"), mtConfirmation, 0,
                  mbYesNo) == mrYes)
        Blz->setText(blz);
}

bool TBankEdDlg::kurzBezEindeutig() const
{
    // A new account has no row of its own yet and passes -1; an existing one passes its number
    // along with the name.
    return !Banken::kurzBezVergeben(MainConnection(), KurzBez->text().trimmed(), m_neu ? -1 : m_nr);
}

bool TBankEdDlg::Speichern()
{
    if (KurzBez->text().trimmed().isEmpty()) {
        showInformation(QStringLiteral("Bitte geben Sie eine Kurzbezeichnung ein."));
        return false;
    }
    if (Art == 0 && Konto->text().trimmed().isEmpty()) {
        showInformation(QStringLiteral("Bitte geben Sie eine Konto-Nr. ein."));
        return false;
    }
    // BlzVerlassen may fill the name or leave it empty, hence the second test below.
    if (Bezeichnung->text().trimmed().isEmpty())
        BlzVerlassen(); // a code found among the bank codes names the bank
    if (Bezeichnung->text().trimmed().isEmpty()) {
        // A bank account takes its name from a bank of the directory.
        showInformation(QStringLiteral("Bitte wählen Sie zuerst aus dem anschließenden Fenster ")
                        + (Art == 0 ? QStringLiteral("eine Bank") : Art == 1 ? QStringLiteral("eine Kasse") : QStringLiteral("ein Anlagekonto"))
                        + QStringLiteral(" aus."));
        // Returns false even if a bank was chosen: the user sees the name taken over and has to
        // save again.
        listeOeffnen();
        return false;
    }
    if (!kurzBezEindeutig()) {
        TaskDialog(QStringLiteral("Keine eindeutige Kurzbezeichnung."),
                   QStringLiteral("Diese Kurzbezeichnung ist bereits vorhanden, bitte geben Sie eine neue eindeutige Kurzbezeichnung an."),
                   QString(), tkInformation, mbOK);
        return false;
    }
    const auto wert = [](TEnterEdit* e) { return e->text().trimmed(); };
    // Text that is not a whole number is stored as no number: "12" gives 12, while "" and "12a"
    // give nothing.
    const auto zahl = [](TEnterEdit* e) {
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    BankDaten bank;
    bank.nr = m_neu ? -1 : m_nr;
    bank.art = Art;
    bank.kurzBez = wert(KurzBez);
    bank.bezeichnung = wert(Bezeichnung);
    bank.blz = wert(Blz);
    bank.konto = wert(Konto);
    bank.inhaber = wert(Inhaber);
    bank.str = wert(Str);
    bank.plzOrt = wert(PlzOrt);
    bank.kauszugNr = zahl(KAuszugNr);
    bank.kauszugBlatt = zahl(KAuszugBlatt);
    // If save throws, neither the commit nor the assignment to m_nr is reached.
    db::UnitOfWork einheit(MainConnection());
    Banken::save(MainConnection(), bank);
    einheit.commit();
    // For a new account bank.nr went in as -1 and holds the assigned number after save; callers
    // fetch it through Nr().
    m_nr = bank.nr;
    return true;
}

} // namespace kovaro
