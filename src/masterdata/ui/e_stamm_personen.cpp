// The unit dialog's resident and owner details: the two changes, balance and dunning level, the
// letting status with its vacancy convention, the owner-occupier link, choosing the owner, the
// address imports, the planned next resident, bank helpers, name labels, pick lists, free-field
// captions and the former-person mode.
#include "masterdata/ui/e_stamm_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "foundation/datasets/record_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "foundation/ui/look.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/person_wechsel.h"
#include "masterdata/personen_details.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/wechs_inf_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Binding kinds of the dialog's fields (dates and J/N flags).
constexpr int kArtDatum = 2;
constexpr int kArtFlag = 3;
// Date argument of the balance query in KontostandLaden. It lies so far ahead that in practice no
// booking date comes after it.
const QDate kSaldoBis(2500, 1, 1);
// The position in this list is the level itself: 0 "-" is none, 1 to 3 the reminders, 4 "RA" the
// lawyer. KontostandLaden clamps to 0..4 and MahnstufeGeaendert tests for 4, so adding or
// reordering entries means changing both.
const QStringList kMahnstufen{QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("RA")};

/// The 22 address controls of both residents that the owner-occupier link locks.
const QStringList& eigennutzerControls()
{
    // Built on the first call and shared afterwards. The entries are column names looked up
    // through feld('B', ...); CopyEigentuemerAdresse passes over a name that has no control.
    static const QStringList spalten{
        QStringLiteral("BANREDE"),  QStringLiteral("BTITEL"),  QStringLiteral("BVNAME"),   QStringLiteral("BNAME"),
        QStringLiteral("BZUSATZ"),  QStringLiteral("BBRIEFAN"), QStringLiteral("BANREDE2"), QStringLiteral("BTITEL2"),
        QStringLiteral("BVNAME2"),  QStringLiteral("BNAME2"),  QStringLiteral("BZUSATZ2"), QStringLiteral("BBRIEFAN2"),
        QStringLiteral("BSTR"),     QStringLiteral("BPLZORT"), QStringLiteral("BTEL"),     QStringLiteral("BTEL2"),
        QStringLiteral("BHANDY"),   QStringLiteral("BFAX"),    QStringLiteral("BEMAIL"),   QStringLiteral("FAX_JA"),
        QStringLiteral("EMAIL_JA"), QStringLiteral("BINTERNET")};
    return spalten;
}

QString personenGeld(Money m)
{
    return m.toString() + u' ' + Vars->GeldSymbol;
}

// The text must be a full dd.MM.yyyy date. An empty or partly filled field, or an impossible day
// such as 31.02.2024, gives an invalid QDate, which the callers test with isValid() before they
// compare.
QDate datumAus(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Override cursors are stacked by QApplication, so a call with true needs exactly one later call
// with false, also when an exception passes through; otherwise the hourglass stays.
void warten(bool an)
{
    if (an)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

// --- Building --------------------------------------------------------------------------------------

QWidget* TEStammDlg::buildKontostand(bool bewohner)
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    // References to the member pointers, so that the assignments below fill the members of the
    // chosen side. With plain pointer copies the members would stay null and KontostandLaden would
    // dereference them.
    QLabel*& saldo = bewohner ? BSaldoLabel : ESaldoLabel;
    QComboBox*& mahn = bewohner ? BMahnCBox : EMahnCBox;
    QLabel*& datum = bewohner ? BMahnDatumLabel : EMahnDatumLabel;
    QWidget*& panel = bewohner ? BMahnPanel : EMahnPanel;
    grid->addWidget(new QLabel(QStringLiteral("Saldo:")), 0, 0);
    saldo = new QLabel;
    saldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    saldo->setMinimumWidth(110);
    grid->addWidget(saldo, 0, 1);
    // Level and date share one container because KontostandLaden shows or hides them together,
    // depending on whether the account is in debt.
    panel = new QWidget;
    auto* pl = new QGridLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(new QLabel(QStringLiteral("Mahnstufe:")), 0, 0);
    mahn = new QComboBox;
    mahn->addItems(kMahnstufen);
    pl->addWidget(mahn, 0, 1);
    datum = new QLabel;
    pl->addWidget(datum, 1, 0, 1, 2);
    grid->addWidget(panel, 1, 0, 1, 2);
    // activated comes from a choice made by the user and not from setCurrentIndex, so filling the
    // box while loading does not write a dunning level back.
    connect(mahn, &QComboBox::activated, this, [this, bewohner] { ausfuehren([this, bewohner] { MahnstufeGeaendert(bewohner); }); });
    if (bewohner) {
        auto* import = new QToolButton;
        import->setText(QStringLiteral("Adresse importieren aus..."));
        import->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(import);
        menu->addAction(QStringLiteral("Kontaktliste"), this, [this] { ausfuehren([this] { ImportAusKontaktliste(); }); });
        menu->addAction(QStringLiteral("Eigentümerliste"), this, [this] { ausfuehren([this] { ImportAusEigentuemerliste(); }); });
        import->setMenu(menu);
        grid->addWidget(import, 2, 0, 1, 2);
        auto* hinweis = new QLabel(QStringLiteral("Hinweis: Bewohner ist auch Eigentümer.\nSiehe Register Eigentümer, Klickfeld "
                                                  "Eigennutzer."));
        hinweis->setStyleSheet(QStringLiteral("color: #1f3864"));
        // Starts hidden; personenDetailsLaden and EigennutzerGeaendert show or hide it with the
        // owner-occupier state.
        hinweis->hide();
        EigennutzerHinweis = hinweis;
        grid->addWidget(hinweis, 3, 0, 1, 2);
    } else {
        SevLabel = new QLabel(QStringLiteral("Sondereigentumsverwaltung!"));
        SevLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        // KontostandLaden(false) decides whether this shows. EListBtnClick later reads its
        // visibility to decide whether the contract must follow a new owner, so the label also
        // carries state.
        SevLabel->hide();
        grid->addWidget(SevLabel, 2, 0, 1, 2);
    }
    return w;
}

QWidget* TEStammDlg::buildWartePanel()
{
    auto* box = new QGroupBox(QStringLiteral("Neuer Bewohner"));
    BewWartePanel = box;
    auto* grid = new QGridLayout(box);
    auto* wartet = new QCheckBox(QStringLiteral("Neuer geplanter Bewohner in Wartestellung"));
    // The tick and the planned date go through the field binding. The number of the chosen
    // contact, BEWWARTENR, has no control here and is written straight into the record by
    // WarteKontaktWaehlen.
    bind('B', QStringLiteral("BEWWARTE"), wartet, kArtFlag);
    grid->addWidget(wartet, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Einzug geplant:")), 1, 0);
    auto* geplant = new QLineEdit;
    geplant->setMaximumWidth(110);
    bind('B', QStringLiteral("BEWWARTEDATUM"), geplant, kArtDatum);
    grid->addWidget(geplant, 1, 1);
    auto* waehlen = new QPushButton(QStringLiteral("Adresse aus Kontaktliste auswählen"));
    grid->addWidget(waehlen, 1, 2);
    WarteLabel = new QLabel;
    grid->addWidget(WarteLabel, 2, 0, 1, 3);
    connect(waehlen, &QPushButton::clicked, this, [this] { ausfuehren([this] { WarteKontaktWaehlen(); }); });
    connect(wartet, &QCheckBox::toggled, this, [this, geplant](bool an) {
        // Ticking needs no action, and m_guard keeps a load that unticks the box from counting as
        // the user's decision. What follows therefore runs when the user gives up the planned
        // resident.
        if (m_guard || an)
            return;
        RecordDataset& b = Main_DM->BewohnerIBDataSet;
        if (b.isEmpty())
            return;
        // Date and contact number go back to null in the record, and both displays are emptied
        // with them, so the dialog does not go on showing a plan the record has dropped.
        b.set(QStringLiteral("BEWWARTEDATUM"), db::DbValue());
        b.set(QStringLiteral("BEWWARTENR"), db::DbValue());
        geplant->clear();
        WarteLabel->clear();
    });
    return box;
}

QWidget* TEStammDlg::buildFruehererPanel(bool bewohner)
{
    auto* box = new QGroupBox(QStringLiteral("Hinweis:"));
    auto* l = new QVBoxLayout(box);
    l->addWidget(new QLabel(bewohner ? QStringLiteral("Ausgezogener Bewohner") : QStringLiteral("Früherer Eigentümer")));
    auto* datum = new QPushButton(QStringLiteral("Datum ändern"));
    l->addWidget(datum);
    // The button changes no date itself; it leads to the field where the date is kept. The inner
    // indexes 3 (contract) and 1 (owner's payments) are tab positions and must follow the order in
    // which the pages are added.
    connect(datum, &QPushButton::clicked, this, [this, bewohner] {
        PageControlStammDlg->setCurrentIndex(bewohner ? 0 : 1);
        if (bewohner) {
            BewNotebook->setCurrentIndex(3);
            fokus(feld('B', QStringLiteral("VBEGINN")));
        } else {
            EigNotebook->setCurrentIndex(1);
            fokus(feld('E', QStringLiteral("EZBEGINN")));
        }
    });
    // Hidden for a current person; setFrueherePerson shows the panel of the side concerned.
    box->hide();
    (bewohner ? BAusgezogenPanel : EigFrueherPanel) = box;
    return box;
}

QWidget* TEStammDlg::buildBankKnoepfe()
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* liste = new QPushButton(QStringLiteral("L&iste"));
    auto* loeschen = new QPushButton(QStringLiteral("BLZ löschen"));
    row->addWidget(liste);
    row->addWidget(loeschen);
    row->addStretch();
    connect(liste, &QPushButton::clicked, this, [this] {
        ausfuehren([this] {
            TBankOrtDlg dlg(this);
            // A new unit is still undecided in the shared transaction, so the bank dialog is told
            // to leave the commit to this one. A commit in between would keep half a unit even
            // after Cancel.
            dlg.OhneCommit = NeueEinheit;
            dlg.Bank = feldText('B', QStringLiteral("BBANK"));
            if (dlg.exec() != QDialog::Accepted)
                return;
            setzeFeld('B', QStringLiteral("BBANK"), dlg.Bank);
            setzeFeld('B', QStringLiteral("BBLZ"), dlg.BLZ);
            fokus(feld('B', QStringLiteral("BKONTO")));
        });
    });
    connect(loeschen, &QPushButton::clicked, this, [this, liste] {
        RecordDataset& b = Main_DM->BewohnerIBDataSet;
        // The column becomes null rather than an empty text. Without a loaded record just the edit
        // is emptied.
        if (!b.isEmpty())
            b.set(QStringLiteral("BBLZ"), db::DbValue());
        if (auto* e = qobject_cast<QLineEdit*>(feld('B', QStringLiteral("BBLZ"))))
            e->clear();
        liste->setFocus();
    });
    return w;
}

void TEStammDlg::personenDetailsVerbinden()
{
    // The inner resident pages name the person they belong to.
    for (int i = 1; i <= 4; ++i) {
        // removeTab takes the page out without deleting it, and the new frame's layout then
        // becomes responsible for it. Putting the frame back at the same index keeps the tab
        // positions, on which fixed jumps such as setCurrentIndex(3) rely. Page i gets label i -
        // 1, so pages 1..4 fill slots 0..3.
        QWidget* seite = BewNotebook->widget(i);
        const QString titel = BewNotebook->tabText(i);
        BewNotebook->removeTab(i);
        auto* rahmen = new QWidget;
        auto* l = new QVBoxLayout(rahmen);
        l->setContentsMargins(0, 0, 0, 0);
        BNamenLabel[size_t(i - 1)] = new QLabel;
        BNamenLabel[size_t(i - 1)]->setStyleSheet(QStringLiteral("font-weight: bold"));
        l->addWidget(BNamenLabel[size_t(i - 1)]);
        l->addWidget(seite, 1);
        // The tab bar had hidden the page while it was not current.
        seite->show();
        BewNotebook->insertTab(i, rahmen, titel);
    }
    // currentIndexChanged also fires when code sets the index, unlike activated. Code that sets
    // the status without wanting the question must therefore hold m_guard.
    connect(StatusCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_guard)
            ausfuehren([this] { StatusGeaendert(); });
    });
    // m_geladen is tested as well as m_guard, so a tick set before the unit has been loaded does
    // not start the question about overwriting the resident's name.
    connect(EigennutzerCBox, &QCheckBox::toggled, this, [this] {
        if (!m_guard && m_geladen)
            ausfuehren([this] { EigennutzerGeaendert(); });
    });
    if (auto* blz = qobject_cast<QLineEdit*>(feld('B', QStringLiteral("BBLZ"))))
        connect(blz, &QLineEdit::editingFinished, this, [this] {
            // editingFinished also comes when the focus is lost because the dialog is going away.
            // The visibility test keeps the message about an incomplete code from popping up then.
            if (!m_guard && isVisible())
                ausfuehren([this] { BlzVerlassen(); });
        });
    for (const bool nachname : {true, false})
        if (auto* e = qobject_cast<QLineEdit*>(feld('B', nachname ? QStringLiteral("BNAME") : QStringLiteral("BVNAME"))))
            connect(e, &QLineEdit::editingFinished, this, [this, nachname] {
                if (!m_guard)
                    NamenVerlassen(nachname);
            });
    // lineEdit() returns null for a combo box that is not editable, so these six boxes, and
    // ArtCBox below, have to be created as editable ones.
    for (const char* spalte : {"BANREDE", "BTITEL", "BBRIEFAN", "BANREDE2", "BTITEL2", "BBRIEFAN2"})
        if (auto* c = qobject_cast<QComboBox*>(feld('B', QString::fromLatin1(spalte))))
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { auswahlListeErweitern(c); });
    connect(ArtCBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        auswahlListeErweitern(ArtCBox);
        const QString art = ArtCBox->currentText().trimmed();
        // The caption beside the unit number follows the kind: "Garage" gives "Garage:", an empty
        // kind falls back to "Einheit:".
        EinheitLabel->setText(art.isEmpty() ? QStringLiteral("Einheit:") : art + u':');
    });
    // The free fields are numbered from 1 and the arrays have 13 slots, so slot 0 is left out. The
    // filter is what makes a double-click on a caption reach RenameFreifeld.
    for (int n = 1; n <= 12; ++n)
        FreiCaptionEdit[size_t(n)]->installEventFilter(this);
    // Enter moves on in the pick lists and the date fields, as in the other fields of the dialog.
    InstallEnterToNextControl(ArtCBox);
    for (const char* spalte : {"BANREDE", "BTITEL", "BBRIEFAN", "BANREDE2", "BTITEL2", "BBRIEFAN2", "VABSCHLUS", "VBEGINN", "VENDE",
                               "GEKDATUM", "BEWWARTEDATUM"})
        if (QWidget* w = feld('B', QString::fromLatin1(spalte)))
            InstallEnterToNextControl(w);
    for (const char* spalte : {"EZBEGINN", "EZENDE"})
        if (QWidget* w = feld('E', QString::fromLatin1(spalte)))
            InstallEnterToNextControl(w);
}

bool TEStammDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the double-click, so the line edit does not also select a word.
    // Events that match no caption go on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int n = 1; n <= 12; ++n)
            if (watched == FreiCaptionEdit[size_t(n)]) {
                ausfuehren([this, n] { RenameFreifeld(n); });
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// --- Fields ----------------------------------------------------------------------------------------

void TEStammDlg::setzeFeld(char seite, const QString& spalte, const QString& text)
{
    // Changes the control and leaves the record alone; speichereFelder carries the contents over
    // later. A column without a control is ignored. setText does not emit editingFinished, so the
    // handlers for leaving a field do not run and callers that need them, such as the imports,
    // call NamenVerlassen themselves. A check box is ticked by "J" and unticked by other text.
    QWidget* w = feld(seite, spalte);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
    else if (auto* x = qobject_cast<QCheckBox*>(w))
        x->setChecked(text == QLatin1String("J"));
}

QString TEStammDlg::feldText(char seite, const QString& spalte) const
{
    // Gives what is on the screen, including typing not yet saved in the record. Check boxes
    // answer "J" or "N", which setzeFeld accepts back; a column without a control gives an empty
    // text.
    QWidget* w = feld(seite, spalte);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* x = qobject_cast<QCheckBox*>(w))
        return x->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
    return QString();
}

// --- Loading ---------------------------------------------------------------------------------------

void TEStammDlg::personenDetailsLaden()
{
    db::Connection& conn = MainConnection();
    EigennutzerCBox->setVisible(HausArt == 2);
    // HausArt 1 skips the resident account here and HausArt 0 skips the owner account below. With
    // 2 both are loaded, and the owner-occupier link, which needs both sides, is offered for that
    // kind.
    if (HausArt != 1) {
        KontostandLaden(true);
        const RecordDataset& b = Main_DM->BewohnerIBDataSet;
        WarteLabel->clear();
        // The name appears when both the flag and a contact number are stored. If the contact can
        // no longer be read, the label stays empty.
        if (b.flag(QStringLiteral("BEWWARTE")) && !b.isNull(QStringLiteral("BEWWARTENR")))
            if (const auto k = WarteKontaktLesen(conn, int(b.integer(QStringLiteral("BEWWARTENR")))))
                WarteLabel->setText(k->name + u' ' + k->vorname);
        // The name comes from the record but the designation from its control, so EBezEdit has to
        // be filled before this method runs.
        const QString text = b.text(QStringLiteral("BNAME")) + u' ' + b.text(QStringLiteral("BVNAME")) + u' ' + EBezEdit->text();
        for (QLabel* l : BNamenLabel)
            if (l)
                l->setText(text);
    }
    if (HausArt != 0)
        KontostandLaden(false);
    const bool eigennutzer = HausArt == 2 && Main_DM->EigentuemerIBDataSet.flag(QStringLiteral("EIGENNUTZER"));
    EigennutzerHinweis->setVisible(eigennutzer);
    // Nothing is copied on loading, just the look is set. The unlocked look must be applied too,
    // because the unit shown before may have left the resident's fields locked.
    if (HausArt == 2)
        CopyEigentuemerAdresse(false, true, eigennutzer ? palette().color(QPalette::Button) : QColor(Qt::white), eigennutzer);
}

void TEStammDlg::KontostandLaden(bool bewohner)
{
    const int knr = bewohner ? BewKNR : EigKNR;
    // The balance procedure gives what the person owes as a positive amount; the dialog shows it
    // from the person's side, so that a debt is negative and red.
    const Money saldo = DM_2 ? -DM_2->GetKontoSaldoAlt(Objekt, knr, kSaldoBis, true, false) : Money();
    QLabel* label = bewohner ? BSaldoLabel : ESaldoLabel;
    label->setText(personenGeld(saldo));
    // Example: the procedure reports 250.00 owed, saldo becomes -250.00, the text turns red and
    // the dunning panel appears. A balance of exactly zero counts as settled, is green and hides
    // the panel; the same happens without DM_2, where the balance is taken as zero.
    label->setStyleSheet(saldo.cents() < 0 ? QStringLiteral("color: red") : QStringLiteral("color: green"));
    (bewohner ? BMahnPanel : EMahnPanel)->setVisible(saldo.cents() < 0);
    const KontoMahnStand stand = KontoMahnStandLesen(MainConnection(), Objekt, knr);
    // Keeps the index inside the five entries of the box: a stored 7 is shown as "RA", a -1 as
    // "-". The clamped value is also the one remembered, so showing it does not count as a change.
    const int stufe = std::clamp(stand.stufe, 0, 4);
    // The old value is put back instead of false, because this also runs inside sections that
    // already hold the guard, such as the reload after a change of resident. Clearing it here
    // would end their protection early.
    const bool guard = m_guard;
    m_guard = true;
    (bewohner ? BMahnCBox : EMahnCBox)->setCurrentIndex(stufe);
    m_guard = guard;
    (bewohner ? BMahnDatumLabel : EMahnDatumLabel)->setText(stufe > 0 ? MahnDatumText(bewohner, stand.datum) : QString());
    (bewohner ? m_bMahnstufe : m_eMahnstufe) = stufe;
    // The separate management contract belongs to the owner account; the resident side leaves the
    // label as it is.
    if (!bewohner)
        SevLabel->setVisible(stand.sev);
}

void TEStammDlg::MahnstufeGeaendert(bool bewohner)
{
    QComboBox* box = bewohner ? BMahnCBox : EMahnCBox;
    // The level last loaded or written for this side. It is what the box returns to when the user
    // declines, and what decides whether there is anything to write. Being a reference, it updates
    // the member directly.
    int& gemerkt = bewohner ? m_bMahnstufe : m_eMahnstufe;
    if (box->currentIndex() == 4) {
        const QString wer = bewohner ? QStringLiteral("Bewohner") : QStringLiteral("Eigentümer");
        if (MsgDlg(QStringLiteral("Hinweis: Wenn Sie die Mahnstufe auf \"RA = beim Rechtsanwalt\" setzen, wird der %1 in der Kovaro "
                                  "Mahnliste nicht mehr gemahnt. Fortfahren?")
                       .arg(wer),
                   mtConfirmation, 0, mbYes | mbNo)
            != mrYes) {
            box->setCurrentIndex(gemerkt);
            return;
        }
    }
    // activated also comes when the entry already set is chosen again; nothing is written then.
    if (box->currentIndex() == gemerkt)
        return;
    gemerkt = box->currentIndex();
    // Goes directly to the account of this side and does not wait for speichereFelder.
    MahnstufeSchreiben(MainConnection(), Objekt, bewohner ? BewKNR : EigKNR, gemerkt);
}

// --- Letting status --------------------------------------------------------------------------------

void TEStammDlg::StatusGeaendert()
{
    // The warning protects a sitting resident from being turned into a vacancy without a change.
    // For a former person, after a change already made in this dialog, or before loading has
    // finished, it does not apply and the status takes effect at once.
    if (Ehemalig || Gewechselt || !m_geladen) {
        ApplyStatus();
        return;
    }
    const QString frage =
        QStringLiteral("Wichtiger Hinweis: Der aktuelle Bewohner ist: ") + feldText('B', QStringLiteral("BNAME")) + u' '
        + feldText('B', QStringLiteral("BVNAME")) + QStringLiteral("\n\nEinzug: ") + feldText('B', QStringLiteral("VBEGINN"))
        + QStringLiteral(" Auszug: ") + feldText('B', QStringLiteral("VENDE"))
        + QStringLiteral("\n\nWenn ein neuer Bewohner einzieht bzw. der Bewohner auszieht und das zu einem Leerstand führt,\n"
                         "müssen Sie zuerst einen Bewohnerwechsel (Schalter \"Bewohnerwechsel\") durchführen.\n\n"
                         "Leerstände werden bei der autom. Sollstellung NICHT sollgestellt.\n\nStatus trotzdem ändern?");
    if (MsgDlg(frage, mtConfirmation, 0, mbYes | mbNo) == mrYes) {
        ApplyStatus();
        return;
    }
    const bool guard = m_guard;
    m_guard = true;
    // The box has already moved when the question is asked, so declining means going back to the
    // other of the two states: from 1 to 0, otherwise to 1. The guard stops this step from asking
    // again.
    StatusCBox->setCurrentIndex(StatusCBox->currentIndex() == 1 ? 0 : 1);
    m_guard = guard;
}

void TEStammDlg::ApplyStatus()
{
    // Index 1 is vacancy, which is expressed through the resident's name. An empty name is
    // replaced without asking, a name that already means vacancy is kept, and a real name is
    // replaced after confirmation. In the other direction just the vacancy name is removed; a real
    // name stays.
    const QString name = feldText('B', QStringLiteral("BNAME"));
    if (StatusCBox->currentIndex() == 1) {
        if (name.isEmpty()) {
            SetLeerstandNamen();
        } else if (!IstLeerstandName(name)) {
            if (MsgDlg(QStringLiteral("Sie haben den Status \"Leerstand\" ausgewählt. Name, Vorname und Zusatz des Bewohners wird "
                                      "zurückgesetzt. Name wird auf \"Leerstand\" gesetzt. Fortfahren?"),
                       mtConfirmation, 0, mbYes | mbNo)
                == mrYes) {
                SetLeerstandNamen();
            } else {
                const bool guard = m_guard;
                m_guard = true;
                // Without consent the status returns to "let", so that status and name do not
                // contradict each other.
                StatusCBox->setCurrentIndex(0);
                m_guard = guard;
            }
        }
    } else if (IstLeerstandName(name)) {
        setzeFeld('B', QStringLiteral("BNAME"), QString());
    }
}

void TEStammDlg::SetLeerstandNamen()
{
    // Changes controls only. Street, telephone and bank fields are not in the list and keep their
    // contents.
    setzeFeld('B', QStringLiteral("BNAME"), QStringLiteral("Leerstand"));
    for (const char* spalte : {"BVNAME", "BZUSATZ", "BNAME2", "BVNAME2", "BZUSATZ2", "BANREDE", "BTITEL", "BANREDE2", "BTITEL2"})
        setzeFeld('B', QString::fromLatin1(spalte), QString());
}

// --- Owner-occupier --------------------------------------------------------------------------------

void TEStammDlg::EigennutzerGeaendert()
{
    if (EigennutzerCBox->isChecked()) {
        if (MsgDlg(QStringLiteral("Hinweis: Der Name des Bewohners wird nun mit dem Namen des Eigentümers überschrieben. Fortfahren?"),
                   mtConfirmation, 0, mbYes | mbNo)
            != mrYes) {
            // The guard keeps unticking from re-entering this method, which would otherwise
            // announce the end of an owner-occupancy that never began.
            const bool guard = m_guard;
            m_guard = true;
            EigennutzerCBox->setChecked(false);
            m_guard = guard;
            return;
        }
        CopyEigentuemerAdresse(true, true, palette().color(QPalette::Button), true);
        EigennutzerHinweis->show();
        return;
    }
    MsgDlg(QStringLiteral("Hinweis: Der Eigentümer ist nicht mehr Eigennutzer. Prüfen Sie jetzt noch die Daten des Bewohners."),
           mtInformation, 0, mbOK);
    // Nothing is cleared: the copied owner data stays with the resident and merely becomes
    // editable again, which is why the message asks for it to be checked.
    CopyEigentuemerAdresse(false, true, Qt::white, false);
    EigennutzerHinweis->hide();
}

void TEStammDlg::CopyEigentuemerAdresse(bool kopieren, bool aussehen, const QColor& farbe, bool nurLesen)
{
    if (kopieren) {
        const RecordDataset& e = Main_DM->EigentuemerIBDataSet;
        // -1 stands for a unit without an owner. The user is told, and the resident's fields keep
        // their contents because there is no address to take over.
        const int eignr = int(e.integer(QStringLiteral("EIGNR"), -1));
        if (eignr == -1) {
            MsgDlg(QStringLiteral("Hinweis: Kontrollieren Sie bitte ob der Wohnung ein Eigentümer zugeordnet ist! Ohne einen "
                                  "Eigentümer kann keine Eigennutzung erfolgen."),
                   mtConfirmation, 0, mbOK);
        } else if (Main_DM->BewohnerIBDataSet.isOpen()) {
            // Source and target columns come in pairs from EigennutzerFelder. A source missing
            // from the map yields an empty text, so a target is overwritten even where the owner
            // has no value; old resident data does not survive beside the new.
            const QMap<QString, QString> adresse = EigAdresseFelder(MainConnection(), eignr);
            for (const auto& [von, nach] : EigennutzerFelder())
                setzeFeld('B', nach, adresse.value(von));
        }
    }
    if (!aussehen)
        return;
    for (const QString& spalte : eigennutzerControls()) {
        QWidget* w = feld('B', spalte);
        if (!w)
            continue;
        // A read-only line edit still lets its text be selected and copied. A combo box would
        // still open its list, so it is disabled instead, as are the check boxes.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(nurLesen);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEnabled(!nurLesen);
        else
            w->setEnabled(!nurLesen);
        // The colour counts when locking. Unlocking removes the style sheet and returns to the
        // normal look, whatever colour was passed.
        if (!qobject_cast<QCheckBox*>(w))
            w->setStyleSheet(nurLesen ? QStringLiteral("background-color: %1").arg(farbe.name()) : QString());
    }
}

// --- Choosing the owner, imports --------------------------------------------------------------------

void TEStammDlg::EListBtnClick()
{
    RecordDataset& e = Main_DM->EigentuemerIBDataSet;
    const int bisher = int(e.integer(QStringLiteral("EIGNR"), -1));
    TEigListDlg dlg(this);
    // While the unit is new, its rows are undecided in the shared transaction; the list's edit
    // dialog must not commit them, and deleting owners is not offered.
    dlg.editDlg()->OhneCommit = NeueEinheit;
    dlg.DelBtn->setVisible(!NeueEinheit);
    // EigNr works both ways: it preselects the present owner and holds the chosen one after OK.
    dlg.EigNr = bisher;
    dlg.setAuswahlModus(true);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int neu = dlg.EigNr;
    // The question comes when an existing owner is replaced. A first assignment, where bisher is
    // -1, and choosing the same owner again go through without it.
    if (neu != bisher && bisher > 0
        && MsgDlg(QStringLiteral("Sie haben einen anderen Eigentümer ausgewählt, wollen Sie fortfahren und die Daten in die Stammdaten "
                                 "übernehmen?"),
                  mtInformation, 0, mbYes | mbNo)
               != mrYes)
        return;
    db::Connection& conn = MainConnection();
    // The account caption joins the owner's text from the list with the unit's designation. It is
    // kept in EigKontoText and written to the account at once.
    EigKontoText = dlg.AuswahlText + u' ' + EBezEdit->text();
    KontoBezSetzen(conn, Objekt, EigKNR, EigKontoText);
    e.setInt(QStringLiteral("EIGNR"), neu);
    // The management contract is moved when the label shows that there is one, the owner has
    // really changed and the new number is a valid choice.
    if (HausArt == 2 && SevLabel->isVisible() && neu != bisher && neu != -1)
        SevertragEigentuemerSetzen(conn, Objekt, EigKNR + 100000, bisher, neu);
    EigAdresseZeigen();
    // An owner-occupier's resident data must follow the new owner. The fields are already locked,
    // so their look is left alone.
    if (EigennutzerCBox->isChecked())
        CopyEigentuemerAdresse(true, false, Qt::white, false);
}

void TEStammDlg::ImportAusEigentuemerliste()
{
    // Locking the fields stops typing but not setzeFeld, which would overwrite them. The import is
    // therefore refused here while the resident is tied to the owner; the contact import does the
    // same.
    if (EigennutzerCBox->isChecked()) {
        MsgDlg(QStringLiteral("Der Bewohner ist auch Eigentümer. Es kann keine andere Adresse importiert werden."), mtInformation, 0, mbOK);
        return;
    }
    // The preselection is the unit's owner for HausArt 2, otherwise the owner stored with the
    // house. It stays -1, no preselection, when the house cannot be read.
    int vorgabe = -1;
    if (HausArt == 2) {
        vorgabe = int(Main_DM->EigentuemerIBDataSet.integer(QStringLiteral("EIGNR"), -1));
    } else if (const auto haus = HausSatz::Lesen(MainConnection(), Objekt)) {
        vorgabe = int(haus->integer(QStringLiteral("EIGNR"), -1));
    }
    TEigListDlg dlg(this);
    dlg.editDlg()->OhneCommit = NeueEinheit;
    dlg.DelBtn->setVisible(!NeueEinheit);
    dlg.EigNr = vorgabe;
    dlg.setAuswahlModus(true);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QMap<QString, QString> adresse = EigAdresseFelder(MainConnection(), dlg.EigNr);
    for (const auto& [von, nach] : EigImportFelder())
        setzeFeld('B', nach, adresse.value(von));
    // Filling the name by code does not trigger the handler for leaving the field, so the captions
    // and the defaults for account holder and tenant name are brought up to date here.
    NamenVerlassen(true);
    if (HausArt == 2)
        EigAdresseZeigen();
}

void TEStammDlg::ImportAusKontaktliste()
{
    if (EigennutzerCBox->isChecked()) {
        MsgDlg(QStringLiteral("Der Bewohner ist auch Eigentümer. Es kann keine andere Adresse importiert werden."), mtInformation, 0, mbOK);
        return;
    }
    TLiefListDlg dlg(this);
    dlg.VorgabeHaus = -1;
    dlg.OKBtn->setText(QStringLiteral("&Auswahl"));
    for (QWidget* g : std::initializer_list<QWidget*>{dlg.dxBMBarAdresse, dlg.dxBarManagerAdressenBarKommunikation,
                                                      dlg.dxBarManagerAdressenBarTermNachweise, dlg.dxBarManagerAdressenBarDaten})
        if (g)
            g->hide();
    // Set to "none" beforehand, so that OK without a selected row can be recognised below by a
    // negative number.
    dlg.KNR = -1;
    dlg.Lieferanten = false;
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (dlg.KNR < 0) {
        MsgDlg(QStringLiteral("Kein Kontakt ausgewählt. Daten können nicht übernommen werden."), mtInformation, 0, mbOK);
        return;
    }
    const auto k = WarteKontaktLesen(MainConnection(), dlg.KNR);
    if (!k)
        return;
    // Covers the first person, the address and the bank; the second person's fields are not
    // touched. Postcode and town share one column, and trimming removes the stray blank when one
    // of them is missing. Empty contact values empty their fields.
    const QList<QPair<const char*, QString>> werte{
        {"BANREDE", k->anrede}, {"BTITEL", k->titel}, {"BVNAME", k->vorname}, {"BNAME", k->name},
        {"BZUSATZ", k->zusatz}, {"BBRIEFAN", k->briefan}, {"BSTR", k->strasse}, {"BPLZORT", QString(k->plz + u' ' + k->ort).trimmed()},
        {"BTEL", k->tel1}, {"BTEL2", k->tel2}, {"BHANDY", k->mobil}, {"BFAX", k->fax},
        {"BEMAIL", k->email}, {"BINTERNET", k->internet}, {"BBANK", k->bank}, {"BBLZ", k->blz},
        {"BKONTO", k->konto}, {"BKONTOINH", k->kontoInh}};
    for (const auto& [spalte, text] : werte)
        setzeFeld('B', QString::fromLatin1(spalte), text);
    // Has to follow the loop: an account holder taken from the contact is kept, and an empty one
    // is filled from the name just imported.
    NamenVerlassen(true);
}

void TEStammDlg::WarteKontaktWaehlen()
{
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    if (b.isEmpty())
        return;
    TLiefListDlg dlg(this);
    dlg.VorgabeHaus = -1;
    dlg.OKBtn->setText(QStringLiteral("&Auswahl"));
    dlg.Lieferanten = false;
    const int bisher = int(b.integer(QStringLiteral("BEWWARTENR"), -1));
    // Contact numbers start at 1 here; a stored 0 or a missing value means no preselection.
    dlg.KNR = bisher >= 1 ? bisher : -1;
    if (dlg.exec() != QDialog::Accepted || dlg.KNR < 1)
        return;
    b.setInt(QStringLiteral("BEWWARTENR"), dlg.KNR);
    // Flag and number go into the record, and the box is ticked as well so that a later save of
    // the controls does not contradict it. The tick's handler does nothing when the box goes on,
    // so the number just set survives.
    b.setFlag(QStringLiteral("BEWWARTE"), true);
    setzeFeld('B', QStringLiteral("BEWWARTE"), QStringLiteral("J"));
    WarteLabel->setText(dlg.AuswahlName + QStringLiteral(", ") + dlg.AuswahlAdresse);
}

// --- Names, bank, pick lists, free fields -----------------------------------------------------------

void TEStammDlg::NamenVerlassen(bool nachname)
{
    const QString name = feldText('B', QStringLiteral("BNAME"));
    const QString vname = feldText('B', QStringLiteral("BVNAME"));
    // The field just left comes first in the caption: surname first after the surname, first name
    // first after the first name. The designation closes both forms.
    const QString text = nachname ? name + u' ' + vname + u' ' + EBezEdit->text() : vname + u' ' + name + u' ' + EBezEdit->text();
    for (QLabel* l : BNamenLabel)
        if (l)
            l->setText(text);
    // The defaults below belong to leaving the surname; leaving the first name renews the captions
    // and nothing more.
    if (!nachname)
        return;
    const QString inhaber = vname.isEmpty() ? name : name + u' ' + vname;
    // Fills a blank field and keeps an existing entry, because account holder and tenant may
    // differ from the resident. Correcting the name later does not change a default already filled
    // in.
    if (feldText('B', QStringLiteral("BKONTOINH")).trimmed().isEmpty())
        setzeFeld('B', QStringLiteral("BKONTOINH"), inhaber);
    if (feldText('B', QStringLiteral("VNAMEMIETER")).trimmed().isEmpty())
        setzeFeld('B', QStringLiteral("VNAMEMIETER"), inhaber);
}

bool TEStammDlg::BlzVerlassen()
{
    auto* e = qobject_cast<QLineEdit*>(feld('B', QStringLiteral("BBLZ")));
    if (!e)
        return true;
    // The mask shows missing digits as '_'; the rule looks at them as blanks.
    const QString text = e->inputMask().isEmpty() ? e->text() : e->displayText().replace(u'_', u' ');
    // Completeness is enforced for country 1, Germany. The focus goes back to the field and the
    // result is false.
    if (Vars->Land == 1 && BlzUnvollstaendig(text)) {
        MsgDlg(QStringLiteral("Die Bankleitzahl ist unvollständig."), mtInformation, 0, mbOK);
        e->setFocus();
        return false;
    }
    // A blank code is allowed and leaves the bank name as it is; without U1_DM no lookup is
    // possible.
    if (BlzLeer(text) || !U1_DM)
        return true;
    QString bank = feldText('B', QStringLiteral("BBANK"));
    // The field is rewritten when the lookup succeeds, so an unknown code does not wipe a bank
    // name typed by hand.
    if (U1_DM->UpdateBankNameFromBLZ(text, bank))
        setzeFeld('B', QStringLiteral("BBANK"), bank);
    return true;
}

void TEStammDlg::auswahlListeErweitern(QComboBox* box)
{
    // Blank text and entries already present are ignored. findText compares the whole text with
    // case by default, so "herr" is added beside an existing "Herr".
    const QString wert = box->currentText();
    if (wert.trimmed().isEmpty() || box->findText(wert) >= 0)
        return;
    if (box == ArtCBox) {
        // The kind of unit has its own shared list and no second box, so it is finished here
        // without the column search below.
        box->addItem(wert);
        if (Vars->EinheitArten)
            Vars->EinheitArten->append(wert);
        return;
    }
    QString spalte;
    for (const char* s : {"BANREDE", "BTITEL", "BBRIEFAN", "BANREDE2", "BTITEL2", "BBRIEFAN2"})
        if (feld('B', QString::fromLatin1(s)) == box)
            spalte = QString::fromLatin1(s);
    // Both persons draw on one list: "BTITEL2" becomes "BTITEL", and the loop then adds the entry
    // to BTITEL and BTITEL2.
    if (spalte.endsWith(u'2'))
        spalte.chop(1);
    for (const QString& s : {spalte, QString(spalte + u'2')})
        if (auto* c = qobject_cast<QComboBox*>(feld('B', s))) {
            // Adding to an empty combo box selects the new entry. Restoring the text keeps the
            // other person's field from suddenly showing a title nobody entered there.
            const QString aktuell = c->currentText();
            c->addItem(wert);
            c->setCurrentText(aktuell);
        }
    // What is neither salutation nor title is a letter salutation. The list belongs to Vars and
    // outlives the dialog, so the entry is offered again the next time.
    QStringList* liste = spalte == QLatin1String("BANREDE")  ? Vars->Anreden.get()
                         : spalte == QLatin1String("BTITEL") ? Vars->Titel.get()
                                                             : Vars->BriefAnreden.get();
    if (liste && !liste->contains(wert))
        liste->append(wert);
}

void TEStammDlg::RenameFreifeld(int n)
{
    TFreiEinDlg dlg(this);
    dlg.EnterEdit1->setText(FreiCaptionEdit[size_t(n)]->text());
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString text = dlg.EnterEdit1->text();
    // An emptied caption is replaced by five blanks, so the caption text itself is not empty.
    FreiCaptionEdit[size_t(n)]->setText(text.isEmpty() ? QString(5, u' ') : text);
    // Just marks the captions as changed; nothing is written to the database here.
    m_freiGeaendert = true;
}

// --- Former-person mode ----------------------------------------------------------------------------

void TEStammDlg::setFrueherePerson(bool bewohner)
{
    // The button has no member and is found by its object name; if none has that name, the step is
    // skipped.
    if (QWidget* gehezu = findChild<QWidget*>(QStringLiteral("GeheZuBtn")))
        gehezu->hide();
    if (bewohner) {
        NeuMieterBtn->hide();
        BAusgezogenPanel->show();
        BewWartePanel->hide();
    } else {
        EigWechselBtn->hide();
        EigFrueherPanel->show();
    }
    // Tells the rest of the dialog that the person is a former one; StatusGeaendert, for example,
    // then drops its warning.
    Ehemalig = true;
}

// --- The changes -----------------------------------------------------------------------------------

bool TEStammDlg::CheckZaehlerstaende(bool bewohner)
{
    QTableWidget* g = bewohner ? BFestAntStringGrid : EFestAntStringGrid;
    QString zeilen;
    for (int r = 0; r < g->rowCount(); ++r) {
        auto text = [g, r](int c) { return g->item(r, c) ? g->item(r, c)->text().trimmed() : QString(); };
        // Column 2 holds the reading. A row counts as entered when it parses to a number above
        // zero; an empty cell, unreadable text and 0 put the row on the list shown to the user.
        const std::optional<double> wert = AnteilLesen(text(2));
        if (wert && *wert > 0)
            continue;
        zeilen += QStringLiteral("\n\n") + text(0) + u' ' + text(1) + QStringLiteral(" (") + text(5) + QStringLiteral(") ") + text(2)
                  + u' ' + text(4);
    }
    if (zeilen.isEmpty())
        return true;
    const QString wer = bewohner ? QStringLiteral("Bewohner") : QStringLiteral("Eigentümer");
    // The question asks about stopping, so Yes ends the change and returns false, while any other
    // answer goes on without the readings.
    if (MsgDlg(QStringLiteral("Folgende Zählerstände sind noch nicht erfasst: ") + zeilen + QStringLiteral("\n\nMöchten Sie den ") + wer
                   + QStringLiteral("wechsel abbrechen und die Zählerstände eingeben?"),
               mtConfirmation, 0, mbYes | mbNo)
        != mrYes)
        return true;
    // Indexes 6 (resident) and 3 (owner) are the pages the user needs for entering the readings;
    // they depend on the order of the tabs.
    PageControlStammDlg->setCurrentIndex(bewohner ? 0 : 1);
    (bewohner ? BewNotebook : EigNotebook)->setCurrentIndex(bewohner ? 6 : 3);
    MsgDlg(wer + QStringLiteral("wechsel abgebrochen. Klicken Sie auf den Schalter \"Zählerstände\", um die Zählerstände einzugeben."),
           mtInformation, 0, mbOK);
    return false;
}

void TEStammDlg::anteileNachWechsel(bool bewohner)
{
    // The recalculation is a hook that may be unset. In that case the stored totals are just read
    // again below.
    if (Main_DM->RecalcGesamtAnteile) {
        warten(true);
        try {
            Main_DM->RecalcGesamtAnteile(Objekt);
        } catch (...) {
            // The hourglass has to go before the exception travels on, or it would cover the error
            // message.
            warten(false);
            throw;
        }
        warten(false);
        MsgDlg(QStringLiteral("Hausanteile wurden aktualisiert."), mtInformation, 0, mbOK);
    }
    // The totals GA1 to GA99 are read back from the house record before the grid is redrawn. If
    // the house cannot be read they become 0.
    const auto haus = HausSatz::Lesen(MainConnection(), Objekt);
    for (int n = 1; n <= 99; ++n)
        Vars->GesamtAnteil[size_t(n)] = haus ? haus->number(QStringLiteral("GA%1").arg(n)) : 0.0;
    ShowAnteile(bewohner);
}

void TEStammDlg::NeuMieterBtnClick()
{
    if (NeueEinheit) {
        MsgDlg(QStringLiteral("Bewohnerwechsel nicht möglich. Bitte zuerst die neue Einheit speichern."), mtWarning, 0, mbOK);
        return;
    }
    {
        TWechsInfDlg info(this);
        if (info.exec() != QDialog::Accepted)
            return;
    }
    // Taken from the controls, so dates typed a moment ago count before they are saved. The checks
    // up to the meter readings come before this method writes to the record, and a refusal leads
    // the user to the field in question.
    const QDate beginn = datumAus(feldText('B', QStringLiteral("VBEGINN")));
    const QDate ende = datumAus(feldText('B', QStringLiteral("VENDE")));
    if (!beginn.isValid() || !ende.isValid()) {
        MsgDlg(QStringLiteral("Bitte geben Sie zuerst unter \"Vertrag/Notizen\" den Mietbeginn und das Mietende ein."), mtWarning, 0, mbOK);
        PageControlStammDlg->setCurrentIndex(0);
        BewNotebook->setCurrentIndex(3);
        fokus(feld('B', beginn.isValid() ? QStringLiteral("VENDE") : QStringLiteral("VBEGINN")));
        return;
    }
    // Equal dates are refused too: 01.05.2024 to 01.05.2024 would be a tenancy without a day in
    // it.
    if (ende <= beginn) {
        MsgDlg(QStringLiteral("Wechsel nicht möglich. In \"Vertrag/Notizen\" muß das Datum \"Ende\" nach \"Beginn\" liegen."), mtWarning, 0,
               mbOK);
        PageControlStammDlg->setCurrentIndex(0);
        BewNotebook->setCurrentIndex(3);
        fokus(feld('B', QStringLiteral("VBEGINN")));
        return;
    }
    if (!CheckZaehlerstaende(true))
        return;

    db::Connection& conn = MainConnection();
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    // The record is saved before the change works on it.
    db::UnitOfWork gesichert(conn);
    speichereFelder('B');
    b.post();
    // Collects what the change needs while the record is open; after close() below these values
    // could no longer be read from it.
    WechselAuftrag a;
    a.bewohner = true;
    a.onr = Objekt;
    a.enr = EinheitNr;
    a.beginn = b.date(QStringLiteral("VBEGINN"));
    a.ende = b.date(QStringLiteral("VENDE"));
    a.strasse = b.text(QStringLiteral("BSTR"));
    a.plzOrt = b.text(QStringLiteral("BPLZORT"));
    a.warteKontakt = b.flag(QStringLiteral("BEWWARTE"));
    a.warteKontaktNr = int(b.integer(QStringLiteral("BEWWARTENR"), 0));
    a.eigennutzer = HausArt == 2 && Main_DM->EigentuemerIBDataSet.flag(QStringLiteral("EIGENNUTZER"));
    // Both datasets are closed before PersonenWechsel works on the underlying rows, so they do not
    // hold old contents. The paths below reopen the resident's row.
    b.close();
    Main_DM->AnteileIBDataSet.close();
    gesichert.hausGeaendert(a.onr);
    // The typed data is committed on its own before the change begins. If the change is then
    // refused, the entries are not lost.
    gesichert.commit();

    try {
        // Saved with the dialog.
        db::UnitOfWork wechsel(conn);
        PersonenWechsel(conn, m_schluessel, a, [](const WarteKontakt& k) {
            return MsgDlg(QStringLiteral("Möchten Sie die Daten des Bewohners ") + k.name + u' ' + k.vorname
                              + QStringLiteral(" in Wartestellung übernehmen?"),
                          mtConfirmation, 0, mbYes | mbNo)
                   == mrYes;
        });
        // Reached when the change succeeded. It neither commits nor rolls back; the written rows
        // wait for the decision made when the dialog ends.
        wechsel.offenLassen();
    } catch (const WechselNichtMoeglich& e) {
        // The dataset was closed above. It is opened again on the same key so that the dialog can
        // go on with the unchanged resident.
        b.open({a.onr, BewKNR});
        MsgDlg(e.meldung(), mtWarning, 0, mbOK);
        return;
    } catch (...) {
        b.open({a.onr, BewKNR});
        throw;
    }
    // Makes the status warning fall silent from here on and lets EditWohnung report a change.
    Gewechselt = true;
    anteileNachWechsel(true);

    // The loading below moves boxes whose handlers would otherwise ask about vacancy or
    // owner-occupancy as if the user had clicked them.
    const bool guard = m_guard;
    m_guard = true;
    // The account number stays the same across the change: under BewKNR the row now belongs to the
    // new resident.
    b.open({a.onr, BewKNR});
    ladeFelder('B');
    BMwstCBox->setCurrentIndex(-1);
    StatusCBox->setCurrentIndex(0);
    m_bKontoLabel->setText(QStringLiteral("Konto: %1").arg(TVars::KontoNrToText(BewKNR)));
    // Frees the first payment field from a lock or colour left by the previous resident's
    // contract; the button for the graduated rent goes with it.
    BZahlEdit[1]->setEnabled(true);
    BZahlEdit[1]->setStyleSheet(QString());
    StaffelMieteBtn->hide();
    WarteLabel->clear();
    KontostandLaden(true);
    ShowMonatssumme();
    ShowMwstAufteilung();
    m_guard = guard;
    MsgDlg(QStringLiteral("Bewohnerwechsel wurde durchgeführt. Vervollständigen Sie bitte jetzt die Daten des neuen Bewohners.\n\n"
                          "Geben Sie die neue Personenzahl ein.\n\nÜberprüfen Sie den Status. Wohneinheiten mit dem Status "
                          "\"Leerstand\" werden bei der autom. Sollstellung nicht mit sollgestellt."),
           mtInformation, 0, mbOK);
    // The new name has not been entered yet, so the captions stay empty until NamenVerlassen fills
    // them.
    for (QLabel* l : BNamenLabel)
        if (l)
            l->clear();
    // The new row has no address yet; for an owner-occupied unit it is taken from the owner again.
    // The flag was read before the change, and the fields' look stays as it is.
    if (a.eigennutzer)
        CopyEigentuemerAdresse(true, false, Qt::white, false);
}

void TEStammDlg::EigWechselBtnClick()
{
    if (NeueEinheit) {
        MsgDlg(QStringLiteral("Eigentümerwechsel nicht möglich. Bitte zuerst die neue Einheit speichern."), mtWarning, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Möchten Sie wirklich einen Eigentümerwechsel durchführen?"), mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    const QDate beginn = datumAus(feldText('E', QStringLiteral("EZBEGINN")));
    const QDate ende = datumAus(feldText('E', QStringLiteral("EZENDE")));
    if (!beginn.isValid() || !ende.isValid()) {
        MsgDlg(QStringLiteral("Bitte geben Sie zuerst unter \"Zahlungen\" das Datum des Kaufs und Verkaufs ein."), mtWarning, 0, mbOK);
        PageControlStammDlg->setCurrentIndex(1);
        EigNotebook->setCurrentIndex(1);
        fokus(feld('E', beginn.isValid() ? QStringLiteral("EZENDE") : QStringLiteral("EZBEGINN")));
        return;
    }
    if (ende <= beginn) {
        MsgDlg(QStringLiteral("Wechsel nicht möglich. Kaufdatum muß vor dem Verkaufsdatum liegen."), mtWarning, 0, mbOK);
        PageControlStammDlg->setCurrentIndex(1);
        EigNotebook->setCurrentIndex(1);
        fokus(feld('E', QStringLiteral("EZBEGINN")));
        return;
    }
    if (!CheckZaehlerstaende(false))
        return;

    db::Connection& conn = MainConnection();
    RecordDataset& e = Main_DM->EigentuemerIBDataSet;
    // The record is saved before the change works on it.
    db::UnitOfWork gesichert(conn);
    speichereFelder('E');
    e.post();
    // Read before close() because the new owner's row replaces this one. It is needed at the end
    // to undo the link to the resident.
    const bool warEigennutzer = e.flag(QStringLiteral("EIGENNUTZER"));
    WechselAuftrag a;
    a.bewohner = false;
    a.onr = Objekt;
    a.enr = EinheitNr;
    a.beginn = e.date(QStringLiteral("EZBEGINN"));
    a.ende = e.date(QStringLiteral("EZENDE"));
    a.z1 = e.decimal(QStringLiteral("Z1"));
    e.close();
    Main_DM->AnteileIBDataSet.close();
    gesichert.hausGeaendert(a.onr);
    gesichert.commit();

    try {
        // Saved with the dialog.
        db::UnitOfWork wechsel(conn);
        // The empty function goes in place of the question about a waiting contact, which the
        // change of resident passes.
        PersonenWechsel(conn, m_schluessel, a, {});
        wechsel.offenLassen();
    } catch (const WechselNichtMoeglich& ex) {
        e.open({a.onr, EigKNR});
        MsgDlg(ex.meldung(), mtWarning, 0, mbOK);
        return;
    } catch (...) {
        e.open({a.onr, EigKNR});
        throw;
    }
    Gewechselt = true;
    anteileNachWechsel(false);

    const bool guard = m_guard;
    m_guard = true;
    e.open({a.onr, EigKNR});
    ladeFelder('E');
    EMwstCBox->setCurrentIndex(-1);
    EigAdresseZeigen();
    KontostandLaden(false);
    m_guard = guard;
    if (HausArt == 1)
        MsgDlg(QStringLiteral("Eigentümerwechsel wurde durchgeführt. Wählen Sie einen neuen Eigentümer für die Wohnung aus."),
               mtInformation, 0, mbOK);
    else
        MsgDlg(QStringLiteral("Eigentümerwechsel wurde durchgeführt. Geben Sie jetzt die Daten des neuen Eigentümers ein.\n\n"
                              "Geben Sie im Register Anteile-Schalter Personen die neue Personenzahl ein.\n"
                              "Wenn Sie eine gemeinsame Eigentümer/Bewohnerabrechnung erstellen, sollten Sie auch einen\n"
                              "Bewohnerwechsel durchführen."),
               mtInformation, 0, mbOK);
    // Comes after KontostandLaden(false), which may have shown the label. While it is hidden,
    // EListBtnClick leaves the contract as it is when the new owner is chosen.
    SevLabel->hide();
    // The guard suppressed the tick's own signal during loading, so the handler is called by hand.
    // With the tick gone it unlocks the resident's fields and asks for their data to be checked.
    if (warEigennutzer && HausArt == 2)
        EigennutzerGeaendert();
}

} // namespace kovaro
