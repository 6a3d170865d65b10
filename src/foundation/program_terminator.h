#pragma once

namespace kovaro {

/// Ends the running program on the paths that must not go on (five wrong passwords at the login, a
/// cancelled start). The program installs one that quits the application; tests install a recorder,
/// so that these paths can be driven headless.
class ProgramTerminator
{
public:
    virtual ~ProgramTerminator() = default;
    virtual void terminate() = 0;
};

/// Installs the terminator (not owned); nullptr leaves only the request flag.
void setProgramTerminator(ProgramTerminator* terminator);
[[nodiscard]] ProgramTerminator* programTerminator();

/// Asks the installed terminator to end the program (once) and remembers that it was asked, so that
/// code running before the event loop (the start-up) can stop at once.
void terminateProgram();
[[nodiscard]] bool programTerminationRequested();
/// Forgets an earlier request (tests).
void resetProgramTermination();

} // namespace kovaro
