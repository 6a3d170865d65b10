/*
 * Sends one mail to a list of recipient entries, either straight to an SMTP server or through the
 * desktop's mail program, as m_vars.MailOutlook decides. senden reads the attachments once, then
 * builds a message per valid entry and reports failures into m_vars.SmtpStatusListe. In the SMTP
 * case one SmtpVersand serves the whole loop. Otherwise the message is stored as an .eml file in
 * the outbox, its attachments are copied to a folder of their own and xdg-email is started.
 * installMailVersand first removes old copies, then ties senden to vars.MailSender.
 */
#include "documents/mail_versand.h"

#include "documents/mail_message.h"
#include "documents/mail_smtp.h"
#include "foundation/mail_address.h"
#include "foundation/messages.h"
#include "foundation/owner_only.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QDateTime>
#include <QSaveFile>
#include <QTemporaryDir>

namespace kovaro {

namespace {

// This port alone selects TLS from the start; on others, 587 for example, the transport uses
// STARTTLS.
constexpr int kImplizitesTlsPort = 465;

/// A file name in the outbox that no other message has.
QString neueEmlDatei(const QString& ordner)
{
    // The time goes down to milliseconds and the number rises until the name is free:
    // `20240503-143000-125_1.eml`, then `_2`.
    const QString basis = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 1;; ++n) {
        const QString pfad = ordner + basis + QStringLiteral("_%1.eml").arg(n);
        if (!QFileInfo::exists(pfad))
            return pfad;
    }
}

} // namespace

// Does not wait for the program, so true says only that it was started. The arguments go as a
// list, without a shell.
bool starteProgramm(const QString& programm, const QStringList& argumente)
{
    return QProcess::startDetached(programm, argumente);
}

// Keeps a reference to `vars`, which must outlive this object. An empty starter is replaced here,
// so senden can call it without a test.
MailVersand::MailVersand(TVars& vars, MailVersandDienste dienste) : m_vars(vars), m_dienste(std::move(dienste))
{
    if (!m_dienste.starter)
        m_dienste.starter = &starteProgramm;
}

QString MailVersand::postausgang()
{
    return SettingsDir + QStringLiteral("Postausgang/");
}

QString MailVersand::caDatei()
{
    return kovaIni().ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"), QString());
}

// True only when each entry was accepted or handed over. An unreadable attachment, an empty
// recipient list or, for SMTP, a bad sender ends the call before anything is sent; an entry that
// fails later normally does not stop the ones after it.
bool MailVersand::senden(const QString& betreff, const QString& text, int count, int index,
                         const QStringList& anhaenge, const QStringList& empfaenger)
{
    Q_UNUSED(count);
    Q_UNUSED(index);
    // The program's own refusals and what the server or the mail program answered are told apart:
    // only the latter point the user to the mail account.
    auto fehler = [this](const QString& t) { m_vars.SmtpStatusListe << t; };
    auto serverFehler = [this](const QString& t) { m_vars.SmtpStatusListe.serverFehler(t); };

    // Every attachment or nothing: a serial letter must not go out without its letter.
    QList<MailAnhang> dateien;
    for (const QString& pfad : anhaenge) {
        QFile f(pfad);
        if (!QFileInfo(pfad).isFile() || !f.open(QIODevice::ReadOnly)) {
            fehler(QStringLiteral("Der Anhang \"%1\" wurde nicht gefunden oder kann nicht gelesen werden. "
                                  "Die E-Mail wurde nicht gesendet.")
                       .arg(pfad));
            return false;
        }
        dateien << MailAnhang{QFileInfo(pfad).fileName(), f.readAll()};
    }
    if (empfaenger.isEmpty()) {
        fehler(QStringLiteral("Für diese E-Mail ist kein Empfänger angegeben."));
        return false;
    }
    const QString von = m_vars.VerwMail.trimmed();
    if (!m_vars.MailOutlook && !istGueltigeAdresse(von)) {
        fehler(QStringLiteral("Die Absenderadresse \"%1\" des Verwalters ist ungültig.").arg(ohneZeilenumbruch(von)));
        return false;
    }

    // Lives outside the loop so that the connection can serve all entries; inside it, having a
    // value marks the SMTP way.
    std::optional<SmtpVersand> smtp;
    if (!m_vars.MailOutlook) {
        SmtpEinstellungen e;
        e.server = m_vars.MailServer.trimmed();
        e.port = m_vars.MailPort;
        e.implizitesTls = m_vars.MailPort == kImplizitesTlsPort;
        e.anmelden = m_vars.MailLogin;
        e.benutzer = m_vars.MailBenutzer;
        e.caDatei = caDatei();
        // Runs only when the first message needs a login. A password set in MailPasswort comes
        // first; otherwise SmtpPasswords is asked with the callback from m_dienste.
        e.passwort = [this]() -> std::optional<QString> {
            if (m_vars.MailPasswort)
                return m_vars.MailPasswort;
            return SmtpPasswords::forSending(m_vars.MailKontoVerwalter, m_dienste.passwortAbfrage);
        };
        smtp.emplace(std::move(e), serverFehler, [this](const QString& t) { m_vars.SMTPStatus(t); });
    }

    bool alle = true;
    // One entry may hold several addresses separated by commas; they share one message and stand
    // together in its To line.
    for (const QString& eintrag : empfaenger) {
        QString grund;
        const std::optional<QStringList> an = adressListe(eintrag, &grund);
        if (!an) {
            fehler(grund);
            alle = false;
            continue;
        }
        MailNachricht n;
        n.von = von;
        n.vonName = MailAbsenderName(m_vars.VerwName, m_vars.VerwFirma);
        n.an = *an;
        n.betreff = betreff;
        n.text = text;
        n.anhaenge = dateien;
        n.datum = QDateTime::currentDateTime();
        if (smtp) {
            // senden stands left of &&, so it also runs after an earlier entry has failed.
            alle = smtp->senden(von, *an, mimeNachricht(n)) && alle;
            continue;
        }

        // The mail program: the whole message lies in the outbox, the client gets its parts.
        n.ungesendet = true;
        // A letter with its attachments and bank details is the user's alone, as the backups are.
        const QString ordner = postausgang();
        makeOwnerOnlyFolder(ordner);
        setOwnerOnly(ordner);
        const QString eml = neueEmlDatei(ordner);
        QSaveFile datei(eml);
        // The rights are narrowed before the content is written, and the file gets its final name
        // only with commit(). The chain stops at the first step that fails.
        if (!datei.open(QIODevice::WriteOnly) || !datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            datei.write(mimeNachricht(n)) < 0 || !datei.commit()) {
            fehler(QStringLiteral("Die E-Mail kann nicht im Ordner \"%1\" abgelegt werden.").arg(QDir::toNativeSeparators(ordner)));
            alle = false;
            continue;
        }
        // Asked after the file was stored, so the message can name it. The answer does not depend
        // on the recipient, hence the return: the dialog comes once and not per entry.
        if (!m_vars.MailClientInstalled()) {
            const QString t = QStringLiteral("E-Mail Versenden ist fehlgeschlagen: Auf diesem PC ist kein E-Mail-Programm "
                                             "eingerichtet, an das Kovaro E-Mails übergeben kann.\nDie E-Mail liegt als "
                                             "Datei \"%1\" im Ordner \"%2\".")
                                  .arg(QFileInfo(eml).fileName(), QDir::toNativeSeparators(ordner));
            serverFehler(t);
            MsgDlg(t, mtInformation, 0, mbOK);
            return false;
        }
        // The mail program reads the attachments whenever it likes: it gets copies of its own, as
        // they were read for this recipient.
        const std::optional<QStringList> kopien = AnhaengeAblegen(ordner, dateien);
        if (!kopien) {
            fehler(QStringLiteral("Die Anhänge der E-Mail können nicht im Ordner \"%1\" abgelegt werden.")
                       .arg(QDir::toNativeSeparators(ordner + QStringLiteral("Anhaenge"))));
            alle = false;
            continue;
        }
        // The program builds the mailto: address itself: the checked addresses, subject and body,
        // each percent-encoded. Attachments come only from the program's own list.
        QStringList argumente{QStringLiteral("--utf8")};
        for (const QString& pfad : *kopien)
            argumente << QStringLiteral("--attach") << pfad;
        argumente << mailtoAddress(*an, ohneZeilenumbruch(betreff), text);
        m_vars.SMTPStatus(QStringLiteral("Übergebe E-Mail an %1").arg(an->join(QStringLiteral(", "))));
        if (!m_dienste.starter(QStringLiteral("xdg-email"), argumente)) {
            serverFehler(QStringLiteral("E-Mail Versenden ist fehlgeschlagen: Ihr E-Mail-Programm konnte nicht gestartet werden. "
                                  "Die E-Mail liegt als Datei \"%1\" bereit.")
                       .arg(QDir::toNativeSeparators(eml)));
            alle = false;
        }
    }
    return alle;
}

// No attachments give an empty list; nullopt stands for failure alone. The copies outlast the call
// and are cleared away later by AlteAnhaengeEntfernen.
std::optional<QStringList> AnhaengeAblegen(const QString& ausgang, const QList<MailAnhang>& anhaenge)
{
    if (anhaenge.isEmpty())
        return QStringList();
    const QString basis = withTrailingSlash(ausgang) + QStringLiteral("Anhaenge");
    if (!QDir().mkpath(basis))
        return std::nullopt;
    QFile::setPermissions(basis, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A new folder per message (mkdtemp: made here, never one that was there).
    QTemporaryDir ordner(basis + QStringLiteral("/") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                         QStringLiteral("XXXXXX"));
    if (!ordner.isValid())
        return std::nullopt;
    QStringList pfade;
    for (const MailAnhang& a : anhaenge) {
        // Drops any folder part: `x/Brief.pdf` becomes `Brief.pdf`. A name that ends in a slash
        // leaves nothing and gets the substitute below.
        QString name = QFileInfo(a.dateiName).fileName();
        if (name.isEmpty())
            name = QStringLiteral("anhang");
        // Two attachments of one message with the same name each keep their content.
        QString pfad = ordner.filePath(name);
        // A second `Brief.pdf` becomes `Brief (2).pdf`, a third `Brief (3).pdf`. Looking through
        // `pfade` is enough, because the folder is new and holds only these copies.
        for (int n = 2; pfade.contains(pfad); ++n) {
            const QFileInfo info(name);
            pfad = ordner.filePath(QStringLiteral("%1 (%2)").arg(info.completeBaseName()).arg(n) +
                                   (info.suffix().isEmpty() ? QString() : u'.' + info.suffix()));
        }
        QSaveFile datei(pfad);
        if (!datei.open(QIODevice::WriteOnly) || datei.write(a.inhalt) != a.inhalt.size() || !datei.commit())
            return std::nullopt; // the folder goes with `ordner`
        pfade << pfad;
    }
    // Up to this point an early return deletes the folder with its copies; from here it stays for
    // the mail program.
    ordner.setAutoRemove(false);
    return pfade;
}

void AlteAnhaengeEntfernen(const QString& ausgang, int tage)
{
    const QDir basis(withTrailingSlash(ausgang) + QStringLiteral("Anhaenge"));
    if (!basis.exists())
        return;
    // Compared with each folder's own modification time. For `tage` = 7, a folder changed 8 days
    // ago goes and one changed 6 days ago stays; loose files in `Anhaenge` are not touched.
    const QDateTime grenze = QDateTime::currentDateTime().addDays(-tage);
    for (const QFileInfo& info : basis.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (info.lastModified() < grenze)
            QDir(info.absoluteFilePath()).removeRecursively();
}

void installMailVersand(TVars& vars, MailVersandDienste dienste)
{
    AlteAnhaengeEntfernen(MailVersand::postausgang(), kAnhangAufbewahrungTage);
    // Shared ownership, because std::function needs a callable that can be copied; the MailVersand
    // lives as long as a copy of the lambda does.
    auto versand = std::make_shared<MailVersand>(vars, std::move(dienste));
    vars.MailSender = [versand](const QString& betreff, const QString& text, int count, int index,
                                const QStringList& anhaenge, const QStringList& empfaenger) {
        return versand->senden(betreff, text, count, index, anhaenge, empfaenger);
    };
}

} // namespace kovaro
