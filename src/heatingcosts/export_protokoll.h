#pragma once

#include "heatingcosts/abr_firmen.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kovaro {
class MemoryDataset;
namespace db {
class Connection;
}
namespace reports {
class PageSet;
}
} // namespace kovaro

namespace kovaro::heating {

/// Layouts of the export printouts.
constexpr int kKontrolllisteKostenNr = 850;
constexpr int kKontrolllisteNutzerNr = 851;
constexpr int kAnschreibenKostenNr = 852;

/// One row of `HK_KOSTEN` as the cost page and the control list show it.
struct KostenZeile
{
    int iheizext = 0;
    int kostenschluessel = 0;
    QString kostenart;
    QString kontoStr;
    QDate rechnungsdatum;
    double betrag = 0;
    double mwst = 0;
    std::optional<double> menge;
    QString waehrung;
    int hdart = 0;
    double hdbetrag = 0;
};
/// The house's cost rows of one kind (all kinds for 0), by key and date.
[[nodiscard]] QList<KostenZeile> LadeKostenZeilen(db::Connection& conn, int onr, int iheizext = 0);

/// One row of `HK_WOHN`.
struct NutzerZeile
{
    int enr = 0;
    QDate wohnVon;
    QDate wohnBis;
    QString abrfirmaId;
    QString ebez;
    QString name;
    QString vname;
    std::optional<double> qm;
    std::optional<double> qmWarmw;
    bool mwstAusw = false;
};
/// The house's users by unit, start and end.
[[nodiscard]] QList<NutzerZeile> LadeNutzerZeilen(db::Connection& conn, int onr);

/// One stock line of the cost control list ("Anfangsbestand:" 1.500,000 Liter am 01.01.2025).
struct Bestandszeile
{
    QString caption; ///< empty when the line is not printed
    QString menge;
    QString betrag;
    QString datum;
};
/// The line for a stock: nothing without a stock above 0; the amount only when above 0.
[[nodiscard]] Bestandszeile bestandszeile(const QString& caption, std::optional<double> bestand,
                                          std::optional<double> betrag, const QDate& datum, int brennstoffart,
                                          const QString& rueckgabeWaehrung);
/// The fuel text of the control list (its own table; "Schweres Erdgas in GJ" for other codes).
[[nodiscard]] QString kontrolllisteBrennstoff(int code);
/// The unit of the stock lines (" Liter", " KG" …; empty for other codes).
[[nodiscard]] QString kontrolllisteEinheit(int code);

/// The rows of the cost control list for the houses given (one group per house with fuel data).
void KontrolllisteKostenDaten(db::Connection& conn, const QList<int>& houses, MemoryDataset& out);
/// The rows of the user control list.
void KontrolllisteNutzerDaten(db::Connection& conn, const QList<int>& houses, MemoryDataset& out);

/// The pages of a control list (`kosten` or users) for the houses, in list order; nullptr with
/// `error` set when the layout cannot be made.
[[nodiscard]] std::shared_ptr<reports::PageSet> KontrolllisteSeiten(db::Connection& conn, bool kosten,
                                                                    const QList<int>& houses, QString* error);

/// The sender block of a letter from the manager of house `onr`: firm, street, town, name, then
/// "Tel.: ", "Fax: " and "Mail: " lines, each empty when its value is blank; empty when the house
/// has no manager.
[[nodiscard]] QStringList AbsenderZeilen(db::Connection& conn, int onr);

/// The text of the shipped print layout `nr`; empty with "Das Formular <nr> fehlt." in `error`.
[[nodiscard]] QString FormularText(int nr, QString* error);

/// The cover letter for the diskettes: sender from the manager of house `onr`, recipient `firma`.
[[nodiscard]] std::shared_ptr<reports::PageSet> AnschreibenKostenSeiten(db::Connection& conn, int onr,
                                                                        const AbrFirma& firma, const QDate& datum,
                                                                        QString* error);

} // namespace kovaro::heating
