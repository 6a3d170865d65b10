// The address block and salutation of statement rows.
#include "foundation/briefanrede.h"
#include "foundation/main_dm_statements.h"
#include "statements/anschrift.h"

#include <gtest/gtest.h>

namespace kovaro {
namespace {

AnschriftZeile zwei(const QString& anrede1, const QString& brief1, const QString& anrede2, const QString& brief2,
                    const QString& name2 = QStringLiteral("Meier"))
{
    AnschriftZeile a;
    a.Name = QStringLiteral("Meier");
    a.VName = QStringLiteral("Hans");
    a.Anrede = anrede1;
    a.BriefAn = brief1;
    a.Name2 = name2;
    a.VName2 = QStringLiteral("Eva");
    a.Anrede2 = anrede2;
    a.BriefAn2 = brief2;
    a.Str = QStringLiteral("Hauptstraße 1");
    a.PLZOrt = QStringLiteral("80331 München");
    return a;
}

TEST(BuildAnschrift, TwoPersonsNameTheWomanFirstUnlessBothOrNeitherAre)
{
    const QString herr = QStringLiteral("Herr"), frau = QStringLiteral("Frau");
    const QString sgh = QStringLiteral("Sehr geehrter Herr"), sgf = QStringLiteral("Sehr geehrte Frau");
    struct Fall
    {
        const char* name;
        AnschriftZeile adr;
        const char *adr1, *adr2, *brief, *anrede;
    };
    const Fall faelle[] = {
        {"man and woman", zwei(herr, sgh, frau, sgf), "Frau Eva Meier", "Herr Hans Meier",
         "Sehr geehrte Frau Meier, sehr geehrter Herr Meier,", "Herr und Frau"},
        {"two women", zwei(frau, sgf, frau, sgf), "Frau Hans Meier", "Frau Eva Meier",
         "Sehr geehrte Frau Meier, sehr geehrte Frau Meier,", "Frau und Frau"},
        {"two men", zwei(herr, sgh, herr, sgh, QStringLiteral("Schulz")), "Herr Hans Meier", "Herr Eva Schulz",
         "Sehr geehrter Herr Meier, sehr geehrter Herr Schulz,", "Herr und Herr"},
        {"woman by her letter salutation only", zwei({}, sgh, QStringLiteral("Sehr geehrte Frau"), sgf),
         "Sehr geehrte Frau Eva Meier", "Hans Meier", "Sehr geehrte Frau Meier, sehr geehrter Herr Meier,",
         " und Sehr geehrte Frau"},
        {"second salutation built from the short one", zwei(herr, sgh, herr, {}), "Herr Hans Meier", "Herr Eva Meier",
         "Sehr geehrter Herr Meier, sehr geehrter Herr Meier,", "Herr und Herr"},
        {"second person without any salutation", zwei(herr, sgh, {}, {}), "Herr Hans Meier", "Eva Meier",
         "Sehr geehrter Herr Meier, sehr geehrte Damen und Herren,", "Herr und "},
        {"neither has a salutation", zwei({}, {}, {}, {}), "Hans Meier", "Eva Meier", "Sehr geehrte Damen und Herren,", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        NkMasterAnschrift row;
        BuildAnschrift(f.adr, row);
        EXPECT_EQ(row.ADR_1, QString::fromUtf8(f.adr1));
        EXPECT_EQ(row.ADR_2, QString::fromUtf8(f.adr2));
        EXPECT_EQ(row.BRIEF_ANREDE, QString::fromUtf8(f.brief));
        EXPECT_EQ(row.ANREDE, QString::fromUtf8(f.anrede));
        EXPECT_EQ(row.NAME, QStringLiteral("Hans Meier"));
        EXPECT_EQ(row.NAME_2, QString(QStringLiteral("Eva ") + f.adr.Name2));
        EXPECT_EQ(row.STRASSE, QStringLiteral("Hauptstraße 1"));
        EXPECT_EQ(row.PLZ_ORT, QStringLiteral("80331 München"));
    }
}

TEST(BuildAnschrift, OnePerson)
{
    AnschriftZeile a;
    a.Name = QStringLiteral("Meier");
    a.VName = QStringLiteral("Hans");
    a.Titel = QStringLiteral("Dr.");
    a.Anrede = QStringLiteral("Herr");
    a.BriefAn = QStringLiteral("Sehr geehrter Herr");
    a.VName2 = QStringLiteral("Eva"); // a second person without a name is no second person
    NkMasterAnschrift row;
    row.NAME_2 = QStringLiteral("bleibt");
    BuildAnschrift(a, row);
    EXPECT_EQ(row.ADR_1, QStringLiteral("Herr Dr."));
    EXPECT_EQ(row.ADR_2, QStringLiteral("Hans Meier"));
    EXPECT_EQ(row.ANREDE, QStringLiteral("Herr Dr."));
    EXPECT_EQ(row.NAME, QStringLiteral("Hans Meier"));
    EXPECT_EQ(row.BRIEF_ANREDE, QStringLiteral("Sehr geehrter Herr Meier,"));
    EXPECT_EQ(row.NAME_2, QStringLiteral("bleibt"));

    AnschriftZeile firma;
    firma.Name = QStringLiteral("Hausbau GmbH");
    firma.BriefAn = QStringLiteral("Sehr geehrte Damen und Herren");
    BuildAnschrift(firma, row);
    EXPECT_EQ(row.BRIEF_ANREDE, QStringLiteral("Sehr geehrte Damen und Herren,"));
    EXPECT_EQ(row.ADR_1, QString());
    EXPECT_EQ(row.ADR_2, QStringLiteral("Hausbau GmbH"));
    EXPECT_EQ(row.NAME, QStringLiteral("Hausbau GmbH"));
}

// One person's letter salutation: stored and followed by the name, or built from the short
// salutation and the title where none is stored; never a bare name.
TEST(Briefanrede, StoredOrBuiltFromSalutationTitleAndName)
{
    struct Fall
    {
        const char *briefAn, *anrede, *titel, *name, *ergebnis;
    };
    const Fall faelle[] = {
        {"Sehr geehrte Frau", "Frau", "Dr.", "Wolf", "Sehr geehrte Frau Wolf,"},
        {"", "Frau", "Dr.", "Wolf", "Sehr geehrte Frau Dr. Wolf,"},
        {"", "Herr", "", "Wolf", "Sehr geehrter Herr Wolf,"},
        {"", "Familie", "", "Wolf", "Sehr geehrte Familie Wolf,"},
        {"", "Sehr geehrte Frau", "", "Wolf", "Sehr geehrte Frau Wolf,"},
        {"  ", "", "", "Wolf", "Sehr geehrte Damen und Herren,"},
        {"", "Firma", "", "Wolf GmbH", "Sehr geehrte Damen und Herren,"},
        {"Sehr geehrte Damen und Herren", "", "", "Wolf GmbH", "Sehr geehrte Damen und Herren,"},
        {"Liebe Frau Wolf,", "Frau", "", "Wolf", "Liebe Frau Wolf,"},
        {"", "", "", "", ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Briefanrede(QString::fromUtf8(f.briefAn), QString::fromUtf8(f.anrede), QString::fromUtf8(f.titel),
                              QString::fromUtf8(f.name)),
                  QString::fromUtf8(f.ergebnis))
            << f.briefAn << "|" << f.anrede << "|" << f.name;
}

TEST(BuildAnschrift, OnePersonWithoutLetterSalutation)
{
    AnschriftZeile a;
    a.Name = QStringLiteral("Wolf");
    a.Titel = QStringLiteral("Dr.");
    a.Anrede = QStringLiteral("Frau");
    NkMasterAnschrift row;
    BuildAnschrift(a, row);
    EXPECT_EQ(row.BRIEF_ANREDE, QStringLiteral("Sehr geehrte Frau Dr. Wolf,"));
}

TEST(AltPIBQueryCalcFields, NameIsSurnameAndFirstName)
{
    EXPECT_EQ(AltPIBQueryCalcFields(QStringLiteral("Meier"), QStringLiteral("Hans")), QStringLiteral("Meier Hans"));
}

} // namespace
} // namespace kovaro
