/*
 * Builds the context of one house from its OBJEKTE row, its two key tables and its payment kinds.
 * HausKontext::laden reads the house row first, since the house kind found there decides which
 * payment kinds are loaded, and then calls the loaders for keys and kinds. These loaders also work
 * on their own, for a chart template or for a house whose kind is not known yet. Marking the used
 * keys is a separate step on an array the caller owns; laden does not run it.
 */
#include "foundation/haus_kontext.h"

#include "foundation/anzeige_texte.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

namespace kovaro {

namespace {

/// Reads the key rows of one side into their slots; numbers outside [first, last] have no slot.
void ladeSchluesselSeite(db::Connection& conn, std::array<AllocationKeySlot, 100>& keys, const QString& sql, int nr,
                         int first, int last)
{
    db::Query q(conn, sql);
    q.bind("NR", nr);
    for (q.exec(); q.next();) {
        // Kept in 64 bits until the range check has passed, so an out-of-range number can neither
        // be narrowed to a valid one nor index past the array.
        const int64_t keyNr = q.asInt("NR");
        if (keyNr < first || keyNr > last)
            continue;
        AllocationKeySlot& s = keys[size_t(keyNr)];
        // Reset first, so that with two rows of the same number the later one replaces the earlier
        // one completely, marks included.
        s = AllocationKeySlot{};
        s.Nr = int(keyNr);
        s.Bez = q.asString("BEZ");
        s.Einheit = q.asString("EINHEIT");
        s.Art = int(q.asInt("ART"));
        s.Weg = q.asString("WEG") == u"J";
        s.Zaehler = q.asString("ZAEHLER") == u"J";
        s.ZSumme = int(q.asInt("ZSUMME"));
    }
}

void ladeZahlarten(db::Connection& conn, VZArten_Typ& kinds, const QString& sql, int onr)
{
    db::Query q(conn, sql);
    q.bind("IONR", onr);
    q.exec();
    // Slots are filled by position, not by NR: rows with NR 2, 5 and 9 land in slots 1, 2 and 3,
    // and slot 0 stays unused. Slots beyond the last row keep what they held, so the caller passes
    // in an empty structure.
    for (size_t i = 1; i <= 8 && q.next(); ++i) {
        kinds.KNR[i] = int(q.asInt("KNR"));
        kinds.KKLASSE[i] = int(q.asInt("KKLASSE"));
        kinds.Bez[i] = q.asString("BEZ");
        kinds.InUse[i] = true;
        kinds.Prior[i] = int(q.asInt("PRIOR"));
        kinds.Soll[i] = int(q.asInt("SOLL"));
        kinds.Monat[i] = int(q.asInt("MONAT"));
        kinds.MwstSatz[i] = int(q.asInt("MWSTSATZ"));
        kinds.MwstSatzP[i] = q.asDouble("MWSTSATZ_P");
        kinds.MwstSatzG[i] = q.asDouble("MWSTSATZ_G");
    }
    q.close();
}

bool istSchluesselNr(int64_t nr)
{
    // Slot 0 is unused, so 0 is rejected like the -1 that the callers pass as default.
    return nr >= 1 && nr <= 99;
}

} // namespace

std::array<AllocationKeySlot, 100> LadeUmlageschluessel(db::Connection& conn, int nr, bool ausMusterKontenrahmen)
{
    std::array<AllocationKeySlot, 100> keys{};
    const QString where = ausMusterKontenrahmen ? QStringLiteral("MKRNR") : QStringLiteral("ONR");
    // Only the column name is put into the SQL text, and it is one of two literals; the number
    // itself is bound. The two ranges do not overlap, so neither table can overwrite the other's
    // slots.
    ladeSchluesselSeite(conn, keys, QStringLiteral("select * from buschlu where %1=:NR order by nr").arg(where), nr, 1,
                        49);
    ladeSchluesselSeite(conn, keys, QStringLiteral("select * from euschlu where %1=:NR order by nr").arg(where), nr, 50,
                        99);
    return keys;
}

void MarkiereBenutzteUmlageschluessel(db::Connection& conn, int onr, std::array<AllocationKeySlot, 100>& schluessel)
{
    // Only InUse is cleared; KKstNr keeps its value in slots that no account below refers to.
    for (AllocationKeySlot& s : schluessel)
        s.InUse = false;

    db::Query accounts(conn, QStringLiteral("select KUschlNr1, KKstNr, KUschlNr2 from konten where ONr=:ONR and KKstNr<3 "
                                            "and KNR<100000"));
    accounts.bind("ONR", onr);
    for (accounts.exec(); accounts.next();) {
        for (const char* column : {"KUSCHLNR1", "KUSCHLNR2"}) {
            const int64_t key = accounts.asInt(QString::fromLatin1(column), -1);
            if (!istSchluesselNr(key))
                continue;
            schluessel[size_t(key)].InUse = true;
            // When several accounts share a key, the account read last decides the cost kind.
            schluessel[size_t(key)].KKstNr = int(accounts.asInt("KKSTNR"));
        }
    }

    db::Query house(conn, QStringLiteral("select HeizExtern,BUschl1,BUschl2,WUschl1,WUschl2,KWUSchl from objekte where "
                                         "ONR=:ONR"));
    house.bind("ONR", onr);
    if (house.execFirst() && house.asString("HEIZEXTERN") == u"N") {
        for (const char* column : {"BUSCHL1", "BUSCHL2", "WUSCHL1", "WUSCHL2", "KWUSCHL"}) {
            const int64_t key = house.asInt(QString::fromLatin1(column), -1);
            // Sets the mark alone: a key used just for heating gets no cost kind here.
            if (istSchluesselNr(key))
                schluessel[size_t(key)].InUse = true;
        }
    }
    house.close();

    // Only this query may fail quietly. Errors of the two queries above reach the caller, and the
    // marks they have set stay in place.
    try {
        // The stored number counts from 0 and the slots from 1: a stored 0 marks key 1, and a
        // stored 99 becomes 100 and is ignored.
        db::Query letting(conn, QStringLiteral("select USCHLQM+1 as USCHLNR from severtrag where ONr=:ONR and "
                                               "MIETGARANTIEART>0"));
        letting.bind("ONR", onr);
        for (letting.exec(); letting.next();) {
            const int64_t key = letting.asInt("USCHLNR", -1);
            if (istSchluesselNr(key))
                schluessel[size_t(key)].InUse = true;
        }
    } catch (const db::DbError&) {
        // A database without the letting tables has no contracts to mark keys.
    }
}

void LadeVZArten(db::Connection& conn, int onr, int hausArt, VZArten_Typ& bewohner, VZArten_Typ& eigentuemer)
{
    // Both sides are emptied before the house kind is looked at, so a skipped side does not keep
    // the kinds of an earlier house. Kind 0 then reads the residents' side, kind 1 the owners'
    // side and kind 2 both, divided at KKLASSE 15.
    bewohner = VZArten_Typ{};
    eigentuemer = VZArten_Typ{};
    if (hausArt != 1)
        ladeZahlarten(conn, bewohner, QStringLiteral("select * from VORAUSZ where ONR=:IONR and KKLASSE<15 order by NR"),
                      onr);
    if (hausArt != 0)
        ladeZahlarten(conn, eigentuemer,
                      QStringLiteral("select * from VORAUSZ where ONR=:IONR and KKLASSE>=15 order by NR"), onr);
}

void LadeVZArten(db::Connection& conn, int onr, VZArten_Typ& bewohner, VZArten_Typ& eigentuemer)
{
    db::Query q(conn, QStringLiteral("select BSONST from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    const int hausArt = q.execFirst() ? int(q.asInt("BSONST")) : 0;
    q.close();
    LadeVZArten(conn, onr, hausArt, bewohner, eigentuemer);
}

std::optional<HausKontext> HausKontext::laden(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select ONR, ART, OBEZ, OSTRASSE, OPLZORT, BSONST, BKVON, BKBIS, HKVON, HKBIS, "
                                     "HEIZEXTERN, RECHNR, RECHNRSTR, USTID, BELNR, LEVBANKNR, LEVBANKNR2, VERWNR "
                                     "from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    // Checked before anything else is read, so an unknown house costs one query and no half-filled
    // context is returned.
    if (!q.execFirst())
        return std::nullopt;
    HausKontext h;
    h.m_onr = onr;
    h.m_hausArt = int(q.asInt("BSONST"));
    h.m_art = q.asString("ART");
    h.m_bezeichnung = q.asString("OBEZ");
    h.m_strasse = q.asString("OSTRASSE");
    h.m_plzOrt = q.asString("OPLZORT");
    // The short caption trims its parts, while the long one below takes them as stored, including
    // any blanks at their ends.
    h.m_kurzText = HausNrText(onr) + QStringLiteral("  ") + h.m_bezeichnung.trimmed() +
                   u' ' + h.m_strasse.trimmed();
    h.m_langText = h.m_art + u' ' + HausNrText(onr) + QStringLiteral("->") +
                   h.m_bezeichnung + u' ' + h.m_strasse + QStringLiteral(", ") + h.m_plzOrt;
    h.m_bkVon = q.asDate("BKVON");
    h.m_bkBis = q.asDate("BKBIS");
    h.m_hkVon = q.asDate("HKVON");
    h.m_hkBis = q.asDate("HKBIS");
    // Anything other than "N", an empty value included, counts as external, which matches the
    // member's default.
    h.m_heizExtern = q.asString("HEIZEXTERN").trimmed() != u"N";
    h.m_rechNr = int(q.asInt("RECHNR"));
    h.m_rechNrStr = q.asString("RECHNRSTR");
    h.m_ustId = q.asString("USTID");
    h.m_belNr = int(q.asInt("BELNR"));
    h.m_levBankNr = int(q.asInt("LEVBANKNR", -1));
    h.m_levBankNr2 = int(q.asInt("LEVBANKNR2", -1));
    // A stored 0 remains distinct from no manager at all, because the optional is set only for a
    // non-null column.
    if (!q.isNull("VERWNR"))
        h.m_verwNr = int(q.asInt("VERWNR"));
    q.close();
    h.m_schluessel = LadeUmlageschluessel(conn, onr, false);
    // The kind just read is passed along, which spares the second query on OBJEKTE that the
    // overload without a kind makes.
    LadeVZArten(conn, onr, h.m_hausArt, h.m_vzArtenBew, h.m_vzArtenEig);
    return h;
}

} // namespace kovaro
