/*
 * Dialog for a special levy on the owners of one house. FormShow loads the distribution keys and
 * has the core object m_kern build the rows; BerechneSonUml then has them shared out for the
 * entered amount, key and rounding, and zeilenZeigen reads the result through DM_2's shared
 * SonUmlIBDataSet into the grid. Posting and printing take their values from the same input fields
 * and reread the rows. Closing runs through done and FormClose, which close the dataset before
 * m_kern deletes the rows and then save the key and the window bounds.
 */
#include "payments/ui/son_uml_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "masterdata/stamm_druck.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// BerechneSonUml switches the posting button between these two texts by the sign of the amount.
// Both carry the mnemonic on the S, so the shortcut stays the same when the text changes.
const QString kSonUmlLastschriften = QStringLiteral("&Sollstellen/Lastschriften erzeugen");
const QString kSonUmlUeberweisungen = QStringLiteral("&Sollstellen/Überweisungen erzeugen");

} // namespace

TSonUmlDlg::TSonUmlDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SonUmlDlg"));
    // The house is fixed at construction. Rows, posting and the settings section "SonUml" plus
    // number go by m_onr from here on, not by a later value of AktObjekt.
    m_onr = Vars->AktObjekt;
    setWindowTitle(QStringLiteral("Haus ") + Vars->AktHausText);
    // DM_2 and U1_DM are dereferenced here, so both data modules must exist before the dialog is
    // constructed.
    m_kern = std::make_unique<Sonderumlage>(MainConnection(), *DM_2, *U1_DM);

    auto* root = new QVBoxLayout(this);
    root->addWidget(buildEingaben());
    Grid = new DataGrid(this);
    Grid->setObjectName(QStringLiteral("SonUmlGrid"));
    Grid->setViewName(QStringLiteral("TSonUmlDlg"));
    // These names tie the model to the columns of SonUmlIBDataSet and are the handles for the
    // captions below. The caption of TEILANT is only a start value; BerechneSonUml appends the
    // unit of the chosen key.
    m_model.setFields({QStringLiteral("ENR"), QStringLiteral("NAME"), QStringLiteral("TEILANT"), QStringLiteral("BETRAG"),
                       QStringLiteral("STATUS")});
    m_model.setCaption(QStringLiteral("ENR"), QStringLiteral("Whg."));
    m_model.setCaption(QStringLiteral("NAME"), QStringLiteral("Name"));
    m_model.setCaption(QStringLiteral("TEILANT"), QStringLiteral("Anteil"));
    m_model.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    m_model.setCaption(QStringLiteral("STATUS"), QStringLiteral("Status"));
    Grid->setModel(&m_model);
    Grid->setGroupBoxVisible(false);
    root->addWidget(Grid, 1);

    auto* buttons = new QHBoxLayout;
    SollBitBtn = AddDialogButton(this, buttons, kSonUmlLastschriften, QStringLiteral("SollBitBtn"));
    ListPrBitBtn = AddDialogButton(this, buttons, QStringLiteral("&Liste drucken"), QStringLiteral("ListPrBitBtn"));
    BriefPrBitBtn = AddDialogButton(this, buttons, QStringLiteral("&Rundschreiben an Eigentümer"), QStringLiteral("BriefPrBitBtn"));
    buttons->addStretch();
    CloseBtn = AddDialogButton(this, buttons, QStringLiteral("&Schließen"), QStringLiteral("CloseBtn"));
    AddHelpButton(this, buttons, 32);
    root->addLayout(buttons);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];
    connect(SollBitBtn, &QPushButton::clicked, this, &TSonUmlDlg::SollBitBtnClick);
    connect(ListPrBitBtn, &QPushButton::clicked, this, &TSonUmlDlg::ListPrBitBtnClick);
    connect(BriefPrBitBtn, &QPushButton::clicked, this, &TSonUmlDlg::BriefPrBitBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);

    // A default that can be replaced from outside, as Drucken is a public member. An empty
    // function is allowed too: drucken then prints nothing.
    Drucken = BerichtWaehlenUndDrucken;
    ApplyLookAndFeel(this);
    RestoreGridLayout(Grid);
    // At least 800 x 600, less on smaller screens.
    KleinsteGroesseSetzen(this, QSize(800, 600));
}

TSonUmlDlg::~TSonUmlDlg()
{
    // The layout has to be saved in this body, because the grid is a child widget and is destroyed
    // afterwards by the base class. Closing the dataset here also covers a dialog that was
    // destroyed without passing through done.
    SaveGridLayout(Grid);
    DM_2->SonUmlIBDataSet.close();
}

QWidget* TSonUmlDlg::buildEingaben()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    BetragNEdit = new QLineEdit(w);
    BetragNEdit->setObjectName(QStringLiteral("BetragNEdit"));
    BetragNEdit->setAlignment(Qt::AlignRight);
    BetragNEdit->setMaximumWidth(160);
    USchlCBox = new QComboBox(w);
    USchlCBox->setObjectName(QStringLiteral("USchlCBox"));
    USchlCBox->setMinimumWidth(280);
    RundenCBox = new QComboBox(w);
    RundenCBox->setObjectName(QStringLiteral("RundenCBox"));
    RundenCBox->addItems({QStringLiteral("nicht runden"), QStringLiteral("  1 EUR"), QStringLiteral("  5 EUR"), QStringLiteral("10 EUR")});
    DatumEdit = new TDatumEdit(w);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setMinimumWidth(120);
    TextEEdit = new QLineEdit(w);
    TextEEdit->setObjectName(QStringLiteral("TextEEdit"));
    // The limit of 40 covers the typed part only. The "Sonderuml." shown before the field is a
    // label; drucken puts it in front itself, while Sollstellen receives the text without it.
    TextEEdit->setMaxLength(40);
    EnterEdit1 = new QLineEdit(w);
    EnterEdit1->setObjectName(QStringLiteral("EnterEdit1"));
    GesamtLabel = new QLabel(w);
    GesamtLabel->setObjectName(QStringLiteral("GesamtLabel"));

    g->addWidget(new QLabel(QStringLiteral("Betrag:"), w), 0, 0);
    g->addWidget(BetragNEdit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Umlage:"), w), 0, 2);
    g->addWidget(USchlCBox, 0, 3);
    g->addWidget(GesamtLabel, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Runden:"), w), 1, 0);
    g->addWidget(RundenCBox, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Datum:"), w), 1, 2);
    g->addWidget(DatumEdit, 1, 3, Qt::AlignLeft);
    auto* buchungstext = new QHBoxLayout;
    buchungstext->addWidget(new QLabel(QStringLiteral("Sonderuml."), w));
    buchungstext->addWidget(TextEEdit, 1);
    g->addWidget(new QLabel(QStringLiteral("Buchungstext:"), w), 2, 0);
    g->addLayout(buchungstext, 2, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Text:"), w), 3, 0);
    g->addWidget(EnterEdit1, 3, 1, 1, 4);
    g->setColumnStretch(4, 1);

    // editingFinished comes on Enter and again on leaving the field, so the modified flag limits
    // the work to real edits. It is cleared first because BerechneSonUml may open a question,
    // which takes the focus away. Writing the parsed amount back shows the user what was
    // understood; unreadable text turns into zero.
    connect(BetragNEdit, &QLineEdit::editingFinished, this, [this] {
        if (BetragNEdit->isModified()) {
            BetragNEdit->setModified(false);
            BetragNEdit->setText(Gesamtbetrag().toString());
            BerechneSonUml();
        }
    });
    // activated reports choices by the user, not setCurrentIndex. FormShow can therefore fill and
    // preset the key box without starting a computation for each step.
    connect(RundenCBox, &QComboBox::activated, this, [this] { BerechneSonUml(); });
    connect(USchlCBox, &QComboBox::activated, this, [this] { BerechneSonUml(); });
    return w;
}

// Text that Money::parse rejects counts as zero instead of raising an error. drucken then refuses
// to print, and BerechneSonUml takes its branch for amounts that are not negative.
Money TSonUmlDlg::Gesamtbetrag() const
{
    try {
        return Money::parse(BetragNEdit->text());
    } catch (const std::exception&) {
        return Money();
    }
}

// Returns 0 when no key is selected. The lookup relies on m_schluessel and the entries of
// USchlCBox having the same order.
int TSonUmlDlg::schluesselNr() const
{
    const int i = USchlCBox->currentIndex();
    return i >= 0 && i < m_schluessel.size() ? m_schluessel[i].nr : 0;
}

void TSonUmlDlg::FormShow()
{
    RestoreFormBounds(QStringLiteral("TSonUmlDlg"), this);
    try {
        m_schluessel = Sonderumlage::Schluessel(MainConnection(), m_onr);
        USchlCBox->clear();
        for (const SonUmlSchluessel& s : m_schluessel)
            USchlCBox->addItem(s.eintrag());
        // The setting holds the position in the box, not the key number, so it is fitted to the
        // present list: a saved 5 with three keys selects position 2. Without a saved value the
        // second entry is taken.
        const int index = kovaIni().ReadInteger(QStringLiteral("SonUml") + QString::number(m_onr), QStringLiteral("Umlage"), 1);
        USchlCBox->setCurrentIndex(std::clamp(index, 0, int(USchlCBox->count()) - 1));
        const int anzahl = m_kern->FillSonUml(m_onr);
        StatusLabel->setText(u' ' + QString::number(anzahl) + QStringLiteral(" Eigentümer"));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Eigentümer konnten nicht gelesen werden."), e);
    }
    // The zero must be in the field before the computation, which reads the amount from there.
    // Both steps also run after a failed load, so the labels and the grid are set in either case.
    BetragNEdit->setText(Money().toString());
    BerechneSonUml();
    BetragNEdit->setFocus();
}

void TSonUmlDlg::Execute()
{
    FormShow();
    exec();
}

void TSonUmlDlg::zeilenZeigen()
{
    QueryDataset& ds = DM_2->SonUmlIBDataSet;
    try {
        // Closing, setting the parameters and opening again makes the query run anew, which brings
        // in what m_kern has changed meanwhile. NR separates the rows of this computation, ONR
        // gives the house.
        ds.close();
        ds.setParam(QStringLiteral("NR"), int64_t(m_kern->Nr()));
        ds.setParam(QStringLiteral("ONR"), int64_t(m_onr));
        ds.open();
        m_model.load(ds);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sonderumlage konnte nicht gelesen werden."), e);
    }
    Grid->view()->resizeColumnsToContents();
}

void TSonUmlDlg::BerechneSonUml()
{
    // The question below can move the focus and so set off handlers that lead back here. m_rechnet
    // stops such a nested call, which is why the early return has to reset it as well.
    if (m_rechnet)
        return;
    m_rechnet = true;
    const Money gesamt = Gesamtbetrag();
    // A negative total means paying back and needs a yes. After a no, the button text, the
    // distribution and the grid stay as they were.
    if (gesamt < Money()) {
        if (MsgDlg(QStringLiteral("Sie haben einen Betrag kleiner Null eingegeben. Sind Sie sicher, dass Sie eine negative Sonderumlage "
                                  "(Rückerstattung) durchführen möchten?"),
                   mtConfirmation, 0, mbYesNo) != mrYes) {
            BetragNEdit->setFocus();
            m_rechnet = false;
            return;
        }
        SollBitBtn->setText(kSonUmlUeberweisungen);
    } else {
        SollBitBtn->setText(kSonUmlLastschriften);
    }
    const int i = USchlCBox->currentIndex();
    const QString einheit = i >= 0 && i < m_schluessel.size() ? m_schluessel[i].einheit : QString();
    // The steps in EUR stand in the order of the entries in RundenCBox: position 2, "  5 EUR",
    // gives 5. No selection is -1 and is clamped to 0, no rounding.
    static const int schritte[] = {0, 1, 5, 10};
    const int runden = schritte[std::clamp(RundenCBox->currentIndex(), 0, 3)];
    StatusLabel->setText(QStringLiteral("Berechne..."));
    try {
        const double summe = m_kern->BerechneSonUml(m_onr, gesamt, schluesselNr(), runden);
        GesamtLabel->setText(QStringLiteral("Gesamt: ") + FormatFloat(QStringLiteral(",0.00"), summe) + QStringLiteral(" (") + einheit +
                             u')');
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sonderumlage konnte nicht berechnet werden."), e);
    }
    m_model.setCaption(QStringLiteral("TEILANT"), QStringLiteral("Anteil ") + einheit);
    zeilenZeigen();
    StatusLabel->setText(u' ' + QString::number(m_model.rowCount()) + QStringLiteral(" Eigentümer"));
    m_rechnet = false;
}

void TSonUmlDlg::SollBitBtnClick()
{
    // The start value makes a run that threw count like one that was refused: both go on to the
    // focus handling below.
    int n = -1;
    try {
        n = m_kern->Sollstellen(m_onr, Gesamtbetrag(), DatumEdit->date(), TextEEdit->text().trimmed(), Vars->GeldSymbol);
    } catch (const std::exception& e) {
        // The posting run was one unit of work and is rolled back whole.
        Vars->ShowDbError(QStringLiteral("Die Sonderumlage konnte nicht sollgestellt werden. Es wurde nichts gebucht."), e);
    }
    if (n < 0) {
        if (m_kern->Fokus() == Sonderumlage::Feld::Datum)
            DatumEdit->setFocus();
        else if (m_kern->Fokus() == Sonderumlage::Feld::Betrag)
            BetragNEdit->setFocus();
    }
    // Read again whatever the outcome, since the status column comes from the dataset.
    zeilenZeigen();
}

void TSonUmlDlg::drucken(bool brief)
{
    if (Gesamtbetrag().isZero()) {
        MsgDlg(QStringLiteral("Bitte zuerst einen Betrag eingeben."), mtInformation, 0, mbOK);
        BetragNEdit->setFocus();
        return;
    }
    const QString betrag = QStringLiteral("Betrag: ") + FormatFloat(QStringLiteral("#,##0.00 ") + Vars->GeldSymbol, Gesamtbetrag().toDecimal()) +
                           QStringLiteral("  Umlage nach: ") + USchlCBox->currentText() + QStringLiteral("  ") + GesamtLabel->text();
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    // The two reports use the erg slots differently: slot 2 is the unit of the key in the letter
    // but the amount line in the list, and slot 3 is filled for the letter alone. A change here
    // has to fit the layout of that report.
    if (brief) {
        const int i = USchlCBox->currentIndex();
        kopf.erg[0] = QStringLiteral("Buchungstext: Sonderuml. ") + TextEEdit->text().trimmed();
        kopf.erg[1] = betrag;
        kopf.erg[2] = i >= 0 && i < m_schluessel.size() ? m_schluessel[i].einheit : QString();
        kopf.erg[3] = QStringLiteral("Text: ") + EnterEdit1->text();
    } else {
        kopf.erg[0] = QStringLiteral("Sonderumlage vom ") + DatumEdit->date().toString(QStringLiteral("dd.MM.yyyy"));
        kopf.erg[1] = QStringLiteral("Verwendungszweck: Sonderuml. ") + TextEEdit->text().trimmed();
        kopf.erg[2] = betrag;
    }
    // The house row is offered to the layout while it prints.
    StammDruckDaten haus(MainConnection(), m_onr);
    zeilenZeigen();
    if (Drucken)
        Drucken(brief ? QStringLiteral("TSonUmlBrDlg") : QStringLiteral("TSonUmlDlg"), kopf);
}

void TSonUmlDlg::ListPrBitBtnClick()
{
    drucken(false);
}

void TSonUmlDlg::BriefPrBitBtnClick()
{
    drucken(true);
}

// Works once per dialog: m_geschlossen is not set back, so an instance serves one showing. The
// dataset is closed before its rows are deleted, and a failed deletion is reported without keeping
// the key and the bounds from being saved.
void TSonUmlDlg::FormClose()
{
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    DM_2->SonUmlIBDataSet.close();
    try {
        m_kern->Loeschen();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sonderumlage konnte nicht gelöscht werden."), e);
    }
    IniFile ini = kovaIni();
    ini.WriteInteger(QStringLiteral("SonUml") + QString::number(m_onr), QStringLiteral("Umlage"), USchlCBox->currentIndex());
    SaveFormBounds(QStringLiteral("TSonUmlDlg"), this);
}

void TSonUmlDlg::done(int r)
{
    // The Close button, Escape and the title bar all end in done. Cleaning up before the base call
    // means the bounds are saved while the window is still shown.
    FormClose();
    QDialog::done(r);
}

} // namespace kovaro
