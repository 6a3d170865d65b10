/*
 * Offers the control reports of the current house as a list and starts the chosen one. When the
 * dialog is shown, the entries are rebuilt from house kind and country, and a rule then decides
 * from the selected entry's text which print choices appear. The entry text is the key that ties
 * list, panel and dispatch together, so a changed wording has to be followed in the comparisons of
 * the OK handler. A choice leads either to a callback set by the owner or to a query built here
 * and passed to the report selection. The row chosen last is kept in the object.
 */
#include "statements/ui/kontroll_dlg.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "statements/kontroll_listen.h"
#include "statements/ui/eig_ust_ausw_dlg.h"
#include "statements/ui/umlage_kontroll_druck.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {


namespace {

// The VAT statement's rates and cost lines, beside its statement rows in the list dataset.
const QString kKontrollUstSaetze = QStringLiteral("UstSaetzeIBQuery");
const QString kKontrollUstDetail = QStringLiteral("AbrDetailIBQuery");

} // namespace

// `aufrufe` is kept as a reference, so the object behind it must outlive this dialog. The list
// stays empty here; showEvent() fills it, because the entries depend on the house current at that
// time.
TKontrollDlg::TKontrollDlg(const abrechnung::Aufrufe& aufrufe, QWidget* parent) : QDialog(parent), m_aufrufe(aufrufe)
{
    setObjectName(QStringLiteral("TKontrollDlg"));
    setWindowTitle(QStringLiteral("Kontroll-Listen"));
    auto* root = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    root->addWidget(ListBox1, 1);

    AusdruckPanel = new QGroupBox(QStringLiteral("Ausdruck für:"), this);
    AusdruckPanel->setObjectName(QStringLiteral("AusdruckPanel"));
    auto* p = new QHBoxLayout(AusdruckPanel);
    BewohnerRadio = new QRadioButton(QStringLiteral("Bewohner"), AusdruckPanel);
    EigentuemerRadio = new QRadioButton(QStringLiteral("Eigentümer"), AusdruckPanel);
    // The doubled ampersand shows as one; a single one would turn the next character into a
    // keyboard shortcut.
    BeideRadio = new QRadioButton(QStringLiteral("Bewohner && Eigentümer"), AusdruckPanel);
    BewohnerRadio->setChecked(true);
    p->addWidget(BewohnerRadio);
    p->addWidget(EigentuemerRadio);
    p->addWidget(BeideRadio);
    p->addStretch(1);
    root->addWidget(AusdruckPanel);

    auto* zeile = new QHBoxLayout;
    zeile->addStretch(1);
    OKBtn = AddDialogButton(this, zeile, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"));
    CancelBtn = AddDialogButton(this, zeile, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                QKeySequence(QStringLiteral("Ctrl+A")));
    AddHelpButton(this, zeile, 61);
    root->addLayout(zeile);

    connect(OKBtn, &QPushButton::clicked, this, &TKontrollDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TKontrollDlg::CancelBtnClick);
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });

    // Default owner choice, set here so that a caller or a test can put another function in its
    // place. A closed or cancelled picker gives nullopt, which ustAusweis() takes as a silent
    // stop.
    EigentuemerWaehlen = [this](int haus) -> std::optional<int> {
        TEigUstAuswDlg dlg(haus, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Konto();
    };
    ApplyLookAndFeel(this);
    resize(520, 380);
    KeepLayoutMinimum(this);
    // size() is read after the resize and the layout minimum, so the classic style freezes the
    // final size and not an earlier one.
    if (KlassikStil)
        setFixedSize(size());
}

void TKontrollDlg::ShowKontrollListen()
{
    exec();
}

void TKontrollDlg::showEvent(QShowEvent* event)
{
    // Read again on showing, since the dialog is kept while the current house can change. The
    // entries, the panel rule and the balance list's IART all use this value.
    m_hausArt = Vars->GetHausArt(Vars->AktObjekt);
    ListBox1->clear();
    ListBox1->addItems(kontrolle::ListenEintraege(m_hausArt, Vars->Land));
    // The list can be shorter for another house, so the remembered row is checked first: with
    // Vorauswahl 3 and three entries, 3 < 3 fails and no row is set here.
    if (Vorauswahl >= 0 && Vorauswahl < ListBox1->count())
        ListBox1->setCurrentRow(Vorauswahl);
    panelAnwenden();
    QDialog::showEvent(event);
}

// The residents are the fallback when neither of the other two buttons is checked. The value is
// read even while the panel is hidden.
int TKontrollDlg::Ausdruck() const
{
    if (EigentuemerRadio->isChecked())
        return kontrolle::Eigentuemer;
    if (BeideRadio->isChecked())
        return kontrolle::BewohnerUndEigentuemer;
    return kontrolle::Bewohner;
}

// Gives the rule the present choice and writes its answer back to the buttons. Without a selected
// entry the rule gets an empty text. The button is checked even if the panel is hidden, because
// Ausdruck() still decides which list is printed.
void TKontrollDlg::panelAnwenden()
{
    const QString text = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    const kontrolle::Panel p = kontrolle::PanelRegel(m_hausArt, text, Ausdruck());
    AusdruckPanel->setVisible(p.sichtbar);
    BeideRadio->setVisible(p.beideAngeboten);
    (p.wahl == kontrolle::Eigentuemer ? EigentuemerRadio : p.wahl == kontrolle::BewohnerUndEigentuemer ? BeideRadio : BewohnerRadio)->setChecked(true);
}

void TKontrollDlg::ListBox1Click()
{
    // Row -1 means no selection and must not replace the remembered row.
    if (ListBox1->currentRow() >= 0)
        Vorauswahl = ListBox1->currentRow();
    panelAnwenden();
}

void TKontrollDlg::CancelBtnClick()
{
    reject();
}

// Starts the list whose text matches first, so the special entries come before the general lookup
// in ListenSeite(). The dialog is not accepted here: it stays open for a further list until it is
// cancelled.
void TKontrollDlg::OKBtnClick()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) {
        MsgDlg(QStringLiteral("Keine Liste ausgewählt. Bitte gewünschte Liste anklicken."), mtInformation, 0, mbOK);
        return;
    }
    // A row reached with the keyboard raises no click signal, so the choice is stored here as
    // well.
    Vorauswahl = ListBox1->currentRow();
    const QString text = item->text();
    const int onr = Vars->AktObjekt;
    if (text.contains(QStringLiteral("Abrechnungs-Saldenliste"))) {
        saldenliste();
    } else if (text.contains(QStringLiteral("Journal"))) {
        if (MsgDlg(QStringLiteral("Das Journal mit allen umlagefähigen Buchungen nach Konten sortiert wird aufgerufen. Sie "
                                  "können das Journal in diesem Fenster ausdrucken. Weiter?"),
                   mtConfirmation, 0, mbYesNo) == mrYes &&
            ListenDialog)
            ListenDialog(3, 3, onr);
    } else if (text.contains(QStringLiteral("Guthaben"))) {
        if (GuthabenDrucken)
            GuthabenDrucken(onr);
    } else if (text == u"Umlagekontroll-Liste drucken") {
        abrechnung::UmlageKontrollDrucken(m_aufrufe, onr, Vars->AktHausText, true, abrechnung::LeereListe::Meldung);
    } else if (const std::optional<kontrolle::ListenZiel> ziel = kontrolle::ListenSeite(text, Ausdruck())) {
        // Group and index come from the entry text together with the print choice. A text without
        // such a target goes on to the VAT test below.
        if (ListenDialog)
            ListenDialog(ziel->gruppe, ziel->index, onr);
    } else if (text.contains(QStringLiteral("Detaillierter Ust.-Ausweis für gewerbliche Eigentümer"))) {
        ustAusweis();
    }
}

// Asks first whether the run left rows, so that a house without a statement gets a hint instead of
// an empty report. Check and report use the same house and the same IART, otherwise the check
// would say nothing about the printed list.
void TKontrollDlg::saldenliste()
{
    const int onr = Vars->AktObjekt;
    const int iart = kontrolle::SaldenlisteIart(m_hausArt, Ausdruck());
    bool zeilen = false;
    try {
        zeilen = kontrolle::SaldenlisteHatZeilen(MainConnection(), onr, iart);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnungs-Saldenliste konnte nicht gelesen werden."), e);
        return;
    }
    if (!zeilen) {
        MsgDlg(QStringLiteral("Ausdruck nicht möglich. Führen Sie bitte zuerst eine Abrechnung durch."), mtInformation, 0, mbOK);
        return;
    }
    QueryDataset daten(MainConnection(), kontrolle::SaldenlisteSql());
    daten.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    daten.setParam(QStringLiteral("IART"), db::DbValue(int64_t(iart)));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    abrechnung::BerichtZeigen(m_aufrufe, QStringLiteral("TAbrSaldenListe"), daten, kopf);
}

// A negative account stands for all commercial owners, any other for one. The SQL variant and the
// IKNR parameter follow the same test: -1 selects the variant for all and sets no IKNR, 12 selects
// the other and sets IKNR to 12.
void TKontrollDlg::ustAusweis()
{
    const int onr = Vars->AktObjekt;
    const std::optional<int> konto = EigentuemerWaehlen ? EigentuemerWaehlen(onr) : std::nullopt;
    if (!konto)
        return;
    QueryDataset master(MainConnection(), kontrolle::UstAusweisMasterSql(*konto < 0));
    master.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    if (*konto >= 0)
        master.setParam(QStringLiteral("IKNR"), db::DbValue(int64_t(*konto)));
    QueryDataset saetze(MainConnection(), kontrolle::UstSaetzeSql());
    QueryDataset detail(MainConnection(), kontrolle::UstAusweisDetailSql());
    detail.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    reports::DatasetRegistry& reg = reports::dataModuleDatasets();
    // Only the two side queries are opened here; BerichtZeigen() opens the master. Both are open
    // before they are registered, so an error leaves the registry untouched.
    try {
        saetze.open();
        detail.open();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Ust.-Ausweis konnte nicht gelesen werden."), e);
        return;
    }
    reg.add(kKontrollUstSaetze, &saetze);
    reg.add(kKontrollUstDetail, &detail);
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    abrechnung::BerichtZeigen(m_aufrufe, QStringLiteral("TEigUstAusw"), master, kopf);
    // The registry holds pointers to local datasets, so both names must be gone before this method
    // returns. A read error of the master is handled inside BerichtZeigen(), so these lines run
    // then too.
    reg.remove(kKontrollUstSaetze);
    reg.remove(kKontrollUstDetail);
}

} // namespace kovaro
