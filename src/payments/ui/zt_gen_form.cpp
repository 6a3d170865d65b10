/*
 * Builds a list of due dates and amounts for a regular payment from an interval, a day, a month
 * within the interval, a last year and one amount. Each press of the add button has ZTGenTermine
 * compute the dates and appends them to the grid, so several series can be gathered before saving.
 * The grid is the only store: amounts and dates live there as text, and Termine parses them back
 * for whoever opened the dialog. Changing and deleting work on the same rows, and saving is
 * refused while the grid is empty.
 */
#include "payments/ui/zt_gen_form.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/date_routines.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "payments/ui/dat_betr_dlg.h"
#include "payments/zt_termine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Shared by the change and delete handlers, which check for an empty grid themselves instead of
// relying on the disabled buttons.
const QString kZTGenKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");

QComboBox* ztGenCombo(QWidget* parent, const QString& name, int breite)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(breite);
    InstallEnterToNextControl(c);
    return c;
}

} // namespace

// Signals are connected before Vorbereiten fills the controls, which is why Vorbereiten has to
// block the interval box while it sets the default.
TZTGenForm::TZTGenForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZTGenForm"));
    setWindowTitle(QStringLiteral("Zahlungstermine generieren"));
    auto* root = new QVBoxLayout(this);

    auto* gruppe = new QGroupBox(QStringLiteral("Regelmäßige Zahlungstermine"), this);
    auto* grid = new QGridLayout(gruppe);
    ZComboBox = ztGenCombo(gruppe, QStringLiteral("ZComboBox"), 130);
    // The position in this list is the interval value itself: ZComboBoxChange and Add1ButtonClick
    // pass currentIndex on unchanged, and Vorbereiten selects by ztQuartal. A new or moved entry
    // must therefore match the constants used by ZTIntervallMonate and ZTGenTermine.
    ZComboBox->addItems({QStringLiteral("Monatlich"), QStringLiteral("Quartalsweise"), QStringLiteral("Halbjährlich"),
                         QStringLiteral("2-monatig"), QStringLiteral("jährlich")});
    TagCBox = ztGenCombo(gruppe, QStringLiteral("TagCBox"), 60);
    for (int t = 1; t <= 31; ++t)
        TagCBox->addItem(QStringLiteral("%1.").arg(t));
    MonatCBox = ztGenCombo(gruppe, QStringLiteral("MonatCBox"), 50);
    JahrCBox = ztGenCombo(gruppe, QStringLiteral("JahrCBox"), 80);
    NumberEdit2 = new TNumberEdit(gruppe);
    NumberEdit2->setObjectName(QStringLiteral("NumberEdit2"));
    NumberEdit2->SetDisplayFormat(QStringLiteral(",0.00"));
    NumberEdit2->setFixedWidth(110);
    InstallEnterToNextControl(NumberEdit2);
    MonatLabel = new QLabel(QStringLiteral("Monat"), gruppe);
    Add1Button = new QPushButton(QStringLiteral("Hi&nzufügen"), gruppe);
    Add1Button->setObjectName(QStringLiteral("Add1Button"));
    grid->addWidget(new QLabel(QStringLiteral("Zahlung:"), gruppe), 0, 0);
    grid->addWidget(ZComboBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("am"), gruppe), 0, 2);
    grid->addWidget(TagCBox, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tag"), gruppe), 0, 4);
    grid->addWidget(MonatLabel, 0, 5);
    grid->addWidget(MonatCBox, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("Bis:"), gruppe), 1, 0);
    grid->addWidget(JahrCBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Betrag:"), gruppe), 1, 2);
    grid->addWidget(NumberEdit2, 1, 3, 1, 2);
    grid->addWidget(Add1Button, 1, 5, 1, 2);
    grid->setColumnStretch(7, 1);
    root->addWidget(gruppe);

    cxGridZtGen = new QTableWidget(0, 2, this);
    cxGridZtGen->setObjectName(QStringLiteral("cxGridZtGen"));
    cxGridZtGen->setHorizontalHeaderLabels({QStringLiteral("Fällig am"), QStringLiteral("Betrag")});
    cxGridZtGen->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridZtGen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridZtGen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridZtGen->verticalHeader()->hide();
    cxGridZtGen->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGridZtGen->setMinimumHeight(220);
    EdBitBtn = new QPushButton(QStringLiteral("&Ändern"), this);
    EdBitBtn->setObjectName(QStringLiteral("EdBitBtn"));
    DelBitBtn = new QPushButton(QStringLiteral("&Löschen"), this);
    DelBitBtn->setObjectName(QStringLiteral("DelBitBtn"));
    auto* liste = new QHBoxLayout;
    liste->addWidget(cxGridZtGen, 1);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(EdBitBtn);
    knoepfe->addWidget(DelBitBtn);
    knoepfe->addStretch();
    liste->addLayout(knoepfe);
    root->addLayout(liste, 1);

    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    QPushButton* speichern = AddDialogButton(this, zeile, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"),
                                             QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, zeile);
    AddHelpButton(this, zeile, 183);
    root->addLayout(zeile);

    connect(ZComboBox, &QComboBox::currentIndexChanged, this, &TZTGenForm::ZComboBoxChange);
    connect(Add1Button, &QPushButton::clicked, this, &TZTGenForm::Add1ButtonClick);
    connect(EdBitBtn, &QPushButton::clicked, this, &TZTGenForm::EdBitBtnClick);
    // A double click edits through the same handler as the button; the clicked cell's row is the
    // current row by then.
    connect(cxGridZtGen, &QTableWidget::cellDoubleClicked, this, &TZTGenForm::EdBitBtnClick);
    connect(DelBitBtn, &QPushButton::clicked, this, &TZTGenForm::DelBitBtnClick);
    connect(speichern, &QPushButton::clicked, this, &TZTGenForm::OKBtnClick);

    ApplyLookAndFeel(this);
    Vorbereiten();
    KeepLayoutMinimum(this);
    // The size is fixed, but never below what the layout needs: a minimum of 600 x 400 would give
    // 600 x 420.
    setFixedSize(QSize(560, 420).expandedTo(minimumSize()));
}

// Puts the dialog into its starting state: empty grid, current year, first day, quarterly. It can
// be called again for a new pass.
void TZTGenForm::Vorbereiten()
{
    cxGridZtGen->setRowCount(0);
    JahrCBox->clear();
    // Offers 50 years beginning with the current one, so 2030 as the current year would give 2030
    // to 2079.
    for (int j = Heute.year(); j < Heute.year() + 50; ++j)
        JahrCBox->addItem(QString::number(j));
    JahrCBox->setCurrentIndex(0);
    TagCBox->setCurrentIndex(0);
    // setCurrentIndex signals only when the index really changes. Blocking the signal and calling
    // the handler directly fills the month list exactly once, whether or not quarterly was already
    // selected.
    const QSignalBlocker block(ZComboBox);
    ZComboBox->setCurrentIndex(ztQuartal);
    ZComboBoxChange();
    UpdateButtons();
}

// Rebuilds the month list for the chosen interval. The number is a position inside the interval,
// not a calendar month: an interval of three months offers 1 to 3. The previous choice is dropped
// because it might not exist in the new list.
void TZTGenForm::ZComboBoxChange()
{
    const int intervall = ZComboBox->currentIndex();
    const bool mitMonat = intervall != ztMonatlich;
    MonatCBox->setVisible(mitMonat);
    MonatLabel->setVisible(mitMonat);
    MonatCBox->clear();
    for (int m = 1; m <= ZTIntervallMonate(intervall); ++m)
        MonatCBox->addItem(QString::number(m));
    MonatCBox->setCurrentIndex(0);
}

// Appends a series to the grid without looking at rows already there, so pressing the button twice
// with the same settings lists the dates twice.
void TZTGenForm::Add1ButtonClick()
{
    // The amount is converted to Money before the zero test, so the value that is checked is the
    // one that gets stored. A negative amount passes.
    const Money betrag = Money::fromDouble(TakeNumber(NumberEdit2));
    if (betrag.isZero()) {
        showInformation(QStringLiteral("Bitte geben Sie einen Betrag ungleich Null ein."));
        NumberEdit2->setFocus();
        return;
    }
    // Asked on each press, since the answer applies only to the series being added now.
    const bool abHeute = MsgDlg(ZTGenAbHeuteFrage(), mtConfirmation, 0, mbYesNo) == mrYes;
    ZTGenVorgabe v;
    v.Intervall = ZComboBox->currentIndex();
    // Day and month lists start at 1 while their indexes start at 0, so index 14 means the 15th.
    v.Tag = TagCBox->currentIndex() + 1;
    v.Monat = MonatCBox->currentIndex() + 1;
    v.BisJahr = JahrCBox->currentText().toInt();
    for (const QDate& d : ZTGenTermine(v, Heute, abHeute))
        AddTermin(d, betrag);
    UpdateButtons();
}

// Appends at the end, so rows stay in the order in which they were generated. The texts must
// remain readable by TextToDate and Money::parse, because Termine and EdBitBtnClick get the values
// back from them.
void TZTGenForm::AddTermin(const QDate& datum, Money betrag)
{
    const int row = cxGridZtGen->rowCount();
    cxGridZtGen->insertRow(row);
    cxGridZtGen->setItem(row, 0, new QTableWidgetItem(DateToText(datum)));
    auto* b = new QTableWidgetItem(betrag.toString());
    b->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxGridZtGen->setItem(row, 1, b);
}

// Reads the result out of the grid in row order. A date text that cannot be parsed becomes an
// invalid QDate and its row is still returned.
QList<ZTDatum> TZTGenForm::Termine() const
{
    QList<ZTDatum> out;
    for (int r = 0; r < cxGridZtGen->rowCount(); ++r)
        out << ZTDatum{TextToDate(cxGridZtGen->item(r, 0)->text()).value_or(QDate()), Money::parse(cxGridZtGen->item(r, 1)->text())};
    return out;
}

void TZTGenForm::EdBitBtnClick()
{
    if (cxGridZtGen->rowCount() == 0) {
        showInformation(kZTGenKeinEintrag);
        return;
    }
    // currentRow is -1 when no cell is current; the first row is edited then. With several rows
    // selected only the current one is changed.
    const int row = std::max(cxGridZtGen->currentRow(), 0);
    // The date and amount dialog is created on first use and kept as a child of this one, so its
    // values must be set again before each showing.
    if (!m_datBetr)
        m_datBetr = new TDatBetrDlg(this);
    m_datBetr->Setzen(TextToDate(cxGridZtGen->item(row, 0)->text()).value_or(QDate()),
                      Money::parse(cxGridZtGen->item(row, 1)->text()).toDouble());
    // DatBetrZeigen, when set, replaces the modal exec, which lets the handler run without a
    // window.
    const bool ok = DatBetrZeigen ? DatBetrZeigen(*m_datBetr) : m_datBetr->exec() == QDialog::Accepted;
    if (!ok)
        return;
    cxGridZtGen->item(row, 0)->setText(DateToText(m_datBetr->Datum));
    cxGridZtGen->item(row, 1)->setText(Money::fromDouble(m_datBetr->Betrag).toString());
}

void TZTGenForm::DelBitBtnClick()
{
    if (cxGridZtGen->rowCount() == 0) {
        showInformation(kZTGenKeinEintrag);
        return;
    }
    // A single remaining row is removed even if it is not selected. With two or more rows only
    // selected ones go, and without a selection nothing happens.
    if (cxGridZtGen->rowCount() < 2) {
        cxGridZtGen->setRowCount(0);
    } else {
        QList<int> rows;
        for (const QModelIndex& i : cxGridZtGen->selectionModel()->selectedRows())
            rows << i.row();
        // Removed from the bottom up because removeRow shifts the rows below it. For rows 1 and 3,
        // removing 1 first would move the other to 2, and removing 3 would then hit the wrong row.
        std::sort(rows.begin(), rows.end(), std::greater<>());
        for (int r : rows)
            cxGridZtGen->removeRow(r);
    }
    UpdateButtons();
}

void TZTGenForm::OKBtnClick()
{
    if (cxGridZtGen->rowCount() == 0) {
        showInformation(QStringLiteral("Bitte generieren Sie mindestens einen Zahlungstermin (Schalter Hinzufügen)."));
        return;
    }
    accept();
}

// Has to run after anything that changes the number of rows, as nothing watches the grid itself.
void TZTGenForm::UpdateButtons()
{
    const bool zeilen = cxGridZtGen->rowCount() > 0;
    EdBitBtn->setEnabled(zeilen);
    DelBitBtn->setEnabled(zeilen);
}

} // namespace kovaro
