/*
 * Backs the budget-plan wizard with stateless helpers. Options make a round trip through one INI
 * section, run mode and house kind pick the title and help page, and the wizard's raw inputs are
 * packed into a Lauf for the statement run. House flags come straight from OBJEKTE through one
 * shared yes/no query, and the only database write runs in a unit of work of its own.
 */
#include "association/wipl_assistent.h"

#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"

namespace kovaro::wiplassistent {

namespace {

const QString kWiplAssistentSektion = QStringLiteral("GESWIPL");

/// A yes/no column of the house is 'J'.
bool wiplAssistentHausJa(db::Connection& conn, int onr, const QString& sql, const char* spalte)
{
    // A house without a row counts as no, because the column is read only after execFirst
    // succeeds. The column named in spalte must be part of the select in sql.
    db::Query q(conn, sql);
    q.bind("ONR", onr);
    return q.execFirst() && q.asString(spalte).trimmed() == u"J";
}

} // namespace

Einstellungen LeseEinstellungen(const IniFile& ini)
{
    Einstellungen e;
    // Keys must match those in SchreibeEinstellungen, and the defaults equal the initial values of
    // Einstellungen, so a missing entry gives the same options as a fresh struct.
    e.sortiere = ini.ReadInteger(kWiplAssistentSektion, QStringLiteral("Sortiere"), 0);
    e.nullWerte = ini.ReadBool(kWiplAssistentSektion, QStringLiteral("NULLW"), false);
    e.umlageZuerst = ini.ReadBool(kWiplAssistentSektion, QStringLiteral("UMLZUERST"), false);
    return e;
}

void SchreibeEinstellungen(IniFile& ini, const Einstellungen& e)
{
    ini.WriteInteger(kWiplAssistentSektion, QStringLiteral("Sortiere"), e.sortiere);
    ini.WriteBool(kWiplAssistentSektion, QStringLiteral("NULLW"), e.nullWerte);
    ini.WriteBool(kWiplAssistentSektion, QStringLiteral("UMLZUERST"), e.umlageZuerst);
}

QString Titel(int abrModus, int hausArt)
{
    if (abrModus == 5 && hausArt != 1)
        return QStringLiteral("Wirtschaftsplan (Eigentümer/Bewohner gemeinsam)");
    return QStringLiteral("Wirtschaftsplan (Eigentümer)");
}

int Hilfe(int abrModus)
{
    return abrModus == 4 ? 199 : 57;
}

abrechnung::Lauf EinzelplanLauf(const std::array<QString, 4>& daten, int monatIndex, bool spitze, int jahr, const QString& titel,
                                int abrModus)
{
    abrechnung::Lauf l;
    l.ueberschrift = titel;
    l.abrModus = abrModus;
    l.bescheinigung = 0; // no household-services certificate with a budget plan
    for (size_t i = 0; i < daten.size(); ++i)
        l.wiplDaten[i] = TextToDate(daten[i]);
    // The month list counts from 0: index 0 means 1 month, index 11 means 12.
    l.spitzeMonate = monatIndex + 1;
    l.spitzeAusweisen = spitze ? QStringLiteral("J") : QStringLiteral("N");
    l.wiplJahr = jahr;
    // Built from the first two texts as passed in, not from the parsed dates.
    l.wiplText = daten[0] + QStringLiteral(" bis ") + daten[1];
    return l;
}

bool HeizungExtern(db::Connection& conn, int onr)
{
    return wiplAssistentHausJa(conn, onr, QStringLiteral("select HEIZEXTERN from objekte where ONR=:ONR"), "HEIZEXTERN");
}

bool WiplDatenAlt(db::Connection& conn, int onr)
{
    return wiplAssistentHausJa(conn, onr, QStringLiteral("select WIDATENALT from objekte where ONR=:ONR"), "WIDATENALT");
}

void WiplAltUebernehmen(db::Connection& conn, int onr)
{
    db::UnitOfWork einheit(conn);
    // Covers all accounts of the house without a class filter. An account with no planned figure
    // gets NULL in KWBruttoAlt too, and a second call overwrites what the first one kept.
    db::Query q(conn, QStringLiteral("update konten set KWBruttoAlt = KWBrutto where ONR = :ONR"));
    q.bind("ONR", onr);
    q.exec();
    // Reported before commit, so the change notice falls within the same unit of work as the
    // copied column.
    einheit.hausGeaendert(onr);
    einheit.commit();
}

} // namespace kovaro::wiplassistent
