#include "statements/neues_wirtschaftsjahr.h"

#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"

namespace kovaro::neueswj {

std::array<QString, 4> Vorschlag(const Perioden& a)
{
    // Through the leap-day rule: 29.02. plus one year would be a date the check refuses.
    return {DatePlusYears(1, a.bkVon), DatePlusYears(1, a.bkBis), DatePlusYears(1, a.hkVon), DatePlusYears(1, a.hkBis)};
}

QString SnapshotVorschlag(const Perioden& a)
{
    return QStringLiteral("Jahr ") + (a.bkVon.isValid() ? QString::number(a.bkVon.year()) : QString());
}

std::optional<int> ErsterFehler(const std::array<QString, 4>& texte, int hausArt)
{
    const int anzahl = hausArt == 1 ? 2 : 4;
    for (int i = 0; i < anzahl; ++i)
        if (!TextToDate(texte[size_t(i)]))
            return i;
    return std::nullopt;
}

Perioden NeuePerioden(const std::array<QString, 4>& t, int hausArt)
{
    Perioden p;
    p.bkVon = TextToDate(t[0]).value_or(QDate());
    p.bkBis = TextToDate(t[1]).value_or(QDate());
    if (hausArt == 1) {
        p.hkVon = p.bkVon;
        p.hkBis = p.bkBis;
    } else {
        p.hkVon = TextToDate(t[2]).value_or(QDate());
        p.hkBis = TextToDate(t[3]).value_or(QDate());
    }
    return p;
}

void PeriodenSchreiben(db::Connection& conn, int onr, const Perioden& neu)
{
    db::Query q(conn, QStringLiteral("update OBJEKTE set BKVON=:BKVON, BKBIS=:BKBIS, HKVON=:HKVON, HKBIS=:HKBIS where ONR=:ONR"));
    q.bind("BKVON", neu.bkVon).bind("BKBIS", neu.bkBis).bind("HKVON", neu.hkVon).bind("HKBIS", neu.hkBis).bind("ONR", onr);
    q.exec();
}

void Ausfuehren(TMain_DM& dm, int onr, const Perioden& neu, const Optionen& o)
{
    // The snapshot and the carry-over commit on their own; the periods come last, so that a
    // failure before leaves the house in its old year, to be moved again.
    if (o.snapshot)
        dm.SaveAnteileSnapshot(onr, o.snapshotName, o.ersetzen);
    if (o.vortragen)
        dm.CarryZaehlerstaende();
    // Committed here: the dialog says the year is stored, and a house window cancelled afterwards
    // must not take it back.
    db::UnitOfWork einheit(dm.IBDatabase1);
    PeriodenSchreiben(dm.IBDatabase1, onr, neu);
    einheit.hausGeaendert(onr);
    einheit.commit();
}

} // namespace kovaro::neueswj
