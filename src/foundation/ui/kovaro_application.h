#pragma once

#include "foundation/program_terminator.h"

#include <QApplication>

namespace kovaro {

/// The application object. Errors that reach the event loop (a database error a dialog let through)
/// do not end the program: they are shown in the error box and the program goes on.
/// It is also the program's terminator: ending the program closes every window and leaves the event
/// loop (or, before the loop runs, lets the start-up see the request and stop).
class KovaroApplication : public QApplication, public ProgramTerminator
{
public:
    KovaroApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows an error that reached the top level ("Fehler" box with the error text).
    static void showTopLevelError(const QString& text);

    /// SIGTERM and SIGINT (logout, shutdown, Ctrl+C) end the program through its terminator and the
    /// event loop normally, so the exit path saves the selection with its connections still open.
    /// Installed by the constructor and taken back after every attachment: the Firebird client
    /// claims both signals when its engine starts and would shut every connection down first.
    void installTerminationHandler();

    void terminate() override;
};

/// The program's rules of input, set up by the application object at its creation (later calls
/// change nothing):
/// - it is German only: dates, numbers and calendars follow the German locale whatever the
///   system's language;
/// - a date typed over a date field's whole selected text replaces the whole date (Qt alone would
///   keep the day of the old one).
void InstallInputRules(QApplication& app);

} // namespace kovaro
