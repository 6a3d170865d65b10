/*
 * Shows the former occupants or former owners of the current house, filtered by unit, period and
 * kind of event, and lets the user edit, delete or print them. Bewohner chooses between the two
 * groups and must be set before the dialog is first shown, because that is when the title and the
 * list are built. Each filter change leads to LoadList, which rebuilds m_liste, the dataset and
 * the grid model together, so a grid source row is also an index into m_liste. m_guard suppresses
 * the filter signals while the code itself changes the controls. The current house and the period
 * pass through the shared Vars object.
 */
#include "masterdata/ui/alt_p_list_dlg.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/person_wechsel.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// These are positions in ZeitCBox, which is filled from TVars::ZeitraumArtenListe(). A change to
// the order of that list has to be carried over here.
constexpr int kAltPListEingegeben = 7;
constexpr int kAltPListGesamt = 8;
const QString kAltPListListe = QStringLiteral("1");
const QString kFenster = QStringLiteral("TAltPListDlg");

} // namespace

TAltPListDlg::TAltPListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(kFenster);
    setMinimumSize(808, 602);
    setMaximumSize(2048, 2048);
    // LoadList appends its values by position, so the order of these fields and of the values
    // there must stay the same.
    m_dataset.addField(QStringLiteral("HNAME"), FieldType::Text);
    m_dataset.addField(QStringLiteral("VORNAME"), FieldType::Text);
    m_dataset.addField(QStringLiteral("NAME"), FieldType::Text);
    m_dataset.addField(QStringLiteral("BEGINN"), FieldType::Date);
    m_dataset.addField(QStringLiteral("ENDE"), FieldType::Date);
    m_dataset.addField(QStringLiteral("ENR"), FieldType::Integer);
    m_dataset.addField(QStringLiteral("KNR"), FieldType::Integer);
    m_dataset.addField(QStringLiteral("ONR"), FieldType::Integer);
    m_dataset.addField(QStringLiteral("KONTO"), FieldType::Text);
    // The grid shows five of the nine fields; the others stay in the dataset, which is also what
    // DruckenClick registers for the report.
    m_model.setFields({QStringLiteral("NAME"), QStringLiteral("BEGINN"), QStringLiteral("ENDE"), QStringLiteral("ENR"), QStringLiteral("KONTO")});
    m_model.setCaption(QStringLiteral("NAME"), QStringLiteral("Name"));
    m_model.setCaption(QStringLiteral("BEGINN"), QStringLiteral("Beginn"));
    m_model.setCaption(QStringLiteral("ENDE"), QStringLiteral("Ende"));
    m_model.setCaption(QStringLiteral("ENR"), QStringLiteral("Whg."));
    m_model.setCaption(QStringLiteral("KONTO"), QStringLiteral("Konto"));

    auto* root = new QVBoxLayout(this);
    auto* filter = new QGridLayout;
    filter->addWidget(new QLabel(QStringLiteral("Wohnung:")), 0, 0);
    CBox1 = new QComboBox;
    CBox1->setMinimumWidth(260);
    filter->addWidget(CBox1, 0, 1, 1, 4);
    filter->addWidget(new QLabel(QStringLiteral("Im Zeitraum:")), 1, 0);
    ZeitCBox = new QComboBox;
    ZeitCBox->addItems(TVars::ZeitraumArtenListe());
    filter->addWidget(ZeitCBox, 1, 1);
    m_vonLabel = new QLabel(QStringLiteral("von"));
    m_bisLabel = new QLabel(QStringLiteral("bis"));
    VonMEdit = NeuesDatumsfeld(nullptr);
    BisMEdit = NeuesDatumsfeld(nullptr);
    filter->addWidget(m_vonLabel, 1, 2);
    filter->addWidget(VonMEdit, 1, 3);
    filter->addWidget(m_bisLabel, 1, 4);
    filter->addWidget(BisMEdit, 1, 5);
    AuszEinzComboBox = new QComboBox;
    // filter() casts the position in this box straight to AltePersonenEreignis, so the order of
    // the entries must follow that enumeration.
    AuszEinzComboBox->addItems({QStringLiteral("Auszug"), QStringLiteral("Einzug"), QStringLiteral("Ein- u. Auszug"), QStringLiteral("Bewohnt")});
    AuszEinzComboBox->setCurrentIndex(3);
    filter->addWidget(AuszEinzComboBox, 1, 6);
    filter->setColumnStretch(7, 1);
    for (QComboBox* c : {CBox1, ZeitCBox, AuszEinzComboBox})
        InstallEnterToNextControl(c);
    root->addLayout(filter);
    LabelAnzAusserhalb = new QLabel;
    LabelAnzAusserhalb->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    root->addWidget(LabelAnzAusserhalb);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("AltPDBGrid"));
    m_grid->setModel(&m_model);
    // This is the default arrangement. It is applied before RestoreGridLayout further down, so a
    // saved arrangement can replace it.
    GridLayout layout;
    int pos = 0;
    for (const auto& [f, breite] : std::initializer_list<std::pair<const char*, int>>{
             {"NAME", 300}, {"BEGINN", 110}, {"ENDE", 110}, {"ENR", 70}, {"KONTO", 100}})
        layout.columns.push_back({QString::fromLatin1(f), pos++, breite, true});
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);
    StatusLabel = new QLabel;
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    auto* buttons = new QHBoxLayout;
    auto* zurueck = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* drucken = AddDialogButton(this, buttons, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(Qt::CTRL | Qt::Key_D));
    auto* bearbeiten =
        AddDialogButton(this, buttons, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"), QKeySequence(Qt::CTRL | Qt::Key_B));
    auto* loeschen = AddDialogButton(this, buttons, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"), QKeySequence(Qt::CTRL | Qt::Key_L));
    buttons->addWidget(CreateGridSetupButton(m_grid, this));
    buttons->addStretch();
    auto* hilfe = AddDialogButton(this, buttons, QStringLiteral("&Hilfe"), QStringLiteral("HilfeBtn"), QKeySequence(Qt::Key_F1));
    root->addLayout(buttons);

    // Wraps a step so that an exception ends in a message. Qt does not support exceptions leaving
    // a slot, so handlers that touch the database go through this wrapper or catch for themselves.
    auto sicher = [this](auto schritt) {
        return [this, schritt] {
            try {
                schritt();
            } catch (const std::exception& e) {
                Vars->ShowDbError(QStringLiteral("Fehler:"), e);
            }
        };
    };
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    connect(drucken, &QPushButton::clicked, this, sicher([this] { DruckenClick(); }));
    connect(bearbeiten, &QPushButton::clicked, this, sicher([this] { BearbeitenClick(); }));
    connect(loeschen, &QPushButton::clicked, this, sicher([this] { LoeschenClick(); }));
    connect(hilfe, &QPushButton::clicked, this, [this] { showHelpTopic(Bewohner ? 164 : 27); });
    // Activating a row does the same as the edit button.
    connect(m_grid, &DataGrid::rowActivated, this, sicher([this] { BearbeitenClick(); }));
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this, sicher] {
        if (!m_guard)
            sicher([this] { ZeitraumArtGeaendert(); })();
    });
    connect(VonMEdit, &QDateEdit::dateChanged, this, [this] { datumGeaendert(); });
    connect(BisMEdit, &QDateEdit::dateChanged, this, [this] { datumGeaendert(); });
    for (QComboBox* c : {CBox1, AuszEinzComboBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this, sicher] {
            if (!m_guard)
                sicher([this] { LoadList(); })();
        });

    ApplyLookAndFeel(this);
    RestoreFormBounds(kFenster, this);
    RestoreGridLayout(m_grid);
    // The stored value may not fit the list, so it is limited to 0 to 8; a stored 12, for example,
    // selects 8, the whole period.
    ZeitCBox->setCurrentIndex(std::clamp(Vars->ReadZeitraumArt(kAltPListListe), 0, kAltPListGesamt));
}

TAltPListDlg::~TAltPListDlg()
{
    // The registry may hold a raw pointer to m_dataset from printing, and that member is destroyed
    // right after this body.
    dataModuleDatasets().remove(QStringLiteral("AltPIBQuery"));
    SaveGridLayout(m_grid);
}

void TAltPListDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive further show events, for instance when it is hidden and shown again.
    // Title, units and list are built on the first one alone, so the user's filter survives.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    // Filling the unit box and setting the dates emit change signals, each of which would load the
    // list with a half-built filter.
    m_guard = true;
    try {
        zeitraumSetzen(ZeitCBox->currentIndex());
        setWindowTitle((Bewohner ? QStringLiteral("Liste der ausgezogenen Bewohner im Haus ") : QStringLiteral("Liste der früheren Eigentümer im Haus "))
                       + Vars->AktHausText);
        CBox1->clear();
        CBox1->addItem(QStringLiteral("Alle Wohnungen"));
        // The unit number is padded to three digits because filter() reads it back from the first
        // three characters: unit 7 becomes "007  " followed by its description.
        for (const auto& [enr, ebez] : EinheitBezeichnungen(MainConnection(), Vars->AktObjekt))
            CBox1->addItem(QStringLiteral("%1  %2").arg(enr, 3, 10, QLatin1Char('0')).arg(ebez));
        CBox1->setCurrentIndex(0);
        // The guard is released before loading and again in the handler below, so a failed start
        // does not leave the filter controls without effect.
        m_guard = false;
        LoadList();
    } catch (const std::exception& e) {
        m_guard = false;
        Vars->ShowDbError(QStringLiteral("Fehler:"), e);
    }
    m_grid->setFocus();
}

// Accepting and rejecting both pass through here, so the window bounds and the chosen period kind
// are saved whichever way the dialog is closed.
void TAltPListDlg::done(int result)
{
    SaveFormBounds(kFenster, this);
    Vars->WriteZeitraumArt(kAltPListListe, ZeitCBox->currentIndex());
    QDialog::done(result);
}

void TAltPListDlg::zeitraumSetzen(int art)
{
    // The previous guard value is put back at the end instead of false, because showEvent calls
    // this with the guard already on and still has controls to fill.
    const bool guard = m_guard;
    m_guard = true;
    ShowZeitraumEdits(art, VonMEdit, m_vonLabel, m_bisLabel, BisMEdit);
    // The kind of event is hidden for the whole period, where no date range applies.
    AuszEinzComboBox->setVisible(art != kAltPListGesamt);
    QString vonText, bisText;
    // Catching here means the guard is restored after a failed period calculation and the caller
    // goes on to load the list with the dates then in the fields.
    try {
        SetZeitraumDateEdit(*Vars, art, vonText, kAltPListGesamt, BisMEdit, VonMEdit, Vars->AktObjekt, bisText);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    m_guard = guard;
}

void TAltPListDlg::ZeitraumArtGeaendert()
{
    // The dates must be set first, since LoadList reads them from the edit fields.
    zeitraumSetzen(ZeitCBox->currentIndex());
    LoadList();
}

void TAltPListDlg::datumGeaendert()
{
    if (m_guard)
        return;
    // Without the guard, changing the period box would run ZeitraumArtGeaendert and load the list
    // a second time. The steps below therefore show the matching controls directly.
    m_guard = true;
    ZeitCBox->setCurrentIndex(kAltPListEingegeben);
    ShowZeitraumEdits(kAltPListEingegeben, VonMEdit, m_vonLabel, m_bisLabel, BisMEdit);
    AuszEinzComboBox->setVisible(true);
    m_guard = false;
    // The typed period is also kept in Vars. Both ends are stored at midnight, so ZeitraumBis
    // marks the beginning of the last day.
    Vars->ZeitraumVon = QDateTime(VonMEdit->date(), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(BisMEdit->date(), QTime(0, 0));
    try {
        LoadList();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Fehler:"), e);
    }
}

AltePersonenFilter TAltPListDlg::filter() const
{
    AltePersonenFilter f;
    f.bewohner = Bewohner;
    f.onr = Vars->AktObjekt;
    // Entry 0 stands for all units and gives 0. Otherwise the first three characters are the
    // number, so "012  " and a description give 12.
    f.enr = CBox1->currentIndex() > 0 ? CBox1->currentText().left(3).toInt() : 0;
    f.gesamterZeitraum = ZeitCBox->currentIndex() == kAltPListGesamt;
    f.von = VonMEdit->date();
    f.bis = BisMEdit->date();
    // The limit turns -1, an empty selection, into 0 before the cast, so the enumeration gets a
    // value from 0 to 3.
    f.ereignis = AltePersonenEreignis(std::clamp(AuszEinzComboBox->currentIndex(), 0, 3));
    return f;
}

void TAltPListDlg::LoadList()
{
    const AltePersonenFilter f = filter();
    db::Connection& conn = MainConnection();
    m_liste = AltePersonenLesen(conn, f);
    m_dataset.clearRows();
    // The plain surname goes into HNAME, while NAME, the column the grid shows, gets the display
    // name. Missing dates are stored as null instead of as invalid dates.
    for (const AltePerson& p : m_liste)
        m_dataset.appendRow({db::DbValue(p.name), db::DbValue(p.vorname), db::DbValue(p.anzeigeName()),
                             p.beginn.isValid() ? db::DbValue(p.beginn) : db::DbValue(), p.ende.isValid() ? db::DbValue(p.ende) : db::DbValue(),
                             db::DbValue(int64_t(p.enr)), db::DbValue(int64_t(p.knr)), db::DbValue(int64_t(p.onr)),
                             db::DbValue(Main_DM->AltPIBQueryKNRGetText(p.onr, p.knr))});
    m_model.load(m_dataset);
    // The total is counted without the period, so the hint can set the number of all former
    // persons against the number listed.
    const AltePersonenHinweis h = AltePersonenHinweisText(Bewohner, AltePersonenGesamt(conn, Bewohner, f.onr, f.enr), int(m_liste.size()));
    LabelAnzAusserhalb->setText(h.label);
    StatusLabel->setText(h.status);
    if (!m_liste.isEmpty())
        m_grid->setCurrentSourceRow(0);
}

int TAltPListDlg::aktRow() const
{
    // Returns -1 for an empty list, which callers must check before indexing. Otherwise the result
    // is a valid index even if the grid reports none: -1 becomes 0.
    return m_liste.isEmpty() ? -1 : std::clamp(m_grid->currentSourceRow(), 0, int(m_liste.size()) - 1);
}

void TAltPListDlg::setAktRow(int row)
{
    m_grid->setCurrentSourceRow(row);
}

// Opens the unit dialog on a former person's account and returns whether it was confirmed. knr
// goes in as the account to open and comes back as the one the dialog ended on, which may differ
// because the dialog is given a list to navigate. It stays unchanged when the dialog is cancelled.
bool TAltPListDlg::OpenFormerOccupant(QWidget* parent, int& knr, bool bewohner, const QList<int>& navigation, int onr,
                                      const QString& hausText)
{
    bool ergebnis = false;
    {
        // Without a house named, the former person belongs to the current house.
        TEStammDlg dlg(onr >= 0 ? onr : Vars->AktObjekt, onr >= 0 ? hausText : Vars->AktHausText, parent);
        bool sub = false;
        int enr = 0;
        // The unit number is derived from the account number and then supplies the account for the
        // opposite side, so the dialog has both an occupant and an owner account.
        TVars::KontoNrToEinheit(knr, sub, enr);
        if (bewohner) {
            dlg.BewKNR = knr;
            dlg.EigKNR = EigentuemerKonto(enr);
            dlg.HausArt = 0;
        } else {
            dlg.EigKNR = knr;
            dlg.BewKNR = BewohnerKonto(enr);
            dlg.HausArt = 1;
        }
        dlg.setFrueherePerson(bewohner);
        dlg.EinheitNr = enr;
        for (int k : navigation)
            dlg.Navigationsliste << QString::number(k);
        ergebnis = dlg.EditWohnung(dlg.HausText);
        if (ergebnis)
            knr = bewohner ? dlg.BewKNR : dlg.EigKNR;
    }
    // The dialog's block has ended, so it is already destroyed when the dataset is closed.
    Main_DM->WohnungIBDataSet.close();
    return ergebnis;
}

void TAltPListDlg::BearbeitenClick()
{
    const int row = aktRow();
    if (row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    int knr = m_liste[row].knr;
    QList<int> navigation;
    // The accounts are passed in list order, so paging in the dialog follows the rows shown here.
    for (const AltePerson& p : m_liste)
        navigation << p.knr;
    if (!OpenFormerOccupant(this, knr, Bewohner, navigation))
        return;
    // Without a pending jump the list is read again and the account is looked up by number, since
    // editing may have moved its row. If it is no longer listed, the first row chosen by LoadList
    // stays selected.
    if (Vars->GotoBefehl < 1) {
        LoadList();
        for (int i = 0; i < m_liste.size(); ++i)
            if (m_liste[i].knr == knr)
                setAktRow(i);
    } else {
        // With a jump pending, the account is left in Vars and this dialog closes too, so that the
        // caller can carry on.
        Vars->GotoKNR = knr;
        accept();
    }
}

void TAltPListDlg::LoeschenClick()
{
    const int row = aktRow();
    if (row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // A copy is taken because message boxes run before the deletion and the list is reloaded after
    // it.
    const AltePerson p = m_liste[row];
    db::Connection& conn = MainConnection();
    // Collective bookings on the account rule out the deletion, so this is checked before the user
    // is asked to confirm.
    if (SammlerBuchungen(conn, Vars->AktObjekt, p.knr) > 0) {
        MsgDlg(SammlerVorhandenText(), mtInformation, 0, mbOK);
        return;
    }
    // The hook is optional. If it is set and returns true, the deletion stops here without a
    // further message.
    if (PortalDokumente && PortalDokumente(Vars->AktObjekt, -1, p.knr))
        return;
    if (MsgDlg(QStringLiteral("Durch das Löschen wird auch das Konto und alle Buchungen des früheren Bewohners/Eigentümers gelöscht. "
                              "Wollen Sie den Wechsel wirklich rückgängig machen und \"%1\" löschen?")
                   .arg(p.anzeigeName()),
               mtConfirmation, 0, mbYes | mbNo)
        != mrYes)
        return;
    try {
        db::UnitOfWork einheit(conn);
        FrueherePersonLoeschen(conn, Vars->AktObjekt, p.knr);
        // The change of the house is recorded before the commit, in the same unit of work as the
        // deletion. An exception in either step skips the commit.
        einheit.hausGeaendert(Vars->AktObjekt);
        einheit.commit();
    } catch (const std::exception& e) {
        // A record another workstation holds gets the usual message; any other error its own text.
        Vars->ShowDbError(QStringLiteral("Der Wechsel konnte nicht rückgängig gemacht werden."), e);
        return;
    }
    // This optional recalculation runs after the commit, so it works on the state without the
    // deleted person. A failed deletion returns earlier and never reaches it.
    if (Main_DM->RecalcGesamtAnteile)
        Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
    LoadList();
}

void TAltPListDlg::DruckenClick()
{
    // An empty list stops printing for occupants alone; the owner report is also opened without
    // rows.
    if (Bewohner && m_liste.isEmpty()) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The cursor goes back to the first row before the dataset is handed over under the name
    // "AltPIBQuery". The entry remains after printing until the destructor removes it.
    m_dataset.first();
    dataModuleDatasets().add(QStringLiteral("AltPIBQuery"), &m_dataset);
    if (!QRDPrWasDlg)
        return;
    QRDPrWasDlg()->SetBerichtTyp(Bewohner ? QStringLiteral("TBAltPList") : QStringLiteral("TEAltPList"));
    QRDPrWasDlg()->ShowModal();
}

} // namespace kovaro
