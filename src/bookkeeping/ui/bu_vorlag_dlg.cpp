/*
 * Lets the user choose, change or delete a posting template from a grid that shows one dataset.
 * The caller sets the view flags and the house, then Vorbereiten fills the house box and reads the
 * list. A new house, an edit or a deletion goes back through LadeListe, which reopens the dataset
 * and reloads the model. Grid source rows and dataset rows share one numbering, so Aktuelle can
 * rebuild the template under the cursor. Choosing one just accepts the dialog and leaves the row
 * current for the caller.
 */
#include "bookkeeping/ui/bu_vorlag_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/bu_vorl_ed_dlg.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

TBuVorlagDlg::TBuVorlagDlg(QWidget* parent)
    : QDialog(parent), BuchVorlIBDataSet(MainConnection(), VorlagenGrundSql())
{
    setObjectName(QStringLiteral("BuVorlagDlg"));
    setWindowTitle(QStringLiteral("Buchungsvorlagen"));
    VorlagenAnzeige(BuchVorlIBDataSet);
    // The wanted size is cut to the primary screen less 40 and 60 pixels: an available area of
    // 1024 by 700 gives 984 by 640. The result is also the minimum size, so without the cut the
    // dialog could not be made to fit a small screen.
    int breite = 998, hoehe = 722;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        breite = std::min(breite, s->availableGeometry().width() - 40);
        hoehe = std::min(hoehe, s->availableGeometry().height() - 60);
    }
    setMinimumSize(breite, hoehe);
    setMaximumSize(2048, 2048);

    auto* root = new QVBoxLayout(this);
    auto* knoepfe = new QHBoxLayout;
    AuswahlBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Auswahl"), QStringLiteral("AuswahlBtn"),
                                 QKeySequence(QStringLiteral("Ctrl+A")));
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("A&bbruch"), QStringLiteral("AbbruchBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+B")));
    AendernBtn = AddDialogButton(this, knoepfe, QStringLiteral("Ä&ndern"), QStringLiteral("AendernBtn"),
                                 QKeySequence(QStringLiteral("Ctrl+N")));
    LoeschenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"),
                                  QKeySequence(QStringLiteral("Ctrl+L")));
    knoepfe->addWidget(makeHelpButton(this, 28));
    knoepfe->addStretch();
    root->addLayout(knoepfe);

    auto* haus = new QHBoxLayout;
    haus->addWidget(new QLabel(QStringLiteral("Haus:"), this));
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(380);
    haus->addWidget(HausCBox);
    HausPickBtn = new QToolButton(this);
    HausPickBtn->setText(QStringLiteral("..."));
    HausPickBtn->setToolTip(QStringLiteral("Haus auswählen"));
    haus->addWidget(HausPickBtn);
    haus->addStretch();
    root->addLayout(haus);

    HinweisLabel = new QLabel(QStringLiteral("Hinweis: Für regelmässige Buchungen verwenden Sie bitte den Zahlungsplaner. Hier "
                                             "können Sie auch §35a Beträge eingeben. Um die Liste zu sortieren, einfach auf den "
                                             "Spaltenkopf klicken."),
                              this);
    HinweisLabel->setWordWrap(true);
    root->addWidget(HinweisLabel);

    // NR has no column in the layout below, but it must stay in the model because AendernClick
    // finds its row again by this field. The two account captions are missing here since they
    // depend on Doppelt, which is set after construction.
    m_model.setFields({QStringLiteral("TEXT"), QStringLiteral("KONTOSTR"), QStringLiteral("KONTOSTRH"), QStringLiteral("BETRAG"),
                       QStringLiteral("ONR"), QStringLiteral("MWST"), QStringLiteral("NR")});
    m_model.setCaption(QStringLiteral("TEXT"), QStringLiteral("Buchungstext"));
    m_model.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Haus"));
    m_model.setCaption(QStringLiteral("MWST"), QStringLiteral("Mwst. %"));
    Grid = new DataGrid(this);
    Grid->setObjectName(QStringLiteral("cxGridBuVorlag"));
    Grid->setViewName(QStringLiteral("BuVorlagDlg"));
    Grid->setModel(&m_model);
    GridLayout layout;
    layout.columns = {{QStringLiteral("TEXT"), 0, 420, true},    {QStringLiteral("KONTOSTR"), 1, 100, true},
                      {QStringLiteral("KONTOSTRH"), 2, 100, true}, {QStringLiteral("BETRAG"), 3, 110, true},
                      {QStringLiteral("ONR"), 4, 60, true},        {QStringLiteral("MWST"), 5, 80, true}};
    Grid->applyLayout(layout);
    root->addWidget(Grid, 1);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    AnzahlLabel = panels[0];

    EditorAnzeigen = [](TBuVorlEdDlg& d) { return d.exec(); };
    connect(AuswahlBtn, &QPushButton::clicked, this, &TBuVorlagDlg::AuswahlClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(AendernBtn, &QPushButton::clicked, this, &TBuVorlagDlg::AendernClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TBuVorlagDlg::LoeschenClick);
    connect(HausPickBtn, &QToolButton::clicked, this, &TBuVorlagDlg::HausPickClick);
    connect(Grid, &DataGrid::rowActivated, this, &TBuVorlagDlg::AuswahlClick);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        // The box reacts only once the list has been shown.
        if (m_gezeigt)
            LadeListe();
    });
    resize(breite, hoehe);
    ApplyLookAndFeel(this);
}

TBuVorlagDlg::~TBuVorlagDlg() = default;

void TBuVorlagDlg::Vorbereiten()
{
    {
        // On a second call m_gezeigt is already true, so without the blocker filling the box would
        // read the list before the captions and house numbers are ready.
        QSignalBlocker b(HausCBox);
        HausCBox->clear();
        QStringList zeilen;
        QList<int> nummern;
        // The call gets a copy, so Haus keeps the caller's value for the lookup below.
        int akt = Haus;
        if (DM_2)
            DM_2->FillHausList(zeilen, akt, -1, &nummern);
        HausCBox->addItem(QStringLiteral("Alle Häuser"));
        HausCBox->addItems(zeilen);
        // Runs parallel to the box entries. With houses 3 and 7 it holds -1, 3, 7, so house 7
        // selects entry 2. A house that is not listed gives -1 and falls back to entry 0, all
        // houses.
        m_hausNummern = QList<int>{-1} + nummern;
        const int i = int(m_hausNummern.indexOf(Haus));
        HausCBox->setCurrentIndex(i > 0 ? i : 0);
    }
    m_model.setCaption(QStringLiteral("KONTOSTR"), Doppelt ? QStringLiteral("Konto (S)") : QStringLiteral("Konto"));
    m_model.setCaption(QStringLiteral("KONTOSTRH"), Doppelt ? QStringLiteral("Konto (H)") : QStringLiteral("G-Konto"));
    RestoreGridLayout(Grid);
    LadeListe();
    // Set last, so that from here on a change in the house box reads the list again.
    m_gezeigt = true;
}

void TBuVorlagDlg::LadeListe()
{
    const int i = HausCBox->currentIndex();
    // An empty box has index -1, which yields -1 here as well and is treated like all houses.
    const int onr = m_hausNummern.value(i, -1);
    try {
        OeffneVorlagen(BuchVorlIBDataSet, Doppelt, Einnahme, onr >= 0 ? std::optional<int>(onr) : std::nullopt);
    } catch (const db::DbError& e) {
        // Dataset and model are emptied together; otherwise the grid could offer rows that
        // Aktuelle no longer finds in the dataset.
        BuchVorlIBDataSet.close();
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Buchungsvorlagen konnten nicht gelesen werden."), e);
        return;
    }
    m_model.load(BuchVorlIBDataSet);
    Grid->goToFirstRow();
    AnzahlLabel->setText(QString::number(m_model.rowCount()) + QStringLiteral(" Einträge"));
}

std::optional<Buchungsvorlage> TBuVorlagDlg::Aktuelle() const
{
    const int row = Grid->currentSourceRow();
    // Covers both an empty selection, reported as a negative row, and a row beyond what the
    // dataset holds.
    if (row < 0 || row >= BuchVorlIBDataSet.rowCount())
        return std::nullopt;
    // A template is read from the dataset's current row, so this const method has to move the
    // cursor. Callers must expect the dataset to stand on the grid's row afterwards.
    auto& ds = const_cast<QueryDataset&>(BuchVorlIBDataSet);
    ds.setCurrentRow(row);
    return Buchungsvorlage::FromDataset(ds);
}

void TBuVorlagDlg::AuswahlClick()
{
    if (KeinEintrag(Grid))
        return;
    accept();
}

void TBuVorlagDlg::AendernClick()
{
    if (KeinEintrag(Grid))
        return;
    std::optional<Buchungsvorlage> v = Aktuelle();
    if (!v)
        return;
    // Held while it is edited here, and read afresh once held (another may have saved it).
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(MainConnection(), QStringLiteral("BUCHVORL"), QString::number(v->Nr),
                                                                QStringLiteral("Die Vorlage konnte nicht gelesen werden."));
    // Without the lock nothing is edited. The lock is a local object and stays held until this
    // method returns, including the reload after saving.
    if (!sperre)
        return;
    // Kept apart because v is replaced by the fresh reading below. LadeListe jumps to the first
    // row, so the template has to be located again by its number.
    const int nr = v->Nr;
    LadeListe();
    Grid->locate(QStringLiteral("NR"), QVariant::fromValue(qlonglong(nr)));
    v = Aktuelle();
    // After the reload the template may no longer be in the list, and the cursor then stands on
    // another one. Comparing the numbers keeps the editor from opening that other template.
    if (!v || v->Nr != nr)
        return;
    TBuVorlEdDlg editor(Doppelt, this);
    editor.Laden(*v);
    if (EditorAnzeigen(editor) != QDialog::Accepted)
        return;
    LadeListe();
    Grid->locate(QStringLiteral("NR"), QVariant::fromValue(qlonglong(v->Nr)));
}

void TBuVorlagDlg::LoeschenClick()
{
    if (KeinEintrag(Grid))
        return;
    const std::optional<Buchungsvorlage> v = Aktuelle();
    if (!v)
        return;
    // An error leaves the block before the commit and ends the method without a reload, so the
    // list stays as it was.
    try {
        db::UnitOfWork einheit(MainConnection());
        LoescheVorlage(MainConnection(), v->Nr);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Vorlage konnte nicht gelöscht werden."), e);
        return;
    }
    LadeListe();
}

void TBuVorlagDlg::HausPickClick()
{
    if (PickHausForCombo(HausCBox))
        LadeListe();
}

void TBuVorlagDlg::done(int result)
{
    // accept and reject both pass through done, so the column layout is saved whichever way the
    // dialog ends. Vorbereiten restores it.
    SaveGridLayout(Grid);
    QDialog::done(result);
}

} // namespace kovaro
