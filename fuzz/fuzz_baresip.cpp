// The SIP user agent's control stream on any bytes, cut into the pieces TCP might deliver: every
// frame ends in a message, a wait for more or one error after which the reader stays failed; a
// message taken is never longer than the limit; what the line takes from an event (the caller's
// number, a name to show, the address to dial back) holds no control characters.
#include "telephony/baresip_protocol.h"

#include <cstddef>
#include <cstdint>

using namespace kovaro::telephony;

namespace {

bool dialOnly(const QString& s)
{
    for (const QChar c : s) {
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#'))
            return false;
    }
    return !s.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte chooses the piece size, so that splits inside a length or a payload are tried.
    const qsizetype piece = size ? qsizetype(data[0] % 17) + 1 : 1;
    NetstringReader reader;
    bool failed = false;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.append(bytes.mid(at, piece));
        for (;;) {
            QByteArray payload;
            QString error;
            const NetstringReader::Result r = reader.next(payload, error);
            if (r == NetstringReader::Result::NeedMore)
                break;
            if (r == NetstringReader::Result::Error) {
                if (error.isEmpty() || !reader.failed())
                    __builtin_trap();
                failed = true;
                break;
            }
            if (failed || payload.size() > NetstringReader::MaxLength)
                __builtin_trap();
            QString why;
            const auto m = parseBaresipMessage(payload, why);
            if (!m) {
                if (why.isEmpty())
                    __builtin_trap();
                continue;
            }
            if (const auto number = numberFromSipUri(m->peerUri)) {
                if (!dialOnly(*number))
                    __builtin_trap();
                const auto back = sipUriForNumber(*number, QStringLiteral("127.0.0.1:5060"));
                if (!back || containsControlCharacters(*back))
                    __builtin_trap();
            }
            if (containsControlCharacters(cleanPeerName(m->peerName)) || cleanPeerName(m->peerName).size() > 80)
                __builtin_trap();
        }
        if (failed)
            break;
    }
    return 0;
}
