#include "foundation/db/database_shutdown.h"

#include "foundation/db/fb_internal.h"
#include "foundation/db/query.h"

#include <ibase.h>

using namespace Firebird;

namespace kovaro::db {

namespace {

/// Attaches with the shutdown or online request `tag`/`value` and detaches at once: the engine
/// changes the header while it attaches.
void attachToChangeShutdown(const ConnectParams& p, unsigned char tag, int value)
{
    fb::attachOnceWith(p, [tag, value](fb::Status& st, IXpbBuilder* dpb) {
        dpb->insertInt(&st, tag, value);
        if (tag == isc_dpb_shutdown)
            dpb->insertInt(&st, isc_dpb_shutdown_delay, 0);
    });
}

} // namespace

void shutDownForSingleUser(const ConnectParams& params)
{
    // Waits for no attachment: with others on the database the request fails, nobody is thrown out.
    attachToChangeShutdown(params, isc_dpb_shutdown, isc_dpb_shut_single | isc_dpb_shut_attachment);
}

void bringOnline(const ConnectParams& params)
{
    attachToChangeShutdown(params, isc_dpb_online, isc_dpb_shut_normal);
}

bool isShutDown(const ConnectParams& params)
{
    Connection c;
    c.attach(params);
    bool shut = false;
    {
        Query q(c, QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"), Query::Params::None);
        shut = q.execFirst() && q.asInt(QStringLiteral("MON$SHUTDOWN_MODE")) != 0;
    }
    c.rollback();
    c.detach();
    return shut;
}

} // namespace kovaro::db
