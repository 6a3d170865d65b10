#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

class TDM_2;
class TU1_DM;

namespace db {
class Connection;
}

/// What a posting action over the statement results takes besides the house: the page's date and
/// text, the settlement of open prepayment items and the settings it depends on.
struct NKGutNaVorgaben
{
    QDate datum;               ///< "Datum:" (Sollstellungsdatum), the same on both pages
    QString text;              ///< "Sollstellung-Text:" of the page in use
    bool istVZVerrechnen = false; ///< `cbAbrISTVZ` ticked
    int bkhk = 1;              ///< ABRAUSW "BKHK" + house: 1 operating and heating, 2 operating, 3 heating costs
    int land = 1;              ///< 1 Germany, 2 Austria, 3 Switzerland
    std::array<double, 9> mwstProzent{}; ///< the VAT table 1..8 in percent
    QString waehrung;          ///< currency symbol of the transfer orders
};

/// One `NKGUTNA` row as the posting reads it.
struct NKGutNaZeile
{
    int knr = 0;
    int lfd = 0; ///< the row's number among the account's rows
    QDate abrVon, abrBis;
    Money gesErg;
    Money opgn;
    QString kbez;
    int status = 0;
};

/// The credits and back payments of a house's last statement run (`NKGUTNA`): their two lists,
/// totals and period, their posting as target postings (with transfer orders for the credits), the
/// settlement of the open items the statement already counted, and the deletion of rows. A posting
/// action is one unit of work: committed once at the end, rolled back whole on an error (which
/// reaches the caller). Questions and notices go through the message presenter.
class NKGutNaSollstellung
{
public:
    /// The menus' status ranges: not yet posted, posted, all.
    enum class Bereich { NichtSollgestellte, Sollgestellte, Alle };
    /// The delete menus' entries.
    enum class Auswahl { Markierte, NichtSollgestellte, Sollgestellte, Bewohner, Eigentuemer, Alle };

    NKGutNaSollstellung(db::Connection& conn, TDM_2& dm2, TU1_DM& u1);

    /// The statements of the two lists and of the printed list (parameter IONR).
    [[nodiscard]] static QString NachzahlungenSql();
    [[nodiscard]] static QString GuthabenSql();
    [[nodiscard]] static QString DruckSql();

    /// The totals of both pages and the statement period of all rows of a house.
    struct Summen
    {
        Money nachzahlungen; ///< |sum| of the back-payment list
        Money guthaben;      ///< |sum| of the credit list
        Money gesamt;        ///< signed sum of both: positive when the credits prevail
        int anzahlNachzahlungen = 0;
        int anzahlGuthaben = 0;
        QDate von, bis;      ///< min(ABRVON), max(ABRBIS); invalid without rows
    };
    [[nodiscard]] Summen LeseSummen(int onr);
    /// "Abrechnung vom dd.mm.yyyy bis dd.mm.yyyy"; empty without a period.
    [[nodiscard]] static QString ZeitraumText(const QDate& von, const QDate& bis);

    /// Posts the back payments of the range. `markierterStatus` is the selected row's status (asked
    /// about before posting again). Returns the rows posted, -1 when the list was empty or a
    /// question ended it.
    int NachzahlungenSollstellen(int onr, Bereich bereich, std::optional<int> markierterStatus, const NKGutNaVorgaben& v);
    /// Posts the credits of the range with a transfer order each; asks before posting a credit
    /// again. Returns as NachzahlungenSollstellen.
    int GuthabenSollstellen(int onr, Bereich bereich, const NKGutNaVorgaben& v);

    /// Deletes rows of the back-payment page (`guthaben` false) or the credit page after asking;
    /// `markiert` is the selected row (account and name) for Auswahl::Markierte. True when rows
    /// were deleted (committed).
    bool Loeschen(int onr, bool guthaben, Auswahl auswahl, std::optional<std::pair<int, QString>> markiert,
                  std::optional<int> markierteLfd = std::nullopt);

    /// Called before each row of the second pass is posted (tests force a failure there).
    std::function<void(int knr)> vorKonto;

private:
    [[nodiscard]] std::vector<NKGutNaZeile> zeilen(int onr, bool guthaben, int statusVon, int statusBis);
    /// Cancels the open owner target postings on 60190 up to the statement end (OPGN not 0).
    void VerrechneAlteSollstellungen(int onr, const NKGutNaZeile& z, const QDate& datum);
    /// Settles the account's open prepayment items of its statement period to zero.
    void VerrechneIstVZ(int onr, const NKGutNaZeile& z, const NKGutNaVorgaben& v);
    /// Writes one target posting; returns its number and whether it is flagged for the direct-debit run.
    int sollstellung(int onr, const NKGutNaZeile& z, const NKGutNaVorgaben& v, bool& lastschrift);
    /// The hint before settling open prepayment items; false ends the posting.
    [[nodiscard]] static bool IstVZHinweis();
    /// Both passes over the rows in one unit of work; `buchen` posts one row and gives its new status.
    /// A row whose status another workstation changed since it was read is left out (`m_anderswo`).
    int buchen(int onr, const std::vector<NKGutNaZeile>& rows, const NKGutNaVorgaben& v,
               const std::function<int(const NKGutNaZeile&)>& buchen);

    /// The sentence naming the rows the last run left out; empty when there are none.
    [[nodiscard]] QString anderswoText() const;

    db::Connection& m_conn;
    TDM_2& m_dm2;
    TU1_DM& m_u1;
    std::vector<NKGutNaZeile> m_anderswo;
};

} // namespace kovaro
