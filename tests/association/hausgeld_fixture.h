#pragma once

#include "wipl_fixture.h"

#include "association/geld_anpassung.h"

#include <QStringList>

#include <memory>

namespace kovaro::test {

/// A mixed house (owners and residents) of WiplTest with its units, their current owner and
/// resident, the payment kinds "Miete" (residents 1), "Hausgeld" (owners 1, quarterly) and, for the
/// residents, "Betriebskosten" (2, class 11) and "Heizkosten" (3, class 12); proposals are added by
/// each test.
class HausgeldTest : public WiplTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Unit `enr` with owner and resident; the owner's address has bank data when `bank`.
    void einheit(int enr, const char* eigentuemer, const char* bewohner, bool bank = true);
    /// A payment kind of the residents (class below 15) or owners.
    void zahlungsart(const char* bez, int klasse, int knr);
    /// A proposal of the last run.
    void vorschlag(int knr, int art, const char* betrag, const char* status = "N");
    /// The current amount of payment column `spalte` and its date.
    void zahlung(int knr, int spalte, const char* betrag, QDate datum = QDate(2024, 1, 1));

    static int eigKnr(int enr) { return 200000 + 100 * enr; }
    static int bewKnr(int enr) { return 100000 + 100 * enr; }

    /// The target postings of the house as "account amount text".
    [[nodiscard]] QStringList sollstellungen() const;
    /// The transfer orders of the house as "account amount purpose".
    [[nodiscard]] QStringList ueberweisungen() const;
    /// "STATUS|SOLLGEST" of a proposal.
    [[nodiscard]] QString zeile(int knr, int art) const;
    /// "Zn ZAn ZDATUMn ZADATUMn" of a person's column (dates ISO).
    [[nodiscard]] QString spalte(int knr, int n) const;

    geldanpassung::Vorgaben vorgaben(int modus) const;
    geldanpassung::Ergebnis anpassen(const geldanpassung::Vorgaben& v, std::vector<geldanpassung::ZeilenSchluessel> markiert = {});

    std::unique_ptr<geldanpassung::GeldAnpassung> kern;
    static inline const QDate kHeute = QDate::currentDate();
};

} // namespace kovaro::test
