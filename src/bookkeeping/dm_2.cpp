/*
 * Writes, deletes and totals postings in BUCHUNG together with their split heads in SPLITBUCH. The
 * two writers fill a Zeile, draw its number from the generator and hand it to insertZeile. An open
 * item is a row with OPBETRAG whose OPNR is its own number or that of its split; a payment carries
 * the item's OPNR and no OPBETRAG. Deleting a payment gives its amount back to the item.
 * DeleteBuchung commits or rolls back itself, while the writers leave that to the caller.
 * SplitModus, SplitBetrag and MitKAuszugNr steer WriteBuchung and must be set before it is called.
 */
#include "bookkeeping/dm_2.h"

#include "bookkeeping/konto_klassen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

#include <QHash>

#include <cmath>
#include <iterator>
#include <optional>

namespace kovaro {

TDM_2* DM_2 = nullptr;

using db::DbValue;
using db::Query;

namespace {

// An account's postings up to a date are one range of its side's index. The plans are fixed because
// a database that grew from empty keeps the index statistics of its creation, with which the
// optimizer prefers the date index and reads every posting of the period.
const QLatin1String kPlanSoll(" PLAN (BUCHUNG INDEX (IX_BUCHUNG_SOLL))");
// A PLAN clause names its index literally, so both indexes must exist under these names or the
// statement cannot be prepared. It has to follow the complete WHERE condition, which is why
// GetKontoVortrag appends it last.
const QLatin1String kPlanHaben(" PLAN (BUCHUNG INDEX (IX_BUCHUNG_HABEN))");

/// The sign rule of open amounts: a credit for the debtor or a credit note from the supplier is
/// negative, and a payment lowers the item by the amount taken the same way.
bool istGutschrift(int klasseSoll, int klasseHaben)
{
    return KontoKlasse::Kreditor(klasseSoll) || KontoKlasse::Debitor(klasseHaben);
}

// Turns the caller's "not set" value into NULL, which makes insertZeile leave the column out. That
// value is -1 except for the voucher number, where WriteBuchung passes 0.
DbValue none(int value, int noneValue = -1)
{
    return value == noneValue ? DbValue() : DbValue(int64_t(value));
}

DbValue rate(double percent)
{
    return db::Decimal::fromDouble(percent, 2);
}

/// Rate n of the shared VAT table in percent; 0 for a number outside 1..8.
double mwstProzent(int nr)
{
    // The shared table holds fractions, so 0.19 comes back as 19. Without Vars the rate is 0 as
    // well.
    return Vars && nr >= 1 && nr <= 8 ? Vars->MwstSatz[nr] * 100 : 0;
}

int landCode()
{
    // Country codes other than 2 and 3, and missing Vars, count as 1.
    const int land = Vars ? Vars->Land : 1;
    return land == 2 || land == 3 ? land : 1;
}

/// One row of BUCHUNG as both writers insert it; null where a writer leaves a column empty. The
/// database fills the derived columns and keeps the stored balances.
struct Zeile
{
    int bnr = 0;
    int onrSoll = 0, onrHaben = 0, kSoll = 0, kHaben = 0;
    QDate datum, wdatum;
    Money betrag;
    // A null value is the only sign that a column is to be left out; zero is written as a value,
    // as WriteBuchung does with a fuel quantity of 0.
    DbValue mwst, belegNr, text, artHaben, bankSoll, bankHaben, opNr, opBetrag, splitNr, lbnr, lastBank,
        lastErzeugt, kauszugNr, kauszugBlatt, brennstMenge, artOP, knrOP, mwstOP, sevKnr;
};

/// Only the columns a row fills are named, so each kind of row has its own (cached) statement and
/// binds no more than it needs.
void insertZeile(db::Connection& conn, const Zeile& z)
{
    // The position in this array is the column's bit in the mask below: a row that fills only MWST
    // (bit 0) and OPNR (bit 6) has mask 1 + 64 = 65. The 19 entries fit the 32-bit mask, which
    // leaves room for 13 more columns.
    const std::pair<const char*, const DbValue*> optional[] = {
        {"MWST", &z.mwst},         {"BELEGNR", &z.belegNr},         {"TEXT", &z.text},           {"ARTHABEN", &z.artHaben},
        {"BANKNRSOLL", &z.bankSoll}, {"BANKNRHABEN", &z.bankHaben}, {"OPNR", &z.opNr},           {"OPBETRAG", &z.opBetrag},
        {"SPLITNR", &z.splitNr},   {"LBNR", &z.lbnr},               {"LASTBANK", &z.lastBank},   {"LASTERZEUGT", &z.lastErzeugt},
        {"KAUSZUGNR", &z.kauszugNr}, {"KAUSZUGBLATT", &z.kauszugBlatt}, {"BRENNSTMENGE", &z.brennstMenge}, {"ARTOP", &z.artOP},
        {"KNROP", &z.knrOP},       {"MWSTOP", &z.mwstOP},           {"SEVKNR", &z.sevKnr}};
    // A writer fills the same few column sets again and again: each set's text is made once.
    uint32_t gefuellt = 0;
    for (size_t i = 0; i < std::size(optional); ++i)
        if (!db::isNull(*optional[i].second))
            gefuellt |= 1u << i;
    // One cache per thread, so no lock is needed. `sql` refers to the entry inside the hash, and
    // filling it below stores the text for the next row with the same mask.
    thread_local QHash<uint32_t, QString> texte;
    QString& sql = texte[gefuellt];
    if (sql.isEmpty()) {
        QString spalten = QStringLiteral("BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG");
        QString werte = QStringLiteral(":BNR, :ONRSOLL, :ONRHABEN, :KSOLL, :KHABEN, :DATUM, :WDATUM, :BETRAG");
        for (size_t i = 0; i < std::size(optional); ++i) {
            if (!(gefuellt & (1u << i)))
                continue;
            spalten += QLatin1String(", ") + QLatin1String(optional[i].first);
            werte += QLatin1String(", :") + QLatin1String(optional[i].first);
        }
        sql = QLatin1String("INSERT INTO BUCHUNG (") + spalten + QLatin1String(") VALUES (") + werte + u')';
    }
    Query q(conn, sql);
    q.bind("BNR", z.bnr).bind("ONRSOLL", z.onrSoll).bind("ONRHABEN", z.onrHaben).bind("KSOLL", z.kSoll);
    q.bind("KHABEN", z.kHaben).bind("DATUM", z.datum).bind("WDATUM", z.wdatum).bind("BETRAG", z.betrag.toDecimal());
    // This null test must agree with the one that built the mask, because a parameter appears in
    // the text exactly when its value is not null.
    for (const auto& [name, value] : optional)
        if (!db::isNull(*value))
            q.bind(QLatin1String(name), *value);
    q.exec();
}

// The head starts fully open, with OPBETRAG equal to BETRAG. Its BNR is the number of the first
// part, so the head and that part share one number in two tables, and the parts refer to it
// through SPLITNR and OPNR.
void insertSplitKopf(db::Connection& conn, int bnr, Money betrag)
{
    Query q(conn, QStringLiteral("INSERT INTO SPLITBUCH (BNR, BETRAG, OPBETRAG) VALUES (:BNR, :BETRAG, :OPBETRAG)"));
    q.bind("BNR", bnr).bind("BETRAG", betrag.toDecimal()).bind("OPBETRAG", betrag.toDecimal()).exec();
}

struct Zahler
{
    QString lastschrift, gewerblich;
    int mwstNr = -1;
    int lastBank = -1;
};

// Without a row the texts stay empty and the numbers -1, which the callers treat as unknown.
// mwstNr is a position in the VAT table for mwstProzent, not a percentage.
Zahler zahlerLesen(db::Connection& conn, int onr, int konto)
{
    Zahler z;
    Query q(conn, QStringLiteral("SELECT * FROM SOLLBUCH_GET_ART_MWST(:IONR, :IKNR)"));
    q.bind("IONR", onr).bind("IKNR", konto);
    if (q.execFirst()) {
        z.lastschrift = q.asString(QStringLiteral("ISLASTSCHR")).trimmed();
        z.gewerblich = q.asString(QStringLiteral("ISGEWERBLICH")).trimmed();
        z.mwstNr = int(q.asInt(QStringLiteral("MWSTSATZ"), -1));
        z.lastBank = int(q.asInt(QStringLiteral("GKONTO"), -1));
    }
    q.close();
    return z;
}

} // namespace

// The message is stored as UTF-8, so whoever shows what() has to read it as such. House, account
// and rate are also kept as members for code that needs them singly.
UstSatzNichtZugeordnet::UstSatzNichtZugeordnet(int onr_, int knr_, double satz_)
    : std::runtime_error(QStringLiteral("Haus %1, Konto %2: Buchungen mit %3 % Umsatzsteuer können keinem der sechs "
                                        "Steuersätze der Abrechnung zugeordnet werden.")
                             .arg(onr_)
                             .arg(knr_)
                             .arg(FormatFloat(QStringLiteral("0.00"), satz_))
                             .toStdString())
    , onr(onr_)
    , knr(knr_)
    , satz(satz_)
{
}

db::Connection& TDM_2::conn()
{
    // All queries of this class run on the main data module's connection, so its writes share a
    // transaction with whatever else is pending there.
    return m_mainDM.IBDatabase1;
}

// Writes one posting and returns its number, or -1 when the fuel question is cancelled. Kinds 4
// and 7 open an item and, unless a later split part is being written, set `opNr` to the new
// number; kinds 5 and 6 are payments on the item `opNr`, with -1 for a payment without one.
// Everything up to the fuel question only reads, so a cancelled call leaves the postings
// unchanged; keep new writes below that point.
int TDM_2::WriteBuchung(const TBuchungDaten& b, int& opNr)
{
    db::Connection& c = conn();
    const bool zahlung = b.Art == 5 || b.Art == 6;
    const bool neuerOP = b.Art == 4 || b.Art == 7;
    const bool gutschrift = istGutschrift(b.KlasseSoll, b.KlasseHaben);

    // The VAT rate of a personal account comes from its person, asked with the debit account
    // (a personal account on the credit side therefore gets none); a later split part takes the
    // rate of its split.
    DbValue mwst = rate(b.Mwst);
    // -1 asks for the rate to be looked up. The 0 percent set first stands when the person has
    // rate number 0 or none, when the earlier posting has no MWST, or when there is neither a
    // personal account nor an `opNr`.
    if (b.Mwst == -1) {
        mwst = rate(0);
        if (b.KSoll > 99999 || b.KHaben > 99999) {
            const int nr = zahlerLesen(c, b.Onr, b.KSoll).mwstNr;
            if (nr != -1 && nr != 0)
                mwst = rate(mwstProzent(nr));
        } else if (opNr >= 1) {
            Query q(c, QStringLiteral("SELECT MWST FROM BUCHUNG WHERE BNR = :IBNR"));
            q.bind("IBNR", opNr);
            if (q.execFirst() && !q.isNull(QStringLiteral("MWST")))
                mwst = q.asDecimal(QStringLiteral("MWST")).rescaled(2);
            q.close();
        }
    }

    // Fuel bought for the heating-cost statement is recorded with its quantity.
    double menge = 0;
    // Class 1 on either side is enough; when both sides have it, the debit account is the one
    // looked up.
    if (b.KlasseSoll == 1 || b.KlasseHaben == 1) {
        Query q(c, QStringLiteral("SELECT O.HEIZEXTERN, O.HEIZEINH, K.BHEIZ, K.IHEIZEXT FROM OBJEKTE O, KONTEN K "
                                  "WHERE O.ONR = :IONR AND O.ONR = K.ONR AND K.KNR = :IKNR1"));
        q.bind("IONR", b.Onr).bind("IKNR1", b.KlasseSoll == 1 ? b.KSoll : b.KHaben);
        if (q.execFirst()) {
            const QString heizExtern = q.asString(QStringLiteral("HEIZEXTERN")).trimmed();
            // The house decides which flag of the account counts: BHEIZ = "J" when HEIZEXTERN is
            // "N", IHEIZEXT = 10 when it is "J". If no callback is installed, nothing is asked and
            // the quantity stays 0.
            const bool fragen = (heizExtern == u"N" && q.asString(QStringLiteral("BHEIZ")).trimmed() == u"J") ||
                                (heizExtern == u"J" && q.asInt(QStringLiteral("IHEIZEXT"), -1) == 10);
            const QString einheit = q.asString(QStringLiteral("HEIZEINH")).trimmed();
            q.close();
            if (fragen && b.FrageBrennstoffmenge) {
                const QString betragText = QStringLiteral("Betrag: ") + FormatBetrag(b.Betrag.toDouble()) + u' ' +
                                           (Vars ? Vars->GeldSymbol : QString());
                const std::optional<double> antwort = b.FrageBrennstoffmenge(einheit, betragText);
                if (!antwort)
                    return -1;
                menge = *antwort;
            }
        }
    }

    // The sign follows the payment's own classes. A tenant paying 100 credits a debtor account, so
    // RB is 100 and an open 100 falls to 0. A refund of 100 debits the debtor, so RB is -100 and a
    // credit item of -100 rises to 0. With SplitModus 1 the head is changed instead of the
    // posting.
    if (zahlung && opNr != -1) {
        Query q(c, SplitModus == 1 ? QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = OPBETRAG - :RB WHERE BNR = :BNR")
                                   : QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG - :RB WHERE BNR = :BNR"));
        q.bind("RB", (gutschrift ? b.Betrag : -b.Betrag).toDecimal()).bind("BNR", opNr).exec();
    }

    Zeile z;
    // Global accounts are kept under house 0, and GetKontoVortrag searches them by the same rule;
    // the two must stay in step or such postings drop out of the balances.
    z.onrSoll = KontoKlasse::Global(b.KSoll, b.KlasseSoll) ? 0 : b.Onr;
    z.onrHaben = KontoKlasse::Global(b.KHaben, b.KlasseHaben) ? 0 : b.Onr;
    z.kSoll = b.KSoll;
    z.kHaben = b.KHaben;
    z.datum = b.Datum;
    z.wdatum = b.WDatum;
    z.betrag = b.Betrag;
    z.mwst = mwst;
    z.text = b.Text.trimmed().left(70);
    z.brennstMenge = menge;
    if (zahlung) {
        z.opNr = none(opNr);
        if (b.ArtOP >= 0)
            z.artOP = int64_t(b.ArtOP);
        if (b.KnrOP >= 0)
            z.knrOP = int64_t(b.KnrOP);
        if (b.MwstOP >= 0)
            z.mwstOP = rate(b.MwstOP);
    }
    z.bankSoll = none(b.BankSoll);
    z.bankHaben = none(b.BankHaben);
    z.lbnr = none(b.LBNR);
    z.belegNr = none(b.BelegNr, 0);
    if (MitKAuszugNr) {
        z.kauszugNr = none(b.KAuszugNr);
        z.kauszugBlatt = none(b.KAuszugBlatt);
    }
    // Drawn before the insert because an open item refers to itself: its OPNR, and for a first
    // split part also the head, need this number.
    z.bnr = int(m_mainDM.NextGeneratorId(QStringLiteral("BUCHUNG_BNR_GEN")));

    if (neuerOP) {
        // Mode 0 is a single item. Mode 1 is the first part of a split: it creates the head with
        // SplitBetrag and moves on to mode 2, in which later parts keep the `opNr` passed in. For
        // parts of 60 and 40 with SplitBetrag 100 and first number 501, the head is 501 with 100
        // and both rows carry SPLITNR and OPNR 501. The caller must hand `opNr` back unchanged and
        // reset the mode after the last part, as this method never returns it to 0.
        if (SplitModus == 0) {
            opNr = z.bnr;
        } else if (SplitModus == 1) {
            opNr = z.bnr;
            insertSplitKopf(c, z.bnr, SplitBetrag);
            SplitModus = 2;
        }
        if (SplitModus > 0)
            z.splitNr = int64_t(opNr);
        z.opNr = int64_t(opNr);
        z.opBetrag = (gutschrift ? -b.Betrag : b.Betrag).toDecimal();
        z.lastBank = none(b.LastBank);
    }
    insertZeile(c, z);
    return z.bnr;
}

// Writes the charge of one payer account, either as a single amount (`einzeln`) or as one row for
// each payment kind 1..8 that is in use and has an amount. Returns the item number: the row's own
// number for one row, the split number for several, 0 when no kind has an amount and nothing was
// written.
int TDM_2::WriteSollstellung(int onr, int konto, const QDate& datum, QString gewerblich, int mwstNr, Money betrag,
                             QString lastschrift, const QString& text, int lastBank, const VZArten_Typ& arten,
                             const std::array<Money, 9>& betraege, bool einzeln, int sevKnr, int modus)
{
    db::Connection& c = conn();
    const int land = landCode();

    double satz = 0;
    // "E" followed by a rate sets that rate directly, with comma or point: "E7,5" gives 7.5
    // percent, and unreadable text gives 0. It then counts as "J". The payer is not read on this
    // path, so `lastschrift` and `lastBank` stay as passed.
    if (gewerblich.startsWith(u'E')) {
        bool ok = false;
        satz = gewerblich.mid(1).trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok)
            satz = 0;
        gewerblich = QStringLiteral("J");
    } else if (lastschrift.isEmpty() || gewerblich.isEmpty() || lastBank == -1) {
        // The payer's master data fills in only what the caller left open: a returned debit passes
        // "N" and the bank it came back through, and both stand.
        const Zahler z = zahlerLesen(c, onr, konto);
        if (lastschrift.isEmpty())
            lastschrift = z.lastschrift;
        if (lastBank == -1)
            lastBank = z.lastBank;
        if (gewerblich.isEmpty()) {
            gewerblich = z.gewerblich;
            // In country 2 the rows written per payment kind take their rates from `arten`, so the
            // payer's rate is used only for the other countries. A single charge has no such kind
            // and falls back on `mwstNr`.
            if (land != 2 && z.mwstNr >= 0 && z.mwstNr <= 8)
                satz = mwstProzent(z.mwstNr);
            else if (land == 2 && einzeln)
                satz = mwstProzent(mwstNr);
        } else if (gewerblich == u"J") {
            satz = mwstProzent(mwstNr);
        }
    } else if (gewerblich == u"J") {
        satz = mwstProzent(mwstNr);
    }
    const bool istGewerblich = gewerblich == u"J";
    const QString buchungstext = text.left(70);

    Zeile basis;
    basis.onrSoll = basis.onrHaben = onr;
    basis.kSoll = konto;
    basis.datum = basis.wdatum = datum;
    basis.text = buchungstext;
    basis.lastBank = none(lastBank);
    if (sevKnr > 300000)
        basis.sevKnr = int64_t(sevKnr);

    if (einzeln) {
        Zeile z = basis;
        // The account number alone decides the credit side: 200000 is posted to 60190 with
        // ARTHABEN 18, 199999 to 60090 with 13.
        const bool eigentuemer = konto > 199999;
        z.kHaben = eigentuemer ? 60190 : 60090;
        z.artHaben = int64_t(eigentuemer ? 18 : 13);
        z.betrag = betrag;
        z.opBetrag = betrag.toDecimal();
        z.mwst = rate(istGewerblich ? satz : 0);
        if (lastschrift == u"J")
            z.lastErzeugt = int64_t(0);
        z.bnr = int(m_mainDM.NextGeneratorId(QStringLiteral("BUCHUNG_BNR_GEN")));
        z.opNr = int64_t(z.bnr);
        insertZeile(c, z);
        return z.bnr;
    }

    // Counted in advance because the first row must already know whether it belongs to a split: a
    // head and SPLITNR exist only from two rows on. The condition has to match the one that skips
    // kinds in the loop below. Index 0 of the arrays is not used.
    int anzahl = 0;
    for (int k = 1; k <= 8; ++k)
        if (arten.InUse[k] && !betraege[k].isZero())
            ++anzahl;
    if (anzahl == 0)
        return 0;

    bool mitLastschrift = lastschrift == u"J";
    int splitNr = 0;
    int ergebnis = 0;
    for (int k = 1; k <= 8; ++k) {
        if (!arten.InUse[k] || betraege[k].isZero())
            continue;
        Zeile z = basis;
        z.kHaben = arten.KNR[k];
        // Rows that carry a SEVKNR leave LASTERZEUGT NULL, even when the payer is on direct debit.
        if (sevKnr > 300000)
            mitLastschrift = false;
        // Mode 4 posts rows with amount 0, yet the amounts passed in still decide which kinds get
        // a row. As kinds with a zero amount were skipped above, a zero here can only come from
        // mode 4, and the head below then gets 0 too.
        z.betrag = modus == 4 ? Money() : betraege[k];
        z.opBetrag = z.betrag.toDecimal();
        if (land == 2)
            z.mwst = rate(istGewerblich ? arten.MwstSatzG[k] * 100 : arten.MwstSatzP[k] * 100);
        else
            z.mwst = rate(istGewerblich ? satz : 0);
        if (mitLastschrift)
            z.lastErzeugt = int64_t(0);
        z.bnr = int(m_mainDM.NextGeneratorId(QStringLiteral("BUCHUNG_BNR_GEN")));
        if (anzahl >= 2) {
            if (splitNr == 0) {
                splitNr = z.bnr;
                // The head takes the caller's `betrag` and does not add up the parts, so it must
                // equal the sum of the amounts in use.
                insertSplitKopf(c, splitNr, z.betrag.isZero() ? Money() : betrag);
            }
            z.splitNr = int64_t(splitNr);
            z.opNr = int64_t(splitNr);
            ergebnis = splitNr;
        } else {
            z.opNr = int64_t(z.bnr);
            ergebnis = z.bnr;
        }
        insertZeile(c, z);
    }
    return ergebnis;
}

// Runs a single statement of a deletion and commits nothing, so that a failure in a later step can
// still be rolled back together with the earlier ones.
void TDM_2::loeschSchritt(const QString& sql, std::initializer_list<std::pair<const char*, DbValue>> werte)
{
    Query q(conn(), sql);
    for (const auto& [name, wert] : werte)
        q.bind(QLatin1String(name), wert);
    q.exec();
}

// Removes the item with everything that refers to it, since its parts and its payments all carry
// the same OPNR. For an unsplit item the first statement simply finds no head.
void TDM_2::loescheOffenenPosten(int opNr)
{
    loeschSchritt(QStringLiteral("DELETE FROM SPLITBUCH WHERE BNR = :BNR"), {{"BNR", int64_t(opNr)}});
    loeschSchritt(QStringLiteral("DELETE FROM BUCHUNG WHERE OPNR = :OPNR"), {{"OPNR", int64_t(opNr)}});
}

/// A payment goes with its item when the user says so; otherwise its amount goes back to the item,
/// the exact inverse of the writer's rule.
bool TDM_2::loescheZahlung(int bnr, int opNr, int artSoll, int artHaben, Money betrag, bool still)
{
    if (!still) {
        // For a supplier payment from the bank (71 against 20) the dialog offers all or nothing.
        // Reopening the item below is therefore reached for this pair only with `still`.
        if (artSoll == 71 && artHaben == 20) {
            // "Nein" deletes nothing, so the caller must not refresh as after a deletion.
            if (MsgDlg(QStringLiteral("Wollen Sie alle dazugehörigen Sollstellungen und Zahlungen löschen? Klicken Sie auf \"Ja\" wenn die "
                                      "Positionen gelöscht oder auf \"Nein\" wenn nichts gelöscht werden soll."),
                       mtConfirmation, 0, mbYesNo) != mrYes)
                return false;
            loescheOffenenPosten(opNr);
            return true;
        }
        if (MsgDlg(QStringLiteral("Dazugehörigen OP auch löschen?"), mtConfirmation, 0, mbYesNo) == mrYes) {
            loescheOffenenPosten(opNr);
            return true;
        }
    }
    db::Connection& c = conn();
    int postenBnr = -1, postenArtSoll = -1, postenArtHaben = -1;
    bool postenSplit = false;
    Money postenBetrag, kopfBetrag;
    // OPBETRAG IS NOT NULL selects the item's own rows and leaves out its payments. Only the first
    // row is read; sorting by KHABEN makes it the part with the lowest credit account.
    Query q(c, QStringLiteral("SELECT BNR, KSOLL, KHABEN, ARTSOLL, ARTHABEN, DATUM, BETRAG, OPBETRAG, TEXT, MWST, SPLITNR, OPNR FROM BUCHUNG "
                              "WHERE OPNR = :OPNR AND OPBETRAG IS NOT NULL ORDER BY KHABEN"));
    q.bind("OPNR", opNr);
    if (q.execFirst()) {
        postenBnr = int(q.asInt(QStringLiteral("BNR")));
        postenArtSoll = int(q.asInt(QStringLiteral("ARTSOLL"), -1));
        postenArtHaben = int(q.asInt(QStringLiteral("ARTHABEN"), -1));
        postenBetrag = moneyOf(q, QStringLiteral("BETRAG"));
        postenSplit = !q.isNull(QStringLiteral("SPLITNR"));
    }
    q.close();
    Query h(c, QStringLiteral("SELECT BETRAG FROM SPLITBUCH WHERE BNR = :BNR"));
    h.bind("BNR", opNr);
    if (h.execFirst())
        kopfBetrag = moneyOf(h, QStringLiteral("BETRAG"));
    h.close();
    // With no amount on either the item or a head there is nothing to reopen, as with the zero
    // charges of WriteSollstellung's mode 4 or an item that no longer exists, so all rows with
    // this OPNR go.
    if (postenBetrag.isZero() && kopfBetrag.isZero()) {
        loescheOffenenPosten(opNr);
        return true;
    }

    // Detects the refund case, in which the writer raised OPBETRAG. Deleting an ordinary payment
    // of 100 takes an item from 0 back to 100; deleting a refund of 100 takes a credit item from 0
    // back to -100.
    const bool negiert = KontoKlasse::Debitor(artSoll) || KontoKlasse::Kreditor(artHaben);
    const Money zurueck = negiert ? -betrag : betrag;
    const auto zahlungsart = [](int k) { return k >= 10 && k <= 12; };
    const QString erhoehen = QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = OPBETRAG + :BETRAG WHERE BNR = :BNR");
    const QString zahlungWeg = QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = :BNR");
    if (zahlungsart(postenArtSoll) || zahlungsart(postenArtHaben)) {
        // An item without a split has no row in SPLITBUCH, so this step then changes nothing.
        loeschSchritt(QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = OPBETRAG + :RBETRAG WHERE BNR = :BNR"),
                      {{"RBETRAG", zurueck.toDecimal()}, {"BNR", int64_t(opNr)}});
        // BUCHZAHL tells how the payment was spread over the parts: 100 paid as 70 and 30 raises
        // those two parts by 70 and 30, and the head above by the full 100. Without such shares
        // the whole amount goes to the first part. The shares are read completely before the
        // updates start and the payment row is deleted.
        std::vector<std::pair<int, Money>> anteile;
        Query z(c, QStringLiteral("SELECT OPNR, BETRAG FROM BUCHZAHL WHERE BNR = :BNR"));
        z.bind("BNR", bnr);
        for (z.exec(); z.next();)
            anteile.emplace_back(int(z.asInt(QStringLiteral("OPNR"))), moneyOf(z, QStringLiteral("BETRAG")));
        if (anteile.empty())
            loeschSchritt(erhoehen, {{"BETRAG", zurueck.toDecimal()}, {"BNR", int64_t(postenBnr)}});
        for (const auto& [teil, anteil] : anteile)
            loeschSchritt(erhoehen, {{"BETRAG", (negiert ? -anteil : anteil).toDecimal()}, {"BNR", int64_t(teil)}});
        loeschSchritt(zahlungWeg, {{"BNR", int64_t(bnr)}});
    } else if (!postenSplit) {
        loeschSchritt(erhoehen, {{"BETRAG", zurueck.toDecimal()}, {"BNR", int64_t(postenBnr)}});
        loeschSchritt(zahlungWeg, {{"BNR", int64_t(bnr)}});
    } else {
        // Every payment of the split goes, and the parts are open again in full: a credit part with
        // the negative amount the writer gave it.
        loeschSchritt(QStringLiteral("DELETE FROM BUCHUNG WHERE OPNR = :OPNR AND OPBETRAG IS NULL"), {{"OPNR", int64_t(opNr)}});
        loeschSchritt(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = IIF(ARTSOLL = 71 OR ARTHABEN BETWEEN 60 AND 64, -BETRAG, BETRAG) "
                                     "WHERE OPNR = :OPNR AND OPBETRAG IS NOT NULL"),
                      {{"OPNR", int64_t(opNr)}});
        loeschSchritt(QStringLiteral("UPDATE SPLITBUCH SET OPBETRAG = BETRAG WHERE BNR = :BNR"), {{"BNR", int64_t(opNr)}});
    }
    return true;
}

// Wraps the deletion in its own transaction step. A false result needs no rollback, because the
// paths that return it have not written anything. The commit and the rollback also cover whatever
// else is pending on this connection, so a caller with a larger unit of work uses
// DeleteBuchungInEinheit and commits itself.
bool TDM_2::DeleteBuchung(int nummer, bool sammler, Money betrag, bool still)
{
    db::Connection& c = conn();
    try {
        const bool geloescht = DeleteBuchungInEinheit(nummer, sammler, betrag, still);
        if (geloescht)
            c.commitRetaining();
        return geloescht;
    } catch (...) {
        c.rollbackRetaining();
        throw;
    }
}

bool TDM_2::DeleteBuchungInEinheit(int nummer, bool sammler, Money betrag, bool still)
{
    db::Connection& c = conn();
    if (sammler) {
        // Without `still` an installed question callback is required; if there is none, the
        // collector is not deleted.
        if (!still && !(SammlerLoeschenFrage && SammlerLoeschenFrage(nummer)))
            return false;
        // Translates the collector's number through SLEVBUCH into the number its postings carry in
        // LBNR. Without an entry this is -1, a value that WriteBuchung stores as NULL.
        const int opNr = GetSammlerOPNr(nummer);
        QList<int64_t> splits;
        // The split numbers have to be gathered before the postings go, because only those
        // postings link a head to the collector.
        Query q(c, QStringLiteral("SELECT DISTINCT SPLITNR FROM BUCHUNG WHERE LBNR = :ILBNR AND LBNR IS NOT NULL"));
        q.bind("ILBNR", opNr);
        for (q.exec(); q.next();)
            if (!q.isNull(QStringLiteral("SPLITNR")))
                splits << q.asInt(QStringLiteral("SPLITNR"));
        for (int64_t split : splits)
            loeschSchritt(QStringLiteral("DELETE FROM SPLITBUCH WHERE BNR = :BNR"), {{"BNR", split}});
        loeschSchritt(QStringLiteral("DELETE FROM BUCHUNG WHERE LBNR = :LBNR"), {{"LBNR", int64_t(opNr)}});
        loeschSchritt(QStringLiteral("DELETE FROM SLEVBUCH WHERE OPNR = :OPNR"), {{"OPNR", int64_t(opNr)}});
        if (nummer != opNr)
            loeschSchritt(QStringLiteral("DELETE FROM SLEVBUCH WHERE OPNR = :OPNR"), {{"OPNR", int64_t(nummer)}});
        return true;
    }

    Query q(c, QStringLiteral("SELECT * FROM BUCHUNG WHERE BNR = :IBNR"));
    q.bind("IBNR", nummer);
    if (!q.execFirst())
        return false;
    // These two columns classify the row: OPNR with OPBETRAG is an open item, OPNR alone a
    // payment, and neither a plain posting. All values are copied out so that the query can be
    // closed before any dialog or delete.
    const bool istOP = !q.isNull(QStringLiteral("OPNR"));
    const bool offen = !q.isNull(QStringLiteral("OPBETRAG"));
    const int opNr = int(q.asInt(QStringLiteral("OPNR"), -1));
    const bool split = !q.isNull(QStringLiteral("SPLITNR"));
    const int splitNr = int(q.asInt(QStringLiteral("SPLITNR"), -1));
    const int kSoll = int(q.asInt(QStringLiteral("KSOLL"))), kHaben = int(q.asInt(QStringLiteral("KHABEN")));
    const int artSoll = int(q.asInt(QStringLiteral("ARTSOLL"), -1)), artHaben = int(q.asInt(QStringLiteral("ARTHABEN"), -1));
    const bool teilEinesSammlers = !q.isNull(QStringLiteral("LBNR"));
    const QDate datum = q.asDate(QStringLiteral("DATUM"));
    const QString text = q.asString(QStringLiteral("TEXT"));
    const Money zeilenBetrag = moneyOf(q, QStringLiteral("BETRAG"));
    const Money zeilenOffen = moneyOf(q, QStringLiteral("OPBETRAG"));
    q.close();

    // This refusal holds with `still` too and shows its message even then, whereas the one for
    // account 98000 below applies only without `still`.
    if (teilEinesSammlers) {
        MsgDlg(QStringLiteral("Diese Buchung ist Teil einer Sammel-Lastschrift (DTA) und kann nicht gelöscht werden.\n\n"
                              "Wenn der Sammler noch nicht gebucht wurde, kann er in \"Buchhaltung-Sollstellungen buchen\" gelöscht werden.\n\n"
                              "Gebuchte Sammler können in \"Register Listen -> Bereich Buchhaltung -> Übersicht Bankkonto\" gelöscht werden."),
               mtInformation, 0, mbOK);
        return false;
    }
    if (!still && (kSoll == 98000 || kHaben == 98000)) {
        MsgDlg(QStringLiteral("Anfangsbestand/Saldovortrag kann nicht gelöscht werden. Sie können den Anfangsbestand/Saldovortrag unter "
                              "Register Verwaltung - Konten -Anfangsbestand(EB-Wert) gleich Null setzen oder ändern."),
               mtInformation, 0, mbOK);
        return false;
    }

    const QString symbol = Vars ? Vars->GeldSymbol : QString();
    Money gezeigt = betrag;
    QString kopf = QStringLiteral("Buchung ");
    QString zusatz;
    if (istOP && !offen) {
        kopf = QStringLiteral("Zahlung ");
    } else if (istOP) {
        kopf = split ? QStringLiteral("Offener Posten (Split) ") : QStringLiteral("Offener Posten ");
        // A split is deleted as a whole, so the question shows the head's total and not the amount
        // of the part that was picked.
        if (split) {
            Query h(c, QStringLiteral("SELECT BETRAG FROM SPLITBUCH WHERE BNR = :BNR"));
            h.bind("BNR", opNr);
            if (h.execFirst())
                gezeigt = moneyOf(h, QStringLiteral("BETRAG"));
            h.close();
        }
        if (zeilenOffen != zeilenBetrag)
            zusatz = QStringLiteral("und bereits gebuchte Zahlungen (!) ");
    }
    const QString frage = kopf + QStringLiteral("\n\nDatum:   ") + datum.toString(QStringLiteral("dd.MM.yyyy")) +
                          QStringLiteral("\n\nText:   ") + text.leftJustified(80) + QStringLiteral("\n\nBetrag:   ") +
                          FormatBetrag(gezeigt.toDouble()) + u' ' + symbol + QStringLiteral("\n\n") + zusatz +
                          QStringLiteral("wirklich löschen?\n");
    if (!still && MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
        return false;

    if (istOP && offen) {
        loescheOffenenPosten(opNr);
        return true;
    }
    // The amount given back to the item is the caller's `betrag`, not the one read from the row,
    // so a payment has to be passed with the amount it was posted with.
    if (istOP)
        return loescheZahlung(nummer, opNr, artSoll, artHaben, betrag, still);
    // A plain posting goes itself; a split head it carries goes with the last posting of that split,
    // so no head is left without parts and no part without its head.
    loeschSchritt(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = :BNR"), {{"BNR", int64_t(nummer)}});
    if (split)
        loeschSchritt(QStringLiteral("DELETE FROM SPLITBUCH WHERE BNR = :BNR AND NOT EXISTS (SELECT 1 FROM BUCHUNG WHERE SPLITNR = :BNR)"),
                      {{"BNR", int64_t(splitNr)}});
    return true;
}

// Returns the balance before `datum`, the day itself excluded, with the sign usual for the class.
// There are two routes to it: adding up the postings before the date, or taking the stored balance
// and removing the postings from the date on. Both end in `ergebnis`, so a change to one route
// needs its counterpart in the other.
Money TDM_2::GetKontoVortrag(int onr, int knr, const QDate& datum, int klasse, bool nachWDatum)
{
    db::Connection& c = conn();
    // The account's own side: under house 0 for a global account, then only the house's postings
    // against it. Opening values against 98000 are added below whatever their date.
    const bool global = KontoKlasse::Global(knr, klasse);
    const int seite = global ? 0 : onr;
    const QString datumSpalte = nachWDatum ? QStringLiteral("WDATUM") : QStringLiteral("DATUM");
    // %1 in each statement stands for the chosen date column. ONR is bound only for a global
    // account, because only then do the conditions added to the text contain that parameter.
    auto summe = [&](const QString& sql) {
        Query q(c, sql.arg(datumSpalte));
        q.bind("SEITE", seite).bind("KNR", knr).bind("DVON", datum);
        if (global)
            q.bind("ONR", onr);
        const Money m = q.execFirst() ? moneyOf(q, QStringLiteral("SALDO")) : Money();
        q.close();
        return m;
    };
    const QString andereSoll = global ? QStringLiteral(" AND ONRHABEN = :ONR") : QString();
    const QString andereHaben = global ? QStringLiteral(" AND ONRSOLL = :ONR") : QString();
    // The opening values of a house account, and what decides whether its stored balance serves:
    // a house account asked for a date nearer today than its first posting (by posting date) is
    // its stored balance less the postings from that date on and those without a date, which
    // touches the fewer rows, as BANKSALDO_ALT does for an asset account. Not while the year-end
    // deletes with the upkeep off (KOVARO_NO_BUCHUNG_AD), when the stored balance is stale.
    Money eroeffnung;
    std::optional<Money> roh;
    QDate erster;
    if (!global) {
        Query q(c, QStringLiteral("SELECT (SELECT SUM(BETRAG) FROM BUCHUNG WHERE ONRSOLL = :ONR AND KSOLL = :KNR "
                                  "AND ONRHABEN = 0 AND KHABEN = 98000) AS SALDO, "
                                  "(SELECT IIF(KLASSE_SOLLSALDO(K.KKLASSE) = 1, K.KBRUTTO, -K.KBRUTTO) FROM KONTEN K "
                                  "WHERE K.ONR = :ONR AND K.KNR = :KNR) AS ROH, "
                                  "RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD') AS OHNE, "
                                  "(SELECT MIN(DATUM) FROM BUCHUNG WHERE ONRSOLL = :ONR AND KSOLL = :KNR) AS ERSTSOLL, "
                                  "(SELECT MIN(DATUM) FROM BUCHUNG WHERE ONRHABEN = :ONR AND KHABEN = :KNR) AS ERSTHABEN "
                                  "FROM RDB$DATABASE"));
        q.bind("ONR", onr).bind("KNR", knr);
        if (q.execFirst()) {
            eroeffnung = moneyOf(q, QStringLiteral("SALDO"));
            // The stored balance is not used for value dates, because the distance test below
            // relies on the first posting by DATUM. Leaving `roh` empty forces the forward sum.
            if (!nachWDatum && !q.isNull(QStringLiteral("ROH")) && q.asString(QStringLiteral("OHNE")) != QLatin1String("1")) {
                roh = moneyOf(q, QStringLiteral("ROH"));
                for (const char* spalte : {"ERSTSOLL", "ERSTHABEN"})
                    if (!q.isNull(QLatin1String(spalte))) {
                        const QDate d = q.asDate(QLatin1String(spalte));
                        if (!erster.isValid() || d < erster)
                            erster = d;
                    }
            }
        }
        q.close();
    }
    // Applies the sign of the class and then the opening value, which both routes have kept out of
    // their sums. For a class with a debit balance, debits of 500, credits of 200 and an opening
    // value of 1000 give 1300. Class 27 subtracts the opening value. For a global account it is
    // never read and stays 0.
    const auto ergebnis = [&](const Money& sollMinusHaben) {
        const Money saldo = KontoKlasse::SollSaldo(klasse) ? sollMinusHaben : -sollMinusHaben;
        return klasse == 27 ? saldo - eroeffnung : saldo + eroeffnung;
    };
    // Compares the days on either side of the date. With the first posting on 1 January, the date
    // 1 December and today 31 December, 334 days lie before and 30 after, so the backward route is
    // taken. An account without postings has no valid first date and takes the forward one.
    if (roh && erster.isValid() && erster.daysTo(datum) > datum.daysTo(QDate::currentDate())) {
        const Money sollAb = summe(QStringLiteral("SELECT SUM(BETRAG) AS SALDO FROM BUCHUNG WHERE ONRSOLL = :SEITE AND KSOLL = :KNR "
                                                  "AND (%1 >= :DVON OR %1 IS NULL) AND NOT (ONRHABEN = 0 AND KHABEN = 98000)") +
                                   kPlanSoll);
        const Money habenAb = summe(QStringLiteral("SELECT SUM(BETRAG) AS SALDO FROM BUCHUNG WHERE ONRHABEN = :SEITE AND KHABEN = :KNR "
                                                   "AND (%1 >= :DVON OR %1 IS NULL)") +
                                    kPlanHaben);
        // `roh` is debit minus credit over all postings, the opening value included. With 900
        // stored, an opening value of 100, later debits of 300 and later credits of 50 this passes
        // 550, to which `ergebnis` applies the opening value again.
        return ergebnis(*roh - eroeffnung - sollAb + habenAb);
    }
    // The NOT condition leaves out the opening posting, which `ergebnis` would otherwise count a
    // second time.
    const Money soll = summe(QStringLiteral("SELECT SUM(BETRAG) AS SALDO FROM BUCHUNG WHERE ONRSOLL = :SEITE AND KSOLL = :KNR "
                                            "AND %1 < :DVON AND NOT (ONRHABEN = 0 AND KHABEN = 98000)") +
                             andereSoll + kPlanSoll);
    const Money haben =
        summe(QStringLiteral("SELECT SUM(BETRAG) AS SALDO FROM BUCHUNG WHERE ONRHABEN = :SEITE AND KHABEN = :KNR AND %1 < :DVON") +
              andereHaben + kPlanHaben);
    return ergebnis(soll - haben);
}

Money TDM_2::GetKontoSaldo(int onr, int knr, const QDate& von, const QDate& bis, bool nachWDatum, Money& netto)
{
    Query q(conn(), QStringLiteral("SELECT * FROM KONTOSALDO(:IONR, :IKNR, :DTVON, :DTBIS, :BWDATUM)"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("DTVON", von).bind("DTBIS", bis).bind("BWDATUM", db::flagText(nachWDatum));
    Money saldo;
    // Cleared before reading, so that without a result row the caller gets zero and not its old
    // value.
    netto = Money();
    if (q.execFirst()) {
        saldo = moneyOf(q, QStringLiteral("SALDO"));
        netto = moneyOf(q, QStringLiteral("SALDONETTO"));
    }
    q.close();
    return saldo;
}

// Spreads the net amounts of up to six rate groups over the caller's rate slots 1..6; index 0 is
// unused on both sides. Without a result row an empty result is returned. A rate that has no slot
// throws instead of being dropped, since the net amounts would otherwise no longer add up to the
// balance.
KontoSaldoUst TDM_2::GetKontoSaldoUst(int onr, int knr, const QDate& von, const QDate& bis, bool nachWDatum,
                                      const std::array<double, 7>& saetze)
{
    Query q(conn(), QStringLiteral("SELECT * FROM KONTOSALDO_UST(:IONR, :IKNR, :DTVON, :DTBIS, :BWDATUM)"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("DTVON", von).bind("DTBIS", bis).bind("BWDATUM", db::flagText(nachWDatum));
    KontoSaldoUst r;
    if (!q.execFirst())
        return r;
    r.Saldo = moneyOf(q, QStringLiteral("SALDO"));
    r.SaldoNetto = moneyOf(q, QStringLiteral("SALDONETTO"));
    // A value here is reported as the rate that could not be assigned, before any group is read.
    if (!q.isNull(QStringLiteral("MWSTREST"))) {
        const double rest = q.asDouble(QStringLiteral("MWSTREST"));
        q.close();
        throw UstSatzNichtZugeordnet(onr, knr, rest);
    }
    std::array<double, 7> gruppenSatz{};
    std::array<Money, 7> gruppenNetto;
    for (int n = 1; n <= 6; ++n) {
        gruppenSatz[n] = q.asDouble(QStringLiteral("MWST%1").arg(n));
        gruppenNetto[n] = moneyOf(q, QStringLiteral("NETTO%1").arg(n));
    }
    q.close();
    for (int n = 1; n <= 6; ++n) {
        // A group without a net amount needs no slot, so its rate is not checked and cannot throw.
        if (gruppenNetto[n].isZero())
            continue;
        int platz = 0;
        // The groups need not arrive in the order of `saetze`, so they are matched by rate: if
        // group 1 holds 7 percent and saetze[2] is 7, its net amount lands in slot 2. The
        // tolerance of 0.001 absorbs conversion remainders, and the first fitting slot wins.
        for (int i = 1; i <= 6 && platz == 0; ++i)
            if (std::fabs(saetze[i] - gruppenSatz[n]) < 0.001)
                platz = i;
        if (platz == 0)
            throw UstSatzNichtZugeordnet(onr, knr, gruppenSatz[n]);
        r.Mwst[platz] = saetze[platz];
        r.Netto[platz] = gruppenNetto[n];
    }
    return r;
}

Money TDM_2::GetKontoSaldoAlt(int onr, int knr, const QDate& datum, bool mitSollstellungen, bool nachWDatum)
{
    Query q(conn(), QStringLiteral("SELECT * FROM KONTOSALDO_ALT(:ONR, :KNR, :DTBIS, :BSOLL, :BWDATUM)"));
    q.bind("ONR", onr).bind("KNR", knr).bind("DTBIS", datum).bind("BSOLL", db::flagText(mitSollstellungen)).bind("BWDATUM", db::flagText(nachWDatum));
    const Money saldo = q.execFirst() ? moneyOf(q, QStringLiteral("SALDO")) : Money();
    q.close();
    return saldo;
}

int TDM_2::GetBankKontoNr(int onr, int bankNr)
{
    // The statement has no order, so if several accounts of the house were linked to the same
    // bank, which of them is returned would be left to the database. -1 means that none is linked.
    Query q(conn(), QStringLiteral("SELECT KNR FROM KONTEN WHERE ONR = :ONR AND BANKNR = :BANKNR"));
    q.bind("ONR", onr).bind("BANKNR", bankNr);
    const int knr = q.execFirst() ? int(q.asInt(QStringLiteral("KNR"), -1)) : -1;
    q.close();
    return knr;
}

int TDM_2::GetSammlerOPNr(int lbnr)
{
    Query q(conn(), QStringLiteral("SELECT OPNR FROM SLEVBUCH WHERE LBNR = :LBNR"));
    q.bind("LBNR", lbnr);
    const int opNr = q.execFirst() ? int(q.asInt(QStringLiteral("OPNR"), -1)) : -1;
    q.close();
    return opNr;
}

} // namespace kovaro
