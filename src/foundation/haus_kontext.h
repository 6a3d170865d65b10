#pragma once

#include "foundation/key_tables.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// What the program knows of one house while it works on it: its kind, captions, periods, invoice
/// and VAT data, direct-debit banks, the 99 allocation keys and the payment kinds of both sides.
/// Loaded in one go by `laden`, never changed afterwards: a run over several houses loads one
/// context per house instead of switching the current house. Running counters (the voucher number)
/// are held by the run that uses them (`BelegZaehler`); `belNr` is only the stored value.
struct HausKontext
{
    int onr = -1;
    int hausArt = 0; ///< OBJEKTE.BSONST: 0 rental house, 1 owners' association, 2 both
    /// "nnn  OBEZ OSTRASSE", the caption of the current house in the main window.
    QString kurzText;
    /// "<ART> nnn->OBEZ OSTRASSE, OPLZORT", the caption of lists and printouts.
    QString langText;
    QString bezeichnung, strasse, plzOrt, art;
    QDate bkVon, bkBis; ///< statement period
    QDate hkVon, hkBis; ///< heating period
    bool heizExtern = true; ///< HEIZEXTERN "N": the heating-cost statement is made here
    int rechNr = 0;         ///< OBJEKTE.RECHNR as stored
    QString rechNrStr;      ///< OBJEKTE.RECHNRSTR, the text before an invoice number
    QString ustId;          ///< OBJEKTE.USTID
    int belNr = 0;          ///< OBJEKTE.BELNR as stored (the last voucher number used)
    int levBankNr = -1;     ///< residents' direct-debit bank; -1 none
    int levBankNr2 = -1;    ///< owners' direct-debit bank; -1 none
    std::optional<int> verwNr; ///< the house's manager, when one is set
    /// Slots 1..99 (index 0 unused): 1..49 the residents' keys, 50..99 the owners' keys. `InUse`,
    /// `KKstNr` and `Summe` are left empty here: they belong to a statement run.
    std::array<AllocationKeySlot, 100> schluessel{};
    VZArten_Typ vzArtenBew; ///< the residents' payment kinds (empty in a pure owners' association)
    VZArten_Typ vzArtenEig; ///< the owners' payment kinds (empty in a pure rental house)

    [[nodiscard]] bool gueltig() const { return onr >= 0; }
    [[nodiscard]] bool istWeg() const { return hausArt != 0; }
    [[nodiscard]] bool hatMieter() const { return hausArt != 1; }
    /// The payment kinds of the side of account `knr`: the owners' above 199999, else the residents'.
    [[nodiscard]] const VZArten_Typ& vzArten(int64_t knr) const { return knr > 199999 ? vzArtenEig : vzArtenBew; }

    /// Loads house `onr`; a house that does not exist gives nullopt. Database errors reach the caller.
    [[nodiscard]] static std::optional<HausKontext> laden(db::Connection& conn, int onr);
};

/// The keys of house `nr` or, with `ausMusterKontenrahmen`, of chart template `nr` (MKRNR): each key
/// row in the slot of its number, a slot without a row empty.
[[nodiscard]] std::array<AllocationKeySlot, 100> LadeUmlageschluessel(db::Connection& conn, int nr,
                                                                      bool ausMusterKontenrahmen);
/// Marks the keys that house `onr` uses (`InUse`), clearing every other mark: by its cost accounts
/// (with their cost kind, `KKstNr`), by its heating settings when heating costs are settled here,
/// and by letting contracts with a rent guarantee (skipped on a database without letting tables).
void MarkiereBenutzteUmlageschluessel(db::Connection& conn, int onr, std::array<AllocationKeySlot, 100>& schluessel);
/// The payment kinds of house `onr` of a house kind: the first eight of each side by NR; a pure
/// owners' association has no residents' kinds, a pure rental house no owners' kinds.
void LadeVZArten(db::Connection& conn, int onr, int hausArt, VZArten_Typ& bewohner, VZArten_Typ& eigentuemer);
/// The payment kinds of house `onr` as above, its house kind read from OBJEKTE (a missing house: a
/// rental house without kinds).
void LadeVZArten(db::Connection& conn, int onr, VZArten_Typ& bewohner, VZArten_Typ& eigentuemer);

} // namespace kovaro
