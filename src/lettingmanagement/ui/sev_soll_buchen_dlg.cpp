/*
 * Shows one existing ledger row in a form, lets the user edit it and writes the result back. The
 * constructor only builds and wires the widgets; Vorbereiten then has to load a row before OK
 * makes sense, because OKClick hands the loaded copy in m_zeile to the update together with the
 * new values. The VAT combo and the rate table in Vars are tied by position, which Vorbereiten and
 * mwstProzent both rely on. m_datum runs beside the date field and takes over its text only after
 * a passed check.
 */
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"

#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/ui/beleg_zeile.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kovaro {

TSEVSollBuchenDlg::TSEVSollBuchenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SEVSollBuchenDlg"));
    setWindowTitle(QStringLiteral("Sollstellung buchen"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    HausLabel = new QLabel(this);
    VertragLabel = new QLabel(this);
    // House and contract captions come from stored data; plain text keeps QLabel from rendering a
    // name containing markup characters as rich text.
    for (QLabel* l : {HausLabel, VertragLabel})
        l->setTextFormat(Qt::PlainText);
    kopf->addWidget(new QLabel(QStringLiteral("Haus:"), this), 0, 0);
    kopf->addWidget(HausLabel, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("SE-Vertrag:"), this), 1, 0);
    kopf->addWidget(VertragLabel, 1, 1);
    kopf->setColumnStretch(1, 1);
    root->addLayout(kopf);

    Gruppe = new QGroupBox(QStringLiteral("Buchen:"), this);
    auto* g = new QGridLayout(Gruppe);
    DatumEdit = new QLineEdit(Gruppe);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999"));
    DatumEdit->setMaximumWidth(110);
    g->addWidget(new QLabel(QStringLiteral("Datum:"), Gruppe), 0, 0);
    g->addWidget(DatumEdit, 0, 1, Qt::AlignLeft);
    BankLabel = new QLabel(Gruppe);
    KontoLabel = new QLabel(Gruppe);
    for (QLabel* l : {BankLabel, KontoLabel})
        l->setTextFormat(Qt::PlainText);
    g->addWidget(new QLabel(QStringLiteral("SEV-Konto:"), Gruppe), 1, 0);
    g->addWidget(BankLabel, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Konto:"), Gruppe), 2, 0);
    g->addWidget(KontoLabel, 2, 1);
    TextEdit = new QLineEdit(Gruppe);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    // The limit also applies to setText, so a longer text is cut to 70 characters as soon as
    // Vorbereiten fills the field.
    TextEdit->setMaxLength(70);
    TextEdit->setMinimumWidth(460); // room for a text of the column's width
    g->addWidget(new QLabel(QStringLiteral("Text:"), Gruppe), 3, 0);
    g->addWidget(TextEdit, 3, 1);
    BetragEdit = new QLineEdit(Gruppe);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    BetragEdit->setMaximumWidth(130);
    MwstCBox = new QComboBox(Gruppe);
    MwstCBox->setObjectName(QStringLiteral("MwstCBox"));
    MwstLabel = new QLabel(QStringLiteral("0,00"), Gruppe);
    MwstLabel->setMinimumWidth(90);
    auto* betrag = new QHBoxLayout;
    betrag->addWidget(BetragEdit);
    betrag->addWidget(new QLabel(Vars ? Vars->GeldSymbol : QStringLiteral("EUR"), Gruppe));
    betrag->addSpacing(16);
    betrag->addWidget(new QLabel(QStringLiteral("MwSt."), Gruppe));
    betrag->addWidget(MwstCBox);
    betrag->addWidget(new QLabel(QStringLiteral(" %"), Gruppe));
    betrag->addWidget(MwstLabel);
    betrag->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Betrag:"), Gruppe), 4, 0);
    g->addLayout(betrag, 4, 1);
    const BelegZeile beleg = NeueBelegZeile(Gruppe);
    BelegEdit = beleg.edit;
    BelegAuf = beleg.auf;
    BelegAb = beleg.ab;
    g->addWidget(new QLabel(QStringLiteral("Bel.-Nr.:"), Gruppe), 5, 0);
    g->addLayout(beleg.layout, 5, 1);
    RuecklageCheck = new QCheckBox(QStringLiteral("Aus Sonderrücklage entnehmen"), Gruppe);
    RuecklageCheck->setObjectName(QStringLiteral("RuecklageCheck"));
    g->addWidget(RuecklageCheck, 6, 1);
    g->setColumnStretch(1, 1);
    root->addWidget(Gruppe);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    OKBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Buchen"), QStringLiteral("OKBtn"));
    AddCancelButton(this, knoepfe);
    knoepfe->addWidget(makeHelpButton(this, 453, QStringLiteral("Hilfe")));
    root->addLayout(knoepfe);
    for (QWidget* w : std::initializer_list<QWidget*>{DatumEdit, TextEdit, BetragEdit, MwstCBox, BelegEdit})
        InstallEnterToNextControl(w);

    connect(DatumEdit, &QLineEdit::editingFinished, this, [this] { DatumPruefen(); });
    // The VAT amount depends on both amount and rate, so either one refreshes the label; the
    // amount does so when the field is left, not on every keystroke.
    connect(BetragEdit, &QLineEdit::editingFinished, this, [this] { mwstAktualisieren(); });
    connect(MwstCBox, &QComboBox::currentIndexChanged, this, [this] { mwstAktualisieren(); });
    // toInt gives 0 for an empty or non-numeric field, so stepping then starts from 0.
    connect(BelegAuf, &QToolButton::clicked, this,
            [this] { BelegEdit->setText(QString::number(sev::belegNrSchritt(BelegEdit->text().toInt(), 1))); });
    connect(BelegAb, &QToolButton::clicked, this,
            [this] { BelegEdit->setText(QString::number(sev::belegNrSchritt(BelegEdit->text().toInt(), -1))); });
    connect(OKBtn, &QPushButton::clicked, this, &TSEVSollBuchenDlg::OKClick);
    setMinimumWidth(620);
    ApplyLookAndFeel(this);
    // Comes after ApplyLookAndFeel so that the size hint includes whatever that call changes in
    // the widgets.
    KleinsteGroesseSetzen(this, sizeHint());
}

// Resets m_gefuellt first and sets it only at the very end, so Gefuellt() stays false after either
// early return. All reading that can throw happens before the first caption is changed for the new
// use.
bool TSEVSollBuchenDlg::Vorbereiten(int bnr, Verwendung verwendung, const QDate& datum)
{
    m_gefuellt = false;
    std::optional<sev::SevMietenZeile> z;
    try {
        z = sev::leseSevMietenZeile(MainConnection(), bnr);
        if (z)
            BankLabel->setText(sev::sevBankText(MainConnection(), z->sevBankNr));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung kann nicht gelesen werden."), e);
        return false;
    }
    // No exception but no row either: the number does not exist in the ledger, which gets an
    // information message instead of a database error.
    if (!z) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return false;
    }
    m_zeile = *z;
    // Both arrays are indexed by Verwendung, so their order must match the enum: Buchen 0,
    // SollAendern 1, BuchungAendern 2. A new use needs an entry in each.
    static const char* const titel[] = {"Sollstellung buchen", "Sollstellung ändern", "Buchung ändern"};
    static const char* const gruppe[] = {"Buchen:", "Sollstellung:", "Buchung:"};
    setWindowTitle(QString::fromUtf8(titel[verwendung]));
    OKBtn->setText(verwendung == Buchen ? QStringLiteral("&Buchen") : QStringLiteral("&Speichern"));
    Gruppe->setTitle(QString::fromUtf8(gruppe[verwendung]));

    QString haus;
    if (Vars)
        Vars->HausCaption(m_zeile.onr, false, haus);
    HausLabel->setText(haus);
    QString vertrag;
    if (U1_DM)
        U1_DM->GetSEVEigName(m_zeile.onr, m_zeile.sevKnr, vertrag);
    VertragLabel->setText(vertrag);
    KontoLabel->setText(QString::number(m_zeile.knr) + QStringLiteral(" - ") + sev::unterkontoName(m_zeile.knr));

    // These two statuses mark a row that already draws on the reserve, so the box starts checked
    // whenever it is visible; for other rows it is hidden and unchecked.
    const bool ruecklage = m_zeile.status == sev::StatusOffenAusRuecklage || m_zeile.status == sev::StatusErstelltAusRuecklage;
    RuecklageCheck->setVisible(ruecklage);
    RuecklageCheck->setChecked(ruecklage);

    // Adding the first item moves the index from -1 to 0 and would recalculate the label with the
    // previous amount; the call to mwstAktualisieren further down does it once all fields are set.
    MwstCBox->blockSignals(true);
    MwstCBox->clear();
    int vorwahl = 0;
    // Vars->MwstSatz holds fractions from index 1, the combo percentages from index 0. With 0.07
    // in MwstSatz[2], the second item reads 7 percent and a row with mwst 7 selects index 1. The
    // tolerance is needed because 0.07 * 100 is not exactly 7 in a double. Without a match the
    // first item is selected.
    for (int k = 1; k <= 8; ++k) {
        const double p = Vars ? Vars->MwstSatz[size_t(k)] * 100 : 0;
        MwstCBox->addItem(FormatFloat(QStringLiteral("0.00"), p));
        if (std::abs(p - m_zeile.mwst) < 0.0001 && vorwahl == 0)
            vorwahl = k - 1;
    }
    MwstCBox->setCurrentIndex(vorwahl);
    MwstCBox->blockSignals(false);
    BelegEdit->setText(QString::number(m_zeile.belegNr));
    BetragEdit->setText(FormatFloat(QStringLiteral(",0.00"), m_zeile.betrag.toDouble()));
    TextEdit->setText(m_zeile.text);
    // Set directly because setText does not emit editingFinished, so DatumPruefen does not run
    // here.
    m_datum = datum;
    DatumEdit->setText(datum.toString(QStringLiteral("dd.MM.yyyy")));
    mwstAktualisieren();
    m_gefuellt = true;
    return true;
}

// Reverses the position mapping of Vorbereiten: combo index 0 is MwstSatz[1]. It takes the rate
// from the table, not from the item text, which is rounded to two decimals. Without a selection or
// without Vars the result is 0.
double TSEVSollBuchenDlg::mwstProzent() const
{
    const int k = MwstCBox->currentIndex();
    return Vars && k >= 0 ? Vars->MwstSatz[size_t(k + 1)] * 100 : 0;
}

void TSEVSollBuchenDlg::mwstAktualisieren()
{
    MwstLabel->setText(sev::mwstLabel(sev::mwstAnteil(sev::sevBetrag(BetragEdit->text()), mwstProzent()), Vars ? Vars->Land : 1,
                                      Vars ? Vars->GeldSymbol : QStringLiteral("EUR")));
}

// sevDatumFehler returns the message to show, or an empty string for a good date. After a rejected
// input m_datum keeps the last accepted date.
bool TSEVSollBuchenDlg::DatumPruefen()
{
    const QString fehler = sev::sevDatumFehler(DatumEdit->text());
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        DatumEdit->setFocus();
        return false;
    }
    m_datum = QDate::fromString(DatumEdit->text(), QStringLiteral("dd.MM.yyyy"));
    return true;
}

// Checks date, text and amount in that order and stops at the first failure with the focus in the
// field concerned. The dialog closes only after the write succeeded; after an exception it stays
// open with the input intact.
void TSEVSollBuchenDlg::OKClick()
{
    if (!DatumPruefen())
        return;
    // Trimming serves only this check; the text is saved with its outer blanks.
    if (TextEdit->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
        TextEdit->setFocus();
        return;
    }
    const Money betrag = sev::sevBetrag(BetragEdit->text());
    // Only zero is refused, so a negative amount passes.
    if (betrag.isZero()) {
        MsgDlg(QStringLiteral("Bitte einen Betrag eingeben."), mtInformation, 0, mbOK);
        BetragEdit->setFocus();
        return;
    }
    sev::SollAenderung a;
    a.datum = m_datum;
    a.text = TextEdit->text();
    a.betrag = betrag;
    a.belegNr = BelegEdit->text().toInt();
    a.mwst = mwstProzent();
    // The switch is shown only on rows out of the reserve, so only there can it change the status.
    a.ruecklageSchalter = m_zeile.status == sev::StatusOffenAusRuecklage || m_zeile.status == sev::StatusErstelltAusRuecklage;
    a.ausRuecklage = RuecklageCheck->isChecked();
    try {
        sev::aendereSollstellung(MainConnection(), m_zeile, a);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gespeichert werden."), e);
        return;
    }
    accept();
}

} // namespace kovaro
