#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kovaro {

namespace db {
class Connection;
class Query;
}

/// A former resident or owner of a house: a person row on a sub-account of a unit.
struct AltePerson
{
    QString name;    ///< BNAME or the owner address's ENAME
    QString vorname; ///< BVNAME or EVNAME
    QDate beginn;    ///< VBEGINN or EZBEGINN
    QDate ende;      ///< VENDE or EZENDE
    int enr = 0;
    int knr = 0;
    int onr = 0;
    /// "Name Vorname" as the list shows it.
    [[nodiscard]] QString anzeigeName() const { return QString(name + u' ' + vorname).trimmed(); }
};

/// The person of the current row of a query with the columns HNAME, VORNAME, BEGINN, ENDE, ENR,
/// KNR and ONR.
[[nodiscard]] AltePerson AltePersonAusZeile(const db::Query& q);

/// Which event of the occupancy must lie in the period.
enum class AltePersonenEreignis { Auszug, Einzug, EinUndAuszug, Bewohnt };

/// What the former-persons list shows.
struct AltePersonenFilter
{
    bool bewohner = true;
    int onr = 0;
    int enr = 0; ///< 0: every unit
    /// The whole time: no period and no event filter.
    bool gesamterZeitraum = true;
    QDate von, bis;
    AltePersonenEreignis ereignis = AltePersonenEreignis::Bewohnt;
};

/// The former persons of the filter, by unit and then by begin and end; with the event "Auszug"
/// in a period by unit and end.
[[nodiscard]] QList<AltePerson> AltePersonenLesen(db::Connection& conn, const AltePersonenFilter& filter);
/// How many former persons the house (and the filter's unit) has, whatever the period.
[[nodiscard]] int AltePersonenGesamt(db::Connection& conn, bool bewohner, int onr, int enr);

/// The units of a house by number, with their designation (EBEZ).
[[nodiscard]] QList<QPair<int, QString>> EinheitBezeichnungen(db::Connection& conn, int onr);

/// The warning label and the status text of the list for `gesamt` former persons of which
/// `angezeigt` are shown.
struct AltePersonenHinweis
{
    QString label;
    QString status;
};
[[nodiscard]] AltePersonenHinweis AltePersonenHinweisText(bool bewohner, int gesamt, int angezeigt);

} // namespace kovaro
