#pragma once

#include "heatingcosts/exchange_import.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace kovaro::reports {
class PageSet;
}
namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

constexpr int kProtokollNr = 853;
constexpr int kVorschauDNr = 854;
constexpr int kVorschauWNr = 855;

/// The lines the protocol page prints below its title: intro, protocol lines, legend, a last empty line.
[[nodiscard]] QStringList protokollZeilen(const ProtokollBericht& bericht);
/// The printable error or warning protocol of a check.
[[nodiscard]] std::shared_ptr<reports::PageSet> ProtokollSeiten(const ProtokollBericht& bericht, const QDate& datum,
                                                                 QString* error = nullptr);

/// The sums of a staged result: costs, VAT and the VAT's percentage of the net costs ("#0.00").
struct ErgebnisSummen
{
    QString kunde;
    double kosten = 0;
    double mwst = 0;
    [[nodiscard]] QString summenText() const;
    [[nodiscard]] QString prozentText() const;
};
[[nodiscard]] ErgebnisSummen LeseErgebnisSummen(db::Connection& conn, RueckSatz art);

/// The preview of the staged D (SET_D) or W (SET_W) results, grouped by house.
[[nodiscard]] std::shared_ptr<reports::PageSet> ErgebnisVorschauSeiten(db::Connection& conn, RueckSatz art,
                                                                       const QDate& datum, QString* error = nullptr);

} // namespace kovaro::heating
