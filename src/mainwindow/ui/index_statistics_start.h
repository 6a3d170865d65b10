#pragma once

class QWidget;

namespace kovaro {

namespace db {
class Connection;
}

/// The look at the index statistics: recomputes the stale ones, with the progress window once it
/// takes more than a moment. Other workstations go on reading meanwhile. A failure leaves the statistics as they were and does not stop the start.
void IndexStatistikBeimStart(db::Connection& conn, QWidget* parent);

/// The start's check, once `window` is on the screen: the start does not wait for it. It runs a
/// moment after the window's first exposure, or after a few seconds where the window is never
/// shown. The statements prepared before it are dropped when it recomputed anything; a procedure
/// the start itself ran keeps the plans it was compiled with until the next start.
void IndexStatistikNachDemZeigen(db::Connection& conn, QWidget* window);

} // namespace kovaro
