// Names of persons in the unit picker when one part of the name is missing.
#include "unit_fixture.h"

#include "masterdata/einheit_stammdaten.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using UnitNamesTest = UnitTest;

TEST_F(UnitNamesTest, PickerShowsAFirmWithoutFirstNameByItsName)
{
    haus(73, 2);
    einheit(73, 1, QStringLiteral("EG"));
    einheit(73, 2, QStringLiteral("OG"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Hausbau GmbH', BVNAME = NULL, BNAME2 = 'Meier', BVNAME2 = NULL "
                        "WHERE ONR = 73 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = NULL, BVNAME = 'Eva', BNAME2 = NULL, BVNAME2 = 'Udo' "
                        "WHERE ONR = 73 AND KNR = 100200"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ENAME2, EVNAME2) VALUES (973, 'Wohnbau AG', NULL, NULL, 'Karl')"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 973 WHERE ONR = 73 AND KNR = 200100"));

    // Surname and first name of the current person of account `knr`, as the picker lists them.
    auto namen = [](int konto, int knr) {
        for (const BewEigZeile& z : BewEigListe(mainConn(), 73, konto, QString()))
            if (z.knr == knr)
                return QString(z.name + u'|' + z.name2).toStdString();
        return std::string("<fehlt>");
    };
    EXPECT_EQ(namen(100100, 100100), "Hausbau GmbH|Meier");
    EXPECT_EQ(namen(100100, 100200), "Eva|Udo");
    EXPECT_EQ(namen(200100, 200100), "Wohnbau AG|Karl");
}

} // namespace
} // namespace kovaro::test
