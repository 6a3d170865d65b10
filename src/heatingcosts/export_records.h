#pragma once

#include "heatingcosts/exchange_format.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro::heating {

/// The house's fuel data as the review stored it (`SET_B`), with the firm's customer number.
struct BSatzDaten
{
    qint64 kundennr = 0;
    QString ordnungsbegriff; ///< the property key: the first nine characters of a unit key
    QDate abrVon, abrBis;
    QString rueckgabeWaehrung;
    int brennstoffart = 0;
    std::optional<double> anfangsbestand, endbestand, anfangsbetrag, endbetrag;
    QDate anfangsdatum, enddatum;
};

/// One cost item (`HK_KOSTEN`).
struct KSatzDaten
{
    int kostenschluessel = 0;
    QString kostenart;
    QString kennzeichen;
    QDate rechnungsdatum;
    Money betrag; ///< gross
    Money mwst;   ///< VAT contained in the gross amount
    std::optional<double> menge;
    QString waehrung;
    int hdart = 0;
    Money hdbetrag;
};

/// One user: one occupancy period of a unit the firm knows (`HK_WOHN` joined with `SET_A`).
struct MSatzDaten
{
    QString ordnungsbegriff; ///< the unit key
    QString abrfirmaId;
    QString name, vname;
    QDate wohnVon, wohnBis;
    double qm = 0;
    double qmWarmw = 0;
    QString mwstAusw;
};

/// What the house's records share: customer number, property key (B, K, L) and the house's street
/// and postal code with town as the firm registered them.
struct HausKopf
{
    qint64 kundennr = 0;
    QString ordnungsbegriff;
    QDate abrVon, abrBis;
    QString strasse;
    QString plzOrt; ///< "12345 Town"
};

/// A record that does not have its version's length (a key stored shorter than its field): the
/// export stops.
class WrongRecordLength : public std::runtime_error
{
public:
    WrongRecordLength(QString record, int length, int expected);
    [[nodiscard]] const QString& record() const { return m_record; }

private:
    QString m_record;
};

// Each builder returns the house's records in file order; a value too long for its field throws
// FieldTooLong, a record of the wrong length WrongRecordLength.

/// 3.0: one B record; 2.1: B1 and B2.
[[nodiscard]] QStringList BSaetze(const BSatzDaten& b, ExchangeVersion version);
[[nodiscard]] QString KSatz(const HausKopf& house, const KSatzDaten& k, ExchangeVersion version);
/// 3.0: one M record; 2.1: M1, M2, M3.
[[nodiscard]] QStringList MSaetze(const HausKopf& house, const MSatzDaten& m, ExchangeVersion version);
[[nodiscard]] QString LSatz(const HausKopf& house, ExchangeVersion version);

} // namespace kovaro::heating
