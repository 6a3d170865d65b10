#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kovaro {

namespace db {
class Connection;
class Query;
} // namespace db

/// The payment-kind slot (1..8) of an income account within a split item: 60010/60110 give 2 up to
/// 60070/60170 giving 8, every other account 1.
[[nodiscard]] int ZahlartIndex(int knr);

/// The years offered for the start of a recomputation: 1997 up to `aktuellesJahr`.
[[nodiscard]] QStringList OffeneBetraegeJahre(int aktuellesJahr);

/// The start date "1." + month + "." + year of the two choices (month 1..12); 1.1.2006 when they
/// make no date.
[[nodiscard]] QDate OffeneBetraegeAbDatum(int monat, const QString& jahr);

/// One split item spread over the eight payment-kind slots (index 1..8): the part posting of a slot
/// with its amount, and what the payments of the item paid into it.
struct Zahlartslots
{
    std::array<double, 9> teil{};   ///< amount of the slot's part posting
    std::array<double, 9> mwst{};
    std::array<int, 9> bnr{};       ///< the part posting of the slot, 0 when none
    std::array<int, 9> konto{};     ///< KHABEN of a charge, else KSOLL
    std::array<int, 9> onr{};
    std::array<int, 9> klasse{};
    std::array<QString, 9> text;
    std::array<double, 9> bezahlt{}; ///< paid into the slot
    bool ueberlauf = false;          ///< a part or payment share needed a slot past 8
};

/// What one recomputation did.
struct OffeneBetraegeErgebnis
{
    int gruppen = 0;      ///< open items looked at
    int geaendert = 0;    ///< open items whose amount changed
    int koepfe = 0;       ///< split headers set to the sum of their parts
    QList<int> uebersprungen; ///< split items left unchanged: their parts or payments need more than eight slots

    /// The closing message: "Mahnliste für alle Häuser wurde aktualisiert." and the split items left
    /// unchanged.
    [[nodiscard]] QString meldung() const;
};

/// Recomputes the open amount (`OPBETRAG`) of every open item dated from a start date on from its
/// amount and the payments posted against it, spreads split items over their payment-kind slots and
/// sets each split header to the sum of its parts (`TMahnlistAktDlg`). Each item that changed is
/// committed on its own, so a run that fails leaves the items before it recomputed.
class OffeneBetraegeNeuberechnung
{
public:
    explicit OffeneBetraegeNeuberechnung(db::Connection& conn) : m_conn(conn) {}

    /// Called before each item with its index (from 0) and the number of items; the window shows
    /// the progress and processes pending events.
    std::function<void(int n, int anzahl)> fortschritt;

    /// The run from `ab`. Throws DbError.
    OffeneBetraegeErgebnis Run(const QDate& ab);

    /// The parts of split item `splitNr` into their slots (`TMahnlistAktDlg.LeseTeilposten`);
    /// returns the sum of the parts.
    double LeseTeilposten(int splitNr, Zahlartslots& platz);
    /// One payment row (BNR, BETRAG, ARTOP, KNROP, ARTSOLL) into the paid amounts of the slots
    /// (`TMahnlistAktDlg.AddiereZahlung`).
    void AddiereZahlung(const db::Query& zahlung, Zahlartslots& platz);

private:
    bool berechneSplit(int splitNr, double neu);
    db::Connection& m_conn;
};

} // namespace kovaro
