#pragma once

#include "telephony/tapi_provider.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kovaro::telephony {

class TTelefonieDlg;

/// The developers' telephony demo: drives the simulated provider of the started telephony host,
/// with an incoming call from a chosen number, its rings, answer or hang-up, and an outgoing call
/// that connects or meets busy.
class TelefonieDemoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TelefonieDemoDlg(TTelefonieDlg& host, QWidget* parent = nullptr);

    /// A call from `number` reaches the host's line (rings counted from 1 again).
    void IncomingCall(const QString& number);
    /// The line rings once more.
    void Ring();
    /// "Annehmen" as the incoming-call window offers it.
    void Answer();
    /// The caller hangs up.
    void HangUp();
    /// Dials `number` through the contact action; the called party connects or is busy.
    void DialOut(const QString& number, bool busy);

    /// Opens the missed-calls window (the main window's button).
    std::function<void()> ShowMissedCalls;
    /// The contact action of the program (number, name).
    std::function<void(const QString&, const QString&)> ContactAction;

    QLineEdit* NumberEdit = nullptr;
    QComboBox* OutcomeBox = nullptr;

private:
    void report();

    TTelefonieDlg& m_host;
    HCALL m_call = 0;
    quint32 m_rings = 0;
    QLabel* m_state = nullptr;
};

} // namespace kovaro::telephony
