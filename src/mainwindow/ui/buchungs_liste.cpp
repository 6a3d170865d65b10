/*
 * Shows the postings of one choice in a grid and runs the commands on the focused row. `Neuladen`
 * turns the choice into parameters kept in `m_param`, `neuOeffnen` goes through the shared
 * refresh, and `Oeffnen` runs the query and fills the model; editing and deleting enter at
 * `neuOeffnen` and so reuse the parameters. The shared state holds a single reopening routine,
 * which belongs to the list that loaded last. Commands that lead out of the list go through the
 * callbacks in `aufrufe`, which may be empty.
 */
#include "mainwindow/ui/buchungs_liste.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

using namespace buchungsansicht;

namespace {

// BNR and LBNR are hidden in the grid but have to stay in the model, because finding, editing and
// deleting a row read them from there.
const QStringList kFelder = {QStringLiteral("ONR"),      QStringLiteral("DATUM"),    QStringLiteral("WDATUM"),
                             QStringLiteral("KSOLLSTR"), QStringLiteral("KHABENSTR"), QStringLiteral("BELEGNR"),
                             QStringLiteral("BEMERKUNG"), QStringLiteral("TEXT"),    QStringLiteral("MWST"),
                             QStringLiteral("BETRAG"),   QStringLiteral("BNR"),      QStringLiteral("OPBETRAG"),
                             QStringLiteral("LBNR")};

std::array<int, 20> letzte20(int section)
{
    std::array<int, 20> b = Parameter::leer();
    if (!Vars)
        return b;
    Vars->LoadLetzte20(section);
    // The source counts from 1 and the result from 0: `Letzte20[1]` goes to `b[0]` and
    // `Letzte20[20]` to `b[19]`.
    for (int i = 0; i < 20; ++i)
        b[size_t(i)] = Vars->Letzte20[size_t(i + 1)];
    return b;
}

// The list that the shared reopening routine reopens (the last one loaded).
const TBuchungsListe* s_reopenOwner = nullptr;

} // namespace

TBuchungsListe::TBuchungsListe(bool mitWDatum, const QString& gridName, QWidget* parent)
    : QWidget(parent), m_mitWDatum(mitWDatum)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_busy = new QLabel(this);
    m_busy->setObjectName(QStringLiteral("AktBuchStatusLabel"));
    m_busy->hide();
    v->addWidget(m_busy);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(gridName);
    m_model.setFields(kFelder);
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Haus"));
    m_model.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_model.setCaption(QStringLiteral("WDATUM"), QStringLiteral("W-Datum"));
    m_model.setCaption(QStringLiteral("BELEGNR"), mitWDatum ? QStringLiteral("Bel-Nr.") : QStringLiteral("Bel.-Nr."));
    m_model.setCaption(QStringLiteral("BEMERKUNG"), QStringLiteral("Bemerkung"));
    m_model.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    m_model.setCaption(QStringLiteral("MWST"), QStringLiteral("Ust."));
    m_model.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    // The headings of view 0 hold until the first `Neuladen` sets those of the view chosen.
    const auto [soll, haben] = KontoSpalten(0);
    m_model.setCaption(QStringLiteral("KSOLLSTR"), soll);
    m_model.setCaption(QStringLiteral("KHABENSTR"), haben);
    m_grid->setModel(&m_model);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(m_grid, 1);
    // A child of the grid outside any layout, so it lies over the rows at a fixed place. It lets
    // mouse events through, which keeps clicks and the context menu working beneath it.
    m_leer = new QLabel(QStringLiteral("< Keine Buchungen im eingestellten Zeitraum zur Anzeige >"), m_grid);
    m_leer->setAlignment(Qt::AlignHCenter);
    m_leer->setGeometry(0, 40, 700, 24);
    m_leer->setAttribute(Qt::WA_TransparentForMouseEvents);
    spaltenZeigen();

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("BuchAnsichtPopupMenu"));
    // Puts an entry into the menu, the widget's own actions and `m_items`. Being an action of the
    // widget is what makes the key work while the menu is closed, and the context limits it to
    // focus in this widget or its children. `PopupOeffnet` finds entries by their position in
    // `m_items`, so the order of the calls below matters; separators do not count.
    auto item = [this](const QString& text, const QKeySequence& key, std::function<void()> run) {
        QAction* a = m_popup->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, std::move(run));
        m_items << a;
    };
    item(QStringLiteral("Neue Buchung"), QKeySequence(Qt::Key_Insert), [this] {
        if (aufrufe.NeueBuchung)
            aufrufe.NeueBuchung();
    });
    item(QStringLiteral("Buchung ändern"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { BuchungAendern(); });
    item(QStringLiteral("Buchung löschen"), QKeySequence(Qt::Key_Delete), [this] { BuchungLoeschen(); });
    m_popup->addSeparator();
    // The number selects the jump in `KontoSprung`. The text given here lasts until the menu is
    // opened, when `PopupOeffnet` replaces it to suit the row.
    item(QStringLiteral("Kontoauszug Konto:"), {}, [this] { KontoSprung(1); });
    item(QStringLiteral("Kontoauszug Gegenkonto:"), {}, [this] { KontoSprung(2); });
    m_popup->addSeparator();
    item(QStringLiteral("Offene Posten Übersicht"), {}, [this] { KontoSprung(3); });
    m_popup->addSeparator();
    item(QStringLiteral("Zahlungsübersicht"), {}, [this] { KontoSprung(4); });
    connect(m_popup, &QMenu::aboutToShow, this, &TBuchungsListe::PopupOeffnet);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // A scroll area reports this position in viewport coordinates; mapping it from the
                // view itself would shift the menu by the height of the header.
                const QPoint global = m_grid->view()->viewport()->mapToGlobal(pos);
                if (rechtsklick)
                    rechtsklick(global);
                else
                    m_popup->popup(global);
            });
    connect(m_grid, &DataGrid::rowActivated, this, [this](int) {
        if (doppelklick)
            doppelklick();
        else
            BuchungAendern();
    });
}

TBuchungsListe::~TBuchungsListe()
{
    // The routine captures `this`, so it must not outlive the list. If another list has loaded
    // since, the routine is that list's and has to stay.
    if (Vars && s_reopenOwner == this) {
        Vars->ReopenLetzteBuchungen = nullptr;
        s_reopenOwner = nullptr;
    }
}

void TBuchungsListe::spaltenZeigen()
{
    for (const QString& f : {QStringLiteral("BNR"), QStringLiteral("OPBETRAG"), QStringLiteral("LBNR")})
        m_grid->setColumnVisible(f, false);
    m_grid->setColumnVisible(QStringLiteral("WDATUM"), m_mitWDatum);
    // This is why the function is called again after each load, clearing or failed query: the
    // label has to follow the row count.
    m_leer->setVisible(m_model.rowCount() == 0);
}

void TBuchungsListe::Neuladen(const Auswahl& auswahl, int force)
{
    m_grid->setUpdatesEnabled(false);
    int bnr = -1;
    // The focused posting is noted before the query is closed, so that the reopened list can
    // return to it; −1 stands for the first row.
    if (istOffen()) {
        if (const std::optional<Zeile> z = aktuelleZeile())
            bnr = z->bnr;
        m_query->close();
    }
    const int akt = Vars ? Vars->AktObjekt : -1;
    // The previous parameters are an input as well as the target. `letzte20` is passed as a
    // function, so its values are loaded only if `Berechnen` calls it.
    m_param = Berechnen(auswahl, akt, heute(), m_param, letzte20);
    const auto [soll, haben] = KontoSpalten(m_param.anzeige);
    m_model.setCaption(QStringLiteral("KSOLLSTR"), soll);
    m_model.setCaption(QStringLiteral("KHABENSTR"), haben);
    neuOeffnen(bnr, force);
    m_grid->setUpdatesEnabled(true);
}

void TBuchungsListe::neuOeffnen(int bnr, int force)
{
    // Without the shared state there is no refresh to go through, so the list opens directly.
    if (!Vars) {
        Oeffnen(bnr);
        return;
    }
    // The one reopening routine of the shared state reopens the list that asks.
    Vars->ReopenLetzteBuchungen = [this](int nr) { Oeffnen(nr); };
    s_reopenOwner = this;
    // `busyText` is read when the callback runs, so the owner may set it after construction.
    Vars->RefreshLetzteBuchungen(
        [this](bool an) {
            m_busy->setText(busyText);
            m_busy->setVisible(an);
        },
        bnr, force);
}

void TBuchungsListe::Oeffnen(int bnr)
{
    // The dataset is created at the first opening and then reused; each later opening closes it
    // and binds the current parameters again.
    if (!m_query)
        m_query = std::make_unique<QueryDataset>(MainConnection(), Sql());
    m_query->close();
    Binden(*m_query, m_param);
    try {
        m_query->open();
    } catch (...) {
        // After a failed query the old rows would no longer match the parameters, so they are
        // removed. The exception still goes on to the caller.
        m_model.clear();
        spaltenZeigen();
        throw;
    }
    m_model.load(*m_query);
    spaltenZeigen();
    // A posting that is no longer in the result, for example after a change of period, also leads
    // to the first row.
    if (bnr == -1 || !m_grid->locate(QStringLiteral("BNR"), QVariant(qlonglong(bnr))))
        m_grid->goToFirstRow();
}

void TBuchungsListe::Schliessen()
{
    // There is no query yet if the list was never opened. Parameters and dataset are kept, so the
    // list can be opened again.
    if (m_query)
        m_query->close();
    m_model.clear();
    spaltenZeigen();
}

int TBuchungsListe::zeilen() const
{
    return m_model.rowCount();
}

std::optional<Zeile> TBuchungsListe::aktuelleZeile() const
{
    const int row = m_grid->currentSourceRow();
    // Covers both a grid without a focused row and an index beyond the rows of the model.
    if (row < 0 || row >= m_model.rowCount())
        return std::nullopt;
    Zeile z;
    z.bnr = int(db::toInt(m_model.value(row, QStringLiteral("BNR")), -1));
    const db::DbValue lbnr = m_model.value(row, QStringLiteral("LBNR"));
    // A NULL leaves `lbnr` without a value, and `BuchungLoeschen` decides by exactly that which
    // number it deletes under.
    if (!db::isNull(lbnr))
        z.lbnr = int(db::toInt(lbnr));
    z.ksollStr = db::toString(m_model.value(row, QStringLiteral("KSOLLSTR")));
    z.khabenStr = db::toString(m_model.value(row, QStringLiteral("KHABENSTR")));
    z.bemerkung = db::toString(m_model.value(row, QStringLiteral("BEMERKUNG")));
    z.betrag = Money::fromDecimal(db::toDecimal(m_model.value(row, QStringLiteral("BETRAG"))));
    return z;
}

void TBuchungsListe::PopupOeffnet()
{
    // Without a focused row the texts are made from a default `Zeile`. Entry 0, "Neue Buchung",
    // keeps its text.
    const Zeile z = aktuelleZeile().value_or(Zeile{});
    const PopupTexte t = PopupBeschriftung(z);
    m_items[1]->setText(t.aendern);
    m_items[2]->setText(t.loeschen);
    m_items[3]->setText(t.konto);
    m_items[4]->setText(t.gegenkonto);
    m_items[5]->setText(t.offenePosten);
    m_items[6]->setText(t.zahlungen);
}

void TBuchungsListe::BuchungAendern()
{
    const std::optional<Zeile> z = aktuelleZeile();
    if (!z)
        return;
    if (z->sammler()) {
        // A collector row carries the collector's number as its posting number.
        if (aufrufe.SammlerZeigen)
            aufrufe.SammlerZeigen(z->lbnr.value_or(z->bnr));
        return;
    }
    if (!aufrufe.EditBuchung)
        return;
    // −1 means that there is nothing to reload; another number is the posting to focus. The choice
    // has not changed, so `neuOeffnen` suffices and the parameters stay.
    const int neu = aufrufe.EditBuchung(z->bnr);
    if (neu != -1)
        neuOeffnen(neu, 1);
}

void TBuchungsListe::BuchungLoeschen()
{
    const std::optional<Zeile> z = aktuelleZeile();
    // Unlike changing, which returns silently without a row, deleting tells the user that nothing
    // is selected.
    if (m_model.rowCount() == 0 || !z) {
        MsgDlg(Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
               mtInformation, 0, mbOK);
        return;
    }
    if (!DM_2)
        return;
    bool geloescht = false;
    try {
        // A row with an LBNR is deleted under that number with the flag true, another one under
        // its BNR with the flag false.
        geloescht = z->lbnr ? DM_2->DeleteBuchung(*z->lbnr, true, z->betrag, false)
                            : DM_2->DeleteBuchung(z->bnr, false, z->betrag, false);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gelöscht werden."), e);
        return;
    }
    if (!geloescht)
        return;
    // The row that followed the deleted one (the one before it at the end of the list).
    const int row = m_grid->currentSourceRow();
    // Read before reopening, while the model still holds the deleted row. With rows 0 to 4,
    // deleting row 2 selects the posting of row 3, and deleting row 4 also that of row 3. If it
    // was the only row, −1 remains.
    int naechste = -1;
    if (row + 1 < m_model.rowCount())
        naechste = int(db::toInt(m_model.value(row + 1, QStringLiteral("BNR")), -1));
    else if (row > 0)
        naechste = int(db::toInt(m_model.value(row - 1, QStringLiteral("BNR")), -1));
    neuOeffnen(naechste, 1);
}

void TBuchungsListe::KontoSprung(int tag)
{
    const std::optional<Zeile> z = aktuelleZeile();
    if (!z || !Vars)
        return;
    BuchungSeiten seiten;
    try {
        // For a collector row, or a posting that is not found, `seiten` keeps its defaults, and
        // the jump is decided from the row itself.
        if (std::optional<BuchungSeiten> s = LeseSeiten(MainConnection(), z->bnr); s && !z->sammler())
            seiten = *s;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gelesen werden."), e);
        return;
    }
    // Qualified because the plain name would find this member function and not the one in the
    // namespace.
    const Sprung s = buchungsansicht::KontoSprung(tag, *z, seiten, Vars->GotoKNR);
    if (s.sammlerZeigen) {
        if (aufrufe.SammlerZeigen)
            aufrufe.SammlerZeigen(z->lbnr.value_or(z->bnr));
        return;
    }
    // `ExecuteGotoCommand` takes no arguments, so command and account have to be in the shared
    // state before it is called.
    Vars->GotoBefehl = s.befehl;
    Vars->GotoKNR = s.knr;
    if (aufrufe.ExecuteGotoCommand)
        aufrufe.ExecuteGotoCommand();
}

} // namespace kovaro
