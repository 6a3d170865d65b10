#pragma once
// The incoming-call window as the telephony host sees it, the caller lookup in the phone-number index
// TAPITEL, and the memory table of missed calls.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace kovaro {
class MemoryDataset;
namespace db {
class Connection;
}
} // namespace kovaro

namespace kovaro::telephony {

/// What the incoming-call window knows of the current call; the host reads it when the call ends.
struct IncomingCallState
{
    QString Sichtbar = QStringLiteral("N"); ///< "J" while the window is shown
    bool Angenommen = false;                 ///< the call was answered
    QString AnruferNummer;                   ///< the caller number as shown
    QString AnruferName;                     ///< the name found, or "Unbekannter Anrufer"
    QString Kategorie;                       ///< "Bewohner", "Eigentümer", "Kontakt/Lieferant" or "Unbekannt"
    QDateTime AnrufZeit;                     ///< when the window was shown for the call
};

/// The window that names an incoming caller, driven by the telephony host.
class IncomingCallWindow
{
public:
    virtual ~IncomingCallWindow() = default;
    /// The German status line.
    virtual void setStatus(const QString& text) = 0;
    /// The caller number label, set before the window is shown.
    virtual void setCallerNumber(const QString& text) = 0;
    /// Shows the window; showing it looks the caller up.
    virtual void showCall() = 0;
    /// Closes the window (its shown flag becomes "N").
    virtual void closeCall() = 0;
    virtual IncomingCallState& state() = 0;
};

/// The page of the incoming-call window a lookup shows.
enum class CallerPage { None = 0, Bewohner = 1, Eigentuemer = 2, Kontakt = 3, KeineNummer = 4 };

/// The result of a caller lookup: the page, the name and category, and the person's fields as
/// (caption, value) in the order the page shows them.
struct CallerMatch
{
    CallerPage page = CallerPage::None;
    QString name;
    QString category = QStringLiteral("Unbekannt");
    QList<QPair<QString, QString>> fields;
};

/// The caller number text read as the index stores numbers: a 64-bit integer, 0 when it is empty or
/// not a number (leading zeros vanish, a leading "+" is allowed).
[[nodiscard]] qint64 CallerNumberValue(const QString& text);

/// Looks a caller number up in TAPITEL (the first row found decides) and reads the resident, owner
/// address or contact it names.
[[nodiscard]] CallerMatch LookupCaller(db::Connection& c, const QString& numberText);

/// Appends one missed call (TELNR, NAME, DATZEIT, KATEGORIE) to the memory table.
void AppendMissedCall(MemoryDataset& table, const IncomingCallState& call);

/// Calls the current row of the missed calls back through `contactAction` (number, name) when the
/// table has rows and the number is not empty or "0". True when it called.
bool CallBackMissedCall(MemoryDataset& table, const std::function<void(const QString&, const QString&)>& contactAction);

} // namespace kovaro::telephony
