/*
 * Collects a transfer between two asset accounts and checks it before the dialog ends with OK; it
 * stores nothing itself. Vorbereiten() must run before the dialog is shown, as it fills both
 * account boxes and keeps the bank numbers that belong to their lines. From then on a box index is
 * turned into a bank number by bank(), which both the statement fields and Umbuchung() use.
 * UmbuchenClick() checks the same Umbuchung() that the caller reads after OK, so both see the same
 * fields.
 */
#include "bookkeeping/ui/umbuch_dlg.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/date_routines.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/number_edit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TUmbuchDlg::TUmbuchDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UmbuchDlg"));
    setWindowTitle(QStringLiteral("Umbuchung oder Auszahlung (z.B. Bank an Kasse)"));
    // Read once per dialog; without the entry the statement number counts as switched off.
    MitKAuszugNr = IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("KauszugNr"), false);

    auto* root = new QVBoxLayout(this);
    auto* titel = new QLabel(QStringLiteral("Umbuchung von Bestandskonto auf Bestandskonto"), this);
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    root->addWidget(titel);

    auto* form = new QFormLayout;
    DatumEdit = new QLineEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999"));
    DatumEdit->setFixedWidth(100);
    form->addRow(QStringLiteral("Datum:"), DatumEdit);
    BelegNrEdit = new QLineEdit(this);
    BelegNrEdit->setObjectName(QStringLiteral("BelegNrEdit"));
    // The upper limit of nine digits keeps the number within an int, so the toInt() in Umbuchung()
    // cannot overflow.
    BelegNrEdit->setValidator(new QIntValidator(0, 999999999, BelegNrEdit));
    BelegNrEdit->setFixedWidth(100);
    form->addRow(QStringLiteral("Bel.-Nr.:"), BelegNrEdit);
    VonCBox = new QComboBox(this);
    VonCBox->setObjectName(QStringLiteral("VonCBox"));
    VonCBox->setMinimumWidth(360);
    form->addRow(QStringLiteral("Von Konto:"), VonCBox);
    AufCBox = new QComboBox(this);
    AufCBox->setObjectName(QStringLiteral("AufCBox"));
    form->addRow(QStringLiteral("Auf Konto:"), AufCBox);
    TextCBox = new QComboBox(this);
    TextCBox->setObjectName(QStringLiteral("TextCBox"));
    TextCBox->setEditable(true);
    TextCBox->lineEdit()->setMaxLength(70);
    // A text typed for one transfer is used for that transfer only; Enter does not add it to the
    // list.
    TextCBox->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Text:"), TextCBox);
    BetragEdit = new TNumberEdit(this);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->SetEntryRequired(floatingpointvalue);
    BetragEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    BetragEdit->setFixedWidth(140);
    form->addRow(QStringLiteral("Betrag:"), BetragEdit);
    auto* kauszug = new QHBoxLayout;
    KAuszugNrEdit = new QLineEdit(this);
    KAuszugNrEdit->setObjectName(QStringLiteral("KAuszugNrEdit"));
    KAuszugNrEdit->setValidator(new QIntValidator(0, 999999, KAuszugNrEdit));
    KAuszugNrEdit->setFixedWidth(80);
    BlattLabel = new QLabel(QStringLiteral("Blatt:"), this);
    BlattEdit = new QLineEdit(this);
    BlattEdit->setObjectName(QStringLiteral("BlattEdit"));
    BlattEdit->setValidator(new QIntValidator(0, 999999, BlattEdit));
    BlattEdit->setFixedWidth(80);
    kauszug->addWidget(KAuszugNrEdit);
    kauszug->addSpacing(12);
    kauszug->addWidget(BlattLabel);
    kauszug->addWidget(BlattEdit);
    kauszug->addStretch();
    KAuszugLabel = new QLabel(QStringLiteral("K-Auszugs-Nr.:"), this);
    form->addRow(KAuszugLabel, kauszug);
    root->addLayout(form);
    root->addStretch(1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    UmbuchenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Umbuchen"), QStringLiteral("UmbuchenBtn"),
                                  QKeySequence(Qt::ALT | Qt::Key_U));
    AddCancelButton(this, knoepfe);
    AddHelpButton(this, knoepfe, 28);
    root->addLayout(knoepfe);

    connect(UmbuchenBtn, &QPushButton::clicked, this, &TUmbuchDlg::UmbuchenClick);
    connect(VonCBox, &QComboBox::currentIndexChanged, this, &TUmbuchDlg::KAuszugZeigen);
    connect(AufCBox, &QComboBox::currentIndexChanged, this, &TUmbuchDlg::KAuszugZeigen);
    ApplyLookAndFeel(this);
}

// The two lists run in parallel: line i of bankZeilen belongs to number i of bankNummern. They
// must have the same order, or a transfer would name the wrong account.
void TUmbuchDlg::Vorbereiten(const QStringList& bankZeilen, const QList<int>& bankNummern, int vonBank, const QDate& datum,
                             int belegNr)
{
    m_bankNummern = bankNummern;
    {
        // Clearing and filling the boxes changes their index several times. The signals are
        // blocked so that KAuszugZeigen() does not query the database for half-filled boxes; it
        // runs once at the end instead.
        QSignalBlocker a(VonCBox), b(AufCBox);
        VonCBox->clear();
        VonCBox->addItems(bankZeilen);
        // An unknown vonBank gives index -1, which leaves the box without a selection.
        VonCBox->setCurrentIndex(int(bankNummern.indexOf(vonBank)));
        AufCBox->clear();
        AufCBox->addItems(bankZeilen);
        // Qt selects the first line when a box is filled, so the selection is removed here and the
        // user has to choose the target account.
        AufCBox->setCurrentIndex(-1);
    }
    DatumEdit->setText(datum.toString(QStringLiteral("dd.MM.yyyy")));
    BelegNrEdit->setText(QString::number(belegNr));
    BetragEdit->clear();
    TextCBox->clear();
    // Without Vars or its text list an empty list is passed on.
    TextCBox->addItems(UmbuchungsTextListe(Vars && Vars->UmbuchungsTexte ? *Vars->UmbuchungsTexte : QStringList()));
    TextCBox->setCurrentIndex(-1);
    TextCBox->setEditText(QString());
    KAuszugZeigen();
}

void TUmbuchDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DatumEdit->setFocus();
}

// Gives -1 when nothing is selected or the index has no number. With the numbers 3 and 7, index 1
// gives 7 and index -1 gives -1.
int TUmbuchDlg::bank(const QComboBox* box) const
{
    const int i = box->currentIndex();
    return i >= 0 && i < m_bankNummern.size() ? m_bankNummern[i] : -1;
}

void TUmbuchDlg::KAuszugZeigen()
{
    // Only the "to" account counts here; with none selected the lookup gets -1.
    const UmbuchKAuszug k = LeseUmbuchKAuszug(MainConnection(), bank(AufCBox), MitKAuszugNr);
    for (QWidget* w : {static_cast<QWidget*>(KAuszugLabel), static_cast<QWidget*>(KAuszugNrEdit),
                       static_cast<QWidget*>(BlattLabel), static_cast<QWidget*>(BlattEdit)})
        w->setVisible(k.Sichtbar);
    // Without a preset the two fields keep the text they have, even when they are hidden.
    if (k.Vorbelegt) {
        KAuszugNrEdit->setText(QString::number(k.Nr));
        BlattEdit->setText(QString::number(k.Blatt));
    }
}

BestandsUmbuchung TUmbuchDlg::Umbuchung() const
{
    BestandsUmbuchung u;
    // A date that cannot be read becomes an invalid QDate, so the check has to deal with it.
    u.Datum = TextToDate(DatumEdit->text()).value_or(QDate());
    u.BelegNr = BelegNrEdit->text().toInt();
    u.VonBank = bank(VonCBox);
    u.AufBank = bank(AufCBox);
    // Kept apart from the amount so that an empty field can be told from an entered zero.
    u.BetragLeer = BetragEdit->text().trimmed().isEmpty();
    u.Betrag = Money::fromDouble(BetragEdit->Value());
    u.Text = TextCBox->currentText().trimmed();
    // Without the setting or a target account the statement values stay at the defaults of
    // BestandsUmbuchung.
    if (MitKAuszugNr && u.AufBank >= 0) {
        // A cash box keeps its stored number and sheet although the fields are hidden.
        u.KAuszugNr = KAuszugNrEdit->text().toInt();
        u.KAuszugBlatt = BlattEdit->text().toInt();
    }
    return u;
}

void TUmbuchDlg::UmbuchenClick()
{
    // Has to come before Umbuchung(), which reads the amount from this field.
    TakeNumber(BetragEdit);
    const QString fehler = PruefeBestandsUmbuchung(Umbuchung());
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        // After a refusal the dialog stays open with its entries; the focus moves only if the
        // amount is empty.
        if (BetragEdit->text().trimmed().isEmpty())
            BetragEdit->setFocus();
        return;
    }
    accept();
}

} // namespace kovaro
