#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace kovaro {

/// Runs `meldung` once the event being handled is over. A cell edit is written while the grid's
/// editor commits it (inside the model's data change); a message box shown there runs its own
/// event loop, in which the editor loses the focus and is closed and destroyed under the commit
/// that is still running. A refused edit therefore puts its value back at once and says why from
/// here, when the editor is closed. Nothing runs when `kontext` is destroyed before.
void NachDerEingabe(QObject* kontext, std::function<void()> meldung);

/// NachDerEingabe for a refused write: shows `text` with the reason `fehler` carries (the database's
/// message, or the one German text of a lost connection) once the editor has closed.
void FehlerNachDerEingabe(QObject* kontext, const QString& text, std::exception_ptr fehler);

} // namespace kovaro
