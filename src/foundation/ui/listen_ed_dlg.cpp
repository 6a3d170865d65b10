/*
 * Edits the program's preferences, one part of which lives in a status row of the database and the
 * other in KOVA.INI. The constructor builds the pages and fills the INI controls from m_ini;
 * Execute() reads the status row into m_status, holds a lock in m_sperre while the dialog is open
 * and fills the remaining controls. Closing leads to ZurueckBtnClick(), which runs validate() and
 * then store(); Execute() commits afterwards. m_filling tells handlers that the code, not the
 * user, is changing a control. The telephony settings are an exception to this path: their
 * handlers write to Vars at once.
 */
#include "foundation/ui/listen_ed_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/telephony_layer.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

SharedDialog<TListenEdDlg> ListenEdDlg;

namespace {

// Shows a decimal with a comma, the form that betragAusFeld() reads back.
QString decimalText(const db::Decimal& d)
{
    QString t = d.toString();
    t.replace(u'.', u',');
    return t;
}

// Reads an amount in German notation: points are dropped as thousands separators, then the comma
// becomes the decimal point. "1.234,50" turns into 1234.50, whereas "12.50" is read as 1250.00. An
// empty or unreadable field gives 0.00 without a message.
db::Decimal betragAusFeld(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.remove(u'.');
    t.replace(u',', u'.');
    try {
        return t.isEmpty() ? db::Decimal{0, 2} : db::Decimal::fromString(t).rescaled(2);
    } catch (const std::exception&) {
        return db::Decimal{0, 2};
    }
}

// Twelve significant digits hide binary rounding noise, and the 'g' format drops trailing zeros:
// 2.5 becomes "2,5" and 0.1 + 0.2 becomes "0,3".
QString floatText(double v)
{
    return QString::number(v, 'g', 12).replace(u'.', u',');
}

void setListItems(QListWidget* list, const QStringList& items)
{
    list->clear();
    list->addItems(items);
}

QStringList itemsOf(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// A local static is created on first use, so the call sites can be set before any dialog exists
// and whatever the order of static initialisation.
ListenEdCallSites& TListenEdDlg::callSites()
{
    static ListenEdCallSites sites;
    return sites;
}

TListenEdDlg::TListenEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListenEdDlg"));
    setWindowTitle(QStringLiteral("Voreinstellungen"));
    // An empty optional means that the user cancelled; an empty string means that an empty text
    // was confirmed. Callers have to keep the two apart.
    TextEingabe = [this](const QString& caption, const QString& prompt, const QString& preset) -> std::optional<QString> {
        QInputDialog box(this);
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextValue(preset);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    };

    buildTree();
    // The order of the addWidget() calls is the page numbering: ShowPage() and the tree's UserRole
    // data use these positions as stack indexes. A page inserted in the middle shifts the ones
    // after it, so the Seite constants and the tree must change along with it. The last three
    // pages (HTML, CSV, ASCII) have no tree node.
    Seiten = new QStackedWidget(this);
    Seiten->setObjectName(QStringLiteral("Seiten"));
    Seiten->addWidget(listPage(AnredeListBox, QStringLiteral("AnredeListBox"), QString(), false));
    Seiten->addWidget(listPage(BAnredeListBox, QStringLiteral("BAnredeListBox"), QString(), false));
    Seiten->addWidget(listPage(TitelListBox, QStringLiteral("TitelListBox"), QString(), false));
    Seiten->addWidget(listPage(KatListBox, QStringLiteral("KatListBox"), QString(), false));
    Seiten->addWidget(buchhaltungPage());
    Seiten->addWidget(mahnwesenPage());
    Seiten->addWidget(artenPage());
    Seiten->addWidget(listPage(BearbListBox, QStringLiteral("BearbListBox"),
                               QStringLiteral("Bearbeiter für Termine/Nachweise/Beschlusssammlung:"), false));
    Seiten->addWidget(druckrandPage());
    Seiten->addWidget(mwstPage());
    Seiten->addWidget(waehrungPage());
    Seiten->addWidget(optionenPage());
    Seiten->addWidget(textverarbeitungPage());
    Seiten->addWidget(lastschriftenPage());
    Seiten->addWidget(exportPage(QIF, QStringLiteral("QIF"), false));
    Seiten->addWidget(bankingPage());
    Seiten->addWidget(lieferantenPage());
    Seiten->addWidget(abrechnungenPage());
    Seiten->addWidget(nachweisPage());
    Seiten->addWidget(exportPage(HTML, QStringLiteral("HTML"), false));
    Seiten->addWidget(exportPage(CSV, QStringLiteral("CSV"), true));
    Seiten->addWidget(exportPage(ASCII, QStringLiteral("ASCII"), false));
    BereichLabel = new QLabel(this);
    BereichLabel->setObjectName(QStringLiteral("BereichLabel"));
    QFont bold = BereichLabel->font();
    bold.setBold(true);
    BereichLabel->setFont(bold);

    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(new QLabel(QStringLiteral("Bereich:"), left));
    leftBox->addWidget(Baum);
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(BereichLabel);
    rightBox->addWidget(Seiten, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 600});

    auto* root = new QVBoxLayout(this);
    root->addWidget(splitter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* zurueck = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+Z")));
    AddHelpButton(this, buttons, 12);
    root->addLayout(buttons);
    connect(zurueck, &QPushButton::clicked, this, &TListenEdDlg::ZurueckBtnClick);
    connect(Baum, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // ShowPage() clears the current item for pages without a node and sets the label itself,
        // so there is nothing to do for a null item.
        if (!item)
            return;
        Seiten->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
        BereichLabel->setText(QStringLiteral("Einstellungen -> ") + item->text(0) + u':');
    });
    // Takes effect in Vars immediately; takeIniControls() later copies the value from Vars into
    // m_ini instead of reading the check box.
    connect(cbAmtsvorwahl, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            Vars->TapiAmtsvorwahl = on;
    });
    connect(AmtsvorwahlEdit, &QLineEdit::editingFinished, this, &TListenEdDlg::AmtsvorwahlExit);
    connect(cxCBTAPITreiber, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing the combo box reports index -1, which must not replace the stored driver.
        if (m_filling || i < 0)
            return;
        Vars->TapiTreiber = i;
        if (Vars->Telefonie)
            Vars->Telefonie->selectDevices(Vars->TapiTreiber, Vars->TapiTelefon);
        Vars->InitTelefonie(false);
    });

    // The INI part is read here, when the dialog is created, whereas Execute() reads the status
    // row anew each time. Both fill methods need the pages built above.
    m_ini = VoreinstellungenIni::read(kovaIni(), Vars->ProgDir, NachweisPfad, [] { return Vars->GetWordPath(true); });
    fillIniControls();
    FeldzuordnungBtn->setVisible(QFileInfo::exists(FeldzuordnungsDatei(Vars->ProgDir)));
    // Has to follow the connection to the tree, whose handler sets the label for the selected
    // node.
    ShowPage(SeiteArten);
    ApplyLookAndFeel(this);
    resize(900, 560);
}

TListenEdDlg::~TListenEdDlg()
{
    ListenEdDlg.forget(this);
}

// Numbers outside the page range are ignored. A negative tab leaves the page on the tab it had,
// and a tab number that is too large is ignored as well.
void TListenEdDlg::ShowPage(int seite, int tab)
{
    if (seite < 0 || seite >= SeitenAnzahl)
        return;
    // Pages with a node come first and in the same order as the nodes, so the page number is also
    // the node's index. Selecting the node lets the tree's handler set the label.
    if (seite < Baum->topLevelItemCount()) {
        Baum->setCurrentItem(Baum->topLevelItem(seite));
    } else {
        // The export pages have no node: the label names the page itself.
        Baum->setCurrentItem(nullptr);
        static const char* const names[] = {"HTML-Export", "CSV-Export", "ASCII-Export"};
        // Works only while the HTML, CSV and ASCII pages follow each other in the stack: the CSV
        // page gives index 1 and with it "CSV-Export".
        BereichLabel->setText(QStringLiteral("Einstellungen -> %1:").arg(QString::fromLatin1(names[seite - SeiteHtml])));
    }
    // Needed for the pages without a node, since the handler does nothing for a null item.
    Seiten->setCurrentIndex(seite);
    if (tab < 0)
        return;
    // Only these four pages have inner tabs; for the others the tab argument has no effect.
    QTabWidget* tabs = seite == SeiteBuchhaltung ? BuchhaltungTabs
                       : seite == SeiteArten     ? ArtenTabs
                       : seite == SeiteOptionen  ? OptionenTabs
                       : seite == SeiteLastschriften ? LastschriftTabs
                                                     : nullptr;
    if (tabs && tab < tabs->count())
        tabs->setCurrentIndex(tab);
}

int TListenEdDlg::currentPage() const
{
    return Seiten->currentIndex();
}

// Fills the controls from m_ini; takeIniControls() is the way back, so a new setting needs a line
// in both. The two print margins are the exception, as store() takes those over itself.
void TListenEdDlg::fillIniControls()
{
    m_filling = true;
    const VoreinstellungenIni& v = m_ini;
    AutoBelCheckBox->setChecked(v.buchAutoBel);
    BuZeigTextCheckBox->setChecked(v.buchText);
    TagDatumCBox->setChecked(v.buchDatum);
    KAuszugCheckBox->setChecked(v.kauszugNr);
    WarnDatumCheckBox->setChecked(v.buchWarnDatum);
    cbClearBuchMask->setChecked(v.clearBuchMask);
    BTExtEnterEdit->setText(v.bSollText);
    ETextEnterEdit->setText(v.eSollText);
    TermCheckBox->setChecked(v.terminfenster);
    CheckBoxTermineOutlook->setChecked(v.termineOutlook);
    KalenderProgrammEdit->setText(v.kalenderProgramm);
    SuchMonateCBox->setCurrentIndex(v.suchMonateIndex);
    MaWagnisNumberEdit->setText(floatText(v.maWagnis));
    neSicherung->setValue(v.backupTage);
    Edit1->setText(floatText(v.druckrand));
    Edit2->setText(floatText(v.druckrandLinks));
    LastKeyCBox->setCurrentIndex(v.lastschKey);
    LabelInfo04->setVisible(v.lastschKey == 0);
    (v.zahlscheinOrange ? rbZSOrange : rbZSRot)->setChecked(true);
    cbLOC->setChecked(v.zahlscheinLoc);
    cbBetragDrucken->setChecked(v.zahlscheinBetrag);
    CheckBoxBarEinAus->setChecked(v.barEinAus);
    CheckBoxBelegSUEB->setChecked(v.belegSueb);
    LiefCheckBox->setChecked(v.lieferanten);
    LiefObjektCheckBox->setChecked(v.liefObj);
    // Pairs each set of controls with its part of the settings. takeIniControls() has the same
    // table in the other direction, and both must list the same pairs.
    const std::pair<ExportControls*, const VoreinstellungenIni::Export*> exports[] = {
        {&QIF, &v.qif}, {&HTML, &v.html}, {&CSV, &v.csv}, {&ASCII, &v.ascii}};
    for (const auto& [c, e] : exports) {
        c->pfad->setText(e->ordner);
        c->programm->setText(e->programm);
        c->start->setChecked(!e->start); // makes the toggled handler run either way
        c->start->setChecked(e->start);
    }
    // Anything other than ";" selects the second entry and is therefore written back as a comma on
    // saving.
    TrennZCBox->setCurrentIndex(v.csvTrennz == u";" ? 0 : 1);
    (v.textvIntern ? RadioButtonTxTv : RadioButtonExterneTV)->setChecked(true);
    EnterEdit4->setText(v.textvPfad);
    m_filling = false;
    fillSip();
}

// Fills the controls that depend on the status row or on Vars; store() is the counterpart. An
// istBuchhaltung without a value counts as 1, so saving an untouched dialog writes the 1
// explicitly.
void TListenEdDlg::fillStatusControls()
{
    m_filling = true;
    const VoreinstellungenStatus& s = m_status;
    // Looks the list up by its column name, as setList does in store(), so the two methods cannot
    // disagree about positions in the array.
    const auto list = [&s](const char* column) { return s.listen[size_t(VoreinstellungenStatus::listIndex(column))]; };
    setListItems(AnredeListBox, list("ANREDE"));
    setListItems(BAnredeListBox, list("BANREDE"));
    setListItems(TitelListBox, list("TITEL"));
    setListItems(KatListBox, list("KATEGOR"));
    setListItems(ABuTexteListBox, list("ABUTEXTE"));
    setListItems(EBuTexteListBox, list("EBUTEXTE"));
    setListItems(UbuTexteListBox, list("UBUTEXTE"));
    setListItems(OArtListBox, list("OART"));
    setListItems(EArtListBox, list("EART"));
    setListItems(BearbListBox, list("TERMBEAR"));
    // These two lists come from Vars and not from the status row; a list that has not been loaded
    // yet is shown empty.
    setListItems(ListBoxTaetigkeit, Vars->HdTaetigkeiten ? *Vars->HdTaetigkeiten : QStringList());
    setListItems(ListBoxDienstleistung, Vars->HdDienstleistungen ? *Vars->HdDienstleistungen : QStringList());

    (s.verwWww == u"N" ? MAWBKHKRButton : MAWBKRButton)->setChecked(true);
    (s.istBuchhaltung.value_or(1) == 0 ? SollBuchhRButton : IstBuchhRButton)->setChecked(true);
    (s.alleObjekteZeigen == 1 ? RadioButtonAlleObjekteAnzeigen : RadioButtonObjekteVeralter)->setChecked(true);
    // Only "3" selects the second entry. store() writes either "3" or "4", so any other value in
    // the row becomes "4" on saving.
    m_datevIndex = s.verwTel2 == u"3" ? 1 : 0;
    DatevKRCBox->setCurrentIndex(m_datevIndex);
    WLabel->setText(Vars->GeldSymbol);
    m_landNotiz = Vars->Land;
    setLandButtons(Vars->Land);
    cbKOVAHKStd->setCurrentIndex(Vars->KovahkNeuStd ? 1 : 0);
    cbTapiAktiv->setChecked(Vars->TapiTelefonie);
    TapiPanel->setVisible(Vars->TapiTelefonie);
    if (Vars->TapiTelefonie)
        fillTelephony();
    // Set here as well because fillTelephony() is skipped while telephony is off.
    cbAmtsvorwahl->setChecked(Vars->TapiAmtsvorwahl);
    AmtsvorwahlEdit->setText(QString::number(Vars->TapiAmtsvorwahlNr));
    // The rates are kept as shares and edited as percentages: a share of 0.19 stands for 19
    // percent. ProzentZuAnteil() converts them back in validate() and store().
    for (int i = 0; i < 8; ++i)
        MwstEdits[size_t(i)]->setText(AnteilZuProzentText(s.mwstSatz[size_t(i)]));
    for (int i = 0; i < 3; ++i) {
        MahnGebEdits[size_t(i)]->setText(decimalText(s.mahnGeb[size_t(i)]));
        MahnTageEdits[size_t(i)]->setText(QString::number(s.mahnTage[size_t(i)]));
    }
    MahnenAbEdit->setText(decimalText(s.mahnenAb));
    SollTagEdit->setText(QString::number(s.sollTag));
    (s.abrNachkommastellen == 2 ? rbAbrZwei : rbAbrDrei)->setChecked(true);
    m_filling = false;
}

void TListenEdDlg::fillTelephony()
{
    // The former value is restored at the end instead of false, because fillStatusControls() calls
    // this in the middle of its own filling and its guard has to stay up.
    const bool filling = m_filling;
    m_filling = true;
    cxCBTAPITreiber->clear();
    cxCBTAPITelefon->clear();
    if (Vars->Telefonie) {
        cxCBTAPITreiber->addItems(Vars->Telefonie->drivers());
        cxCBTAPITelefon->addItems(Vars->Telefonie->phones());
    }
    // A stored index that the list no longer reaches selects nothing: driver 2 with only two
    // entries gives -1. Vars keeps the 2, since the change handler ignores both filling and
    // negative indexes.
    cxCBTAPITreiber->setCurrentIndex(Vars->TapiTreiber < cxCBTAPITreiber->count() ? Vars->TapiTreiber : -1);
    cxCBTAPITelefon->setCurrentIndex(Vars->TapiTelefon < cxCBTAPITelefon->count() ? Vars->TapiTelefon : -1);
    cbAmtsvorwahl->setChecked(Vars->TapiAmtsvorwahl);
    AmtsvorwahlEdit->setText(QString::number(Vars->TapiAmtsvorwahlNr));
    m_filling = filling;
}

// Any value other than 2 or 3 selects rbLand_D. The guard is set and restored as in
// fillTelephony(), so that handlers can tell this from a click by the user.
void TListenEdDlg::setLandButtons(int land)
{
    const bool filling = m_filling;
    m_filling = true;
    (land == 3 ? rbLand_CH : land == 2 ? rbLand_A : rbLand_D)->setChecked(true);
    m_filling = filling;
}

// Adapts the page to the country in Vars: of the two tabs exactly one is visible, the second for
// country 3 and the first for all others.
void TListenEdDlg::updateLastschriftNode()
{
    const bool schweiz = Vars->Land == 3;
    m_lastschriftNode->setText(0, schweiz ? QStringLiteral("Zahlscheine") : QStringLiteral("Lastschriften"));
    LastschriftTabs->setTabVisible(0, !schweiz);
    LastschriftTabs->setTabVisible(1, schweiz);
    LastschriftTabs->setCurrentIndex(schweiz ? 1 : 0);
    // Renaming a node does not change the current item, so the tree's handler does not run and an
    // open page would keep its old heading.
    if (Baum->currentItem() == m_lastschriftNode)
        BereichLabel->setText(QStringLiteral("Einstellungen -> ") + m_lastschriftNode->text(0) + u':');
}

void TListenEdDlg::showEvent(QShowEvent* event)
{
    // Only a show by the program refreshes these values, which may have changed since the dialog
    // was last open. A window that is merely restored must keep what the user has set in the
    // meantime.
    if (!event->spontaneous()) {
        OberflaecheGeaendert = false;
        CheckBoxAlteOberflaeche->setChecked(KlassikStil);
        NachweisDokumenteEdit->setText(NachweisPfad);
        updateLastschriftNode();
    }
    QDialog::showEvent(event);
}

// Returns true only when the dialog was confirmed and the commit succeeded; a row in use
// elsewhere, a failed read and a failed commit all give false after a message. With a negative
// page the dialog opens where it was left.
bool TListenEdDlg::Execute(int seite, int tab)
{
    if (seite >= 0)
        ShowPage(seite, tab);
    db::Connection& c = MainConnection();
    try {
        // Reading locks the status row against other writers; the preferences are held against
        // other windows for as long as the dialog is open. A failed read leaves nothing behind.
        db::UnitOfWork lesen(c);
        m_status = VoreinstellungenStatus::read(c);
        // Can only follow the read, which supplies the row's number. An empty result means that
        // the preferences are being edited elsewhere.
        m_sperre = VoreinstellungenStatus::sperren(c, m_status.nr);
        if (!m_sperre) {
            // Rolled back before the message appears, so that the status row is not kept locked
            // while the message waits for an answer.
            lesen.rollback();
            Vars->ShowInBearbeitung();
            return false;
        }
        // Lets the transaction outlive this block, and with it the row lock. What store() writes
        // while the dialog is open is committed by the second unit of work below.
        lesen.offenLassen();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Einstellungen konnten nicht gelesen werden."), e);
        return false;
    }
    // From here until exec() returns, relockStatus() may lock the row again; outside this span it
    // does nothing.
    m_statusOpen = true;
    BAnteileBtn->show();
    EAnteileBtn->show();
    fillStatusControls();
    const bool ok = exec() == QDialog::Accepted;
    m_statusOpen = false;
    // Given back whatever the saving does.
    const std::unique_ptr<db::Zeilensperre> sperre = std::move(m_sperre);
    // The lock object above outlives this block, so other windows can start editing only once the
    // commit has been made or has failed.
    try {
        db::UnitOfWork einheit(c);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."), e);
        return false;
    }
    return ok;
}

// Takes the row lock again for the row that Execute() has read, for use while the dialog is still
// open.
void TListenEdDlg::relockStatus()
{
    if (!m_statusOpen)
        return;
    try {
        VoreinstellungenStatus::lock(MainConnection(), m_status.nr);
    } catch (const std::exception&) {
        // Another workstation took the row meanwhile; confirming meets its lock and says so.
    }
}

void TListenEdDlg::reject()
{
    // There is no way out without saving: Escape and the window's close button confirm too.
    ZurueckBtnClick();
}

// Checks the controls before anything is written and stops at the first rule that is broken, with
// its page open and the field in question focused.
bool TListenEdDlg::validate()
{
    // Always returns false, so a check can report and leave in one statement. The page is switched
    // before the focus is set, so that the field is on screen when it receives it.
    const auto fail = [this](const QString& text, int seite, QWidget* focus, int type = mtInformation) {
        MsgDlg(text, type, 0, mbOK);
        ShowPage(seite);
        if (focus)
            focus->setFocus();
        return false;
    };
    // The symbol is displayed in a label, which cannot be edited, so the focus goes to the button
    // instead.
    if (WLabel->text().isEmpty())
        return fail(QStringLiteral("Bitte geben Sie ein Währungssymbol ein."), SeiteWaehrung, WaehrungBtn);
    if (RadioButtonExterneTV->isChecked() && EnterEdit4->text().trimmed().isEmpty())
        return fail(QStringLiteral("Bitte den Pfad und den Namen der Textverarbeitung eingeben."), SeiteTextverarbeitung,
                    EnterEdit4);
    // A program name is required only where the export is set to start one; otherwise the field
    // may stay empty.
    const std::pair<ExportControls*, int> exports[] = {{&HTML, SeiteHtml}, {&CSV, SeiteCsv}, {&ASCII, SeiteAscii}, {&QIF, SeiteQif}};
    for (const auto& [c, seite] : exports)
        if (c->start->isChecked() && c->programm->text().trimmed().isEmpty())
            return fail(QStringLiteral("Bitte den Namen des Programms eingeben, das nach dem Export gestartet werden soll."),
                        seite, c->programm);
    // Text that cannot be read as a percentage stays an empty optional, which keeps it distinct
    // from a rate of 0 during the checks.
    std::array<std::optional<db::Decimal>, 8> rates;
    for (int i = 0; i < 8; ++i)
        rates[size_t(i)] = ProzentZuAnteil(MwstEdits[size_t(i)]->text());
    // The result counts from 1 and 0 means that no rate is wrong. A result of 3 is named as rate 3
    // in the message and puts the focus on MwstEdits[2].
    if (const int bad = ErsterUngueltigerSatz(rates))
        return fail(QStringLiteral("Mwst. Satz %1 ungültig. Der gültige Bereich liegt zwischen 1 und 100%").arg(bad),
                    SeiteMwst, MwstEdits[size_t(bad - 1)], mtError);
    // Applies only while UstUmstellung is set: 19 percent must then appear exactly once, so two
    // fields with 19 are refused just as none is.
    if (UstUmstellung && !GenauEinSatz19(rates))
        return fail(QStringLiteral("Geben Sie in einem Mwst. Satz 19% an. Bitte keine Doppelbelegung."), SeiteMwst,
                    MwstEdits[0]);
    return true;
}

// Copies the INI controls into v without checking them, as validate() has run before. The print
// margins are left out because store() accepts them only as a pair.
void TListenEdDlg::takeIniControls(VoreinstellungenIni& v) const
{
    v.buchAutoBel = AutoBelCheckBox->isChecked();
    v.buchText = BuZeigTextCheckBox->isChecked();
    v.buchDatum = TagDatumCBox->isChecked();
    v.kauszugNr = KAuszugCheckBox->isChecked();
    v.buchWarnDatum = WarnDatumCheckBox->isChecked();
    v.clearBuchMask = cbClearBuchMask->isChecked();
    v.bSollText = BTExtEnterEdit->text();
    v.eSollText = ETextEnterEdit->text();
    v.terminfenster = TermCheckBox->isChecked();
    v.termineOutlook = CheckBoxTermineOutlook->isChecked();
    v.kalenderProgramm = KalenderProgrammEdit->text().trimmed();
    v.suchMonateIndex = SuchMonateCBox->currentIndex();
    // A text that is no number keeps the previous value, without a message.
    if (const auto maw = DruckrandWert(MaWagnisNumberEdit->text()))
        v.maWagnis = *maw;
    v.backupTage = neSicherung->value();
    v.lastschKey = LastKeyCBox->currentIndex();
    v.zahlscheinOrange = rbZSOrange->isChecked();
    v.zahlscheinLoc = cbLOC->isChecked();
    v.zahlscheinBetrag = cbBetragDrucken->isChecked();
    v.barEinAus = CheckBoxBarEinAus->isChecked();
    v.belegSueb = CheckBoxBelegSUEB->isChecked();
    v.lieferanten = LiefCheckBox->isChecked();
    v.liefObj = LiefObjektCheckBox->isChecked();
    const std::pair<const ExportControls*, VoreinstellungenIni::Export*> exports[] = {
        {&QIF, &v.qif}, {&HTML, &v.html}, {&CSV, &v.csv}, {&ASCII, &v.ascii}};
    for (const auto& [c, e] : exports) {
        e->ordner = c->pfad->text();
        e->programm = c->programm->text();
        e->start = c->start->isChecked();
    }
    v.csvTrennz = TrennZCBox->currentIndex() == 0 ? QStringLiteral(";") : QStringLiteral(",");
    v.textvIntern = RadioButtonTxTv->isChecked();
    v.textvPfad = EnterEdit4->text();
    // From here on the values come from the program's variables and not from the controls, because
    // the telephony handlers have already put the user's changes there.
    v.nachweisPfad = NachweisPfad;
    v.tapiTelefonie = Vars->TapiTelefonie;
    v.tapiTreiber = Vars->TapiTreiber;
    v.tapiTelefon = Vars->TapiTelefon;
    v.tapiAmtsvorwahl = Vars->TapiAmtsvorwahl;
    v.tapiAmtsvorwahlNr = Vars->TapiAmtsvorwahlNr;
}

// Collects the controls into m_status and m_ini and writes both. Relies on validate() having
// passed; the status changes become permanent only with the commit in Execute().
void TListenEdDlg::store()
{
    VoreinstellungenStatus& s = m_status;
    s.abrNachkommastellen = rbAbrZwei->isChecked() ? 2 : 3;
    // validate() has already converted the same texts; a field without a usable number would be
    // stored as a rate of 0.
    for (int i = 0; i < 8; ++i)
        s.mwstSatz[size_t(i)] = ProzentZuAnteil(MwstEdits[size_t(i)]->text()).value_or(db::Decimal{0, 4});
    const auto setList = [&s](const char* column, const QListWidget* list) {
        s.listen[size_t(VoreinstellungenStatus::listIndex(column))] = itemsOf(list);
    };
    setList("ANREDE", AnredeListBox);
    setList("BANREDE", BAnredeListBox);
    setList("TITEL", TitelListBox);
    setList("KATEGOR", KatListBox);
    setList("ABUTEXTE", ABuTexteListBox);
    setList("EBUTEXTE", EBuTexteListBox);
    setList("UBUTEXTE", UbuTexteListBox);
    setList("OART", OArtListBox);
    setList("EART", EArtListBox);
    setList("TERMBEAR", BearbListBox);
    s.verwWww = MAWBKHKRButton->isChecked() ? QStringLiteral("N") : QStringLiteral("J");
    s.verwTel2 = DatevKRCBox->currentIndex() == 1 ? QStringLiteral("3") : QStringLiteral("4");
    s.istBuchhaltung = SollBuchhRButton->isChecked() ? 0 : 1;
    s.alleObjekteZeigen = RadioButtonAlleObjekteAnzeigen->isChecked() ? 1 : 0;
    // Unlike the tax rates, these fields are not checked beforehand: an amount or a number of days
    // that cannot be read is stored as 0.
    for (int i = 0; i < 3; ++i) {
        s.mahnGeb[size_t(i)] = betragAusFeld(MahnGebEdits[size_t(i)]);
        s.mahnTage[size_t(i)] = MahnTageEdits[size_t(i)]->text().trimmed().toInt();
    }
    s.mahnenAb = betragAusFeld(MahnenAbEdit);
    s.sollTag = SollTagEdit->text().trimmed().toInt();
    // The database comes first because it can throw. Neither Vars nor KOVA.INI has been touched by
    // then, so the running program keeps its old values.
    s.write(MainConnection());
    s.copyToVars(*Vars);
    // New list objects replace the old ones, so other code must not keep a raw pointer to a list
    // it once got from Vars.
    Vars->HdTaetigkeiten = std::make_unique<QStringList>(itemsOf(ListBoxTaetigkeit));
    Vars->HdDienstleistungen = std::make_unique<QStringList>(itemsOf(ListBoxDienstleistung));

    // A margin that is no number leaves both margins as they were, here and in KOVA.INI.
    const double oldTop = m_ini.druckrand;
    const double oldLeft = m_ini.druckrandLinks;
    takeIniControls(m_ini);
    const std::optional<double> top = DruckrandWert(Edit1->text());
    const std::optional<double> left = DruckrandWert(Edit2->text());
    // Both margins are taken or neither: with "2,5" and "abc" the valid 2,5 is discarded too, and
    // the message quotes "abc". If both are wrong, only the first is named. Saving continues in
    // either case.
    if (top && left) {
        m_ini.druckrand = *top;
        m_ini.druckrandLinks = *left;
    } else {
        const QString bad = top ? Edit2->text() : Edit1->text();
        MsgDlg(QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(bad), mtError, 0, mbOK);
        Edit1->setText(floatText(oldTop));
        Edit2->setText(floatText(oldLeft));
    }
    IniFile ini = kovaIni();
    m_ini.write(ini);
    m_ini.copyToVars(*Vars);
}

// The dialog's way out, also for Escape through reject(). accept() is reached only after checking
// and storing have succeeded; otherwise the dialog stays open with the user's entries and
// Execute() keeps its lock.
void TListenEdDlg::ZurueckBtnClick()
{
    // Escape leaves the focus in the field being edited. Without this step the prefix typed there
    // would not reach Vars before takeIniControls() reads it from there.
    if (QWidget* focus = focusWidget())
        focus->clearFocus(); // takes over a pending edit (the prefix field's check among them)
    if (!validate())
        return;
    try {
        store();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden."), e);
        return;
    }
    accept();
}

// A cancelled selection leaves the field as it was; the same holds for chooseProgram().
void TListenEdDlg::chooseFolder(QLineEdit* edit)
{
    QString folder;
    if (Vars->BrowseFolder(QStringLiteral("Verzeichnis auswählen"), edit->text(), true, folder))
        edit->setText(folder);
}

void TListenEdDlg::chooseProgram(QLineEdit* edit)
{
    // The open dialog's settings live in a shared object, so filter and start folder are set anew
    // before each call.
    OpenDialogXP.Filter = QStringLiteral("Programme (*)|*|Alle Dateien (*.*)|*.*");
    OpenDialogXP.InitialDir = QFileInfo(edit->text()).absolutePath();
    QString fileName;
    int filterIndex = 1;
    if (ExecOpenDialog(fileName, filterIndex))
        edit->setText(fileName);
}

void TListenEdDlg::outlookClick(bool checked)
{
    // New appointments go to the desktop calendar as calendar files; the calendar program opens
    // where the appointment list would.
    KalenderProgrammEdit->setEnabled(checked);
    KalenderProgrammBtn->setEnabled(checked);
}

void TListenEdDlg::handbuchClick()
{
    const QString pdf = Vars->ProgDir + QStringLiteral("handbuch/alte_neue_oberflaeche.pdf");
    if (!QFileInfo::exists(pdf)) {
        MsgDlg(QStringLiteral("Das PDF-Dokument wurde auf der lokalen Festplatte nicht gefunden."), mtInformation, 0, mbOK);
        return;
    }
    // The opener is a replaceable function and may be unset, in which case the click has no
    // effect. Its result is discarded on purpose.
    if (Vars->OpenUrl)
        (void)Vars->OpenUrl(QUrl::fromLocalFile(pdf));
}

} // namespace kovaro
