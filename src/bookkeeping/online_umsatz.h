#pragma once

#include "bookkeeping/buchen_formular.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

class PaymentContext;
class QueryDataset;
class ReportDataset;

namespace db {
class Connection;
}

// Posting the turnovers of a bank statement that the online-banking module hands to the posting
// dialog one by one: which way a turnover goes, the open items it is matched against, the
// collective transfers of the program's own DTAUS files, and the statuses of the turnovers still
// waiting after one was posted.

/// One statement line (BAUSZUG940) as the posting reads it.
struct OnlineUmsatzZeile
{
    int Nr = -1;
    int Status = 0;
    QDate Datum{};
    Money Betrag{};             ///< always positive
    QString SH{};               ///< "S" money out, "H" money in
    QString NameKunde{};
    QString VZweck1{};
    QString UmsInfo{};
    QString KundeBlz{};         ///< the payer's bank code and account as the statement names them
    QString KundeKonto{};
    QString VerwKonto{};        ///< the own account as the statement names it
    int Gvc = 0;
    int BKontoC = -1;         ///< the own bank account (BANKEN.NR)
    int Onr = 0;
    int Knr = 0;
    QString KnrStr{};
    QString KBez{};
    int Art = 0;              ///< class of the matched account
    std::optional<int> OpBnr{}; ///< matched open item or collector
    std::optional<Money> BetragOPC{};
    std::optional<int> RueckBKto{};

    [[nodiscard]] bool Soll() const { return SH == QLatin1String("S"); }
    [[nodiscard]] bool OpBnrGesetzt() const { return OpBnr && *OpBnr != 0; }
    /// The current row of the statement dataset.
    [[nodiscard]] static OnlineUmsatzZeile FromDataset(const ReportDataset& ds);
    /// What the entry form is prefilled with.
    [[nodiscard]] BuchenFormular::Umsatz AlsUmsatz() const;
};

/// Where a turnover goes.
enum class OnlineWeg { Abhebung, Einzahlung, Ruecklagen, OffenePosten, Eintrag };
[[nodiscard]] OnlineWeg OnlineWegFuer(const OnlineUmsatzZeile& u, bool opModus);
/// Collective direct debits and transfers keep the dialog's house: the collector spans houses.
[[nodiscard]] bool HausAusUmsatz(int status);
/// "<ONR> -> <Bezeichnung>, <Straße>, <PLZ Ort>" of a house, the number alone when it has no row.
[[nodiscard]] QString OnlineHausText(db::Connection& conn, int onr);

/// What the open-item mode does with a turnover before any list is built.
enum class OPWeg { Sammelueberweisung, Ruecklastschrift, Liste };
[[nodiscard]] OPWeg OPWegFuer(int status, int gvc);

/// The bound parameters of ONL_OFFENE_SOLLSTELLUNGEN for one turnover; unset ones are bound NULL.
struct OnlSollParameter
{
    int IStatus = 4;
    std::optional<int> IBnr{}, IOnr{}, Knr{}, BankNr{}, EigNr{};
    std::optional<Money> RBetrag{};
    QString SollHaben{}; ///< empty: NULL
};
/// SOLL_HABEN of an account: below 100000 the opposite of SH, for residents and owners SH itself.
[[nodiscard]] QString OnlineSollHaben(int knr, const QString& sh);
/// The case selection of the open-item list; an owner's EIGNR is read for the house and account.
[[nodiscard]] OnlSollParameter OnlineOPParameter(db::Connection& conn, const OnlineUmsatzZeile& u, int onr, bool direct);
/// Opens `ds` on the procedure with the parameters, every value bound.
void OeffneOnlineOPListe(QueryDataset& ds, const OnlSollParameter& p);

/// SEVKNR of a posting; nothing when the posting is gone.
[[nodiscard]] std::optional<int> SevKnrVonBuchung(db::Connection& conn, int bnr);
/// A letting-management collector whose open rents add up to `betrag`.
[[nodiscard]] std::optional<int> SevSammlerNachBetrag(db::Connection& conn, const Money& betrag);

// --- Collective transfers ---------------------------------------------------------------------------

/// One transfer of a collective transfer (UEBDTA, ART other than 3).
struct UebDTAZeile
{
    int Nr = -1;
    int GKonto = -1;
    QString Text{};
    Money Betrag{};
    int Lbnr = -1;
    int Art = 0;
    std::optional<int> Op{};
    int Onr = 0;
    int Knr = 0;
};
/// The transfers of collector `lbnr` paid from bank `gkonto`, in the order they were written.
[[nodiscard]] QList<UebDTAZeile> LeseUebDTA(db::Connection& conn, int lbnr, int gkonto);

/// How one transfer is posted.
struct UebKlassifikation
{
    int Art = 1;          ///< 1 plain posting, 5 payment of the open item
    int Knr = 0;          ///< the account paid
    int Klasse = 0;
    int GegenKnr = 0;     ///< the counter account (the expense of a cash-basis payment)
    int GegenKlasse = 0;
    double Mwst = 0;
    double MwstOP = -1;
    int KnrOP = -1, ArtOP = -1;
    int OpNr = -1;        ///< the open item paid (kind 5)
    int GefundeneBnr = -1;///< the posting the transfer named, when there is one
    QString Text{};
    QDate WDatum{};
};
/// Nothing when the transfer is skipped. `kontoKlasse` gives the class of an account of a house.
[[nodiscard]] std::optional<UebKlassifikation> ClassifyUebDTAItem(db::Connection& conn, const UebDTAZeile& z,
                                                                  const QDate& umsatzDatum,
                                                                  const std::function<int(int onr, int knr)>& kontoKlasse);
/// True when every transfer's account still exists.
[[nodiscard]] bool CheckUebDTAKonten(db::Connection& conn, const QList<UebDTAZeile>& zeilen);

/// Why a collective transfer is not posted automatically; empty when it may be.
enum class SammelPruefung { Ok, KeineZeilen, OhneOP, KontoFehlt };
[[nodiscard]] SammelPruefung PruefeSammelUeberweisung(db::Connection& conn, const QList<UebDTAZeile>& zeilen);
/// The refusal for a turnover ("... kann nicht automatisch gebucht werden, " and the reason).
[[nodiscard]] QString NichtAutomatischText(const QString& vzweck1, SammelPruefung grund);
/// The message of a direct run whose open item is gone.
[[nodiscard]] QString OPNichtMehrDaText(const QString& vzweck1);

struct SammelErgebnis
{
    int ErsterBeleg = 0;
    int LetzteBnr = -1;
    int Haus = 0;
    QString Text;  ///< the last transfer's text, " Bel.Nr. ", first "-" last voucher
};
/// Posts the transfers through bank `bank` on the turnover's date and deletes the collector's
/// UEBDTA rows. `einBeleg`: one voucher number for all houses (no per-house numbers are read).
/// The context's voucher number is the first and goes up per transfer with automatic numbering.
/// Commits nothing; database errors propagate.
SammelErgebnis BucheSammelUeberweisung(PaymentContext& ctx, const QList<UebDTAZeile>& zeilen, int lbnr, int bank,
                                       const QDate& datum, bool einBeleg);

// --- The other turnovers -----------------------------------------------------------------------------

/// The statuses and open amounts of the other unposted turnovers after `u` was posted, each row
/// updated by its NR. Commits nothing.
void UpdateOtherUmsatzStatus(db::Connection& conn, const OnlineUmsatzZeile& u);
/// Sets the STATUS of one turnover.
void SetzeUmsatzStatus(db::Connection& conn, int nr, int status);
/// Writes the collector found for a turnover.
void SetzeUmsatzOpBnr(db::Connection& conn, int nr, int opBnr);
/// The account the user assigned to a turnover ("Lernen").
void LerneUmsatzKonto(db::Connection& conn, int nr, int onr, int knr, const QString& knrStr, const QString& kbez);

} // namespace kovaro
