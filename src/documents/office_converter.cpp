#include "documents/office_converter.h"

#include "documents/txm_format.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <map>

#include <signal.h>
#include <unistd.h>

namespace kovaro {

namespace {

std::function<QString()>& locator()
{
    static std::function<QString()> f;
    return f;
}

std::atomic<int> g_starts{0};

/// The export filter LibreOffice writes a target format with.
QString filterOf(const QString& target)
{
    static const std::map<QString, QString> filters = {
        {QStringLiteral("docx"), QStringLiteral("docx:MS Word 2007 XML")},
        {QStringLiteral("doc"), QStringLiteral("doc:MS Word 97")},
        {QStringLiteral("rtf"), QStringLiteral("rtf:Rich Text Format")},
        {QStringLiteral("pdf"), QStringLiteral("pdf:writer_pdf_Export")},
    };
    const auto it = filters.find(target);
    return it == filters.end() ? QString() : it->second;
}

[[noreturn]] void konverterFehler(const QString& text)
{
    throw TxLoadError(text.toStdString());
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

/// The converter's user profile: made by its first start and kept for this run of the program, since
/// making a new one costs the converter seconds on every start. Conversions run one after another.
QString profilOrdner(const QDir& arbeit)
{
    static QTemporaryDir profil;
    return profil.isValid() ? profil.filePath(QStringLiteral("profil")) : arbeit.filePath(QStringLiteral("profil"));
}

/// One start of the converter for files of one target format.
void convertBatch(const QString& program, const QString& target, const std::vector<OfficeConverter::Job>& jobs,
                  int timeoutMs)
{
    QTemporaryDir work;
    if (!work.isValid())
        konverterFehler(QStringLiteral("Für die Umwandlung kann kein temporärer Ordner angelegt werden."));
    const QDir dir(work.path());
    dir.mkpath(QStringLiteral("ein"));
    dir.mkpath(QStringLiteral("aus"));
    // Inputs get plain numbered names in the private folder: the converter names its outputs after
    // them, and two inputs of the same name in different folders stay apart.
    QStringList inputs;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString name = dir.filePath(QStringLiteral("ein/%1.%2").arg(i + 1).arg(QFileInfo(jobs[i].input).suffix().toLower()));
        if (!QFile::copy(jobs[i].input, name))
            konverterFehler(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(jobs[i].input));
        inputs << name;
    }

    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profilOrdner(dir)).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--invisible"),
                     QStringLiteral("--nologo"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--nolockcheck"),
                     QStringLiteral("--convert-to"),
                     filterOf(target),
                     QStringLiteral("--outdir"),
                     dir.filePath(QStringLiteral("aus"))};
    args += inputs;

    QProcess p;
    p.setWorkingDirectory(work.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), work.path());
    p.setProcessEnvironment(env);
    // The converter runs in a process group of its own: the program started is a launcher whose
    // office process would outlive it, and a timeout must end both.
    p.setChildProcessModifier([] { ::setsid(); });
    ++g_starts;
    p.start(program, args);
    if (!p.waitForStarted(30000))
        konverterFehler(QStringLiteral("LibreOffice (%1) kann nicht gestartet werden.").arg(program));
    if (!p.waitForFinished(timeoutMs)) {
        if (const qint64 pid = p.processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
        konverterFehler(QStringLiteral("Die Umwandlung durch LibreOffice wurde nach %1 Sekunden abgebrochen.").arg(timeoutMs / 1000));
    }

    QStringList failed;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString produced = dir.filePath(QStringLiteral("aus/%1.%2").arg(i + 1).arg(target));
        const QByteArray bytes = readAll(produced);
        if (bytes.isEmpty()) {
            failed << jobs[i].input;
            continue;
        }
        try {
            writeFileReplacing(jobs[i].output, bytes);
        } catch (const FileError& e) {
            konverterFehler(QString::fromUtf8(e.what()));
        }
    }
    if (!failed.isEmpty())
        konverterFehler(QStringLiteral("LibreOffice konnte %1 nicht umwandeln.").arg(failed.join(QStringLiteral(", "))));
}

} // namespace

QString OfficeConverter::Program()
{
    if (locator())
        return locator()();
    return Vars ? Vars->GetWordPath(true) : QString();
}

void OfficeConverter::SetProgramLocator(std::function<QString()> l)
{
    locator() = std::move(l);
}

QString OfficeConverter::MissingMessage(const QString& typeName)
{
    return QStringLiteral("Dateien im Format %1 werden mit LibreOffice umgewandelt, das auf diesem PC nicht gefunden "
                          "wurde. Bitte installieren Sie LibreOffice Writer, oder wählen Sie ein anderes Format (RTF).")
        .arg(typeName);
}

void OfficeConverter::Convert(const std::vector<Job>& jobs, int timeoutMs)
{
    if (jobs.empty())
        return;
    std::map<QString, std::vector<Job>> byTarget;
    for (const Job& j : jobs) {
        const QString target = j.format.isEmpty() ? QFileInfo(j.output).suffix().toLower() : j.format.toLower();
        if (filterOf(target).isEmpty())
            konverterFehler(QStringLiteral("%1 kann nicht umgewandelt werden. Unbekannte Dateiendung.").arg(j.output));
        byTarget[target].push_back(j);
    }
    const QString program = Program();
    if (program.isEmpty())
        konverterFehler(MissingMessage(byTarget.begin()->first.toUpper()));
    for (const auto& [target, list] : byTarget)
        convertBatch(program, target, list, timeoutMs);
}

int OfficeConverter::Starts()
{
    return g_starts;
}

} // namespace kovaro
