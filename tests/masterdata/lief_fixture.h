#pragma once

#include "house_fixture.h"
#include "masterdata/lieferanten.h"

namespace kovaro::test {

/// The address table of a small estate (house 1): the contacts "Apotheke \"Zum Löwen\"" (all
/// houses, Köln), "Meier 100%" (house 1, notes over two lines), "Dr. Sommer" (a doctor, all
/// houses, private and business telephone) and "O'Neil" (house 1, contact person "Frau_X"); the
/// suppliers "Stadtwerke" (70000, linked to a cost account of house 1) and "Heizöl Huber" (70013).
class ContactTest : public HouseTest
{
protected:
    void SetUp() override;

    /// KNR of the row with this name (−999 when none).
    static int knr(const QString& name);
    /// Names of the list's rows under `abfrage`, in list order.
    static QStringList namen(const LiefListeAbfrage& abfrage);
    /// A new row made through the table: a supplier when `liefKnr` is set. Returns its KNR.
    static int neu(const QString& name, std::optional<int> liefKnr = std::nullopt, const QString& branche = QStringLiteral("Handwerker"));
};

} // namespace kovaro::test
