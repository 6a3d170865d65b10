/*
 * Lets the user divide the persons of one house or of all houses into a list to print and a list
 * to leave out, and hands the entries to print back in Auswahl. Showing the dialog fills the
 * combos, restores the stored choices and works out ONR; later changes of house, sort or selection
 * lead to FillLists, which reads and divides the entries afresh. m_fuellen keeps the combos'
 * signals quiet while the code refills them. The caller's presets, such as ListenArt, Titel and
 * HausVorgabe, must be set before the dialog is shown.
 */
#include "bookkeeping/ui/be_liste_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/haus_search.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/tab_list_box.h"
#include "reports/be_liste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// showEvent reads this section and done writes it, so both must use the same name.
const QString kBeListeSection = QStringLiteral("EinnahmSort");

// The order is fixed: FillLists casts the combo index to BEListeAuswahl and done stores it in the
// INI file. Reordering the texts would change the meaning of both.
const QStringList& auswahlTexte()
{
    static const QStringList texte{QStringLiteral("Alle"), QStringLiteral("Aktuelle"), QStringLiteral("Frühere"),
                                   QStringLiteral("Nur Leerstand")};
    return texte;
}

} // namespace

// The combos stay empty here because their contents depend on values the caller sets after
// construction; showEvent fills them.
TBEListeDlg::TBEListeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BEListeDlg"));
    setWindowTitle(QStringLiteral("Seriendruck"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(baueHausPanel());

    auto* wahl = new QHBoxLayout;
    SortPanel = new QWidget(this);
    auto* sort = new QHBoxLayout(SortPanel);
    sort->setContentsMargins(0, 0, 0, 0);
    SortCombo = new QComboBox(SortPanel);
    SortCombo->setObjectName(QStringLiteral("SortCBox"));
    SortCombo->setMinimumWidth(190);
    auto* sortLabel = new QLabel(QStringLiteral("&Sortiere:"), SortPanel);
    sortLabel->setBuddy(SortCombo);
    sort->addWidget(sortLabel);
    sort->addWidget(SortCombo);
    AuswahlPanel = new QWidget(this);
    auto* auswahl = new QHBoxLayout(AuswahlPanel);
    auswahl->setContentsMargins(0, 0, 0, 0);
    AuswahlCombo = new QComboBox(AuswahlPanel);
    AuswahlCombo->setObjectName(QStringLiteral("AuswahlCBox"));
    AuswahlCombo->setMinimumWidth(150);
    auto* auswahlLabel = new QLabel(QStringLiteral("A&uswahl:"), AuswahlPanel);
    auswahlLabel->setBuddy(AuswahlCombo);
    auswahl->addWidget(auswahlLabel);
    auswahl->addWidget(AuswahlCombo);
    NachweisCheck = new QCheckBox(QStringLiteral("Nachweis erzeugen"), this);
    NachweisCheck->setObjectName(QStringLiteral("cbNachweis"));
    NachweisCheck->hide();
    wahl->addWidget(SortPanel);
    wahl->addSpacing(16);
    wahl->addWidget(AuswahlPanel);
    wahl->addStretch(1);
    wahl->addWidget(NachweisCheck);
    root->addLayout(wahl);

    Tabs = new QTabWidget(this);
    Tabs->addTab(baueListen(), QStringLiteral("&Eigentümer"));
    root->addWidget(Tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    DruckenBtn = AddDialogButton(this, buttons, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
    AbbruchBtn = AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 291);
    root->addLayout(buttons);

    connect(DruckenBtn, &QPushButton::clicked, this, &TBEListeDlg::DruckenClick);
    // The radios are connected by clicked, which setChecked does not emit. Restoring the stored
    // radio in showEvent therefore does not start these handlers.
    connect(AlleHaeuserRadio, &QRadioButton::clicked, this, &TBEListeDlg::alleHaeuserGewaehlt);
    connect(HausRadio, &QRadioButton::clicked, this, &TBEListeDlg::einHausGewaehlt);
    connect(HausCombo, &QComboBox::currentIndexChanged, this, &TBEListeDlg::hausGewaehlt);
    connect(HausPickerBtn, &QToolButton::clicked, this, &TBEListeDlg::pickHaus);
    // Clearing and refilling a combo changes its index too; without the m_fuellen test each refill
    // would read the list from the database in between.
    connect(SortCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            FillLists();
    });
    connect(AuswahlCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            FillLists();
    });
    for (QWidget* w : {static_cast<QWidget*>(HausCombo), static_cast<QWidget*>(SortCombo),
                       static_cast<QWidget*>(AuswahlCombo)})
        InstallEnterToNextControl(w);
    // Tab (and Enter) go through the house choice, sort and selection, then from the left list over
    // the move buttons to the right one, and on to the buttons of the window.
    const QList<QWidget*> reihe = {AlleHaeuserRadio, HausRadio, HausCombo,  HausPickerBtn, SortCombo,
                                   AuswahlCombo,     NachweisCheck, BSrcList, IncludeBtn,  IncAllBtn,
                                   ExcludeBtn,       ExAllBtn,  BDstList,   DruckenBtn,    AbbruchBtn};
    // setTabOrder links two existing widgets at a time, so this runs after all of them are created
    // and goes forward through neighbouring pairs: 15 widgets take 14 calls.
    for (qsizetype i = 1; i < reihe.size(); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);
    resize(820, 560);
    setFixedSize(size());
    ApplyLookAndFeel(this);
}

TBEListeDlg::~TBEListeDlg() = default;

QWidget* TBEListeDlg::baueHausPanel()
{
    HausPanel = new QWidget(this);
    auto* h = new QHBoxLayout(HausPanel);
    h->setContentsMargins(0, 0, 0, 0);
    AlleHaeuserRadio = new QRadioButton(QStringLiteral("A&lle Häuser"), HausPanel);
    AlleHaeuserRadio->setObjectName(QStringLiteral("AlleRadio"));
    HausRadio = new QRadioButton(QStringLiteral("&Haus "), HausPanel);
    HausRadio->setObjectName(QStringLiteral("HausRadio"));
    // Both radios have HausPanel as their parent, which makes them exclude each other. One house
    // is the choice until showEvent restores a stored one.
    HausRadio->setChecked(true);
    HausCombo = new QComboBox(HausPanel);
    HausCombo->setObjectName(QStringLiteral("HausListCBox"));
    HausCombo->setMinimumWidth(420);
    HausPickerBtn = new QToolButton(HausPanel);
    HausPickerBtn->setObjectName(QStringLiteral("HausAuswahlBtn"));
    HausPickerBtn->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausPickerBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    h->addWidget(AlleHaeuserRadio);
    h->addSpacing(12);
    h->addWidget(HausRadio);
    h->addWidget(HausCombo, 1);
    h->addWidget(HausPickerBtn);
    return HausPanel;
}

QWidget* TBEListeDlg::baueListen()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    SrcLabel = new QLabel(QStringLiteral("Diese Einträge nicht drucken:"), seite);
    DstLabel = new QLabel(QStringLiteral("Diese Einträge drucken:"), seite);
    // Both lists set their columns at 12 and 70 percent of their width.
    auto liste = [seite](const char* name) {
        auto* l = new TTabListBox(seite);
        l->setObjectName(QString::fromLatin1(name));
        l->SetTabPercentages(QStringLiteral("12, 70"));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return l;
    };
    BSrcList = liste("BSrcList");
    BDstList = liste("BDstList");
    auto knopf = [seite](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), seite);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise trigger a move
        // button.
        b->setAutoDefault(false);
        return b;
    };
    IncludeBtn = knopf(">", "IncludeBtn");
    IncAllBtn = knopf(">>", "IncAllBtn");
    ExcludeBtn = knopf("<", "ExcludeBtn");
    ExAllBtn = knopf("<<", "ExAllBtn");
    auto* mitte = new QVBoxLayout;
    mitte->addStretch(1);
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        mitte->addWidget(b);
    mitte->addStretch(1);
    g->addWidget(SrcLabel, 0, 0);
    g->addWidget(DstLabel, 0, 2);
    g->addWidget(BSrcList, 1, 0);
    g->addLayout(mitte, 1, 1);
    g->addWidget(BDstList, 1, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    // true moves from left to right, that is, into the list to print.
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { MoveAll(true); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { MoveAll(false); });
    return seite;
}

// Offers the sort orders that fit the chosen radio, so the radio must be set first. LadeBEListe
// gets the text and not the index, which makes the wording part of the interface. The same index
// differs between the two sets: with `mitEigNr`, index 2 is "Eig.-Nr. u. Whg.-Nr." for one house
// but "Haus u. Whg.-Nr." for all. Callers set m_fuellen around the call, since the refill changes
// the combo's index.
void TBEListeDlg::fuelleSortCombo(bool mitEigNr)
{
    const bool alle = AlleHaeuserRadio->isChecked();
    QStringList texte = alle ? QStringList{QStringLiteral("Name"), QStringLiteral("Haus u. Name"),
                                           QStringLiteral("Haus u. Whg.-Nr.")}
                             : QStringList{QStringLiteral("Name"), QStringLiteral("Whg.-Nr.")};
    if (mitEigNr)
        texte << QStringLiteral("Eig.-Nr. u. Whg.-Nr.");
    SortCombo->clear();
    SortCombo->addItems(texte);
    SortCombo->setCurrentIndex(0);
}

void TBEListeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // From here to the reset below the combo handlers do nothing, so the whole setup ends in a
    // single FillLists.
    m_fuellen = true;
    AuswahlCombo->clear();
    AuswahlCombo->addItems(auswahlTexte());
    // ListenArt 20 starts with "Aktuelle", the others with "Alle". On the first showing a stored
    // selection can replace this if the combo is visible.
    AuswahlCombo->setCurrentIndex(ListenArt == 20 ? 1 : 0);
    // This one title stands alone; any other is put behind "Seriendruck ".
    setWindowTitle(Titel == u"Versammlungsteilnehmer" ? Titel : QStringLiteral("Seriendruck ") + Titel);
    Tabs->setTabText(0, Eigentuemer ? QStringLiteral("&Eigentümer") : QStringLiteral("&Bewohner"));

    HausCombo->clear();
    if (DM_2 && Vars) {
        try {
            QStringList items;
            // A house preset by the caller goes before the current house of the program.
            int akt = HausVorgabe > 0 ? HausVorgabe : Vars->AktObjekt;
            const int index = DM_2->FillHausList(items, akt, -1);
            HausCombo->addItems(items);
            HausCombo->setCurrentIndex(index);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Häuser konnten nicht gelesen werden."), e);
        }
    }

    // The stored choices are read once per dialog object. On a later showing the radio and the
    // sort order stay as the user left them, while the house and selection combos are filled
    // again.
    if (!m_eingestellt) {
        m_eingestellt = true;
        const IniFile ini = kovaIni();
        // isVisibleTo also takes a hidden parent panel into account, so a combo in a panel the
        // caller has hidden does not pick up a stored value.
        if (AuswahlCombo->isVisibleTo(this)) {
            const int a = ini.ReadInteger(kBeListeSection, QStringLiteral("Auswahl"), 0);
            // A stored index outside the list is ignored and the preset stays; with four texts 0
            // to 3 are valid.
            if (a >= 0 && a < AuswahlCombo->count())
                AuswahlCombo->setCurrentIndex(a);
        }
        const bool alleSichtbar = AlleHaeuserRadio->isVisibleTo(this);
        if (alleSichtbar)
            (ini.ReadBool(kBeListeSection, QStringLiteral("Haus"), true) ? HausRadio : AlleHaeuserRadio)->setChecked(true);
        // Follows the restoring of the radio because the texts depend on it, and comes before the
        // stored sort index, which needs the full list including the last entry.
        fuelleSortCombo(true);
        // Without the choice of all houses the stored order is not used; index 1 is then
        // "Whg.-Nr." of the one-house texts.
        const int sort = alleSichtbar ? ini.ReadInteger(kBeListeSection, QStringLiteral("Sort"), 0) : 1;
        if (sort >= 0 && sort < SortCombo->count())
            SortCombo->setCurrentIndex(sort);
    }
    // A positive preset wins, then -1 stands for all houses, then the house of the combo counts.
    // With HausVorgabe 0 and "Alle Häuser" checked the result is -1.
    ONR = HausVorgabe > 0 ? HausVorgabe : AlleHaeuserRadio->isChecked() ? -1 : comboHaus();
    m_fuellen = false;
    FillLists();
    if (HausCombo->isVisibleTo(this))
        HausCombo->setFocus();
    else
        AuswahlCombo->setFocus();
}

// The number is taken from the item's text, so the house combo may only hold texts that
// HausNrOfItem can read.
int TBEListeDlg::comboHaus() const
{
    return HausNrOfItem(HausCombo->currentText());
}

// Both lists are emptied before reading, so a failed read leaves them empty and DruckenClick
// refuses to print. Entries moved by hand are lost on each refill, because the division is worked
// out again from the selection.
void TBEListeDlg::FillLists()
{
    BSrcList->clear();
    BDstList->clear();
    if (!Vars) {
        updateButtons();
        return;
    }
    try {
        const QList<BEListeZeile> zeilen = LadeBEListe(MainConnection(), ONR, SortCombo->currentText());
        // An empty combo has the index -1, which is raised to 0 and so counts as "Alle".
        const BEListeVerteilung v = VerteileBEListe(zeilen, BEListeAuswahl(std::max(0, AuswahlCombo->currentIndex())),
                                                    ListenArt, Stichtag);
        BSrcList->addItems(v.nichtDrucken);
        BDstList->addItems(v.drucken);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht gelesen werden."), e);
    }
    updateButtons();
}

// The buttons follow the number of entries and not the selection; a move with nothing selected
// just selects the first entry of the source list.
void TBEListeDlg::updateButtons()
{
    IncludeBtn->setEnabled(BSrcList->count() > 0);
    IncAllBtn->setEnabled(BSrcList->count() > 0);
    ExcludeBtn->setEnabled(BDstList->count() > 0);
    ExAllBtn->setEnabled(BDstList->count() > 0);
}

void TBEListeDlg::MoveSelected(bool nachRechts)
{
    move(nachRechts ? BSrcList : BDstList, nachRechts ? BDstList : BSrcList, false);
}

void TBEListeDlg::MoveAll(bool nachRechts)
{
    move(nachRechts ? BSrcList : BDstList, nachRechts ? BDstList : BSrcList, true);
}

// Moves the selected or all entries and then selects a neighbour, so that repeated clicks keep
// working. The index advances only past entries that stay, because taking one out shifts the rest
// up. With A, B, C, D and B and C selected, `erste` is 1, A and D remain, and row 1, D, is
// selected. With C and D selected, `erste` is 2, and the limit of count - 1 selects row 1, B.
void TBEListeDlg::move(QListWidget* von, QListWidget* nach, bool alle)
{
    int erste = -1;
    for (int i = 0; i < von->count();) {
        QListWidgetItem* item = von->item(i);
        if (!alle && !item->isSelected()) {
            ++i;
            continue;
        }
        if (erste < 0)
            erste = i;
        // takeItem hands the entry over to the caller, so it is deleted here once its text is
        // copied. The text is appended at the end of the other list and not sorted in.
        nach->addItem(von->takeItem(i)->text());
        delete item;
    }
    von->setFocus();
    von->clearSelection();
    if (von->count() > 0) {
        // Where the first moved entry was, else the last entry; the first when nothing was moved.
        const int zeile = erste < 0 ? 0 : std::min(erste, von->count() - 1);
        von->setCurrentRow(zeile);
        von->item(zeile)->setSelected(true);
    }
    updateButtons();
}

void TBEListeDlg::DruckenClick()
{
    if (BDstList->count() == 0) {
        MsgDlg(QStringLiteral("Die Druckliste ist leer. Ausdruck nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    // Emptied first so that a dialog shown again does not return the entries of the previous run.
    Auswahl.clear();
    // Lines for which BEListeErgebnis gives no value are left out, so Auswahl can be shorter than
    // the list.
    for (int i = 0; i < BDstList->count(); ++i)
        if (const std::optional<QString> e = BEListeErgebnis(BDstList->item(i)->text()))
            Auswahl << *e;
    accept();
}

// Runs on cancelling as well, so the choices are kept either way. A failed write is reported but
// does not stop the dialog from closing.
void TBEListeDlg::done(int result)
{
    try {
        IniFile ini = kovaIni();
        ini.WriteInteger(kBeListeSection, QStringLiteral("Auswahl"), AuswahlCombo->currentIndex());
        ini.WriteBool(kBeListeSection, QStringLiteral("Haus"), HausRadio->isChecked());
        // The index belongs to the texts of the radio state written just above, which is why
        // showEvent restores the two together.
        ini.WriteInteger(kBeListeSection, QStringLiteral("Sort"), SortCombo->currentIndex());
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    QDialog::done(result);
}

void TBEListeDlg::hausGewaehlt()
{
    // While all houses are chosen, a change in the combo has no effect on the lists; its house
    // counts once the house radio is clicked.
    if (m_fuellen || !HausRadio->isChecked())
        return;
    ONR = comboHaus();
    FillLists();
}

// The radio has already switched when clicked arrives, so fuelleSortCombo offers the texts for all
// houses. The order goes back to "Name", and the lists are read once, after the refill.
void TBEListeDlg::alleHaeuserGewaehlt()
{
    ONR = -1;
    m_fuellen = true;
    fuelleSortCombo(false);
    m_fuellen = false;
    FillLists();
}

// Takes the house that is current in the combo, including one chosen while all houses were listed,
// and offers the shorter sort texts for a single house.
void TBEListeDlg::einHausGewaehlt()
{
    ONR = comboHaus();
    m_fuellen = true;
    fuelleSortCombo(false);
    m_fuellen = false;
    FillLists();
}

void TBEListeDlg::pickHaus()
{
    // A house chosen in the picker selects its item, which refills through the combo's change.
    PickHausForCombo(HausCombo);
}

} // namespace kovaro
