#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The date groups of the lists of today's page. Each has a caption and a sort value by which the
/// groups are ordered, so that a list reads in calendar order.
enum class DatumsGruppe { Letzten14Tage = 0, Heute = 1, Naechsten14Tage = 2, Morgen = 3, RestDerWoche = 4 };

[[nodiscard]] QString GruppenText(DatumsGruppe g);
[[nodiscard]] int GruppenSortierung(DatumsGruppe g);
/// The group of a payment due on `d`: the last 14 days, today or the next 14 days.
[[nodiscard]] std::optional<DatumsGruppe> ZahlungsGruppe(const QDate& d, const QDate& heute);
/// The group of an appointment on `d`: today, tomorrow or the rest of the week.
[[nodiscard]] std::optional<DatumsGruppe> TerminGruppe(const QDate& d, const QDate& heute);

/// One due payment of the payment scheduler (a single payment or the head of a split group, whose
/// amount is the sum of its group).
struct ZahlungsZeile
{
    QDate faellig;
    QString gkontoStr;
    QString text;
    int haus = 0;
    db::Decimal betrag;
};

/// The payments due from 14 days ago to 14 days ahead, of the manager's houses unless every manager
/// sees every house.
[[nodiscard]] std::vector<ZahlungsZeile> LadeZahlungstermine(db::Connection& conn, const QDate& heute, bool alleObjekte,
                                                            int verwNr);

/// One open appointment.
struct TerminZeile
{
    QString wotag;
    QDate datum;
    QTime zeit;
    QString betreff;
};

/// The open appointments from today to `ende` (both included), of one processor unless `bearbeiter`
/// is empty (all processors).
[[nodiscard]] std::vector<TerminZeile> LadeTermine(db::Connection& conn, const QDate& heute, const QDate& ende,
                                                   const QString& bearbeiter);
/// The last day of the appointments shown when the page loads: the coming Sunday, on a Sunday the
/// next one.
[[nodiscard]] QDate TermineEndeBeimLaden(const QDate& heute);
/// The last day after another processor was chosen: the coming Sunday, on a Sunday today.
[[nodiscard]] QDate TermineEndeNachBearbeiterwahl(const QDate& heute);

/// The day choices of the two reminders ("1" .. "10", "14", "21", "30").
[[nodiscard]] QStringList ErinnerungTageListe();

/// Moves in or out of residents (`bewohner`) or owners in the window, over all houses; 0 while the
/// database lacks the move-list procedure.
[[nodiscard]] int ZaehleWohnungswechsel(db::Connection& conn, const QDate& von, const QDate& bis, bool bewohner);
/// Graduated-rent increases in the window, over all houses; 0 while the database lacks the procedure.
[[nodiscard]] int ZaehleStaffelmieterhoehungen(db::Connection& conn, const QDate& von, const QDate& bis);

} // namespace kovaro
