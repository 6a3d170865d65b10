#pragma once

#include <QString>
#include <QStringList>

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
    /// The telephony drivers the host window offers, in its order (the stored index points here).
    [[nodiscard]] virtual QStringList drivers() const { return {}; }
    /// The phones of the chosen driver, in the host window's order.
    [[nodiscard]] virtual QStringList phones() const { return {}; }
    /// Selects the driver and phone by index in the host window.
    virtual void selectDevices(int driver, int phone) { (void)driver; (void)phone; }
};

/// Stands in until the telephony subsystem is there: it cannot start, lists no drivers or phones and
/// never dials.
class UnavailableTelephony : public TelephonyLayer
{
public:
    void start() override;
    void stop() override {}
    bool dial(const QString&, const QString&) override { return false; }
};

} // namespace kovaro
