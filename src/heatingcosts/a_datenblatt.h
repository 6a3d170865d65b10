#pragma once

#include "heatingcosts/abr_firmen.h"
#include "heatingcosts/exchange_format.h"

#include <QDate>
#include <QString>

#include <memory>

namespace kovaro::reports {
class PageSet;
}
namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

/// Layouts of the A-record request.
constexpr int kADatenblattNr = 856;
constexpr int kABriefNr = 857;
constexpr int kAlleASaetzeNr = 858;

/// "A-Satz Datenblatt": the units chosen in `A_EXP`, grouped by house. Version 2.1 also states the
/// billing kind and how the results are to be sent; version 3.0 leaves both out.
[[nodiscard]] std::shared_ptr<reports::PageSet> ADatenblattSeiten(db::Connection& conn, ExchangeVersion version,
                                                                  const QDate& datum, QString* error = nullptr);

/// The subject of the A cover letter for the exchange version.
[[nodiscard]] QString ABriefBetreff(ExchangeVersion version);

/// The cover letter asking firm `firma` for the A records; the sender is the manager of house `onr`.
[[nodiscard]] std::shared_ptr<reports::PageSet> ABriefSeiten(db::Connection& conn, int onr, const AbrFirma& firma,
                                                             ExchangeVersion version, const QDate& datum,
                                                             QString* error = nullptr);

/// "Vorhandene A-Sätze": the A records taken over (`SET_A`), grouped by house.
[[nodiscard]] std::shared_ptr<reports::PageSet> AlleASaetzeSeiten(db::Connection& conn, const QDate& datum,
                                                                  QString* error = nullptr);

} // namespace kovaro::heating
