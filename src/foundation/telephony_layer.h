#pragma once

#include <QString>

#include <stdexcept>

namespace kovaro {

/// A failure of the telephony layer, with the layer's own message ("PHONEERR_BADDEVICEID" for a
/// device number that does not exist).
class TelephonyError : public std::runtime_error
{
public:
    explicit TelephonyError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_message;
};

/// What the global state needs of the telephony subsystem: its hidden host window with the line
/// selection, started and stopped by `TVars.InitTelefonie`, and dialling through it.
class TelephonyLayer
{
public:
    virtual ~TelephonyLayer() = default;
    /// Creates the host window, then the line selection. Throws TelephonyError.
    virtual void start() = 0;
    /// Releases the line selection and the host window when they exist.
    virtual void stop() = 0;
    /// Clears the host window, puts `number` in as the address to dial and dials it when the line
    /// can dial. True only when a call was started.
    virtual bool dial(const QString& number, const QString& calledName) = 0;
};

/// Stands in until the telephony subsystem is there: it cannot start and never dials.
class UnavailableTelephony : public TelephonyLayer
{
public:
    void start() override;
    void stop() override {}
    bool dial(const QString&, const QString&) override { return false; }
};

} // namespace kovaro
