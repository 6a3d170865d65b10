/*
 * Opens and closes the main and report databases as a pair, draws new keys from their generators
 * and turns connection failures into a result code with a German message. ConnectDatabase drives
 * the start: connect, schema upgrade, then moving clear-text passwords out of the tables, and an
 * exception on the way ends in 0. PruefeVerbindung tries the same two attachments on connections
 * of its own, leaving the data module alone. Main_DM must be set before MainConnection is called.
 */
#include "foundation/main_dm.h"

#include "foundation/db/attach_ahead.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/smtp_passwords.h"

namespace kovaro {

TMain_DM* Main_DM = nullptr;

const QString TMain_DM::MainDatabaseFile = QStringLiteral("kovaro2009.fdb");
const QString TMain_DM::BackupDatabaseFile = QStringLiteral("kovaro2009.fdg");
const QString TMain_DM::ReportDatabaseFile = QStringLiteral("BERICHTE.FDB");

TMain_DM::TMain_DM() = default;

TMain_DM::~TMain_DM()
{
    Disconnect();
}

QString TMain_DM::ReportDatabaseName(const QString& mainDatabaseName)
{
    // The file name is what follows the last separator (a host prefix "host:" ends with a colon).
    int cut = -1;
    for (QChar sep : {QChar(u'/'), QChar(u'\\'), QChar(u':')})
        cut = std::max(cut, int(mainDatabaseName.lastIndexOf(sep)));
    // Without a separator cut stays -1, so the whole string is the file name and the prefix kept
    // below is empty. "srv:C:\data\KOVARO2009.FDB" gives "srv:C:\data\BERICHTE.FDB".
    const QString file = mainDatabaseName.mid(cut + 1);
    if (file.compare(MainDatabaseFile, Qt::CaseInsensitive) != 0)
        return mainDatabaseName;
    return mainDatabaseName.left(cut + 1) + ReportDatabaseFile;
}

void TMain_DM::Connect(const QString& databaseName, db::AttachAhead* ahead)
{
    // Both connections are released first, so a repeated call never attaches over an open one.
    Disconnect();
    db::ConnectParams p(databaseName);
    p.user = AdminUser;
    p.password = AdminPassword;
    // An attachment made ahead is used only if take accepts it for these parameters; otherwise the
    // connection is opened here, at the cost of waiting.
    if (!ahead || !ahead->take(p, IBDatabase1))
        IBDatabase1.attach(p);
    // The login stays in p; only the database changes for the second attachment.
    p.database = ReportDatabaseName(databaseName);
    if (!ahead || !ahead->take(p, IBDatabaseBerichte))
        IBDatabaseBerichte.attach(p);
}

void TMain_DM::Disconnect() noexcept
{
    IBDatabaseBerichte.detach();
    IBDatabase1.detach();
}

int64_t TMain_DM::NextGeneratorId(const QString& generator, int step)
{
    // The connection quotes the name as an identifier (upper-cased), so it can never carry SQL.
    return IBDatabase1.nextGeneratorValue(generator, step);
}

db::Connection& MainConnection()
{
    if (!Main_DM)
        throw db::DbError(QStringLiteral("Keine Verbindung zur Datenbank."));
    return Main_DM->IBDatabase1;
}

int64_t TMain_DM::NextReportNr()
{
    return NextReportNrOn(IBDatabaseBerichte);
}

int64_t TMain_DM::NextReportNrOn(db::Connection& reports)
{
    const QString generator = QStringLiteral("QRREPORT_NR_GEN");
    constexpr int64_t firstUserNr = 1000;
    auto rowExists = [&](int64_t nr) {
        db::Query q(reports, QStringLiteral("SELECT 1 FROM QRREPORT WHERE NR = :NR"));
        q.bind("NR", nr);
        return q.execFirst();
    };
    int64_t nr = reports.nextGeneratorValue(generator);
    // A generator that returns 5 is advanced by 995 and yields 1000.
    if (nr < firstUserNr) // a generator still below the shipped range jumps past it at once
        nr = reports.nextGeneratorValue(generator, firstUserNr - nr);
    // The number is taken, so the generator jumps past the highest row instead of stepping through
    // the occupied range: with nr 1000 and MAX(NR) 1200 the step is 201 and the result 1201. The
    // lower bound of 1 keeps the generator from standing still or running backwards.
    if (rowExists(nr)) {
        db::Query q(reports, QStringLiteral("SELECT MAX(NR) FROM QRREPORT"));
        q.execFirst();
        const int64_t highest = db::toInt(q.value(0));
        q.close();
        nr = reports.nextGeneratorValue(generator, std::max<int64_t>(1, highest + 1 - nr));
        // Catches a number that has gained a row since MAX was read.
        while (rowExists(nr))
            nr = reports.nextGeneratorValue(generator);
    }
    return nr;
}

namespace {

/// "Verbindung zur Datenbank … nicht möglich." with the reason: the server's own text, or for a
/// refused login and a server that does not answer what to check, since the server says those in
/// English only.
void verbindungsWarnung(const QString& databaseName, const std::exception& e)
{
    // Null for exceptions other than DbError, whose own text is then shown unchanged.
    const auto* dbFehler = dynamic_cast<const db::DbError*>(&e);
    QString grund = QString::fromUtf8(e.what());
    if (dbFehler && dbFehler->isLoginRefused())
        grund = QStringLiteral("Der Datenbankserver hat die Anmeldung abgelehnt: Das Administratorkennwort der Datenbank stimmt nicht. "
                               "Geben Sie im Netzwerkdialog unter \"Administratorkennwort der Datenbank\" das Kennwort ein, das auf "
                               "dem Server-PC in der Datei kovaro.conf im Installationsordner steht (Abschnitt [Datenbank], "
                               "Administratorkennwort).");
    else if (dbFehler && dbFehler->isServerUnreachable())
        grund = QStringLiteral("Unter dieser Adresse antwortet kein Datenbankserver. Prüfen Sie, ob der Server-PC eingeschaltet und "
                               "im Netz erreichbar ist, ob auf ihm der Datenbankserver läuft und ob die IP-Adresse stimmt.");
    MsgDlg(QStringLiteral("Verbindung zur Datenbank ") + databaseName + QStringLiteral(" nicht möglich.\n\n") + grund, mtWarning, 0,
           mbOK);
}

} // namespace

int ConnectDatabase(TMain_DM& dm, const QString& databaseName, QString* errorLabel, ProgressReporter* progress,
                    db::AttachAhead* ahead, QString* structureError)
{
    const QString retry = QStringLiteral("Bitte überprüfen Sie die Verbindungsdaten und versuchen Sie es erneut.");
    // Tells the handler which phase threw: true only while UpgradeSchemaA runs, so a failure in
    // the password steps afterwards is reported like a failed connect.
    bool upgrading = false;
    try {
        dm.Connect(databaseName, ahead);
        // This path sets the hint but shows no message box, unlike an exception.
        if (!dm.IBDatabase1.isConnected()) {
            if (errorLabel)
                *errorLabel = retry;
            return 0;
        }
        upgrading = true;
        dm.UpgradeSchemaA(progress);
        upgrading = false;
        // Secrets found in clear (older data, an imported database) do not outlive the first connect.
        SmtpPasswords::setInstallation(databaseName);
        Managers::hashClearPasswords(dm.IBDatabase1);
        SmtpPasswords::moveFromDatabase(dm.IBDatabase1);
        return 1;
    } catch (const std::exception& e) {
        if (errorLabel)
            *errorLabel = retry;
        // The caller takes over the reporting here, so no warning appears; without structureError
        // the same failure falls through to the warning.
        if (upgrading && structureError) {
            *structureError = QString::fromUtf8(e.what());
            return 0;
        }
        verbindungsWarnung(databaseName, e);
        return 0;
    }
}

int PruefeVerbindung(const QString& databaseName, const QString& user, const QString& password)
{
    try {
        db::ConnectParams p(databaseName);
        p.user = user;
        p.password = password;
        // Local connections, so the program's own stay untouched; the first is still open while
        // the second attaches, and both go when the block is left, also on an exception.
        db::Connection haupt;
        haupt.attach(p);
        p.database = TMain_DM::ReportDatabaseName(databaseName);
        db::Connection berichte;
        berichte.attach(p);
        return 1;
    } catch (const std::exception& e) {
        verbindungsWarnung(databaseName, e);
        return 0;
    }
}

} // namespace kovaro
