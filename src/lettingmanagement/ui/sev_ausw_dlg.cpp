/*
 * Lets the user choose one letting contract from a filtered list. House, contract filter and
 * search text all lead to LoadVertraege, which reads the contracts and stays idle until showEvent
 * has prepared the dialog. ONR and SEVKNR carry the choice both ways: their values preselect house
 * and row when the dialog is shown, and AuswaehlenClick overwrites them just before accepting, so
 * cancelling leaves them unchanged. m_fuellen marks changes made by the code itself, which must
 * not start a load.
 */
#include "lettingmanagement/ui/sev_ausw_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/grid_layout.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/search_box.h"
#include "lettingmanagement/sev_verwaltung.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kSevAuswBounds = QStringLiteral("SEVAuswDlg");
} // namespace

TSEVAuswDlg::TSEVAuswDlg(QWidget* parent) : QDialog(parent), m_liste(MainConnection())
{
    setObjectName(QStringLiteral("SEVAuswDlg"));
    setWindowTitle(QStringLiteral("Einen Vertrag auswählen"));
    setMinimumSize(749, 534);
    resize(749, 534);
    sev::richteVertragslisteEin(m_liste, MainConnection());
    m_model.setFields({QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("EIGKNR"), QStringLiteral("DATUMVON"),
                       QStringLiteral("DATUMBIS")});
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Obj."));
    m_model.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrags-Nr."));
    m_model.setCaption(QStringLiteral("EIGKNR"), QStringLiteral("Eigentümer"));
    m_model.setCaption(QStringLiteral("DATUMVON"), QStringLiteral("Vertragsbeginn"));
    m_model.setCaption(QStringLiteral("DATUMBIS"), QStringLiteral("Vertragsende"));

    auto* root = new QVBoxLayout(this);
    auto* anzeige = new QHBoxLayout;
    anzeige->addWidget(new QLabel(QStringLiteral("Anzeige:"), this));
    ObjektRButton = new QRadioButton(QStringLiteral(" &Objekt"), this);
    AlleRButton = new QRadioButton(QStringLiteral("&Alle Objekte"), this);
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(300);
    auto* picker = new QToolButton(this);
    picker->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    picker->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    VertraegeCBox = new QComboBox(this);
    VertraegeCBox->addItems({QStringLiteral("Aktuelle Verträge"), QStringLiteral("Abgelaufene Verträge"), QStringLiteral("Alle")});
    // LoadVertraege casts the box index to sev::VertragsFilter, so the entries must keep the order
    // of that enum. Here an enum value serves as the index in return.
    VertraegeCBox->setCurrentIndex(sev::AlleVertraege);
    anzeige->addWidget(ObjektRButton);
    anzeige->addWidget(HausCBox, 1);
    anzeige->addWidget(picker);
    anzeige->addWidget(AlleRButton);
    anzeige->addWidget(VertraegeCBox);
    root->addLayout(anzeige);

    auto* suche = new QHBoxLayout;
    SuchEdit = new SearchBox(this);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    auto* lupe = new QToolButton(this);
    lupe->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    lupe->setToolTip(QStringLiteral("Suche starten"));
    lupe->setAutoRaise(true);
    SucheBeendenBtn = new QPushButton(QStringLiteral("Suche beenden, alle anzeigen"), this);
    // Push buttons in a QDialog are auto-default and take over Enter when they have the focus;
    // this leaves "&Auswählen" as the default.
    SucheBeendenBtn->setAutoDefault(false);
    SucheBeendenBtn->hide();
    suche->addWidget(SuchEdit, 1);
    suche->addWidget(lupe);
    suche->addWidget(SucheBeendenBtn);
    root->addLayout(suche);
    HinweisLabel = new QLabel(QStringLiteral("Bitte Suchbegriff eingeben. Suche mit <Eingabe> oder <Tab> starten."), this);
    // The hint contains <Eingabe> and <Tab>; plain text makes sure they are shown as written and
    // not taken for markup.
    HinweisLabel->setTextFormat(Qt::PlainText);
    HinweisLabel->hide();
    root->addWidget(HinweisLabel);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridSEVAusw"));
    m_grid->setModel(&m_model);
    GridLayout spalten;
    spalten.columns = {{QStringLiteral("ONR"), 0, 45, true},
                       {QStringLiteral("SEVKNR"), 1, 95, true},
                       {QStringLiteral("EIGKNR"), 2, 350, true},
                       {QStringLiteral("DATUMVON"), 3, 110, true},
                       {QStringLiteral("DATUMBIS"), 4, 110, true}};
    m_grid->applyLayout(spalten);
    root->addWidget(m_grid, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    QPushButton* ok = AddDialogButton(this, knoepfe, QStringLiteral("&Auswählen"), QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("A&bbruch"), QStringLiteral("CancelBtn"));
    root->addLayout(knoepfe);

    connect(ok, &QPushButton::clicked, this, &TSEVAuswDlg::AuswaehlenClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &TSEVAuswDlg::AuswaehlenClick);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            hausGewaehlt();
    });
    connect(picker, &QToolButton::clicked, this, &TSEVAuswDlg::HausPickerClick);
    // The clicked signal comes from the user and not from setChecked, so showEvent and
    // hausGewaehlt can switch the buttons without a load from here.
    connect(ObjektRButton, &QRadioButton::clicked, this, &TSEVAuswDlg::LoadVertraege);
    connect(AlleRButton, &QRadioButton::clicked, this, &TSEVAuswDlg::LoadVertraege);
    connect(VertraegeCBox, &QComboBox::currentIndexChanged, this, &TSEVAuswDlg::LoadVertraege);
    connect(SuchEdit, &SearchBox::entered, this, &TSEVAuswDlg::sucheBetreten);
    connect(SuchEdit, &SearchBox::searchRequested, this, &TSEVAuswDlg::SucheStarten);
    connect(lupe, &QToolButton::clicked, this, &TSEVAuswDlg::SucheStarten);
    connect(SucheBeendenBtn, &QPushButton::clicked, this, &TSEVAuswDlg::SucheBeenden);
    ApplyLookAndFeel(this);
}

TSEVAuswDlg::~TSEVAuswDlg()
{
    // The base class deletes the child widgets only after this class's members are gone. A signal
    // from the search box at that point would otherwise run a slot on a half-destroyed dialog.
    SuchEdit->disconnect(this);
}

void TSEVAuswDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not reset search, house and row.
    if (!event->spontaneous()) {
        RestoreFormBounds(kSevAuswBounds, this);
        m_fuellen = true;
        SuchEdit->showPlaceholder();
        SucheBeendenBtn->hide();
        HinweisLabel->hide();
        int index = -1;
        // Looks for the house of the preset contract; ONR 0 means that none is preset. Without a
        // match the first entry is taken.
        for (int i = 0; i < HausCBox->count(); ++i)
            if (ONR != 0 && sev::hausNrAusEintrag(HausCBox->itemText(i)) == ONR)
                index = i;
        if (index < 0)
            index = 0;
        HausCBox->setCurrentIndex(index);
        // Read by hand, because m_fuellen keeps the handler of HausCBox from calling hausGewaehlt
        // here.
        m_haus = sev::hausNrAusEintrag(HausCBox->currentText());
        ObjektRButton->setChecked(true);
        m_fuellen = false;
        // LoadVertraege returns at once unless m_gezeigt is set and m_fuellen cleared, so both
        // come before the call.
        m_gezeigt = true;
        LoadVertraege();
        m_grid->setFocus();
    }
    QDialog::showEvent(event);
}

// Accepting and rejecting both end here, so the bounds are saved either way. Clearing m_gezeigt
// stops further loads until the next show.
void TSEVAuswDlg::done(int result)
{
    SaveFormBounds(kSevAuswBounds, this);
    m_gezeigt = false;
    QDialog::done(result);
}

void TSEVAuswDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        SuchEdit->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSEVAuswDlg::LoadVertraege()
{
    if (!m_gezeigt || m_fuellen)
        return;
    const bool objekt = ObjektRButton->isChecked();
    try {
        // The search goes into the dataset before it is opened. The house is passed as a range:
        // house 12 gives 12 to 12, all houses 1 to 999.
        sev::setzeEigentuemerSuche(m_liste, MainConnection(), SuchEdit->searchText());
        sev::oeffneVertragsliste(m_liste, sev::VertragsFilter(VertraegeCBox->currentIndex()), objekt ? m_haus : 1,
                                 objekt ? m_haus : 999, QDate::currentDate());
    } catch (const db::DbError& e) {
        // After a database error the rows of the last successful load stay in the grid.
        Vars->ShowDbError(QStringLiteral("Die Verträge können nicht gelesen werden."), e);
        return;
    }
    m_model.load(m_liste);
    // Puts the grid back on the contract in ONR and SEVKNR; both numbers must match. If the filter
    // has dropped it, the first row is used.
    int row = -1;
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (db::toInt(m_model.value(r, QStringLiteral("ONR"))) == ONR && db::toInt(m_model.value(r, QStringLiteral("SEVKNR"))) == SEVKNR)
            row = r;
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
    else
        m_grid->goToFirstRow();
}

void TSEVAuswDlg::AuswaehlenClick()
{
    const int row = m_grid->currentSourceRow();
    if (m_model.rowCount() == 0 || row < 0) {
        TaskDialog(Vars->MsgKeinEintrag, QString(), QString(), tkInformation, mbOK);
        return;
    }
    ONR = int(db::toInt(m_model.value(row, QStringLiteral("ONR"))));
    SEVKNR = int(db::toInt(m_model.value(row, QStringLiteral("SEVKNR"))));
    accept();
}

void TSEVAuswDlg::hausGewaehlt()
{
    m_fuellen = true;
    ObjektRButton->setChecked(true);
    m_fuellen = false;
    m_haus = sev::hausNrAusEintrag(HausCBox->currentText());
    LoadVertraege();
}

void TSEVAuswDlg::HausPickerClick()
{
    // Holds back the handler of HausCBox while the picker runs, so the list is loaded once by the
    // call below, even if the same house is picked again.
    m_fuellen = true;
    const bool gewaehlt = PickHausForCombo(HausCBox);
    m_fuellen = false;
    if (gewaehlt)
        hausGewaehlt();
}

void TSEVAuswDlg::sucheBetreten()
{
    SucheBeendenBtn->show();
    HinweisLabel->show();
}

void TSEVAuswDlg::SucheStarten()
{
    if (!isVisible())
        return;
    // The placeholder is not a search term, so the request only leads into the field.
    if (SuchEdit->showsPlaceholder()) {
        SuchEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (SuchEdit->searchText().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Suchtext eingeben."), mtInformation, 0, mbOK);
        return;
    }
    LoadVertraege();
}

void TSEVAuswDlg::SucheBeenden()
{
    HinweisLabel->hide();
    SucheBeendenBtn->hide();
    // Must come before LoadVertraege, which reads the search box; otherwise the old term would
    // filter the list again.
    SuchEdit->showPlaceholder();
    LoadVertraege();
}

} // namespace kovaro
