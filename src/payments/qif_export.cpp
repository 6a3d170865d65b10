/*
 * Turns payment entries into the bytes of a QIF file, derives file names and the target folder,
 * and puts the files on disk in two stages. Bytes from QifFileBytes() go with their path to
 * QifFiles::add(), which leaves the target untouched; commit() then names all files added so far.
 * Folder and follow-up program come from the same INI section, and StartQifProgram() checks the
 * program before launching it.
 */
#include "payments/qif_export.h"

#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace kovaro {

namespace {

/// "#,##0.00" with the thousands points dropped and a decimal point, as the banking programs read it.
QString qifAmount(Money amount)
{
    return CommaToPointText(amount.toString());
}

} // namespace

QByteArray QifFileBytes(QifKind kind, const QDate& date, const std::vector<QifEntry>& entries)
{
    const QString crlf = QStringLiteral("\r\n");
    // All blocks share this one date, written month first: 5 March 2024 becomes D03.05.24.
    const QString day = date.toString(QStringLiteral("MM.dd.yy"));
    QString text = QStringLiteral("!Type:Bank") + crlf;
    for (const QifEntry& roh : entries) {
        // A line break in a name or purpose would start a field of its own.
        QifEntry e = roh;
        e.payee = blankControlCharacters(e.payee);
        e.purpose1 = blankControlCharacters(e.purpose1);
        e.purpose2 = blankControlCharacters(e.purpose2);
        // Transfers turn the stored sign: 12.50 is written as -12.50, and a stored negative amount
        // would come out positive. U and T carry the same figure.
        const QString amount = qifAmount(kind == QifKind::Transfers ? -e.amount : e.amount);
        text += u'D' + day + crlf;
        text += u'U' + amount + crlf;
        text += u'T' + amount + crlf;
        if (kind == QifKind::DirectDebits) {
            text += QStringLiteral("NLOnl") + crlf;
            text += u'P' + e.payee + crlf;
            text += u'M' + e.purpose1 + crlf;
            text += u'L' + e.purpose1 + crlf;
        } else {
            text += QStringLiteral("NÜOnl") + crlf;
            text += u'P' + e.payee + crlf;
            text += u'M' + e.purpose1 + u' ' + e.purpose2 + crlf;
            text += u'A' + e.payee + crlf;
        }
        text += u'^' + crlf;
    }
    // The text is encoded once at the end; the Ü of "NÜOnl" becomes a single Windows-1252 byte
    // here.
    return encodeWindows1252(text);
}

// Other characters are dropped, not replaced: "12 34/5-A" becomes "12345-A", so different stored
// texts can give the same name.
QString QifNamePart(const QString& stored)
{
    QString out;
    for (const QChar c : stored)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
            c == u'_')
            out += c;
    return out;
}

// The name varies only by day, so a second export of the account on the same date has the same
// target; QifTransferFileName() adds hour and minute.
QString QifDirectDebitFileName(const QString& konto, const QDate& today)
{
    return QStringLiteral("LOnl_Kto_") + QifNamePart(konto) + QStringLiteral("_vom_") +
           today.toString(QStringLiteral("dd_MM_yy")) + QStringLiteral(".qif");
}

QString QifTransferFileName(const QString& konto, const QDateTime& now)
{
    return QStringLiteral("UOnl_Kto_") + QifNamePart(konto) + QStringLiteral("_vom_") +
           now.toString(QStringLiteral("ddMMyy")) + u'_' + now.toString(QStringLiteral("hhmm")) +
           QStringLiteral(".qif");
}

QString QifExportFolder()
{
    const QString progDir = Vars ? Vars->ProgDir : QString();
    const QString fallback = withTrailingSlash(progDir) + QStringLiteral("Export/");
    // An empty value meant the root of the program's drive; here that is the installation's own folder.
    const QString stored = kovaIni().ReadString(kQifIniSection, QStringLiteral("Ordner"), fallback).trimmed();
    // The default passed above serves a missing key, this test a key that is present but blank.
    return stored.isEmpty() ? fallback : withTrailingSlash(stored);
}

QString QifStartProgram()
{
    const IniFile ini = kovaIni();
    if (!ini.ReadBool(kQifIniSection, QStringLiteral("Start"), false))
        return QString();
    return ini.ReadString(kQifIniSection, QStringLiteral("Programm"), QString()).trimmed();
}

// An empty program is refused with the warning too, so a caller has to skip this when
// QifStartProgram() returns nothing.
bool StartQifProgram(const QString& program, const std::function<bool(const QString&)>& launch)
{
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable()) {
        MsgDlg(QStringLiteral("Das Programm \"%1\" kann nicht gestartet werden: es ist keine ausführbare Datei. "
                              "Bitte prüfen Sie die Einstellung für den QIF-Export.")
                   .arg(program),
               mtWarning, 0, mbOK);
        return false;
    }
    const QString path = info.absoluteFilePath();
    const bool started = launch ? launch(path) : QProcess::startDetached(path, QStringList());
    if (!started)
        MsgDlg(QStringLiteral("Das Programm \"%1\" kann nicht gestartet werden.").arg(program), mtWarning, 0, mbOK);
    return started;
}

QifFiles::QifFiles() = default;

QifFiles::~QifFiles()
{
    discard();
}

bool QifFiles::add(const QString& path, const QByteArray& bytes, QString* error)
{
    auto file = std::make_unique<QSaveFile>(path);
    // Flushing here brings a write error to light before any file gets its name. The error text is
    // read before cancelWriting(), which sets an error of its own.
    if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size() || !file->flush()) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file->errorString());
        file->cancelWriting();
        return false;
    }
    m_files.push_back(std::move(file));
    m_paths << path;
    return true;
}

bool QifFiles::commit(QString* error)
{
    bool ok = true;
    QStringList named;
    for (auto& file : m_files) {
        // After the first failure no further file is named. If the second of three fails, the
        // third is cancelled and the first, already named, is removed below.
        if (ok && !file->commit()) {
            ok = false;
            if (error)
                *error = QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2")
                             .arg(file->fileName(), file->errorString());
        } else if (!ok) {
            file->cancelWriting();
        } else {
            named << file->fileName();
        }
    }
    m_files.clear();
    if (!ok)
        for (const QString& path : std::as_const(named))
            QFile::remove(path);
    return ok;
}

void QifFiles::discard()
{
    for (auto& file : m_files)
        file->cancelWriting();
    m_files.clear();
}

} // namespace kovaro
