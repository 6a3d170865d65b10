/*
 * Lets the user pick a kind of period and its two dates. On showing, the stored kind is read from
 * Vars and artChanged passes the date edits, the kind and the house number ONR to the shared
 * period helpers, so ONR has to be set before the dialog is shown. A later change of kind takes
 * the same path, and the accessors read the widgets directly.
 */
#include "reports/ui/zeitraum_dlg.h"

#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/period_edits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

TZeitraumDlg::TZeitraumDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeitraumDlg"));
    setWindowTitle(QStringLiteral("Auswahl Zeitraum"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    m_art = new QComboBox(this);
    m_art->setObjectName(QStringLiteral("ZeitCBox"));
    m_art->addItems(TVars::ZeitraumArtenListe());
    auto* artLabel = new QLabel(QStringLiteral("Zeitraum:"), this);
    artLabel->setBuddy(m_art);
    auto date = [this](const char* name) {
        auto* d = new TDatumEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumDate(QDate(1753, 1, 1));
        d->setMaximumDate(QDate(9999, 12, 31));
        return d;
    };
    m_von = date("dtVon");
    m_bis = date("dtBis");
    m_vonLabel = new QLabel(QStringLiteral("von"), this);
    m_bisLabel = new QLabel(QStringLiteral("bis"), this);
    auto* heute = new QToolButton(this);
    heute->setText(QStringLiteral("Heute"));
    // Makes the period a single day; the chosen kind stays as it is.
    connect(heute, &QToolButton::clicked, this, [this] {
        m_von->setDate(QDate::currentDate());
        m_bis->setDate(QDate::currentDate());
    });
    g->addWidget(artLabel, 0, 0);
    g->addWidget(m_art, 0, 1, 1, 2);
    g->addWidget(m_vonLabel, 1, 0);
    g->addWidget(m_von, 1, 1);
    g->addWidget(heute, 1, 2);
    g->addWidget(m_bisLabel, 2, 0);
    g->addWidget(m_bis, 2, 1);
    v->addLayout(g);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* weiter = buttons->addButton(QStringLiteral("Weiter"), QDialogButtonBox::AcceptRole);
    weiter->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // Connected after addItems, which already moves the current index from -1 to 0. A change made
    // through artCombo() before the first showing is held off by m_bereit.
    connect(m_art, &QComboBox::currentIndexChanged, this, &TZeitraumDlg::artChanged);
}

void TZeitraumDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // currentIndexChanged is emitted only when the index really changes. Holding the slot off and
    // calling it once below makes it run once here, also when the stored kind was already
    // selected.
    m_bereit = false;
    m_art->setCurrentIndex(Vars->ReadZeitraumArt(QStringLiteral("1")));
    m_bereit = true;
    artChanged();
}

void TZeitraumDlg::artChanged()
{
    if (!m_bereit)
        return;
    const int art = m_art->currentIndex();
    ShowZeitraumEdits(art, m_von, m_vonLabel, m_bisLabel, m_bis);
    QString vonText, bisText;
    // The end edit comes before the start edit here, unlike in the call above; both have the same
    // type, so the compiler would not notice a swap. The two strings are not read afterwards.
    SetZeitraumDateEdit(*Vars, art, vonText, 8, m_bis, m_von, ONR, bisText);
}

int TZeitraumDlg::Art() const
{
    return m_art->currentIndex();
}

QString TZeitraumDlg::ArtText() const
{
    return m_art->currentText();
}

QDate TZeitraumDlg::Von() const
{
    return m_von->date();
}

QDate TZeitraumDlg::Bis() const
{
    return m_bis->date();
}

} // namespace kovaro
