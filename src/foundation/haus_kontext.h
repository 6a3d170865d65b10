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
/// Filled only by `laden` and read through its accessors: a run over several houses loads one
/// context per house instead of switching the current house, and code that marks keys for a run
/// (`InUse`, `KKstNr`, `Summe`) takes its own copy of `schluessel()`. Running counters (the voucher
/// number) are held by the run that uses them (`BelegZaehler`); `belNr` is only the stored value.
/// A default-constructed context is empty (`gueltig()` false).
class HausKontext
{
public:
    HausKontext() = default;

    [[nodiscard]] int onr() const { return m_onr; }
    /// OBJEKTE.BSONST: 0 rental house, 1 owners' association, 2 both.
    [[nodiscard]] int hausArt() const { return m_hausArt; }
    /// "nnn  OBEZ OSTRASSE", the caption of the current house in the main window.
    [[nodiscard]] const QString& kurzText() const { return m_kurzText; }
    /// "<ART> nnn->OBEZ OSTRASSE, OPLZORT", the caption of lists and printouts.
    [[nodiscard]] const QString& langText() const { return m_langText; }
    [[nodiscard]] const QString& bezeichnung() const { return m_bezeichnung; }
    [[nodiscard]] const QString& strasse() const { return m_strasse; }
    [[nodiscard]] const QString& plzOrt() const { return m_plzOrt; }
    [[nodiscard]] const QString& art() const { return m_art; }
    /// The statement period.
    [[nodiscard]] const QDate& bkVon() const { return m_bkVon; }
    [[nodiscard]] const QDate& bkBis() const { return m_bkBis; }
    /// The heating period.
    [[nodiscard]] const QDate& hkVon() const { return m_hkVon; }
    [[nodiscard]] const QDate& hkBis() const { return m_hkBis; }
    /// HEIZEXTERN "N": the heating-cost statement is made here.
    [[nodiscard]] bool heizExtern() const { return m_heizExtern; }
    /// OBJEKTE.RECHNR as stored.
    [[nodiscard]] int rechNr() const { return m_rechNr; }
    /// OBJEKTE.RECHNRSTR, the text before an invoice number.
    [[nodiscard]] const QString& rechNrStr() const { return m_rechNrStr; }
    /// OBJEKTE.USTID.
    [[nodiscard]] const QString& ustId() const { return m_ustId; }
    /// OBJEKTE.BELNR as stored (the last voucher number used).
    [[nodiscard]] int belNr() const { return m_belNr; }
    /// The residents' direct-debit bank; -1 none.
    [[nodiscard]] int levBankNr() const { return m_levBankNr; }
    /// The owners' direct-debit bank; -1 none.
    [[nodiscard]] int levBankNr2() const { return m_levBankNr2; }
    /// The house's manager, when one is set.
    [[nodiscard]] std::optional<int> verwNr() const { return m_verwNr; }
    /// Slots 1..99 (index 0 unused): 1..49 the residents' keys, 50..99 the owners' keys. `InUse`,
    /// `KKstNr` and `Summe` are left empty here: they belong to a statement run.
    [[nodiscard]] const std::array<AllocationKeySlot, 100>& schluessel() const { return m_schluessel; }
    /// The residents' payment kinds (empty in a pure owners' association).
    [[nodiscard]] const VZArten_Typ& vzArtenBew() const { return m_vzArtenBew; }
    /// The owners' payment kinds (empty in a pure rental house).
    [[nodiscard]] const VZArten_Typ& vzArtenEig() const { return m_vzArtenEig; }

    [[nodiscard]] bool gueltig() const { return m_onr >= 0; }
    [[nodiscard]] bool istWeg() const { return m_hausArt != 0; }
    [[nodiscard]] bool hatMieter() const { return m_hausArt != 1; }
    /// The payment kinds of the side of account `knr`: the owners' above 199999, else the residents'.
    [[nodiscard]] const VZArten_Typ& vzArten(int64_t knr) const { return knr > 199999 ? m_vzArtenEig : m_vzArtenBew; }

    /// Loads house `onr`; a house that does not exist gives nullopt. Database errors reach the caller.
    [[nodiscard]] static std::optional<HausKontext> laden(db::Connection& conn, int onr);

private:
    int m_onr = -1;
    int m_hausArt = 0;
    QString m_kurzText, m_langText;
    QString m_bezeichnung, m_strasse, m_plzOrt, m_art;
    QDate m_bkVon, m_bkBis;
    QDate m_hkVon, m_hkBis;
    bool m_heizExtern = true;
    int m_rechNr = 0;
    QString m_rechNrStr;
    QString m_ustId;
    int m_belNr = 0;
    int m_levBankNr = -1;
    int m_levBankNr2 = -1;
    std::optional<int> m_verwNr;
    std::array<AllocationKeySlot, 100> m_schluessel{};
    VZArten_Typ m_vzArtenBew;
    VZArten_Typ m_vzArtenEig;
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
