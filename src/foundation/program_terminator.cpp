/*
 * Holds one process-wide terminator pointer and a flag that latches the first request. The flag is
 * set before the terminator runs, so a call from inside terminate() returns at once.
 */
#include "foundation/program_terminator.h"

namespace kovaro {

namespace {
ProgramTerminator* g_terminator = nullptr;
bool g_requested = false;
} // namespace

void setProgramTerminator(ProgramTerminator* terminator)
{
    g_terminator = terminator;
}

ProgramTerminator* programTerminator()
{
    return g_terminator;
}

void terminateProgram()
{
    if (g_requested)
        return; // already ending
    g_requested = true;
    if (g_terminator)
        g_terminator->terminate();
}

bool programTerminationRequested()
{
    return g_requested;
}

void resetProgramTermination()
{
    g_requested = false;
}

} // namespace kovaro
