/*
 * Turns the choices made for a list into period texts, report type names and the values put into a
 * loaded layout. The text and type routines depend on their arguments alone. LayoutFuellung
 * collects its entries first and touches the layout only in anwenden, so it has to be filled after
 * choosing but before applying.
 */
#include "reports/listen_druck.h"

#include "foundation/format_mask.h"
#include "reports/report_layout.h"

namespace kovaro {

namespace {

// An invalid date gives an empty string, which leaves a gap in the period text rather than
// failing.
QString kurz(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString ListenZeitraumText(bool gesamt, const QString& zeitText, const QDate& von, const QDate& bis)
{
    if (gesamt)
        return QStringLiteral("Zeitraum: Gesamter Zeitraum");
    return QStringLiteral("Zeitraum: ") + zeitText + QStringLiteral(" von ") + kurz(von) + QStringLiteral(" bis ") +
           kurz(bis);
}

QString DatumsZeitraum(const QString& prefix, const QString& von, bool gesamt, const QDate& ab, const QDate& bis)
{
    if (gesamt)
        return prefix + QStringLiteral("Gesamter Zeitraum");
    // Adds no blank after `prefix` or `von`, so both must bring their own: "Buchungsdatum " and
    // "vom " give "Buchungsdatum vom 01.03.2024 bis 31.03.2024".
    return prefix + von + kurz(ab) + QStringLiteral(" bis ") + kurz(bis);
}

QPair<QString, QString> ZahlungsSaldoTexte(Money saldo, const QString& geld)
{
    // The sign is dropped because the caption carries it: -50 shows 50 with "Noch zu zahlen:", and
    // so does a zero balance with 0.
    const Money betrag = saldo < Money() ? -saldo : saldo;
    return {FormatFloat(QStringLiteral("#,##0.00 "), betrag.toDecimal()) + geld,
            saldo > Money() ? QStringLiteral("Überzahlung:") : QStringLiteral("Noch zu zahlen:")};
}

QString JournalBerichtTyp(bool nachKonten, const QString& klasse, bool doppelt)
{
    // Tested first, so `doppelt` has no effect for these classes; the match is a case-sensitive
    // part of the class text.
    if (klasse.contains(QLatin1String("Debitoren")) || klasse.contains(QLatin1String("Kreditoren")))
        return nachKonten ? QStringLiteral("JournalKontenBELDlg") : QStringLiteral("TJournalBELDlg");
    if (doppelt)
        return nachKonten ? QStringLiteral("JournalKontenDlg") : QStringLiteral("TJournalDlg");
    return nachKonten ? QStringLiteral("TJournalEinfachKontenDlg") : QStringLiteral("TJournalEinfachDlg");
}

QString OPBerichtTyp(bool nachKonten, bool alleObjekte)
{
    // Grouping by accounts wins over the choice of houses.
    if (nachKonten)
        return QStringLiteral("TOPKontenDlg");
    return alleObjekte ? QStringLiteral("TOPAlleObjDlg") : QStringLiteral("TOPDlg");
}

QString EinAusBerichtTyp(bool nachKonten, int art)
{
    if (nachKonten)
        return art == 2 ? QStringLiteral("TJournalKontenEinAusDlg") : QStringLiteral("TJournalKontenEinoderAusDlg");
    return art == 2 ? QStringLiteral("TJournalEinAusDlg") : QStringLiteral("TJournalEinoderAusDlg");
}

QString FinanzBerichtTyp(bool alleObjekte, int gruppierung)
{
    // For a single house `gruppierung` is ignored.
    if (!alleObjekte)
        return QStringLiteral("Finanzplan1");
    return gruppierung == 0 ? QStringLiteral("FinanzplanAlle") : QStringLiteral("FinanzplanBLZ");
}

// Entries run in the order they were added, so for a repeated name the later one is applied last.
// The filling itself stays unchanged and can serve another layout.
void LayoutFuellung::anwenden(reports::ReportLayout& layout) const
{
    for (const auto& [name, t] : texte)
        layout.setCaption(name, t);
    for (const auto& [name, on] : aktiv)
        layout.setEnabled(name, on);
    for (const auto& [name, feld] : felder)
        layout.setDataField(name, feld);
    for (const auto& [name, expr] : ausdruecke)
        layout.setExpression(name, expr);
}

QString Zahl2(Money betrag)
{
    return FormatFloat(QStringLiteral("#,##0.00"), betrag.toDecimal());
}

} // namespace kovaro
