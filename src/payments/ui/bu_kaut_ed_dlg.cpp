/*
 * Edits one entry of a deposit ledger and stores it in a unit of work of its own. Neu or
 * Bearbeiten loads an entry into the fields, and m_neu records which of the two it was;
 * SpeichernClick reads the fields back and uses that flag to insert or to change. The ledger is
 * held by reference, so it must outlive the dialog.
 */
#include "payments/ui/bu_kaut_ed_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TBuKautEdDlg::TBuKautEdDlg(Kautionskonto& konto, QWidget* parent) : QDialog(parent), m_konto(konto)
{
    setObjectName(QStringLiteral("BuKautEdDlg"));
    setWindowTitle(QStringLiteral("Kautionseintrag"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DatumEdit = new TDatumEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    TextCBox = new QComboBox(this);
    TextCBox->setObjectName(QStringLiteral("TextCBox"));
    TextCBox->setEditable(true);
    TextCBox->addItems(KautionTextVorschlaege());
    // A longer text is cut to 50 characters in the field itself, before it can reach the ledger.
    TextCBox->lineEdit()->setMaxLength(50);
    TextCBox->setMinimumWidth(260);
    BetragEdit = new QLineEdit(this);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    EinzahlungCheckBox = new QCheckBox(QStringLiteral("Kautionszahlung des Mieters"), this);
    EinzahlungCheckBox->setObjectName(QStringLiteral("EinzahlungCheckBox"));
    form->addRow(QStringLiteral("Datum:"), DatumEdit);
    form->addRow(QStringLiteral("Text:"), TextCBox);
    form->addRow(QStringLiteral("Betrag:"), BetragEdit);
    form->addRow(QString(), EinzahlungCheckBox);
    root->addLayout(form);
    auto* hinweis = new QLabel(QStringLiteral("Hinweis: Abzügliche Positionen müssen mit einem Minus (-) im Feld Betrag "
                                              "eingegeben werden."),
                               this);
    hinweis->setWordWrap(true);
    root->addWidget(hinweis);
    SpeichernBtn = AddSaveCancelRow(this, root);
    // The result decides about closing: after a bad amount or a database error the input stays for
    // another try.
    connect(SpeichernBtn, &QPushButton::clicked, this, [this] {
        if (SpeichernClick())
            accept();
    });
    for (QWidget* w : std::initializer_list<QWidget*>{DatumEdit, BetragEdit})
        InstallEnterToNextControl(w);
    root->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
    // The dialog starts as a new entry; a caller that wants to change one calls Bearbeiten
    // afterwards.
    Neu();
}

void TBuKautEdDlg::Neu()
{
    m_neu = true;
    // Resets the entry number as well, so nothing of an entry loaded before is carried into the
    // new one.
    m_eintrag = KautionEintrag{};
    DatumEdit->setDate(QDate::currentDate());
    TextCBox->setCurrentText(QString());
    BetragEdit->clear();
    EinzahlungCheckBox->setChecked(false);
}

void TBuKautEdDlg::Bearbeiten(const KautionEintrag& e)
{
    m_neu = false;
    // The whole entry is copied because its number has no field here; Aendern gets it back
    // together with the changed values.
    m_eintrag = e;
    // An entry without a valid date is shown with today's, and saving then writes that date.
    DatumEdit->setDate(e.datum.isValid() ? e.datum : QDate::currentDate());
    TextCBox->setCurrentText(e.text);
    BetragEdit->setText(e.betrag.toString());
    EinzahlungCheckBox->setChecked(e.einzahlung);
}

bool TBuKautEdDlg::SpeichernClick()
{
    Money betrag;
    // The amount is parsed before anything is taken over, so a bad one leaves m_eintrag and the
    // database as they were.
    try {
        betrag = Money::parse(BetragEdit->text());
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral("Bitte geben Sie einen gültigen Betrag ein."), mtWarning, 0, mbOK);
        BetragEdit->setFocus();
        return false;
    }
    m_eintrag.datum = DatumEdit->date();
    m_eintrag.text = TextCBox->currentText().trimmed();
    m_eintrag.betrag = betrag;
    m_eintrag.einzahlung = EinzahlungCheckBox->isChecked();
    try {
        db::UnitOfWork einheit(MainConnection());
        // What Neu returns goes to a copy first and reaches m_eintrag after the commit. If the
        // insert or the commit throws, m_neu also stays true, and the next attempt inserts again.
        KautionEintrag gespeichert = m_eintrag;
        if (m_neu)
            gespeichert = m_konto.Neu(m_eintrag);
        else
            m_konto.Aendern(m_eintrag);
        einheit.commit();
        m_eintrag = gespeichert;
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Der Kautionseintrag konnte nicht gespeichert werden."), e);
        return false;
    }
    // The entry exists now, so another save from this dialog must change it and not insert it a
    // second time.
    m_neu = false;
    return true;
}

} // namespace kovaro
