/*
 * Edits one owner address in a modal dialog with three tabs, where input widgets are registered
 * under the database column they hold. Bearbeiten locks and re-reads a stored address, Laden
 * spreads it over the widgets, Adresse gathers them into a fresh copy, and SpeichernClick checks
 * and writes that copy before it closes the dialog. The hashes m_edits and m_combos are the shared
 * state: a field created through neuesEdit or neueCombo is loaded and read back without further
 * code. m_adresse holds the last loaded or saved state. Neu and OhneCommit must be set before
 * Bearbeiten, because they decide on locking, the duplicate question and the commit.
 */
#include "masterdata/ui/eig_edit_dlg.h"

#include "bookkeeping/ui/bank_ort_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/satz_halten.h"
#include "masterdata/ui/form_karte.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace kovaro {

namespace {

const QString kEigEditNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

// Which pick list of the running program a combo grows.
QStringList* pickListe(const QString& feld)
{
    // Without Vars there is no list to offer; comboListenFuellen then leaves the drop-down empty
    // and ComboVerlassen keeps a new value in the widgets alone.
    if (!Vars)
        return nullptr;
    // The prefix test covers both persons, so EANREDE and EANREDE2 share one list. A column that
    // matches neither prefix falls through to BriefAnreden; in this dialog those are EBRIEFAN and
    // EBRIEFAN2.
    if (feld.startsWith(QLatin1String("EANREDE")))
        return Vars->Anreden.get();
    if (feld.startsWith(QLatin1String("ETITEL")))
        return Vars->Titel.get();
    return Vars->BriefAnreden.get();
}

// Gives the same column of the other person: ETITEL becomes ETITEL2, and ETITEL2 becomes ETITEL.
// This works because the second person's columns differ from the first's by the trailing 2 alone.
QString zwilling(const QString& feld)
{
    return feld.endsWith(u'2') ? feld.chopped(1) : feld + u'2';
}

} // namespace

EigCallSites& EigCallSites::instance()
{
    // Created on the first call and shared from then on, so a subsystem that fills in a function
    // here reaches both the edit dialog and the owner list.
    static EigCallSites sites;
    return sites;
}

TEigEditDlg::TEigEditDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEigEditDlg"));
    setWindowTitle(QStringLiteral("Stammdaten Eigentümer"));
    auto* root = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // The order fixes the tab indexes 0, 1 and 2 that Bearbeiten, Ueberschriften and the calls of
    // fokus rely on. The bank page must also be built before the notes page, which copies the font
    // of the bank page's heading.
    m_tabs->addTab(buildEigentuemerSeite(), QStringLiteral("Eigentümer"));
    m_tabs->addTab(buildBankSeite(), QStringLiteral("Bankverbindung"));
    m_tabs->addTab(buildNotizSeite(), QStringLiteral("Notizen"));
    root->addWidget(m_tabs);

    auto* leiste = new QHBoxLayout;
    QPushButton* speichern = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"),
                                             QKeySequence(Qt::CTRL | Qt::Key_S));
    QPushButton* abbruch = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"));
    m_brief = AddDialogButton(this, leiste, QStringLiteral("Brief"), QStringLiteral("BriefBtn"));
    m_brief->setToolTip(QStringLiteral("Starten der Textverarbeitung und Serienbriefe an mehrere Empfänger drucken"));
    m_kontakt = new QToolButton(this);
    m_kontakt->setObjectName(QStringLiteral("KontaktBtn"));
    m_kontakt->setText(QStringLiteral("Kontaktieren"));
    m_kontakt->setPopupMode(QToolButton::InstantPopup);
    auto* menue = new QMenu(m_kontakt);
    // The empty string marks the place of the separator. A separator carries no column name in its
    // data, which is how KontaktMenueAktualisieren recognises and skips it.
    for (const char* feld : {"ETEL1", "ETEL2", "EHANDY", "", "EEMAIL", "INTERNET"}) {
        if (!*feld) {
            menue->addSeparator();
            continue;
        }
        QAction* a = menue->addAction(QString());
        a->setData(QString::fromLatin1(feld));
        // The action captures the column name and not the text, so the number or address is read
        // from the field at the moment of the click, including input that is not saved yet.
        connect(a, &QAction::triggered, this, [this, f = QString::fromLatin1(feld)] { kontaktieren(f); });
    }
    // The captions contain the current field contents and would go stale while the user types, so
    // they are rebuilt whenever the menu is about to open.
    connect(menue, &QMenu::aboutToShow, this, &TEigEditDlg::KontaktMenueAktualisieren);
    m_kontakt->setMenu(menue);
    KontaktMenueAktualisieren();
    leiste->addWidget(m_kontakt);
    leiste->addStretch();
    AddHelpButton(this, leiste, 254);
    root->addLayout(leiste);

    connect(speichern, &QPushButton::clicked, this, &TEigEditDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &TEigEditDlg::AbbruchClick);
    connect(m_brief, &QPushButton::clicked, this, &TEigEditDlg::brief);
    // The bank and notes pages repeat whose address is being edited. The heading is composed on
    // arrival there, so a name just typed on the first tab is already in it.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i > 0)
            Ueberschriften();
    });
    // OhneCommit is read when the bank list is opened, not here, so a caller may still set it
    // after construction. The whole function can be exchanged, as ListeClick reaches the bank
    // directory through it alone.
    BankWaehlen = [this](QString& bank, QString& blz) { return BankOrtWaehlen(this, 0, bank, blz, OhneCommit); };
    ApplyLookAndFeel(this);
    // Has to follow ApplyLookAndFeel, since the size hint depends on the fonts and styles in
    // force; the size is frozen with this call.
    setFixedSize(sizeHint());
}

TEigEditDlg::~TEigEditDlg() = default;

// Creates a line edit and registers it under its column name. That entry makes Laden fill it and
// Adresse read it, so the name must be a column EigAdresse knows; the length limits what the user
// can type.
QLineEdit* TEigEditDlg::neuesEdit(const QString& feld, int laenge)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(feld);
    e->setMaxLength(laenge);
    m_edits.insert(feld, e);
    return e;
}

// Creates an editable combo registered like the line edits. NoInsert stops Qt from adding typed
// text on Enter; new values go through ComboVerlassen instead, which also updates the other person
// and the program-wide list.
QComboBox* TEigEditDlg::neueCombo(const QString& feld, int laenge)
{
    auto* c = new QComboBox(this);
    c->setObjectName(feld);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(laenge);
    // Both the combo and its inner line edit are watched, because eventFilter accepts Enter from
    // either of them, while the loss of focus is recognised on the line edit.
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
    m_combos.insert(feld, c);
    return c;
}

// Builds the same group for either person. The suffix is empty for the first and "2" for the
// second, and is appended to the column names, so EVNAME turns into EVNAME2 without a second
// layout.
QWidget* TEigEditDlg::buildPerson(const QString& s)
{
    auto* box = new QGroupBox(s.isEmpty() ? QStringLiteral("1. Person") : QStringLiteral("2. Person"), this);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Anrede:"), neueCombo(QStringLiteral("EANREDE") + s, 20));
    form->addRow(QStringLiteral("Titel:"), neueCombo(QStringLiteral("ETITEL") + s, 20));
    form->addRow(QStringLiteral("Vorname:"), neuesEdit(QStringLiteral("EVNAME") + s, 30));
    QLineEdit* name = neuesEdit(QStringLiteral("ENAME") + s, 30);
    form->addRow(QStringLiteral("Name:"), name);
    form->addRow(QStringLiteral("Zusatz:"), neuesEdit(QStringLiteral("EZUSATZ") + s, 30));
    form->addRow(QStringLiteral("Briefanr.:"), neueCombo(QStringLiteral("EBRIEFAN") + s, 40));
    auto* ablage = new QPushButton(QStringLiteral("Adresse in die Zwischenablage"), box);
    // The button name departs from the column rule: the first person gets a 1 here where the
    // columns have no suffix, giving ZwischenablageBtn1 and ZwischenablageBtn2.
    ablage->setObjectName(QStringLiteral("ZwischenablageBtn") + (s.isEmpty() ? QStringLiteral("1") : s));
    form->addRow(QString(), ablage);
    const int person = s.isEmpty() ? 1 : 2;
    connect(ablage, &QPushButton::clicked, this, [this, person] { ZwischenablageClick(person); });
    // NameVerlassen proposes the account holder from the first person, so the second person's name
    // field is left unwatched.
    if (s.isEmpty())
        name->installEventFilter(this);
    return box;
}

QWidget* TEigEditDlg::buildEigentuemerSeite()
{
    auto* seite = new QWidget(this);
    auto* root = new QVBoxLayout(seite);
    auto* personen = new QHBoxLayout;
    personen->addWidget(buildPerson(QString()));
    personen->addWidget(buildPerson(QStringLiteral("2")));
    root->addLayout(personen);

    auto* adresse = new QGroupBox(QStringLiteral("Anschrift und Kontakt"), seite);
    auto* grid = new QGridLayout(adresse);
    // A logical column takes three grid columns: label at c * 3, field next to it, and one spare.
    // For c = 1 the label sits in grid column 3 and the field in 4, which leaves 5 for the
    // permission ticks.
    auto zeile = [grid](int r, int c, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label), r, c * 3);
        grid->addWidget(w, r, c * 3 + 1);
    };
    auto* strZeile = new QWidget(adresse);
    auto* strLayout = new QHBoxLayout(strZeile);
    strLayout->setContentsMargins(0, 0, 0, 0);
    QLineEdit* str = neuesEdit(QStringLiteral("ESTR"), 30);
    str->setMinimumWidth(170);
    strLayout->addWidget(str, 1);
    auto* karte = new QPushButton(QStringLiteral("Karte"), strZeile);
    karte->setObjectName(QStringLiteral("KarteBtn"));
    karte->setToolTip(QStringLiteral("Adresse in Karte anzeigen"));
    strLayout->addWidget(karte);
    connect(karte, &QPushButton::clicked, this, &TEigEditDlg::karteZeigen);
    zeile(0, 0, QStringLiteral("Straße:"), strZeile);
    zeile(1, 0, QStringLiteral("PLZ Ort:"), neuesEdit(QStringLiteral("EPLZORT"), 30));
    zeile(2, 0, QStringLiteral("Tel. (p):"), neuesEdit(QStringLiteral("ETEL1"), 20));
    zeile(3, 0, QStringLiteral("Tel. (d):"), neuesEdit(QStringLiteral("ETEL2"), 20));
    zeile(0, 1, QStringLiteral("Mobiltel.:"), neuesEdit(QStringLiteral("EHANDY"), 20));
    zeile(1, 1, QStringLiteral("Fax:"), neuesEdit(QStringLiteral("EFAX"), 20));
    m_faxJa = new QCheckBox(QStringLiteral("erlaubt"), adresse);
    m_faxJa->setObjectName(QStringLiteral("FAX_JA"));
    m_faxJa->setToolTip(QStringLiteral("Empfänger wünscht Fax Empfang"));
    grid->addWidget(m_faxJa, 1, 5);
    zeile(2, 1, QStringLiteral("E-Mail:"), neuesEdit(QStringLiteral("EEMAIL"), 80));
    m_emailJa = new QCheckBox(QStringLiteral("erlaubt"), adresse);
    m_emailJa->setObjectName(QStringLiteral("EMAIL_JA"));
    m_emailJa->setToolTip(QStringLiteral("Empfänger wünscht EMail Empfang"));
    grid->addWidget(m_emailJa, 2, 5);
    zeile(3, 1, QStringLiteral("Internet:"), neuesEdit(QStringLiteral("INTERNET"), 40));
    // Grid column 2 is the spare one of the left block and serves as a gap; the two field columns,
    // 1 and 4, share the remaining width equally.
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    root->addWidget(adresse);
    return seite;
}

QWidget* TEigEditDlg::buildBankSeite()
{
    auto* seite = new QWidget(this);
    auto* root = new QVBoxLayout(seite);
    m_ueberschrift[0] = new QLabel(seite);
    // The heading contains user input. As plain text a name with angle brackets or an ampersand
    // appears as typed instead of being read as markup.
    m_ueberschrift[0]->setTextFormat(Qt::PlainText);
    QFont f = m_ueberschrift[0]->font();
    f.setBold(true);
    m_ueberschrift[0]->setFont(f);
    root->addWidget(m_ueberschrift[0]);
    auto* form = new QFormLayout;
    auto* blzZeile = new QHBoxLayout;
    QLineEdit* blz = neuesEdit(QStringLiteral("EBLZ"), 10);
    blz->installEventFilter(this);
    blzZeile->addWidget(blz, 1);
    m_liste = new QPushButton(QStringLiteral("&Liste"), seite);
    m_liste->setObjectName(QStringLiteral("ListeBtn"));
    auto* leeren = new QPushButton(QStringLiteral("Leeren"), seite);
    leeren->setObjectName(QStringLiteral("BlzLeerenBtn"));
    leeren->setToolTip(QStringLiteral("Bankleitzahl löschen"));
    blzZeile->addWidget(m_liste);
    blzZeile->addWidget(leeren);
    form->addRow(QStringLiteral("BLZ:"), blzZeile);
    form->addRow(QStringLiteral("Kreditinstitut:"), neuesEdit(QStringLiteral("EBANK"), 27));
    form->addRow(QStringLiteral("Konto-Nr.:"), neuesEdit(QStringLiteral("EKONTO"), 16));
    form->addRow(QStringLiteral("Kontoinhaber:"), neuesEdit(QStringLiteral("EKONTOINH"), 27));
    root->addLayout(form);
    root->addStretch();
    connect(m_liste, &QPushButton::clicked, this, &TEigEditDlg::ListeClick);
    // After clearing, the focus goes to the list button, so that another bank can be picked
    // straight away with the keyboard.
    connect(leeren, &QPushButton::clicked, this, [this] {
        m_edits[QStringLiteral("EBLZ")]->clear();
        m_liste->setFocus();
    });
    return seite;
}

QWidget* TEigEditDlg::buildNotizSeite()
{
    auto* seite = new QWidget(this);
    auto* root = new QVBoxLayout(seite);
    m_ueberschrift[1] = new QLabel(seite);
    m_ueberschrift[1]->setTextFormat(Qt::PlainText);
    m_ueberschrift[1]->setFont(m_ueberschrift[0]->font());
    root->addWidget(m_ueberschrift[1]);
    m_notiz = new QPlainTextEdit(seite);
    m_notiz->setObjectName(QStringLiteral("ENOTIZ"));
    root->addWidget(m_notiz, 1);
    return seite;
}

// --- Loading and reading ---------------------------------------------------------------------------

void TEigEditDlg::blzMaskeSetzen()
{
    // The text is taken out before the mask changes and written back afterwards, because a new
    // mask reinterprets what the field holds and could drop characters.
    QLineEdit* blz = m_edits[QStringLiteral("EBLZ")];
    const QString text = blz->text();
    // Countries 2 and 3 enter the sort code freely; any other country, or a missing Vars, gets the
    // mask of eight digits in groups of three, three and two. The underscore as filler must match
    // the one blzText replaces.
    const bool deutsch = !Vars || (Vars->Land != 2 && Vars->Land != 3);
    SetEditMask(blz, deutsch ? QStringLiteral("000 000 00;_") : QString());
    blz->setText(text);
}

QString TEigEditDlg::blzText() const
{
    QLineEdit* blz = m_edits[QStringLiteral("EBLZ")];
    // Without a mask there are no filler characters, so the text is already what the user typed.
    if (blz->inputMask().isEmpty())
        return blz->text();
    // The masked form with a blank for every unfilled position, as stored.
    return blz->displayText().replace(u'_', u' ');
}

void TEigEditDlg::Laden(const EigAdresse& a)
{
    // Kept as the base for Adresse, so the number and the columns without a widget survive the
    // round trip through the fields.
    m_adresse = a;
    // The pick lists are refilled at each load because ComboVerlassen may have added values since
    // the last one. This comes before the texts are set, so the loaded value is what finally
    // stands in the combo.
    comboListenFuellen();
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(a.text(it.key()));
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        it.value()->setCurrentText(a.text(it.key()));
    m_notiz->setPlainText(a.text(QStringLiteral("ENOTIZ")));
    m_faxJa->setChecked(a.flag(QStringLiteral("FAX_JA")));
    m_emailJa->setChecked(a.flag(QStringLiteral("EMAIL_JA")));
    // The mask follows the text so that it fits the country setting valid now, which may differ
    // from the one at construction.
    blzMaskeSetzen();
    // Letters may be connected after this dialog was built, and the dialog object can be used for
    // several addresses, so the button is judged anew at each load.
    m_brief->setEnabled(bool(EigCallSites::instance().Brief));
    m_brief->setToolTip(m_brief->isEnabled() ? QStringLiteral("Starten der Textverarbeitung und Serienbriefe an "
                                                              "mehrere Empfänger drucken")
                                             : kEigEditNichtVerfuegbar);
}

EigAdresse TEigEditDlg::Adresse() const
{
    // Starts from the loaded address instead of an empty one; only the columns that have a widget
    // are replaced below.
    EigAdresse a = m_adresse;
    // The sort code is left blank in this loop and set separately afterwards, because the plain
    // text of a masked field does not preserve its unfilled positions.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        a.setText(it.key(), it.key() == QLatin1String("EBLZ") ? QString() : it.value()->text());
    const QString blz = blzText();
    // A mask without any digit consists of blanks and counts as no sort code, so a null string is
    // handed over. A partly filled one keeps its blanks in place.
    a.setText(QStringLiteral("EBLZ"), blz.trimmed().isEmpty() ? QString() : blz);
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        a.setText(it.key(), it.value()->currentText());
    a.setText(QStringLiteral("ENOTIZ"), m_notiz->toPlainText());
    a.setFlag(QStringLiteral("FAX_JA"), m_faxJa->isChecked());
    a.setFlag(QStringLiteral("EMAIL_JA"), m_emailJa->isChecked());
    return a;
}

void TEigEditDlg::comboListenFuellen()
{
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it) {
        QComboBox* c = it.value();
        // Clearing an editable combo also empties its text, and adding items to an empty combo
        // selects the first one. Without saving and restoring the text, an address without a title
        // would suddenly show the first title of the list.
        const QString text = c->currentText();
        c->clear();
        if (const QStringList* liste = pickListe(it.key()))
            c->addItems(*liste);
        c->setCurrentText(text);
    }
}

int TEigEditDlg::Bearbeiten(EigAdresse& adresse, bool bankZuerst)
{
    // A stored address is held while it is edited here, and read afresh once held.
    std::unique_ptr<db::Zeilensperre> sperre;
    // A new address is taken as the caller passes it, with no lock and no read. The lock is
    // declared outside this block so that it lasts until the function returns, and thus for as
    // long as the dialog is open.
    if (!Neu) {
        db::Connection& conn = MainConnection();
        sperre = SatzHaltenUndLesen(conn, QStringLiteral("EIGADR"), QString::number(adresse.eigNr()),
                                    QStringLiteral("Die Adresse konnte nicht gelesen werden."), [&] {
                                        // When the read finds no row, the address keeps the values
                                        // the caller passed in.
                                        if (std::optional<EigAdresse> frisch = EigAdresse::Lesen(conn, adresse.eigNr()))
                                            adresse = *frisch;
                                    });
        // Without the lock the dialog is not shown at all; the caller gets the same result as
        // after Abbruch and need not tell the two apart.
        if (!sperre)
            return QDialog::Rejected;
    }
    Laden(adresse);
    m_tabs->setCurrentIndex(bankZuerst ? 1 : 0);
    const int r = exec();
    // SpeichernClick puts the saved state into m_adresse before it accepts, so this is what was
    // written, not merely what was typed.
    if (r == QDialog::Accepted)
        adresse = m_adresse;
    return r;
}

void TEigEditDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not move the cursor back to the name while the user is working
    // elsewhere.
    if (!event->spontaneous()) {
        blzMaskeSetzen();
        m_edits[QStringLiteral("ENAME")]->setFocus();
    }
    QDialog::showEvent(event);
}

bool TEigEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Loss of focus is observed but not consumed: the event still goes on to the widget, which
    // needs it for its own cursor and selection handling.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_edits.value(QStringLiteral("EBLZ")))
            BlzVerlassen();
        else if (watched == m_edits.value(QStringLiteral("ENAME")))
            NameVerlassen();
        else
            for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
                if (watched == it.value()->lineEdit())
                    ComboVerlassen(it.key());
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter in a combo moves on to the next field. Were the key passed on, QDialog could press
        // its default button with it, so it is swallowed here. Both the main key and the one on
        // the keypad count.
        for (QComboBox* c : std::as_const(m_combos))
            if ((watched == c || watched == c->lineEdit()) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
                focusNextChild();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Field handlers --------------------------------------------------------------------------------

bool TEigEditDlg::BlzVerlassen()
{
    const QString text = blzText();
    // A missing Vars is treated as country 1, which agrees with blzMaskeSetzen, where the field is
    // masked in that case too.
    switch (PruefeBlz(text, Vars ? Vars->Land : 1)) {
    case BlzPruefung::Frei:
    case BlzPruefung::Leer:
        return true;
    case BlzPruefung::Unvollstaendig:
        MsgDlg(QStringLiteral("Die Bankleitzahl ist unvollständig."), mtInformation, 0, mbOK);
        // The tab is named as well, since the field can lose the focus through a change of tab and
        // would otherwise be asked for on a hidden page.
        fokus(m_edits[QStringLiteral("EBLZ")], 1);
        return false;
    case BlzPruefung::Vollstaendig:
        if (U1_DM) {
            QString bank = m_edits[QStringLiteral("EBANK")]->text();
            // The bank name is replaced when the lookup reports success; otherwise whatever the
            // user typed stays. The cut to 27 matches the length limit of the EBANK field.
            if (U1_DM->UpdateBankNameFromBLZ(text, bank))
                m_edits[QStringLiteral("EBANK")]->setText(bank.left(27));
        }
        return true;
    }
    return true;
}

void TEigEditDlg::NameVerlassen()
{
    QLineEdit* inhaber = m_edits[QStringLiteral("EKONTOINH")];
    // A proposal is made for an empty holder alone, so an entry that differs from the owner's name
    // is left as it is. Name and first name may take 30 characters each while the holder has 27,
    // hence the cut.
    if (inhaber->text().isEmpty())
        inhaber->setText(KontoinhaberVorschlag(m_edits[QStringLiteral("ENAME")]->text(),
                                               m_edits[QStringLiteral("EVNAME")]->text())
                             .left(inhaber->maxLength()));
}

void TEigEditDlg::ComboVerlassen(const QString& feld)
{
    QComboBox* c = m_combos.value(feld);
    if (!c)
        return;
    const QString wert = c->currentText();
    // The comparison is exact, including case: with "Herrn" in the list, "herrn" counts as new and
    // is added beside it. An empty field adds nothing.
    if (wert.isEmpty() || c->findText(wert, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    // The new value is offered for both persons from now on, for as long as the program runs.
    c->addItem(wert);
    if (QComboBox* twin = m_combos.value(zwilling(feld))) {
        // Adding the first item to an empty combo selects it, which would put this person's value
        // into the other person's field. The twin's own text is therefore saved and put back.
        const QString t = twin->currentText();
        twin->addItem(wert);
        twin->setCurrentText(t);
    }
    // The program-wide list is what comboListenFuellen reads at the next load; without this step
    // the value would vanish with the next address.
    if (QStringList* liste = pickListe(feld); liste && !liste->contains(wert))
        liste->append(wert);
}

void TEigEditDlg::ZwischenablageClick(int person)
{
    const QString s = person == 2 ? QStringLiteral("2") : QString();
    // Finds a column in whichever of the two hashes holds it, so the call below need not know
    // which fields are combos. Street and town are asked for without suffix, because both persons
    // share them.
    auto t = [this](const QString& f) { return m_edits.contains(f) ? m_edits[f]->text() : m_combos[f]->currentText(); };
    QGuiApplication::clipboard()->setText(EigZwischenablageText(t(QStringLiteral("EANREDE") + s), t(QStringLiteral("ETITEL") + s),
                                                                t(QStringLiteral("EVNAME") + s), t(QStringLiteral("ENAME") + s),
                                                                t(QStringLiteral("EZUSATZ") + s), t(QStringLiteral("ESTR")),
                                                                t(QStringLiteral("EPLZORT"))));
}

void TEigEditDlg::ListeClick()
{
    QString bank = m_edits[QStringLiteral("EBANK")]->text();
    // Works on copies, so a cancelled choice leaves the fields untouched. Blanks from an unfilled
    // mask are passed as an empty code.
    QString blz = blzText().trimmed().isEmpty() ? QString() : blzText();
    if (BankWaehlen && BankWaehlen(bank, blz)) {
        m_edits[QStringLiteral("EBANK")]->setText(bank.left(27));
        m_edits[QStringLiteral("EBLZ")]->setText(blz);
    }
    // The account number is the next thing to enter, whether or not a bank was chosen.
    m_edits[QStringLiteral("EKONTO")]->setFocus();
}

void TEigEditDlg::Ueberschriften()
{
    // Composed from the widgets and not from m_adresse, so the heading shows unsaved changes too.
    const EigAdresse a = Adresse();
    const QString text = EigUeberschrift(a.text(QStringLiteral("ENAME")), a.text(QStringLiteral("EVNAME")),
                                         a.optional(QStringLiteral("ESTR")), a.optional(QStringLiteral("EPLZORT")));
    m_ueberschrift[0]->setText(text);
    m_ueberschrift[1]->setText(text);
}

void TEigEditDlg::KontaktMenueAktualisieren()
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("ETEL1"), QStringLiteral("Tel. (priv): ")}, {QStringLiteral("ETEL2"), QStringLiteral("Tel. (ge): ")},
        {QStringLiteral("EHANDY"), QStringLiteral("Mobil: ")},      {QStringLiteral("EEMAIL"), QStringLiteral("EMail: ")},
        {QStringLiteral("INTERNET"), QStringLiteral("Internet: ")},
    };
    for (QAction* a : m_kontakt->menu()->actions()) {
        const QString feld = a->data().toString();
        if (!feld.isEmpty())
            a->setText(titel.value(feld) + m_edits.value(feld)->text());
    }
}

void TEigEditDlg::kontaktieren(const QString& feld)
{
    if (Vars)
        Vars->ContactAction(m_edits[feld]->text(), m_edits[QStringLiteral("ENAME")]->text());
}

void TEigEditDlg::karteZeigen()
{
    KarteZeigen(this, m_edits[QStringLiteral("ESTR")]->text(), m_edits[QStringLiteral("EPLZORT")]->text(),
                Vars ? Vars->VerwStr : QString(), Vars ? Vars->VerwOrt : QString());
}

void TEigEditDlg::brief()
{
    auto& site = EigCallSites::instance().Brief;
    if (!site)
        return;
    // The letter reads the address from the database: it is written first, then edited on.
    const EigAdresse a = Adresse();
    try {
        a.Speichern(MainConnection(), Neu);
        // The address now exists in the database: a later save must go out as a change and skip
        // the duplicate question. If Speichern throws, this line and the next are not reached, and
        // the dialog stays in its former state.
        Neu = false;
        m_adresse = a;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gespeichert werden."), e);
        return;
    }
    // The letter goes to this address alone, so the recipient list holds the same single number.
    site(this, a.eigNr(), true, {a.eigNr()});
}

void TEigEditDlg::fokus(QWidget* w, int tab)
{
    // The page has to come to the front first, because a widget on a hidden page cannot take the
    // focus at once. With the default of -1 the current tab stays.
    if (tab >= 0)
        m_tabs->setCurrentIndex(tab);
    w->setFocus();
}

// --- Saving ----------------------------------------------------------------------------------------

void TEigEditDlg::SpeichernClick()
{
    // Each permission tick is judged together with its field. FaxFehlt leads to the fax number,
    // any other complaint to the e-mail field; both lie on the first tab, hence the 0 passed to
    // fokus.
    const FaxEMailPruefung erlaubt = PruefeFaxEMail(m_faxJa->isChecked(), m_edits[QStringLiteral("EFAX")]->text(),
                                                    m_emailJa->isChecked(), m_edits[QStringLiteral("EEMAIL")]->text());
    if (erlaubt != FaxEMailPruefung::Ok) {
        MsgDlg(FaxEMailMeldung(erlaubt), mtInformation, 0, mbOK);
        fokus(m_edits[erlaubt == FaxEMailPruefung::FaxFehlt ? QStringLiteral("EFAX") : QStringLiteral("EEMAIL")], 0);
        return;
    }
    const QString name = m_edits[QStringLiteral("ENAME")]->text();
    const QString vname = m_edits[QStringLiteral("EVNAME")]->text();
    if (name.isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Namen eingeben."), mtInformation, 0, mbOK);
        fokus(m_edits[QStringLiteral("ENAME")], 0);
        return;
    }
    db::Connection& conn = MainConnection();
    try {
        // The conditions run from left to right: the database is asked for new addresses alone,
        // and the user only if a duplicate was found. Any answer but Yes returns to the name with
        // nothing written.
        if (Neu && EigDuplikatVorhanden(conn, name, vname) &&
            MsgDlg(EigDuplikatFrage(name, vname), mtConfirmation, 0, mbYesNo) != mrYes) {
            fokus(m_edits[QStringLiteral("ENAME")], 0);
            return;
        }
        const EigAdresse a = Adresse();
        // Undone on an error: the user must not believe the address is saved.
        std::optional<db::UnitOfWork> einheit;
        // With OhneCommit no unit of work is opened: the write remains in the caller's
        // transaction, and the caller decides whether it is kept.
        if (!OhneCommit)
            einheit.emplace(conn);
        a.Speichern(conn, Neu);
        if (einheit) {
            // Sits between write and commit, so an exception thrown here takes the same way out as
            // a failing commit.
            if (Festschreiben)
                Festschreiben();
            einheit->commit();
        }
        // Reached after a successful commit. After a failure Neu is therefore still set, and a
        // second attempt is again treated as a new address.
        m_adresse = a;
        Neu = false;
    } catch (const std::exception& e) {
        // The dialog stays open with the input in place, so the user can correct it or try again.
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gespeichert werden."), e);
        return;
    }
    accept();
}

void TEigEditDlg::AbbruchClick()
{
    reject();
}

} // namespace kovaro
