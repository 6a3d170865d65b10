#pragma once

#include "foundation/db/query.h"
#include "foundation/money.h"
#include "statements/abr_ausgabe.h"
#include "statements/abr_umgebung.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

class ProgressReporter;

// Household services and craftsmen's work (§35a EStG): the parts recorded per posting (HDBUCH) are
// shared out over the persons of the last statement run (ABRANTEILE, NKMASTER) and stored per person
// and position in HDDETAIL, from which the certificates print.

/// The two letters of a household-services kind (HDBUCH.ART): 1 "GB", 2 "SB", 3 "HD", 4 "HL";
/// empty for any other value.
[[nodiscard]] QString HDArtKuerzel(int art);
/// The legend of the kinds as the overview shows it, one line per kind.
[[nodiscard]] QStringList HDArtLegende();

/// What a certificate computation works on: the house, its kind (OBJEKTE.BSONST), the statement
/// mode of the run (1, 2 or 3), the statement period, the key totals of the run and its total
/// heating costs.
struct HDRahmen
{
    int onr = -1;
    int hausArt = 0;
    int basisModus = 1;
    QDate von, bis;
    AbrSchluessel schluessel{};
    double heizKGesamt = 0;
};

/// One line of the overview: the postings of the period whose parts share kind, text, the cost
/// account's KVERTEILUNG and its two keys.
struct HDPosition
{
    int art = 0;
    QString text;
    QString kverteilung;
    int schl1 = -1;
    int schl2 = -1;
    int bnr = 0;       ///< the smallest posting number of the position
    Money betrag;      ///< sum of the parts ("Anteil §35a")
};

/// The overview's position list of the residents' (`bewohner`, cost accounts with KBEW 'J') or the
/// owners' side, ordered by kind, text and keys; positions summing to 0 are left out. Columns ART,
/// TEXT, KVERTEILUNG, KUSCHLNR1, KUSCHLNR2, BNR, BETRAG. Prepared, not executed.
[[nodiscard]] db::Query HDPositionenQuery(db::Connection& conn, const HDRahmen& r, bool bewohner);
/// The same list read into positions. Throws DbError.
[[nodiscard]] std::vector<HDPosition> LeseHDPositionen(db::Connection& conn, const HDRahmen& r, bool bewohner);
/// A position from a row of `HDPositionenQuery`.
[[nodiscard]] HDPosition HDPositionAus(const db::DbValue& art, const db::DbValue& text, const db::DbValue& kverteilung,
                                       const db::DbValue& schl1, const db::DbValue& schl2);

/// The postings of one position, the very ones the computation shares out (the position dialog
/// shows them): kind, text, both keys and KVERTEILUNG of the position, value date in the period,
/// and the side rule of the house: a mixed house in mode 2 reads both sides, every other case the
/// side of the list. Ordered by kind and date. Prepared, not executed.
[[nodiscard]] db::Query HDBuchungenQuery(db::Connection& conn, const HDRahmen& r, const HDPosition& p, bool bewohner);

/// The key column of the overview: name of key 1 and " / " with the name of key 2 when it has one;
/// "Heizkostenabr." without a name.
[[nodiscard]] QString HDSchluesselSpalte(db::Connection& conn, int onr, int schl1, int schl2);
/// `THDGesBetragDlg.SchluesselBez`, stored in HDDETAIL.USCHL_BEZ: name of key 1 (residents' keys
/// below 50 from BUSCHLU, the others from EUSCHLU), "/" and the name of key 2 when key 2 is set;
/// "Heizkostenabr." when empty.
[[nodiscard]] QString HDSchluesselBez(db::Connection& conn, int onr, int schl1, int schl2);

/// The key values of one account's share row (ABRANTEILE): S1..S99 and HEIZK.
struct HDAnteilZeile
{
    bool gefunden = false;
    std::array<std::optional<double>, 100> s{};
    double heizk = 0;
};
/// The share row of account `knr` of the house's last run.
[[nodiscard]] HDAnteilZeile LeseHDAnteilZeile(db::Connection& conn, int onr, int knr);

/// One person of the computation (an NKMASTER row).
struct HDPerson
{
    int knr = 0;
    QString name;
    int ihrAbrTage = 0;
    int abrTage = 0;
    QDate ihrAbrVon, ihrAbrBis;
};

/// What `BerechnePosition` gives for one person and position.
struct HDPositionsAnteil
{
    double anteil = 0;       ///< the person's share, unrounded
    Money betragHD;          ///< sum of the household-services parts read
    Money betragGes;
    Money betragMaterial;
    QString kbew = QStringLiteral("N"); ///< 'J' when the last posting read lies on an account with KVERTEILUNG 'J'
    int anzahl = 0;          ///< postings read
};

/// `THDGesBetragDlg.BerechnePosition`: the person's share of one position. `eigene` is the share row
/// used for the person; in mode 3 of a mixed house the residents' keys and the heating cost come from
/// the residents' rows of the person's unit instead. Throws DbError.
[[nodiscard]] HDPositionsAnteil BerechnePosition(db::Connection& conn, const HDRahmen& r, const HDPosition& p, bool bewohner,
                                                 const HDPerson& person, const HDAnteilZeile& eigene);

/// `THDGesBetragDlg.BerechnePerson`: every position of the list for the person, with the share row
/// of `anteilKnr` (the person's own account, or the resident of a self-using owner's unit); appends
/// an HDDETAIL row under the person's account for every position whose share is not 0. Writes
/// without committing; throws DbError. Returns the rows written.
int BerechnePerson(db::Connection& conn, const HDRahmen& r, const std::vector<HDPosition>& positionen, bool bewohner,
                   const HDPerson& person, int anteilKnr);

/// The result of a certificate computation.
enum class HDBerechnungErgebnis { Erstellt, KeineAufwendungen };

/// "&Weiter (Einzelbescheinigungen)": deletes the house's HDDETAIL rows and computes every person of
/// the last run (by mode and house kind) as one unit of work committed at the end; an error rolls it
/// all back and reaches the caller, so the previous rows stay. Without any position nothing is
/// changed. `fortschritt` gets the person count as its range and one line per person.
HDBerechnungErgebnis BerechneHDBescheinigungen(db::Connection& conn, const HDRahmen& r,
                                               ProgressReporter* fortschritt = nullptr);

/// The message when both position lists are empty.
[[nodiscard]] QString HDKeineAufwendungenText();

/// Step 2 of the certificate run: a second key that is not set or has no part becomes -1, so the
/// positions group alike. Committed.
void HDSchluessel2Angleichen(db::Connection& conn, int onr);

/// The journal of postings with household-services parts of both sides, value date in `von`..`bis`,
/// ordered by kind, text, key 1 and value date. Prepared, not executed.
[[nodiscard]] db::Query HDJournalQuery(db::Connection& conn, int onr, const QDate& von, const QDate& bis);
/// The statement text of the journal and its parameters ONR, ONR2, DVON, DBIS (for the report's dataset).
[[nodiscard]] QString HDJournalSql();
/// Whether the journal has rows.
[[nodiscard]] bool HDJournalHatZeilen(db::Connection& conn, int onr, const QDate& von, const QDate& bis);
/// The statement text of the position lists (parameters ONR, ONR2, VON, BIS, KBEW), for the overview's printout.
[[nodiscard]] QString HDPositionenSql();

/// The certificate texts of the status row (HD_EINLTEXT, HD_ABSCHLTEXT).
struct HDTexte
{
    QString einleitung, abschluss;
};
[[nodiscard]] HDTexte LeseHDTexte(db::Connection& conn);
/// Stores both texts. Committed.
void SchreibeHDTexte(db::Connection& conn, const HDTexte& t);

// --- Printing the certificates (statement mode 200) -----------------------------------------------

/// One printout of the certificate run: the report kind, the statement rows, whether the tenants'
/// certificates are printed (`HDBewohner`) and whether the recipient lines are rebuilt from the rows.
struct HDDruckSchritt
{
    QString berichtTyp;
    NkMasterAuswahl auswahl = NkMasterAuswahl::Alle;
    bool hdBewohner = false;
    bool zielNeu = false;
};

/// Walks the printouts of the certificate run after the overview was confirmed: in an owners'
/// association in mode 3 the owners' certificates ("HDBescheinigungEig") and, when `bewohnerFragen`
/// ("Wollen Sie jetzt die Bescheinigung für die Bewohner erstellen?") says yes, the tenants'
/// certificates of the letting owners ("HDBescheinigungBew"); otherwise one printout
/// "HDBescheinigung" of the mode's rows. `zielLeer`: the front end's recipient list is empty.
void HDDruckAblauf(int basisModus, int hausArt, bool zielLeer, const std::function<bool()>& bewohnerFragen,
                   const std::function<void(const HDDruckSchritt&)>& drucken);

/// The certificate lines a layout prints for one statement row (its dataset "NKDETAIL" in mode 200):
/// in an owners' association and, with the joint statement, in a mixed house the rows split by the
/// owner's self-use (`hdBewohner`: the tenants' part); otherwise all rows of the account. Parameters
/// ONR and KNR.
[[nodiscard]] QString HDDetailSql(int hausArt, int hdBasisModus, bool hdBewohner);

} // namespace kovaro
