/*
 * Decides from the text of a contact field whether it means mail, web, file or phone and gives the
 * URL or digits for it, without opening anything. `classifyContact` tries the kinds in a fixed
 * order; a text that enters the mail, http(s) or file branch is settled there and never reaches
 * the later tests. Paths also pass through `isOpenableDocument`, which looks at the file itself,
 * so that answer holds for the moment of the call.
 */
#include "foundation/contact_target.h"

#include "foundation/mail_address.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace kovaro {

namespace {

// At least one digit is required, so "()-" alone is no phone number; a plus is allowed only in
// front.
bool isPhoneText(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^\\+?[0-9 ()/.\\-]*[0-9][0-9 ()/.\\-]*$"));
    return re.match(t).hasMatch();
}

/// A host name with a top-level domain of letters, an optional port and an optional path.
bool isWebAddress(const QString& t)
{
    // The last label needs two or more letters: "firma.de" matches, "datei.1" does not. With the
    // Unicode option umlauts count as letters too.
    static const QRegularExpression re(QStringLiteral("^([\\w\\-]+\\.)+[^\\W\\d_]{2,63}(:[0-9]{1,5})?([/?#]\\S*)?$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re.match(t).hasMatch();
}

QString expandHome(const QString& path)
{
    // mid(1) keeps the slash, so "~/a.pdf" becomes the home path plus "/a.pdf".
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

ContactTarget refused()
{
    return {ContactTarget::Kind::Refused, {}, {}};
}

} // namespace

QString contactDigits(const QString& text)
{
    const QString t = text.trimmed();
    QString digits = t.startsWith(u'+') ? QStringLiteral("00") : QString();
    // The range test admits only ASCII digits; QChar::isDigit would also let through digits of
    // other scripts.
    for (QChar ch : t)
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    return digits;
}

bool isOpenableDocument(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile() || fi.isExecutable())
        return false;
    // Symbolic links are resolved here. Both the real name and the link's name must be free of a
    // program suffix, so a link "brief.pdf" to "setup.exe" is refused.
    const QString target = fi.canonicalFilePath();
    static const QStringList programSuffixes = {
        QStringLiteral("desktop"), QStringLiteral("exe"),  QStringLiteral("com"),      QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"),  QStringLiteral("lnk"),      QStringLiteral("sh"),
        QStringLiteral("run"),     QStringLiteral("jar"),  QStringLiteral("appimage"), QStringLiteral("scr"),
        QStringLiteral("vbs"),     QStringLiteral("ps1"),  QStringLiteral("py"),       QStringLiteral("pl")};
    if (programSuffixes.contains(QFileInfo(target).suffix(), Qt::CaseInsensitive) ||
        programSuffixes.contains(fi.suffix(), Qt::CaseInsensitive))
        return false;
    static const QStringList programTypes = {
        QStringLiteral("application/x-executable"),      QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"),         QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),             QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.appimage"),      QStringLiteral("application/x-ms-shortcut")};
    // The type is found from name and content, so a program without a telling suffix can still be
    // recognised. `inherits` also covers types derived from the listed ones.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(target);
    for (const QString& program : programTypes)
        if (type.inherits(program))
            return false;
    return true;
}

ContactTarget classifyContact(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Used for comparisons only; URLs and paths are built from `t`, since paths can depend on
    // case.
    const QString lower = t.toLower();

    if (lower.startsWith(QStringLiteral("mailto:")) || (t.contains(u'@') && !lower.contains(QStringLiteral("://")))) {
        // Only the address is taken from the field; the mailto: address around it is built here,
        // so no header, copy or attachment can ride along.
        const QString address = lower.startsWith(QStringLiteral("mailto:")) ? t.mid(7) : t;
        if (!isPlainMailAddress(address))
            return refused();
        const QUrl url = QUrl::fromEncoded(mailtoAddress({address}).toLatin1(), QUrl::StrictMode);
        if (!url.isValid())
            return refused();
        return {ContactTarget::Kind::Mail, url, {}};
    }
    if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://"))) {
        const QUrl url(t, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return refused();
        return {ContactTarget::Kind::Web, url, {}};
    }
    if (lower.startsWith(QStringLiteral("file://")) || t.startsWith(u'/') || t.startsWith(QStringLiteral("~/"))) {
        // `toLocalFile` gives an empty path for a URL that is not a local file, and that is
        // refused below.
        const QString path = lower.startsWith(QStringLiteral("file://")) ? QUrl(t).toLocalFile() : expandHome(t);
        if (path.isEmpty() || !isOpenableDocument(path))
            return refused();
        // Hands over the resolved file that was examined, not the link that led to it.
        return {ContactTarget::Kind::File, QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()), {}};
    }
    if (isPhoneText(t))
        return {ContactTarget::Kind::Phone, {}, contactDigits(t)};
    if (!lower.contains(QStringLiteral("://")) && isWebAddress(t)) {
        const QUrl url(QStringLiteral("https://") + t, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            return {ContactTarget::Kind::Web, url, {}};
    }
    return refused();
}

} // namespace kovaro
