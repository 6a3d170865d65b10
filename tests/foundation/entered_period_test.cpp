// The entered period (kind 7) before any date was entered in this session.
#include "foundation/date_routines.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"

using namespace kovaro;

namespace {

using EnteredPeriodTest = kovaro::test::AppTest;

TEST_F(EnteredPeriodTest, WithoutEnteredDatesTheEnteredPeriodIsTodaysMonth)
{
    struct Fall
    {
        const char* name;
        QDateTime freiVon, freiBis;
    };
    const QDateTime gesetzt(QDate(2005, 4, 3), QTime(0, 0));
    const Fall faelle[] = {
        {"neither date", {}, {}},
        {"only the start", gesetzt, {}},
        {"only the end", {}, gesetzt},
    };
    for (const Fall& f : faelle) {
        Vars->FreiVon = f.freiVon;
        Vars->FreiBis = f.freiBis;
        QString von, bis;
        EXPECT_NO_THROW(Vars->SetZeitraum(7, von, 8, 0, bis, QDate(2012, 2, 15))) << f.name;
        EXPECT_EQ(von, QStringLiteral("01.02.2012")) << f.name;
        EXPECT_EQ(bis, QStringLiteral("29.02.2012")) << f.name;
        EXPECT_EQ(Vars->ZeitraumVon.date(), QDate(2012, 2, 1)) << f.name;
        EXPECT_EQ(Vars->ZeitraumBis.date(), QDate(2012, 2, 29)) << f.name;
        // The month becomes the entered period, so the next switch to kind 7 keeps it.
        EXPECT_EQ(Vars->FreiVon.date(), QDate(2012, 2, 1)) << f.name;
        EXPECT_EQ(Vars->FreiBis.date(), QDate(2012, 2, 29)) << f.name;
    }
}

} // namespace
