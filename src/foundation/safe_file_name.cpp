/*
 * Turns free text into a usable file name and finds a free path by counting up from 2 until no
 * file of that name exists.
 */
#include "foundation/safe_file_name.h"

#include <QFileInfo>

namespace kovaro {

QString SafeFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral("\"*./:<>?\\|");
    QString name;
    for (const QChar c : text)
        if (c.unicode() >= 32 && !forbidden.contains(c))
            name += c;
    return name.isEmpty() ? QStringLiteral("unbenannt") : name;
}

QString UniqueFilePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Cuts only the last extension with its dot: "a.tar.gz" gives the stem "a.tar" and the
    // candidate "a.tar (2).gz".
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + (suffix.isEmpty() ? QString() : u'.' + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace kovaro
