/*
 * Keeps the one installed designer for the process; installing another replaces it, and an empty
 * function removes it.
 */
#include "reports/layout_designer.h"

namespace kovaro::reports {

namespace {
LayoutDesigner& designer()
{
    static LayoutDesigner d;
    return d;
}
} // namespace

void setLayoutDesigner(LayoutDesigner d)
{
    designer() = std::move(d);
}

const LayoutDesigner& layoutDesigner()
{
    return designer();
}

} // namespace kovaro::reports
