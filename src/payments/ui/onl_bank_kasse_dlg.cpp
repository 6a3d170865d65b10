/*
 * Books one cash movement from a bank statement as a transfer between the bank account and a cash
 * box, silently or through a dialog. BookCashTransfer is the entry: when direct is set it first
 * tries the remembered cash box through Buchen, and without one, or when that posting fails, it
 * fills the widgets with vorbereiten and runs the dialog. BuchenClick copies the inputs back into
 * the public fields that Buchen reads, so both ways share one posting routine. m_haus names the
 * house that the voucher number in BelegSpin belongs to. m_bnr is -1 until a posting has been
 * committed and so tells success from a mere accept.
 */
#include "payments/ui/onl_bank_kasse_dlg.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kovaro {

namespace {

QString kasseGeld(const Money& betrag)
{
    // Without Vars, or for Land 1 or 2, the sign is the euro; only other values of Land use
    // GeldSymbol. The mask in the next step ends with a blank, which separates amount and sign.
    const QString symbol = Vars && !(Vars->Land == 1 || Vars->Land == 2) ? Vars->GeldSymbol : QStringLiteral("€");
    return FormatFloat(QStringLiteral("#,##0.00 "), betrag.toDecimal()) + symbol;
}

QSpinBox* kasseZaehler(QWidget* parent, const QString& name, int minimum)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(minimum, 99999999);
    // Qt shows this text in place of the minimum, so a minimum of 0 makes 0 look blank, while a
    // minimum of -1 makes -1 look blank and lets 0 appear as a number. It is a blank because an
    // empty text would switch the feature off.
    s->setSpecialValueText(QStringLiteral(" "));
    s->setMinimumWidth(100);
    return s;
}

} // namespace

TOnlBankKasseDlg::TOnlBankKasseDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlBankKasseDlg"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    DatumLabel = new QLabel(this);
    BetragLabel = new QLabel(this);
    BankCaption = new QLabel(this);
    BankLabel = new QLabel(this);
    SaldoLabel = new QLabel(this);
    form->addRow(QStringLiteral("Datum:"), DatumLabel);
    form->addRow(QStringLiteral("Betrag:"), BetragLabel);
    form->addRow(BankCaption, BankLabel);
    form->addRow(QStringLiteral("Kontostand:"), SaldoLabel);
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(360);
    form->addRow(QStringLiteral("Haus:"), HausCBox);
    KasseCaption = new QLabel(this);
    KasseCBox = new QComboBox(this);
    KasseCBox->setObjectName(QStringLiteral("KasseCBox"));
    form->addRow(KasseCaption, KasseCBox);
    TextCBox = new QComboBox(this);
    TextCBox->setObjectName(QStringLiteral("TextCBox"));
    // The line edit exists only once the box is editable, so this has to come before the length
    // limit.
    TextCBox->setEditable(true);
    TextCBox->lineEdit()->setMaxLength(70);
    form->addRow(QStringLiteral("Text:"), TextCBox);
    BelegSpin = kasseZaehler(this, QStringLiteral("BelegSpin"), 0);
    form->addRow(QStringLiteral("Beleg-Nr.:"), BelegSpin);
    KAuszugPanel = new QWidget(this);
    auto* ka = new QHBoxLayout(KAuszugPanel);
    ka->setContentsMargins(0, 0, 0, 0);
    KAuszugSpin = kasseZaehler(KAuszugPanel, QStringLiteral("KAuszugSpin"), -1);
    BlattSpin = kasseZaehler(KAuszugPanel, QStringLiteral("BlattSpin"), -1);
    ka->addWidget(KAuszugSpin);
    ka->addWidget(new QLabel(QStringLiteral("Blatt:"), KAuszugPanel));
    ka->addWidget(BlattSpin);
    ka->addStretch();
    KAuszugCaption = new QLabel(QStringLiteral("K-Auszugs-Nr.:"), this);
    form->addRow(KAuszugCaption, KAuszugPanel);
    root->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BuchenBtn = AddDialogButton(this, buttons, QStringLiteral("&Buchen"), QStringLiteral("BuchenBtn"), QKeySequence());
    BuchenBtn->setDefault(true);
    AddCancelButton(this, buttons)->setText(QStringLiteral("&Abbruch"));
    AddHelpButton(this, buttons, 0)->setText(QStringLiteral("&Hilfe"));
    root->addLayout(buttons);

    connect(BuchenBtn, &QPushButton::clicked, this, &TOnlBankKasseDlg::BuchenClick);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, &TOnlBankKasseDlg::HausGewechselt);
    connect(KAuszugSpin, &QSpinBox::valueChanged, this, [this](int wert) {
        // Leaving the statement number empty starts the next one on its first sheet.
        if (wert == -1 && !m_vorbereiten)
            BlattSpin->setValue(1);
    });
    ApplyLookAndFeel(this);
}

TOnlBankKasseDlg::~TOnlBankKasseDlg() = default;

bool TOnlBankKasseDlg::mitKAuszugNr() const
{
    return DM_2 && DM_2->MitKAuszugNr;
}

int TOnlBankKasseDlg::BelegNr() const
{
    return BelegSpin->value();
}

int TOnlBankKasseDlg::leseBeleg(int onr) const
{
    // While the posting dialog is on the same house, its running number counts and the stored one
    // is not read. Otherwise the database supplies it, and a house without a number gives 0, which
    // BelegSpin shows as blank.
    if (BuchenDialog && BuchenDialog->Haus() == onr)
        return BuchenDialog->Beleg().wert();
    const std::optional<HausBelegNr> b = LeseBelegNr(MainConnection(), onr);
    return b ? b->BelNr : 0;
}

void TOnlBankKasseDlg::speichereBeleg(int onr, int wert)
{
    // A house of 0 or -1 means that none is selected, so there is no place to store a number.
    if (onr <= 0)
        return;
    if (BuchenDialog && BuchenDialog->Haus() == onr) {
        BuchenDialog->Beleg().setzen(wert);
        return;
    }
    // Inside a posting's unit the number goes with it; alone it is saved at once.
    db::UnitOfWork einheit(MainConnection());
    SchreibeBelegNr(MainConnection(), onr, wert, false);
    einheit.commit();
}

bool TOnlBankKasseDlg::BookCashTransfer(bool direct)
{
    m_bnr = -1;
    m_text.clear();
    // The silent way never calls HausGewechselt, so the line's house has to be set here for
    // leseBeleg and Buchen.
    m_haus = Haus;
    if (direct) {
        std::optional<int> kasse;
        try {
            kasse = OnlKasse(MainConnection(), BankNr);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Kasse der Bank konnte nicht gelesen werden."), e);
            return false;
        }
        // Without a remembered cash box the user chooses one.
        if (kasse) {
            // Buchen takes the voucher number from the spin box even when the dialog is not shown.
            BelegSpin->setValue(leseBeleg(m_haus));
            // A failed silent posting does not end the call: it goes on to the dialog, where
            // another house or cash box can be chosen.
            if (Buchen(*kasse))
                return true;
        }
    }

    vorbereiten();
    const int r = Anzeigen ? Anzeigen(*this) : exec();
    if (r != QDialog::Accepted || m_bnr < 0)
        return false;
    const int gewaehlt = KasseCBox->currentIndex() >= 0 ? m_kassen.value(KasseCBox->currentIndex()).nr : -1;
    std::optional<int> gemerkt;
    try {
        // The posting is already committed here, so a failed read must not turn the result into
        // false. gemerkt then stays empty and the question below is asked.
        gemerkt = OnlKasse(MainConnection(), BankNr);
    } catch (const db::DbError&) {
    }
    // An empty optional differs from every number, so the question also comes when the bank has no
    // remembered cash box. With 3 remembered and 5 chosen it is asked; with 5 and 5 it is not.
    if (gewaehlt > 0 && gemerkt != gewaehlt) {
        const QString frage = QStringLiteral("Sie haben das Bankkonto ") + BankName + QStringLiteral(" und die Kasse \n\n")
                              + KasseCBox->currentText() + QStringLiteral("\n\n gebucht. Sollen zukünftige "
                                                                          "Auszahlungen/Einzahlungen automatisch dieser Kasse ")
                              + QStringLiteral("zugeordnet werden?");
        if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) == mrYes) {
            try {
                db::UnitOfWork einheit(MainConnection());
                OnlKasseMerken(MainConnection(), BankNr, gewaehlt);
                einheit.commit();
            } catch (const db::DbError& e) {
                Vars->ShowDbError(QStringLiteral("Die Kasse konnte nicht gespeichert werden."), e);
            }
        }
    }
    return true;
}

void TOnlBankKasseDlg::vorbereiten()
{
    m_vorbereiten = true;
    setWindowTitle(Abhebung ? QStringLiteral("Online-Umsatz buchen: Auszahlung (Bank an Kasse)")
                            : QStringLiteral("Online-Umsatz buchen: Einzahlung (Kasse an Bank)"));
    BankCaption->setText(Abhebung ? QStringLiteral("Von Bank:") : QStringLiteral("Auf Bank:"));
    KasseCaption->setText(Abhebung ? QStringLiteral("In Kasse:") : QStringLiteral("Aus Kasse:"));
    DatumLabel->setText(Datum.toString(QStringLiteral("dd.MM.yyyy")));
    BetragLabel->setText(kasseGeld(Betrag) + u' ' + SH);
    BankLabel->setText(BankName);
    SaldoLabel->setText(kasseGeld(Saldo));

    TextCBox->clear();
    if (Vars && Vars->UmbuchungsTexte)
        TextCBox->addItems(*Vars->UmbuchungsTexte);
    // The text is cut to the same 70 characters that the line edit accepts. It goes in last and is
    // selected: after three stored texts the count is 4 and the index 3.
    const QString text = BuchungsText.trimmed().left(70);
    TextCBox->addItem(text);
    TextCBox->setCurrentIndex(TextCBox->count() - 1);

    KAuszugPanel->setVisible(mitKAuszugNr());
    KAuszugCaption->setVisible(mitKAuszugNr());
    KAuszugSpin->setValue(KAuszugNr);
    BlattSpin->setValue(KAuszugBlatt);

    QStringList zeilen, nummern;
    int akt = Haus;
    DM_2->FillHausCombo(BankNr, akt, &zeilen, &nummern);
    m_haeuser.clear();
    for (const QString& n : nummern)
        m_haeuser << n.toInt();
    HausCBox->clear();
    HausCBox->addItems(zeilen);
    // No house is loaded yet. With -1, HausGewechselt sees a change of house and reads the voucher
    // number, but does not save the spin box's old value for anyone.
    m_haus = -1;
    const int index = int(m_haeuser.indexOf(Haus));
    // Cleared before the selection, so that the signal of setCurrentIndex loads the house.
    m_vorbereiten = false;
    HausCBox->setCurrentIndex(index >= 0 ? index : (m_haeuser.isEmpty() ? -1 : 0));
    // Filling an empty combo box already makes entry 0 current while the handler is muted. If the
    // wanted index is 0, setCurrentIndex changes nothing and sends no signal, so the house is
    // loaded by this direct call.
    if (m_haus < 0 && HausCBox->currentIndex() >= 0)
        HausGewechselt(HausCBox->currentIndex());
    BuchenBtn->setFocus();
}

void TOnlBankKasseDlg::HausGewechselt(int index)
{
    if (m_vorbereiten || index < 0 || index >= m_haeuser.size())
        return;
    const int neu = m_haeuser[index];
    if (Vars)
        (void)Vars->GetHausArt(neu);
    try {
        // The number on screen is saved for the old house before the new one's is read: leaving
        // house 3 with 17 shown stores 17 for house 3, then shows the number of the next house.
        // Selecting the same house again reloads just the cash boxes.
        if (neu != m_haus) {
            if (m_haus > 0)
                speichereBeleg(m_haus, BelegSpin->value());
            BelegSpin->setValue(leseBeleg(neu));
        }
        // Set only after both voucher steps, so an error in them leaves m_haus on the house whose
        // number is still shown.
        m_haus = neu;
        hausLaden(neu);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Kassen des Hauses konnten nicht gelesen werden."), e);
    }
}

void TOnlBankKasseDlg::hausLaden(int onr)
{
    m_kassen = KassenDesHauses(MainConnection(), onr);
    const std::optional<int> gemerkt = OnlKasse(MainConnection(), BankNr);
    KasseCBox->clear();
    // The first cash box is the fallback when the remembered one is not among this house's. With
    // no cash boxes the index is -1, which BuchenClick answers with a message.
    int wahl = m_kassen.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_kassen.size(); ++i) {
        KasseCBox->addItem(m_kassen[i].text);
        if (gemerkt == m_kassen[i].nr)
            wahl = i;
    }
    KasseCBox->setCurrentIndex(wahl);
}

void TOnlBankKasseDlg::BuchenClick()
{
    if (KasseCBox->currentIndex() < 0) {
        showInformation(m_kassen.isEmpty() || KasseCBox->count() == 0
                            ? QStringLiteral("Dieser Umsatz kann nicht gebucht werden. Sie haben dem ausgewählten Haus noch keine "
                                             "Kasse zugeordnet. Klicken Sie Hilfe für weitere Informationen.")
                            : QStringLiteral("Bitte wählen Sie eine Kasse aus."));
        return;
    }
    // Buchen reads these three from the public fields, not from the widgets. They keep the new
    // values after the dialog closes.
    BuchungsText = TextCBox->currentText();
    KAuszugNr = KAuszugSpin->value();
    KAuszugBlatt = BlattSpin->value();
    if (Buchen(m_kassen[KasseCBox->currentIndex()].nr))
        accept();
}

bool TOnlBankKasseDlg::Buchen(int kasse)
{
    KassenUmbuchungDaten d;
    d.abhebung = Abhebung;
    d.zeile = Zeile;
    d.onr = m_haus;
    d.bank = BankNr;
    d.kasse = kasse;
    d.datum = Datum;
    d.betrag = Betrag;
    d.text = BuchungsText;
    d.belegNr = BelegSpin->value();
    if (mitKAuszugNr()) {
        d.kAuszugNr = KAuszugNr;
        d.kAuszugBlatt = KAuszugBlatt;
    }
    KassenUmbuchungErgebnis e;
    try {
        // Posting and voucher number share this unit of work, so a database error before the
        // commit leaves neither in the database. A negative bnr is a refusal without an exception
        // and is rolled back explicitly.
        db::UnitOfWork einheit(MainConnection());
        e = BucheKassenUmbuchung(MainConnection(), *DM_2, d);
        if (e.bnr < 0) {
            einheit.rollback();
            showInformation(QStringLiteral("Dieser Umsatz kann nicht gebucht werden. Bank oder Kasse ist dem Haus nicht als "
                                           "Bestandskonto zugeordnet."));
            return false;
        }
        const bool auto_ = IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
        // With the setting on, which is also the default, voucher 41 leaves 42 in the spin box and
        // as the house's next number.
        if (auto_) {
            BelegSpin->setValue(d.belegNr + 1);
            speichereBeleg(m_haus, d.belegNr + 1);
        }
        einheit.hausGeaendert(m_haus);
        einheit.commit();
    } catch (const db::DbError& ex) {
        Vars->ShowDbError(QStringLiteral("Die Umbuchung konnte nicht gebucht werden."), ex);
        return false;
    }
    m_bnr = e.bnr;
    m_text = e.text;
    return true;
}

} // namespace kovaro
