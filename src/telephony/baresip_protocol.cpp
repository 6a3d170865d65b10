/*
 * Turns the bytes of the agent's control stream into messages, builds command frames for the way
 * back, and converts between SIP addresses and plain numbers. Received bytes go into a
 * NetstringReader, whose next is called until it reports NeedMore; each payload it yields is meant
 * for parseBaresipMessage. Only the reader keeps state, a buffer and a failed flag; everything
 * else is a plain function of its arguments.
 */
#include "telephony/baresip_protocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace kovaro::telephony {

namespace {

/// Longest text field we take over from a message; a caller's address or name is far shorter.
constexpr qsizetype MaxFieldLength = 1024;

// Tab and line feed count as control characters here. U+2028 and U+2029 are compared by value
// because Unicode puts them in separator categories of their own, which the two category tests do
// not cover.
bool hasControl(const QString& s)
{
    for (const QChar c : s) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar(0x2028) ||
            c == QChar(0x2029))
            return true;
    }
    return false;
}

/// A string field, or empty when missing; false when present with another type or too long.
bool readText(const QJsonObject& o, const char* name, QString& out, QString& error)
{
    // A missing field leaves `out` untouched, which is empty in a fresh BaresipMessage. A JSON
    // null is present but no string, so it is refused.
    const auto it = o.constFind(QLatin1String(name));
    if (it == o.constEnd())
        return true;
    if (!it->isString()) {
        error = QStringLiteral("Feld %1 ist kein Text").arg(QLatin1String(name));
        return false;
    }
    out = it->toString();
    if (out.size() > MaxFieldLength) {
        error = QStringLiteral("Feld %1 ist zu lang").arg(QLatin1String(name));
        return false;
    }
    return true;
}

bool isDialChar(QChar c)
{
    // Compares with ASCII ranges instead of asking Unicode for digits, so digits of other scripts
    // are refused.
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#';
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'-' || c == u'/' || c == u'(' || c == u')' || c == u'.';
}

/// The dialling characters of `text`, or nullopt when it holds anything but them and separators.
std::optional<QString> dialDigits(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (isDialChar(c))
            out.append(c);
        else if (!isSeparator(c))
            return std::nullopt;
    }
    // The limit counts what remains after separators are dropped: "() -" leaves nothing and is
    // refused, 32 dialling characters still pass.
    if (out.isEmpty() || out.size() > 32)
        return std::nullopt;
    return out;
}

} // namespace

void NetstringReader::append(const QByteArray& bytes)
{
    // Bytes after a failure are dropped, so the buffer cannot grow while nobody can read it.
    if (!m_failed)
        m_buffer.append(bytes);
}

NetstringReader::Result NetstringReader::next(QByteArray& message, QString& error)
{
    if (m_failed) {
        error = QStringLiteral("Datenstrom nach einem Fehler verworfen");
        return Result::Error;
    }
    // Every framing error ends here: the flag latches and the buffer is emptied, so later calls
    // give an error until reset.
    const auto fail = [&](const QString& why) {
        m_failed = true;
        m_buffer.clear();
        error = why;
        return Result::Error;
    };
    // The length: decimal digits, no leading zero unless it is "0", then ':'.
    qsizetype i = 0;
    qint64 length = 0;
    while (i < m_buffer.size() && m_buffer[i] >= '0' && m_buffer[i] <= '9') {
        // "0:," is a valid empty message, but "05" stops at its second digit.
        if (i == 1 && m_buffer[0] == '0')
            return fail(QStringLiteral("Netstring-Länge mit führender Null"));
        length = length * 10 + (m_buffer[i] - '0');
        // Testing after each digit keeps `length` far from overflow: 65536 is accepted, 65537
        // fails at its fifth digit.
        if (length > MaxLength)
            return fail(QStringLiteral("Netstring zu lang (%1 Zeichen angekündigt)").arg(length));
        ++i;
    }
    if (i == m_buffer.size())
        return i > 10 ? fail(QStringLiteral("Netstring-Länge ohne Ende")) : Result::NeedMore;
    if (i == 0 || m_buffer[i] != ':')
        return fail(QStringLiteral("Kein Netstring: Länge fehlt"));
    const qsizetype start = i + 1;
    // For "5:hello," start is 2, so 2 + 5 + 1 = 8 bytes are needed. Until then nothing is
    // consumed, and the next call parses the length again from the front.
    if (m_buffer.size() < start + length + 1)
        return Result::NeedMore;
    if (m_buffer[start + length] != ',')
        return fail(QStringLiteral("Netstring ohne abschließendes Komma"));
    message = m_buffer.mid(start, length);
    m_buffer.remove(0, start + length + 1);
    return Result::Message;
}

void NetstringReader::reset()
{
    m_buffer.clear();
    m_failed = false;
}

QByteArray netstring(const QByteArray& payload)
{
    // The length counts UTF-8 bytes, not characters: "{}" becomes "2:{},".
    return QByteArray::number(payload.size()) + ':' + payload + ',';
}

QByteArray baresipCommand(const QString& command, const QString& params, const QString& token)
{
    QJsonObject o;
    o.insert(QStringLiteral("command"), command);
    if (!params.isEmpty())
        o.insert(QStringLiteral("params"), params);
    o.insert(QStringLiteral("token"), token);
    return netstring(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<BaresipMessage> parseBaresipMessage(const QByteArray& payload, QString& error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("kein JSON-Objekt");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    BaresipMessage m;
    // Only a JSON true counts; the text "true" or a 1 does not. A message with both flags set is
    // read as an event.
    if (o.value(QStringLiteral("event")).toBool(false)) {
        m.kind = BaresipMessage::Kind::Event;
        if (!readText(o, "type", m.type, error) || !readText(o, "direction", m.direction, error) ||
            !readText(o, "id", m.callId, error) || !readText(o, "accountaor", m.accountAor, error) ||
            !readText(o, "peeruri", m.peerUri, error) || !readText(o, "peerdisplayname", m.peerName, error) ||
            !readText(o, "param", m.param, error))
            return std::nullopt;
        if (m.type.isEmpty()) {
            error = QStringLiteral("Ereignis ohne Typ");
            return std::nullopt;
        }
        // Only these three fields are checked. The peer's address and name, the parameter and the
        // account keep what the agent sent, so callers must filter them before use.
        if (hasControl(m.type) || hasControl(m.callId) || hasControl(m.direction)) {
            error = QStringLiteral("Steuerzeichen im Ereignis");
            return std::nullopt;
        }
        return m;
    }
    if (o.value(QStringLiteral("response")).toBool(false)) {
        m.kind = BaresipMessage::Kind::Response;
        // A response without "ok" counts as a failed command.
        m.ok = o.value(QStringLiteral("ok")).toBool(false);
        if (!readText(o, "data", m.data, error) || !readText(o, "token", m.token, error))
            return std::nullopt;
        return m;
    }
    error = QStringLiteral("weder Ereignis noch Antwort");
    return std::nullopt;
}

std::optional<QString> numberFromSipUri(const QString& uri)
{
    if (hasControl(uri))
        return std::nullopt;
    QString s = uri.trimmed();
    if (s.startsWith(u'<')) {
        const qsizetype end = s.indexOf(u'>');
        if (end < 0)
            return std::nullopt;
        // In "<sip:620@host>" the ">" is at index 13, so 12 characters from index 1 are kept.
        s = s.mid(1, end - 1);
    }
    if (s.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        s = s.mid(4);
    else if (s.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
        s = s.mid(5);
    else if (s.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        s = s.mid(4);
    else
        return std::nullopt;
    // A "tel:" address has no "@"; its whole rest is then the number.
    const qsizetype at = s.indexOf(u'@');
    QString user = at >= 0 ? s.left(at) : s;
    const qsizetype semi = user.indexOf(u';'); // user parameters (";phone-context=...")
    if (semi >= 0)
        user = user.left(semi);
    // Decoded only after the parameters are cut, so "%2B4989" gives "+4989" while an encoded
    // semicolon stays in the user part and is refused by dialDigits. The control check runs again
    // because "%0A" becomes a line feed only here.
    user = QString::fromUtf8(QByteArray::fromPercentEncoding(user.toUtf8()));
    if (hasControl(user))
        return std::nullopt;
    return dialDigits(user);
}

bool containsControlCharacters(const QString& text)
{
    return hasControl(text);
}

QString cleanPeerName(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        if (!hasControl(QString(c)))
            out.append(c);
    }
    // Trimmed before cutting, so leading blanks do not use up the 80 characters.
    return out.trimmed().left(80);
}

std::optional<QString> sipUriForNumber(const QString& number, const QString& domain)
{
    if (hasControl(number) || hasControl(domain))
        return std::nullopt;
    const QString t = number.trimmed();
    // A complete address passes unchanged; its user part may be a name and is not held to dialling
    // characters.
    if (t.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) && t.contains(u'@') && !t.contains(u' '))
        return t;
    const auto digits = dialDigits(t);
    if (!digits || domain.isEmpty())
        return std::nullopt;
    return QStringLiteral("sip:%1@%2").arg(*digits, domain);
}

QString sipDomain(const QString& address)
{
    QString s = address.trimmed();
    if (s.startsWith(u'<'))
        s = s.mid(1, s.indexOf(u'>') - 1);
    const qsizetype colon = s.indexOf(u':');
    // Only a colon after a SIP scheme is cut; in "host:5060" it belongs to the port and stays.
    if (s.startsWith(QLatin1String("sip"), Qt::CaseInsensitive) && colon >= 0)
        s = s.mid(colon + 1);
    const qsizetype at = s.indexOf(u'@');
    // Without "@" the index is -1 and mid(0) keeps everything, so a bare registrar host works too.
    s = s.mid(at + 1);
    const qsizetype semi = s.indexOf(u';');
    if (semi >= 0)
        s = s.left(semi);
    return s.trimmed();
}

} // namespace kovaro::telephony
