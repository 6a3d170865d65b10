/*
 * Lets the user pick one unit of a house, with an optional text search. The caller sets Haus, and
 * Konto for a preselection, and then calls exec(), which loads the list. LoadListe keeps m_zeilen
 * and the grid rows in the same order, so a row number leads straight to its account, which is put
 * into Konto before the dialog accepts. m_sucheAktiv decides whether the text in SuchEdit filters
 * the list; it is switched on by focusing the field and off by SucheBeenden.
 */
#include "masterdata/ui/bew_eig_aus_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kSuchHinweis = QStringLiteral("Suche starten... (Hier klicken oder F4)");
}

TBewEigAusDlg::TBewEigAusDlg(QWidget* parent) : QDialog(parent), HausText(Vars ? Vars->AktHausText : QString())
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Liste der Wohnungen")));
    auto* suche = new QHBoxLayout;
    SuchEdit = new QLineEdit;
    SuchEdit->setPlaceholderText(kSuchHinweis);
    // The filter notices when the field gains or loses focus, which starts the search mode and
    // runs the search.
    SuchEdit->installEventFilter(this);
    suche->addWidget(SuchEdit, 1);
    auto* suchBtn = new QPushButton(QStringLiteral("Suche starten"));
    suche->addWidget(suchBtn);
    SucheBeendenBtn = new QPushButton(QStringLiteral("Suche beenden, alle anzeigen"));
    SucheBeendenBtn->hide();
    suche->addWidget(SucheBeendenBtn);
    layout->addLayout(suche);
    m_hinweis = new QLabel(QStringLiteral("Bitte min. 3 Zeichen eingeben. Suche mit <Eingabe> oder <Tab> starten."));
    m_hinweis->hide();
    layout->addWidget(m_hinweis);

    Grid = new QTableWidget(0, 5);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Name"), QStringLiteral("Name 2"), QStringLiteral("Bezeichnung"),
                                     QStringLiteral("Art")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid, 1);
    AnzahlLabel = new QLabel;
    auto* unten = new QHBoxLayout;
    unten->addWidget(AnzahlLabel, 1);
    auto* auswahl = new QPushButton(QStringLiteral("&Auswahl"));
    auto* abbruch = new QPushButton(QStringLiteral("A&bbruch"));
    unten->addWidget(auswahl);
    unten->addWidget(abbruch);
    layout->addLayout(unten);

    // Outside a search the button only moves the focus, which turns the search mode on through
    // eventFilter; during a search it reloads the list.
    connect(suchBtn, &QPushButton::clicked, this, [this] {
        if (!m_sucheAktiv)
            SuchEdit->setFocus();
        else
            LoadListe();
    });
    connect(SuchEdit, &QLineEdit::returnPressed, this, &TBewEigAusDlg::LoadListe);
    connect(SucheBeendenBtn, &QPushButton::clicked, this, &TBewEigAusDlg::SucheBeenden);
    connect(auswahl, &QPushButton::clicked, this, &TBewEigAusDlg::AuswahlClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!m_zeilen.isEmpty() && Grid->currentRow() >= 0)
            Konto = m_zeilen.value(Grid->currentRow()).knr;
        accept();
    });
    new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { SuchEdit->setFocus(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this, [this] { AuswahlClick(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this, [this] { reject(); });
    setMinimumSize(667, 490);
    setMaximumSize(2048, 2048);
}

// The title and list are set up here and not in the constructor, because the caller fills Haus and
// HausText in between.
int TBewEigAusDlg::exec()
{
    setWindowTitle(QStringLiteral("Auswahl Wohnungen in Objekt ") + HausText);
    LoadListe();
    return QDialog::exec();
}

void TBewEigAusDlg::LoadListe()
{
    const QString such = m_sucheAktiv ? SuchEdit->text() : QString();
    m_zeilen = BewEigListe(MainConnection(), Haus, Konto, such);
    Grid->setRowCount(int(m_zeilen.size()));
    int aktuell = -1;
    for (int r = 0; r < m_zeilen.size(); ++r) {
        const BewEigZeile& z = m_zeilen[r];
        // The unit number is padded to three digits, so 7 appears as 007, while longer numbers
        // stay whole.
        const QStringList werte{QStringLiteral("%1").arg(z.enr, 3, 10, QLatin1Char('0')), z.name, z.name2, z.ebez, z.art};
        for (int c = 0; c < werte.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(werte[c]));
        // A Konto of -1 means no preselection. If no row matches, the first one is selected; an
        // empty list selects nothing.
        if (Konto != -1 && z.knr == Konto)
            aktuell = r;
    }
    if (aktuell >= 0)
        Grid->selectRow(aktuell);
    else if (!m_zeilen.isEmpty())
        Grid->selectRow(0);
    AnzahlLabel->setText(QStringLiteral(" Anzahl: %1").arg(m_zeilen.size()));
}

void TBewEigAusDlg::AuswahlClick()
{
    if (m_zeilen.isEmpty()) {
        TaskDialog(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), QString(), QString(), tkInformation, mbOK);
        return;
    }
    // Without a current row the grid reports -1, which becomes 0, so the first entry is taken.
    const int r = std::max(0, Grid->currentRow());
    Konto = m_zeilen.value(r).knr;
    accept();
}

void TBewEigAusDlg::sucheBeginnen()
{
    // Every focus on the field leads here, so a search already running is left alone.
    if (m_sucheAktiv)
        return;
    m_sucheAktiv = true;
    SuchEdit->setPlaceholderText(QString());
    SucheBeendenBtn->show();
    m_hinweis->show();
}

void TBewEigAusDlg::Suchen(const QString& text)
{
    // The mode must be on before loading, since LoadListe ignores the text otherwise.
    sucheBeginnen();
    SuchEdit->setText(text);
    LoadListe();
}

void TBewEigAusDlg::SucheBeenden()
{
    // Switched off before the reload, so that LoadListe fetches the whole list.
    m_sucheAktiv = false;
    SuchEdit->clear();
    SuchEdit->setPlaceholderText(kSuchHinweis);
    SucheBeendenBtn->hide();
    m_hinweis->hide();
    LoadListe();
}

bool TBewEigAusDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SuchEdit) {
        // Leaving the field, for instance with Tab, runs the search. The event is still passed on,
        // so the line edit handles its focus as usual.
        if (event->type() == QEvent::FocusIn)
            sucheBeginnen();
        else if (event->type() == QEvent::FocusOut && m_sucheAktiv)
            LoadListe();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kovaro
