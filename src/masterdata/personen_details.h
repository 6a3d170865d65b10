#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// The dunning state of a person's account (`KONTEN`).
struct KontoMahnStand
{
    int stufe = 0; ///< KMAHNSTUFE 0..4 ("-", "1", "2", "3", "RA")
    QDate datum;   ///< MAHNDATUM
    bool sev = false; ///< the owner's unit is under letting management (SEVKNR set)
};
[[nodiscard]] KontoMahnStand KontoMahnStandLesen(db::Connection& conn, int onr, int knr);
/// KMAHNSTUFE of the account := stufe. No commit.
void MahnstufeSchreiben(db::Connection& conn, int onr, int knr, int stufe);

/// "Zul. gemahnt: " with the date as "dd.mm.yy" (residents) or "Zuletzt gemahnt: " with the date
/// (owners); the caption alone for the empty date 30.12.1899.
[[nodiscard]] QString MahnDatumText(bool bewohner, const QDate& datum);

/// A German sort code as typed ("123 456 78" with blanks for missing digits) lacks digits: 1 to 7
/// characters, or a blank at one of the digit positions. Ten blanks (nothing typed) are complete.
[[nodiscard]] bool BlzUnvollstaendig(const QString& text);
/// Ten blanks: no sort code typed, nothing to look up.
[[nodiscard]] bool BlzLeer(const QString& text);

/// The surname marks a vacancy.
[[nodiscard]] bool IstLeerstandName(const QString& name);

/// An owner address (`EIGADR`) as column → text, empty when there is none.
[[nodiscard]] QMap<QString, QString> EigAdresseFelder(db::Connection& conn, int eignr);

/// Owner address columns → resident columns: what the owner-occupier link copies (no bank data).
[[nodiscard]] const QList<QPair<QString, QString>>& EigennutzerFelder();
/// Owner address columns → resident columns: what the import from the owner book copies.
[[nodiscard]] const QList<QPair<QString, QString>>& EigImportFelder();

/// The letting contract of the owner's unit names the new owner. No commit.
void SevertragEigentuemerSetzen(db::Connection& conn, int onr, int sevknr, int eignrAlt, int eignrNeu);

} // namespace kovaro
