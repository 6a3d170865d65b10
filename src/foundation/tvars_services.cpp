// The contact, telephony, internet and file services of the global state; the services of their own
// (transfer orders, mail, telephony start, version check) live in their own classes, TVars forwards.
#include "foundation/contact_target.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/mail_dienst.h"
#include "foundation/main_dm.h"
#include "foundation/report_currency.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/telefonie_start.h"
#include "foundation/telephony_layer.h"
#include "foundation/tvars.h"
#include "foundation/ueberweisung.h"
#include "foundation/vars_teile.h"
#include "foundation/version_check.h"
#include "foundation/wait_cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

namespace kovaro {

// While this is true, RefreshLetzteBuchungen does nothing unless it is forced.
bool KlassikStil = false;

// --- Contacts and telephony ---------------------------------------------------------------------------

void TVars::ContactAction(const QString& text, const QString& name)
{
    const ContactTarget target = classifyContact(text);
    const DesktopDienst& desktop = m_teile.dienste.desktop;
    const auto open = [&desktop](const QUrl& url) { return desktop.oeffnen(url); };
    // There is no default branch, so a compiler can warn when a new kind is added without being
    // handled here.
    switch (target.kind) {
    case ContactTarget::Kind::NoEntry:
        MsgDlg(QStringLiteral("Kein Eintrag. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    case ContactTarget::Kind::Mail:
    case ContactTarget::Kind::Web:
    case ContactTarget::Kind::File:
        if (!open(target.url))
            MsgDlg(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(text.trimmed()), mtInformation, 0, mbOK);
        return;
    case ContactTarget::Kind::Phone: {
        const QString number = DialNumber(text);
        // The telephony layer gets the name along with the number; a tel: link can carry only the
        // number, and which program answers it is up to the desktop.
        const bool dialled = TapiTelefonie ? m_teile.dienste.telefon.layer().dial(number, name)
                                           : open(QUrl(QStringLiteral("tel:") + number));
        if (!dialled)
            MsgDlg(QStringLiteral("Die Rufnummer %1 kann nicht gewählt werden.").arg(number), mtInformation, 0, mbOK);
        return;
    }
    case ContactTarget::Kind::Refused:
        // A refused text is never handed to the desktop; the user sees the same message as after a
        // failed attempt to open it.
        MsgDlg(QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(text.trimmed()), mtInformation, 0, mbOK);
        return;
    }
}

// The outside-line prefix is added only when telephony and the prefix option are both on. With
// prefix 0 the digits 030123 become 0030123. A number meant for a tel: link therefore never gets
// the prefix.
QString TVars::DialNumber(const QString& text) const
{
    const QString digits = contactDigits(text);
    return TapiTelefonie && TapiAmtsvorwahl ? QString::number(TapiAmtsvorwahlNr) + digits : digits;
}

// Leading zeros are lost in the number: the digits 030123 become 30123. A text without digits, or
// with more than 64 bits can hold, gives 0.
int64_t TVars::PhoneToNumber(const QString& text)
{
    bool ok = false;
    const qlonglong n = contactDigits(text).toLongLong(&ok);
    return ok ? n : 0;
}

void TVars::SaveTapiTel(int id, const QString& keyColumn, const QString& tel1, const QString& tel2,
                        const QString& tel3)
{
    static const QStringList keyColumns = {QStringLiteral("BID"), QStringLiteral("EID"), QStringLiteral("LIEFID")};
    // A column name cannot be bound as a parameter and has to go into the SQL text itself, so only
    // the three known key columns are accepted. Any other name is a programming error and throws
    // before the database is touched.
    if (!keyColumns.contains(keyColumn))
        throw std::invalid_argument("SaveTapiTel: unknown key column " + keyColumn.toStdString());
    const QString column = db::quoteIdentifier(keyColumn);
    db::Connection& c = MainConnection();
    db::Query find(c, QStringLiteral("SELECT %1 FROM TAPITEL WHERE %1 = :ID").arg(column));
    find.bind("ID", id);
    const bool exists = find.execFirst();
    find.close();
    // Both statements use the same parameter names, so one chain of binds serves the update as
    // well as the insert.
    db::Query write(c, exists ? QStringLiteral("UPDATE TAPITEL SET TEL1 = :TEL1, TEL2 = :TEL2, TEL3 = :TEL3 WHERE %1 = :ID")
                                    .arg(column)
                              : QStringLiteral("INSERT INTO TAPITEL (%1, TEL1, TEL2, TEL3) VALUES (:ID, :TEL1, :TEL2, :TEL3)")
                                    .arg(column));
    // A double holds whole numbers exactly up to 2^53, which covers every number of 15 digits. An
    // empty telephone field is stored as 0.
    write.bind("ID", id)
        .bind("TEL1", double(PhoneToNumber(tel1)))
        .bind("TEL2", double(PhoneToNumber(tel2)))
        .bind("TEL3", double(PhoneToNumber(tel3)));
    write.exec();
}

void TVars::InitTelefonie(bool releaseOnly)
{
    TelefonieStart::Neu(Telefonie, releaseOnly);
}

// --- Internet ------------------------------------------------------------------------------------------

bool TVars::CheckOnline()
{
    return VersionsPruefung::Online(PlatformOnline);
}

int TVars::CheckNewVersion()
{
    return VersionsPruefung::Pruefen(ServiceAdresse, ProgrammDatum, ServiceDatum);
}

QString TVars::GetComputerName()
{
    return QSysInfo::machineHostName().trimmed();
}

// --- Files and folders -----------------------------------------------------------------------------------

bool TVars::BrowseFolder(const QString& title, const QString& startFolder, bool testWrite, QString& folder)
{
    const QString chosen = m_teile.dienste.desktop.ordnerWaehlen(title, startFolder);
    // An empty result means that nothing was chosen; folder then keeps its old value.
    if (chosen.isEmpty())
        return false;
    // The folder always ends with a slash, so callers can append a file name directly. It is set
    // before the write test, which means that folder has changed even when that test makes the
    // method return false.
    folder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    if (testWrite && !canWriteFolder(folder)) {
        MsgDlg(QStringLiteral("Sie haben keine Schreibrechte für den Datenordner:\n") + folder +
                   QStringLiteral("\nBitte stellen Sie die erforderlichen Schreibrechte ein (Administrator verständigen) "
                                  "oder wählen Sie einen anderen Ordner aus."),
               mtInformation, 0, mbOK);
        return false;
    }
    return true;
}

QString TVars::GetWordPath(bool silent) const
{
    // The order is the preference: the first program found on the search path wins. If none is
    // there, the result is empty, and silent only decides whether the user is told.
    for (const char* program : {"libreoffice", "soffice", "lowriter"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            return path;
    }
    if (!silent)
        MsgDlg(QStringLiteral("Es wurde keine Installation von Microsoft Office auf diesem PC gefunden. Bitte wählen Sie "
                              "Ihre Textverarbeitung manuell aus."),
               mtInformation, 0, mbOK);
    return {};
}

// Without entries in the settings, the internal word processor is chosen and the path is empty.
void TVars::ReadTextverarbeitung(bool& intern, QString& pfad) const
{
    const IniFile kova(iniPath(ini::KovaIni));
    intern = kova.ReadBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), true);
    pfad = kova.ReadString(QStringLiteral("TEXTV"), QStringLiteral("PFAD"), QString());
}

// Replaces the folder by a marker when the file lies directly in NachweisPfad, so the result does
// not depend on where that folder is. A file in a subfolder does not match and keeps its full
// name. cleanPath removes differences such as a trailing slash before the comparison.
QString TVars::ToNachweisPfad(const QString& fileName)
{
    // Paths are compared as they are: on this platform a folder's name is case-sensitive.
    const QFileInfo fi(fileName);
    if (!NachweisPfad.isEmpty() && QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(NachweisPfad))
        return NachweisPfadMarker + QDir::separator() + fi.fileName();
    return QDir::toNativeSeparators(fileName);
}

// Raises the number in brackets or adds one: "Brief.pdf" becomes "Brief(1).pdf", and that becomes
// "Brief(2).pdf". The new "(1)" goes before the first dot, or at the end if there is none. Whether
// the new name is free is not checked here.
QString TVars::NextNumberedFileName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("(1)");
    const auto insertOne = [](const QString& n, qsizetype at) {
        QString r = n;
        r.insert(at < 0 ? n.size() : at, QStringLiteral("(1)"));
        return r;
    };
    if (!name.contains(u'(') || !name.contains(u')'))
        return insertOne(name, name.indexOf(u'.'));
    const qsizetype close = name.indexOf(u')');
    qsizetype start = close;
    // Walks back over the digits in front of the first closing bracket; start equal to close means
    // there are none, as in "Brief(a).pdf", which ends up as "Brief(1)(a).pdf".
    while (start > 0 && name.at(start - 1) >= u'0' && name.at(start - 1) <= u'9')
        --start;
    if (start < close) {
        const qlonglong n = name.mid(start, close - start).toLongLong();
        QString next = name;
        // The search text is built from the parsed number, so "(01)" is not found as "(1)". The
        // name then stays the same, and the code falls through to inserting a new "(1)" before the
        // first bracket.
        next.replace(QStringLiteral("(%1)").arg(n), QStringLiteral("(%1)").arg(n + 1));
        if (next != name)
            return next;
    }
    return insertOne(name, name.indexOf(u'('));
}

// Only the last extension is cut off: "12.pdf" gives 12, but "12.3.pdf" leaves "12.3" and gives no
// value. The optional keeps a file named 0 apart from a name that is no number.
std::optional<int> TVars::FileNameToNumber(const QString& fileName)
{
    bool ok = false;
    const int n = QFileInfo(fileName).completeBaseName().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// --- Transfer orders and the last postings -----------------------------------------------------------

bool TVars::CreateUeberweisung(int onr, int knr, Money betrag, const QString& verwendungszweck, int opnr)
{
    return UeberweisungsAuftraege(MainConnection()).Erzeugen(onr, knr, betrag, verwendungszweck, opnr, GeldSymbol);
}

// Each house has its own section, named by its number, with the keys 1 to 20. Missing keys become
// -1, so values of the house loaded before do not remain.
void TVars::LoadLetzte20(int onr)
{
    const IniFile ini(iniPath(ini::Letzte20Ini));
    const QString section = QString::number(onr);
    for (int i = 1; i <= 20; ++i)
        Letzte20[size_t(i)] = ini.ReadInteger(section, QString::number(i), -1);
}

void TVars::RefreshLetzteBuchungen(const std::function<void(bool)>& busy, int bnr, int force)
{
    // Only the value 1 forces a refresh in the classic style; busy is not called at all when the
    // method leaves here.
    if (force != 1 && KlassikStil)
        return;
    if (busy)
        busy(true);
    {
        WaitCursor cursor;
        // Swallowing the exception also makes sure that busy(false) below is reached; otherwise
        // the caller would stay in its busy state. The inner block ends the wait cursor before
        // that call.
        try {
            if (ReopenLetzteBuchungen)
                ReopenLetzteBuchungen(bnr);
        } catch (...) {
            // A list that cannot be refreshed now shows its old rows; nothing else depends on it.
        }
    }
    if (busy)
        busy(false);
}

void TVars::UpdateReportCurrency(const QString& oldSymbol, const QString& newSymbol,
                                 const std::function<void(const QString&)>& progress)
{
    if (!mainDM)
        throw db::DbError(QStringLiteral("Keine Verbindung zur Berichtsdatenbank."));
    // The replacement itself does not commit. If it throws, the commit below is skipped, so a
    // partly converted set of reports is not committed here.
    ReplaceReportCurrency(mainDM->IBDatabaseBerichte, oldSymbol, newSymbol, progress);
    mainDM->IBDatabaseBerichte.commitRetaining();
}

void ReplaceReportCurrency(db::Connection& r, const QString& oldSymbol, const QString& newSymbol,
                           const std::function<void(const QString&)>& progress)
{
    // The destructor sends an empty text on every way out, exceptions included, so the progress
    // display does not stay open.
    struct HideProgress
    {
        const std::function<void(const QString&)>& progress;
        ~HideProgress()
        {
            if (progress)
                progress(QString());
        }
    } hide{progress};
    WaitCursor cursor;
    // The numbers are collected first so that no cursor is open on QRREPORT while its rows are
    // being updated.
    std::vector<int> numbers;
    {
        db::Query all(r, QStringLiteral("SELECT NR FROM QRREPORT ORDER BY NR"));
        for (all.exec(); all.next();)
            numbers.push_back(int(all.asInt("NR")));
    }
    // Only the symbol directly behind this number format is replaced. With "DM" and "EUR",
    // "#,##0.00 DM" changes to "#,##0.00 EUR", while "DM" in a caption stays.
    const QString from = QStringLiteral("#,##0.00 ") + oldSymbol;
    const QString to = QStringLiteral("#,##0.00 ") + newSymbol;
    for (int nr : numbers) {
        db::Query one(r, QStringLiteral("SELECT NAME, REPORT FROM QRREPORT WHERE NR = :INR"));
        one.bind("INR", nr);
        // A report deleted since the numbers were read is skipped.
        if (!one.execFirst())
            continue;
        const QString name = one.asString("NAME");
        QString layout = one.asString("REPORT");
        one.close();
        layout.replace(from, to, Qt::CaseInsensitive);
        db::Query upd(r, QStringLiteral("UPDATE QRREPORT SET REPORT = :R WHERE NR = :INR"));
        upd.bind("R", layout).bind("INR", nr).exec();
        if (progress)
            progress(QStringLiteral("Aktualisiere Währung ") + newSymbol + QStringLiteral(" in Bericht:\n\n") + name);
    }
}

// Gives owners without an address number the number -1. A NULL never matches in a join, such as
// the one from EIGENTUEMER to EIGADR used for transfer orders. Running it again is harmless, as it
// returns when no NULL is left.
void TVars::RepairEigentuemerNull()
{
    db::Connection& c = MainConnection();
    db::Query missing(c, QStringLiteral("SELECT COUNT(*) AS ANZ FROM EIGENTUEMER WHERE EIGNR IS NULL"));
    if (!missing.execFirst() || missing.asInt("ANZ") == 0)
        return;
    missing.close();
    db::Query placeholder(c, QStringLiteral("SELECT COUNT(*) AS ANZ FROM EIGADR WHERE EIGNR = -1"));
    if (placeholder.execFirst() && placeholder.asInt("ANZ") == 0) {
        // The address row -1 is created and committed before any owner refers to it; an existing
        // one is reused, so there is no second.
        placeholder.close();
        db::Query(c, QStringLiteral("INSERT INTO EIGADR (EIGNR) VALUES (-1)")).exec();
        c.commitRetaining();
    }
    db::Query(c, QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = -1 WHERE EIGNR IS NULL")).exec();
    c.commitRetaining();
}

void TVars::SMTPStatus(const QString& text)
{
    MailDienst(MailSender, MailClientVorhanden, SmtpStatusListe, SerienbriefStatus).Status(text);
}

// --- Mail -------------------------------------------------------------------------------------------------

bool TVars::SendMail(const QString& subject, const QString& body, int count, int index,
                     const QStringList& attachments, const QStringList& recipients)
{
    return MailDienst(MailSender, MailClientVorhanden, SmtpStatusListe, SerienbriefStatus)
        .Senden(subject, body, count, index, attachments, recipients);
}

bool TVars::MailClientInstalled() const
{
    return MailDienst::ClientInstalliert(MailClientVorhanden);
}

// The argument is ignored: there is no session to open, only the question whether the mail client
// is ready. MapiLogoff therefore has nothing to undo.
bool TVars::MapiLogon(int)
{
    return MailDienst(MailSender, MailClientVorhanden, SmtpStatusListe, SerienbriefStatus).ClientBereit();
}

void TVars::MapiLogoff() {}

} // namespace kovaro
