#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kovaro {

namespace reports {
class ReportLayout;
}

// What the lists page prints: the report kind of each list and what a loaded layout gets by
// component name. The page gathers its labels; these routines decide.

/// "Zeitraum: Gesamter Zeitraum" or "Zeitraum: <kind> von dd.MM.yyyy bis dd.MM.yyyy".
[[nodiscard]] QString ListenZeitraumText(bool gesamt, const QString& zeitText, const QDate& von, const QDate& bis);
/// The journals' and open items' period: `prefix` + "Gesamter Zeitraum" or `prefix` + `von` +
/// from + " bis " + to ("Buchungsdatum ", "von " / "vom ").
[[nodiscard]] QString DatumsZeitraum(const QString& prefix, const QString& von, bool gesamt, const QDate& ab,
                                     const QDate& bis);

/// The payment overview's balance row: the amount without sign with the currency (ERG3)
/// and "Überzahlung:" above 0, else "Noch zu zahlen:" (ERG4).
[[nodiscard]] QPair<QString, QString> ZahlungsSaldoTexte(Money saldo, const QString& geld);

/// Journal (2) and postings by account (3): the open-item classes, the double-entry and the simple view.
[[nodiscard]] QString JournalBerichtTyp(bool nachKonten, const QString& klasse, bool doppelt);
/// Open items: grouped by accounts, all houses, one house.
[[nodiscard]] QString OPBerichtTyp(bool nachKonten, bool alleObjekte);
/// Cash-basis journal: `art` 0 income, 1 expenses, 2 both.
[[nodiscard]] QString EinAusBerichtTyp(bool nachKonten, int art);
/// Financial status: one house, all houses by sort code or ungrouped (`gruppierung` 1, 2), by house (0).
[[nodiscard]] QString FinanzBerichtTyp(bool alleObjekte, int gruppierung);
/// Single statements: owner accounts lie above 199999.
[[nodiscard]] inline QString EinzelkontoBerichtTyp(int knr)
{
    return knr > 199999 ? QStringLiteral("TEEinzKtoDlg") : QStringLiteral("TBEinzKtoDlg");
}

/// What a loaded layout gets by component name; a name the layout lacks is skipped.
struct LayoutFuellung
{
    QList<QPair<QString, QString>> texte;
    QList<QPair<QString, bool>> aktiv;
    QList<QPair<QString, QString>> felder;      ///< element -> data field
    QList<QPair<QString, QString>> ausdruecke;  ///< element -> expression

    void text(const QString& name, const QString& t) { texte.append({name, t}); }
    void an(const QString& name, bool on) { aktiv.append({name, on}); }
    void anwenden(reports::ReportLayout& layout) const;
};

/// "#,##0.00" of an amount.
[[nodiscard]] QString Zahl2(Money betrag);

} // namespace kovaro
