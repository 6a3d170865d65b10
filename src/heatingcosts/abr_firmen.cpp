/*
 * Stores the heating-cost billing firms in ABRFIRM and the manager's address in VERW. Reads turn
 * rows into plain structs and leave the transaction alone. The writers all run through one helper
 * that commits on success and otherwise rolls back and rethrows, so a change made of several
 * statements takes effect as a whole. Since each writer commits for itself, nesting one in another
 * would commit the outer one's work early.
 */
#include "heatingcosts/abr_firmen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <stdexcept>

namespace kovaro::heating {

namespace {

// Expects a query standing on a row with all ABRFIRM columns, hence the SELECT * in its callers.
AbrFirma firmaLesen(const db::Query& q)
{
    AbrFirma f;
    f.id = int(q.asInt(QStringLiteral("ID")));
    f.firma = q.asString(QStringLiteral("FIRMA"));
    f.str = q.asString(QStringLiteral("STR"));
    f.ort = q.asString(QStringLiteral("ORT"));
    f.tel = q.asString(QStringLiteral("TEL"));
    f.fax = q.asString(QStringLiteral("FAX"));
    f.mail = q.asString(QStringLiteral("MAIL"));
    // Exactly "J" marks the standard firm; other contents count as not marked.
    f.standard = q.asString(QStringLiteral("STANDARD")) == QLatin1String("J");
    f.kundennr = q.asString(QStringLiteral("KUNDENNR"));
    return f;
}

/// Runs a writer and commits; a failure rolls back what it wrote and is passed on.
template <typename F>
void firmaSchreiben(db::Connection& conn, F&& f)
{
    try {
        f();
        // The commit stands inside the try block, so a failing commit is rolled back too.
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

} // namespace

QString abrFirmaAdressMeldung()
{
    return QStringLiteral("Bitte geben Sie die vollständige Adresse an.\r( Name, Strasse, PLZ Ort )");
}

QList<AbrFirma> AbrFirmen(db::Connection& conn)
{
    QList<AbrFirma> firmen;
    // Firms of the same name are ordered by ID, which keeps the list's order stable.
    db::Query q(conn, QStringLiteral("SELECT * FROM ABRFIRM ORDER BY FIRMA, ID"));
    for (q.exec(); q.next();)
        firmen << firmaLesen(q);
    return firmen;
}

std::optional<AbrFirma> StandardFirma(db::Connection& conn)
{
    // Should several rows be marked, the one with the lowest ID is taken.
    db::Query q(conn, QStringLiteral("SELECT * FROM ABRFIRM WHERE STANDARD = 'J' ORDER BY ID"));
    if (!q.execFirst())
        return std::nullopt;
    // The row is copied into the struct before the query is closed.
    AbrFirma f = firmaLesen(q);
    q.close();
    return f;
}

bool abrFirmaVollstaendig(const AbrFirma& f)
{
    // Texts of blanks alone count as missing. Phone, fax, mail and customer number may stay empty.
    return !f.firma.trimmed().isEmpty() && !f.str.trimmed().isEmpty() && !f.ort.trimmed().isEmpty();
}

int AbrFirmaSpeichern(db::Connection& conn, std::optional<int> altId, const AbrFirma& f)
{
    // Checked ahead of the transaction, so an incomplete address draws no key and deletes nothing.
    // The message travels as UTF-8 in the exception.
    if (!abrFirmaVollstaendig(f))
        throw std::invalid_argument(abrFirmaAdressMeldung().toStdString());
    int id = 0;
    firmaSchreiben(conn, [&] {
        // Also drawn for an edited firm, so a caller must replace the old ID it holds by the one
        // returned.
        id = int(conn.nextGeneratorValue(QStringLiteral("ABRFIRM_ID_GEN")));
        // The flag comes from the stored row and f.standard is ignored: a new firm starts with
        // "N", and marking one is left to StandardFirmaSetzen.
        QString standard = QStringLiteral("N");
        if (altId) {
            // Has to be read before the delete below removes the row. If the old ID has no row,
            // the flag stays "N" and the firm is still inserted.
            db::Query alt(conn, QStringLiteral("SELECT STANDARD FROM ABRFIRM WHERE ID = :ID"));
            alt.bind("ID", *altId);
            if (alt.execFirst() && alt.asString(QStringLiteral("STANDARD")) == QLatin1String("J"))
                standard = QStringLiteral("J");
            alt.close();
            db::Query weg(conn, QStringLiteral("DELETE FROM ABRFIRM WHERE ID = :ID"));
            weg.bind("ID", *altId).exec();
        }
        db::Query ins(conn, QStringLiteral("INSERT INTO ABRFIRM (ID, FIRMA, STR, ORT, TEL, FAX, MAIL, STANDARD, KUNDENNR) "
                                           "VALUES (:ID, :FIRMA, :STR, :ORT, :TEL, :FAX, :MAIL, :STANDARD, :KUNDENNR)"));
        ins.bind("ID", id)
            .bind("FIRMA", f.firma)
            .bind("STR", f.str)
            .bind("ORT", f.ort)
            .bind("TEL", f.tel)
            .bind("FAX", f.fax)
            .bind("MAIL", f.mail)
            .bind("STANDARD", standard)
            .bind("KUNDENNR", f.kundennr)
            .exec();
    });
    return id;
}

void AbrFirmaLoeschen(db::Connection& conn, int id)
{
    // Deleting the marked firm passes the mark to no other, so StandardFirma may then return
    // nullopt.
    firmaSchreiben(conn, [&] {
        db::Query q(conn, QStringLiteral("DELETE FROM ABRFIRM WHERE ID = :ID"));
        q.bind("ID", id).exec();
    });
}

void StandardFirmaSetzen(db::Connection& conn, int id)
{
    firmaSchreiben(conn, [&] {
        // All marks are cleared first and one is set afterwards; the reverse order would wipe the
        // new mark. The ID should belong to an existing row, as the old mark is gone by then. Both
        // updates share one commit.
        db::Query alle(conn, QStringLiteral("UPDATE ABRFIRM SET STANDARD = 'N'"));
        alle.exec();
        db::Query eine(conn, QStringLiteral("UPDATE ABRFIRM SET STANDARD = 'J' WHERE ID = :ID"));
        eine.bind("ID", id).exec();
    });
}

VerwAdresse VerwLaden(db::Connection& conn)
{
    VerwAdresse v;
    // The row with the lowest ID counts; without a row the struct keeps its empty texts.
    db::Query q(conn, QStringLiteral("SELECT * FROM VERW ORDER BY ID"));
    if (q.execFirst()) {
        v.name = q.asString(QStringLiteral("VERWNAME"));
        v.firma = q.asString(QStringLiteral("VERWFIRMA"));
        v.str = q.asString(QStringLiteral("VERWSTR"));
        v.ort = q.asString(QStringLiteral("VERWORT"));
        v.tel = q.asString(QStringLiteral("VERWTEL"));
        v.tel2 = q.asString(QStringLiteral("VERWTEL2"));
        v.fax = q.asString(QStringLiteral("VERWFAX"));
        v.mob = q.asString(QStringLiteral("VERWMOB"));
        v.mail = q.asString(QStringLiteral("VERWMAIL"));
        v.sonstiges = q.asString(QStringLiteral("SONSTIGES"));
        q.close();
    }
    return v;
}

void VerwSpeichern(db::Connection& conn, const VerwAdresse& alt, const VerwAdresse& neu)
{
    firmaSchreiben(conn, [&] {
        // Empty values are stored as empty texts, so the three old values find the row again.
        db::Query upd(conn, QStringLiteral(
                                "UPDATE VERW SET VERWNAME = :NAME, VERWFIRMA = :FIRMA, VERWSTR = :STR, VERWORT = :ORT, "
                                "VERWTEL = :TEL, VERWTEL2 = :TEL2, VERWFAX = :FAX, VERWMOB = :MOB, VERWMAIL = :MAIL, "
                                "SONSTIGES = :SONST WHERE COALESCE(VERWNAME, '') = :ANAME AND COALESCE(VERWSTR, '') = :ASTR "
                                "AND COALESCE(VERWORT, '') = :AORT"));
        db::Query ins(conn, QStringLiteral("INSERT INTO VERW (VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWTEL2, "
                                           "VERWFAX, VERWMOB, VERWMAIL, SONSTIGES) VALUES (:NAME, :FIRMA, :STR, :ORT, "
                                           ":TEL, :TEL2, :FAX, :MOB, :MAIL, :SONST)"));
        // Update and insert use the same ten parameter names, so one loop binds both. A new column
        // must be added to both statements and here. The insert is merely prepared at this point.
        for (db::Query* q : {&upd, &ins})
            q->bind("NAME", neu.name)
                .bind("FIRMA", neu.firma)
                .bind("STR", neu.str)
                .bind("ORT", neu.ort)
                .bind("TEL", neu.tel)
                .bind("TEL2", neu.tel2)
                .bind("FAX", neu.fax)
                .bind("MOB", neu.mob)
                .bind("MAIL", neu.mail)
                .bind("SONST", neu.sonstiges);
        // The old name, street and town serve as the key, so `alt` must hold the values as loaded,
        // not the edited ones.
        upd.bind("ANAME", alt.name).bind("ASTR", alt.str).bind("AORT", alt.ort).exec();
        // No row matched the old address. The count tells an empty table, which gets its first
        // row, from one that already has a row, where no second one is added.
        if (upd.rowsAffected() == 0) {
            db::Query anz(conn, QStringLiteral("SELECT COUNT(*) AS ANZ FROM VERW"));
            const bool leer = anz.execFirst() && anz.asInt(QStringLiteral("ANZ")) == 0;
            anz.close();
            if (leer)
                ins.exec();
        }
    });
}

} // namespace kovaro::heating
