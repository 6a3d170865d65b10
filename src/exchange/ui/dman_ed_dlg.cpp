/*
 * Edits the master data of one DATEV client and the houses assigned to it, on two tab pages.
 * ExecuteNew and ExecuteEdit fill m_daten, anzeigen copies it into the controls, and
 * SpeichernClick copies the controls back, checks them and saves in one unit of work. The two
 * house lists hold plain text lines that move between them, and the assigned lines are turned back
 * into the client's house list on saving. The dialog is accepted only after a successful commit,
 * so a true result means the client is stored.
 */
#include "exchange/ui/dman_ed_dlg.h"

#include "exchange/datev_journal.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Creates a line edit limited to `laenge` characters, in which Enter moves on to the next control.
// The parent owns it.
QLineEdit* dmanEdFeld(QWidget* parent, const char* name, int laenge)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    InstallEnterToNextControl(e);
    return e;
}

// Reads a whole number, ignoring blanks around it. Empty or non-numeric text gives no value, which
// differs from a typed 0: " 42 " gives 42, "0" gives 0 and "" gives nullopt.
std::optional<int64_t> dmanEdZahl(const QLineEdit* e)
{
    bool ok = false;
    const qlonglong n = e->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(n) : std::nullopt;
}

} // namespace

// Builds both pages and the button row but loads no client. A caller uses ExecuteNew or
// ExecuteEdit, which fill the controls before showing the dialog.
TDManEdDlg::TDManEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DManEdDlg"));
    setWindowTitle(QStringLiteral("Daten Mandant"));
    Seiten = new QTabWidget(this);
    Seiten->setObjectName(QStringLiteral("Seiten"));
    Seiten->addTab(baueDaten(), QStringLiteral("Daten"));
    Seiten->addTab(baueObjekte(), QStringLiteral("Zugeordnete Objekte"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(Seiten);
    auto* knoepfe = new QHBoxLayout;
    AddHelpButton(this, knoepfe, 313);
    knoepfe->addStretch();
    SpeichernBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    AbbruchBtn = AddCancelButton(this, knoepfe);
    root->addLayout(knoepfe);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TDManEdDlg::SpeichernClick);
    // Ties the dialog to its layout's preferred size; the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
}

TDManEdDlg::~TDManEdDlg() = default;

// Builds the page with client, adviser and export settings. The fields are created in reading
// order, which Qt takes as the initial tab order, so moving a creation line also moves the field
// in the keyboard sequence.
QWidget* TDManEdDlg::baueDaten()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);

    auto* mandant = new QGroupBox(QStringLiteral("Mandant"), seite);
    auto* mf = new QFormLayout(mandant);
    NameEdit = dmanEdFeld(mandant, "NameEdit", 30);
    ZusatzEdit = dmanEdFeld(mandant, "ZusatzEdit", 30);
    StrEdit = dmanEdFeld(mandant, "StrEdit", 30);
    PlzOrtEdit = dmanEdFeld(mandant, "PlzOrtEdit", 30);
    TelEdit = dmanEdFeld(mandant, "TelEdit", 20);
    FaxEdit = dmanEdFeld(mandant, "FaxEdit", 20);
    EmailEdit = dmanEdFeld(mandant, "EmailEdit", 80);
    mf->addRow(QStringLiteral("Name*"), NameEdit);
    mf->addRow(QStringLiteral("Zusatz"), ZusatzEdit);
    mf->addRow(QStringLiteral("Strasse"), StrEdit);
    mf->addRow(QStringLiteral("PLZ Ort"), PlzOrtEdit);
    mf->addRow(QStringLiteral("Tel."), TelEdit);
    mf->addRow(QStringLiteral("Fax"), FaxEdit);
    mf->addRow(QStringLiteral("eMail"), EmailEdit);

    auto* stb = new QGroupBox(QStringLiteral("Steuerberater"), seite);
    auto* sf = new QFormLayout(stb);
    StbNameEdit = dmanEdFeld(stb, "StbNameEdit", 30);
    BeraterNrEdit = dmanEdFeld(stb, "BeraterNrEdit", 10);
    MandantenNrEdit = dmanEdFeld(stb, "MandantenNrEdit", 10);
    // Ten characters alone would admit numbers beyond 32 bits: 2147483648 has ten digits, yet the
    // validator refuses it. An empty field stays possible while typing and reaches m_daten as no
    // value.
    for (QLineEdit* e : {BeraterNrEdit, MandantenNrEdit})
        e->setValidator(new QIntValidator(0, 2147483647, e));
    SachbearbEdit = dmanEdFeld(stb, "SachbearbEdit", 2);
    sf->addRow(QStringLiteral("Name*"), StbNameEdit);
    sf->addRow(QStringLiteral("Beraternummer*"), BeraterNrEdit);
    sf->addRow(QStringLiteral("Mandantennummer*"), MandantenNrEdit);
    sf->addRow(QStringLiteral("Bearbeiter-Namenskürzel*"), SachbearbEdit);

    auto* export_ = new QGroupBox(QStringLiteral("Export-Einstellungen"), seite);
    auto* eg = new QGridLayout(export_);
    PfadEdit = dmanEdFeld(export_, "PfadEdit", 255);
    PfadEdit->setMinimumWidth(300);
    PfadBtn = new QPushButton(QStringLiteral("..."), export_);
    PfadBtn->setObjectName(QStringLiteral("PfadBtn"));
    PfadBtn->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    connect(PfadBtn, &QPushButton::clicked, this, &TDManEdDlg::PfadClick);
    OnrTextCBox = new QCheckBox(QStringLiteral("Kovaro Objekt/Kontonummer in den\nBuchungstext übernehmen"), export_);
    OnrTextCBox->setObjectName(QStringLiteral("OnrTextCBox"));
    eg->addWidget(new QLabel(QStringLiteral("Übergabedateien erstellen auf: *"), export_), 0, 0, 1, 2);
    eg->addWidget(PfadEdit, 1, 0);
    eg->addWidget(PfadBtn, 1, 1);
    eg->addWidget(OnrTextCBox, 2, 0, 1, 2);

    auto* oben = new QHBoxLayout;
    oben->addWidget(mandant, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(stb);
    rechts->addWidget(export_);
    oben->addLayout(rechts, 1);
    v->addLayout(oben);
    auto* hinweis = new QLabel(QStringLiteral("Die mit * gekennzeichneten Felder sind\nPflichtfelder und müssen eingegeben werden."), seite);
    v->addWidget(hinweis);
    v->addStretch();
    return seite;
}

// Builds the page with the free houses on the left and the assigned ones on the right. All buttons
// and double clicks go through MoveSelected, so selection and button states are handled in one
// place.
QWidget* TDManEdDlg::baueObjekte()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    auto liste = [seite](const char* name) {
        auto* l = new QListWidget(seite);
        l->setObjectName(QString::fromLatin1(name));
        // Several lines can be marked with Shift or Ctrl and moved together.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumSize(300, 300);
        return l;
    };
    FreiListe = liste("FreiListe");
    ZugeordnetListe = liste("ZugeordnetListe");
    auto knopf = [seite](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(text), seite);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(48);
        return b;
    };
    RechtsBtn = knopf(">", "RechtsBtn");
    AlleRechtsBtn = knopf(">>", "AlleRechtsBtn");
    LinksBtn = knopf("<", "LinksBtn");
    AlleLinksBtn = knopf("<<", "AlleLinksBtn");
    g->addWidget(new QLabel(QStringLiteral("Noch keinem Mandanten zugeordnet:"), seite), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Diesem Mandanten zugeordnet:"), seite), 0, 2);
    g->addWidget(FreiListe, 1, 0);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    for (QPushButton* b : {RechtsBtn, AlleRechtsBtn, LinksBtn, AlleLinksBtn})
        mitte->addWidget(b);
    mitte->addStretch();
    g->addLayout(mitte, 1, 1);
    g->addWidget(ZugeordnetListe, 1, 2);
    connect(RechtsBtn, &QPushButton::clicked, this, [this] { MoveSelected(FreiListe, ZugeordnetListe); });
    connect(AlleRechtsBtn, &QPushButton::clicked, this, [this] { MoveSelected(FreiListe, ZugeordnetListe, true); });
    connect(LinksBtn, &QPushButton::clicked, this, [this] { MoveSelected(ZugeordnetListe, FreiListe); });
    connect(AlleLinksBtn, &QPushButton::clicked, this, [this] { MoveSelected(ZugeordnetListe, FreiListe, true); });
    // A double click moves the current selection of the list, not a particular item passed along.
    connect(FreiListe, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(FreiListe, ZugeordnetListe); });
    connect(ZugeordnetListe, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(ZugeordnetListe, FreiListe); });
    return seite;
}

// Copies m_daten into the controls and reads the house lists from the database. Both Execute
// methods call it before exec(), so a dialog object used again shows nothing of the previous
// client.
void TDManEdDlg::anzeigen()
{
    NameEdit->setText(m_daten.Name);
    ZusatzEdit->setText(m_daten.Zusatz);
    StrEdit->setText(m_daten.Str);
    PlzOrtEdit->setText(m_daten.PlzOrt);
    TelEdit->setText(m_daten.Tel);
    FaxEdit->setText(m_daten.Fax);
    EmailEdit->setText(m_daten.Email);
    StbNameEdit->setText(m_daten.Steuerberater);
    // A missing number is shown as an empty field, not as 0, matching what dmanEdZahl reads back.
    BeraterNrEdit->setText(m_daten.BeraterNr ? QString::number(*m_daten.BeraterNr) : QString());
    MandantenNrEdit->setText(m_daten.MandantenNr ? QString::number(*m_daten.MandantenNr) : QString());
    SachbearbEdit->setText(m_daten.Sachbearb);
    PfadEdit->setText(m_daten.Pfad);
    OnrTextCBox->setChecked(m_daten.OnrText);

    // Cleared before the read, so if that fails both lists stay empty. SpeichernClick then refuses
    // to save, since it demands an assigned house, and the stored assignment is not overwritten
    // with nothing.
    FreiListe->clear();
    ZugeordnetListe->clear();
    try {
        // Without Vars the call gets -1 as the administrator and does not ask for all houses.
        const DatevHausListen listen = DatevHaeuserFuerMandant(MainConnection(), m_daten.Nr, m_daten.Objekte,
                                                               Vars ? Vars->AktVerwalter : -1, Vars && Vars->AlleObjekteZeigen);
        FreiListe->addItems(listen.Frei);
        ZugeordnetListe->addItems(listen.Zugeordnet);
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Die Objekte konnten nicht gelesen werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    SetButtons();
    Seiten->setCurrentIndex(0);
    NameEdit->setFocus();
}

// Starts from the default record. `nr` is written only after a save; on cancel the caller's value
// stays untouched.
bool TDManEdDlg::ExecuteNew(int& nr)
{
    m_daten = DatevNeuerMandant();
    anzeigen();
    if (exec() != QDialog::Accepted)
        return false;
    nr = m_daten.Nr;
    return true;
}

bool TDManEdDlg::ExecuteEdit(int nr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("DATEVMAN"), QString::number(nr), QStringLiteral("Der Mandant konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    // Read after the lock is taken, so that the values shown are not older than the lock. `sperre`
    // lives until this method returns and thus covers the whole exec().
    const auto daten = DatevMandantLesen(MainConnection(), nr);
    if (!daten)
        return false;
    m_daten = *daten;
    anzeigen();
    return exec() == QDialog::Accepted;
}

// Collects the selected rows, takes them out and appends their texts to `nach`. With rows 1 and 3
// of five selected, row 3 is taken first and then row 1, so they arrive in the order 3, 1. With
// nothing selected no line moves, but the source list still gets a selected row if it has any.
void TDManEdDlg::MoveSelected(QListWidget* von, QListWidget* nach, bool alle)
{
    if (alle)
        von->selectAll();
    QList<int> zeilen;
    for (int i = 0; i < von->count(); ++i)
        if (von->item(i)->isSelected())
            zeilen << i;
    // Remembers the topmost moved row as the place for the new selection.
    const int erste = zeilen.isEmpty() ? 0 : zeilen.front();
    // From the last down, so that the indexes still to move keep their place.
    QStringList texte;
    for (auto it = zeilen.crbegin(); it != zeilen.crend(); ++it) {
        // takeItem hands the item over to the caller, so it must be deleted here once its text is
        // copied.
        QListWidgetItem* item = von->takeItem(*it);
        texte << item->text();
        delete item;
    }
    nach->addItems(texte);
    von->clearSelection();
    von->setFocus();
    if (von->count() > 0) {
        // Selects the line that moved up into the gap, so that repeated clicks work down the list.
        // If the last of five rows was moved, erste is 4 and four rows remain, so min(4, 3)
        // selects row 3.
        const int neu = std::min(erste, von->count() - 1);
        von->setCurrentRow(neu);
        von->item(neu)->setSelected(true);
    }
    SetButtons();
}

// A list's buttons depend on whether it has lines, not on a selection. Must run after any change
// to the lists; anzeigen and MoveSelected do so.
void TDManEdDlg::SetButtons()
{
    RechtsBtn->setEnabled(FreiListe->count() > 0);
    AlleRechtsBtn->setEnabled(FreiListe->count() > 0);
    LinksBtn->setEnabled(ZugeordnetListe->count() > 0);
    AlleLinksBtn->setEnabled(ZugeordnetListe->count() > 0);
}

// Starts from the folder in the field. If the choice is cancelled the field keeps its text; a
// chosen folder is put through DatevPfadMitTrenner first.
void TDManEdDlg::PfadClick()
{
    if (!Vars)
        return;
    QString ordner;
    if (Vars->BrowseFolder(QStringLiteral("Verzeichnis auswählen"), PfadEdit->text(), true, ordner))
        PfadEdit->setText(DatevPfadMitTrenner(ordner));
}

// Takes over the controls, checks the required fields, then the houses, and saves. If a check or
// the save fails, the dialog stays open with the input intact, and the next click reads all the
// controls again.
void TDManEdDlg::SpeichernClick()
{
    m_daten.Name = NameEdit->text().trimmed();
    m_daten.Zusatz = ZusatzEdit->text().trimmed();
    m_daten.Str = StrEdit->text().trimmed();
    m_daten.PlzOrt = PlzOrtEdit->text().trimmed();
    m_daten.Tel = TelEdit->text().trimmed();
    m_daten.Fax = FaxEdit->text().trimmed();
    m_daten.Email = EmailEdit->text().trimmed();
    m_daten.Steuerberater = StbNameEdit->text().trimmed();
    m_daten.BeraterNr = dmanEdZahl(BeraterNrEdit);
    m_daten.MandantenNr = dmanEdZahl(MandantenNrEdit);
    m_daten.Sachbearb = SachbearbEdit->text().trimmed();
    m_daten.Pfad = PfadEdit->text().trimmed();
    m_daten.OnrText = OnrTextCBox->isChecked();
    // Checked before the houses because these fields are on the first page, which is brought to
    // the front for the correction.
    if (!DatevPflichtfelderGesetzt(m_daten)) {
        showInformation(QStringLiteral("Geben Sie alle mit * gekennzeichneten Felder vollständig ein."));
        Seiten->setCurrentIndex(0);
        NameEdit->setFocus();
        return;
    }
    if (ZugeordnetListe->count() == 0) {
        // Two reasons for an empty assignment: free houses exist and the user is sent to the
        // second page, or none are left and other clients must release some first.
        if (FreiListe->count() > 0) {
            showInformation(QStringLiteral("Bitte ordnen Sie mindestens ein Objekt dem Mandanten zu."));
            Seiten->setCurrentIndex(1);
        } else {
            showInformation(QStringLiteral("Sie können keinen neuen Mandanten anlegen, da bereits alle Objekte anderen Mandanten "
                                           "zugeordnet wurden. Bearbeiten Sie zuerst die anderen Mandanten (Objektzuordnung "
                                           "aufheben)."));
        }
        return;
    }
    // The lines carry the house data as text, so their wording must stay readable for
    // DatevObjekteAusZeilen.
    QStringList zeilen;
    for (int i = 0; i < ZugeordnetListe->count(); ++i)
        zeilen << ZugeordnetListe->item(i)->text();
    m_daten.Objekte = DatevObjekteAusZeilen(zeilen);
    try {
        // Saved on a copy: a new client's number counts only once it is committed.
        DatevMandantDaten daten = m_daten;
        db::UnitOfWork einheit(MainConnection());
        DatevMandantSpeichern(MainConnection(), daten);
        einheit.commit();
        // Reached only after the commit. If saving throws, m_daten keeps its old number, and
        // another try on a new client does not start with one that was never stored.
        m_daten = daten;
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Der Mandant konnte nicht gespeichert werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return;
    }
    PfadEdit->setText(m_daten.Pfad);
    // Ends exec() with Accepted, on which ExecuteNew and ExecuteEdit base their result.
    accept();
}

} // namespace kovaro
