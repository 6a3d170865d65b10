/*
 * Turns numbered kinds of period into pairs of dates, remembers the chosen kind per list in an INI
 * file and shows the dates in edit fields. SetZeitraum writes the two texts and also ZeitraumVon
 * and ZeitraumBis in the shared Vars object; FreiVon and FreiBis hold the period entered by hand,
 * which kind 7 uses. The table of kinds passes its own "today", so its results do not depend on
 * the clock.
 */
#include "foundation/date_routines.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/period_edits.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>

using namespace kovaro;

class TVarsPeriodsTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        kovaro::test::execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BKVON, BKBIS) VALUES "
                                                         "(3, 'Haus 3', '2010-07-01', '2011-06-30')"));
        // House 4 gets no BKVON and BKBIS, for the case of a house without a statement period.
        kovaro::test::execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (4, 'Ohne Zeitraum')"));
        mainConn().commitRetaining();
    }
    void SetUp() override
    {
        AppTest::SetUp();
        // Kinds written by an earlier test would otherwise be read back; KindIsRememberedPerList
        // starts by expecting that nothing is stored.
        QFile::remove(iniPath(ini::KovaIni));
    }
    // Day first, in the order of the texts the tests compare with.
    static QDate d(int day, int month, int year) { return QDate(year, month, day); }
};

TEST_F(TVarsPeriodsTest, KindsGiveTheirDates)
{
    Vars->FreiVon = QDateTime(d(3, 4, 2005), QTime(0, 0));
    Vars->FreiBis = QDateTime(d(5, 6, 2005), QTime(0, 0));
    // The kind that means the whole period is a parameter and is compared first: with wholeKind 3,
    // kind 3 gives 1753 to 9999 instead of the previous year. Lengths are counted back from today,
    // so 10.03.2012 less 30 days is 09.02.2012 because that February has 29 days, and a year
    // before 29.02.2012 is 28.02.2011. A house without a period yields 30.12.1899.
    struct Case
    {
        const char* name;
        int kind;
        int wholeKind;
        int onr;
        QDate today;
        const char* von;
        const char* bis;
    } cases[] = {
        {"current month", 0, 8, 0, d(31, 1, 2011), "01.01.2011", "31.01.2011"},
        {"-1 is the current month", -1, 8, 0, d(15, 2, 2012), "01.02.2012", "29.02.2012"},
        {"current year", 1, 8, 0, d(15, 6, 2011), "01.01.2011", "31.12.2011"},
        {"previous month", 2, 8, 0, d(31, 3, 2011), "01.02.2011", "28.02.2011"},
        {"previous month in January", 2, 8, 0, d(15, 1, 2011), "01.12.2010", "31.12.2010"},
        {"previous year", 3, 8, 0, d(15, 1, 2011), "01.01.2010", "31.12.2010"},
        {"statement period of the house", 4, 8, 3, d(15, 1, 2011), "01.07.2010", "30.06.2011"},
        {"house without a period", 4, 8, 4, d(15, 1, 2011), "30.12.1899", "30.12.1899"},
        {"last 30 days", 5, 8, 0, d(10, 3, 2012), "09.02.2012", "10.03.2012"},
        {"last 12 months from a leap day", 6, 8, 0, d(29, 2, 2012), "28.02.2011", "29.02.2012"},
        {"entered period", 7, 8, 0, d(1, 1, 2011), "03.04.2005", "05.06.2005"},
        {"whole period", 8, 8, 0, d(1, 1, 2011), "1.1.1753", "31.12.9999"},
        {"another whole kind", 3, 3, 0, d(1, 1, 2011), "1.1.1753", "31.12.9999"},
        {"today", 9, 8, 0, d(31, 12, 2011), "31.12.2011", "31.12.2011"},
        {"tomorrow", 10, 8, 0, d(31, 12, 2011), "01.01.2012", "01.01.2012"},
        {"next two weeks", 11, 8, 0, d(20, 12, 2011), "20.12.2011", "03.01.2012"},
        {"8 without being the whole kind keeps the texts", 8, 99, 0, d(1, 1, 2011), "02.02.2002", "03.03.2003"},
        {"unknown kind keeps the texts", 12, 8, 0, d(1, 1, 2011), "02.02.2002", "03.03.2003"},
    };
    for (const auto& c : cases) {
        // Valid dates that no kind produces, so the cases that keep the texts can be recognised.
        QString von = QStringLiteral("02.02.2002"), bis = QStringLiteral("03.03.2003");
        Vars->SetZeitraum(c.kind, von, c.wholeKind, c.onr, bis, c.today);
        EXPECT_EQ(von, QString::fromLatin1(c.von)) << c.name;
        EXPECT_EQ(bis, QString::fromLatin1(c.bis)) << c.name;
        // The period in Vars follows the texts even when the kind leaves them alone, so the texts
        // passed in are input too and have to be readable dates.
        EXPECT_EQ(Vars->ZeitraumVon.date(), *TextToDate(von)) << c.name;
        EXPECT_EQ(Vars->ZeitraumBis.date(), *TextToDate(bis)) << c.name;
    }
    // Nine names cover kinds 0 to 8; kinds 9 to 11 work in SetZeitraum but have no entry here.
    EXPECT_EQ(Vars->ZeitraumArten.size(), 9);
    EXPECT_EQ(Vars->ZeitraumArten.at(4), QStringLiteral("Abrechnungszeitraum"));

    // A house that does not exist gives no dates; the current period stays.
    QString von, bis;
    // Puts a known period into Vars, May 2011, so that the failing call after it can be seen to
    // change nothing.
    Vars->SetZeitraum(0, von, 8, 0, bis, d(5, 5, 2011));
    EXPECT_THROW(Vars->SetZeitraum(4, von, 8, 555, bis, d(5, 5, 2011)), ConversionError);
    EXPECT_EQ(Vars->ZeitraumVon.date(), d(1, 5, 2011));
}

TEST_F(TVarsPeriodsTest, KindIsRememberedPerList)
{
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("TAltPListDlg")), 1); // nothing stored
    IniFile ini(iniPath(ini::KovaIni));
    // A stored -1 is read as kind 0, the current month.
    ini.WriteInteger(QStringLiteral("Zeit_Auswahl"), QStringLiteral("1"), -1);
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("1")), 0);

    Vars->ZeitraumVon = QDateTime(d(1, 2, 2010), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(d(28, 2, 2010), QTime(0, 0));
    // Writing kind 7 also stores the current ZeitraumVon and ZeitraumBis as the free period.
    Vars->WriteZeitraumArt(QStringLiteral("TAltPListDlg"), 7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Zeit_Auswahl"), QStringLiteral("FreiVon"), QString()),
              QStringLiteral("01.02.2010"));
    // Emptied so that the dates checked next can only come from the file.
    Vars->ZeitraumVon = Vars->ZeitraumBis = QDateTime();
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("TAltPListDlg")), 7);
    EXPECT_EQ(Vars->ZeitraumVon.date(), d(1, 2, 2010));
    EXPECT_EQ(Vars->ZeitraumBis.date(), d(28, 2, 2010));
    EXPECT_EQ(Vars->FreiBis.date(), d(28, 2, 2010)); // the free period is shared by all lists

    // There is no 31 February. One unreadable end is enough to set both ends to today, although
    // FreiBis still holds a good date; the kind itself stays 7.
    ini.WriteString(QStringLiteral("Zeit_Auswahl"), QStringLiteral("FreiVon"), QStringLiteral("31.02.2010"));
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("TAltPListDlg")), 7);
    EXPECT_EQ(Vars->ZeitraumVon.date(), QDate::currentDate());
    EXPECT_EQ(Vars->ZeitraumBis.date(), QDate::currentDate());

    Vars->WriteZeitraumArt(QStringLiteral("Andere"), 3); // other kinds leave the free period alone
    EXPECT_EQ(ini.ReadString(QStringLiteral("Zeit_Auswahl"), QStringLiteral("FreiVon"), QString()),
              QStringLiteral("31.02.2010"));
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("Andere")), 3);
}

TEST_F(TVarsPeriodsTest, DateEditsShowThePeriod)
{
    QDateEdit von, bis;
    QLabel label;
    QString vonText, bisText;
    // Mind the argument order: the field for the end comes before the one for the start.
    SetZeitraumDateEdit(*Vars, 4, vonText, 8, &bis, &von, 3, bisText);
    EXPECT_EQ(von.date(), d(1, 7, 2010));
    EXPECT_EQ(bis.date(), d(30, 6, 2011));
    SetZeitraumDateEdit(*Vars, 8, vonText, 8, &bis, &von, 3, bisText);
    EXPECT_EQ(von.date(), d(1, 1, 1753));
    EXPECT_EQ(bis.date(), d(31, 12, 9999));

    // For the whole period the fields and the label are hidden, for kind 7 they come back. The
    // second label may be null.
    ShowZeitraumEdits(8, &von, &label, nullptr, &bis);
    EXPECT_TRUE(von.isHidden());
    EXPECT_TRUE(label.isHidden());
    ShowZeitraumEdits(7, &von, &label, nullptr, &bis);
    EXPECT_FALSE(bis.isHidden());
    EXPECT_FALSE(label.isHidden());
}
