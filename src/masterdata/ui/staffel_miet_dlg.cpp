/*
 * Loads up to ten rent steps from one resident row into edit fields and writes them back once they
 * pass the checks. exec fills the fields; CheckEingaben collects them, has PruefeStaffeln judge
 * them and only then changes the row. The back button, its shortcut and closing the window lead to
 * CheckEingaben, so a rejected entry keeps the window open. Steps count from 1 to 10 like the
 * columns MIETE1 to MIETE10, which leaves index 0 of the arrays unused.
 */
#include "masterdata/ui/staffel_miet_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/ui/mask_edit.h"
#include "masterdata/einheit_stammdaten.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Blank text and text on which Money::parse throws both count as 0, so the checks get a number for
// each step.
double betragVon(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return 0;
    try {
        return Money::parse(t).toDouble();
    } catch (...) {
        return 0;
    }
}

} // namespace

// The dialog keeps a reference to the row, so the row must outlive it. The fields stay empty until
// exec fills them.
TStaffelMietDlg::TStaffelMietDlg(RecordDataset& bewohner, QWidget* parent) : QDialog(parent), m_bewohner(bewohner)
{
    setWindowTitle(QStringLiteral("Eingabe von bis zu 10 Staffelmieten"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Bewohner:")));
    m_bewohnerLabel = new QLabel;
    kopf->addWidget(m_bewohnerLabel, 1);
    layout->addLayout(kopf);
    auto* grid = new QGridLayout;
    for (int n = 1; n <= 10; ++n) {
        grid->addWidget(new QLabel(QStringLiteral("%1. Staffel:").arg(n)), n, 0);
        BetragEdit[size_t(n)] = new QLineEdit;
        BetragEdit[size_t(n)]->setAlignment(Qt::AlignRight);
        grid->addWidget(BetragEdit[size_t(n)], n, 1);
        grid->addWidget(new QLabel(QStringLiteral("ab")), n, 2);
        DatumEdit[size_t(n)] = new QLineEdit;
        SetEditMask(DatumEdit[size_t(n)], QStringLiteral("99.99.9999;_"));
        DatumEdit[size_t(n)]->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        grid->addWidget(DatumEdit[size_t(n)], n, 3);
    }
    layout->addLayout(grid);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* zurueck = new QPushButton(QStringLiteral("&Zurück"));
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe"));
    knoepfe->addWidget(zurueck);
    knoepfe->addWidget(hilfe);
    layout->addLayout(knoepfe);
    connect(zurueck, &QPushButton::clicked, this, [this] { CheckEingaben(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, [this] { CheckEingaben(); });
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(154); });
    setFixedSize(sizeHint());
}

// BewohnerText is read here, so the caller has to set it before the call.
int TStaffelMietDlg::exec()
{
    m_bewohnerLabel->setText(BewohnerText);
    for (int n = 1; n <= 10; ++n) {
        const QString betrag = QStringLiteral("MIETE%1").arg(n);
        // A null amount leaves the field empty instead of being formatted as a number.
        BetragEdit[size_t(n)]->setText(m_bewohner.isNull(betrag) ? QString() : Money::fromDecimal(m_bewohner.decimal(betrag)).toString());
        const QDate d = m_bewohner.date(QStringLiteral("MIETDATUM%1").arg(n));
        DatumEdit[size_t(n)]->setText(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }
    return QDialog::exec();
}

bool TStaffelMietDlg::CheckEingaben()
{
    std::array<StaffelEingabe, 11> eingaben;
    for (int n = 1; n <= 10; ++n) {
        // An input mask leaves its separators in an empty field.
        QString t = DatumEdit[size_t(n)]->text();
        // remove changes t itself: "01.02.2025" is tested as "01022025", so the else branch has to
        // read the field again to get the dots back.
        if (t.remove(u'.').trimmed().isEmpty())
            t.clear();
        else
            t = DatumEdit[size_t(n)]->text().trimmed();
        eingaben[size_t(n)] = {t, betragVon(BetragEdit[size_t(n)])};
    }
    // The row is still untouched at this point. A finding names the step and whether its amount or
    // its date gets the focus.
    if (const auto f = PruefeStaffeln(eingaben)) {
        MsgDlg(f->meldung, mtInformation, 0, mbOK);
        (f->fokusBetrag ? BetragEdit : DatumEdit)[size_t(f->staffel)]->setFocus();
        return false;
    }
    StaffelMietRow row;
    row.staffel = true;
    for (int n = 1; n <= 10; ++n) {
        const QDate d = QDate::fromString(eingaben[size_t(n)].datumText, QStringLiteral("dd.MM.yyyy"));
        const Money betrag = Money::fromDouble(eingaben[size_t(n)].betrag);
        m_bewohner.setDate(QStringLiteral("MIETDATUM%1").arg(n), d);
        // Null is stored only when both halves of a step are empty. An amount of 0 with a valid
        // date is stored as 0, so the step is kept.
        m_bewohner.set(QStringLiteral("MIETE%1").arg(n), betrag.isZero() && !d.isValid() ? db::DbValue() : db::DbValue(betrag.toDecimal()));
        row.miete[size_t(n)] = betrag.toDecimal();
        row.mietDatum[size_t(n)] = d;
    }
    // Z1 is worked out from the values just entered, collected in row, so it matches the new steps
    // before anything is posted.
    m_bewohner.set(QStringLiteral("Z1"), Money::fromDouble(TMain_DM::GetStaffelMiete(row, QDate::currentDate())).toDecimal());
    accept();
    return true;
}

void TStaffelMietDlg::closeEvent(QCloseEvent* event)
{
    // Accepting can itself send a close event. The row is already written by then, so testing the
    // result first keeps the checks from running a second time.
    if (result() == QDialog::Accepted || CheckEingaben())
        event->accept();
    else
        event->ignore();
}

} // namespace kovaro
