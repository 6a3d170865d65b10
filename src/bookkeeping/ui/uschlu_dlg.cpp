/*
 * Lists the allocation keys of a house or of the template chart, for residents or owners, and lets
 * the user choose, rename, edit or print them. The caller sets the public fields of TUschluDlg and
 * then calls Vorbereiten(), which loads the grid; the selected row is what AktNr() reports.
 * BearbeitenClick() either asks for a new name or opens TUschluEdDlg, which writes its changes to
 * the database itself. Afterwards the list is read again and the shared key table is refreshed
 * when the list dialog is destroyed.
 */
#include "bookkeeping/ui/uschlu_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The data sets belong to DM_2, which must exist before the list is loaded. Each of the two tabs
// has its own.
reports::QueryDataset& dataset(bool eigentuemer)
{
    return eigentuemer ? DM_2->EUschluIBDataSet : DM_2->BUschluIBDataSet;
}

} // namespace

// --- Key editor ----------------------------------------------------------------------------------

TUschluEdDlg::TUschluEdDlg(const SchluesselOrt& ort, int nr, const QString& bez, const QString& einheit, int art, int zsumme,
                           QWidget* parent)
    : QDialog(parent), m_ort(ort), m_nr(nr), m_art(art), m_zsumme(zsumme)
{
    setObjectName(QStringLiteral("UschluEdDlg"));
    setWindowTitle(QStringLiteral("Umlageschlüssel bearbeiten"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QLabel(QStringLiteral("Umlageschlüssel Nr. %1").arg(nr), this);
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    root->addWidget(kopf);
    root->addWidget(new QLabel(ort.Eigentuemer ? QStringLiteral("Eigentümer Umlageschlüssel") : QStringLiteral("Bewohner Umlageschlüssel"), this));

    auto* grid = new QGridLayout;
    BezEdit = new QLineEdit(bez.trimmed(), this);
    BezEdit->setObjectName(QStringLiteral("BezEdit"));
    BezEdit->setMaxLength(15);
    EinheitEdit = new QLineEdit(einheit.trimmed(), this);
    EinheitEdit->setObjectName(QStringLiteral("EinheitEdit"));
    EinheitEdit->setMaxLength(5);
    VerteilungLabel = new QLabel(QStringLiteral("Verteilung:"), this);
    ArtCombo = new QComboBox(this);
    ArtCombo->setObjectName(QStringLiteral("ArtCombo"));
    // The order is part of the stored data: index + 1 is the key's kind, so "x Tage" at index 1 is
    // saved as 2. Inserting or moving an entry would change the meaning of saved keys.
    ArtCombo->addItems({QStringLiteral("Anteiliger Schlüssel"), QStringLiteral("x Tage"), QStringLiteral("Festbetrag")});
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this), 0, 0);
    grid->addWidget(BezEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Einheit:"), this), 1, 0);
    grid->addWidget(EinheitEdit, 1, 1);
    grid->addWidget(VerteilungLabel, 2, 0);
    grid->addWidget(ArtCombo, 2, 1);
    grid->setColumnStretch(2, 1);
    root->addLayout(grid);

    ZaehlerCheck = new QCheckBox(QStringLiteral(" &Dieser Umlageschlüssel soll nach Zählerständen abrechnen"), this);
    ZaehlerCheck->setObjectName(QStringLiteral("ZaehlerCheck"));
    root->addWidget(ZaehlerCheck);
    auto* gruppe = new QGroupBox(QStringLiteral("Der Anteil berechnet sich aus der Summe folgender Zähler:"), this);
    auto* boxen = new QGridLayout(gruppe);
    for (int i = 0; i < 16; ++i) {
        ZaehlerBoxen[i] = new QCheckBox(QStringLiteral("Z%1: ").arg(i + 1), gruppe);
        // Fills two columns of eight from top to bottom: Z10 has i = 9 and lands in row 1, column
        // 1.
        boxen->addWidget(ZaehlerBoxen[i], i % 8, i / 8);
    }
    root->addWidget(gruppe);
    ZNamenBtn = new QPushButton(QStringLiteral("&Zählernamen ändern"), this);
    // Keeps Enter in an edit field from opening the meter names.
    ZNamenBtn->setAutoDefault(false);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(ZNamenBtn);
    zeile->addStretch();
    root->addLayout(zeile);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* speichern =
        AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 142);
    root->addLayout(buttons);
    connect(speichern, &QPushButton::clicked, this, &TUschluEdDlg::SpeichernClick);
    connect(ZaehlerCheck, &QCheckBox::toggled, this, &TUschluEdDlg::zaehlerUmschalten);
    connect(ZNamenBtn, &QPushButton::clicked, this, [this] {
        // The texts are read again only if the callback reports a change. Ticks are not touched by
        // this, so a selection not yet saved survives.
        if (ZaehlerNamenAendern && ZaehlerNamenAendern(m_ort.Vorlage, m_ort.Nr))
            ladeZaehlertexte();
    });

    ladeZaehlertexte();
    // Whether a key works by meters is taken from its mask, not from its kind.
    ZaehlerCheck->setChecked(zsumme != 0);
    // Bit i stands for meter i + 1: a mask of 5 has bits 0 and 2 set and ticks Z1 and Z3.
    for (int i = 0; i < 16; ++i)
        ZaehlerBoxen[i]->setChecked(zsumme & (1 << i));
    // Called directly because setChecked(false) on a box that is already unticked sends no signal,
    // and the other controls would keep their initial state.
    zaehlerUmschalten();
    ApplyLookAndFeel(this);
    // Comes last, since the meter texts and the look decide how much room the dialog needs.
    setFixedSize(sizeHint());
}

void TUschluEdDlg::ladeZaehlertexte()
{
    try {
        const QStringList texte = TUmlageschluessel::Zaehlertexte(MainConnection(), m_ort.Vorlage, m_ort.Nr);
        // Boxes without a text from the database keep their "Z1: " style label, and so do all of
        // them if reading fails.
        for (int i = 0; i < 16 && i < texte.size(); ++i)
            ZaehlerBoxen[i]->setText(texte[i]);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zählernamen können nicht gelesen werden."), e);
    }
}

void TUschluEdDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The callback is assigned after construction, so only now is it known whether the button can
    // do anything.
    ZNamenBtn->setEnabled(bool(ZaehlerNamenAendern));
    BezEdit->setFocus();
}

// Meters and a chosen distribution exclude each other. With meters the combo is locked and shows
// "Festbetrag"; without them it goes back to the kind the key was opened with, so 2 gives index 1,
// while a kind outside 1 to 3, such as the 4 of a meter key, gives no selection.
void TUschluEdDlg::zaehlerUmschalten()
{
    const bool zaehler = ZaehlerCheck->isChecked();
    VerteilungLabel->setEnabled(!zaehler);
    ArtCombo->setEnabled(!zaehler);
    if (zaehler)
        ArtCombo->setCurrentIndex(2);
    else
        ArtCombo->setCurrentIndex(m_art >= 1 && m_art <= 3 ? m_art - 1 : -1);
    for (QCheckBox* box : ZaehlerBoxen)
        box->setEnabled(zaehler);
}

void TUschluEdDlg::SpeichernClick()
{
    SchluesselAenderung a;
    a.Bez = BezEdit->text();
    a.Einheit = EinheitEdit->text();
    a.Zaehler = ZaehlerCheck->isChecked();
    if (a.Zaehler) {
        std::array<bool, 16> ticks{};
        for (int i = 0; i < 16; ++i)
            ticks[i] = ZaehlerBoxen[i]->isChecked();
        a.ZSumme = TUmlageschluessel::Maske(ticks);
        // A meter key needs a mask other than 0, because the editor would otherwise open it as a
        // key without meters next time.
        if (a.ZSumme == 0) {
            MsgDlg(QStringLiteral("Bitte klicken Sie mindestens einen oder mehrere Zähler an."), mtInformation, 0, mbOK);
            return;
        }
        // The combo yields at most 3, so 4 marks a meter key, whatever the locked combo shows.
        a.Art = 4;
    } else {
        a.Art = ArtCombo->currentIndex() + 1; // no entry gives 0
        a.ZSumme = 0;
    }
    try {
        TUmlageschluessel::Speichern(MainConnection(), m_ort, m_nr, a);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Umlageschlüssel wurde nicht gespeichert."), e);
        // The editor stays open after a failed save, so the entries are not lost and can be saved
        // again.
        return;
    }
    // Set only after a successful save and compared with the mask the key was opened with. Going
    // from 5 to 0, that is, giving up the meters, counts as a change too.
    m_maskeGeaendert = a.ZSumme != m_zsumme;
    accept();
}

// --- Key list ------------------------------------------------------------------------------------

TUschluDlg::TUschluDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UschluDlg"));
    // Both dialogs are reached through replaceable functions. No value means the user cancelled,
    // which differs from an empty name confirmed with OK.
    NeueBezeichnung = [this](const QString& alt) -> std::optional<QString> {
        bool ok = false;
        const QString neu = QInputDialog::getText(this, QStringLiteral("Schlüssel Personen x Tage"), QStringLiteral("Neue Bezeichnung:"),
                                                  QLineEdit::Normal, alt, &ok);
        if (!ok)
            return std::nullopt;
        return neu;
    };
    EditorZeigen = [](TUschluEdDlg& dlg) { return dlg.exec(); };

    auto* root = new QVBoxLayout(this);
    Ueberschrift = new QLabel(QStringLiteral("Liste der Umlageschlüssel"), this);
    QFont f = Ueberschrift->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    Ueberschrift->setFont(f);
    root->addWidget(Ueberschrift);
    Tabs = new QTabBar(this);
    Tabs->addTab(QStringLiteral("Bewohner"));
    Tabs->addTab(QStringLiteral("Eigentümer"));
    root->addWidget(Tabs);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("UschluGrid"));
    // laden() sets the widths of columns 1 to 3 by number and relies on BEZ, EINHEIT and ART
    // standing there.
    m_model.setFields({QStringLiteral("NR"), QStringLiteral("BEZ"), QStringLiteral("EINHEIT"), QStringLiteral("ART"), QStringLiteral("ZAEHLER"),
                       QStringLiteral("ZSUMME")});
    m_model.setCaption(QStringLiteral("NR"), QStringLiteral("Nr."));
    m_model.setCaption(QStringLiteral("BEZ"), QStringLiteral("Bezeichnung"));
    m_model.setCaption(QStringLiteral("EINHEIT"), QStringLiteral("Einheit"));
    m_model.setCaption(QStringLiteral("ART"), QStringLiteral("Art"));
    m_model.setCaption(QStringLiteral("ZAEHLER"), QStringLiteral("Zähler"));
    Grid->setModel(&m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(Grid, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("OkBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    AbbruchBtn = AddCancelButton(this, buttons);
    DruckenBtn = AddDialogButton(this, buttons, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(Qt::CTRL | Qt::Key_D));
    BearbeitenBtn =
        AddDialogButton(this, buttons, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"), QKeySequence(Qt::CTRL | Qt::Key_B));
    AddHelpButton(this, buttons, 20);
    root->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DruckenBtn, &QPushButton::clicked, this, &TUschluDlg::DruckenClick);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TUschluDlg::BearbeitenClick);
    connect(Grid, &QTableView::doubleClicked, this, &TUschluDlg::BearbeitenClick);
    connect(Tabs, &QTabBar::currentChanged, this, [this](int index) { SeiteWaehlen(index == 1); });
    resize(620, 560);
    ApplyLookAndFeel(this);
}

// The reload happens once on closing instead of after each edit, so other users of the table in
// Vars see the old keys until then.
TUschluDlg::~TUschluDlg()
{
    // The shared key table follows what was changed here.
    if (m_geaendert && Vars)
        Vars->LoadUmlageschluessel(Nr, Vorlage);
}

SchluesselOrt TUschluDlg::ort() const
{
    return SchluesselOrt{Eigentuemer, Vorlage, Nr};
}

// Reads the public fields, so they must be set before the call. Selection mode renames the first
// button and adds a cancel button; the tabs appear only when the dialog comes from the main window
// and Gemischt is set.
void TUschluDlg::Vorbereiten()
{
    setWindowTitle(Vorlage ? QStringLiteral("Umlageschlüssel Musterkontenrahmen") : QStringLiteral("Umlageschlüssel Haus %1").arg(Nr));
    OkBtn->setText(Auswahl ? QStringLiteral("&Auswahl") : QStringLiteral("&Zurück"));
    AbbruchBtn->setVisible(Auswahl);
    Tabs->setVisible(VomHauptfenster && Gemischt);
    // Without the blocker a change of tab would call SeiteWaehlen() and load the list twice.
    const QSignalBlocker sperre(Tabs);
    Tabs->setCurrentIndex(Eigentuemer ? 1 : 0);
    laden();
    // For 1 or less the first row stays selected, as laden() left it.
    if (VorNr > 1)
        WaehleSchluessel(VorNr);
}

void TUschluDlg::laden()
{
    try {
        reports::QueryDataset& ds = dataset(Eigentuemer);
        TUmlageschluessel::Oeffnen(ds, ort());
        m_model.load(ds);
    } catch (const std::exception& e) {
        // After a failed read the grid is emptied, so no keys of the previous tab remain under the
        // new one. The rest of the method then works on zero rows.
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Umlageschlüssel können nicht gelesen werden."), e);
    }
    // The mask is read for the editor; the meters column shows it.
    Grid->setColumnHidden(m_model.columnIndex(QStringLiteral("ZSUMME")), true);
    Grid->resizeColumnsToContents();
    const int zeichen = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Gives the column at least 18 digit widths, so short or missing names do not squeeze it: with
    // a digit 8 pixels wide that is 144 pixels. Wider contents keep their own width.
    Grid->setColumnWidth(1, std::max(Grid->columnWidth(1), 18 * zeichen));
    Grid->setColumnWidth(2, std::max(Grid->columnWidth(2), 8 * zeichen));
    Grid->setColumnWidth(3, std::max(Grid->columnWidth(3), 12 * zeichen));
    Grid->horizontalHeader()->setStretchLastSection(true);
    StatusLabel->setText(QStringLiteral(" %1 Umlageschlüssel").arg(m_model.rowCount()));
    if (m_model.rowCount() > 0)
        Grid->selectRow(0);
}

void TUschluDlg::SeiteWaehlen(bool eigentuemer)
{
    Eigentuemer = eigentuemer;
    // The call may come from the tab bar, which already shows the page, or from elsewhere. In the
    // second case the tab is moved with its signal blocked, as it would otherwise call this method
    // again.
    if (Tabs->currentIndex() != (eigentuemer ? 1 : 0)) {
        const QSignalBlocker sperre(Tabs);
        Tabs->setCurrentIndex(eigentuemer ? 1 : 0);
    }
    laden();
}

// Returns 0 when no row is current.
int TUschluDlg::AktNr() const
{
    const QModelIndex i = Grid->currentIndex();
    if (!i.isValid())
        return 0;
    return int(db::toInt(m_model.value(i.row(), QStringLiteral("NR"))));
}

// If the number is not in the list, the selection stays where it is.
void TUschluDlg::WaehleSchluessel(int nr)
{
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (db::toInt(m_model.value(r, QStringLiteral("NR"))) == nr) {
            Grid->selectRow(r);
            return;
        }
}

void TUschluDlg::BearbeitenClick()
{
    const QModelIndex i = Grid->currentIndex();
    if (!i.isValid())
        return;
    const int row = i.row();
    const int nr = AktNr();
    const QString bez = db::toString(m_model.value(row, QStringLiteral("BEZ"))).trimmed();
    try {
        // For certain key numbers only the name may be changed, so the full editor is not opened
        // for them.
        if (TUmlageschluessel::NurUmbenennen(nr)) {
            const std::optional<QString> neu = NeueBezeichnung ? NeueBezeichnung(bez) : std::nullopt;
            if (neu)
                TUmlageschluessel::Umbenennen(MainConnection(), ort(), nr, *neu);
        } else {
            // The key is held while it is edited here: another window of this or another
            // workstation is kept out.
            const SchluesselOrt o = ort();
            // The lock lasts as long as this pointer, which is until the editor has closed. Its
            // name joins Nr and key number, so key 12 of house 7 is "7/12", and templates use a
            // table name of their own.
            const std::unique_ptr<db::Zeilensperre> sperre =
                SatzHalten(MainConnection(), o.Vorlage ? QStringLiteral("MUSTERSCHLUESSEL") : QStringLiteral("SCHLUESSEL"),
                           QStringLiteral("%1/%2").arg(o.Nr).arg(nr), QStringLiteral("Der Umlageschlüssel konnte nicht gelesen werden."));
            // Without the lock nothing was changed, so the list is neither reloaded nor marked.
            if (!sperre)
                return;
            TUschluEdDlg editor(ort(), nr, bez, db::toString(m_model.value(row, QStringLiteral("EINHEIT"))),
                                int(db::toInt(m_model.value(row, QStringLiteral("ART")))),
                                int(db::toInt(m_model.value(row, QStringLiteral("ZSUMME")))), this);
            editor.ZaehlerNamenAendern = ZaehlerNamenAendern;
            EditorZeigen(editor);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Umlageschlüssel wurde nicht gespeichert."), e);
    }
    // Also reached after a cancel or an error, so the grid shows what the database holds in either
    // case.
    m_geaendert = true;
    laden();
    // laden() selects the first row, so the edited key is looked up again by its number.
    WaehleSchluessel(nr);
    Grid->setFocus();
}

void TUschluDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    // The open tab decides which report type is offered, for owners or residents.
    QRDPrWasDlg()->SetBerichtTyp(Eigentuemer ? QStringLiteral("EUschluDlg") : QStringLiteral("TUschluDlgB"));
    QRDPrWasDlg()->ShowModal();
}

} // namespace kovaro
