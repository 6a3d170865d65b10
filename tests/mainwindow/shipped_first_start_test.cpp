// The first start of an installation as shipped: it brings its first manager, which the start
// lets the user complete instead of making a second one.
#include "startup_fixture.h"

#include "foundation/tvars.h"
#include "foundation/ui/passw_first_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"
#include "support/modal_driver.h"
#include "support/shipped_database.h"

#include <QLineEdit>

using namespace kovaro;
using kovaro::test::ModalDriver;
using kovaro::test::StartupTest;

namespace {

TEST_F(StartupTest, FirstStartOfTheShippedInstallationEditsItsManager)
{
    test::setShippedDatabase(true);
    installDatabase();
    test::setShippedDatabase(false);
    const int64_t shipped = 1; // the number of the manager the installation brings
    ModalDriver driver;
    driver.then<TOberflaecheNeuAltForm>([](TOberflaecheNeuAltForm& f) { f.accept(); })
        .then<TPasswFirstDlg>([](TPasswFirstDlg& d) { d.accept(); })
        .then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
            EXPECT_FALSE(d.field(QStringLiteral("VERWNAME"))->text().isEmpty()) << "the shipped manager is shown";
            d.field(QStringLiteral("VERWNAME"))->setText(QStringLiteral("Neumann"));
            d.SpeichernClick();
        });

    ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM VERWALTER")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT NR FROM VERWALTER WHERE VERWNAME = 'Neumann'")), shipped);
    EXPECT_EQ(Vars->AktVerwalter, shipped);
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[1], 0.19);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM STATUS WHERE \"FIRST\" = 'Z'")), 1);
}

} // namespace
