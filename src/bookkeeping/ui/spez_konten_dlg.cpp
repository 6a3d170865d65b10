/*
 * Lets the user assign four fee accounts, two for residents and two for owners, and set one switch
 * per side. ChooseSpezKonto and ClearSpezKonto pass an account change to m_konten at once, whereas
 * the check boxes change only its flags in memory. Leaving the dialog leads through done(), which
 * has the accounts checked against the switches and writes the flags, or keeps the dialog open.
 */
#include "bookkeeping/ui/spez_konten_dlg.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Runs the shared account picker with this dialog's house, account and side preset. Gives nothing
// when the picker does not exist or is cancelled.
std::optional<std::pair<int, QString>> ausDerKontenauswahl(int onr, int knr, int seite)
{
    if (!KtoAuswDlg)
        return std::nullopt;
    const QString caption = KtoAuswDlg->AuswahlBtn->text();
    KtoAuswDlg->Haus = onr;
    KtoAuswDlg->KontoNr = knr;
    KtoAuswDlg->AuswahlArt = 1;
    KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    const bool ok = KtoAuswDlg->ShowKontenAuswahl(seite);
    // The picker is shared, so its caption is put back before the result is looked at; that way
    // the cancel path restores it too.
    KtoAuswDlg->AuswahlBtn->setText(caption);
    if (!ok)
        return std::nullopt;
    return std::make_pair(KtoAuswDlg->Ergebnis.KontoNr, KtoAuswDlg->Ergebnis.KontoText);
}

} // namespace

TSpezKontenDlg::TSpezKontenDlg(int onr, QWidget* parent) : QDialog(parent), m_onr(onr), m_konten(MainConnection(), onr)
{
    setObjectName(QStringLiteral("SpezKontenDlg"));
    setWindowTitle(QStringLiteral("Spezielle Konten zuordnen"));
    KontoWaehlen = ausDerKontenauswahl;
    auto* root = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    // Both pages have to exist before the connects and the loading below, because baueSeite
    // creates the check boxes and fills KontoLabels.
    Tabs->addTab(baueSeite(false), QStringLiteral("Bewohner"));
    Tabs->addTab(baueSeite(true), QStringLiteral("Eigentümer"));
    root->addWidget(Tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddHelpButton(this, buttons, 320);
    root->addLayout(buttons);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NichtBewUmlageCheck, &QCheckBox::toggled, this, [this](bool on) { m_konten.NichtBewUmlage = on; });
    connect(NichtEigUmlageCheck, &QCheckBox::toggled, this, [this](bool on) { m_konten.NichtEigUmlage = on; });

    try {
        m_konten.LoadSpezKonten();
        for (int k = 0; k < 4; ++k)
            KontoLabels[k]->setText(m_konten.KontoText(m_konten.Nummer(TSpezKonten::Konto(k))));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die speziellen Konten können nicht gelesen werden."), e);
    }
    // Stands outside the try block, so the boxes show what m_konten holds even after a failed
    // read. A box that changes here also fires its handler above, which writes the same value
    // back.
    NichtBewUmlageCheck->setChecked(m_konten.NichtBewUmlage);
    NichtEigUmlageCheck->setChecked(m_konten.NichtEigUmlage);
    // BSonst 0 leaves only the residents' page, 1 only the owners' page; with another value both
    // show and the residents' page is in front.
    Tabs->setTabVisible(1, m_konten.BSonst() != 0);
    Tabs->setTabVisible(0, m_konten.BSonst() != 1);
    Tabs->setCurrentIndex(m_konten.BSonst() == 1 ? 1 : 0);
    ApplyLookAndFeel(this);
    // Wide enough for an account name of any length (88 characters) on two lines.
    setFixedSize(sizeHint().expandedTo(QSize(760, 0)));
}

QWidget* TSpezKontenDlg::baueSeite(bool eigentuemer)
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    auto* grid = new QGridLayout;
    // The loop counts on from this value, so each side's dunning account must directly follow its
    // return-debit account in the enum. The values also index the widget arrays and must stay
    // within 0 to 3.
    const int basis = eigentuemer ? TSpezKonten::ERueckLas : TSpezKonten::BRueckLas;
    const char* namen[] = {"Rücklastschriftgebühren:", "Mahngebühren:"};
    for (int i = 0; i < 2; ++i) {
        const auto k = TSpezKonten::Konto(basis + i);
        grid->addWidget(new QLabel(QString::fromUtf8(namen[i]), seite), i, 0);
        KontoLabels[k] = new QLabel(seite);
        KontoLabels[k]->setMinimumWidth(220);
        // An account name too long for the row goes on in a second line, which each row keeps.
        KontoLabels[k]->setWordWrap(true);
        // With a line spacing of 15 pixels this reserves 34, so a row does not jump when a name
        // starts to wrap.
        KontoLabels[k]->setMinimumHeight(2 * KontoLabels[k]->fontMetrics().lineSpacing() + 4);
        grid->addWidget(KontoLabels[k], i, 1);
        WaehlenBtns[k] = new QPushButton(QStringLiteral("Konto auswählen"), seite);
        RueckgaengigBtns[k] = new QPushButton(QStringLiteral("Auswahl rückgängig"), seite);
        grid->addWidget(WaehlenBtns[k], i, 2);
        grid->addWidget(RueckgaengigBtns[k], i, 3);
        connect(WaehlenBtns[k], &QPushButton::clicked, this, [this, k] { ChooseSpezKonto(k); });
        connect(RueckgaengigBtns[k], &QPushButton::clicked, this, [this, k] { ClearSpezKonto(k); });
    }
    grid->setColumnStretch(1, 1);
    box->addLayout(grid);
    // A QCheckBox cannot wrap its caption, so the long text sits in a label beside a box without
    // text.
    auto* check = new QCheckBox(seite);
    auto* text = new QLabel(eigentuemer ? QStringLiteral("Konten nicht umlagefähig. Rücklastschrift- und Mahngebühren für Bewohner als "
                                                         "Nachz.sollstellen. Rücklastschriftgebühren werden nicht in der "
                                                         "Nebenkostenabrechnung abgerechnet.")
                                        : QStringLiteral("Konten nicht umlagefähig. Rücklastschrift- und Mahngebühren für Bew. als "
                                                         "Nachz. sollstellen. Rücklastschriftgebühren werden nicht in der "
                                                         "Nebenkostenabrechnung abgerechnet."),
                            seite);
    text->setWordWrap(true);
    text->setBuddy(check);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(check, 0, Qt::AlignTop);
    zeile->addWidget(text, 1);
    box->addLayout(zeile);
    box->addStretch();
    (eigentuemer ? NichtEigUmlageCheck : NichtBewUmlageCheck) = check;
    check->setObjectName(eigentuemer ? QStringLiteral("NichtEigUmlageCheck") : QStringLiteral("NichtBewUmlageCheck"));
    return seite;
}

// A missing picker counts as a cancelled one. Setzen runs before the label changes, so if it
// throws, the row still shows the former account.
void TSpezKontenDlg::ChooseSpezKonto(TSpezKonten::Konto k)
{
    const int seite = (k == TSpezKonten::ERueckLas || k == TSpezKonten::EMahn) ? 1 : 0;
    const auto wahl = KontoWaehlen ? KontoWaehlen(m_onr, m_konten.Nummer(k), seite) : std::nullopt;
    if (!wahl)
        return;
    try {
        m_konten.Setzen(k, wahl->first);
        KontoLabels[k]->setText(wahl->second);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto wurde nicht gespeichert."), e);
    }
}

void TSpezKontenDlg::ClearSpezKonto(TSpezKonten::Konto k)
{
    try {
        m_konten.ClearSpezKonto(k);
        // Reached only when clearing succeeded; the row then shows the text that KontoText gives
        // for number 0.
        KontoLabels[k]->setText(m_konten.KontoText(0));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Auswahl wurde nicht aufgehoben."), e);
    }
}

// Checks first and writes second: the switches are stored only when SchliessenPruefen has no
// objection. An objection is shown and brings the tab of the side concerned to the front. An
// exception from the check or from the write also answers false, so the dialog stays open.
bool TSpezKontenDlg::schliessenErlaubt()
{
    try {
        if (const auto a = m_konten.SchliessenPruefen()) {
            MsgDlg(a->Text, mtInformation, 0, mbOK);
            Tabs->setCurrentIndex(a->Eigentuemer ? 1 : 0);
            return false;
        }
        m_konten.SchreibeSchalter();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die speziellen Konten können nicht geprüft werden."), e);
        return false;
    }
    return true;
}

// QDialog's accept() and reject() both call this, so the back button and Escape pass the same
// check. Returning without the base call is what keeps the dialog open.
void TSpezKontenDlg::done(int result)
{
    if (!schliessenErlaubt())
        return;
    QDialog::done(result);
}

void TSpezKontenDlg::closeEvent(QCloseEvent* event)
{
    // The window's close request goes through done() and its checks.
    event->ignore();
    reject();
}

} // namespace kovaro
