/*
 * Builds a search dialog with two tabs of criteria and a result grid. The caller sets DataSource1,
 * ListenArt and BKontoText before a search; SuchenBtnClick reads the current tab into a
 * BuSuchKriterien, has it checked, and fills the grid and TrefferBNR from the hits. GeheZuBtnClick
 * turns the current row back into a number through TrefferBNR, leaves it in GefundeneBNR and
 * accepts the dialog. Model rows and TrefferBNR must therefore stay in step.
 */
#include "reports/ui/bu_such_dlg.h"

#include "foundation/money.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "reports/bu_suche.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The number of captions sets the model's column count, and the last column is the one
// SuchenBtnClick aligns to the right.
const QStringList kBuSuchSpalten = {QStringLiteral("Datum"),   QStringLiteral("Konto"), QStringLiteral("B-Konto"),
                              QStringLiteral("Bel.Nr."), QStringLiteral("K-Ausz."), QStringLiteral("Text"),
                              QStringLiteral("Betrag")};

QLineEdit* zahlEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The validator keeps out letters and signs, but the field may stay empty; toLongLong then
    // yields 0.
    e->setValidator(new QIntValidator(0, 999999999, e));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

} // namespace

TBuSuchDlg::TBuSuchDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuSuchDlg"));
    setWindowTitle(QStringLiteral("Buchung suchen"));
    ApplyLookAndFeel(this);
    auto* root = new QVBoxLayout(this);

    Tabs = new QTabWidget(this);
    auto* betragTab = new QWidget(Tabs);
    auto* f1 = new QFormLayout(betragTab);
    BetragEdit = new QLineEdit(betragTab);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    BetragEdit->setMaximumWidth(120);
    TextEdit = new QLineEdit(betragTab);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMinimumWidth(320);
    BelegEdit = zahlEdit(betragTab, "BelegEdit");
    f1->addRow(QStringLiteral("Betrag:"), BetragEdit);
    f1->addRow(QStringLiteral("Buchungstext:"), TextEdit);
    f1->addRow(QStringLiteral("Bel.-Nr.:"), BelegEdit);
    Tabs->addTab(betragTab, QStringLiteral("Betrag, Text, Bel.-Nr."));

    m_auszugTab = new QWidget(Tabs);
    auto* f2 = new QFormLayout(m_auszugTab);
    AuszugEdit = zahlEdit(m_auszugTab, "AuszugEdit");
    JahrCombo = new QComboBox(m_auszugTab);
    JahrCombo->setObjectName(QStringLiteral("JahrCombo"));
    const int jahr = QDate::currentDate().year();
    for (int j = jahr - 20; j <= jahr + 20; ++j)
        JahrCombo->addItem(QString::number(j));
    // The loop adds 41 years starting 20 before the current one, so index 20 is the current year.
    JahrCombo->setCurrentIndex(20);
    InstallEnterToNextControl(JahrCombo);
    f2->addRow(QStringLiteral("Konto-Auszugs-Nr.:"), AuszugEdit);
    f2->addRow(QStringLiteral("Jahr:"), JahrCombo);
    Tabs->addTab(m_auszugTab, QStringLiteral("Kontoauszugs-Nr."));
    root->addWidget(Tabs);

    m_model = new QStandardItemModel(0, int(kBuSuchSpalten.size()), this);
    m_model->setHorizontalHeaderLabels(kBuSuchSpalten);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridBuSuch"));
    m_grid->setModel(m_model);
    m_grid->setMinimumSize(760, 240);
    RestoreGridLayout(m_grid);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(CreateGridSetupButton(m_grid, this), 0, Qt::AlignTop);
    root->addLayout(gridRow, 1);
    // A child of the viewport and in no layout, so it lies over the empty rows and has to be
    // placed and sized by hand.
    m_leer = new QLabel(QStringLiteral("<Keine Buchungen gefunden>"), m_grid->view()->viewport());
    m_leer->move(12, 12);
    m_leer->adjustSize();
    connect(m_grid, &DataGrid::rowActivated, this, [this] { GeheZuBtnClick(); });

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    SuchenBtn = AddDialogButton(this, row, QStringLiteral("&Suchen"), QStringLiteral("SuchenBtn"),
                                QKeySequence(QStringLiteral("Ctrl+S")));
    GeheZuBtn = AddDialogButton(this, row, QStringLiteral("&Gehe zu"), QStringLiteral("GeheZuBtn"),
                                QKeySequence(QStringLiteral("Ctrl+G")));
    ZurueckBtn = AddDialogButton(this, row, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                 QKeySequence(QStringLiteral("Ctrl+Z")));
    AddHelpButton(this, row, 193);
    root->addLayout(row);
    connect(SuchenBtn, &QPushButton::clicked, this, &TBuSuchDlg::SuchenBtnClick);
    connect(GeheZuBtn, &QPushButton::clicked, this, &TBuSuchDlg::GeheZuBtnClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Ties the dialog to its size hint: it follows its contents and the user can't resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    BetragEdit->setFocus();
}

TBuSuchDlg::~TBuSuchDlg()
{
    // Counterpart of RestoreGridLayout in the constructor. The grid still exists here, because
    // child widgets are deleted only after this body has run.
    SaveGridLayout(m_grid);
}

void TBuSuchDlg::SetAuszugTabSichtbar(bool sichtbar)
{
    Tabs->setTabVisible(Tabs->indexOf(m_auszugTab), sichtbar);
}

void TBuSuchDlg::zeigeLeer(bool leer)
{
    m_leer->setVisible(leer);
}

void TBuSuchDlg::SuchenBtnClick()
{
    // Commits the edit being typed.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // Old rows and numbers go before the criteria are checked, so a rejected search leaves nothing
    // behind that GeheZuBtnClick could still return.
    m_model->removeRows(0, m_model->rowCount());
    TrefferBNR.clear();
    zeigeLeer(true);

    BuSuchKriterien k;
    // Only the tab in front counts; what was typed on the other one is not passed on.
    k.nachAuszug = Tabs->currentWidget() == m_auszugTab;
    if (k.nachAuszug) {
        k.auszug = AuszugEdit->text().toLongLong();
        k.jahr = JahrCombo->currentText().toInt();
    } else {
        const QString betrag = BetragEdit->text().trimmed();
        try {
            // An empty field leaves a default Decimal. Text that can't be parsed throws, and the
            // exception's message is shown to the user before the search stops.
            k.betrag = betrag.isEmpty() ? db::Decimal{} : Money::parse(betrag).toDecimal();
        } catch (const std::exception& e) {
            MsgDlg(QString::fromUtf8(e.what()), mtWarning, 0, mbOK);
            BetragEdit->setFocus();
            return;
        }
        k.text = TextEdit->text();
        k.beleg = BelegEdit->text().toLongLong();
    }
    // The returned text is also the verdict: empty means the criteria pass, anything else is shown
    // and puts the focus on the first field of the tab in use.
    if (const QString fehler = BuSuchFehler(k); !fehler.isEmpty()) {
        MsgDlg(fehler, mtWarning, 0, mbOK);
        (k.nachAuszug ? AuszugEdit : BetragEdit)->setFocus();
        return;
    }
    // Without a data source the search ends here, with the grid empty and the notice already
    // showing.
    if (!DataSource1)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<BuSuchTreffer> treffer =
        BuSuche(*DataSource1, BuSuchListeAus(ListenArt), BKontoText, k, Vars ? Vars->GeldSymbol : QString());
    for (const BuSuchTreffer& t : treffer) {
        QList<QStandardItem*> zeile;
        for (const QString& z : t.zellen) {
            auto* item = new QStandardItem(z);
            item->setEditable(false);
            zeile << item;
        }
        // Needs at least one cell in each hit; the last one is the amount.
        zeile.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow(zeile);
        // Appended together with its row, so entry n of TrefferBNR belongs to model row n.
        TrefferBNR << QString::number(t.bnr);
    }
    zeigeLeer(treffer.isEmpty());
    QApplication::restoreOverrideCursor();
}

void TBuSuchDlg::GeheZuBtnClick()
{
    if (TrefferBNR.isEmpty()) {
        MsgDlg(QStringLiteral("Keine Buchungen mit den angegebenen Suchkriterien im Zeitraum gefunden."), mtWarning, 0,
               mbOK);
        return;
    }
    const int row = m_grid->currentSourceRow();
    // The index must be a row of the model, as TrefferBNR knows nothing of the order on screen.
    // With no current row the first hit is taken.
    GefundeneBNR = TrefferBNR.value(row >= 0 ? row : 0).toInt();
    accept();
}

} // namespace kovaro
