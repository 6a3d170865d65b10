#include "foundation/text_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace kovaro {

QString decodeUtf8OrWindows1252(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder cp1252("Windows-1252");
    return cp1252.decode(bytes);
}

QByteArray encodeWindows1252(const QString& text)
{
    QStringEncoder encoder("Windows-1252");
    QByteArray out = encoder.encode(text);
    if (!encoder.hasError())
        return out;
    // Rare: go character by character so that only the missing ones turn into "?".
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder one("Windows-1252");
        const QByteArray bytes = one.encode(QStringView(text).mid(i, n));
        out += one.hasError() ? QByteArray("?") : bytes;
        i += n - 1;
    }
    return out;
}

QString blankControlCharacters(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text;
}

namespace {

FileError writeError(const QString& path, const QString& reason)
{
    return FileError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden (%2).").arg(path, reason).toStdString());
}

/// QSaveFile makes a new file with the umask's permissions and gives the one it replaces its old
/// ones back: both would let others read a secret while it is written. A temporary file is 0600
/// from its creation on.
void writeOwnerOnlyReplacing(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw writeError(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw writeError(path, file.errorString());
    if (::fsync(file.handle()) != 0)
        throw writeError(path, QString::fromLocal8Bit(std::strerror(errno)));
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw writeError(path, QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
}

} // namespace

void writeFileReplacing(const QString& path, const QByteArray& bytes, FileAccess access)
{
    const auto fail = [&](const QString& reason) { return writeError(path, reason); };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw fail(QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(folder));
    if (access == FileAccess::OwnerOnly) {
        writeOwnerOnlyReplacing(path, bytes);
        return;
    }
    QSaveFile file(path);
    // Never written in place: a failure on the way would leave half a file where the whole one was.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fail(reason);
    }
    if (!file.commit())
        throw fail(file.errorString());
}

QStringList linesOf(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace kovaro
