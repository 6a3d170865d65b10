#include "foundation/mail_address.h"

#include <QUrl>

namespace kovaro {

namespace {

/// A character of an address's local part: letters and digits (any script, as RFC 6531 allows) and
/// the few marks real mailboxes use. RFC 5322 allows more ("'", "`", "$", "|", "{", "}" ...), but
/// those carry meaning for the mail programs and shells an address is handed to, and no mailbox of
/// a tenant or owner needs them.
bool isMailAtextChar(QChar c)
{
    if (c.unicode() > 0x7f)
        return c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing ||
               c.category() == QChar::Mark_SpacingCombining;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return c == u'_' || c == u'-' || c == u'+';
}

/// A dot-atom: atoms of atext separated by single dots.
bool isMailLocalPart(const QString& local)
{
    if (local.isEmpty() || local.startsWith(u'.') || local.endsWith(u'.') || local.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : local)
        if (c != u'.' && !isMailAtextChar(c))
            return false;
    return true;
}

/// A host name: labels of letters, digits and inner hyphens separated by single dots.
bool isMailDomain(const QString& domain)
{
    if (domain.isEmpty())
        return false;
    for (const QString& label : domain.split(u'.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (const QChar c : label)
            if (c != u'-' && !c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing &&
                c.category() != QChar::Mark_SpacingCombining)
                return false;
    }
    return true;
}

QByteArray percentEncoded(const QString& text, const QByteArray& keep = {})
{
    return QUrl::toPercentEncoding(text, keep);
}

} // namespace

bool isPlainMailAddress(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || address.startsWith(u'-'))
        return false;
    return isMailLocalPart(address.left(at)) && isMailDomain(address.mid(at + 1));
}

QString mailtoAddress(const QStringList& addresses, const QString& subject, const QString& body)
{
    QByteArray url = "mailto:";
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (i > 0)
            url += ',';
        url += percentEncoded(addresses[i], "@");
    }
    QByteArrayList fields;
    if (!subject.isEmpty())
        fields << "subject=" + percentEncoded(subject);
    if (!body.isEmpty()) {
        QString text = body;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        text.replace(u'\n', QStringLiteral("\r\n"));
        fields << "body=" + percentEncoded(text);
    }
    if (!fields.isEmpty())
        url += '?' + fields.join('&');
    return QString::fromLatin1(url);
}

QString MailAbsenderName(const QString& name, const QString& firma)
{
    const QString n = name.trimmed();
    const QString f = firma.trimmed();
    if (f.isEmpty())
        return n;
    return n.isEmpty() ? f : n + u' ' + f;
}

} // namespace kovaro
