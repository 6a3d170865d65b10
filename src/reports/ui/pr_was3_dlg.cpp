/*
 * Lets the user choose among stored layouts for up to four sheets and manage those layouts.
 * Vorbereiten sets the kind names, opens one layout list per panel and fills the combos; Execute
 * then runs the dialog, and the print and preview clicks go through CollectBerichte before closing
 * with their result code. Panels are numbered k = 1..4 in the methods but 0..3 in the arrays. Each
 * combo mirrors the rows of its list by position, so every change to a list must be followed by
 * fuelleCombo.
 */
#include "reports/ui/pr_was3_dlg.h"

#include "foundation/haus_auswahl.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "reports/layout_designer.h"
#include "reports/pr_was3.h"
#include "reports/qrreport_store.h"
#include "reports/ui/qrd_neu_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// A combo whose Enter moves on to the next control.
class EnterCombo : public QComboBox
{
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // The event ends here and does not reach the dialog's own handling of Enter.
            focusNextChild();
            return;
        }
        QComboBox::keyPressEvent(e);
    }
};

} // namespace

TPrWas3Dlg::TPrWas3Dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wählen Sie einen oder mehrere Berichte"));
    auto* root = new QVBoxLayout(this);
    for (int k = 1; k <= 4; ++k) {
        const size_t i = size_t(k - 1);
        m_listen[i] = std::make_unique<reports::ReportLayoutList>(Main_DM->IBDatabaseBerichte);
        // Created without a parent; adding it to the root layout below makes the dialog its owner.
        // The controls inside pass to the group box in the same way.
        Panel[i] = new QGroupBox;
        auto* row = new QHBoxLayout(Panel[i]);
        CheckBox[i] = new QCheckBox;
        CheckBox[i]->setMinimumWidth(200);
        Combo[i] = new EnterCombo;
        Combo[i]->setMinimumWidth(260);
        BerichtBtn[i] = new QToolButton;
        BerichtBtn[i]->setText(QStringLiteral("&Bericht"));
        BerichtBtn[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(CheckBox[i]);
        row->addWidget(Combo[i], 1);
        row->addWidget(BerichtBtn[i]);
        root->addWidget(Panel[i]);
        auto* menu = new QMenu(BerichtBtn[i]);
        menu->addAction(QStringLiteral("&Neu"), this, [this, k] { NewBericht(k); });
        menu->addAction(QStringLiteral("&Bearbeiten"), this, [this, k] { EditBericht(k); });
        menu->addAction(QStringLiteral("&Umbenennen"), this, [this, k] { RenameBericht(k); });
        menu->addAction(QStringLiteral("&Löschen"), this, [this, k] { mLoeschen(k); });
        connect(BerichtBtn[i], &QToolButton::clicked, this, [this, menu, i] {
            menu->popup(BerichtBtn[i]->mapToGlobal(QPoint(0, BerichtBtn[i]->height())));
        });
    }
    auto* knoepfe = new QHBoxLayout;
    DruckenBtn = new QPushButton(QStringLiteral("&Drucken"));
    VorschauBtn = new QPushButton(QStringLiteral("&Vorschau"));
    AbbruchBtn = new QPushButton(QStringLiteral("&Abbruch"));
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe"));
    for (QPushButton* b : {DruckenBtn, VorschauBtn, AbbruchBtn, hilfe}) {
        // No button becomes the default, so Enter in a field cannot start a print or close the
        // dialog.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    root->addLayout(knoepfe);
    connect(DruckenBtn, &QPushButton::clicked, this, &TPrWas3Dlg::DruckenClick);
    connect(VorschauBtn, &QPushButton::clicked, this, &TPrWas3Dlg::VorschauClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &TPrWas3Dlg::AbbruchClick);
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(179); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this, [this] { DruckenClick(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), this, [this] { VorschauClick(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this, [this] { AbbruchClick(); });
    new QShortcut(QKeySequence(Qt::Key_F1), this, [] { showHelpTopic(179); });

    // The name and source number are handed back only after a confirmed dialog, so on cancel the
    // caller's values stay untouched.
    NeuFragen = [this](const std::vector<reports::StoredLayout>& layouts, int64_t aktNr, QString& name, int64_t& quelle) {
        TQRDNeuDlg neu(this);
        if (!neu.Execute(layouts, aktNr))
            return false;
        name = neu.Name();
        quelle = neu.QuellNr;
        return true;
    };
    NameFragen = [this](const QString& vorgabe) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Name des Berichts"), QStringLiteral("Neuer Name:"),
                                                QLineEdit::Normal, vorgabe, &ok);
        // Cancelling gives no value, while confirming an empty field gives an empty string.
        // RenameBericht treats the two differently: it leaves silently or shows a message.
        return ok ? std::optional(t) : std::nullopt;
    };
    setFixedSize(sizeHint().expandedTo(QSize(600, 0)));
}

TPrWas3Dlg::~TPrWas3Dlg() = default;

void TPrWas3Dlg::Vorbereiten(const QString& name, int modus, std::optional<int> hausArt)
{
    m_name = name;
    m_modus = modus;
    const reports::PrWas3Panels p = reports::prWas3Panels(modus, hausArt.value_or(Vars->Auswahl().Kontext().hausArt()));
    for (size_t i = 0; i < 4; ++i) {
        Panel[i]->setVisible(p.sichtbar[i]);
        CheckBox[i]->setText(p.titel[i]);
        // Each preparation starts with only the first sheet ticked; ticks from an earlier call are
        // dropped.
        CheckBox[i]->setChecked(i == 0);
        // A hidden sheet is never run, even when it was ticked.
        if (!p.sichtbar[i])
            CheckBox[i]->setChecked(false);
    }
    // Must run before the remembered positions are applied, because fuelleCombo checks an index
    // against the rows loaded here.
    LoadBerichte();
    for (int k = 1; k <= 4; ++k)
        fuelleCombo(k, Vars ? Vars->ReadQRDIdx(reports::prWas3Typ(m_name, k)) : 0);
    // Sized again because hidden panels no longer count in the size hint. The width is at least
    // 600: a hint of 540 x 180 becomes 600 x 180.
    setFixedSize(sizeHint().expandedTo(QSize(600, 0)));
}

int TPrWas3Dlg::Execute(const QString& name, int modus, std::optional<int> hausArt)
{
    Vorbereiten(name, modus, hausArt);
    Ergebnis = exec();
    // Closing the window without a button, for example with Esc, makes exec return 0, which is
    // turned into the cancel code 2.
    if (Ergebnis != 6 && Ergebnis != 1)
        Ergebnis = 2;
    // Runs after a cancel too, so the layouts picked last are remembered in any case.
    speichereWahl();
    return Ergebnis;
}

void TPrWas3Dlg::speichereWahl()
{
    if (!Vars)
        return;
    for (int k = 1; k <= 4; ++k)
        if (Combo[size_t(k - 1)]->currentIndex() >= 0)
            Vars->WriteQRDIdx(reports::prWas3Typ(m_name, k), Combo[size_t(k - 1)]->currentIndex());
}

QString TPrWas3Dlg::berichtNr(int panel) const
{
    switch (panel) {
    case 1: return BerichtNr1;
    case 2: return BerichtNr2;
    case 3: return BerichtNr3;
    case 4: return BerichtNr4;
    default: return {};
    }
}

void TPrWas3Dlg::LoadBerichte()
{
    for (int k = 1; k <= 4; ++k) {
        // Caught per kind, so a list that fails to open is closed and reported while the others
        // still load.
        try {
            liste(k).open(reports::prWas3Typ(m_name, k));
        } catch (const std::exception& e) {
            liste(k).close();
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        }
        // Keeps the current position on a reload; Vorbereiten replaces it afterwards with the
        // remembered one.
        fuelleCombo(k, Combo[size_t(k - 1)]->currentIndex());
    }
}

void TPrWas3Dlg::fuelleCombo(int k, int index)
{
    QComboBox* c = Combo[size_t(k - 1)];
    // Clearing and refilling change the current index several times; blocking keeps these steps
    // from going out as selections.
    const QSignalBlocker block(c);
    c->clear();
    for (const reports::StoredLayout& l : liste(k).rows())
        c->addItem(l.name, QVariant(qlonglong(l.nr)));
    // A remembered index beyond the list leaves the sheet without a layout.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

// Returns the layout selected in combo k and makes it current in its list, or null without a valid
// selection. The pointer refers into the list's own rows, so callers that go on to change the list
// copy the entry first.
const reports::StoredLayout* TPrWas3Dlg::aktLayout(int k)
{
    const int i = Combo[size_t(k - 1)]->currentIndex();
    const auto& rows = liste(k).rows();
    if (i < 0 || i >= int(rows.size()))
        return nullptr;
    liste(k).setCurrent(i);
    return &rows[size_t(i)];
}

bool TPrWas3Dlg::CollectBerichte()
{
    std::array<reports::PrWas3Wahl, 4> wahl;
    for (int k = 1; k <= 4; ++k) {
        const size_t i = size_t(k - 1);
        wahl[i].angehakt = CheckBox[i]->isChecked();
        // isHidden asks for the panel's own flag, so collecting also works after Vorbereiten
        // alone, when the dialog is not shown.
        wahl[i].sichtbar = !Panel[i]->isHidden();
        if (const reports::StoredLayout* l = aktLayout(k))
            wahl[i].nr = int(l->nr);
    }
    const auto nummern = reports::prWas3Sammeln(wahl);
    if (!nummern) {
        MsgDlg(QStringLiteral("Bitte einen Bericht auswählen."), mtInformation, 0, mbOK);
        return false;
    }
    // Reached only with a valid choice; after the message above, the numbers of an earlier call
    // remain.
    BerichtNr1 = (*nummern)[0];
    BerichtNr2 = (*nummern)[1];
    BerichtNr3 = (*nummern)[2];
    BerichtNr4 = (*nummern)[3];
    return true;
}

void TPrWas3Dlg::DruckenClick()
{
    if (CollectBerichte())
        done(6);
}

void TPrWas3Dlg::VorschauClick()
{
    if (CollectBerichte())
        done(1);
}

void TPrWas3Dlg::AbbruchClick()
{
    done(2);
}

// Returns true when the action must stop, after telling the user why. That covers shipped layouts
// and also a panel without a selection.
bool TPrWas3Dlg::geschuetzt(int k)
{
    const reports::StoredLayout* l = aktLayout(k);
    if (l && !reports::isShippedReport(int(l->nr)))
        return false;
    MsgDlg(reports::shippedReportMessage(), mtInformation, 0, mbOK);
    return true;
}

void TPrWas3Dlg::NewBericht(int k)
{
    const reports::StoredLayout* l = aktLayout(k);
    if (!l) {
        MsgDlg(QStringLiteral("Die Berichtedatenbank ist beschädigt."), mtWarning, 0, mbOK);
        return;
    }
    QString name;
    // The current layout is the suggested source; NeuFragen may replace it with another one from
    // the list.
    int64_t quelle = l->nr;
    if (!NeuFragen(liste(k).rows(), l->nr, name, quelle))
        return;
    try {
        // The source text is read first, so a failed read adds no new entry.
        const QString text = liste(k).layoutText(quelle);
        liste(k).append(name, text);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return;
    }
    // Selects the last row as the new layout: with 5 rows after the append, index 4. EditBericht
    // then works on this selection.
    fuelleCombo(k, int(liste(k).rows().size()) - 1);
    EditBericht(k);
}

void TPrWas3Dlg::EditBericht(int k)
{
    const reports::StoredLayout* l = aktLayout(k);
    if (!l) {
        MsgDlg(QStringLiteral("Kein Bericht vorhanden bzw. ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    if (geschuetzt(k))
        return;
    const reports::LayoutDesigner& designer = reports::layoutDesigner();
    // The designer is a callable that may be empty; calling it unchecked would fail.
    if (!designer) {
        MsgDlg(QStringLiteral("Noch nicht verfügbar"), mtInformation, 0, mbOK);
        return;
    }
    // A copy, so the number and name used below do not depend on the list's rows while the
    // designer runs.
    const reports::StoredLayout layout = *l;
    try {
        QString text = liste(k).layoutText(layout.nr);
        // The data sheets' label "HAUS" names the current house.
        reports::BerichtKopf kopf;
        kopf.haus = Vars ? Vars->AktHausText : QString();
        // The designer works on the local text, which is stored only when it returns true;
        // otherwise the saved layout stays unchanged.
        if (designer(text, layout.name + QStringLiteral("   Bericht: ") + QString::number(layout.nr), kopf))
            liste(k).setLayoutText(layout.nr, text);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

void TPrWas3Dlg::RenameBericht(int k)
{
    const reports::StoredLayout* l = aktLayout(k);
    if (!l) {
        TaskDialog(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), QString(), QString(), tkInformation,
                   mbOK);
        return;
    }
    if (geschuetzt(k))
        return;
    const reports::StoredLayout layout = *l;
    const std::optional<QString> name = NameFragen(layout.name);
    if (!name)
        return;
    if (name->isEmpty()) {
        MsgDlg(QStringLiteral("Es wurde kein neuer Name eingegeben. Der Bericht wurde nicht umbenannt."), mtInformation, 0,
               mbOK);
        return;
    }
    // Noted before the rename so that the refill selects the same row again. The refill also runs
    // after an error, which brings the combo back in line with the list.
    const int index = Combo[size_t(k - 1)]->currentIndex();
    try {
        liste(k).rename(layout.nr, *name);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    fuelleCombo(k, index);
}

void TPrWas3Dlg::mLoeschen(int k)
{
    if (geschuetzt(k))
        return;
    // The dereference relies on the check above: geschuetzt returns false only when a layout is
    // selected.
    const reports::StoredLayout layout = *aktLayout(k);
    if (MsgDlg(QStringLiteral("Wollen Sie den Bericht \"%1\" wirklich löschen?").arg(layout.name), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    const int index = Combo[size_t(k - 1)]->currentIndex();
    try {
        liste(k).remove(layout.nr);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    const int anzahl = int(liste(k).rows().size());
    // Selects the entry that moved up, or the new last one. Deleting index 4 of 5 leaves 4 rows
    // and selects 3; deleting index 1 keeps 1; deleting the only row gives -1, no selection.
    fuelleCombo(k, index < anzahl ? index : anzahl - 1);
}

} // namespace kovaro
