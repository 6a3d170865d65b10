#include "bookkeeping/ui/bank_ed_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

using db::Query;

TBankEdDlg::TBankEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BankEdDlg"));
    auto* root = new QVBoxLayout(this);
    m_rahmen = new QGroupBox(this);
    auto* form = new QFormLayout(m_rahmen);
    const auto feld = [&](TEnterEdit*& edit, const QString& label, int laenge, QLabel** labelOut = nullptr) {
        edit = new TEnterEdit(m_rahmen);
        edit->setMaxLength(laenge);
        // Room for what the field takes (an owner's full name), not only for a few letters.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * std::min(laenge, 36) + 12);
        auto* l = new QLabel(label, m_rahmen);
        form->addRow(l, edit);
        if (labelOut)
            *labelOut = l;
    };
    feld(KurzBez, QStringLiteral("Kurzbezeichnung:"), 15);
    feld(Bezeichnung, QStringLiteral("Bezeichnung:"), 27);
    Bezeichnung->setReadOnly(true);
    auto* liste = new QPushButton(QStringLiteral("&Liste"), m_rahmen);
    form->addRow(QString(), liste);
    connect(liste, &QPushButton::clicked, this, &TBankEdDlg::listeOeffnen);
    feld(Blz, QStringLiteral("BLZ:"), 10, &m_blzLabel);
    feld(Konto, QStringLiteral("Konto-Nr.:"), 15, &m_kontoLabel);
    feld(Inhaber, QStringLiteral("Inhaber:"), 40);
    feld(Str, QStringLiteral("Straße:"), 27);
    feld(PlzOrt, QStringLiteral("PLZ/Ort:"), 27);
    feld(KAuszugNr, QStringLiteral("Kontoauszug-Nr./Blatt:"), 9, &m_auszugLabel);
    KAuszugBlatt = new TEnterEdit(m_rahmen);
    form->addRow(QString(), KAuszugBlatt);
    root->addWidget(m_rahmen);
    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    connect(this, &QDialog::rejected, this, &TBankEdDlg::Abbrechen);
    ApplyLookAndFeel(this);
}

QString TBankEdDlg::RahmenTitel() const
{
    return Art == 0 ? QStringLiteral("Bankkonto") : Art == 1 ? QStringLiteral("Kasse") : QStringLiteral("Anlagekonto");
}

void TBankEdDlg::anpassen()
{
    m_rahmen->setTitle(RahmenTitel());
    const bool kasse = Art == 1;
    for (QWidget* w : {static_cast<QWidget*>(Blz), static_cast<QWidget*>(Konto), static_cast<QWidget*>(m_blzLabel),
                       static_cast<QWidget*>(m_kontoLabel)})
        w->setVisible(!kasse);
    const bool auszug = Art == 0 && DM_2 && DM_2->MitKAuszugNr;
    for (QWidget* w : {static_cast<QWidget*>(KAuszugNr), static_cast<QWidget*>(KAuszugBlatt), static_cast<QWidget*>(m_auszugLabel)})
        w->setVisible(auszug);
}

void TBankEdDlg::BeginNew(int art)
{
    Art = art;
    m_neu = true;
    m_nr = -1;
    for (TEnterEdit* e : {KurzBez, Bezeichnung, Blz, Konto, KAuszugNr, KAuszugBlatt})
        e->clear();
    if (Art == 1) {
        Blz->setText(QStringLiteral("0"));
        Konto->setText(QStringLiteral("0"));
    }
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
    Query q(HauptDatenbank(), QStringLiteral("SELECT * FROM BANKEN WHERE NR = :NR"));
    if (q.bind("NR", nr).execFirst()) {
        Art = int(q.asInt(QStringLiteral("ART")));
        KurzBez->setText(q.asString(QStringLiteral("KURZBEZ")).trimmed());
        Bezeichnung->setText(q.asString(QStringLiteral("BEZEICHNUNG")).trimmed());
        Blz->setText(q.asString(QStringLiteral("BLZ")).trimmed());
        Konto->setText(q.asString(QStringLiteral("KONTO")).trimmed());
        Inhaber->setText(q.asString(QStringLiteral("INHABER")).trimmed());
        Str->setText(q.asString(QStringLiteral("STR")).trimmed());
        PlzOrt->setText(q.asString(QStringLiteral("PLZORT")).trimmed());
        KAuszugNr->setText(q.isNull(QStringLiteral("KAUSZUGNR")) ? QString() : q.asString(QStringLiteral("KAUSZUGNR")));
        KAuszugBlatt->setText(q.isNull(QStringLiteral("KAUSZUGBLATT")) ? QString() : q.asString(QStringLiteral("KAUSZUGBLATT")));
    }
    q.close();
    anpassen();
    (Art == 1 ? Inhaber : Konto)->setFocus();
}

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
    BeginEdit(nr);
    return exec() == QDialog::Accepted;
}

void TBankEdDlg::listeOeffnen()
{
    if (!BankListeWaehlen)
        return;
    QString bank = Bezeichnung->text();
    QString blz = Blz->text();
    if (BankListeWaehlen(Art, bank, blz)) {
        Bezeichnung->setText(bank);
        Blz->setText(blz);
    }
}

bool TBankEdDlg::kurzBezEindeutig() const
{
    Query q(HauptDatenbank(), m_neu ? QStringLiteral("select NR from banken where KurzBez = :KB")
                          : QStringLiteral("select NR from banken where KurzBez = :KB and NR <> :NR"));
    q.bind("KB", KurzBez->text().trimmed());
    if (!m_neu)
        q.bind("NR", m_nr);
    const bool vorhanden = q.execFirst();
    q.close();
    return !vorhanden;
}

bool TBankEdDlg::Speichern()
{
    if (KurzBez->text().trimmed().isEmpty()) {
        Hinweis(QStringLiteral("Bitte geben Sie eine Kurzbezeichnung ein."));
        return false;
    }
    if (Art == 0 && Konto->text().trimmed().isEmpty()) {
        Hinweis(QStringLiteral("Bitte geben Sie eine Konto-Nr. ein."));
        return false;
    }
    if (Bezeichnung->text().trimmed().isEmpty()) {
        Hinweis(QStringLiteral("Bitte wählen Sie zuerst aus dem anschließenden Fenster ") + (Art == 1 ? QStringLiteral("eine ") : QStringLiteral("ein "))
             + RahmenTitel() + QStringLiteral(" aus."));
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
    const auto zahl = [](TEnterEdit* e) {
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        return ok ? db::DbValue(int64_t(n)) : db::DbValue();
    };
    if (m_neu) {
        m_nr = int(Main_DM->NextGeneratorId(QStringLiteral("BANKEN_NR_GEN")));
        Query q(HauptDatenbank(), QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER, STR, PLZORT, KSTAND, "
                                       "KAUSZUGNR, KAUSZUGBLATT, DATEVKNR) VALUES (:NR, :ART, :KURZBEZ, :BEZ, :BLZ, :KONTO, :INHABER, "
                                       ":STR, :PLZORT, 0, :KAN, :KAB, :DATEVKNR)"));
        q.bind("DATEVKNR", Art == 0 ? 1800 : 1600).bind("ART", Art);
        q.bind("NR", m_nr).bind("KURZBEZ", wert(KurzBez)).bind("BEZ", wert(Bezeichnung)).bind("BLZ", wert(Blz));
        q.bind("KONTO", wert(Konto)).bind("INHABER", wert(Inhaber)).bind("STR", wert(Str)).bind("PLZORT", wert(PlzOrt));
        q.bind("KAN", zahl(KAuszugNr)).bind("KAB", zahl(KAuszugBlatt)).exec();
    } else {
        Query q(HauptDatenbank(), QStringLiteral("UPDATE BANKEN SET KURZBEZ = :KURZBEZ, BEZEICHNUNG = :BEZ, BLZ = :BLZ, KONTO = :KONTO, "
                                       "INHABER = :INHABER, STR = :STR, PLZORT = :PLZORT, KAUSZUGNR = :KAN, KAUSZUGBLATT = :KAB "
                                       "WHERE NR = :NR"));
        q.bind("NR", m_nr).bind("KURZBEZ", wert(KurzBez)).bind("BEZ", wert(Bezeichnung)).bind("BLZ", wert(Blz));
        q.bind("KONTO", wert(Konto)).bind("INHABER", wert(Inhaber)).bind("STR", wert(Str)).bind("PLZORT", wert(PlzOrt));
        q.bind("KAN", zahl(KAuszugNr)).bind("KAB", zahl(KAuszugBlatt)).exec();
    }
    HauptDatenbank().commit();
    return true;
}

void TBankEdDlg::Abbrechen()
{
    HauptDatenbank().commit();
}

} // namespace kovaro
