/*
 * Lets the user plan a house's heating total and spread it over the units. The amounts live in the
 * database: spreading the total or changing one unit writes there, and neuLaden then reopens the
 * list, refills the grid and renews the sum. Vorbereiten must run first, since it sets the house,
 * the old year and the heating side that the later calls use. The planned total stays in
 * GeplantEdit and is saved by done, whichever way the window closes.
 */
#include "association/ui/wipl_heiz_dlg.h"

#include "association/wipl_heiz.h"
#include "bookkeeping/ui/input_betrag_dlg.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QGuiApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kWiplHeizListe = QStringLiteral("WiplIBQuery");

} // namespace

TWiplHeizDlg::TWiplHeizDlg(QWidget* parent) : QDialog(parent), m_liste(std::make_unique<QueryDataset>(MainConnection()))
{
    setObjectName(QStringLiteral("TWiplHeizDlg"));
    // The registry gets a bare pointer while m_liste keeps the ownership, so the destructor has to
    // take the entry out again.
    dataModuleDatasets().add(kWiplHeizListe, m_liste.get());
    auto* root = new QVBoxLayout(this);

    auto* hinweis = new QLabel(QStringLiteral("2a. Geben Sie die geplanten Gesamtheizkosten ein und klicken Sie den Schalter "
                                              "\"Umlegen\".\nAufgrund der letzten internen Heizkostenabrechnung werden die "
                                              "individuellen Heizkostenbeträge \npro Wohneinheit berechnet. Hinweis: "
                                              "Heizkostenabrechnung muss bereits erstellt worden sein."),
                               this);
    hinweis->setWordWrap(true);
    root->addWidget(hinweis);

    auto* geplant = new QLabel(QStringLiteral("Geplante Heizkosten für das neue Wirtschaftsjahr:"), this);
    QFont fett = geplant->font();
    fett.setBold(true);
    geplant->setFont(fett);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(geplant);
    GeplantEdit = new TNumberEdit(this);
    GeplantEdit->setObjectName(QStringLiteral("GeplantEdit"));
    GeplantEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    GeplantEdit->setMaximumWidth(140);
    zeile->addWidget(GeplantEdit);
    BerechnenBitBtn = makeDialogButton(this, QStringLiteral("Umlegen"), QKeySequence());
    BerechnenBitBtn->setObjectName(QStringLiteral("BerechnenBitBtn"));
    zeile->addWidget(BerechnenBitBtn);
    zeile->addStretch();
    root->addLayout(zeile);

    auto* letzte = new QHBoxLayout;
    letzte->addWidget(new QLabel(QStringLiteral("Heizkosten aufgrund der letzten internen Heizkostenabrechnung:"), this));
    LetzteLabel = new QLabel(this);
    LetzteLabel->setObjectName(QStringLiteral("LetzteLabel"));
    letzte->addWidget(LetzteLabel);
    letzte->addStretch();
    root->addLayout(letzte);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    m_model = new DatasetTableModel(Grid);
    // These strings are field names and captions at once, so renaming a heading here also changes
    // which field is looked up. Their order matters too: neuLaden stretches column 2, "Name".
    const QStringList spalten{QStringLiteral("Whg."), QStringLiteral("Bezeichnung"), QStringLiteral("Name"),
                              QStringLiteral("Letzte HK-Abr."), QStringLiteral("Geplant")};
    m_model->setFields(spalten);
    for (const QString& s : spalten)
        m_model->setCaption(s, s);
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionsMovable(false);
    root->addWidget(Grid, 1);
    connect(Grid, &QTableView::doubleClicked, this, [this] { AendernBitBtnClick(); });

    auto* buttons = new QHBoxLayout;
    AddHelpButton(this, buttons, 328);
    AendernBitBtn = AddDialogButton(this, buttons, QStringLiteral("Einzelne Position ändern"), QStringLiteral("AendernBitBtn"));
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    root->addLayout(buttons);
    connect(BerechnenBitBtn, &QPushButton::clicked, this, &TWiplHeizDlg::BerechnenBitBtnClick);
    connect(AendernBitBtn, &QPushButton::clicked, this, &TWiplHeizDlg::AendernBitBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TWiplHeizDlg::OKBtnClick);

    // The minimum size shrinks on small screens: with 500 pixels of available height it is 440
    // instead of 517. Without a primary screen the 2048 fallback leaves 748 by 517 in force.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(2048, 2048);
    setMinimumSize(std::min(748, screen.width() - 40), std::min(517, screen.height() - 60));
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
}

TWiplHeizDlg::~TWiplHeizDlg()
{
    // Another window of this class may have registered its own list under the same name; that
    // entry must stay. Removing our own here comes before m_liste is destroyed, so the registry is
    // not left with a dangling pointer.
    if (dataModuleDatasets().find(kWiplHeizListe) == m_liste.get())
        dataModuleDatasets().remove(kWiplHeizListe);
}

void TWiplHeizDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_vorbereitet)
        Vorbereiten();
}

void TWiplHeizDlg::Vorbereiten()
{
    // Set at once, so that showing the window again neither reloads the house nor overwrites a
    // total already typed in.
    m_vorbereitet = true;
    if (!Vars)
        return;
    RestoreFormBounds(QStringLiteral("TWiplHeizDlg"), this);
    // The house is fixed here for the life of the window. Until then m_onr is -1, which tells
    // done() that there is nothing to save.
    m_onr = Vars->AktObjekt;
    setWindowTitle(QStringLiteral("Geplante Heizkosten für ") + Vars->AktHausText);
    db::Connection& conn = MainConnection();
    try {
        // The order counts: the recalculation needs the old year from the first call and the
        // heating side from the second. An error skips the remaining calls, and the list is loaded
        // below with what has been set so far.
        const wiplheiz::Haus haus = wiplheiz::Vorbereiten(conn, m_onr);
        m_altBeginn = haus.altBeginn;
        m_altEnde = haus.altEnde;
        GeplantEdit->SetValue(haus.geplant.toDouble());
        m_bewohner = wiplheiz::HeizSeiteBewohner(conn, m_onr);
        wiplheiz::HeizkostenNeuBerechnen(conn, m_onr, m_bewohner, m_altBeginn, m_altEnde);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkosten konnten nicht gelesen werden."), e);
    }
    neuLaden();
}

// Reopens the query and copies its rows into the model. If that fails, the grid is emptied, so no
// outdated amounts stay on screen.
void TWiplHeizDlg::neuLaden()
{
    try {
        wiplheiz::ListeOeffnen(*m_liste, m_onr, m_bewohner);
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Einheiten konnten nicht gelesen werden."), e);
        m_model->clear();
        return;
    }
    m_model->load(*m_liste);
    // A resize mode can only be set for a section that exists, hence the test for more than two
    // columns.
    if (m_model->columnCount() > 2)
        Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    zeigeSumme();
}

// A list that is not open counts as a sum of zero.
void TWiplHeizDlg::zeigeSumme()
{
    const Money summe = m_liste->isOpen() ? wiplheiz::LetzteSumme(*m_liste) : Money();
    LetzteLabel->setText(FormatBetrag(summe.toDouble()) + u' ' + (Vars ? Vars->GeldSymbol : QString()));
}

void TWiplHeizDlg::BerechnenBitBtnClick()
{
    try {
        // Works on the rows of the open list with the total now in the field. The reload
        // afterwards also runs after an error, so the grid shows what is really stored.
        wiplheiz::Umlegen(MainConnection(), *m_liste, Money::fromDouble(GeplantEdit->Value()));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkosten konnten nicht umgelegt werden."), e);
    }
    neuLaden();
}

void TWiplHeizDlg::AendernBitBtnClick()
{
    // The row is -1 when no cell is current, which gets the same message as an empty list.
    const int zeile = Grid->currentIndex().row();
    if (m_liste->rowCount() == 0 || zeile < 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    // fieldValue reads the dataset's current row, so the dataset must first follow the grid. This
    // relies on the model keeping the dataset's row order.
    m_liste->setCurrentRow(zeile);
    // Account and old amount are taken now because the reload below moves the dataset away from
    // this row.
    const int knr = int(db::toInt(m_liste->fieldValue(QStringLiteral("KNR"))));
    const Money alt = moneyOfValue(m_liste->fieldValue(QStringLiteral("Geplant")));
    double betrag = alt.toDouble();
    TInputBetragDlg dlg(this);
    const bool ok = dlg.InputBetrag(betrag, true);
    try {
        if (ok) {
            const Money neu = Money::fromDouble(betrag);
            // The call receives the old amount, the new amount and the present total, and returns
            // the total that then replaces the one in the field. A cancelled input skips this and
            // just reloads.
            const Money geplant = wiplheiz::EinzelnAendern(MainConnection(), m_onr, knr, alt, neu,
                                                           Money::fromDouble(GeplantEdit->Value()));
            GeplantEdit->SetValue(geplant.toDouble());
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Betrag konnte nicht gespeichert werden."), e);
    }
    neuLaden();
    // Back to the same unit, found by house and account.
    for (int r = 0; r < m_liste->rowCount(); ++r) {
        m_liste->setCurrentRow(r);
        if (db::toInt(m_liste->fieldValue(QStringLiteral("KNR"))) == knr &&
            db::toInt(m_liste->fieldValue(QStringLiteral("ONR"))) == m_onr) {
            // Grid and dataset end up on the same row. The unit is searched because its row number
            // may differ after the reload; if it is no longer listed, nothing is selected.
            Grid->setCurrentIndex(m_model->index(r, 0));
            break;
        }
    }
}

void TWiplHeizDlg::OKBtnClick()
{
    accept();
}

// QDialog sends accept, reject and the close button through here, so Escape saves the total as
// well. A database error is reported but does not keep the window open.
void TWiplHeizDlg::done(int result)
{
    SaveFormBounds(QStringLiteral("TWiplHeizDlg"), this);
    if (m_onr >= 0) {
        try {
            wiplheiz::Speichern(MainConnection(), m_onr, Money::fromDouble(GeplantEdit->Value()));
        } catch (const db::DbError& e) {
            if (Vars)
                Vars->ShowDbError(QStringLiteral("Die geplanten Heizkosten konnten nicht gespeichert werden."), e);
        }
    }
    QDialog::done(result);
}

} // namespace kovaro
