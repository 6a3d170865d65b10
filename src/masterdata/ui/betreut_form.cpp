/*
 * Edits the care record of one account on six tabs and prints it. The page builders register each
 * input widget in a hash under its column name; Oeffnen fills the widgets from m_satz by walking
 * these hashes, and Satz collects them again the same way. Contacts are not read from widgets:
 * choosing or removing one changes m_satz directly, and the labels follow. Nothing reaches the
 * database until posten runs, called by the back button, by printing or by a Yes in done.
 * m_bearbeitet stays true from opening until a close is decided, and done uses it to tell whether
 * it must ask.
 */
#include "masterdata/ui/betreut_form.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Used for both directions, showing the birthday in Oeffnen and parsing it in Satz. It has to
// agree with the edit mask of the field, two digits, two digits and four digits separated by dots,
// or dates would not survive a round trip.
const QString kBetreutDatumFormat = QStringLiteral("dd.MM.yyyy");
// A contact label with a single blank is how the form tells an unassigned contact.
const QString kKeinKontakt = QStringLiteral(" ");

} // namespace

// The print query gets its connection and SQL here but is opened only in DruckenClick, once the
// account's parameters are set.
TBetreutForm::TBetreutForm(QWidget* parent) : QDialog(parent), m_druck(MainConnection(), BetreutDruckSql())
{
    setObjectName(QStringLiteral("TBetreutForm"));
    setWindowTitle(QStringLiteral("Betreutes Wohnen"));
    auto* root = new QVBoxLayout(this);

    auto* leiste = new QHBoxLayout;
    QPushButton* zurueck = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QPushButton* abbruch = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"), QKeySequence(Qt::CTRL | Qt::Key_A));
    QPushButton* drucken = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(Qt::CTRL | Qt::Key_D));
    leiste->addStretch();
    AddHelpButton(this, leiste, 437);
    root->addLayout(leiste);

    // All pages are built before the form can be shown, since Oeffnen reaches the widgets only
    // through the hashes these builders fill.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(seiteBewohner(), QStringLiteral("Bewohnerdaten"));
    m_tabs->addTab(seiteBetreuung(), QStringLiteral("Betreuungsdaten"));
    m_tabs->addTab(seiteMedizin(), QStringLiteral("Medizinische Daten"));
    m_tabs->addTab(seiteAerzte(), QStringLiteral("Ärzte"));
    m_tabs->addTab(seiteVersicherungen(), QStringLiteral("Versicherungen"));
    m_tabs->addTab(seiteAngehoerige(), QStringLiteral("Angehörige"));
    root->addWidget(m_tabs);
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(zurueck, &QPushButton::clicked, this, &TBetreutForm::ZurueckClick);
    connect(abbruch, &QPushButton::clicked, this, &TBetreutForm::AbbruchClick);
    connect(drucken, &QPushButton::clicked, this, &TBetreutForm::DruckenClick);

    // The default chooser reports false when no contacts list is installed, so PickKontakt then
    // leaves the contact as it was.
    KontaktlisteZeigen = [] { return LiefListDlg && LiefListDlg()->exec() == QDialog::Accepted; };
    ApplyLookAndFeel(this);
}

TBetreutForm::~TBetreutForm() = default;

// --- Building -------------------------------------------------------------------------------------

QLineEdit* TBetreutForm::edit(QGridLayout* g, int row, const QString& label, const QString& feld, int maxLen, int col)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(feld);
    e->setMaxLength(maxLen);
    e->setMinimumWidth(260);
    g->addWidget(new QLabel(label, this), row, col);
    g->addWidget(e, row, col + 1);
    // The column name is the key under which Oeffnen reads and Satz writes the value. It must be
    // unique among the line edits: a second insert under the same name would replace the first,
    // whose input would then no longer be saved.
    m_edits.insert(feld, e);
    return e;
}

QComboBox* TBetreutForm::combo(QGridLayout* g, int row, const QString& label, const QString& feld, const QStringList& items)
{
    auto* c = new QComboBox(this);
    c->setObjectName(feld);
    // Being editable allows free text beside the offered items. Oeffnen and Satz also use this
    // property to decide between the displayed text and the item data, so it must not be changed
    // for a combo built here.
    c->setEditable(true);
    c->addItems(items);
    g->addWidget(new QLabel(label, this), row, 0);
    g->addWidget(c, row, 1);
    m_combos.insert(feld, c);
    return c;
}

QPlainTextEdit* TBetreutForm::memo(QGridLayout* g, int row, const QString& label, const QString& feld, int col)
{
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(feld);
    // Tab moves to the next field instead of putting a tab character into the text.
    m->setTabChangesFocus(true);
    m->setFixedHeight(80);
    auto* l = new QLabel(label, this);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(l, row, col);
    g->addWidget(m, row, col + 1);
    m_memos.insert(feld, m);
    return m;
}

QWidget* TBetreutForm::seiteBewohner()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    g->addWidget(new QLabel(QStringLiteral("Name:"), seite), 0, 0);
    m_person = new QLabel(seite);
    m_person->setObjectName(QStringLiteral("PersonLabel"));
    QFont f = m_person->font();
    f.setBold(true);
    m_person->setFont(f);
    g->addWidget(m_person, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Geburtstag:"), seite), 1, 0);
    // The birthday stays out of m_edits because it is stored as a date, not as text; Oeffnen and
    // Satz convert it separately.
    m_geburtstagText = new QLineEdit(seite);
    m_geburtstagText->setObjectName(QStringLiteral("GEBURTSTAG"));
    SetEditMask(m_geburtstagText, QStringLiteral("99.99.9999;_"));
    // The sample has eleven characters, one more than a full date such as 01.02.1940, and 16
    // pixels are added for the frame and margins.
    m_geburtstagText->setMaximumWidth(m_geburtstagText->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    g->addWidget(m_geburtstagText, 1, 1, Qt::AlignLeft);
    edit(g, 2, QStringLiteral("Geburtsname:"), QStringLiteral("GEBURTSNAME"), 82);
    edit(g, 3, QStringLiteral("Geburtsort:"), QStringLiteral("GEBURTSORT"), 82);
    combo(g, 4, QStringLiteral("Familienstand:"), QStringLiteral("FAMILIENSTAND"), BetreutFamilienstaende())->lineEdit()->setMaxLength(40);
    combo(g, 5, QStringLiteral("Konfession:"), QStringLiteral("KONFESSION"), BetreutKonfessionen())->lineEdit()->setMaxLength(40);
    memo(g, 6, QStringLiteral("Besondere Interessen:"), QStringLiteral("INTERESSEN"));
    memo(g, 7, QStringLiteral("Besondere Probleme:"), QStringLiteral("PROBLEME"));
    g->setRowStretch(8, 1);
    return seite;
}

QWidget* TBetreutForm::seiteBetreuung()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    combo(g, 0, QStringLiteral("Pflegestufe:"), QStringLiteral("PFLEGESTUFE"), BetreutPflegestufen())->lineEdit()->setMaxLength(10);
    edit(g, 1, QStringLiteral("Pflegeorganisation:"), QStringLiteral("PFLEGEORGA"), 127);
    memo(g, 2, QStringLiteral("Pflegeleistungen:"), QStringLiteral("PFLEGELEISTUNGEN"));
    memo(g, 3, QStringLiteral("Vorkehrungen für den Todesfall:"), QStringLiteral("VORKEHRUNGEN"));
    const QStringList jn = {QStringLiteral("J"), QStringLiteral("N")};
    int row = 4;
    // These three combos are not editable and carry J or N as item data behind "Ja" and "Nein".
    // They share m_combos with the free-text combos, and the loops in Oeffnen and Satz tell the
    // two kinds apart by isEditable().
    for (const auto& [feld, titel] : {std::pair{"PVER", "Patientenverfügung:"}, std::pair{"BVER", "Betreuungsverfügung:"},
                                      std::pair{"VV", "Vorsorge-Vollmacht:"}}) {
        auto* c = new QComboBox(seite);
        c->setObjectName(QString::fromLatin1(feld));
        c->addItem(QStringLiteral("Ja"), QStringLiteral("J"));
        c->addItem(QStringLiteral("Nein"), QStringLiteral("N"));
        g->addWidget(new QLabel(QString::fromUtf8(titel), seite), row, 0);
        // The row advances only after the combo is placed, so label and combo share a row.
        // Starting at 4, the combos take rows 4 to 6, the memo 7, the meals field 8 and the two
        // contact blocks 9 and 10.
        g->addWidget(c, row++, 1, Qt::AlignLeft);
        m_combos.insert(QString::fromLatin1(feld), c);
    }
    memo(g, row++, QStringLiteral("Sonstige Leistungen:"), QStringLiteral("SONSTLEISTUNGEN"));
    edit(g, row++, QStringLiteral("Essen:"), QStringLiteral("ESSEN"), 120);
    g->addWidget(kontaktBlock(QStringLiteral("Zuständig bei Geschäftsunfähigkeit:"), QStringLiteral("Ansprechpartner"),
                              QStringLiteral("GESCHAEFTID"), false),
                 row++, 0, 1, 2);
    g->addWidget(kontaktBlock(QStringLiteral("Zuständig im Todesfall:"), QStringLiteral("Ansprechpartner"), QStringLiteral("TODID"), false),
                 row++, 0, 1, 2);
    return seite;
}

QWidget* TBetreutForm::seiteMedizin()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    memo(g, 0, QStringLiteral("Krankheiten:"), QStringLiteral("KRANKHEIT"));
    memo(g, 1, QStringLiteral("Dauermedikation:"), QStringLiteral("DAUERMED"));
    memo(g, 2, QStringLiteral("Medikamente bei Bedarf:"), QStringLiteral("BEDARFMED"));
    memo(g, 3, QStringLiteral("Heil- und Hilfsmittel:"), QStringLiteral("HILFSMITTEL"));
    g->setRowStretch(4, 1);
    return seite;
}

QWidget* TBetreutForm::seiteAerzte()
{
    auto* seite = new QWidget(this);
    auto* l = new QVBoxLayout(seite);
    l->addWidget(kontaktBlock(QStringLiteral("Hausarzt:"), QStringLiteral("Arzt"), QStringLiteral("HAUSAID"), true));
    l->addWidget(kontaktBlock(QStringLiteral("Facharzt:"), QStringLiteral("Arzt"), QStringLiteral("FACHA1ID"), true));
    l->addWidget(kontaktBlock(QStringLiteral("Facharzt:"), QStringLiteral("Arzt"), QStringLiteral("FACHA2ID"), true));
    l->addStretch();
    return seite;
}

QWidget* TBetreutForm::seiteVersicherungen()
{
    auto* seite = new QWidget(this);
    auto* l = new QVBoxLayout(seite);
    // Both insurances use the same layout, and the number at the end separates their columns:
    // VNUMMER1 belongs to the health insurance, VNUMMER2 to the liability insurance. The fields
    // passed with col 2 form a second pair of columns, label in 2 and input in 3.
    for (const auto& [n, titel] : {std::pair{"1", "Krankenversicherung: "}, std::pair{"2", "Haftpflichtversicherung: "}}) {
        auto* box = new QGroupBox(QString::fromUtf8(titel).trimmed(), seite);
        auto* g = new QGridLayout(box);
        const QString s = QString::fromLatin1(n);
        edit(g, 0, QStringLiteral("Versicherung:"), QStringLiteral("VERSICHERUNG") + s, 64);
        edit(g, 1, QStringLiteral("VersicherungsNr:"), QStringLiteral("VNUMMER") + s, 20);
        edit(g, 2, QStringLiteral("Strasse:"), QStringLiteral("VSTRASSE") + s, 40);
        edit(g, 3, QStringLiteral("PLZ/Ort:"), QStringLiteral("VORT") + s, 40);
        edit(g, 0, QStringLiteral("Tel.:"), QStringLiteral("VTEL") + s, 20, 2);
        edit(g, 1, QStringLiteral("Fax:"), QStringLiteral("VFAX") + s, 20, 2);
        edit(g, 2, QStringLiteral("Sachbearbeiter:"), QStringLiteral("VBEARBEITER") + s, 40, 2);
        l->addWidget(box);
    }
    l->addStretch();
    return seite;
}

QWidget* TBetreutForm::seiteAngehoerige()
{
    auto* seite = new QWidget(this);
    auto* l = new QVBoxLayout(seite);
    for (const char* feld : {"ANG1ID", "ANG2ID", "ANG3ID"})
        l->addWidget(kontaktBlock(QStringLiteral("Bezugsperson:"), QStringLiteral("Angehörige"), QString::fromLatin1(feld), true));
    l->addStretch();
    return seite;
}

// Builds the group for one contact column. The labels are registered under the column name so that
// kontaktZeigen can find them, and the two buttons pass that same name on to PickKontakt and
// RemoveKontakt.
QWidget* TBetreutForm::kontaktBlock(const QString& titel, const QString& rolle, const QString& feld, bool mitAdresse)
{
    auto* box = new QGroupBox(titel, this);
    box->setObjectName(feld + QStringLiteral("Box"));
    auto* g = new QGridLayout(box);
    // Adds one display row and registers its label in the given hash. Object names are the column
    // name plus the row, so HAUSAID0 is the name and HAUSAID1 the address.
    const auto label = [&](QHash<QString, QLabel*>& ziel, int row, const QString& vorsatz) {
        if (!vorsatz.isEmpty())
            g->addWidget(new QLabel(vorsatz, box), row, 0);
        auto* l = new QLabel(box);
        l->setObjectName(feld + QString::number(row));
        l->setMinimumWidth(360);
        g->addWidget(l, row, 1);
        ziel.insert(feld, l);
    };
    label(m_namen, 0, QStringLiteral("Name: "));
    if (mitAdresse) {
        label(m_adressen, 1, QStringLiteral("Adresse: "));
        label(m_tels, 2, QStringLiteral("Tel.: "));
        label(m_faxe, 3, QStringLiteral("Fax: "));
    }
    auto* waehlen = new QPushButton(QStringLiteral("Auswählen…"), box);
    waehlen->setObjectName(feld + QStringLiteral("Waehlen"));
    waehlen->setToolTip(QStringLiteral("Kontakt auswählen"));
    auto* entfernen = new QPushButton(QStringLiteral("Entfernen"), box);
    entfernen->setObjectName(feld + QStringLiteral("Entfernen"));
    entfernen->setToolTip(QStringLiteral("Kontakt entfernen"));
    g->addWidget(waehlen, 0, 2);
    // With address rows the button sits below "Auswählen…"; a block with only the name row has no
    // second row, so it goes beside it in column 3.
    g->addWidget(entfernen, mitAdresse ? 1 : 0, mitAdresse ? 2 : 3);
    g->setColumnStretch(1, 1);
    // kontaktZeigen asks this before touching the address, telephone and fax labels, which do not
    // exist for a block without them.
    m_mitAdresse.insert(feld, mitAdresse);
    // The names are captured by value, since the handler runs long after this function and its
    // arguments are gone.
    connect(waehlen, &QPushButton::clicked, this, [this, rolle, feld] { PickKontakt(rolle, feld); });
    connect(entfernen, &QPushButton::clicked, this, [this, feld] { RemoveKontakt(feld); });
    return box;
}

// --- The record -----------------------------------------------------------------------------------

void TBetreutForm::showEvent(QShowEvent* event)
{
    // Opened once per showing; a window shown again while the record is open keeps its input.
    if (!event->spontaneous() && !m_bearbeitet)
        Oeffnen();
    QDialog::showEvent(event);
}

// Loads the record for ONR and KNR, or starts a new one, and fills every tab. It overwrites
// whatever the widgets hold, which is why showEvent calls it only while no record is being edited.
void TBetreutForm::Oeffnen()
{
    db::Connection& c = MainConnection();
    std::optional<BetreutSatz> satz;
    QString name, vorname;
    try {
        satz = BetreutSatz::Lesen(c, ONR, KNR);
        std::tie(name, vorname) = BetreutPerson(c, ONR, KNR, Vars && Vars->GetHausArt(ONR) == 1);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des betreuten Wohnens konnten nicht gelesen werden."), e);
    }
    // Remembers whether a stored record was found; posten hands this on to Speichern, which has to
    // know whether the record is new.
    m_neu = !satz;
    m_satz = satz ? *satz : BetreutSatz::Neu(ONR, KNR);
    m_bearbeitet = true;
    m_person->setText(name + u' ' + vorname);

    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setText(m_satz.text(it.key()));
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it)
        it.value()->setPlainText(m_satz.text(it.key()));
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it) {
        QComboBox* cb = it.value();
        // Looks up the J or N of a yes/no column. Any other text is not found and gives -1, which
        // selects index 1, "Nein"; saving then stores N. Editable combos do not use this index.
        const int jn = cb->findData(m_satz.text(it.key()));
        if (cb->isEditable())
            // A column still empty shows the first pick, which saving then stores.
            cb->setCurrentText(m_satz.isNull(it.key()) ? cb->itemText(0) : m_satz.text(it.key()));
        else
            cb->setCurrentIndex(jn >= 0 ? jn : 1);
    }
    const QDate geburt = m_satz.datum(QStringLiteral("GEBURTSTAG"));
    // An invalid date, as for a record without a birthday, leaves the field empty.
    m_geburtstagText->setText(geburt.isValid() ? geburt.toString(kBetreutDatumFormat) : QString());
    for (const QString& f : BetreutKontaktFelder())
        kontaktZeigen(f);
    m_tabs->setCurrentIndex(0);
}

BetreutSatz TBetreutForm::Satz() const
{
    // Starting from a copy of m_satz keeps what no input widget holds, above all the contacts
    // chosen or removed since opening. The member itself stays unchanged, so calling this has no
    // side effect.
    BetreutSatz s = m_satz;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        s.setText(it.key(), it.value()->text());
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it)
        s.setText(it.key(), it.value()->toPlainText());
    // Free-text combos deliver what is displayed. The yes/no combos deliver their item data, so
    // the column receives J and not the word "Ja".
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        s.setText(it.key(), it.value()->isEditable() ? it.value()->currentText() : it.value()->currentData().toString());
    s.setDatum(QStringLiteral("GEBURTSTAG"), QDate::fromString(m_geburtstagText->text(), kBetreutDatumFormat));
    return s;
}

// Writes the current input and returns false after showing the error if that fails. Callers must
// then keep the form open, or the input would be lost.
bool TBetreutForm::posten()
{
    db::Connection& c = MainConnection();
    const BetreutSatz s = Satz();
    try {
        s.Speichern(c, m_neu);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des betreuten Wohnens konnten nicht gespeichert werden."), e);
        return false;
    }
    // Taken over only after a successful write, so a failed attempt can be repeated with the same
    // m_neu. Once saved, the record no longer counts as new: printing first and then going back
    // saves with m_neu true the first time and false the second.
    m_satz = s;
    m_neu = false;
    return true;
}

// Refreshes the labels of one contact from the number in m_satz, so a changed contact must be set
// there first. If no contact is found or reading fails, the name becomes the single blank and the
// other labels empty.
void TBetreutForm::kontaktZeigen(const QString& feld)
{
    std::optional<BetreutKontakt> k;
    try {
        k = BetreutKontaktLesen(MainConnection(), m_satz.kontakt(feld));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Kontakt konnte nicht gelesen werden."), e);
    }
    m_namen.value(feld)->setText(k ? k->name : kKeinKontakt);
    if (m_mitAdresse.value(feld)) {
        m_adressen.value(feld)->setText(k ? k->adresse : QString());
        m_tels.value(feld)->setText(k ? k->tel : QString());
        m_faxe.value(feld)->setText(k ? k->fax : QString());
    }
}

void TBetreutForm::PickKontakt(const QString& rolle, const QString& feld)
{
    // Takes the typed input into m_satz before the contact changes, so the record holds both from
    // here on.
    m_satz = Satz();
    TLiefListDlg* liste = LiefListDlg();
    IniFile ini = kovaIni();
    // The name label decides the start of the list. A shown contact is preselected with category
    // 0; an unassigned one starts at no contact and in the category of the role.
    if (m_namen.value(feld)->text() != kKeinKontakt) {
        ini.WriteInteger(QStringLiteral("Kontakte"), QStringLiteral("Kategorie"), 0);
        if (liste)
            liste->KNR = m_satz.kontakt(feld);
    } else {
        if (Vars) {
            if (!Vars->Kategorien)
                Vars->Kategorien = std::make_unique<QStringList>();
            // The role becomes a category of the pick list when it is missing.
            if (!Vars->Kategorien->contains(rolle))
                Vars->Kategorien->append(rolle);
            // The stored category is one higher than the position in the list, because 0 is what
            // the other branch writes. A role at index 2 is stored as 3.
            ini.WriteInteger(QStringLiteral("Kontakte"), QStringLiteral("Kategorie"),
                             int(Vars->Kategorien->indexOf(rolle)) + 1);
        }
        if (liste)
            liste->KNR = 0;
    }
    // The list object is reached through LiefListDlg and is not created here, so its options are
    // set each time before it is shown, and its button caption is put back below whether or not a
    // contact was chosen.
    if (liste) {
        liste->OKBtn->setText(QStringLiteral("Auswählen"));
        liste->VorgabeHaus = ONR;
        liste->Lieferanten = false;
        liste->LiefKNR = 0;
    }
    // The number is changed only if the list was confirmed and a different contact came back; on
    // cancel m_satz keeps its contact.
    if (KontaktlisteZeigen() && liste && liste->KNR != m_satz.kontakt(feld))
        m_satz.setKontakt(feld, liste->KNR);
    if (liste)
        liste->OKBtn->setText(QStringLiteral("&Zurück"));
    kontaktZeigen(feld);
}

void TBetreutForm::RemoveKontakt(const QString& feld)
{
    if (MsgDlg(QStringLiteral("Wollen Sie ") + m_namen.value(feld)->text() + QStringLiteral(" wirklich löschen ?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Only m_satz changes here, with 0 standing for no contact. The stored record follows at the
    // next posten, and "&Abbruch" drops the removal.
    m_satz = Satz();
    m_satz.setKontakt(feld, 0);
    kontaktZeigen(feld);
    // The labels are empty, not the blank of an unassigned contact seen at the opening.
    m_namen.value(feld)->setText(QString());
}

// --- Closing --------------------------------------------------------------------------------------

void TBetreutForm::ZurueckClick()
{
    // After a failed save the form stays open with its input.
    if (!posten())
        return;
    // Must be cleared before accept(), which ends in done(); otherwise done would ask whether to
    // save the record just saved.
    m_bearbeitet = false;
    accept();
}

void TBetreutForm::AbbruchClick()
{
    // Cleared before reject() so that done closes without asking, and unsaved input is dropped.
    m_bearbeitet = false;
    reject();
}

void TBetreutForm::DruckenClick()
{
    // The report reads its data from the database, so the input is saved first. The record still
    // counts as open afterwards, so closing the window later asks again.
    if (!posten() || !QRDPrWasDlg)
        return;
    m_druck.close();
    m_druck.clearParams();
    m_druck.setParam(QStringLiteral("Param1"), db::DbValue(int64_t(ONR)));
    m_druck.setParam(QStringLiteral("Param2"), db::DbValue(int64_t(KNR)));
    // The report finds the query by this name. The registry gets a pointer to a member of this
    // form, so the entry is removed after the loop, also when opening the query failed.
    dataModuleDatasets().add(QStringLiteral("BetreutIBDataSet"), &m_druck);
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Betreutes Wohnen - ") + m_person->text();
    int ergebnis = mrCancel;
    // The print dialog comes back after each run until it is cancelled, and the query is reopened
    // each time so that every run starts with freshly read data.
    do {
        try {
            m_druck.close();
            m_druck.open();
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Daten des betreuten Wohnens konnten nicht gelesen werden."), e);
            break;
        }
        QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TBetreutDlg"), kopf);
        ergebnis = QRDPrWasDlg()->ShowModal();
    } while (ergebnis != mrCancel);
    dataModuleDatasets().remove(QStringLiteral("BetreutIBDataSet"));
}

void TBetreutForm::done(int result)
{
    // Closed by other means than the buttons while the record is still open.
    if (m_bearbeitet) {
        // No closes without saving. Yes with a failed save returns before QDialog::done, which
        // leaves the window open and m_bearbeitet set.
        if (MsgDlg(QStringLiteral("Änderungen speichern?"), mtConfirmation, 0, mbYesNo) == mrYes && !posten())
            return;
        m_bearbeitet = false;
    }
    try {
        db::UnitOfWork einheit(MainConnection());
        einheit.commit();
    } catch (const std::exception& e) {
        // An error at this point is reported but does not stop the window from closing.
        Vars->ShowDbError(QStringLiteral("Die Daten des betreuten Wohnens konnten nicht gespeichert werden."), e);
    }
    QDialog::done(result);
}

void TBetreutForm::keyPressEvent(QKeyEvent* event)
{
    // Enter in a combo or the date field moves on, as everywhere in the program.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (qobject_cast<QComboBox*>(focusWidget()) || focusWidget() == m_geburtstagText ||
         (focusWidget() && qobject_cast<QComboBox*>(focusWidget()->parentWidget())))) {
        // In an editable combo the focus can be on its inner line edit, hence the look at the
        // parent widget in the condition. Returning here keeps Enter from QDialog, which would
        // press the default button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Blocks until the form is closed. The account must be set before exec(), because showing the form
// already reads the record.
void BetreutBearbeiten(QWidget* parent, int onr, int knr)
{
    TBetreutForm form(parent);
    form.ONR = onr;
    form.KNR = knr;
    form.exec();
}

} // namespace kovaro
