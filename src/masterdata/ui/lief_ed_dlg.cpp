/*
 * Edits one contact or supplier together with its bank details, notes and links to cost accounts.
 * Bearbeiten locks and rereads a stored row, Laden puts it into the fields, Satz reads the fields
 * back into a row, and speichernMitCommit writes that row and makes it the new m_satz. Lieferant,
 * OhneZuordnung and the entries of HausCBox have to be set before Bearbeiten, because Laden shapes
 * the dialog by them. Actions that need a stored row, such as letters, documents and new links,
 * first go through SaveForAction, which inserts a new contact early and clears m_neu.
 */
#include "masterdata/ui/lief_ed_dlg.h"

#include "bookkeeping/ui/bank_ort_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/satz_halten.h"
#include "masterdata/ui/form_karte.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

// While this is set, Laden hides both the bookkeeping group and the house assignment, for
// suppliers and contacts alike.
bool OnlineBankingAktiv = false;

namespace {

const QString kLiefEdNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

/// The dataset-free memory dataset of one row, for the merge data source of this contact.
class EinSatz : public ReportDataset
{
public:
    // Only a reference is kept, so the row must live longer than this object; passing a temporary
    // would leave it dangling.
    explicit EinSatz(const LiefSatz& satz) : m_satz(satz) {}
    int fieldCount() const override { return int(LiefFelder().size()); }
    QString fieldName(int field) const override { return LiefFelder().at(field).feld; }
    int rowCount() const override { return 1; }
    int currentRow() const override { return 0; }
    void setCurrentRow(int) override {}
    db::DbValue value(int field) const override
    {
        // The key comes from the row's own knr(), all other columns from its values by field name.
        const QString f = fieldName(field);
        return f == QLatin1String("KNR") ? db::DbValue(int64_t(m_satz.knr())) : m_satz.value(f);
    }

private:
    const LiefSatz& m_satz;
};

} // namespace

TLiefEdDlg::TLiefEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLiefEdDlg"));
    setWindowTitle(QStringLiteral("Kontakt"));
    auto* root = new QVBoxLayout(this);
    // The toolbar is built before the pages, so m_edits is still empty at that point. Its handlers
    // therefore look the fields up when they are clicked, not when they are connected.
    root->addLayout(buildLeiste());
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildAnschrift(), QStringLiteral("Anschrift"));
    m_tabs->addTab(buildBank(), QStringLiteral("Bankverbindung"));
    m_tabs->addTab(buildSonstiges(), QStringLiteral("Sonstiges"));
    root->addWidget(m_tabs, 1);
    root->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);

    // The two pickers are replaceable functions, and these are the defaults. Each gives no value
    // when its window does not exist or the user cancels, and ZuordnungHinzufuegen then stops
    // without writing.
    HausWaehlen = [this]() -> std::optional<int> {
        if (!HausAuswDlg)
            return std::nullopt;
        // The picker is shared, so its house number is reset before each use and read only after
        // it was accepted.
        HausAuswDlg()->AktONR = -1;
        if (HausAuswDlg()->exec() != QDialog::Accepted)
            return std::nullopt;
        return HausAuswDlg()->AktONR;
    };
    KontoWaehlen = [](int onr) -> std::optional<int> {
        if (!KtoAuswDlg)
            return std::nullopt;
        // The picker's inputs must be set before it is shown, since it is shared and still holds
        // those of its last use. The type of the house is looked up for the house picked just
        // before, not for the current one.
        KtoAuswDlg->Haus = onr;
        KtoAuswDlg->KontoNr = 0;
        KtoAuswDlg->AuswahlArt = 1;
        KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Auswahl"));
        if (!KtoAuswDlg->ShowKontenAuswahl(Vars->GetHausArt(onr)))
            return std::nullopt;
        return KtoAuswDlg->Ergebnis.KontoNr;
    };
}

TLiefEdDlg::~TLiefEdDlg() = default;

QLineEdit* TLiefEdDlg::addEdit(QGridLayout* grid, int row, int col, const QString& label, const QString& feld, int maxLen)
{
    auto* e = new QLineEdit(this);
    // The column name serves as object name and as key in m_edits. Laden and Satz walk through
    // that table, so a field added here is loaded and saved without further code, and its key has
    // to be a column the row knows.
    e->setObjectName(feld);
    e->setMaxLength(maxLen);
    grid->addWidget(new QLabel(label, this), row, col);
    grid->addWidget(e, row, col + 1);
    // Lookups elsewhere use the result of value() without a check. A key that was never inserted
    // would give a null pointer, so renaming a field means changing its lookups too.
    m_edits.insert(feld, e);
    return e;
}

QComboBox* TLiefEdDlg::addCombo(QGridLayout* grid, int row, int col, const QString& label, const QString& feld, bool editierbar)
{
    auto* c = new QComboBox(this);
    c->setObjectName(feld);
    // Only an editable box has a line edit. Callers that set a maximum length through lineEdit()
    // must therefore pass true here.
    c->setEditable(editierbar);
    c->setMinimumWidth(180);
    grid->addWidget(new QLabel(label, this), row, col);
    grid->addWidget(c, row, col + 1);
    m_combos.insert(feld, c);
    return c;
}

QLayout* TLiefEdDlg::buildLeiste()
{
    auto* leiste = new QHBoxLayout;
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QPushButton* abbruch = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_A));
    leiste->addSpacing(12);
    // The call sites are checked once, while the dialog is built. One that is connected later
    // leaves its button disabled in this dialog, so they have to be filled before it is made.
    const LiefCallSites& cs = LiefCallSites::instance();
    QPushButton* brief = AddDialogButton(this, leiste, QStringLiteral("&Brief"), QStringLiteral("BriefBtn"), QKeySequence(Qt::CTRL | Qt::Key_B));
    m_email = AddDialogButton(this, leiste, QStringLiteral("&E-Mail"), QStringLiteral("EMailBtn"), QKeySequence(Qt::CTRL | Qt::Key_E));
    QPushButton* fax = AddDialogButton(this, leiste, QStringLiteral("&Fax"), QStringLiteral("FaxBtn"), QKeySequence(Qt::CTRL | Qt::Key_F));
    for (QPushButton* b : {brief, fax}) {
        // Letter and fax share one call site and one handler, so they are available together or
        // not at all.
        b->setEnabled(bool(cs.Brief));
        if (!cs.Brief)
            b->setToolTip(kLiefEdNichtVerfuegbar);
    }
    m_kontakt = new QToolButton(this);
    m_kontakt->setObjectName(QStringLiteral("KontaktBtn"));
    m_kontakt->setText(QStringLiteral("Kontakt"));
    // The button has two parts: a click on it uses the first telephone number at once, and the
    // arrow opens the menu with all contact ways.
    m_kontakt->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menue = new QMenu(m_kontakt);
    for (const char* f : {"TEL1", "TEL2", "MOBIL", "EMAIL", "INTERNET"}) {
        // The entries start without text. Each carries its column name as data, from which
        // kontaktMenue builds the text whenever the menu opens.
        QAction* a = menue->addAction(QString());
        a->setData(QString::fromLatin1(f));
        connect(a, &QAction::triggered, this, [this, f = QString::fromLatin1(f)] {
            Vars->ContactAction(m_edits.value(f)->text(), m_edits.value(QStringLiteral("NAME"))->text());
        });
    }
    connect(menue, &QMenu::aboutToShow, this, &TLiefEdDlg::kontaktMenue);
    m_kontakt->setMenu(menue);
    connect(m_kontakt, &QToolButton::clicked, this, [this] {
        Vars->ContactAction(m_edits.value(QStringLiteral("TEL1"))->text(), m_edits.value(QStringLiteral("NAME"))->text());
    });
    leiste->addWidget(m_kontakt);
    QPushButton* termine = AddDialogButton(this, leiste, QStringLiteral("&Termine"), QStringLiteral("TermineBtn"), QKeySequence(Qt::CTRL | Qt::Key_T));
    termine->setEnabled(bool(cs.Termine));
    QPushButton* dok = AddDialogButton(this, leiste, QStringLiteral("Dok./&Nachw."), QStringLiteral("DokBtn"), QKeySequence(Qt::CTRL | Qt::Key_N));
    dok->setEnabled(bool(cs.Dokumente));
    for (QPushButton* b : {termine, dok})
        if (!b->isEnabled())
            b->setToolTip(kLiefEdNichtVerfuegbar);
    leiste->addStretch();
    AddHelpButton(this, leiste, 287);

    connect(OKBtn, &QPushButton::clicked, this, &TLiefEdDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &TLiefEdDlg::AbbruchClick);
    connect(brief, &QPushButton::clicked, this, &TLiefEdDlg::BriefClick);
    connect(fax, &QPushButton::clicked, this, &TLiefEdDlg::BriefClick);
    connect(m_email, &QPushButton::clicked, this, [this] {
        // The word processor setting is read on each click. With the internal editor the e-mail is
        // written as a letter through BriefClick, otherwise the address is passed on directly and
        // nothing is saved.
        bool intern = true;
        QString pfad;
        Vars->ReadTextverarbeitung(intern, pfad);
        if (intern)
            BriefClick();
        else
            Vars->ContactAction(m_edits.value(QStringLiteral("EMAIL"))->text(), m_edits.value(QStringLiteral("NAME"))->text());
    });
    // No check is needed before the call, because the button is disabled when the call site is
    // empty.
    connect(termine, &QPushButton::clicked, this, [this] { LiefCallSites::instance().Termine(this, m_satz.knr()); });
    connect(dok, &QPushButton::clicked, this, [this] {
        // A new contact gets its row first, so that the documents are opened for a key that
        // exists. A refused or failed save stops here.
        if (SaveForAction())
            LiefCallSites::instance().Dokumente(this, m_satz.knr());
    });
    return leiste;
}

QWidget* TLiefEdDlg::buildAnschrift()
{
    auto* seite = new QWidget(this);
    auto* l = new QGridLayout(seite);

    m_zuordnen = new QGroupBox(QStringLiteral("Zuordnen zu"), seite);
    auto* zl = new QHBoxLayout(m_zuordnen);
    HausCBox = new QComboBox(m_zuordnen);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(300);
    zl->addWidget(new QLabel(QStringLiteral("Objekt:"), m_zuordnen));
    zl->addWidget(HausCBox, 1);
    l->addWidget(m_zuordnen, 0, 0, 1, 2);

    auto* daten = new QGroupBox(QStringLiteral("Daten"), seite);
    auto* dg = new QGridLayout(daten);
    addCombo(dg, 0, 0, QStringLiteral("Anrede:"), QStringLiteral("ANREDE"), true)->lineEdit()->setMaxLength(10);
    addCombo(dg, 0, 2, QStringLiteral("Titel:"), QStringLiteral("TITEL"), true)->lineEdit()->setMaxLength(10);
    addEdit(dg, 1, 0, QStringLiteral("Name:"), QStringLiteral("NAME"), 50);
    addEdit(dg, 1, 2, QStringLiteral("Vorname:"), QStringLiteral("VORNAME"), 30);
    addEdit(dg, 2, 0, QStringLiteral("Zusatz:"), QStringLiteral("ZUSATZ"), 30);
    QComboBox* kat = addCombo(dg, 2, 2, QStringLiteral("Kategorie:"), QStringLiteral("BRANCHE"), false);
    auto* katRow = new QHBoxLayout;
    // addCombo has already placed the box in the grid. It is taken out and put into a row with the
    // two buttons; this changes only the layout, and m_combos still finds it.
    dg->removeWidget(kat);
    katRow->addWidget(kat, 1);
    auto* katBtn = new QPushButton(QStringLiteral("&K"), daten);
    katBtn->setObjectName(QStringLiteral("KategorienBtn"));
    katBtn->setEnabled(bool(LiefCallSites::instance().Kategorien));
    katBtn->setToolTip(katBtn->isEnabled() ? QStringLiteral("Kategorien bearbeiten") : kLiefEdNichtVerfuegbar);
    katRow->addWidget(katBtn);
    auto* clip = new QPushButton(QStringLiteral("Zwischenablage"), daten);
    clip->setObjectName(QStringLiteral("ClipboardBtn"));
    clip->setToolTip(QStringLiteral("Adresse in die Zwischenablage kopieren. Kann in andere Programme wie z.B. MS-Word mit "
                                    "Strg-V eingefügt werden."));
    katRow->addWidget(clip);
    dg->addLayout(katRow, 2, 3);
    l->addWidget(daten, 1, 0, 1, 2);

    m_buchhaltung = new QGroupBox(QStringLiteral("Buchhaltung"), seite);
    auto* bg = new QGridLayout(m_buchhaltung);
    // Five characters limit the number to 99999. The text is turned into a number by liefKnrFeld,
    // which also copes with an empty field.
    QLineEdit* knr = addEdit(bg, 0, 0, QStringLiteral("Konto-Nr.:"), QStringLiteral("LIEFKNR"), 5);
    knr->setValidator(nullptr);
    knr->setMaximumWidth(knr->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    bg->addWidget(new QLabel(QStringLiteral("(Kreditoren Konto)"), m_buchhaltung), 0, 2);
    m_linksLabel = new QLabel(QStringLiteral("Zuordnen zu Kostenkonto (Bankingmodul, wenn kein OP):"), m_buchhaltung);
    bg->addWidget(m_linksLabel, 1, 0, 1, 4);
    m_links = new QTableWidget(0, 3, m_buchhaltung);
    m_links->setObjectName(QStringLiteral("LiefONRKNRGrid"));
    m_links->setHorizontalHeaderLabels({QStringLiteral("Haus"), QStringLiteral("Konto"), QStringLiteral("Kontoname")});
    m_links->horizontalHeader()->setStretchLastSection(true);
    m_links->verticalHeader()->hide();
    // The table only displays links and selects whole single rows, so its current row can serve
    // directly as an index into m_zuordnungen.
    m_links->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_links->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_links->setSelectionMode(QAbstractItemView::SingleSelection);
    m_links->setMaximumHeight(110);
    bg->addWidget(m_links, 2, 0, 3, 3);
    m_linkNeu = new QPushButton(QStringLiteral("Hinzufügen"), m_buchhaltung);
    m_linkWeg = new QPushButton(QStringLiteral("Löschen"), m_buchhaltung);
    m_kontoauszug = new QPushButton(QStringLiteral("Kontoauszug"), m_buchhaltung);
    bg->addWidget(m_linkNeu, 2, 3);
    bg->addWidget(m_linkWeg, 3, 3);
    bg->addWidget(m_kontoauszug, 4, 3);
    l->addWidget(m_buchhaltung, 2, 0, 1, 2);

    auto* anschrift = new QGroupBox(QStringLiteral("Anschrift"), seite);
    auto* ag = new QGridLayout(anschrift);
    addEdit(ag, 0, 0, QStringLiteral("Straße:"), QStringLiteral("STRASSE"), 30);
    auto* karte = new QPushButton(QStringLiteral("Karte"), anschrift);
    karte->setObjectName(QStringLiteral("KarteBtn"));
    karte->setToolTip(QStringLiteral("Adresse in Karte anzeigen"));
    ag->addWidget(karte, 0, 2);
    addEdit(ag, 1, 0, QStringLiteral("PLZ:"), QStringLiteral("PLZ"), 10);
    addEdit(ag, 2, 0, QStringLiteral("Ort:"), QStringLiteral("ORT"), 30);
    addEdit(ag, 3, 0, QStringLiteral("Tel. (priv):"), QStringLiteral("TEL1"), 20);
    addEdit(ag, 4, 0, QStringLiteral("Tel. (ge):"), QStringLiteral("TEL2"), 20);
    addEdit(ag, 5, 0, QStringLiteral("Telefax:"), QStringLiteral("FAX"), 20);
    addEdit(ag, 0, 3, QStringLiteral("E-Mail:"), QStringLiteral("EMAIL"), 80);
    addEdit(ag, 1, 3, QStringLiteral("Mobiltel:"), QStringLiteral("MOBIL"), 20);
    addEdit(ag, 2, 3, QStringLiteral("Internet:"), QStringLiteral("INTERNET"), 40);
    addEdit(ag, 3, 3, QStringLiteral("Ansprechp.:"), QStringLiteral("ANSPRECH"), 25);
    addCombo(ag, 4, 3, QStringLiteral("Briefanrede:"), QStringLiteral("BRIEFAN"), true)->lineEdit()->setMaxLength(50);
    l->addWidget(anschrift, 3, 0, 1, 2);

    connect(m_linkNeu, &QPushButton::clicked, this, &TLiefEdDlg::ZuordnungHinzufuegen);
    connect(m_linkWeg, &QPushButton::clicked, this, &TLiefEdDlg::ZuordnungLoeschen);
    connect(m_kontoauszug, &QPushButton::clicked, this, [this] {
        // An empty or unreadable number opens no statement. The number is taken from the field,
        // not from the stored row.
        if (const auto nr = liefKnrFeld(); nr && LiefCallSites::instance().Kontoauszug)
            LiefCallSites::instance().Kontoauszug(*nr);
    });
    connect(katBtn, &QPushButton::clicked, this, [this] {
        QString kategorie;
        // The list is refilled only when the category window reports success, and the category it
        // returned is then selected.
        if (LiefCallSites::instance().Kategorien(this, kategorie))
            kategorienFuellen(kategorie);
    });
    connect(clip, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(ZwischenablageText()); });
    connect(karte, &QPushButton::clicked, this, [this] {
        KarteZeigen(this, m_edits.value(QStringLiteral("STRASSE"))->text(),
                    m_edits.value(QStringLiteral("PLZ"))->text() + u' ' + m_edits.value(QStringLiteral("ORT"))->text(),
                    Vars->VerwStr, Vars->VerwOrt);
    });
    return seite;
}

QWidget* TLiefEdDlg::buildBank()
{
    auto* seite = new QWidget(this);
    auto* l = new QVBoxLayout(seite);
    m_bankGruppe = new QGroupBox(seite);
    auto* g = new QGridLayout(m_bankGruppe);
    addEdit(g, 0, 0, QStringLiteral("Kreditinstitut:"), QStringLiteral("BANK"), 50);
    addEdit(g, 1, 0, QStringLiteral("Konto-Nr.:"), QStringLiteral("KONTO"), 16);
    // Ten characters hold the eight digits of the sort code and the two blanks the mask puts
    // between its groups.
    QLineEdit* blz = addEdit(g, 2, 0, QStringLiteral("BLZ:"), QStringLiteral("BLZ"), 10);
    auto* blzLoeschen = new QPushButton(QStringLiteral("BLZ löschen"), m_bankGruppe);
    m_liste = new QPushButton(QStringLiteral("&Liste"), m_bankGruppe);
    m_liste->setObjectName(QStringLiteral("ListeBtn"));
    g->addWidget(blzLoeschen, 2, 2);
    g->addWidget(m_liste, 2, 3);
    addEdit(g, 3, 0, QStringLiteral("Kontoinhaber:"), QStringLiteral("KONTOINH"), 25);
    l->addWidget(m_bankGruppe);
    l->addStretch();

    connect(blzLoeschen, &QPushButton::clicked, this, [this, blz] {
        blz->clear();
        m_liste->setFocus();
    });
    connect(m_liste, &QPushButton::clicked, this, [this, blz] {
        QString bank = m_edits.value(QStringLiteral("BANK"))->text();
        QString code = blz->text();
        // The window works on copies of name and code, which go back into the fields only after a
        // choice, so a cancel leaves both untouched.
        if (BankOrtWaehlen(this, 0, bank, code, true)) {
            m_edits.value(QStringLiteral("BANK"))->setText(bank);
            blz->setText(code);
            m_edits.value(QStringLiteral("KONTO"))->setFocus();
        }
    });
    // The signal comes when the field is left or Return is pressed, not on each keystroke. The
    // bank name is replaced only if one was found for the code, so a name typed by hand stays
    // otherwise.
    connect(blz, &QLineEdit::editingFinished, this, [this, blz] {
        QString bank = m_edits.value(QStringLiteral("BANK"))->text();
        if (U1_DM && U1_DM->UpdateBankNameFromBLZ(blz->text(), bank))
            m_edits.value(QStringLiteral("BANK"))->setText(bank);
    });
    return seite;
}

QWidget* TLiefEdDlg::buildSonstiges()
{
    auto* seite = new QWidget(this);
    auto* l = new QVBoxLayout(seite);
    m_notizLabel = new QLabel(QStringLiteral("Notizen "), seite);
    // The notes use a multi-line editor, which does not fit into m_edits. Laden and Satz therefore
    // handle NOTIZ on their own.
    m_notiz = new QPlainTextEdit(seite);
    m_notiz->setObjectName(QStringLiteral("NOTIZ"));
    l->addWidget(m_notizLabel);
    l->addWidget(m_notiz, 1);
    return seite;
}

// --- Loading and reading the fields ---------------------------------------------------------------

void TLiefEdDlg::kategorienFuellen(const QString& waehlen)
{
    QComboBox* kat = m_combos.value(QStringLiteral("BRANCHE"));
    kat->clear();
    if (Vars && Vars->Kategorien)
        kat->addItems(*Vars->Kategorien);
    // A stored category the pick list no longer has stays shown.
    if (!waehlen.isEmpty() && kat->findText(waehlen) < 0)
        kat->addItem(waehlen);
    // Filling an empty combo box selects its first entry by itself. For a contact without a
    // category this sets the index to -1 unless the list has an empty entry, so the user has to
    // choose and SpeichernClick can ask for it.
    kat->setCurrentIndex(kat->findText(waehlen));
}

void TLiefEdDlg::Laden(const LiefSatz& satz, bool neu)
{
    // The whole row is kept, not just what the fields show. Satz later starts from it, so the key
    // and columns without a field survive the editing.
    m_satz = satz;
    m_neu = neu;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setText(satz.text(it.key()));
    // The pick lists may not have been loaded; a null pointer then counts as an empty list.
    const auto liste = [](const std::unique_ptr<QStringList>& l) { return l ? *l : QStringList(); };
    const QHash<QString, QStringList> picks = {
        {QStringLiteral("ANREDE"), Vars ? liste(Vars->Anreden) : QStringList()},
        {QStringLiteral("BRIEFAN"), Vars ? liste(Vars->BriefAnreden) : QStringList()},
        {QStringLiteral("TITEL"), Vars ? liste(Vars->Titel) : QStringList()},
    };
    for (auto it = picks.begin(); it != picks.end(); ++it) {
        QComboBox* c = m_combos.value(it.key());
        c->clear();
        c->addItems(it.value());
        // The text is set after the entries, because adding them selects the first one. As these
        // boxes are editable, a stored text that is not in the list is shown as well.
        c->setEditText(satz.text(it.key()));
    }
    kategorienFuellen(satz.text(QStringLiteral("BRANCHE")));
    m_notiz->setPlainText(satz.text(QStringLiteral("NOTIZ")));

    setWindowTitle(Lieferant ? QStringLiteral("Lieferant") : QStringLiteral("Kontakt"));
    // The links and their buttons can be switched off separately from the group around them, which
    // still shows the account number.
    m_links->setVisible(!OhneZuordnung);
    m_linkNeu->setVisible(!OhneZuordnung);
    m_linkWeg->setVisible(!OhneZuordnung);
    m_linksLabel->setVisible(!OhneZuordnung);
    m_buchhaltung->setVisible(Lieferant && !OnlineBankingAktiv);
    m_zuordnen->setVisible(!Lieferant && !OnlineBankingAktiv);

    if (!Lieferant) {
        const auto onr = satz.zahl(QStringLiteral("ONR"));
        // Index 0 stands for all houses and is used when the row has no house. A house that is not
        // in the list gives -1, which shows nothing selected.
        int index = onr ? -1 : 0;
        for (int i = 1; onr && i < HausCBox->count(); ++i)
            if (HausCBox->itemText(i).left(3).trimmed().toInt() == *onr)
                index = i;
        HausCBox->setCurrentIndex(index);
    }
    QLineEdit* knr = m_edits.value(QStringLiteral("LIEFKNR"));
    // The same dialog may have shown a supplier with postings before, so the lock and the grey
    // background are taken back first.
    knr->setReadOnly(false);
    knr->setPalette(QPalette());
    m_kontoauszug->setEnabled(bool(LiefCallSites::instance().Kontoauszug));
    {
        // With the internal editor an e-mail is a letter, which the documents subsystem writes.
        bool intern = true;
        // This is decided on every load, since the setting can change between two uses. An
        // external mail program needs no call site, so the button is then enabled in any case.
        QString pfad;
        if (Vars)
            Vars->ReadTextverarbeitung(intern, pfad);
        m_email->setEnabled(!intern || bool(LiefCallSites::instance().Brief));
        m_email->setToolTip(m_email->isEnabled() ? QString() : kLiefEdNichtVerfuegbar);
    }
    if (Lieferant && neu) {
        // A new supplier has no stored account whose statement could be shown.
        m_kontoauszug->setEnabled(false);
        try {
            AltLiefKNR = LiefKnrVorschlag(MainConnection());
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Konto-Nr. konnte nicht vorgeschlagen werden."), e);
        }
        // This replaces the text the loop above took from the row, and AltLiefKNR keeps the same
        // number for the later check.
        knr->setText(QString::number(AltLiefKNR));
    } else if (Lieferant) {
        AltLiefKNR = satz.zahl(QStringLiteral("LIEFKNR")).value_or(0);
        bool gebucht = false;
        try {
            // A missing number counts as 0 and is not looked up. If the lookup fails, the error is
            // shown and the field stays open for input.
            gebucht = AltLiefKNR > 0 && LiefKnrGebucht(MainConnection(), AltLiefKNR);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Buchungen des Kontos konnten nicht gelesen werden."), e);
        }
        if (gebucht) {
            // Once postings refer to the number, it can no longer be changed here. The field takes
            // the window colour to show this, but its text can still be selected and copied.
            knr->setReadOnly(true);
            QPalette p = knr->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Inactive, QPalette::Window));
            knr->setPalette(p);
        }
    }
    const QString ueberschrift = LiefUeberschrift(satz.text(QStringLiteral("NAME")), satz.text(QStringLiteral("VORNAME")));
    m_bankGruppe->setTitle(ueberschrift);
    m_notizLabel->setText(QStringLiteral("Notizen ") + ueberschrift);
    // Austria is country 2 in this program, and for it as for country 3 there is no mask.
    // Elsewhere the code is entered in groups of three, three and two digits, so 12345678 appears
    // as "123 456 78".
    SetEditMask(m_edits.value(QStringLiteral("BLZ")), Vars && (Vars->Land == 2 || Vars->Land == 3)
                                                          ? QString()
                                                          : QStringLiteral("000\\ 000\\ 00;_"));
    // The code is set again because the loop above wrote it before this mask was in place.
    m_edits.value(QStringLiteral("BLZ"))->setText(satz.text(QStringLiteral("BLZ")));
    zuordnungenLesen();
    m_tabs->setCurrentIndex(0);
}

std::optional<int> TLiefEdDlg::liefKnrFeld() const
{
    bool ok = false;
    // The whole text must be a number: " 70001 " gives 70001, while an empty field or "70a" gives
    // no value instead of 0, so callers can tell the two apart.
    const int n = m_edits.value(QStringLiteral("LIEFKNR"))->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

LiefSatz TLiefEdDlg::Satz() const
{
    // Nothing is written to the database or to m_satz here; the caller gets a copy with the
    // current field contents, saved or not.
    LiefSatz s = m_satz;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        // The account number is a numeric column and is set further down, for suppliers only. For
        // a contact the value from m_satz stays.
        if (it.key() == QLatin1String("LIEFKNR"))
            continue;
        QString wert = it.value()->text();
        // An untouched masked sort code reads as its blanks.
        if (it.key() == QLatin1String("BLZ") && wert.trimmed().isEmpty())
            wert.clear();
        s.setText(it.key(), wert);
    }
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        s.setText(it.key(), it.value()->currentText());
    s.setText(QStringLiteral("NOTIZ"), m_notiz->toPlainText());
    if (Lieferant) {
        s.setZahl(QStringLiteral("LIEFKNR"), liefKnrFeld());
    } else {
        // "Alle Häuser", or no house of the list: the contact belongs to all houses.
        std::optional<int> onr;
        // This reads the number the same way Laden looks for it, from the first three characters.
        // The index must be above 0, as entry 0 is the one for all houses.
        if (HausCBox->currentIndex() > 0)
            onr = HausCBox->currentText().left(3).trimmed().toInt();
        s.setZahl(QStringLiteral("ONR"), onr);
    }
    return s;
}

void TLiefEdDlg::zuordnungenLesen(int onr, int knr)
{
    try {
        m_zuordnungen = LiefZuordnungen(MainConnection(), m_satz.knr());
    } catch (const std::exception& e) {
        // The list is emptied on an error, so that the table below shows no rows that may be out
        // of date.
        m_zuordnungen.clear();
        Vars->ShowDbError(QStringLiteral("Die Zuordnungen konnten nicht gelesen werden."), e);
    }
    m_links->setRowCount(int(m_zuordnungen.size()));
    // The first link is selected unless the given pair is found. With links 3/4500 and 5/4711,
    // asking for 5 and 4711 selects row 1, while a pair that does not occur leaves row 0. Without
    // links nothing is selected.
    int aktuell = m_zuordnungen.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_zuordnungen.size(); ++i) {
        const LiefZuordnung& z = m_zuordnungen[i];
        // The rows are written in the order of m_zuordnungen. Deleting and saving use the row as
        // an index into it, so the table must not be sorted on its own.
        m_links->setItem(i, 0, new QTableWidgetItem(QString::number(z.onr)));
        m_links->setItem(i, 1, new QTableWidgetItem(QString::number(z.knr)));
        m_links->setItem(i, 2, new QTableWidgetItem(z.kbez));
        if (z.onr == onr && z.knr == knr)
            aktuell = i;
    }
    if (aktuell >= 0)
        m_links->selectRow(aktuell);
}

void TLiefEdDlg::kontaktMenue()
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("TEL1"), QStringLiteral("Tel. : ")},   {QStringLiteral("TEL2"), QStringLiteral("Tel. : ")},
        {QStringLiteral("MOBIL"), QStringLiteral("Mobil: ")},  {QStringLiteral("EMAIL"), QStringLiteral("eMail: ")},
        {QStringLiteral("INTERNET"), QStringLiteral("Internet: ")},
    };
    // The texts come from the fields as they stand now, including unsaved input: "030 123" in TEL1
    // gives "Tel. : 030 123". An empty field leaves only the label.
    for (QAction* a : m_kontakt->menu()->actions())
        a->setText(titel.value(a->data().toString()) + m_edits.value(a->data().toString())->text());
}

int TLiefEdDlg::Bearbeiten(LiefSatz& satz, bool neu)
{
    // A stored contact is held while it is edited here, and read afresh once held.
    std::unique_ptr<db::Zeilensperre> sperre;
    if (!neu) {
        db::Connection& conn = MainConnection();
        // The lock lives in sperre until this method returns, so it covers the whole time the
        // dialog is open. The lambda replaces satz with the fresh row, so that older values from
        // the caller do not overwrite newer ones.
        sperre = SatzHaltenUndLesen(conn, QStringLiteral("LIEFERAN"), QString::number(satz.knr()),
                                    QStringLiteral("Der Kontakt konnte nicht gelesen werden."), [&] {
                                        if (std::optional<LiefSatz> frisch = LiefSatz::Lesen(conn, satz.knr()))
                                            satz = *frisch;
                                    });
        // Without a lock the dialog is not shown at all, and the caller sees the same result as
        // after a cancel.
        if (!sperre)
            return QDialog::Rejected;
    }
    Laden(satz, neu);
    const int r = exec();
    // m_satz holds what was last written, including a number assigned while saving. After a cancel
    // it is not handed back, even if SaveForAction has already stored a new contact.
    if (r == QDialog::Accepted)
        satz = m_satz;
    return r;
}

void TLiefEdDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_edits.value(QStringLiteral("NAME"))->setFocus();
}

// --- Saving ---------------------------------------------------------------------------------------

bool TLiefEdDlg::SaveForAction()
{
    if (Lieferant) {
        const auto nr = liefKnrFeld();
        const int nummer = nr.value_or(0);
        // The result starts as a refusal, so that only an answer from the check can let the number
        // through. A missing number is checked as 0.
        LiefKnrPruefung p = LiefKnrPruefung::AusserhalbBereich;
        try {
            // The earlier number goes along with the new one, which lets the check tell an
            // unchanged number from a changed one.
            p = CheckLiefKNR(MainConnection(), nummer, AltLiefKNR);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Konto-Nr. konnte nicht geprüft werden."), e);
            return false;
        }
        if (p != LiefKnrPruefung::Ok) {
            MsgDlg(LiefKnrMeldung(p, nummer), mtInformation, 0, mbOK);
            m_tabs->setCurrentIndex(0);
            m_edits.value(QStringLiteral("LIEFKNR"))->setFocus();
            return false;
        }
    }
    // Only a new contact is written here. For a stored one the method returns true without saving
    // the changed fields, which wait for SpeichernClick. After a successful insert m_neu is
    // cleared, so later saves update the row instead of inserting it again.
    if (m_neu) {
        if (!speichernMitCommit(Satz()))
            return false;
        m_neu = false;
    }
    return true;
}

bool TLiefEdDlg::speichernMitCommit(const LiefSatz& satz)
{
    db::Connection& c = MainConnection();
    // Inserting may change the row, for example its account number, so it works on a copy. m_satz
    // takes that copy only after the commit and keeps its old state if anything fails.
    LiefSatz gespeichert = satz;
    try {
        // Nothing of a failed attempt stays; the dialog stays open with the user's input.
        db::UnitOfWork einheit(c);
        if (m_neu)
            gespeichert.NeuSpeichern(c);
        else
            satz.Speichern(c, false);
        // The telephone numbers are written inside the same unit of work, so they are stored
        // together with the contact or not at all.
        if (kovaIni().ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("TAPITelefonie"), false))
            Vars->SaveTapiTel(satz.knr(), QStringLiteral("LIEFID"), satz.text(QStringLiteral("TEL1")),
                              satz.text(QStringLiteral("TEL2")), satz.text(QStringLiteral("MOBIL")));
        // This hook lets the owner of the dialog add its own work before the commit. An exception
        // derived from std::exception thrown in it makes the whole save fail.
        if (Festschreiben)
            Festschreiben();
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gespeichert werden."), e);
        return false;
    }
    m_satz = gespeichert;
    const std::optional<int> vorschlag = satz.zahl(QStringLiteral("LIEFKNR"));
    const std::optional<int> genommen = gespeichert.zahl(QStringLiteral("LIEFKNR"));
    // The two can differ only after an insert, since an update leaves the copy unchanged. If 70005
    // was entered and 70006 was stored, the field and AltLiefKNR move to 70006, so that the next
    // check starts from the stored number, and the user is told.
    if (vorschlag && genommen && *vorschlag != *genommen) {
        AltLiefKNR = *genommen;
        m_edits.value(QStringLiteral("LIEFKNR"))->setText(QString::number(*genommen));
        MsgDlg(LiefKnrAusgewichenMeldung(*vorschlag, *genommen), mtInformation, 0, mbOK);
    }
    return true;
}

void TLiefEdDlg::SpeichernClick()
{
    // Name and category are checked only here, not in SaveForAction, so an early save for a letter
    // or a link does not ask for them.
    if (m_edits.value(QStringLiteral("NAME"))->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte Feld \"Name\" eingeben."), mtInformation, 0, mbOK);
        m_tabs->setCurrentIndex(0);
        m_edits.value(QStringLiteral("NAME"))->setFocus();
        return;
    }
    if (m_combos.value(QStringLiteral("BRANCHE"))->currentText().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte eine Kategorie auswählen."), mtInformation, 0, mbOK);
        m_tabs->setCurrentIndex(0);
        return;
    }
    LiefSatz s = Satz();
    if (Lieferant) {
        // For a new supplier this already inserts the row, and the save below then runs as an
        // update. The Festschreiben hook is called in both.
        if (!SaveForAction())
            return;
        // The fields are read a second time because the insert may have put another account number
        // into the field. The row read before would write the old one back.
        s = Satz();
        // The marked link is left in three members for the caller to read after the dialog has
        // closed. Without a marked link all three are 0.
        const int i = m_links->currentRow();
        const bool da = i >= 0 && i < m_zuordnungen.size();
        ZuordnungONR = da ? m_zuordnungen[i].onr : 0;
        ZuordnungKNR = da ? m_zuordnungen[i].knr : 0;
        ZuordnungLiefKNR = da ? m_zuordnungen[i].liefKnr : 0;
    }
    if (!speichernMitCommit(s))
        return;
    m_neu = false;
    accept();
}

void TLiefEdDlg::AbbruchClick()
{
    // Links are removed only for a contact that was never stored. Once SaveForAction has inserted
    // it, m_neu is false, and a cancel leaves that row in place.
    if (m_neu) {
        try {
            db::UnitOfWork einheit(MainConnection());
            LiefZuordnungenLoeschen(MainConnection(), m_satz.knr());
            einheit.commit();
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Zuordnungen konnten nicht gelöscht werden."), e);
        }
    }
    // The dialog closes even if removing the links failed; the error has been shown by then.
    reject();
}

// --- Links ----------------------------------------------------------------------------------------

void TLiefEdDlg::ZuordnungHinzufuegen()
{
    // A link carries the key of the contact and its account number, so the number must have passed
    // the check and the contact must be stored first. This remains so even if the user then
    // cancels one of the pickers.
    if (!SaveForAction())
        return;
    const auto onr = HausWaehlen();
    if (!onr)
        return;
    // The house is chosen first because the account picker lists the accounts of that house.
    const auto knr = KontoWaehlen(*onr);
    if (!knr)
        return;
    try {
        // Saved with the contact.
        db::UnitOfWork einheit(MainConnection());
        LiefZuordnungHinzufuegen(MainConnection(), {m_satz.knr(), *onr, *knr, liefKnrFeld().value_or(0), {}});
        // The unit is left open instead of committed, so the commit in speichernMitCommit later
        // takes the link along.
        einheit.offenLassen();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht gespeichert werden."), e);
    }
    // The list is read again after a failure too, so it shows what the database holds. The new
    // pair is passed along to be selected.
    zuordnungenLesen(*onr, *knr);
}

void TLiefEdDlg::ZuordnungLoeschen()
{
    const int i = m_links->currentRow();
    // The row is -1 when nothing is selected, and the upper check keeps the index inside the list.
    if (i < 0 || i >= m_zuordnungen.size()) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const LiefZuordnung z = m_zuordnungen[i];
    if (MsgDlg(QStringLiteral("\"%1-%2 %3\" wirklich löschen?").arg(z.onr).arg(z.knr).arg(z.kbez), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    try {
        // Saved with the contact.
        db::UnitOfWork einheit(MainConnection());
        // The link is identified by contact, house and account together, as one contact can be
        // linked to several accounts.
        LiefZuordnungLoeschen(MainConnection(), z.lnr, z.onr, z.knr);
        einheit.offenLassen();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht gelöscht werden."), e);
    }
    zuordnungenLesen();
}

// --- Letters and the clipboard ---------------------------------------------------------------------

void TLiefEdDlg::BriefClick()
{
    if (!SaveForAction())
        return;
    bool intern = true;
    QString pfad;
    Vars->ReadTextverarbeitung(intern, pfad);
    if (!intern) {
        // The merge file is written from the fields, so it also contains changes to a stored
        // contact that are not saved yet. The row has to stay a named variable, because EinSatz
        // only refers to it.
        const LiefSatz s = Satz();
        EinSatz daten(s);
        try {
            SerienbriefSchreiben(SettingsDir + kSerienbriefDatei, daten, {0}, Lieferant);
        } catch (const FileError& e) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
            // Without a merge file no letter is opened, as it would find no data or those of an
            // earlier contact.
            return;
        }
    }
    // With the internal editor no file was written; the call then passes the contact by its key.
    if (LiefCallSites::instance().Brief)
        LiefCallSites::instance().Brief(this, Lieferant ? 4 : 3, m_satz.knr(), intern);
}

QString TLiefEdDlg::ZwischenablageText() const
{
    // The text is built from the fields as they stand, so an address can be copied before it is
    // saved.
    return LiefZwischenablageText(Satz());
}

} // namespace kovaro
