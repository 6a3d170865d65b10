#include "foundation/safe_file_name.h"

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

} // namespace kovaro
