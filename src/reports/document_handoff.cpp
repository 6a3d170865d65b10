/*
 * Holds one process-wide pointer to the hand-off, null until one is installed and never deleted
 * here.
 */
#include "reports/document_handoff.h"

namespace kovaro {

namespace {
DocumentHandoff* g_handoff = nullptr;
}

void setDocumentHandoff(DocumentHandoff* handoff)
{
    g_handoff = handoff;
}

DocumentHandoff* documentHandoff()
{
    return g_handoff;
}

} // namespace kovaro
