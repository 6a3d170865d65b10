/*
 * Leads the user through the budget plan with numbered buttons, each calling a replaceable
 * std::function that the constructor points at the real window. The business years are not stored
 * here: they live in the global period dialog, and Daten() reads its four date fields anew
 * whenever a step needs them. The first showing runs Vorbereiten, which decides on step 2a and
 * fills the texts. Sort order and two of the three checkboxes are loaded in the constructor and
 * written back in the destructor.
 */
#include "association/ui/wipl_assistent_dlg.h"

#include "association/ui/e_wipl_ges_dlg.h"
#include "association/ui/geld_anpassung_dlg.h"
#include "association/ui/ges_wipl_pr_form.h"
#include "association/ui/wipl_heiz_dlg.h"
#include "association/wipl_assistent.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "statements/ui/abr_ausw_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The period dialog's choice "&Wertstellungsdatum".
bool wiplAssistentNachWertstellung()
{
    // Counts as false while the period dialog or its radio button does not exist.
    return WiplZeitDlg && WiplZeitDlg->WertstellungRadio && WiplZeitDlg->WertstellungRadio->isChecked();
}

QLabel* wiplAssistentText(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(false);
    return l;
}

} // namespace

// m_abrAusw has both a Qt parent and a unique_ptr. The member is destroyed before the QDialog base
// deletes its children and thereby leaves the child list, so it is not deleted twice. m_jahr keeps
// the year in which the window was created, even if it stays open over New Year.
TWIPLStepDlg::TWIPLStepDlg(QWidget* parent)
    : QDialog(parent), m_abrAusw(std::make_unique<TAbrAuswDlg>(this)), m_jahr(QDate::currentDate().year())
{
    setObjectName(QStringLiteral("TWIPLStepDlg"));
    setWindowTitle(QStringLiteral("Wirtschaftsplan erstellen"));
    // Has to come first, because the stored settings below are put straight into the widgets it
    // creates.
    baueSchritte();

    const wiplassistent::Einstellungen e = wiplassistent::LeseEinstellungen(kovaIni());
    // A stored value other than 1 falls back to index 0, sorting by account number.
    SortCBox->setCurrentIndex(e.sortiere == 1 ? 1 : 0);
    NullwerteCheck->setChecked(e.nullWerte);
    UmlageZuerstCheck->setChecked(e.umlageZuerst);

    // The global dialog is looked up when the step runs, not now, so it may be created after this
    // window. Without it the step reports false, as if the user had cancelled.
    ZeitraumZeigen = [] { return WiplZeitDlg && WiplZeitDlg->ShowWiplZeitraum(true); };
    GeplanteKosten = [this] {
        TEWiplGesDlg dlg(this);
        const std::array<QString, 4> d = Daten();
        dlg.NeuVon = d[0];
        dlg.NeuBis = d[1];
        // This dialog wants the old year as dates but takes the new one as text. A text that is
        // not a date becomes a null QDate.
        dlg.AltVon = TextToDate(d[2]).value_or(QDate());
        dlg.AltBis = TextToDate(d[3]).value_or(QDate());
        dlg.NachWDatum = wiplAssistentNachWertstellung();
        (void)dlg.Execute();
    };
    GeplanteHeizkosten = [this] {
        TWiplHeizDlg dlg(this);
        dlg.exec();
    };
    Gesamtplan = [this](bool nullWerte, bool umlageZuerst, bool nullAltUndNeu, int sortierung) {
        TGesWiplPrForm form;
        const std::array<QString, 4> d = Daten();
        form.NeuVon = d[0];
        form.NeuBis = d[1];
        form.AltVon = d[2];
        form.AltBis = d[3];
        try {
            // Without Vars, or when the query fails, the flag is false and the plan is still
            // printed.
            form.DatenAlt = Vars && wiplassistent::WiplDatenAlt(MainConnection(), Vars->AktObjekt);
        } catch (const db::DbError&) {
            form.DatenAlt = false;
        }
        form.HeizungIntern = m_heizIntern;
        form.NachWDatum = wiplAssistentNachWertstellung();
        form.PrintGesamtWirtschaftsplan(nullWerte, umlageZuerst, nullAltUndNeu, sortierung);
    };
    // Uses the member dialog, which lives as long as the wizard, where the other steps build their
    // window on the stack for one call.
    Einzelplaene = [this](const abrechnung::Lauf& lauf) { (void)m_abrAusw->RunAbrechnung(lauf); };
    NeueHausgelder = [this] {
        TGeldAnpDlg dlg(3, this);
        dlg.exec();
    };
    ApplyLookAndFeel(this);
}

// The widgets can still be read here, since the QDialog base deletes them after this body has run.
// Nothing may escape a destructor, hence the catch. AltNeuNullCheck is not among the stored
// settings and starts unchecked in a new window.
TWIPLStepDlg::~TWIPLStepDlg()
{
    try {
        IniFile ini = kovaIni();
        wiplassistent::SchreibeEinstellungen(ini, {.sortiere = SortCBox->currentIndex(),
                                                    .nullWerte = NullwerteCheck->isChecked(),
                                                    .umlageZuerst = UmlageZuerstCheck->isChecked()});
    } catch (const std::exception&) {
        // A settings file that cannot be written keeps its old values.
    }
}

void TWIPLStepDlg::baueSchritte()
{
    auto* root = new QVBoxLayout(this);
    TitelLabel = new QLabel(this);
    TitelLabel->setObjectName(QStringLiteral("TitelLabel"));
    QFont f = TitelLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    TitelLabel->setFont(f);
    root->addWidget(TitelLabel);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    int r = 0;
    // Adds one grid row, the button in column 0 and its explanation in column 1, and moves r on.
    // The calls must therefore stand in the order in which the steps appear on screen.
    const auto schritt = [&](const char* name, const QString& caption, QWidget* text) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // QDialog makes push buttons auto-default, so Enter could otherwise start a step by
        // accident.
        b->setAutoDefault(false);
        b->setFixedWidth(52);
        g->addWidget(b, r, 0, Qt::AlignTop);
        g->addWidget(text, r, 1);
        ++r;
        return b;
    };
    // Stands only until Vorbereiten or step 1 puts in the dates of the period dialog.
    ZeitLabel = wiplAssistentText(this, QStringLiteral("Neues Wirtschaftsjahr eingeben, eingestellt ist 1997."));
    ZeitLabel->setObjectName(QStringLiteral("ZeitLabel"));
    ZeitButton = schritt("ZeitButton", QStringLiteral("&1."), ZeitLabel);
    KostenButton = schritt("KostenButton", QStringLiteral("&2."),
                           wiplAssistentText(this, QStringLiteral("Geplante Kosten für das neue Wirtschaftsjahr eingeben.")));
    HeizLabel = wiplAssistentText(this, QStringLiteral("Geplante Heizkosten eingeben (interne Heizkostenabrechnung)."));
    HeizButton = schritt("HeizButton", QStringLiteral("&2a."), HeizLabel);

    auto* gesamt = new QWidget(this);
    auto* gv = new QVBoxLayout(gesamt);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->addWidget(wiplAssistentText(gesamt, QStringLiteral("Gesamtwirtschaftsplan Haus erstellen.")));
    auto* sortZeile = new QHBoxLayout;
    sortZeile->addWidget(new QLabel(QStringLiteral("Sortiert nach:"), gesamt));
    SortCBox = new QComboBox(gesamt);
    SortCBox->setObjectName(QStringLiteral("SortCBox"));
    SortCBox->addItems({QStringLiteral("Konto-Nr."), QStringLiteral("Konto-Bezeichnung")});
    sortZeile->addWidget(SortCBox);
    sortZeile->addStretch();
    gv->addLayout(sortZeile);
    NullwerteCheck = new QCheckBox(QStringLiteral("Nullwerte unterdrücken"), gesamt);
    NullwerteCheck->setObjectName(QStringLiteral("NullwerteCheck"));
    AltNeuNullCheck = new QCheckBox(QStringLiteral("nur Positionen unterdrücken, deren alte und neue Kosten 0 sind"), gesamt);
    AltNeuNullCheck->setObjectName(QStringLiteral("AltNeuNullCheck"));
    UmlageZuerstCheck = new QCheckBox(QStringLiteral("Konten zur Umlage auf evtl. Mieter zuerst"), gesamt);
    UmlageZuerstCheck->setObjectName(QStringLiteral("UmlageZuerstCheck"));
    for (QCheckBox* c : {NullwerteCheck, AltNeuNullCheck, UmlageZuerstCheck})
        gv->addWidget(c);
    // The two zero options exclude each other.
    connect(NullwerteCheck, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            AltNeuNullCheck->setChecked(false);
    });
    // Clearing the other box emits its toggled with an == false, which neither handler acts on, so
    // the pair cannot call each other endlessly. Both boxes may be off at once.
    connect(AltNeuNullCheck, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            NullwerteCheck->setChecked(false);
    });
    GesWiplButton = schritt("GesWiplButton", QStringLiteral("&3."), gesamt);

    EinzWPButton = schritt("EinzWPButton", QStringLiteral("&4."),
                           wiplAssistentText(this, QStringLiteral("Einzelwirtschaftspläne für Eigentümer erstellen. Aufgrund der "
                                                                  "Planvorgaben\nerfolgt die Neuberechnung des Hausgeldes.")));
    NeuHausgeldButton =
        schritt("NeuHausgeldButton", QStringLiteral("&5."),
                wiplAssistentText(this, QStringLiteral("Neue Hausgelder aufgrund der Einzelwirtschaftspläne  automatisch in die \n"
                                                       "Stammdaten der Eigentümer übernehmen.\n"
                                                       "Hausgeld rückwirkend sollstellen (Abrechnungsspitze). ")));
    root->addLayout(g);
    root->addWidget(new QLabel(QStringLiteral("Klicken Sie die Schalter 1 bis 5, um den Wirtschaftsplan zu erstellen "), this));

    auto* knoepfe = new QHBoxLayout;
    // The help topic is fixed while the window is built, so AbrModus must be set before
    // construction. Mode 4 stands in when Vars is missing.
    AddHelpButton(this, knoepfe, wiplassistent::Hilfe(Vars ? Vars->AbrModus : 4));
    knoepfe->addStretch();
    ZurueckButton = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckButton"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Z));
    root->addLayout(knoepfe);
    // The window cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(ZeitButton, &QPushButton::clicked, this, &TWIPLStepDlg::ZeitButtonClick);
    connect(KostenButton, &QPushButton::clicked, this, &TWIPLStepDlg::KostenButtonClick);
    connect(HeizButton, &QPushButton::clicked, this, &TWIPLStepDlg::HeizButtonClick);
    connect(GesWiplButton, &QPushButton::clicked, this, &TWIPLStepDlg::GesWiplButtonClick);
    connect(EinzWPButton, &QPushButton::clicked, this, &TWIPLStepDlg::EinzWPButtonClick);
    connect(NeuHausgeldButton, &QPushButton::clicked, this, &TWIPLStepDlg::Button1Click);
    connect(ZurueckButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Prepares before the base class handles the event. The flag keeps a second showing, or a showing
// after a direct call of Vorbereiten, from doing the work again.
void TWIPLStepDlg::showEvent(QShowEvent* event)
{
    if (!m_vorbereitet)
        Vorbereiten();
    QDialog::showEvent(event);
}

void TWIPLStepDlg::Vorbereiten()
{
    // Set before anything can fail, so a house that could not be read is not tried again at the
    // next showing.
    m_vorbereitet = true;
    if (!Vars)
        return;
    try {
        // If the query throws, m_heizIntern keeps its initial true and step 2a stays visible after
        // the message.
        m_heizIntern = !wiplassistent::HeizungExtern(MainConnection(), Vars->AktObjekt);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
    }
    HeizButton->setVisible(m_heizIntern);
    HeizLabel->setVisible(m_heizIntern);
    // Must run before Daten() below, which takes the label's dates from the fields of this dialog.
    // Step 1 makes the same call with true.
    if (WiplZeitDlg)
        (void)WiplZeitDlg->ShowWiplZeitraum(false);
    setWindowTitle(QStringLiteral("Haus ") + Vars->AktHausText);
    const std::array<QString, 4> d = Daten();
    ZeitLabel->setText(QStringLiteral("Jahr eingeben, eingestellt ist ") + d[0] + QStringLiteral(" bis ") + d[1]);
    TitelLabel->setText(Titel());
}

// Hands out the texts just as the fields show them, without checking them. Without the period
// dialog the result is four empty strings, so callers can index it without a test.
std::array<QString, 4> TWIPLStepDlg::Daten() const
{
    if (!WiplZeitDlg)
        return {};
    return {WiplZeitDlg->cxDateEdit1->text(), WiplZeitDlg->cxDateEdit2->text(), WiplZeitDlg->cxDateEdit3->text(),
            WiplZeitDlg->cxDateEdit4->text()};
}

// Depends on the statement mode and the kind of the current house. Without Vars it uses mode 4 and
// house kind 1.
QString TWIPLStepDlg::Titel() const
{
    return wiplassistent::Titel(Vars ? Vars->AbrModus : 4, Vars ? Vars->GetHausArt(Vars->AktObjekt) : 1);
}

void TWIPLStepDlg::ZeitButtonClick()
{
    // An empty hook or a false result leaves the label at the years shown before.
    if (!ZeitraumZeigen || !ZeitraumZeigen())
        return;
    const std::array<QString, 4> d = Daten();
    ZeitLabel->setText(QStringLiteral("Jahr eingeben, eingestellt ist ") + d[0] + QStringLiteral(" - ") + d[1]);
}

void TWIPLStepDlg::KostenButtonClick()
{
    if (GeplanteKosten)
        GeplanteKosten();
}

void TWIPLStepDlg::HeizButtonClick()
{
    if (GeplanteHeizkosten)
        GeplanteHeizkosten();
}

// Passes on the options as they are set at the click. The question about the old column comes
// after the plan call has returned, so the takeover cannot change figures while the plan is being
// built. It is asked even if no plan function is set.
void TWIPLStepDlg::GesWiplButtonClick()
{
    if (Gesamtplan)
        Gesamtplan(NullwerteCheck->isChecked(), UmlageZuerstCheck->isChecked(), AltNeuNullCheck->isChecked(), SortCBox->currentIndex());
    if (MsgDlg(QStringLiteral("Sollen die geplanten Zahlen des aktuellen Wirtschaftsjahres in die Spalte \"WIPL (Alt)\" übernommen "
                              "werden?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    try {
        wiplassistent::WiplAltUebernehmen(MainConnection(), Vars->AktObjekt);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die geplanten Zahlen konnten nicht übernommen werden."), e);
    }
}

void TWIPLStepDlg::EinzWPButtonClick()
{
    // A missing month box counts as index 0 and a missing checkbox as not ticked, so the run can
    // be built without the period dialog.
    const int monatIndex = WiplZeitDlg && WiplZeitDlg->WiplSpitzeMonateCBox ? WiplZeitDlg->WiplSpitzeMonateCBox->currentIndex() : 0;
    const bool spitze = WiplZeitDlg && WiplZeitDlg->WiplSpitzeCheckBox && WiplZeitDlg->WiplSpitzeCheckBox->isChecked();
    // The run is put together afresh at every click, so a change made in step 1 takes effect
    // without reopening the wizard.
    const abrechnung::Lauf lauf =
        wiplassistent::EinzelplanLauf(Daten(), monatIndex, spitze, m_jahr, Titel(), Vars ? Vars->AbrModus : 4);
    if (Einzelplaene)
        Einzelplaene(lauf);
}

// Step 5. Any answer but Yes ends here, before the window for the new house money is opened.
void TWIPLStepDlg::Button1Click()
{
    if (MsgDlg(QStringLiteral("Sie sollten die Hausgelder erst dann automatisch anpassen, wenn der Wirtschaftsplan genehmigt wurde. "
                              "Fortfahren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    if (NeueHausgelder)
        NeueHausgelder();
}

} // namespace kovaro
