/*
 * Reads the attachment ids through the engine's own interface, in a separate read-only transaction
 * that leaves the connection's shared one alone. The connection must already be attached.
 */
#include "foundation/db/attachments.h"

#include "foundation/db/fb_internal.h"

#include <cstring>

namespace kovaro::db {

using namespace Firebird;
using fb::guarded;
using fb::Status;

QList<int64_t> attachmentIds(Connection& conn)
{
    Connection::Impl& impl = conn.impl();
    ITransaction* own = impl.startOwnTransaction(true);
    QList<int64_t> ids;
    try {
        guarded([&] {
            Status st;
            // The cast fixes the column at eight bytes, matching the int64_t that memcpy fills
            // below.
            const char* sql = "SELECT CAST(MON$ATTACHMENT_ID AS BIGINT) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0";
            IStatement* stmt = impl.attachment->prepare(&st, own, 0, sql, SQL_DIALECT_V6, 0);
            IMessageMetadata* meta = stmt->getOutputMetadata(&st);
            std::vector<unsigned char> buf(meta->getMessageLength(&st));
            const unsigned off = meta->getOffset(&st, 0);
            IResultSet* rs = stmt->openCursor(&st, own, nullptr, nullptr, meta, 0);
            while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
                int64_t id = 0;
                // Copied rather than read through a cast pointer, because the offset lies in a
                // plain byte buffer.
                std::memcpy(&id, &buf[off], sizeof id);
                ids << id;
            }
            rs->close(&st);
            meta->release();
            stmt->free(&st);
            own->commit(&st);
        });
    } catch (...) {
        // A failure of the rollback is swallowed so that the caller gets the first error.
        try {
            Status st;
            own->rollback(&st);
        } catch (...) {
        }
        throw;
    }
    return ids;
}

} // namespace kovaro::db
