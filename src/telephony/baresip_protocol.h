#pragma once
// The control protocol of the SIP user agent baresip (its module ctrl_tcp): JSON objects framed as
// netstrings ("<length>:<bytes>,") over TCP. The agent sends responses to our commands and events of
// its calls; everything it sends is read as untrusted input: a frame that breaks the netstring rules
// or is longer than a control message can be ends the reading, a message that is not what we expect
// is refused with a reason, and a number is taken only when it is made of dialling characters.

#include <QByteArray>
#include <QString>

#include <optional>

namespace kovaro::telephony {

/// Cuts netstrings out of the bytes received. After an error the stream cannot be resynchronised,
/// so the reader stays failed until `reset`.
class NetstringReader
{
public:
    /// No control message of the agent comes near this; a longer announced length is hostile.
    static constexpr qsizetype MaxLength = 64 * 1024;

    enum class Result { Message, NeedMore, Error };

    void append(const QByteArray& bytes);
    /// The next complete message into `message`; with Error, `error` says why.
    Result next(QByteArray& message, QString& error);
    void reset();
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

/// One netstring frame around `payload`.
[[nodiscard]] QByteArray netstring(const QByteArray& payload);
/// A command of the agent's command set ("dial", "accept", "hangup", "reginfo") as a frame.
[[nodiscard]] QByteArray baresipCommand(const QString& command, const QString& params, const QString& token);

/// A message of the agent, as far as the provider uses it.
struct BaresipMessage
{
    enum class Kind { Event, Response };
    Kind kind = Kind::Event;
    // Event
    QString type;       ///< "CALL_INCOMING", "CALL_RINGING", "CALL_PROGRESS", "CALL_ESTABLISHED", "CALL_CLOSED", ...
    QString direction;  ///< "incoming" or "outgoing"
    QString callId;
    QString accountAor;
    QString peerUri;
    QString peerName;
    QString param;
    // Response
    bool ok = false;
    QString data;
    QString token;
};

/// Reads one message; nullopt with `error` set when it is not a JSON object of the agent's shape
/// (unknown fields are ignored, wrong types and oversized texts are not).
[[nodiscard]] std::optional<BaresipMessage> parseBaresipMessage(const QByteArray& payload, QString& error);

/// The number in a peer's address ("sip:0891234@host", "tel:+4989...", "<sip:...>"): the user part,
/// when it is made only of digits, "+", "*" and "#" (visual separators " -/()." dropped). nullopt for
/// anything else, in particular control characters, so that nothing odd reaches a window or the log.
[[nodiscard]] std::optional<QString> numberFromSipUri(const QString& uri);

/// True when `text` holds control or format characters.
[[nodiscard]] bool containsControlCharacters(const QString& text);

/// A display name of the peer cleaned for showing: control characters removed, at most 80 characters.
[[nodiscard]] QString cleanPeerName(const QString& name);

/// The SIP address to dial for `number` on an account at `domain` ("host" or "host:port"): the
/// number's dialling characters; nullopt when none remain or the number holds other characters.
/// A text that already is a SIP address ("sip:...@...") is taken when it holds no control characters.
[[nodiscard]] std::optional<QString> sipUriForNumber(const QString& number, const QString& domain);

/// The host (with port) of a SIP address "sip:user@host:port;params", empty when there is none.
[[nodiscard]] QString sipDomain(const QString& address);

} // namespace kovaro::telephony
