#pragma once

#include "foundation/datasets/record_dataset.h"
#include "foundation/money.h"

#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

// The reserve positions of an owners' association (`RUECKPOS`): each names an addition account
// (class 1), a withdrawal account (class 19) and a liability account (class 27) of its house, and
// its money lies on reserve bank accounts (`RUECKBKT`). `KONTEN.RLPOS` carries the position's
// number on all these accounts and is empty on every other.

/// The `RLPOS` rule: empties `KONTEN.RLPOS` of every account (of house `onr`, or of all houses
/// when `onr` is -1), then gives every position of a house of kind 1 or 2 its number on that
/// house's accounts that are the position's `KZUF`, `KENTN`, `KNRP` or the `KNR` of one of its
/// reserve bank accounts. No commit.
void RuecklagenKontenZuordnen(db::Connection& conn, int onr);

/// `RueckPosIBDataSet`: one position row for editing, selected by its number (`INR`).
[[nodiscard]] RecordDataset RueckPosIBDataSet(db::Connection& conn);

/// A position as the list shows it.
struct RueckPosEintrag
{
    int nr = 0;
    QString name;
};

/// The positions of a house by number.
[[nodiscard]] QList<RueckPosEintrag> RuecklagenPositionen(db::Connection& conn, int onr);

/// Inserts a new position of house `onr` with its initial values (the table's defaults) and the
/// next number of `RUECKPOS_NR_GEN`; returns the number. No commit.
[[nodiscard]] int NeueRuecklagenPosition(db::Connection& conn, int onr);

/// Removes a position row that was posted for a new position and then cancelled. No commit.
void RuecklagenPositionVerwerfen(db::Connection& conn, int nr);

/// An entry of the account boxes: the number with five digits, a blank and the name.
struct RueckKontoEintrag
{
    int knr = 0;
    QString text;
};

/// The accounts of class `klasse` (1 additions, 19 withdrawals) of house `onr` that no other
/// position than `nr` uses as addition or withdrawal account, by number.
[[nodiscard]] QList<RueckKontoEintrag> RuecklagenKontenAuswahl(db::Connection& conn, int onr, int nr, int klasse);

/// The account number an entry of the account boxes stands for (its first five characters).
[[nodiscard]] std::optional<int> RueckKontoAusEintrag(const QString& eintrag);

/// The balance (`KBRUTTO`) of an account; zero for an empty or missing account.
[[nodiscard]] Money RuecklagenKontostand(db::Connection& conn, int onr, int knr);

/// The liability account (`KNRP`) of position `nr`; nothing when it has none.
[[nodiscard]] std::optional<int> RuecklagenPassivkonto(db::Connection& conn, int nr);

/// Whether position `nr` of house `onr` has at least one reserve bank account.
[[nodiscard]] bool HatRuecklagenBestandskonto(db::Connection& conn, int onr, int nr);

/// Whether postings of house `onr` touch the addition, withdrawal or liability account of
/// position `nr` on either side.
[[nodiscard]] bool RuecklagenPositionHatBuchungen(db::Connection& conn, int onr, int nr);

/// Deletes a position and takes its number off the house's accounts; its reserve bank accounts
/// stay. No commit.
void RuecklagenPositionLoeschen(db::Connection& conn, int onr, int nr);

} // namespace kovaro
