/*
 * Edits up to eight payment positions of a person record, each with a current amount and date and
 * a previous amount and date. `exec` fills the fields from the record, and `zurueck` writes the
 * visible ones back before accepting. Until then the record is untouched, so cancelling needs no
 * undo. The caller sets captions and visibility through `setPosition` before running the dialog.
 */
#include "masterdata/ui/erh_status_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/help.h"
#include "foundation/money.h"
#include "foundation/ui/titel_breite.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// A null column gives empty text, which keeps "no amount" distinct from a stored zero.
QString geldText(const RecordDataset& ds, const QString& spalte)
{
    return ds.isNull(spalte) ? QString() : Money::fromDecimal(ds.decimal(spalte)).toString();
}

void geldSetzen(RecordDataset& ds, const QString& spalte, const QString& text)
{
    // Compares against the text the field was filled with, so an amount the user did not touch is
    // not written again.
    const QString alt = geldText(ds, spalte);
    if (alt == text.trimmed())
        return;
    try {
        // An emptied field stores an empty `DbValue` instead of a zero amount.
        ds.set(spalte, text.trimmed().isEmpty() ? db::DbValue() : db::DbValue(Money::parse(text).toDecimal()));
    } catch (...) {
        // An unreadable amount keeps the stored one.
    }
}

void datumSetzen(RecordDataset& ds, const QString& spalte, const QString& text)
{
    // The same comparison as for amounts: an unchanged date causes no write.
    if (DateToText(ds.date(spalte)) == text.trimmed())
        return;
    ds.setDate(spalte, QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")));
}

} // namespace

TErhStatusDlg::TErhStatusDlg(RecordDataset& person, QWidget* parent) : QDialog(parent), m_person(person)
{
    setWindowTitle(QStringLiteral("Zuletzt durchgeführte Erhöhungen"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Zahlung")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Erhöhung")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Vorher")), 0, 4);
    StaffelHinweis = new QLabel(QStringLiteral("Miete gemäß eingegebener Staffel"));
    StaffelHinweis->hide();
    grid->addWidget(StaffelHinweis, 1, 0, 1, 7);
    for (int n = 1; n <= 8; ++n) {
        // Row 0 holds the headings and row 1 the graduated-rent note, so position 1 sits in row 2
        // and position 8 in row 9. The field arrays are indexed by position from 1, matching the
        // column names Z1 to Z8.
        const int r = n + 1;
        PosLabel[size_t(n)] = new QLabel;
        grid->addWidget(PosLabel[size_t(n)], r, 0);
        ZEdit[size_t(n)] = new QLineEdit;
        grid->addWidget(ZEdit[size_t(n)], r, 1);
        grid->addWidget(new QLabel(QStringLiteral("am")), r, 2);
        ZDatumEdit[size_t(n)] = new QLineEdit;
        grid->addWidget(ZDatumEdit[size_t(n)], r, 3);
        ZAEdit[size_t(n)] = new QLineEdit;
        grid->addWidget(ZAEdit[size_t(n)], r, 4);
        grid->addWidget(new QLabel(QStringLiteral("seit")), r, 5);
        ZADatumEdit[size_t(n)] = new QLineEdit;
        grid->addWidget(ZADatumEdit[size_t(n)], r, 6);
        for (QLineEdit* e : {ZEdit[size_t(n)], ZAEdit[size_t(n)]})
            e->setAlignment(Qt::AlignRight);
    }
    layout->addLayout(grid);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* zurueckBtn = new QPushButton(QStringLiteral("&Zurück"));
    auto* abbruch = new QPushButton(QStringLiteral("&Abbruch"));
    auto* hilfe = new QPushButton(QStringLiteral(" &Hilfe"));
    for (QPushButton* b : {zurueckBtn, abbruch, hilfe})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    connect(zurueckBtn, &QPushButton::clicked, this, &TErhStatusDlg::zurueck);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(295); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, [this] { zurueck(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this, [this] { reject(); });
    TitelRaumGeben(this);
}

// `n` must lie between 1 and 8, as it is not checked. Hiding a position also excludes it from
// saving. Position 1 and the graduated-rent note replace each other: hiding the one shows the
// other.
void TErhStatusDlg::setPosition(int n, const QString& caption, bool visible)
{
    PosLabel[size_t(n)]->setText(caption);
    for (QWidget* w : std::initializer_list<QWidget*>{PosLabel[size_t(n)], ZEdit[size_t(n)], ZDatumEdit[size_t(n)], ZAEdit[size_t(n)],
                                                      ZADatumEdit[size_t(n)]})
        w->setVisible(visible);
    if (n == 1)
        StaffelHinweis->setVisible(!visible);
}

// Reloads all eight positions on every call, hidden ones included, so input from an earlier
// cancelled run does not reappear.
int TErhStatusDlg::exec()
{
    for (int n = 1; n <= 8; ++n) {
        ZEdit[size_t(n)]->setText(geldText(m_person, QStringLiteral("Z%1").arg(n)));
        ZDatumEdit[size_t(n)]->setText(DateToText(m_person.date(QStringLiteral("ZDATUM%1").arg(n))));
        ZAEdit[size_t(n)]->setText(geldText(m_person, QStringLiteral("ZA%1").arg(n)));
        ZADatumEdit[size_t(n)]->setText(DateToText(m_person.date(QStringLiteral("ZADATUM%1").arg(n))));
    }
    return QDialog::exec();
}

// Takes the fields over into the record object and then closes with the accepted result. Columns
// are addressed by number, so position 3 writes Z3, ZDATUM3, ZA3 and ZADATUM3.
void TErhStatusDlg::zurueck()
{
    for (int n = 1; n <= 8; ++n) {
        // Hidden positions keep their stored values. `isHidden` reports only what was hidden
        // explicitly, so the answer does not depend on whether the dialog itself is on screen.
        if (ZEdit[size_t(n)]->isHidden())
            continue;
        geldSetzen(m_person, QStringLiteral("Z%1").arg(n), ZEdit[size_t(n)]->text());
        datumSetzen(m_person, QStringLiteral("ZDATUM%1").arg(n), ZDatumEdit[size_t(n)]->text());
        geldSetzen(m_person, QStringLiteral("ZA%1").arg(n), ZAEdit[size_t(n)]->text());
        datumSetzen(m_person, QStringLiteral("ZADATUM%1").arg(n), ZADatumEdit[size_t(n)]->text());
    }
    accept();
}

} // namespace kovaro
