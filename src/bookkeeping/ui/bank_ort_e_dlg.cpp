/*
 * Edits one entry of the bank directory and writes it on saving, leaving the commit to the list.
 * BeginNew or BeginEdit has to run before the dialog is shown: they set the mode, the old name and
 * the fields, and Speichern later uses the mode and the old name to check and store the entry.
 * anpassen fits captions, sort-code field and input mask to the kind and the country.
 */
#include "bookkeeping/ui/bank_ort_e_dlg.h"

#include "bookkeeping/banken.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "reports/u1_dm.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TBankOrtEDlg::TBankOrtEDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BankOrtEDlg"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Bank = new TEnterEdit(this);
    Bank->setMaxLength(27);
    m_bankLabel = new QLabel(this);
    form->addRow(m_bankLabel, Bank);
    Blz = new TEnterEdit(this);
    // Ten characters hold the eight digits of a sort code and the two blanks between its groups.
    Blz->setMaxLength(10);
    m_blzLabel = new QLabel(QStringLiteral("BLZ:"), this);
    form->addRow(m_blzLabel, Blz);
    connect(Blz, &QLineEdit::editingFinished, this, &TBankOrtEDlg::BlzVerlassen);
    KurzBez = new TEnterEdit(this);
    KurzBez->setMaxLength(10);
    form->addRow(new QLabel(QStringLiteral("Kurzbezeichnung:"), this), KurzBez);
    root->addLayout(form);
    QPushButton* speichern = AddSaveCancelRow(this, root);
    // A failed check has already shown its message and leaves the dialog open with the input
    // intact.
    connect(speichern, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    ApplyLookAndFeel(this);
}

void TBankOrtEDlg::anpassen()
{
    setWindowTitle(Art == 0 ? QStringLiteral("Bank") : Art == 1 ? QStringLiteral("Kasse") : QStringLiteral("Anlagekonto"));
    m_bankLabel->setText(Art == 0 ? QStringLiteral("Kreditinstitut:") : QStringLiteral("Bezeichnung:"));
    Blz->setVisible(Art != 1);
    m_blzLabel->setVisible(Art != 1);
    // German sort codes are entered in their printed groups; the blanks are stored with them.
    const int land = Vars ? Vars->Land : 1;
    // Without Vars the country counts as 1 and gets the mask; 2 and 3 take free text.
    const QString maske = land == 2 || land == 3 ? QString() : QStringLiteral("999 999 99;_");
    // BeginEdit calls this again after filling the fields; the comparison skips setting a mask
    // that is already in place.
    if (Blz->inputMask() != maske)
        SetEditMask(Blz, maske);
}

void TBankOrtEDlg::BlzVerlassen()
{
    // A masked field that is still empty returns the blanks of its mask, hence the trim before the
    // test.
    if (!U1_DM || Blz->text().trimmed().isEmpty())
        return;
    QString bank = Bank->text().trimmed();
    try {
        if (U1_DM->UpdateBankNameFromBLZ(Blz->text(), bank))
            Bank->setText(bank);
    } catch (const db::DbError&) {
        // Without the sort-code table (it comes with online banking) there is nothing to offer.
    }
}

void TBankOrtEDlg::BeginNew(int art)
{
    // Art comes first because anpassen reads it.
    Art = art;
    m_neu = true;
    m_alteBank.clear();
    anpassen();
    Bank->clear();
    Blz->clear();
    KurzBez->clear();
}

void TBankOrtEDlg::BeginEdit(const QString& bank)
{
    m_neu = false;
    // The old name is kept as the key of the row: when "Bank A" is renamed to "Bank B", save gets
    // the new entry together with "Bank A".
    m_alteBank = bank;
    if (const std::optional<BankOrtDaten> e = BankOrte::load(MainConnection(), bank)) {
        Art = e->art;
        // The mask has to fit the loaded kind before the sort code is put into the field.
        anpassen();
        Bank->setText(e->bank);
        Blz->setText(e->blz);
        KurzBez->setText(e->kurzBez);
    }
    anpassen();
}

bool TBankOrtEDlg::Speichern()
{
    db::Connection& c = MainConnection();
    const QString blz = Blz->text().trimmed();
    if (Bank->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie das Kreditinstitut ein."), mtInformation, 0, mbOK);
        return false;
    }
    // Only banks need a sort code; cash boxes and investment accounts are saved without one.
    if (Art == 0 && blz.isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie eine BLZ ein."), mtInformation, 0, mbOK);
        return false;
    }
    // Checked for new entries only, since an existing entry would find its own sort code and could
    // not be saved.
    if (m_neu && !blz.isEmpty()) {
        const bool vorhanden = BankOrte::blzVorhanden(c, blz);
        if (vorhanden) {
            MsgDlg(QStringLiteral("Die BLZ ist im System schon vorhanden und muss nicht mehr angelegt werden.\n"
                                  "Bitte wählen Sie diese, oder geben Sie eine andere ein."),
                   mtInformation, 0, mbOK);
            return false;
        }
    }
    BankOrtDaten eintrag;
    eintrag.bank = Bank->text().trimmed();
    eintrag.blz = blz;
    eintrag.kurzBez = KurzBez->text().trimmed();
    eintrag.art = Art;
    // An empty old name tells save that the entry is new.
    BankOrte::save(c, eintrag, m_neu ? QString() : m_alteBank);
    return true;
}

} // namespace kovaro
