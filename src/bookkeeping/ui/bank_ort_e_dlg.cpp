#include "bookkeeping/ui/bank_ort_e_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"
#include "reports/u1_dm.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

using db::Query;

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
    Blz->setMaxLength(10);
    m_blzLabel = new QLabel(QStringLiteral("BLZ:"), this);
    form->addRow(m_blzLabel, Blz);
    connect(Blz, &QLineEdit::editingFinished, this, &TBankOrtEDlg::BlzVerlassen);
    KurzBez = new TEnterEdit(this);
    KurzBez->setMaxLength(10);
    form->addRow(new QLabel(QStringLiteral("Kurzbezeichnung:"), this), KurzBez);
    root->addLayout(form);
    QPushButton* speichern = AddSaveCancelRow(this, root);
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
    const QString maske = land == 2 || land == 3 ? QString() : QStringLiteral("999 999 99;_");
    if (Blz->inputMask() != maske)
        Blz->setInputMask(maske);
}

void TBankOrtEDlg::BlzVerlassen()
{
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
    m_alteBank = bank;
    Query q(Main_DM->IBDatabase1, QStringLiteral("SELECT * FROM BANKORT WHERE BANK = :BANK"));
    if (q.bind("BANK", bank).execFirst()) {
        Art = int(q.asInt(QStringLiteral("ART")));
        anpassen();
        Bank->setText(q.asString(QStringLiteral("BANK")).trimmed());
        Blz->setText(q.asString(QStringLiteral("BLZ")).trimmed());
        KurzBez->setText(q.asString(QStringLiteral("KURZBEZ")).trimmed());
    }
    q.close();
    anpassen();
}

bool TBankOrtEDlg::Speichern()
{
    db::Connection& c = Main_DM->IBDatabase1;
    const QString blz = Blz->text().trimmed();
    if (Bank->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie das Kreditinstitut ein."), mtInformation, 0, mbOK);
        return false;
    }
    if (Art == 0 && blz.isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie eine BLZ ein."), mtInformation, 0, mbOK);
        return false;
    }
    if (m_neu && !blz.isEmpty()) {
        Query q(c, QStringLiteral("Select BLZ from Bankort where BLZ =:sBLZ "));
        const bool vorhanden = q.bind("sBLZ", blz).execFirst();
        q.close();
        if (vorhanden) {
            MsgDlg(QStringLiteral("Die BLZ ist im System schon vorhanden und muss nicht mehr angelegt werden.\n"
                                  "Bitte wählen Sie diese, oder geben Sie eine andere ein."),
                   mtInformation, 0, mbOK);
            return false;
        }
    }
    Query q(c, m_neu ? QStringLiteral("INSERT INTO BANKORT (BANK, BLZ, KURZBEZ, ART) VALUES (:BANK, :BLZ, :KURZBEZ, :ART)")
                     : QStringLiteral("UPDATE BANKORT SET BANK = :BANK, BLZ = :BLZ, KURZBEZ = :KURZBEZ WHERE BANK = :ALT"));
    q.bind("BANK", Bank->text().trimmed()).bind("BLZ", blz).bind("KURZBEZ", KurzBez->text().trimmed());
    if (m_neu)
        q.bind("ART", Art);
    else
        q.bind("ALT", m_alteBank);
    q.exec();
    return true;
}

} // namespace kovaro
