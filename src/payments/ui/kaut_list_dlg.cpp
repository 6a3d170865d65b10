/*
 * Shows residents' deposits in a read-only table and starts editing, printing and reminders from
 * it. Each change of a filter ends in `Laden`, which reads the widgets through `Filter`, gets the
 * SQL and its values from `BaueKautionsliste`, runs them on the dataset from `liste` and copies
 * the rows into the table model. While `m_intern` is set, the change handlers ignore what the code
 * itself puts into the widgets. The constructor runs no query, so `FormShow` has to be called
 * before the list shows anything. The chosen filter is written to the settings file when the
 * dialog is destroyed.
 */
#include "payments/ui/kaut_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/wait_cursor.h"
#include "payments/ui/bu_kaut_list_dlg.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Always row 0 of the house field; `Filter` recognises it by its position, not by its text.
const QString kKautAlle = QStringLiteral("<alle>");
// This and the next constant are positions in `TVars::ZeitraumArtenListe` and, as the combo box is
// filled in the same order, also its row numbers. A change in the order of that list must be
// followed here.
constexpr int kKautAlleBewohner = 8;
constexpr int kKautFreierZeitraum = 7;

} // namespace

TKautListDlg::TKautListDlg(QWidget* parent, const QString& iniPfad)
    : QDialog(parent), m_iniPfad(iniPfad.isEmpty() ? iniPath(ini::KovaIni) : iniPfad)
{
    setObjectName(QStringLiteral("KautListBew"));
    setWindowTitle(QStringLiteral("Kautionsliste Bewohner"));
    auto* root = new QVBoxLayout(this);
    buildAuswahl(root);

    m_model = new DatasetTableModel(this);
    // The order here is the column order of the table. The first twelve fields are shown; the last
    // five are hidden by `Laden`.
    m_model->setFields({QStringLiteral("ONR"), QStringLiteral("KNRSTR"), QStringLiteral("WHGBEZ"), QStringLiteral("NAME"),
                        QStringLiteral("AUSZUG"), QStringLiteral("VEREINBART"), QStringLiteral("ERHALTEN"),
                        QStringLiteral("OFFEN"), QStringLiteral("STAND"), QStringLiteral("ABGERECHNET"),
                        QStringLiteral("KONTOART"), QStringLiteral("BANK"),
                        // Read for the deposit account, not shown.
                        QStringLiteral("KNR"), QStringLiteral("ANSCHRIFT"), QStringLiteral("TEL"), QStringLiteral("FAX"),
                        QStringLiteral("EMAIL")});
    const char* captions[][2] = {{"ONR", "Haus"},           {"KNRSTR", "Konto"},       {"WHGBEZ", "Wohnung"},
                                 {"NAME", "Name"},          {"AUSZUG", "Auszug"},      {"VEREINBART", "Vereinbart"},
                                 {"ERHALTEN", "Erhalten"},  {"OFFEN", "Offen"},        {"STAND", "Stand"},
                                 {"ABGERECHNET", "Abgerechnet"}, {"KONTOART", "Einbezahlt auf"}, {"BANK", "Bank"}};
    for (const auto& c : captions)
        m_model->setCaption(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("KautGrid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setMinimumHeight(220);
    root->addWidget(Grid, 1);

    auto* buttons = new QHBoxLayout;
    AnzahlLabel = new QLabel(this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    AnzahlLabel->setFrameShape(QFrame::StyledPanel);
    buttons->addWidget(AnzahlLabel, 1);
    BearbeitenBtn = AddDialogButton(this, buttons, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"));
    DruckenBtn = AddDialogButton(this, buttons, QStringLiteral("&Drucken (Liste)"), QStringLiteral("DruckenBtn"));
    MahnenBtn = AddDialogButton(this, buttons, QStringLiteral("&Mahnen"), QStringLiteral("MahnenBtn"));
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    root->addLayout(buttons);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TKautListDlg::BearbeitenClick);
    connect(Grid, &QTableView::doubleClicked, this, &TKautListDlg::BearbeitenClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TKautListDlg::DruckenClick);
    connect(MahnenBtn, &QPushButton::clicked, this, &TKautListDlg::MahnenClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Both actions are replaceable functions with a default set here. An empty one is tolerated:
    // the click handlers then do without the step.
    KontoZeigen = [](TBuKautListDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
    Drucken = BerichtWaehlenUndDrucken;
    resize(960, 600);
    // Comes after `resize`, so stored bounds win over the default size.
    RestoreFormBounds(QStringLiteral("TKautListBew"), this);
    KeepLayoutMinimum(this);
    ApplyLookAndFeel(this);
}

TKautListDlg::~TKautListDlg()
{
    // The settings come first in the destructor body because `Filter` reads the child widgets,
    // which exist until the base class destructor runs. The dataset is closed as well, since it
    // may belong to `U1_DM` and outlive this dialog.
    einstellungenSchreiben();
    liste().close();
}

// Builds the filter box and then connects it. The period list is filled before its signal is
// connected, so adding its entries does not start a query.
void TKautListDlg::buildAuswahl(QVBoxLayout* root)
{
    auto* box = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* g = new QGridLayout(box);
    HausCBox = new QComboBox(box);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(260);
    HausSpeedButton = new QToolButton(box);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setText(QStringLiteral("..."));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    ZeitraumCBox = new QComboBox(box);
    ZeitraumCBox->setObjectName(QStringLiteral("ZeitraumCBox"));
    QStringList arten = TVars::ZeitraumArtenListe();
    // Renames one entry of this local copy only. The list must have at least nine entries for this
    // position to exist.
    arten[kKautAlleBewohner] = QStringLiteral("Alle Bewohner");
    ZeitraumCBox->addItems(arten);
    VonEdit = new TDatumEdit(box);
    VonEdit->setObjectName(QStringLiteral("VonEdit"));
    BisEdit = new TDatumEdit(box);
    BisEdit->setObjectName(QStringLiteral("BisEdit"));
    for (QDateEdit* e : {VonEdit, BisEdit}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        // Measured with a five-digit year, one digit more than the format shows, plus 40 pixels
        // for the rest of the field.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    }
    g->addWidget(new QLabel(QStringLiteral("Haus:"), box), 0, 0);
    g->addWidget(HausCBox, 0, 1);
    g->addWidget(HausSpeedButton, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Zeitraum:"), box), 1, 0);
    g->addWidget(ZeitraumCBox, 1, 1);
    auto* daten = new QHBoxLayout;
    daten->addWidget(new QLabel(QStringLiteral("von"), box));
    daten->addWidget(VonEdit);
    daten->addWidget(new QLabel(QStringLiteral("bis"), box));
    daten->addWidget(BisEdit);
    daten->addStretch();
    g->addLayout(daten, 1, 2, 1, 3);

    auto* optionen = new QHBoxLayout;
    auto* gruppe = new QButtonGroup(this);
    AbgerechnetRB = new QRadioButton(QStringLiteral("Abgerechnet"), box);
    NichtAbgerRB = new QRadioButton(QStringLiteral("Nicht abger."), box);
    AlleRB = new QRadioButton(QStringLiteral("Alle"), box);
    OffenRB = new QRadioButton(QStringLiteral("Offen"), box);
    int n = 0;
    // Ids and object names run from 0 to 3 in this order: `AbgerechnetRB` becomes "AbgerechnetRB0"
    // with id 0, `OffenRB` "AbgerechnetRB3" with id 3. The name has to be set before `n++`.
    for (QRadioButton* r : {AbgerechnetRB, NichtAbgerRB, AlleRB, OffenRB}) {
        r->setObjectName(QStringLiteral("AbgerechnetRB%1").arg(n));
        gruppe->addButton(r, n++);
        optionen->addWidget(r);
    }
    LeerstandCheckBox = new QCheckBox(QStringLiteral("Leerstand ausblenden"), box);
    LeerstandCheckBox->setObjectName(QStringLiteral("LeerstandCheckBox"));
    optionen->addSpacing(16);
    optionen->addWidget(LeerstandCheckBox);
    optionen->addStretch();
    g->addLayout(optionen, 2, 0, 1, 5);
    g->setColumnStretch(4, 1);
    root->addWidget(box);

    // Shared by the house, settlement and vacancy controls; it keeps `FormShow` from starting a
    // query for each widget it sets.
    const auto neu = [this] {
        if (!m_intern)
            Laden();
    };
    connect(HausCBox, &QComboBox::currentIndexChanged, this, neu);
    // The picker's result can be ignored, because a new row in the house field raises
    // `currentIndexChanged`, which reloads the list.
    connect(HausSpeedButton, &QToolButton::clicked, this, [this] { (void)PickHausForCombo(HausCBox); });
    connect(ZeitraumCBox, &QComboBox::currentIndexChanged, this, &TKautListDlg::ZeitraumChange);
    for (QDateEdit* e : {VonEdit, BisEdit})
        connect(e, &QDateEdit::dateChanged, this, [this] {
            // `ZeitraumChange` writes both dates under this flag. Without the test, choosing a
            // fixed period would at once turn it into the free one.
            if (m_intern)
                return;
            // A date typed by hand makes the period the free one.
            m_intern = true;
            // Without the flag this would also run `ZeitraumChange` and load the list a second
            // time.
            ZeitraumCBox->setCurrentIndex(kKautFreierZeitraum);
            m_intern = false;
            Laden();
        });
    // `idClicked` comes only from a click, not from `setChecked`. Code that checks one of these
    // buttons has to call `Laden` itself, as `FormShow` and `MahnenClick` do.
    connect(gruppe, &QButtonGroup::idClicked, this, neu);
    connect(LeerstandCheckBox, &QCheckBox::toggled, this, neu);
}

// Prefers the dataset of the list data module, so that a printout sees the rows loaded here.
// Without that module the dialog creates its own dataset on first use and keeps it until it is
// destroyed.
QueryDataset& TKautListDlg::liste()
{
    if (U1_DM)
        return U1_DM->KautListProcIBQuery;
    if (!m_eigeneListe)
        m_eigeneListe = std::make_unique<QueryDataset>(MainConnection());
    return *m_eigeneListe;
}

void TKautListDlg::FormShow()
{
    const KautionslistenFilter f = LeseKautionslistenFilter(IniFile(m_iniPfad));
    // Held over all the settings below, so that the list is read once, at the end, and not after
    // each widget.
    m_intern = true;
    HausCBox->clear();
    HausCBox->addItem(kKautAlle);
    // Without the data module or the global variables only "<alle>" is offered.
    if (DM_2 && Vars) {
        QStringList items;
        int akt = Vars->AktObjekt;
        const int index = DM_2->FillHausList(items, akt, -1);
        HausCBox->addItems(items);
        // The house list starts one row lower because of "<alle>": index 2 in `items` is row 3
        // here. An index of -1 ends up on "<alle>".
        HausCBox->setCurrentIndex(f.alleHaeuser || items.isEmpty() ? 0 : index + 1);
    }
    ZeitraumCBox->setCurrentIndex(kKautAlleBewohner);
    VonEdit->setDate(QDate::currentDate());
    BisEdit->setDate(QDate::currentDate());
    (f.abgerechnet == KautionslistenFilter::Abgerechnet       ? AbgerechnetRB
     : f.abgerechnet == KautionslistenFilter::NichtAbgerechnet ? NichtAbgerRB
     : f.abgerechnet == KautionslistenFilter::Offen            ? OffenRB
                                                                : AlleRB)
        ->setChecked(true);
    m_intern = false;
    Laden();
}

// For a fixed period, `SetZeitraum` delivers both ends as text, and these go into the date fields.
// "Alle Bewohner" and the free period leave the dates alone. The list is read again in each case,
// even if the period could not be worked out; it then uses the dates still shown.
void TKautListDlg::ZeitraumChange()
{
    if (m_intern)
        return;
    const int art = ZeitraumCBox->currentIndex();
    if (art != kKautAlleBewohner && art != kKautFreierZeitraum && Vars) {
        QString von, bis;
        try {
            Vars->SetZeitraum(art, von, kKautAlleBewohner, Vars->AktObjekt, bis);
            m_intern = true;
            // A text that cannot be read as a date gives today's date.
            VonEdit->setDate(TextToDate(von).value_or(QDate::currentDate()));
            BisEdit->setDate(TextToDate(bis).value_or(QDate::currentDate()));
            m_intern = false;
        } catch (const std::exception&) {
            // The exception may come after the flag was set; left on, it would silence the filter
            // controls for good.
            m_intern = false;
        }
    }
    Laden();
}

KautionslistenFilter TKautListDlg::Filter() const
{
    KautionslistenFilter f;
    // Covers row 0 and also -1, the state without a selection.
    f.alleHaeuser = HausCBox->currentIndex() <= 0;
    // The house number is taken from the first three characters of the row: "012 Hof" gives 12.
    // Text that is not a number gives 0.
    f.haus = f.alleHaeuser ? 0 : HausCBox->currentText().left(3).toInt();
    f.abgerechnet = AbgerechnetRB->isChecked()  ? KautionslistenFilter::Abgerechnet
                    : NichtAbgerRB->isChecked() ? KautionslistenFilter::NichtAbgerechnet
                    : OffenRB->isChecked()      ? KautionslistenFilter::Offen
                                                : KautionslistenFilter::Alle;
    f.leerstandAusblenden = LeerstandCheckBox->isChecked();
    f.alleBewohner = ZeitraumCBox->currentIndex() == kKautAlleBewohner;
    f.von = VonEdit->date();
    f.bis = BisEdit->date();
    return f;
}

void TKautListDlg::Laden()
{
    const KautionslistenAbfrage a = BaueKautionsliste(Filter());
    QueryDataset& ds = liste();
    try {
        // Belongs to the `try` block, so the normal cursor is back before the error message in the
        // handler appears.
        WaitCursor warten;
        // The dataset may still be open from the previous run, so it is closed and its old
        // parameters dropped before it gets the new SQL.
        ds.close();
        ds.clearParams();
        ds.setSql(a.sql);
        ds.setParam(QStringLiteral("IONRVON"), int64_t(a.onrVon));
        ds.setParam(QStringLiteral("IONRBIS"), int64_t(a.onrBis));
        ds.setParam(QStringLiteral("IABGERECHNET"), int64_t(a.abgerechnet));
        ds.setParam(QStringLiteral("DTVON"), a.von);
        ds.setParam(QStringLiteral("DTBIS"), a.bis);
        ds.setParam(QStringLiteral("BEWSTATUS"), int64_t(a.bewStatus));
        ds.open();
        m_model->load(ds);
    } catch (const std::exception& e) {
        // Empties the table, so that rows of the previous filter do not stand under the new
        // choices. The steps below then run with no rows and show a count of 0.
        m_model->clear();
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Kautionsliste konnte nicht gelesen werden."), e);
    }
    // Hidden by name, so the columns may be reordered in the constructor. Their values stay in the
    // model, where `Zeile` and `BearbeitenClick` read them.
    for (const char* verborgen : {"KNR", "ANSCHRIFT", "TEL", "FAX", "EMAIL"})
        Grid->setColumnHidden(m_model->columnIndex(QString::fromLatin1(verborgen)), true);
    Grid->resizeColumnsToContents();
    // Gives `BearbeitenClick` and the user a current row right after loading.
    if (m_model->rowCount() > 0)
        Grid->selectRow(0);
    AnzahlLabel->setText(QStringLiteral(" Anzahl: ") + QString::number(m_model->rowCount()));
}

int TKautListDlg::Anzahl() const
{
    return m_model->rowCount();
}

// The two numbers together identify a deposit. `BearbeitenClick` uses them to find a row again,
// since row numbers change with each load.
std::pair<int, int> TKautListDlg::Zeile(int row) const
{
    return {int(db::toInt(m_model->value(row, QStringLiteral("ONR")))), int(db::toInt(m_model->value(row, QStringLiteral("KNR"))))};
}

void TKautListDlg::BearbeitenClick()
{
    if (m_model->rowCount() == 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    // Without a current cell the row is -1, and the first entry is taken.
    const int row = qMax(0, Grid->currentIndex().row());
    const auto [onr, knr] = Zeile(row);
    const auto text = [&](const char* f) { return db::toString(m_model->value(row, QString::fromLatin1(f))).trimmed(); };
    // The resident's deposit account is held while its entries are edited here.
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(MainConnection(), QStringLiteral("KAUTION"), QStringLiteral("%1/%2").arg(onr).arg(knr),
                                                                QStringLiteral("Die Kaution konnte nicht gelesen werden."));
    // Without the hold there is no editing. It is released when the method returns, after the
    // account dialog is gone and the list has been read again. The key joins both numbers: house
    // 12 and account 1200 give "12/1200".
    if (!sperre)
        return;
    TBuKautListDlg dlg(onr, knr, true, this);
    dlg.SetStammdaten({QStringLiteral("Haus: %1").arg(onr), QStringLiteral("Name: ") + text("NAME"),
                       QStringLiteral("Konto: ") + text("KNRSTR"), QStringLiteral("Wohnung: ") + text("WHGBEZ"),
                       QStringLiteral("Anschrift: ") + text("ANSCHRIFT"), QStringLiteral("Telefon: ") + text("TEL"),
                       QStringLiteral("Fax: ") + text("FAX"), QStringLiteral("E-Mail: ") + text("EMAIL")});
    // The account dialog is filled here, before `KontoZeigen` shows it, so a replacement function
    // also receives a prepared dialog.
    dlg.FormShow();
    if (!KontoZeigen || !KontoZeigen(dlg))
        return;
    Laden();
    // Reloading has selected the first row, so the edited resident is looked up again by house and
    // account. If the entry no longer fits the filter, the first row stays selected.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (Zeile(r) == std::pair<int, int>(onr, knr))
            Grid->selectRow(r);
}

// Builds the heading from the texts on screen, so it names the filter as the user sees it. The
// dates are added for all periods except "Alle Bewohner", which `Filter` passes on with its own
// flag.
reports::BerichtKopf TKautListDlg::kopf() const
{
    reports::BerichtKopf k;
    k.haus = QStringLiteral("Haus: ") + HausCBox->currentText();
    if (ZeitraumCBox->currentIndex() == kKautAlleBewohner)
        k.zeitraum = QStringLiteral("Zeitraum: ") + ZeitraumCBox->currentText();
    else
        k.zeitraum = QStringLiteral("Zeitraum: ") + ZeitraumCBox->currentText() + QStringLiteral(" von ") +
                     VonEdit->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
                     BisEdit->date().toString(QStringLiteral("dd.MM.yyyy"));
    return k;
}

// Hands over only the report kind and the heading; the rows are those of the last `Laden`.
void TKautListDlg::DruckenClick()
{
    if (Drucken)
        Drucken(QStringLiteral("TKautListDlg"), kopf());
}

// Reminders are printed from the "Offen" view. If another one is active, the user must agree to
// the switch; on refusal, view and list stay as they are.
void TKautListDlg::MahnenClick()
{
    if (!OffenRB->isChecked()) {
        if (MsgDlg(QStringLiteral("Zum Drucken von Mahnungen wird in die Ansicht \"Offen\" gewechselt. Fortfahren?"),
                   mtConfirmation, 0, mbYes | mbNo) != mrYes)
            return;
        OffenRB->setChecked(true);
        // Needed because `setChecked` does not raise `idClicked`; without it the reminders would
        // start from the rows of the previous view.
        Laden();
    }
    if (Drucken)
        Drucken(QStringLiteral("TKautListMahn"), kopf());
}

void TKautListDlg::einstellungenSchreiben()
{
    if (m_geschrieben)
        return;
    // Set before the attempt, so a failed write is not tried again.
    m_geschrieben = true;
    // This runs in the destructor, where an escaping exception would end the program, so
    // everything is caught.
    try {
        IniFile ini(m_iniPfad);
        SchreibeKautionslistenFilter(ini, Filter());
    } catch (...) {
        // A settings file that cannot be written keeps its old choice.
    }
}

void TKautListDlg::closeEvent(QCloseEvent* event)
{
    // The name must be the same as in the constructor's `RestoreFormBounds`, or the saved position
    // is not found again.
    SaveFormBounds(QStringLiteral("TKautListBew"), this);
    QDialog::closeEvent(event);
}

} // namespace kovaro
