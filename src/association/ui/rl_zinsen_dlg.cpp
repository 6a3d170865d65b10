/*
 * Enters or changes one interest posting of a reserve account, with its amount split over several
 * kinds. The editor first sets Haus, Rla, Rlp, Datum and the head, then NewZinsBuchung() or
 * EditZinsBuchung() fills m_buchung, shows it through anzeigen() and runs the dialog modally.
 * While the dialog is open, m_buchung is the working copy: amounts and value date are written to
 * it as they change, posting date and text only in OkClick(), which checks and saves it.
 * ZinsBuchungFuer() wraps all this in a callback that builds a fresh dialog per call and remembers
 * the last date booked.
 */
#include "association/ui/rl_zinsen_dlg.h"

#include "association/rueck_positionen.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kovaro {

namespace {

// Falls back to the euro sign when Vars does not exist, so the dialog can be built without the
// global settings.
QString rlZinsGeld()
{
    return Vars ? Vars->GeldSymbol : QStringLiteral("€");
}

} // namespace

// The kind names are read here once for `rueckpos`, so a dialog object stays tied to that
// position. Haus, Rla and Rlp are still at their defaults at this point and only take effect in
// BeginNew().
TBuchRLZinsenDlg::TBuchRLZinsenDlg(int rueckpos, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuchRLZinsenDlg"));
    setWindowTitle(QStringLiteral("Zinsen, ZASt., Soli etc. für Rücklagenbestandskonto buchen"));
    auto* root = new QVBoxLayout(this);
    KopfLabel = new QLabel(this);
    KopfLabel->setObjectName(QStringLiteral("KopfLabel"));
    KopfLabel->setFrameShape(QFrame::StyledPanel);
    KopfLabel->setWordWrap(true);
    KopfLabel->setMargin(6);
    root->addWidget(KopfLabel);

    auto* form = new QGridLayout;
    DatumEdit = NeuesDatumsfeld(this, QStringLiteral("DatumEdit"));
    WBtn = new QPushButton(QStringLiteral("&W"), this);
    WBtn->setObjectName(QStringLiteral("WBtn"));
    WBtn->setToolTip(QStringLiteral("Wertstellungsdatum"));
    // Return in an input field must not press this button, or it would open the value-date dialog.
    WBtn->setAutoDefault(false);
    WBtn->setFixedWidth(36);
    WDatumLabel = new QLabel(this);
    WDatumLabel->setObjectName(QStringLiteral("WDatumLabel"));
    auto* datum = new QHBoxLayout;
    datum->addWidget(DatumEdit);
    datum->addWidget(WBtn);
    datum->addWidget(new QLabel(QStringLiteral("W-Datum:"), this));
    datum->addWidget(WDatumLabel, 1);
    form->addWidget(new QLabel(QStringLiteral("Datum:"), this), 0, 0);
    form->addLayout(datum, 0, 1);
    TextCBox = new QComboBox(this);
    TextCBox->setObjectName(QStringLiteral("TextCBox"));
    TextCBox->setEditable(true);
    // A typed text is used for this posting only and does not become a further entry of the list.
    TextCBox->setInsertPolicy(QComboBox::NoInsert);
    TextCBox->addItems({QStringLiteral("Zinsen"), QStringLiteral("Zinsen (abzgl. ZASt., Soli)"), QStringLiteral("Kontoführungsgebühr")});
    TextCBox->lineEdit()->setMaxLength(70);
    InstallEnterToNextControl(TextCBox);
    form->addWidget(new QLabel(QStringLiteral("Text:"), this), 1, 0);
    form->addWidget(TextCBox, 1, 1);

    auto* betraege = new QGridLayout;
    const auto namen = RLZinsArtNamen(MainConnection(), rueckpos);
    // Kinds count from 1, so element 0 of both arrays stays null and must not be dereferenced.
    for (int i = 1; i <= kRLZinsArten; ++i) {
        NameLabel[size_t(i)] = new QLabel(namen[size_t(i)], this);
        NameLabel[size_t(i)]->setObjectName(QStringLiteral("NameLabel%1").arg(i));
        auto* e = new TNumberEdit(this);
        e->setObjectName(QStringLiteral("BetragEdit%1").arg(i));
        e->SetDisplayFormat(QStringLiteral(",0.00"));
        e->setMaximumWidth(130);
        BetragEdit[size_t(i)] = e;
        // Three kinds share a row, and each row of kinds takes two grid rows, the name above its
        // amount. Kind 5 gives 4 / 3 * 2 = 2 and 4 % 3 = 1: name in row 2, amount in row 3, both
        // in column 1.
        const int zeile = (i - 1) / 3 * 2;
        const int spalte = (i - 1) % 3;
        betraege->addWidget(NameLabel[size_t(i)], zeile, spalte);
        betraege->addWidget(e, zeile + 1, spalte);
        connect(e, &QLineEdit::editingFinished, this, &TBuchRLZinsenDlg::UpdateSumme);
    }
    form->addWidget(new QLabel(QStringLiteral("Betrag:"), this), 2, 0, Qt::AlignTop);
    form->addLayout(betraege, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Hinweis: ZASt., Soli mit \"-\" eingeben"), this), 3, 1);
    form->addWidget(new QLabel(QStringLiteral("Alle Beträge in ") + rlZinsGeld(), this), 4, 1);
    SummeEdit = new QLineEdit(this);
    SummeEdit->setObjectName(QStringLiteral("SummeEdit"));
    SummeEdit->setReadOnly(true);
    SummeEdit->setAlignment(Qt::AlignRight);
    SummeEdit->setMaximumWidth(130);
    SummeEdit->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
    form->addWidget(new QLabel(QStringLiteral("Summe:"), this), 5, 0);
    form->addWidget(SummeEdit, 5, 1);
    form->setColumnStretch(1, 1);
    root->addLayout(form);

    auto* leiste = new QHBoxLayout;
    leiste->addStretch();
    OkBtn = AddDialogButton(this, leiste, QStringLiteral("&Buchen"), QStringLiteral("OkBtn"));
    AbbruchBtn = AddCancelButton(this, leiste);
    AddHelpButton(this, leiste, 417);
    root->addLayout(leiste);
    connect(OkBtn, &QPushButton::clicked, this, &TBuchRLZinsenDlg::OkClick);
    connect(WBtn, &QPushButton::clicked, this, &TBuchRLZinsenDlg::WDatumClick);
    // A new posting date takes the value date along, replacing one chosen with the W button. With
    // posting date 10.03. and value date 12.03., changing the posting date to 11.03. sets both to
    // 11.03., so a differing value date has to be chosen last.
    connect(DatumEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        m_buchung.wdatum = d;
        wdatumZeigen();
    });

    WDatumWaehlen = [this](int onr, const QDate& d, QDate& wdatum) { return WertDatumFragen(this, onr, d, wdatum); };
    ApplyLookAndFeel(this);
    groesseAnpassen();
}

void TBuchRLZinsenDlg::groesseAnpassen()
{
    // A fixed size taken before the head had its two lines squeezed the amount fields flat.
    setMinimumSize(0, 0);
    // The limits of the previous setFixedSize() are lifted before measuring, because this runs
    // again whenever the head changes.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The width comes first, because the wrapping head label needs more or less height depending
    // on it. A hint of 480 gives 560, a hint of 700 stays 700, and the height is then asked for
    // exactly that width.
    const int breite = std::max(560, sizeHint().width());
    QLayout* l = layout();
    const int hoehe = l->hasHeightForWidth() ? std::max(l->totalHeightForWidth(breite), l->totalMinimumSize().height())
                                             : sizeHint().height();
    setFixedSize(breite, hoehe);
}

// The second line of the head makes the content taller, so the fixed size has to be worked out
// again after the text is set.
void TBuchRLZinsenDlg::SetKopf(const QString& bez, const QString& bank, const QString& blz, const QString& konto, const QString& zeitraum)
{
    KopfLabel->setText(bez + QStringLiteral("   ") + bank + QStringLiteral("   BLZ: ") + blz + QStringLiteral("   Konto: ") + konto +
                       QStringLiteral("\nAbrechnungszeitraum ") + zeitraum);
    groesseAnpassen();
}

// Starts from an empty record, so nothing of an earlier posting, its number included, is carried
// over. Haus, Rla, Rlp and Datum are copied here and must be set before; an invalid Datum means
// today.
void TBuchRLZinsenDlg::BeginNew()
{
    m_buchung = RLZinsBuchung{};
    m_buchung.onr = Haus;
    m_buchung.rla = Rla;
    m_buchung.rlp = Rlp;
    m_buchung.datum = Datum.isValid() ? Datum : QDate::currentDate();
    m_buchung.wdatum = m_buchung.datum;
    anzeigen();
    // Filling the combo box made its first entry current, so without this a new posting would
    // start with the text "Zinsen" instead of making the user choose one.
    TextCBox->setEditText(QString());
}

// Takes the whole stored record, so house and accounts come from the posting and not from Haus,
// Rla and Rlp. Returns false and leaves the fields alone when `bnr` is not found.
bool TBuchRLZinsenDlg::BeginEdit(int bnr)
{
    const std::optional<RLZinsBuchung> b = RLZinsBuchungLesen(MainConnection(), bnr);
    if (!b)
        return false;
    m_buchung = *b;
    anzeigen();
    TextCBox->setEditText(m_buchung.text);
    return true;
}

void TBuchRLZinsenDlg::anzeigen()
{
    {
        // Without the blocker, setDate() would fire dateChanged and overwrite the stored value
        // date with the posting date. A posting of 30.12. with value date 02.01. would lose the
        // latter just by being opened.
        QSignalBlocker sperre(DatumEdit);
        DatumEdit->setDate(m_buchung.datum);
    }
    wdatumZeigen();
    for (int i = 1; i <= kRLZinsArten; ++i) {
        TNumberEdit* e = BetragEdit[size_t(i)];
        const Money m = m_buchung.betrag[size_t(i)];
        e->SetValue(m.toDouble());
        // Unused kinds appear as empty fields rather than as 0,00.
        if (m.isZero())
            e->clear();
    }
    UpdateSumme();
}

void TBuchRLZinsenDlg::wdatumZeigen()
{
    WDatumLabel->setText(m_buchung.wdatum.toString(QStringLiteral("dd.MM.yyyy")));
}

// Copies every amount field into m_buchung and then shows the total. The fields are the source
// here, so an amount set only in m_buchung is lost unless anzeigen() has put it into its field.
void TBuchRLZinsenDlg::UpdateSumme()
{
    for (int i = 1; i <= kRLZinsArten; ++i)
        m_buchung.betrag[size_t(i)] = Money::fromDouble(BetragEdit[size_t(i)]->Value());
    SummeEdit->setText(m_buchung.summe().toString() + u' ');
}

bool TBuchRLZinsenDlg::NewZinsBuchung()
{
    BeginNew();
    return exec() == QDialog::Accepted;
}

bool TBuchRLZinsenDlg::EditZinsBuchung(int bnr)
{
    if (!BeginEdit(bnr))
        return false;
    return exec() == QDialog::Accepted;
}

void TBuchRLZinsenDlg::WDatumClick()
{
    // Works on a copy, so cancelling leaves the value date as it was. The posting date is taken
    // from the field, since m_buchung.datum is not updated before OkClick().
    QDate w = m_buchung.wdatum;
    if (!WDatumWaehlen || !WDatumWaehlen(Haus, DatumEdit->date(), w))
        return;
    m_buchung.wdatum = w;
    wdatumZeigen();
}

void TBuchRLZinsenDlg::OkClick()
{
    // editingFinished comes only on Return or loss of focus, so the amounts are read again to
    // include one still being typed.
    UpdateSumme();
    m_buchung.datum = DatumEdit->date();
    m_buchung.text = TextCBox->currentText().trimmed().left(70);
    // A rejected posting keeps the dialog open, with the focus moved to the place the message is
    // about.
    if (const std::optional<RLZinsFehler> f = RLZinsBuchungPruefen(m_buchung)) {
        if (*f == RLZinsFehler::KeinText) {
            MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
            TextCBox->setFocus();
        } else {
            MsgDlg(QStringLiteral("Bitte einen Betrag eingeben (\"B\" klicken)."), mtInformation, 0, mbOK);
            SummeEdit->setFocus();
        }
        return;
    }
    try {
        // The number returned is kept in m_buchung, where Bnr() gives it to the opener. If saving
        // throws, the dialog stays open with its input and accept() is not reached.
        m_buchung.bnr = RLZinsBuchungSpeichern(MainConnection(), m_buchung);
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Zinsbuchung konnte nicht gespeichert werden."), e);
        return;
    }
    // Hands the date used back to the opener; ZinsBuchungFuer() reads it after exec() to start the
    // next posting.
    Datum = m_buchung.datum;
    accept();
}

// The callback holds a reference to `editor` and must not outlive it. House, position and account
// are read from the editor at each call, so it follows the account shown at that time.
std::function<bool(bool neu, int bnr)> ZinsBuchungFuer(TRueckKtoEdDlg& editor)
{
    // Copies of a std::function copy its captures; the shared pointer makes all of them use the
    // same remembered date.
    auto letztesDatum = std::make_shared<QDate>();
    return [&editor, letztesDatum](bool neu, int bnr) {
        TBuchRLZinsenDlg dlg(editor.RueckPos, &editor);
        const RueckBestandskonto& satz = editor.Satz();
        dlg.Haus = editor.Haus;
        // -1 stands for a missing ledger account here and for a missing reserve account in the
        // next line.
        dlg.Rla = satz.knr.value_or(-1);
        dlg.Rlp = RuecklagenPassivkonto(MainConnection(), editor.RueckPos).value_or(-1);
        dlg.SetKopf(satz.bez, satz.bank, satz.blz, satz.konto, editor.Zeitraum);
        dlg.OkBtn->setText(neu ? QStringLiteral("&Buchen") : QStringLiteral("&Speichern"));
        bool ok = false;
        if (neu) {
            // With a period ending 31.12., the first new posting starts on 31.12.; once one is
            // booked on 15.03., the next starts on 15.03. Cancelling or editing an existing
            // posting leaves the remembered date unchanged.
            dlg.Datum = letztesDatum->isValid() ? *letztesDatum : (Vars ? Vars->ZeitraumBis.date() : QDate::currentDate());
            ok = dlg.NewZinsBuchung();
            if (ok)
                *letztesDatum = dlg.Datum;
        } else {
            ok = dlg.EditZinsBuchung(bnr);
        }
        return ok;
    };
}

} // namespace kovaro
