/*
 * Shows the credits and back payments of one house on two pages and lets the user post, delete or
 * print them. Execute either runs FormShow and the modal loop, or fills the house list and prints
 * without a window. The chosen house goes from the combo box through AktHaus into RefreshListen,
 * which reopens both datasets, loads the page models and writes totals, period and counts. Posting
 * passes the inputs gathered by vorgaben to the core in m_kern and then reloads. The datasets live
 * in the global DM_2, not in the dialog, so they are closed when it ends.
 */
#include "payments/ui/nk_gut_nz_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

using Bereich = NKGutNaSollstellung::Bereich;
using Auswahl = NKGutNaSollstellung::Auswahl;

// The currency symbol is appended to the mask itself, so a single FormatFloat call yields the
// grouped number, two decimals and the symbol.
QString nkGutNzBetrag(Money betrag)
{
    return FormatFloat(QStringLiteral("#,##0.00 ") + Vars->GeldSymbol, betrag.toDecimal());
}

/// A push button whose menu drops down under it.
QPushButton* nkGutNzMenuKnopf(QWidget* parent, const QString& text, const QString& name,
                              const std::vector<std::pair<QString, std::function<void()>>>& eintraege)
{
    auto* knopf = new QPushButton(text, parent);
    knopf->setObjectName(name);
    // setMenu does not take ownership of the menu, so the button has to be its parent for the two
    // to be destroyed together.
    auto* menu = new QMenu(knopf);
    // The button is the context object of the connections: once it is destroyed, the stored
    // actions, which capture the dialog, can no longer be called through them.
    for (const auto& [titel, aktion] : eintraege)
        QObject::connect(menu->addAction(titel), &QAction::triggered, knopf, aktion);
    knopf->setMenu(menu);
    return knopf;
}

} // namespace

// Builds the controls but reads no lists; those are opened by FormShow or, in print-only mode, by
// PrintBtnClick. MainConnection, DM_2, U1_DM and Vars must already be set up, because the
// constructor dereferences the data modules and Vars at once.
TNKGUTNzDlg::TNKGUTNzDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NKGUTNzDlg"));
    setWindowTitle(QStringLiteral("Nachzahlungen/Guthaben"));
    m_kern = std::make_unique<NKGutNaSollstellung>(MainConnection(), *DM_2, *U1_DM);
    // This is just the starting value. A caller may overwrite Haus between construction and
    // Execute, since the combo box is filled from it only there.
    Haus = Vars->AktObjekt;

    auto* root = new QVBoxLayout(this);
    root->addWidget(buildKopf());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildSeite(SeiteNachzahlungen), QStringLiteral("Nachzahlungen"));
    PageControl->addTab(buildSeite(SeiteGuthaben), QStringLiteral("Guthaben"));
    root->addWidget(PageControl, 1);

    auto* buttons = new QHBoxLayout;
    PrintBtn = AddDialogButton(this, buttons, QStringLiteral("&Drucken"), QStringLiteral("PrintBtn"));
    buttons->addStretch();
    CloseBtn = AddDialogButton(this, buttons, QStringLiteral("&Schließen"), QStringLiteral("CloseBtn"));
    AddHelpButton(this, buttons, 60);
    root->addLayout(buttons);
    QLabel* panels[2] = {};
    // statusPanels fills the array, and the order counts: slot 0 becomes the back-payment count
    // and slot 1 the credit count that RefreshListen writes.
    root->addLayout(statusPanels(this, panels, 2));
    StatusNachzahlungen = panels[0];
    StatusGuthaben = panels[1];
    connect(PrintBtn, &QPushButton::clicked, this, &TNKGUTNzDlg::PrintBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);

    // The default can be replaced by another callable before printing. PrintBtnClick tests it
    // first, so an empty function skips the report.
    Drucken = BerichtWaehlenUndDrucken;
    ApplyLookAndFeel(this);
    setMinimumSize(990, 720);
    setMaximumSize(2048, 2048);
}

// Closes the shared datasets once more for a dialog that was created and filled without going
// through Execute or FormClose.
TNKGUTNzDlg::~TNKGUTNzDlg()
{
    DM_2->NKNachzIBDataSet.close();
    DM_2->NKGuthIBDataSet.close();
}

QWidget* TNKGUTNzDlg::buildKopf()
{
    auto* kopf = new QWidget(this);
    auto* grid = new QGridLayout(kopf);
    grid->setContentsMargins(0, 0, 0, 0);
    HausCBox = new QComboBox(kopf);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(420);
    HausSpeedButton = new QToolButton(kopf);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setText(QStringLiteral("..."));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    cbAbrISTVZ = new QCheckBox(kopf);
    cbAbrISTVZ->setObjectName(QStringLiteral("cbAbrISTVZ"));
    grid->addWidget(new QLabel(QStringLiteral("Haus:"), kopf), 0, 0);
    grid->addWidget(HausCBox, 0, 1);
    grid->addWidget(HausSpeedButton, 0, 2);
    grid->addWidget(cbAbrISTVZ, 1, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so FormShow can fill
    // the box and set its index without triggering a reload here.
    connect(HausCBox, &QComboBox::activated, this, [this] {
        ladeHaus(false);
        RefreshListen();
    });
    // The reload is called explicitly because an index set by code does not emit activated. If the
    // house selection returns false, the lists stay as they are.
    connect(HausSpeedButton, &QToolButton::clicked, this, [this] {
        if (PickHausForCombo(HausCBox)) {
            ladeHaus(false);
            RefreshListen();
        }
    });
    return kopf;
}

// Builds one page and stores its controls in Seiten at the index given by the enum value, so
// Seite, Seiten and m_modelle must keep the same numbering (0 back payments, 1 credits). Both
// pages share the layout and differ in button actions, object names and the caption of the amount
// column.
QWidget* TNKGUTNzDlg::buildSeite(Seite seite)
{
    const bool guthaben = seite == SeiteGuthaben;
    SeitenFelder& f = Seiten[size_t(seite)];
    auto* w = new QWidget(this);
    auto* box = new QVBoxLayout(w);

    auto* oben = new QHBoxLayout;
    auto* summen = new QGroupBox(w);
    auto* sg = new QGridLayout(summen);
    // Makes a right-aligned value label so that the three amounts line up under each other. Both
    // pages use the same object names for them, so a lookup by name has to start from the page,
    // not from the dialog.
    const auto wert = [summen](const QString& name) {
        auto* l = new QLabel(summen);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(130);
        return l;
    };
    f.NachzahlungenWert = wert(QStringLiteral("NachzahlungenWert"));
    f.GuthabenWert = wert(QStringLiteral("GuthabenWert"));
    f.GesamtWert = wert(QStringLiteral("GesamtWert"));
    sg->addWidget(new QLabel(QStringLiteral("Nachzahlungen:"), summen), 0, 0);
    sg->addWidget(f.NachzahlungenWert, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Guthaben:"), summen), 1, 0);
    sg->addWidget(f.GuthabenWert, 1, 1);
    auto* gesamt = new QLabel(QStringLiteral("Gesamt:"), summen);
    // The bold font is derived from the label's own font and reused for the total and, further
    // down, for the period line.
    QFont fett = gesamt->font();
    fett.setBold(true);
    gesamt->setFont(fett);
    f.GesamtWert->setFont(fett);
    sg->addWidget(gesamt, 2, 0);
    sg->addWidget(f.GesamtWert, 2, 1);
    oben->addWidget(summen);

    auto* eingaben = new QGridLayout;
    f.Zeitraum = new QLabel(w);
    f.Zeitraum->setObjectName(QStringLiteral("Zeitraum"));
    f.Zeitraum->setFont(fett);
    f.Datum = new TDatumEdit(w);
    f.Datum->setObjectName(QStringLiteral("Datum"));
    f.Datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    f.Datum->setCalendarPopup(true);
    f.Datum->setMinimumWidth(120);
    f.Text = new QLineEdit(w);
    f.Text->setObjectName(QStringLiteral("Text"));
    f.Text->setMaxLength(40);
    f.Text->setMinimumWidth(260);
    eingaben->addWidget(f.Zeitraum, 0, 0, 1, 3);
    eingaben->addWidget(new QLabel(QStringLiteral("Datum:"), w), 1, 0);
    eingaben->addWidget(f.Datum, 1, 1);
    eingaben->addWidget(new QLabel(QStringLiteral("(Sollstellungsdatum)"), w), 1, 2);
    eingaben->addWidget(new QLabel(QStringLiteral("Sollstellung-Text:"), w), 2, 0);
    eingaben->addWidget(f.Text, 2, 1);
    eingaben->addWidget(new QLabel(QStringLiteral("+ Name"), w), 2, 2);
    eingaben->setColumnStretch(3, 1);
    oben->addLayout(eingaben, 1);

    auto* knoepfe = new QVBoxLayout;
    // The menu entries differ just in the Bereich they pass on. The two pages need separate
    // branches because they call different posting methods.
    if (guthaben)
        f.SollBtn = nkGutNzMenuKnopf(w, QStringLiteral("&Sollstellen"), QStringLiteral("SollBtnGuthaben"),
                                     {{QStringLiteral("Nicht Sollgestellte"), [this] { GuthabenSollstellen(Bereich::NichtSollgestellte); }},
                                      {QStringLiteral("Sollgestellte"), [this] { GuthabenSollstellen(Bereich::Sollgestellte); }},
                                      {QStringLiteral("Alle"), [this] { GuthabenSollstellen(Bereich::Alle); }}});
    else
        f.SollBtn = nkGutNzMenuKnopf(w, QStringLiteral("&Sollstellen"), QStringLiteral("SollBtnNachzahlungen"),
                                     {{QStringLiteral("Nicht Sollgestellte"), [this] { NachzahlungenSollstellen(Bereich::NichtSollgestellte); }},
                                      {QStringLiteral("Sollgestellte"), [this] { NachzahlungenSollstellen(Bereich::Sollgestellte); }},
                                      {QStringLiteral("Alle"), [this] { NachzahlungenSollstellen(Bereich::Alle); }}});
    // Returns a closure for one selection kind. Seite and Auswahl are captured by value because
    // the menu calls it long after buildSeite has returned.
    const auto loeschen = [this, seite](Auswahl a) { return [this, seite, a] { Loeschen(seite, a); }; };
    f.LoeschBtn = nkGutNzMenuKnopf(w, QStringLiteral("&Löschen"), guthaben ? QStringLiteral("LoeschBtnGuthaben") : QStringLiteral("LoeschBtnNachzahlungen"),
                                   {{QStringLiteral("Markierte Auswahl"), loeschen(Auswahl::Markierte)},
                                    {QStringLiteral("Nicht Sollgestellte"), loeschen(Auswahl::NichtSollgestellte)},
                                    {QStringLiteral("Sollgestellte"), loeschen(Auswahl::Sollgestellte)},
                                    {QStringLiteral("Bewohner"), loeschen(Auswahl::Bewohner)},
                                    {QStringLiteral("Eigentümer"), loeschen(Auswahl::Eigentuemer)},
                                    {QStringLiteral("Alle"), loeschen(Auswahl::Alle)}});
    f.SollBtn->setMinimumWidth(130);
    f.LoeschBtn->setMinimumWidth(130);
    knoepfe->addWidget(f.SollBtn);
    knoepfe->addWidget(f.LoeschBtn);
    knoepfe->addStretch();
    oben->addLayout(knoepfe);
    box->addLayout(oben);

    // The model is a member of the dialog, so the reference and the pointer given to the grid stay
    // valid after this method. RefreshListen later loads rows into this same object.
    DatasetTableModel& model = m_modelle[size_t(seite)];
    // These are field names of the page's query, so the SQL set in RefreshListen has to deliver
    // them. markiert also reads KNR and LFD, which are not shown as columns.
    model.setFields({QStringLiteral("KNRSTR"), QStringLiteral("KBEZ"), QStringLiteral("ABRVON"), QStringLiteral("ABRBIS"),
                     QStringLiteral("GESERG"), QStringLiteral("STATUS")});
    model.setCaption(QStringLiteral("KNRSTR"), QStringLiteral("Konto"));
    model.setCaption(QStringLiteral("KBEZ"), QStringLiteral("Name"));
    model.setCaption(QStringLiteral("ABRVON"), QStringLiteral("Von"));
    model.setCaption(QStringLiteral("ABRBIS"), QStringLiteral("Bis"));
    model.setCaption(QStringLiteral("GESERG"), guthaben ? QStringLiteral("Guthaben") : QStringLiteral("Nachzahlung"));
    model.setCaption(QStringLiteral("STATUS"), QStringLiteral("Status"));
    f.Grid = new DataGrid(w);
    f.Grid->setObjectName(guthaben ? QStringLiteral("GridGuthaben") : QStringLiteral("GridNachzahlungen"));
    f.Grid->setModel(&model);
    f.Grid->setGroupBoxVisible(false);
    box->addWidget(f.Grid, 1);

    // Both pages' dates stay equal: leaving one copies its date into the other.
    connect(f.Datum, &QDateEdit::editingFinished, this, [this, seite] {
        // 1 - seite is the other page: 1 - 0 = 1 and 1 - 1 = 0. setDate does not emit
        // editingFinished, so the copy does not bounce back.
        Seiten[size_t(1 - seite)].Datum->setDate(Seiten[size_t(seite)].Datum->date());
    });
    return w;
}

// Translates the combo index into a house number through m_haeuser, which must run parallel to the
// combo entries. With nothing selected (index -1) or an index past the end it falls back to the
// preset Haus, which print-only mode depends on.
int TNKGUTNzDlg::AktHaus() const
{
    const int i = HausCBox->currentIndex();
    return i >= 0 && i < m_haeuser.size() ? m_haeuser[i] : Haus;
}

// Returns the shared dataset itself, not a copy: opening it, closing it or moving its current row
// affects other users of DM_2 as well.
QueryDataset& TNKGUTNzDlg::liste(Seite seite) const
{
    return seite == SeiteGuthaben ? DM_2->NKGuthIBDataSet : DM_2->NKNachzIBDataSet;
}

// Reads the house and, when einstellungen is true, also its statement settings. FormShow passes
// true; the handlers for a change of house pass false and leave after the read.
void TNKGUTNzDlg::ladeHaus(bool einstellungen)
{
    std::optional<HausKontext> haus;
    try {
        haus = HausKontext::laden(MainConnection(), AktHaus());
    } catch (const std::exception& e) {
        // After a failed read haus stays empty and the method goes on, which is why the text
        // selection below tests haus before using it.
        Vars->ShowDbError(QStringLiteral("Das Haus konnte nicht gelesen werden."), e);
    }
    if (!einstellungen)
        return;
    const IniFile ini = kovaIni();
    const QString onr = QString::number(AktHaus());
    // The settings are kept per house by adding the house number to the key: house 12 reads
    // ISTVZ12 and BKHK12. A missing entry counts as 1, so settlement is on by default.
    const bool istVZ = ini.ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("ISTVZ") + onr, 1) == 1;
    m_bkhk = ini.ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("BKHK") + onr, 1);
    cbAbrISTVZ->setChecked(istVZ);
    // When the setting is off, the box is hidden and also unchecked, so vorgaben passes false to
    // the core for it.
    cbAbrISTVZ->setVisible(istVZ);
    // The order of the tests matters: house kind 1 gives "Hausgeld" whatever m_bkhk holds.
    // Otherwise 2 and 3 pick one cost type, and other values, such as the default 1, name both.
    const QString was = haus && haus->hausArt() == 1 ? QStringLiteral("Hausgeld")
                        : m_bkhk == 2           ? QStringLiteral("Betriebskosten")
                        : m_bkhk == 3           ? QStringLiteral("Heizkosten")
                                                : QStringLiteral("Betriebs- und Heizkosten");
    cbAbrISTVZ->setText(QStringLiteral("Abrechnung IST-VZ: OP für ") + was +
                        QStringLiteral(" verrechnen, da als Guthaben/Nachzahlung sollgestellt"));
}

// The order is fixed by what each step reads: the house list must be filled and its index set
// before ladeHaus and RefreshListen, because both ask AktHaus for the house.
void TNKGUTNzDlg::FormShow()
{
    RestoreFormBounds(QStringLiteral("NKGUTNzDlg"), this);
    QStringList zeilen;
    // A copy is handed over, so Haus keeps the caller's preset whatever FillHausList does with its
    // argument.
    int akt = Haus;
    const int index = DM_2->FillHausList(zeilen, akt, -1, &m_haeuser);
    HausCBox->clear();
    HausCBox->addItems(zeilen);
    const int vorgegeben = int(m_haeuser.indexOf(Haus));
    // The preset house wins if it is in the list; if indexOf gives -1, the index suggested by
    // FillHausList is used.
    HausCBox->setCurrentIndex(vorgegeben >= 0 ? vorgegeben : index);
    ladeHaus(true);

    const IniFile ini = kovaIni();
    Seiten[SeiteNachzahlungen].Text->setText(
        ini.ReadString(QStringLiteral("GUTNACH"), QStringLiteral("NZTEXT"), QStringLiteral("Nachz. aus Abr.")));
    Seiten[SeiteGuthaben].Text->setText(ini.ReadString(QStringLiteral("GUTNACH"), QStringLiteral("GHTEXT"), QStringLiteral("Guth. aus Abr.")));
    // Both pages start with the same date, which the editingFinished handlers then keep equal.
    for (SeitenFelder& f : Seiten)
        f.Datum->setDate(QDate::currentDate());
    RefreshListen();
}

// Reloads both pages for the current house, and is also the common last step after posting and
// deleting. After a read error it still rewrites the labels, using whatever s holds by then.
void TNKGUTNzDlg::RefreshListen()
{
    const int onr = AktHaus();
    NKGutNaSollstellung::Summen s;
    try {
        for (Seite seite : {SeiteNachzahlungen, SeiteGuthaben}) {
            QueryDataset& ds = liste(seite);
            ds.close();
            // The statement is set again on each refresh because PrintBtnClick temporarily puts
            // its own SQL into the back-payment dataset. The dataset is closed first, and the
            // parameter follows the SQL it belongs to.
            ds.setSql(seite == SeiteGuthaben ? NKGutNaSollstellung::GuthabenSql() : NKGutNaSollstellung::NachzahlungenSql());
            ds.setParam(QStringLiteral("IONR"), int64_t(onr));
            ds.open();
            m_modelle[size_t(seite)].load(ds);
        }
        s = m_kern->LeseSummen(onr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Guthaben und Nachzahlungen konnten nicht gelesen werden."), e);
    }
    const QString zeitraum = NKGutNaSollstellung::ZeitraumText(s.von, s.bis);
    for (Seite seite : {SeiteNachzahlungen, SeiteGuthaben}) {
        SeitenFelder& f = Seiten[size_t(seite)];
        f.NachzahlungenWert->setText(nkGutNzBetrag(s.nachzahlungen));
        f.GuthabenWert->setText(nkGutNzBetrag(s.guthaben));
        f.GesamtWert->setText(nkGutNzBetrag(s.gesamt));
        // The period is blanked on a page without entries. With 3 back payments and 0 credits, the
        // first page shows it and the second does not, while both show the same three totals.
        const bool leer = seite == SeiteGuthaben ? s.anzahlGuthaben == 0 : s.anzahlNachzahlungen == 0;
        f.Zeitraum->setText(leer ? QString() : zeitraum);
        f.Grid->view()->resizeColumnsToContents();
    }
    StatusNachzahlungen->setText(QStringLiteral(" Nachzahlungen: ") + QString::number(s.anzahlNachzahlungen));
    StatusGuthaben->setText(QStringLiteral(" Guthaben: ") + QString::number(s.anzahlGuthaben));
    // Appears just when both counts are zero; a house with entries on one page alone gets no
    // message.
    if (s.anzahlNachzahlungen == 0 && s.anzahlGuthaben == 0)
        MsgDlg(QStringLiteral("Für das ausgewählte Haus wurde keine Abrechnung durchgeführt. Es sind keine Guthaben/Nachzahlungen "
                              "vorhanden."),
               mtInformation, 0, mbOK);
}

// Takes a snapshot of the inputs for one posting run, so the core needs no access to the controls.
// The text is trimmed here, while FormClose saves it as typed.
NKGutNaVorgaben TNKGUTNzDlg::vorgaben(Seite seite) const
{
    NKGutNaVorgaben v;
    v.datum = Seiten[size_t(seite)].Datum->date();
    v.text = Seiten[size_t(seite)].Text->text().trimmed();
    v.istVZVerrechnen = cbAbrISTVZ->isChecked();
    v.bkhk = m_bkhk;
    v.land = Vars->Land;
    // Slots 1 to 8 are filled and slot 0 is left alone. The rates are turned from fractions into
    // percent: 0.19 becomes 19.
    for (size_t n = 1; n <= 8; ++n)
        v.mwstProzent[n] = Vars->MwstSatz[n] * 100;
    v.waehrung = Vars->GeldSymbol;
    return v;
}

// Copies the values of the current grid row, or returns nothing if no row is current. As a side
// effect it moves the current row of the shared dataset.
std::optional<TNKGUTNzDlg::Markiert> TNKGUTNzDlg::markiert(Seite seite) const
{
    // The source row is an index into the model, and it is used for the dataset as well. That
    // works as long as model and dataset hold the same rows in the same order, so reopening one
    // requires loading the other.
    const int row = Seiten[size_t(seite)].Grid->currentSourceRow();
    const DatasetTableModel& m = m_modelle[size_t(seite)];
    if (row < 0 || row >= m.rowCount())
        return std::nullopt;
    QueryDataset& ds = liste(seite);
    ds.setCurrentRow(row);
    return Markiert{int(db::toInt(ds.fieldValue(QStringLiteral("KNR")))), db::toString(ds.fieldValue(QStringLiteral("KBEZ"))).trimmed(),
                    int(db::toInt(ds.fieldValue(QStringLiteral("STATUS")), 0)), int(db::toInt(ds.fieldValue(QStringLiteral("LFD")), 0))};
}

// Wraps a posting: an exception is shown to the user instead of leaving the slot, and the lists
// are reloaded after success and after a caught error alike.
void TNKGUTNzDlg::ausfuehren(const std::function<void()>& aktion)
{
    try {
        aktion();
    } catch (const std::exception& e) {
        // The unit of work was rolled back: nothing of the action stays posted.
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht durchgeführt werden. Es wurde nichts gebucht."), e);
    }
    RefreshListen();
}

void TNKGUTNzDlg::NachzahlungenSollstellen(Bereich bereich)
{
    // Read before the action starts: the result is a copy, so it stays valid even if the dataset
    // is reopened. Without a current row the core receives no status.
    const std::optional<Markiert> m = markiert(SeiteNachzahlungen);
    ausfuehren([&] {
        (void)m_kern->NachzahlungenSollstellen(AktHaus(), bereich, m ? std::optional<int>(m->status) : std::nullopt,
                                               vorgaben(SeiteNachzahlungen));
    });
}

void TNKGUTNzDlg::GuthabenSollstellen(Bereich bereich)
{
    // Unlike back payments, credits are posted without the status of the current row.
    ausfuehren([&] { (void)m_kern->GuthabenSollstellen(AktHaus(), bereich, vorgaben(SeiteGuthaben)); });
}

// Passes account, name and row number of the current row along with the selection kind; without a
// current row both optionals are empty. A false result leaves the lists untouched, while success
// or a caught error leads to a reload.
void TNKGUTNzDlg::Loeschen(Seite seite, Auswahl auswahl)
{
    const std::optional<Markiert> m = markiert(seite);
    try {
        if (!m_kern->Loeschen(AktHaus(), seite == SeiteGuthaben, auswahl,
                              m ? std::optional<std::pair<int, QString>>(std::pair{m->knr, m->name}) : std::nullopt,
                              m ? std::optional<int>(m->lfd) : std::nullopt))
            return;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Einträge konnten nicht gelöscht werden."), e);
    }
    RefreshListen();
}

// Borrows the back-payment dataset for the print statement and afterwards gives it back its own
// SQL. The totals are read afresh, so printing also works in print-only mode, where RefreshListen
// has not run.
void TNKGUTNzDlg::PrintBtnClick()
{
    const int onr = AktHaus();
    NKGutNaSollstellung::Summen s;
    reports::BerichtKopf kopf;
    try {
        s = m_kern->LeseSummen(onr);
        QueryDataset& ds = DM_2->NKNachzIBDataSet;
        ds.close();
        ds.setSql(NKGutNaSollstellung::DruckSql());
        ds.setParam(QStringLiteral("IONR"), int64_t(onr));
        ds.open();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht gelesen werden."), e);
        return;
    }
    kopf.zeitraum = NKGutNaSollstellung::ZeitraumText(s.von, s.bis);
    kopf.haus = Vars->AktHausText;
    // The positions are fixed: credits in slot 0, back payments in slot 1, the reverse of the page
    // order.
    kopf.erg[0] = nkGutNzBetrag(s.guthaben);
    kopf.erg[1] = nkGutNzBetrag(s.nachzahlungen);
    if (Drucken)
        Drucken(QStringLiteral("TNKGutNzDlg"), kopf);
    // The back-payment list gets its own statement again.
    try {
        QueryDataset& ds = DM_2->NKNachzIBDataSet;
        ds.close();
        ds.setSql(NKGutNaSollstellung::NachzahlungenSql());
        ds.open();
        // The model is loaded again from the reopened dataset so that grid rows and dataset rows
        // match for markiert.
        m_modelle[SeiteNachzahlungen].load(ds);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste konnte nicht gelesen werden."), e);
    }
}

// Print-only mode skips FormShow because printing uses neither the dates and texts nor the
// settings; it needs just the house.
void TNKGUTNzDlg::Execute(bool printOnly)
{
    if (printOnly) {
        int akt = Haus;
        QStringList zeilen;
        (void)DM_2->FillHausList(zeilen, akt, -1, &m_haeuser);
        HausCBox->clear();
        HausCBox->addItems(zeilen);
        // If Haus is not in the list, indexOf gives -1 and the box has no selection. AktHaus then
        // returns Haus itself, so the preset house is still the one printed.
        HausCBox->setCurrentIndex(int(m_haeuser.indexOf(Haus)));
        PrintBtnClick();
    } else {
        FormShow();
        exec();
    }
    // Needed for the print-only path, which does not pass through FormClose. After exec the lists
    // are normally closed already.
    DM_2->NKNachzIBDataSet.close();
    DM_2->NKGuthIBDataSet.close();
}

void TNKGUTNzDlg::FormClose()
{
    // The flag makes a repeated call harmless: bounds and texts are saved once per dialog object.
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    DM_2->NKNachzIBDataSet.close();
    DM_2->NKGuthIBDataSet.close();
    SaveFormBounds(QStringLiteral("NKGUTNzDlg"), this);
    // Nothing to commit here: posting and deleting commit their own units of work when they run.
    IniFile ini = kovaIni();
    // Same section and keys as in FormShow, so the texts typed here are the defaults when the
    // dialog is next opened.
    ini.WriteString(QStringLiteral("GUTNACH"), QStringLiteral("NZTEXT"), Seiten[SeiteNachzahlungen].Text->text());
    ini.WriteString(QStringLiteral("GUTNACH"), QStringLiteral("GHTEXT"), Seiten[SeiteGuthaben].Text->text());
}

// Accepting, rejecting and closing a visible dialog all end in done, so this one override covers
// the close button, the Escape key and the window frame.
void TNKGUTNzDlg::done(int r)
{
    FormClose();
    QDialog::done(r);
}

} // namespace kovaro
