/*
 * Lets the user edit a manager's address, password, bank, mail and fax data. Edit() locks and
 * rereads a stored record, fills the fields with load() and runs the dialog; current() builds a
 * record back from the fields, and m_original is what it is compared with. Saving checks the
 * entries and writes them through post() in a unit of work. Test mails put the typed values into
 * the global Vars for a while. Every way of closing ends in done(), which settles whether those
 * values stay.
 */
#include "foundation/ui/verw_daten_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/mail_dienst.h"
#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/new_password_dlg.h"
#include "foundation/ui/password_dlg.h"
#include "foundation/ui/satz_halten.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kOhneAnmeldung = QStringLiteral("Ohne Anmeldung");
const QString kMitAnmeldung = QStringLiteral("Mit Anmeldung");
const QString kBitteEMail = QStringLiteral("Bitte geben Sie im Register \"Verwalter\" eine gültige E-Mail Adresse an.");

} // namespace

TVerwDatenDlg::TVerwDatenDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Stammdaten Verwalter"));
    // The column name is the key under which a field is kept. load(), current() and the click
    // handlers ask for fields by the same strings, so a name changed here must be changed there
    // too.
    const auto edit = [this](const QString& column, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(maxLength);
        m_fields.insert(column, e);
        return e;
    };
    m_pages = new QTabWidget(this);

    // --- "Verwalter" -----------------------------------------------------------------------------
    auto* verwalter = new QWidget(m_pages);
    auto* vForm = new QFormLayout;
    auto* names = new QVBoxLayout;
    names->addWidget(edit(QStringLiteral("VERWNAME"), 35));
    names->addWidget(edit(QStringLiteral("VERWFIRMA"), 35));
    vForm->addRow(QStringLiteral("Vorname Name bzw. Firma:"), names);
    vForm->addRow(QStringLiteral("Str.:"), edit(QStringLiteral("VERWSTR"), 35));
    vForm->addRow(QStringLiteral("PLZ Ort:"), edit(QStringLiteral("VERWORT"), 35));
    vForm->addRow(QStringLiteral("Tel.:"), edit(QStringLiteral("VERWTEL"), 20));
    vForm->addRow(QStringLiteral("Fax:"), edit(QStringLiteral("VERWFAX"), 20));
    vForm->addRow(QStringLiteral("Tel. 2:"), edit(QStringLiteral("VERWTEL2"), 20));
    vForm->addRow(QStringLiteral("Mobiltel.:"), edit(QStringLiteral("VERWMOB"), 20));
    vForm->addRow(QStringLiteral("E-Mail:"), edit(QStringLiteral("VERWMAIL"), 80));
    vForm->addRow(QStringLiteral("Internet:"), edit(QStringLiteral("VERWWWW"), 80));

    auto* pwGroup = new QGroupBox(QStringLiteral("Kennwort"), verwalter);
    m_rbKennwort = new QRadioButton(QStringLiteral("&Ja, bei jedem Start soll ein Kennwort abgefragt werden"), pwGroup);
    m_rbKeinKennwort = new QRadioButton(QStringLiteral("&Nein, ein Kennwortschutz wird nicht benötigt"), pwGroup);
    m_kennwortButton = makeDialogButton(pwGroup, QStringLiteral("Kennwort eingeben/ändern"), QKeySequence());
    auto* pwLayout = new QGridLayout(pwGroup);
    pwLayout->addWidget(m_rbKennwort, 0, 0);
    pwLayout->addWidget(m_kennwortButton, 0, 1);
    pwLayout->addWidget(m_rbKeinKennwort, 1, 0);
    // Choosing a password only enables the button. The hash itself comes from KennwortClick(), and
    // SpeichernClick() refuses to save while this option is on and the hash is empty.
    connect(m_rbKennwort, &QRadioButton::clicked, this, [this] {
        if (m_eventsOn)
            m_kennwortButton->setEnabled(true);
    });
    connect(m_rbKeinKennwort, &QRadioButton::clicked, this, [this] {
        if (!m_eventsOn)
            return;
        // current() copies m_hash into the record, so emptying it here is what takes the password
        // away when the record is saved.
        m_kennwortButton->setEnabled(false);
        m_hash.clear();
    });
    connect(m_kennwortButton, &QPushButton::clicked, this, &TVerwDatenDlg::KennwortClick);

    auto* kuerzel = new QHBoxLayout;
    kuerzel->addWidget(edit(QStringLiteral("LOGINNAME"), 8));
    kuerzel->addWidget(new QLabel(QStringLiteral("(wird unter \"Angemeldet als: \" angezeigt)"), verwalter));
    kuerzel->addStretch();
    // One form for the whole page, so that the short name's field lines up with the address fields.
    auto* vLayout = new QVBoxLayout(verwalter);
    vForm->addRow(pwGroup);
    vForm->addRow(QStringLiteral("Verwalter-Namenskürzel:"), kuerzel);
    vLayout->addLayout(vForm);
    vLayout->addStretch();
    m_pages->addTab(verwalter, QStringLiteral("Verwalter"));

    // --- "Bank" ------------------------------------------------------------------------------------
    auto* bank = new QWidget(m_pages);
    auto* bForm = new QFormLayout;
    bForm->addRow(QStringLiteral("Kontoinhaber:"), edit(QStringLiteral("KONTOINH"), 25));
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(edit(QStringLiteral("BANK"), 50));
    m_liste = makeDialogButton(bank, QStringLiteral("L&iste"), QKeySequence());
    connect(m_liste, &QPushButton::clicked, this, &TVerwDatenDlg::ListeClick);
    bankRow->addWidget(m_liste);
    bForm->addRow(QStringLiteral("Kreditinstitut:"), bankRow);
    bForm->addRow(QStringLiteral("Konto-Nr.:"), edit(QStringLiteral("KONTO"), 16));
    auto* blzRow = new QHBoxLayout;
    // Ten characters are the length of the mask: eight digits and two blanks between the groups.
    QLineEdit* blz = edit(QStringLiteral("BLZ"), 10);
    SetEditMask(blz, QStringLiteral("999 999 99;_"));
    connect(blz, &QLineEdit::editingFinished, this, &TVerwDatenDlg::BlzVerlassen);
    blzRow->addWidget(blz);
    auto* blzLoeschen = makeDialogButton(bank, QStringLiteral("BLZ löschen"), QKeySequence());
    connect(blzLoeschen, &QPushButton::clicked, this, &TVerwDatenDlg::BlzLoeschenClick);
    blzRow->addWidget(blzLoeschen);
    bForm->addRow(QStringLiteral("BLZ:"), blzRow);
    auto* bLayout = new QVBoxLayout(bank);
    bLayout->addLayout(bForm);
    bLayout->addStretch();
    m_pages->addTab(bank, QStringLiteral("Bank"));

    // --- "EMail Konto konfigurieren" -----------------------------------------------------------------
    auto* mail = new QWidget(m_pages);
    m_rbOutlook = new QRadioButton(QStringLiteral("Das E-Mail-Programm des Systems verwenden  (sein Standard-Konto)"), mail);
    m_rbDirekt = new QRadioButton(QStringLiteral("E-Mails direkt über einen E-Mail Server versenden"), mail);
    auto* mode = new QButtonGroup(mail);
    mode->addButton(m_rbOutlook);
    mode->addButton(m_rbDirekt);
    // A click on direct sending also presets the login to "Mit Anmeldung". Edit() checks the
    // button with setChecked(), which does not emit clicked, and so can show a stored record
    // without a login.
    connect(m_rbDirekt, &QRadioButton::clicked, this, [this] {
        if (!m_eventsOn)
            return;
        showDirect(true);
        m_login->setCurrentIndex(1);
    });
    connect(m_rbOutlook, &QRadioButton::clicked, this, [this] {
        if (!m_eventsOn)
            return;
        // The choice stands only if a trial logon to the mail program succeeds, and that logon is
        // ended again at once. Otherwise the direct option is checked again; as setChecked() emits
        // no clicked, the handler above does not run and the login choice is left alone.
        if (Vars->MapiLogon()) {
            showDirect(false);
            Vars->MapiLogoff();
        } else {
            m_rbDirekt->setChecked(true);
        }
    });
    m_smtpPanel = new QWidget(mail);
    auto* sForm = new QFormLayout(m_smtpPanel);
    sForm->addRow(QStringLiteral("Server-Adresse zum E-Mail versenden (SMTP):"), edit(QStringLiteral("MAILSERVER"), 64));
    QLineEdit* port = edit(QStringLiteral("MAILPORT"), 5);
    // Keeps typed ports within 0 to 65535. An empty field remains possible and means that no port
    // is given.
    port->setValidator(new QIntValidator(0, 65535, port));
    sForm->addRow(QStringLiteral("Port (Standard: 25):"), port);
    m_login = new QComboBox(m_smtpPanel);
    // The order matters: current(), showLogin() and Edit() take index 1 for a login and index 0
    // for none.
    m_login->addItems({kOhneAnmeldung, kMitAnmeldung});
    // Connected only after addItems(), because filling the empty box changes its current index.
    // showLogin() would then run at once and use m_loginFields, which is made further down.
    connect(m_login, &QComboBox::currentIndexChanged, this, &TVerwDatenDlg::showLogin);
    sForm->addRow(QStringLiteral("Anmeldung an den Server:"), m_login);
    m_loginFields = new QWidget(m_smtpPanel);
    auto* lForm = new QFormLayout(m_loginFields);
    lForm->setContentsMargins(0, 0, 0, 0);
    lForm->addRow(QStringLiteral("Benutzername:"), edit(QStringLiteral("MAILBENUTZER"), 120));
    // This field has no counterpart in ManagerRecord. post() hands its text to SmtpPasswords, and
    // hasChanges() has to look at it separately.
    QLineEdit* smtpPassword = edit(QStringLiteral("MAILPASSWORT"), 64);
    smtpPassword->setEchoMode(QLineEdit::Password);
    lForm->addRow(QStringLiteral("Passwort:"), smtpPassword);
    sForm->addRow(m_loginFields);
    m_testMail = makeDialogButton(mail, QStringLiteral("Test EMail versenden"), QKeySequence());
    connect(m_testMail, &QPushButton::clicked, this, &TVerwDatenDlg::TestMailClick);
    m_outlookStart = new QCheckBox(QStringLiteral("Das E-Mail-Programm starten, nachdem E-Mails mit Kovaro erzeugt wurden"), mail);
    auto* mLayout = new QVBoxLayout(mail);
    mLayout->addWidget(m_rbOutlook);
    mLayout->addWidget(m_outlookStart);
    // The mail program gets each message as it is made; its outbox cannot be opened afterwards.
    connect(m_outlookStart, &QCheckBox::clicked, this, [this](bool an) {
        if (!an)
            return;
        // Takes the tick back before the message appears. setChecked() emits no clicked, so this
        // handler is not entered again.
        m_outlookStart->setChecked(false);
        MsgDlg(MailDienst::KeinMailProgrammText(), mtInformation, 0, mbOK);
    });
    mLayout->addWidget(m_rbDirekt);
    mLayout->addWidget(m_smtpPanel);
    mLayout->addWidget(m_testMail, 0, Qt::AlignLeft);
    mLayout->addStretch();
    m_pages->addTab(mail, QStringLiteral("EMail Konto konfigurieren"));

    // --- "Internet Fax Server konfigurieren" ---------------------------------------------------------
    auto* fax = new QWidget(m_pages);
    auto* fRow = new QHBoxLayout;
    fRow->addWidget(new QLabel(QStringLiteral("@"), fax));
    fRow->addWidget(edit(QStringLiteral("FAXSERVER"), 128));
    auto* explanation = new QLabel(
        QStringLiteral("Ein Fax wird als E-Mail an Ihren Internet Fax Server gesendet: an die Faxnummer des "
                       "Empfängers, gefolgt von einem @ und der Adresse des Servers.\n\n"
                       "Beispiel: Lautet die Adresse Ihres Fax Servers fax.example.org, so geht ein Fax an die "
                       "Nummer 0891234567 als E-Mail an 0891234567@fax.example.org. Das Schreiben wird als Anhang "
                       "der E-Mail versendet."),
        fax);
    explanation->setWordWrap(true);
    auto* fLayout = new QVBoxLayout(fax);
    fLayout->addWidget(new QLabel(QStringLiteral("Die Adresse meines Internet Fax Servers lautet:"), fax));
    fLayout->addLayout(fRow);
    fLayout->addWidget(explanation);
    fLayout->addStretch();
    m_pages->addTab(fax, QStringLiteral("Internet Fax Server konfigurieren"));

    // --- Buttons -----------------------------------------------------------------------------------
    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(speichern, &QPushButton::clicked, this, &TVerwDatenDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &TVerwDatenDlg::AbbruchClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttonRow({speichern, abbruch, makeHelpButton(this, 502)}));

    // This option belongs to the program's settings and not to the manager's record, so load() and
    // current() leave it out. done() writes it back.
    if (Vars)
        m_outlookStart->setChecked(Vars->OutlookEMailStart);
}

// Runs the dialog for one manager and returns its result. After Accepted the record holds the
// saved entries. When the row cannot be held, the dialog is not shown and the result is Rejected.
int TVerwDatenDlg::Edit(ManagerRecord& record, bool isNew)
{
    // A stored manager is held while he is edited here: another window of this or another
    // workstation is kept out, and what it saved before is read afresh.
    std::unique_ptr<db::Zeilensperre> sperre;
    // The lock is declared before this block so that it outlives it and lasts through exec() until
    // the method returns. A new manager has no stored row to hold.
    if (!isNew) {
        db::Connection& c = MainConnection();
        sperre = SatzHaltenUndLesen(c, QStringLiteral("VERWALTER"), QString::number(record.nr),
                                    QStringLiteral("Die Verwalterdaten konnten nicht gelesen werden."), [&] {
                                        // The fresh row replaces the caller's copy, and the fields
                                        // are filled from it below. If load() finds no row, the
                                        // copy stays as it was.
                                        if (std::optional<ManagerRecord> frisch = Managers::load(c, record.nr))
                                            record = *frisch;
                                    });
        if (!sperre)
            return QDialog::Rejected;
    }
    // While this is off, the guarded click handlers do nothing, so setting up the controls does
    // not count as a choice by the user.
    m_eventsOn = false;
    // Has to follow the fresh read. hasChanges() compares with this copy, and an outdated one
    // would make another window's changes look like entries typed here.
    m_original = record;
    m_isNew = isNew;
    m_saved = false;
    m_beforeTestMail.reset();
    load(record);
    // BankDirectory is a callback that may be unset; ListeClick() would then return without doing
    // anything, so the button is disabled.
    m_liste->setEnabled(bool(BankDirectory));

    m_pages->setCurrentIndex(0);
    field(QStringLiteral("VERWNAME"))->setFocus();
    // The mail client stands where Outlook stood: without one its choice is disabled.
    const bool mailClient = Vars->MailClientInstalled();
    // The mail program is preset only if one is installed and the record asks for it. A record
    // that asks for it on a computer without one opens with direct sending and the SMTP fields
    // shown.
    if (mailClient && record.mailOutlook) {
        m_rbOutlook->setChecked(true);
        showDirect(false);
    } else {
        m_rbOutlook->setEnabled(mailClient);
        m_outlookStart->setEnabled(mailClient);
        m_rbDirekt->setChecked(true);
        showDirect(true);
    }
    m_login->setCurrentIndex(record.mailLogin ? 1 : 0);
    // Called directly because setCurrentIndex() emits its signal only for a change. With index 0
    // already current, the login fields would otherwise stay visible.
    showLogin();
    // Both buttons are set because a checked button of an exclusive pair ignores
    // setChecked(false); it goes off only when its partner goes on. If the dialog was used before
    // for a manager with a password, the second call is the one that switches.
    m_rbKennwort->setChecked(record.hasPassword());
    m_rbKeinKennwort->setChecked(!record.hasPassword());
    m_kennwortButton->setEnabled(record.hasPassword());
    m_eventsOn = true;

    const int result = exec();
    // current() reads the fields once more after the dialog has closed, so a value that saving has
    // filled in must also stand in its field.
    if (result == QDialog::Accepted)
        record = current();
    return result;
}

void TVerwDatenDlg::load(const ManagerRecord& r)
{
    // Pairs the field names of the constructor with the record's values. A missing port becomes
    // empty text, which current() turns back into a missing port.
    const QList<std::pair<const char*, QString>> texts = {
        {"VERWNAME", r.verwName},   {"VERWFIRMA", r.verwFirma}, {"VERWSTR", r.verwStr},
        {"VERWORT", r.verwOrt},     {"VERWTEL", r.verwTel},     {"VERWFAX", r.verwFax},
        {"VERWTEL2", r.verwTel2},   {"VERWMOB", r.verwMob},     {"VERWMAIL", r.verwMail},
        {"VERWWWW", r.verwWww},     {"LOGINNAME", r.loginName}, {"KONTOINH", r.kontoInh},
        {"BANK", r.bank},           {"KONTO", r.konto},         {"BLZ", r.blz},
        {"MAILSERVER", r.mailServer}, {"MAILBENUTZER", r.mailBenutzer}, {"FAXSERVER", r.faxServer},
        {"MAILPORT", r.mailPort ? QString::number(*r.mailPort) : QString()}};
    for (const auto& [column, value] : texts)
        field(QString::fromLatin1(column))->setText(value);
    // The hash has no field of its own. It is kept here until KennwortClick() replaces it or the
    // option without a password clears it.
    m_hash = r.passwordHash;
    // The SMTP password is never shown: the field stays empty and says whether one is kept.
    QLineEdit* smtp = field(QStringLiteral("MAILPASSWORT"));
    smtp->clear();
    smtp->setPlaceholderText(SmtpPasswords::read(r.nr) ? QStringLiteral("(gespeichert)") : QString());
}

// Builds the record from what the controls show now, saved or not. Saving, the test mail and the
// search for changes all use it, so they see the same trimmed values.
ManagerRecord TVerwDatenDlg::current() const
{
    const auto text = [this](const char* column) { return field(QString::fromLatin1(column))->text().trimmed(); };
    // Starting from the loaded record carries over what has no control in this dialog, such as the
    // manager's number.
    ManagerRecord r = m_original;
    r.verwName = text("VERWNAME");
    r.verwFirma = text("VERWFIRMA");
    r.verwStr = text("VERWSTR");
    r.verwOrt = text("VERWORT");
    r.verwTel = text("VERWTEL");
    r.verwFax = text("VERWFAX");
    r.verwTel2 = text("VERWTEL2");
    r.verwMob = text("VERWMOB");
    r.verwMail = text("VERWMAIL");
    r.verwWww = text("VERWWWW");
    r.loginName = text("LOGINNAME");
    r.kontoInh = text("KONTOINH");
    r.bank = text("BANK");
    r.konto = text("KONTO");
    // The mask keeps its blanks; a code without digits is none.
    const QString blz = field(QStringLiteral("BLZ"))->text();
    r.blz = blz.trimmed().isEmpty() ? QString() : blz;
    r.mailServer = text("MAILSERVER");
    r.mailBenutzer = text("MAILBENUTZER");
    r.faxServer = text("FAXSERVER");
    bool ok = false;
    const int port = text("MAILPORT").toInt(&ok);
    // Empty text fails toInt() and gives no port, whereas a typed 0 is kept as 0.
    r.mailPort = ok ? std::optional<int>(port) : std::nullopt;
    r.mailOutlook = m_rbOutlook->isChecked();
    r.mailLogin = m_login->currentIndex() == 1;
    r.passwordHash = m_hash;
    return r;
}

// A new manager counts as changed even if nothing was typed, until post() has stored him. The SMTP
// password is not part of the record, so any text in its field counts as a change by itself.
bool TVerwDatenDlg::hasChanges() const
{
    return m_isNew || current() != m_original || !field(QStringLiteral("MAILPASSWORT"))->text().isEmpty();
}

void TVerwDatenDlg::showDirect(bool direct)
{
    // The test button lies beside the panel in the page's layout and not in it, so it has to be
    // hidden separately.
    m_smtpPanel->setVisible(direct);
    m_testMail->setVisible(direct);
}

void TVerwDatenDlg::showLogin()
{
    m_loginFields->setVisible(m_login->currentIndex() == 1);
}

// Shows why saving stops and leads the user to the control in question. Index 0 is the "Verwalter"
// page, because the constructor adds it first; without toFirstPage the page in view stays.
void TVerwDatenDlg::refuse(const QString& text, QWidget* focus, bool toFirstPage)
{
    MsgDlg(text, mtInformation, 0, mbOK);
    if (toFirstPage)
        m_pages->setCurrentIndex(0);
    focus->setFocus();
}

// With a password set, the old one has to be confirmed first; without one the new password is
// asked for directly. Cancelling any of the dialogs leaves m_hash as it was. The new hash is kept
// only in this dialog until the record is saved.
void TVerwDatenDlg::KennwortClick()
{
    if (!m_hash.isEmpty()) {
        if (MsgDlg(QStringLiteral("Geben Sie jetzt bitte zuerst das alte Kennwort ein. Sie erhalten danach die "
                                  "Berechtigung, das Kennwort zu ändern."),
                   mtInformation, 0, mbOKCancel) != mrOk)
            return;
        TPasswordDlg check(this);
        if (!check.Execute(true, m_hash))
            return;
    }
    TNewPasswordDlg dlg(this);
    if (dlg.exec() == QDialog::Accepted)
        m_hash = hashPassword(dlg.NewPassword);
}

void TVerwDatenDlg::ListeClick()
{
    if (!BankDirectory)
        return;
    // The callback works on copies, which go back into the fields only if it returns true. The
    // focus moves to the account number in both cases, the next entry to be typed.
    QString bankName = field(QStringLiteral("BANK"))->text();
    QString blz = field(QStringLiteral("BLZ"))->text();
    if (BankDirectory(this, bankName, blz)) {
        field(QStringLiteral("BANK"))->setText(bankName);
        field(QStringLiteral("BLZ"))->setText(blz);
    }
    field(QStringLiteral("KONTO"))->setFocus();
}

void TVerwDatenDlg::BlzLoeschenClick()
{
    field(QStringLiteral("BLZ"))->clear();
}

void TVerwDatenDlg::BlzVerlassen()
{
    const QString blz = field(QStringLiteral("BLZ"))->text();
    // Without a callback, or with a code made up only of the mask's blanks, there is nothing to
    // look up and the bank name stays.
    if (!BankNameZurBlz || blz.trimmed().isEmpty())
        return;
    // The present name is passed in, and the field is overwritten only if the callback returns
    // true. A name typed for a code that is not found is therefore kept.
    QString bank = field(QStringLiteral("BANK"))->text().trimmed();
    if (BankNameZurBlz(blz, bank))
        field(QStringLiteral("BANK"))->setText(bank);
}

TVerwDatenDlg::MailSettings TVerwDatenDlg::globalMailSettings()
{
    // The braces fill MailSettings by position, so this order has to follow the order of its
    // members.
    return {Vars->MailOutlook, Vars->MailLogin,  Vars->VerwMail,           Vars->MailServer,
            Vars->MailBenutzer, Vars->MailPort, Vars->MailKontoVerwalter, Vars->MailPasswort};
}

// Puts back what globalMailSettings() took. A global value that TestMailClick() overwrites must
// stand in both methods, or it would outlast a cancelled dialog.
void TVerwDatenDlg::setGlobalMailSettings(const MailSettings& s)
{
    Vars->MailOutlook = s.outlook;
    Vars->MailLogin = s.login;
    Vars->VerwMail = s.mail;
    Vars->MailServer = s.server;
    Vars->MailBenutzer = s.user;
    Vars->MailPort = s.port;
    Vars->MailKontoVerwalter = s.kontoVerwalter;
    Vars->MailPasswort = s.password;
}

void TVerwDatenDlg::TestMailClick()
{
    // Only the first test takes the copy. A second one would find the values of the first in Vars
    // and keep those as the state to go back to.
    if (!m_beforeTestMail)
        m_beforeTestMail = globalMailSettings();
    const ManagerRecord r = current();
    const bool direct = !r.mailOutlook;
    QStringList problems;
    QStringList recipients;
    // SendMail() is given no server or login, so the typed values go into Vars beforehand. Those
    // already copied stay there if a later entry turns out to be missing; the copy taken above
    // covers that case too.
    Vars->MailOutlook = r.mailOutlook;
    if (!r.verwMail.isEmpty()) {
        recipients << r.verwMail;
        Vars->VerwMail = r.verwMail;
    } else {
        problems << kBitteEMail;
    }
    if (direct) {
        if (!r.mailServer.isEmpty())
            Vars->MailServer = r.mailServer;
        else
            problems << QStringLiteral("Bitte geben Sie einen gültigen Postausgangsserver (SMTP) an.");
        if (r.mailPort)
            Vars->MailPort = *r.mailPort;
        else
            problems << QStringLiteral("Bitte geben Sie einen gültigen Port für den Postausgangsserver (SMTP) an.");
        Vars->MailLogin = r.mailLogin;
        if (r.mailLogin) {
            if (!r.mailBenutzer.isEmpty())
                Vars->MailBenutzer = r.mailBenutzer;
            else
                problems << QStringLiteral("Bitte geben Sie Ihren Benutzernamen für den SMTP-Server an.");
            // A password typed now comes before a stored one. For the stored one the manager's
            // number is set and MailPasswort is emptied, so that a password typed for an earlier
            // test does not remain there.
            const QString typed = field(QStringLiteral("MAILPASSWORT"))->text();
            if (!typed.isEmpty()) {
                Vars->MailPasswort = typed;
            } else if (SmtpPasswords::read(r.nr)) {
                Vars->MailKontoVerwalter = r.nr;
                Vars->MailPasswort.reset();
            } else {
                problems << QStringLiteral("Bitte geben Sie Ihr Passwort für den SMTP-Server an.");
            }
        }
    }
    // The problems are gathered first, so a missing address and a missing port appear as two lines
    // of one message.
    if (!problems.isEmpty()) {
        MsgDlg(QStringLiteral("Hinweis: Folgende Angaben müssen korrigiert werden:\n") + problems.join(u'\n'),
               mtInformation, 0, mbOK);
        return;
    }
    // Emptied before sending, so that the error message below lists only what this attempt
    // reported.
    Vars->SmtpStatusListe.clear();
    if (Vars->SendMail(QStringLiteral("Test E-Mail aus Kovaro"),
                       QStringLiteral("Diese E-Mail wurde erfolgreich aus Kovaro versendet."), 1, 1, {}, recipients)) {
        MsgDlg(direct ? QStringLiteral("Die E-Mail wurde erfolgreich an Ihren Postausgangsserver (SMTP) übermittelt.")
                      : QStringLiteral("Die E-Mail wurde erfolgreich an Ihr E-Mail-Programm übermittelt."),
               mtInformation, 0, mbOK);
    } else {
        MsgDlg(QStringLiteral("Die E-Mail konnte aufgrund des folgenden Fehlers nicht übermittelt werden:\n\n") +
                   Vars->SmtpStatusListe.join(u'\n'),
               mtError, 0, mbOK);
    }
}

// Stores the record and a newly typed SMTP password. An exception from either step skips commit(),
// is shown here and gives false, so the caller needs no message of its own.
bool TVerwDatenDlg::post(const ManagerRecord& r)
{
    db::Connection& c = MainConnection();
    try {
        // Inside the save button's unit this hands over to it; alone (the question when closing) it
        // saves at once.
        db::UnitOfWork einheit(c);
        if (m_isNew)
            Managers::insert(c, r);
        else
            Managers::update(c, r);
        const QString smtp = field(QStringLiteral("MAILPASSWORT"))->text();
        // An empty field means that the stored password stays, as load() never fills it in.
        if (!smtp.isEmpty())
            SmtpPasswords::write(r.nr, smtp);
        einheit.commit();
        // From here on the row exists, and saving again must update it instead of inserting it a
        // second time.
        m_isNew = false;
        return true;
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Die Verwalterdaten können nicht gespeichert werden.\n\n") + QString::fromUtf8(e.what()),
               mtError, 0, mbOK);
        return false;
    }
}

// Checks the entries one after another and stops at the first that fails, leaving the dialog open.
// Only when all pass is the record stored and the dialog accepted.
void TVerwDatenDlg::SpeichernClick()
{
    ManagerRecord r = current();
    const bool outlook = r.mailOutlook;
    QLineEdit* mail = field(QStringLiteral("VERWMAIL"));
    if (r.loginName.isEmpty())
        return refuse(QStringLiteral("Geben Sie bitte ein Namenskürzel ein (z.B. die Anfangsbuchstaben vom Vornamen "
                                     "und Nachnamen)."),
                      field(QStringLiteral("LOGINNAME")), true);
    if (m_rbKennwort->isChecked() && m_hash.isEmpty())
        return refuse(QStringLiteral("Sie möchten den Start von Kovaro durch ein Kennwort schützen. Bitte klicken Sie "
                                     "den Schalter \"Kennwort eingeben\"."),
                      m_kennwortButton, true);
    if (outlook && r.verwMail.isEmpty())
        return refuse(QStringLiteral("Sie möchten E-Mails über das E-Mail-Programm versenden. Bitte geben Sie dazu Ihre eigene E-Mail "
                                     "Adresse ein."),
                      mail, true);
    // An empty server address stands for not sending mail at all, so the manager's own address is
    // required only once a server is given.
    if (!outlook && !r.mailServer.isEmpty() && r.verwMail.isEmpty())
        return refuse(QStringLiteral("Sie möchten E-Mails über Ihren Mail-Server versenden. Bitte geben Sie dazu Ihre "
                                     "eigene E-Mail Adresse ein. Falls Sie keine E-Mails versenden möchten, löschen Sie "
                                     "das Feld \"Server-Adresse\" im Register \"E-Mail Konto konfigurieren\"."),
                      mail, true);
    // A fax travels as an e-mail and therefore needs a working way to send one: the own address
    // with the mail program, or the own address and an SMTP server. A fax server entered with
    // direct sending but no SMTP server is refused.
    if (r.faxServer.isEmpty()) {
        Vars->FaxMoeglich = false;
    } else if ((outlook && !r.verwMail.isEmpty()) || (!outlook && !r.mailServer.isEmpty() && !r.verwMail.isEmpty())) {
        Vars->FaxMoeglich = true;
    } else {
        const QString middle =
            outlook ? QStringLiteral("Bitte geben Sie dazu Ihre eigene E-Mail Adresse (Register Verwalter) ein.")
                    : QStringLiteral("Bitte geben Sie dazu sowohl Ihre eigene E-Mail Adresse (Register Verwalter) ein "
                                     "und auch die SMTP-Server Adresse im Register \"E-Mail Konto konfigurieren\".");
        return refuse(QStringLiteral("Sie möchten Faxe per E-Mail an einen Internet-Fax Server versenden.\n\n") + middle +
                          QStringLiteral("\n\nHinweis: Wenn Sie keine Faxe versenden möchten, löschen Sie das Feld "
                                         "\"Adresse des Internet Fax Servers\" im Register \"Internet Fax Server "
                                         "konfigurieren\"."),
                      field(QStringLiteral("FAXSERVER")), false);
    }
    // A server without a port gets 25; without a server the port may stay empty.
    if (!r.mailPort && !r.mailServer.isEmpty())
        r.mailPort = 25;
    // Edit() reads the fields again after the dialog is accepted. Without this line the caller's
    // record would lack the port 25 that was stored.
    field(QStringLiteral("MAILPORT"))->setText(r.mailPort ? QString::number(*r.mailPort) : QString());

    db::Connection& c = MainConnection();
    try {
        db::UnitOfWork einheit(c);
        // Not saved after all: the dialog stays open with what was typed, so saving can be repeated.
        einheit.beiRuecknahme([this, wasNew = m_isNew] { m_isNew = wasNew; });
        // post() has already told the user what went wrong, so it is enough to leave before
        // commit() and accept().
        if (!post(r))
            return;
        einheit.commit();
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Die Verwalterdaten können nicht gespeichert werden.\n\n") + QString::fromUtf8(e.what()),
               mtError, 0, mbOK);
        return;
    }
    Vars->EMailMoeglich = !r.verwMail.isEmpty();
    // Must be set before accept(), which calls done(), where it decides whether the values of a
    // test mail stay.
    m_saved = true;
    accept();
}

// Goes straight to the base class and so past the question in reject(). The button discards the
// entries without asking.
void TVerwDatenDlg::AbbruchClick()
{
    // Nothing of this dialog waits unsaved on the shared transaction: every save is its own unit.
    QDialog::reject();
}

// Escape and the window's close button arrive here, and the user is asked about saving only if
// something has changed.
void TVerwDatenDlg::reject()
{
    if (hasChanges()) {
        if (MsgDlg(QStringLiteral("Änderungen speichern?"), mtConfirmation, 0, mbYesNo) == mrYes)
            (void)post(current());
    }
    QDialog::reject();
}

// accept() and QDialog::reject() both end here, so the start option is written even when the
// dialog is cancelled. Example for the test mail: if manager 3 is logged in and manager 5 is
// edited, the old settings return even after saving; if manager 5 is logged in, saving keeps the
// new ones.
void TVerwDatenDlg::done(int result)
{
    if (Vars) {
        Vars->OutlookEMailStart = m_outlookStart->isChecked();
        kovaIni()
            .WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("OutlookEMailStart"), Vars->OutlookEMailStart);
        // A test mail put this dialog's values into the global settings; they stay only when the
        // logged-in manager's own row was saved.
        if (m_beforeTestMail && !(m_saved && m_original.nr == Vars->AktVerwalter))
            setGlobalMailSettings(*m_beforeTestMail);
    }
    // A copy left over would keep the next TestMailClick() from taking a new one, and outdated
    // settings would be put back later.
    m_beforeTestMail.reset();
    QDialog::done(result);
}

} // namespace kovaro
