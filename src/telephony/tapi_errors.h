#pragma once

#include "foundation/telephony_layer.h"

#include <QString>

namespace kovaro::telephony {

/// A failure of the telephony layer: the message is the name of the error constant (the host
/// compares it with "PHONEERR_BADDEVICEID"), the code the value the layer or the provider gave.
class ETAPIError : public TelephonyError
{
public:
    ETAPIError(const QString& message, quint32 code) : TelephonyError(message), m_errorCode(code) {}
    [[nodiscard]] quint32 ErrorCode() const { return m_errorCode; }

private:
    quint32 m_errorCode;
};

class ELineError : public ETAPIError
{
public:
    using ETAPIError::ETAPIError;
};

class EPhoneError : public ETAPIError
{
public:
    using ETAPIError::ETAPIError;
};

/// A version property set outside its range: "$%x liegt nicht im gültigen Bereich zwischen $%x..$%x".
class ERangeError : public TelephonyError
{
public:
    using TelephonyError::TelephonyError;
};

/// The layer's string table: the error constants' names by string number (line codes 100 + n, phone
/// codes 1000 + n, the layer's own codes 2000 + n); empty for a number without a string.
[[nodiscard]] QString TAPIErrorString(int number);

/// The message of a line error code (0x80000000 + n), a phone error code (0x90000000 + n), a layer code n.
[[nodiscard]] QString LineErrorText(quint32 code);
[[nodiscard]] QString PhoneErrorText(quint32 code);
[[nodiscard]] QString TAPIErrorText(quint32 code);

[[noreturn]] void RaiseLineError(quint32 code);
[[noreturn]] void RaisePhoneError(quint32 code);
[[noreturn]] void RaiseTAPIError(quint32 code);

/// Synchronous functions: any result but 0 is a failure.
inline void CheckLine(qint32 result)
{
    if (result != 0)
        RaiseLineError(quint32(result));
}
inline void CheckPhone(qint32 result)
{
    if (result != 0)
        RaisePhoneError(quint32(result));
}
/// Asynchronous functions: a result with the top bit set is a failure, any other the request id.
inline quint32 CheckLineAsync(qint32 result)
{
    if (result < 0)
        RaiseLineError(quint32(result));
    return quint32(result);
}
inline quint32 CheckPhoneAsync(qint32 result)
{
    if (result < 0)
        RaisePhoneError(quint32(result));
    return quint32(result);
}

} // namespace kovaro::telephony
