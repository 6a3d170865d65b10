#pragma once

#include "foundation/key_tables.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

class TDM_2;
class TU1_DM;

namespace db {
class Connection;
}

/// One current resident or owner of a unit as the increase list shows it, with the agreed amount
/// and validity date of the chosen payment position.
struct ErhoehungsPerson
{
    int onr = 0;
    int enr = 0;
    int knr = 0;
    QString einheit; ///< WOHNUNG.EBEZ
    QString name, vorname;
    Money betrag;    ///< Zn
    QDate gueltigAb; ///< ZDATUMn (may be empty)
};

/// One allocation key a mode with shares may use: the key number (the share column S<nr>) and
/// its entry " 1 - Wohnfläche (m²)".
struct ErhoehungsSchluessel
{
    int nr = 0;
    QString text;
};

/// What one increase run changes: one payment position of the chosen units of one house.
struct ErhoehungsAuftrag
{
    int onr = 0;
    bool eigentuemer = false;
    int position = 1;      ///< n: the payment column Zn (1..8)
    QString positionText;  ///< the payment kind's BEZ, for the message
    int modus = 2;         ///< 0..4, as MietErhoehung::ModusText
    int rundung = 0;       ///< 0..4 (modes 0..2)
    double wert = 0;       ///< amount or percentage of the mode
    int schluessel = 0;    ///< key number (share column) of modes 0 and 1
    QDate gueltigAb;       ///< the validity date; an invalid date refuses the run
    QList<int> einheiten;  ///< ENR of the chosen units
    // The retroactive target posting (without it `monate` stays 0).
    bool rueckwirkend = false;
    int monate = 0;
    QString zeitraum;      ///< "01/25 - 03/25"
    Money schwelle;        ///< only differences of at least this amount are posted
    QString text;          ///< posting text before the period
    QDate heute;           ///< date of the target postings and of the letting-contract lookup
};

/// The increase of rents, advances and house money: the new amount of one payment position by
/// mode and rounding, written into the master data of the chosen persons with the old amount and
/// its date beside it, the persons marked for the circular letter (`DRUCKWAS`), and optionally the
/// difference of past months posted as a target posting. The run is one unit of work.
class MietErhoehung
{
public:
    MietErhoehung(db::Connection& conn, TDM_2& dm2, TU1_DM& u1);

    /// The rounding of kind 0 (to the cent), 1 (to 0.10), 2 (whole), 3 (full 5), 4 (full 10).
    /// An exact half rounds up; a value off the step goes to the next step above it.
    [[nodiscard]] static double RundeErhoehung(int art, double x);
    /// The new amount of mode `modus` from the old amount, the entered value and the share.
    [[nodiscard]] static double NeuerBetrag(int modus, int rundung, double wert, double anteil, double alt);
    /// Whole calendar months from start to end, both counted; two-digit years below 40 are 20xx.
    /// nullopt when the end lies before the start.
    [[nodiscard]] static std::optional<int> RueckwirkendeMonate(int startMonat, int startJahr, int endMonat, int endJahr);
    /// A two-digit year as a four-digit one (below 40: 20xx, else 19xx).
    [[nodiscard]] static int VierstelligesJahr(int jahr);

    /// The mode texts and their examples, "DM" replaced by `geld`.
    [[nodiscard]] static QStringList ModusTexte(const QString& geld);
    [[nodiscard]] static QString ModusBeispiel(int modus, const QString& geld);
    /// The rounding entries of modes 0..2.
    [[nodiscard]] static QStringList RundungsTexte(const QString& geld);
    /// The summary text of a mode: `wert` as entered, `schluessel` the key entry of modes 0 and 1.
    [[nodiscard]] static QString ArtAnzeige(int modus, const QString& wert, const QString& geld, const QString& schluessel);

    /// The payment kinds of one side of the house in position order (list index i is Z(i+1)).
    [[nodiscard]] QStringList Positionen(int onr, bool eigentuemer) const;
    /// The keys of one side of the house (residents 1..49, owners 50..99) that exist.
    [[nodiscard]] std::vector<ErhoehungsSchluessel> Schluessel(int onr, bool eigentuemer) const;
    /// The current persons of the house's units on one side with position n; the residents' first
    /// position leaves out graduated rents.
    [[nodiscard]] std::vector<ErhoehungsPerson> Personen(int onr, bool eigentuemer, int position) const;
    /// The list's statement for the printed layouts: every column of the person rows, the unit's
    /// EBEZ and NAME, VORNAME, with :ONR bound by the caller.
    [[nodiscard]] static QString DruckSql(bool eigentuemer, int position);

    /// The run. False (nothing written) when the validity date is invalid. Any failure rolls back
    /// the whole run, `DRUCKWAS` reset included, and reaches the caller.
    bool Erhoehen(const ErhoehungsAuftrag& auftrag);

    /// Called before each person row is changed (tests force a failure half-way through).
    std::function<void(int knr)> vorZeile;

private:
    /// The difference of the past months of one person as a target posting on the raised kind,
    /// when it reaches the threshold (a decrease as a negative item).
    void NachzahlungSollstellen(const ErhoehungsAuftrag& auftrag, int knr, Money alt, Money neu, const VZArten_Typ& arten);

    db::Connection& m_conn;
    TDM_2& m_dm2;
    TU1_DM& m_u1;
};

} // namespace kovaro
