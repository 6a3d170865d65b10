/*
 * Runs the dialog that lists equipment records filtered by house, unit, category and search text,
 * and starts creating, editing, deleting and printing from there. Each filter change ends in
 * LoadList, which turns the controls into a GeraeteFilter, reopens the dataset in DM_3 and reloads
 * the grid model. Onr and Enr carry the context: Vorbereiten turns them into selections, and later
 * choices are written back to them. m_guard silences the change handlers while code sets the
 * combos itself. New and edit go through the record dialog handed in with setEdDlg, which must be
 * set first, and both reload the list afterwards.
 */
#include "masterdata/ui/lieg_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "masterdata/dm_3.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kLiegListSection = QStringLiteral("LiegListDlg");
const QString kLiegListKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");

} // namespace

// The number of each house sits in the item data, so the selection is found by number and not by
// text. A number not in the list makes findData return -1 and selects "<alle>" at index 0, which
// itself carries -1.
void FillGeraeteHausCombo(QComboBox* combo, int onr)
{
    // clear, addItem and setCurrentIndex would each emit currentIndexChanged, and a connected list
    // would reload on half-filled choices.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(kGeraeteAlle, -1);
    if (DM_2) {
        QStringList zeilen;
        QList<int> nummern;
        // A separate variable goes into the call, so onr keeps the wanted number for findData
        // below.
        int akt = onr;
        try {
            DM_2->FillHausList(zeilen, akt, -1, &nummern);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Häuser konnten nicht gelesen werden."), e);
        }
        // Both lists are walked in step and the shorter one sets the end, so no entry is added
        // without its number.
        for (int i = 0; i < zeilen.size() && i < nummern.size(); ++i)
            combo->addItem(zeilen[i], nummern[i]);
    }
    const int i = combo->findData(onr);
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

void FillGeraeteEinheitCombo(QComboBox* combo, int onr, int enr)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(kGeraeteAlle, -1);
    // Without a house, units are not read and "<alle>" remains the sole entry.
    if (onr >= 0) {
        try {
            for (const auto& [nr, text] : Geraete::Einheiten(MainConnection(), onr))
                combo->addItem(text, nr);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Einheiten konnten nicht gelesen werden."), e);
        }
    }
    const int i = combo->findData(enr);
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

int GeraeteComboNummer(const QComboBox* combo)
{
    const QVariant v = combo->currentData();
    // An empty combo has no current data, which gives an invalid QVariant. It counts as -1, the
    // same as "<alle>".
    return v.isValid() ? v.toInt() : -1;
}

TLiegListDlg::TLiegListDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Geräteverwaltung"));
    ApplyLookAndFeel(this);
    auto* root = new QVBoxLayout(this);

    auto* knoepfe = new QHBoxLayout;
    // One row per button ties caption, object name, shortcut and slot together. The captions
    // contain umlauts and are therefore read as UTF-8.
    const std::tuple<const char*, const char*, QKeySequence, void (TLiegListDlg::*)()> befehle[] = {
        {"&Neu", "NeuBtn", QKeySequence(Qt::CTRL | Qt::Key_N), &TLiegListDlg::NeuClick},
        {"&Bearbeiten", "BearbeitenBtn", QKeySequence(Qt::CTRL | Qt::Key_B), &TLiegListDlg::BearbeitenClick},
        {"&Löschen", "LoeschenBtn", QKeySequence(Qt::CTRL | Qt::Key_L), &TLiegListDlg::LoeschenClick},
        {"&Drucken", "DruckenBtn", QKeySequence(Qt::CTRL | Qt::Key_D), &TLiegListDlg::DruckenClick},
    };
    for (const auto& [titel, name, taste, slot] : befehle) {
        QPushButton* b = AddDialogButton(this, knoepfe, QString::fromUtf8(titel), QString::fromLatin1(name), taste);
        connect(b, &QPushButton::clicked, this, slot);
    }
    QPushButton* zurueck = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    knoepfe->addStretch();
    AddHelpButton(this, knoepfe, 436);
    root->addLayout(knoepfe);

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Objekt:")));
    HausCombo = new QComboBox;
    HausCombo->setMinimumWidth(240);
    filter->addWidget(HausCombo, 2);
    filter->addWidget(new QLabel(QStringLiteral("Einheit:")));
    EinheitCombo = new QComboBox;
    EinheitCombo->setMinimumWidth(160);
    filter->addWidget(EinheitCombo, 1);
    filter->addWidget(new QLabel(QStringLiteral("Geräteart:")));
    KategorieCombo = new QComboBox;
    // Unlike the house and unit choices, this entry carries no number. LoadList passes the
    // category on as text, so the filter receives the caption itself for "<alle>".
    KategorieCombo->addItem(kGeraeteAlle);
    KategorieCombo->addItems(GeraeteKategorien());
    filter->addWidget(KategorieCombo, 1);
    root->addLayout(filter);

    auto* suche = new QHBoxLayout;
    suche->addWidget(new QLabel(QStringLiteral("Suchen:")));
    SuchEdit = new QLineEdit;
    SuchEdit->setMaxLength(80);
    suche->addWidget(SuchEdit, 1);
    auto* suchen = new QPushButton(QStringLiteral("&Suchen"));
    auto* alle = new QPushButton(QStringLiteral("&Alle"));
    alle->setToolTip(QStringLiteral("Suche rückgängig machen"));
    suche->addWidget(suchen);
    suche->addWidget(alle);
    suche->addStretch(1);
    root->addLayout(suche);

    // NR gets no caption below but has to stay among the fields, because aktNr reads the record
    // number from it. ONR and ENR are also read back when a record is opened.
    m_model.setFields({QStringLiteral("ONR"), QStringLiteral("ENR"), QStringLiteral("BEZEICHNUNG"), QStringLiteral("MODELL"),
                       QStringLiteral("NOTIZ"), QStringLiteral("GERAETESTATUS"), QStringLiteral("EIGENTUM"),
                       QStringLiteral("NR")});
    const std::pair<const char*, const char*> captions[] = {
        {"ONR", "Objekt"},       {"ENR", "Einheit"},           {"BEZEICHNUNG", "Bezeichnung"},
        {"MODELL", "Typ/Modell"}, {"NOTIZ", "Notiz"},           {"GERAETESTATUS", "Gerätestatus"},
        {"EIGENTUM", "Besitzstatus"},
    };
    for (const auto& [feld, caption] : captions)
        m_model.setCaption(QString::fromLatin1(feld), QString::fromUtf8(caption));
    Grid = new DataGrid(this);
    Grid->setObjectName(QStringLiteral("LiegGrid"));
    Grid->setModel(&m_model);
    root->addWidget(Grid, 1);
    connect(Grid, &DataGrid::rowActivated, this, &TLiegListDlg::BearbeitenClick);
    // With this policy Qt builds the context menu from the actions added to the grid, so adding an
    // action is enough to extend the menu.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto& [titel, slot] : {std::pair{"Neu", &TLiegListDlg::NeuClick}, std::pair{"Bearbeiten", &TLiegListDlg::BearbeitenClick},
                                      std::pair{"Löschen", &TLiegListDlg::LoeschenClick}}) {
        auto* a = new QAction(QString::fromUtf8(titel), Grid);
        connect(a, &QAction::triggered, this, slot);
        Grid->addAction(a);
    }

    // The filter signals are connected after the categories are filled. Adding the first item
    // changes the index from -1 to 0 and would otherwise load the list during construction.
    connect(HausCombo, &QComboBox::currentIndexChanged, this, &TLiegListDlg::HausGeaendert);
    connect(EinheitCombo, &QComboBox::currentIndexChanged, this, &TLiegListDlg::EinheitGeaendert);
    connect(KategorieCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_guard)
            LoadList();
    });
    // editingFinished fires on Enter and when the field loses focus. An emptied field does not
    // reload here; that takes one of the two search buttons.
    connect(SuchEdit, &QLineEdit::editingFinished, this, [this] {
        if (!SuchEdit->text().isEmpty())
            LoadList();
    });
    connect(suchen, &QPushButton::clicked, this, &TLiegListDlg::SuchenClick);
    connect(alle, &QPushButton::clicked, this, &TLiegListDlg::AlleClick);

    // The minimum size never exceeds the usable screen: on 800 x 600 it becomes 800 x 600 instead
    // of 920 x 640.
    const QSize bildschirm = screen() ? screen()->availableSize() : QSize(1024, 768);
    setMinimumSize(std::min(920, bildschirm.width()), std::min(640, bildschirm.height()));
    setMaximumSize(2048, 2048);
}

TLiegListDlg::~TLiegListDlg()
{
    // The dataset belongs to the data module and outlives this dialog, so it is closed here. DM_3
    // may already be gone at that point.
    if (DM_3)
        DM_3->LiegenIBDataSet.close();
}

void TLiegListDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example after minimising. Preparing
    // again then would reset the category and reload the list.
    if (!event->spontaneous()) {
        RestoreFormBounds(kLiegListSection, this);
        Vorbereiten();
        Grid->setFocus();
    }
    QDialog::showEvent(event);
}

void TLiegListDlg::done(int r)
{
    // accept and reject both end in done, so the window bounds are stored whichever way the dialog
    // is closed.
    SaveFormBounds(kLiegListSection, this);
    QDialog::done(r);
}

void TLiegListDlg::Vorbereiten()
{
    // setCurrentIndex on the category is not blocked by the fill functions, so the guard prevents
    // an extra load before the one at the end.
    m_guard = true;
    FillGeraeteHausCombo(HausCombo, Onr);
    // The units follow the house actually selected, not Onr. If Onr is not in the list, the house
    // falls back to "<alle>" and the units do too.
    FillGeraeteEinheitCombo(EinheitCombo, GeraeteComboNummer(HausCombo), Enr);
    KategorieCombo->setCurrentIndex(0);
    m_guard = false;
    LoadList();
}

int TLiegListDlg::gewaehltesHaus() const
{
    return GeraeteComboNummer(HausCombo);
}

int TLiegListDlg::gewaehlteEinheit() const
{
    return GeraeteComboNummer(EinheitCombo);
}

void TLiegListDlg::LoadList()
{
    if (!DM_3)
        return;
    GeraeteFilter f;
    f.onr = gewaehltesHaus();
    // A unit counts only together with its house, so without a house it is passed as -1.
    f.enr = f.onr >= 0 ? gewaehlteEinheit() : -1;
    f.kategorie = KategorieCombo->currentText();
    f.suche = SuchEdit->text();
    // The focused number must be taken before the load replaces the rows. Afterwards the focus
    // returns to that record, or to the first row if the filter no longer contains it.
    const std::optional<int> vorher = aktNr();
    try {
        Geraete::ListeOeffnen(DM_3->LiegenIBDataSet, f);
        m_model.load(DM_3->LiegenIBDataSet);
    } catch (const std::exception& e) {
        // After a failed read the list is emptied, so no rows of the previous filter stay under
        // the new one.
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Geräte konnten nicht gelesen werden."), e);
    }
    if (!vorher || !Grid->locate(QStringLiteral("NR"), QVariant(qlonglong(*vorher))))
        Grid->goToFirstRow();
}

void TLiegListDlg::HausGeaendert()
{
    if (m_guard)
        return;
    Onr = gewaehltesHaus();
    // The old unit belongs to the previous house, so the choice starts again at "<alle>".
    Enr = -1;
    m_guard = true;
    FillGeraeteEinheitCombo(EinheitCombo, Onr, -1);
    m_guard = false;
    LoadList();
}

void TLiegListDlg::EinheitGeaendert()
{
    if (m_guard)
        return;
    Enr = gewaehlteEinheit();
    LoadList();
}

void TLiegListDlg::SuchenClick()
{
    LoadList();
}

void TLiegListDlg::AlleClick()
{
    // Clears the search and the unit, while house and category stay as chosen. The guard keeps the
    // index change from loading, so a single load follows with both already reset.
    SuchEdit->clear();
    m_guard = true;
    EinheitCombo->setCurrentIndex(0);
    Enr = -1;
    m_guard = false;
    LoadList();
}

std::optional<int> TLiegListDlg::aktNr() const
{
    // NR is read from the focused grid row. No row or a NULL value gives nullopt, which callers
    // treat as "no record chosen".
    const QVariant v = Grid->currentValue(QStringLiteral("NR"));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

void TLiegListDlg::NeuClick()
{
    if (!m_ed)
        return;
    // The new record starts in the house and unit of the filter; with "<alle>" both are -1.
    m_ed->KontextOnr = gewaehltesHaus();
    m_ed->KontextEnr = m_ed->KontextOnr >= 0 ? gewaehlteEinheit() : -1;
    m_ed->NewGeraet();
    LoadList();
}

void TLiegListDlg::BearbeitenClick()
{
    const std::optional<int> nr = aktNr();
    if (!nr) {
        MsgDlg(kLiegListKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    if (!m_ed)
        return;
    // The record dialog works in the record's own house and unit; the list keeps its filter.
    const QVariant onr = Grid->currentValue(QStringLiteral("ONR"));
    // A record without a unit has NULL here and passes -1 on, which stands for no unit.
    const QVariant enr = Grid->currentValue(QStringLiteral("ENR"));
    m_ed->KontextOnr = onr.isValid() && !onr.isNull() ? onr.toInt() : -1;
    m_ed->KontextEnr = enr.isValid() && !enr.isNull() ? enr.toInt() : -1;
    m_ed->EditGeraet(*nr);
    LoadList();
}

void TLiegListDlg::LoeschenClick()
{
    const std::optional<int> nr = aktNr();
    if (!nr) {
        MsgDlg(kLiegListKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const QString name = Grid->currentValue(QStringLiteral("BEZEICHNUNG")).toString();
    if (MsgDlg(QStringLiteral("Möchten Sie den Eintrag ") + name + QStringLiteral(" wirklich löschen?"), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    // A device another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("LIEGEN"), QString::number(*nr), QStringLiteral("Das Gerät konnte nicht gelesen werden."));
    // Without the lock object nothing is deleted. Once obtained, it lives until the method returns
    // and so spans the deletion.
    if (!sperre)
        return;
    try {
        Geraete::Loeschen(MainConnection(), *nr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht gelöscht werden."), e);
    }
    // Reloads after a failure as well. A deleted number is no longer found, so the focus moves to
    // the first row; if the record is still there, it keeps the focus.
    LoadList();
}

void TLiegListDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    // The report type has to be set before the modal call, which blocks until the print dialog
    // closes.
    QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TGeraeteList"));
    QRDPrWasDlg()->ShowModal();
}

} // namespace kovaro
