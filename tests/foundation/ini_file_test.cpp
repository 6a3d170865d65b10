/*
 * Checks how IniFile reads and writes settings text, using real files in a temporary folder. A
 * test either lays down exact bytes and queries them through the read methods, or writes through
 * IniFile and compares the values read back or the raw bytes on disk. Together the tests fix how
 * names match, when defaults apply, which number formats are read, what layout survives an edit
 * and which encoding is written. A new fixture object, and so a new folder, is made for each test.
 */
#include "foundation/ini_file.h"
#include "foundation/text_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name = QStringLiteral("KOVA.INI")) const { return m_dir.filePath(name); }

    // Opens without text mode, so LF and CRLF reach the disk as given; the file is closed on
    // return, before an IniFile reads it. A failed open ends only this helper: ASSERT_TRUE returns
    // from the enclosing function and the test body goes on.
    void writeBytes(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase)
{
    IniFile ini(path());
    ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("AktVerwalter"), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("aktverwalter"), QString()),
              QStringLiteral("3"));
    // Differs from the stored names only in case, so it must change the existing entry. A second
    // section or key would show up in the two lists below, which keep the spelling of the first
    // write.
    ini.WriteString(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTVERWALTER"), QStringLiteral("4"));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Voreinstellungen")});
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("voreinstellungen")), QStringList{QStringLiteral("AktVerwalter=4")});
    // Umlauts fold as well.
    ini.WriteString(QStringLiteral("Zähler"), QStringLiteral("Größe"), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZÄHLER"), QStringLiteral("GRÖßE"), QStringLiteral("-")), QStringLiteral("x"));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    IniFile ini(path(QStringLiteral("nicht/da.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("def")), QStringLiteral("def"));
    // The defaults 7, true and 1.5 differ from the zero value of their type, so a reader that
    // returned zero for a missing file would fail.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("B"), true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("A"), QStringLiteral("B"), 1.5), 1.5);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("B")); // no file is made for nothing
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(ini.fileName()));

    ini.WriteInteger(QStringLiteral("Zeit_Auswahl"), QStringLiteral("Liste"), 3); // creates the folder
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zeit_Auswahl"), QStringLiteral("Liste"), 1), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zeit_Auswahl"), QStringLiteral("Andere"), 1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("zeit_auswahl"), QStringLiteral("Liste"), 1), 3);
}

TEST_F(IniFileTest, TypedValues)
{
    writeBytes("[T]\n"
               "Leer=\n"
               "Text =  mit Blanks = und Gleich  \n"
               "Quote=\"x\"\n"
               "Hex=0x1F\n"
               "Dollar=$10\n"
               "Neg=-12\n"
               "Kein=abc\n"
               "Zwei=2\n"
               "Null=0\n"
               "Komma=1,5\n"
               "Punkt=2.25\n");
    const IniFile ini(path());
    const QString t = QStringLiteral("T");
    EXPECT_EQ(ini.ReadString(t, QStringLiteral("Leer"), QStringLiteral("def")), QString()); // present but empty
    // The line is split at its first equals sign, so the second one stays in the value; blanks
    // around the name and at both ends of the value are dropped.
    EXPECT_EQ(ini.ReadString(t, QStringLiteral("Text"), QString()), QStringLiteral("mit Blanks = und Gleich"));
    EXPECT_EQ(ini.ReadString(t, QStringLiteral("Quote"), QString()), QStringLiteral("\"x\"")); // no unquoting
    // 0x and $ both mark hexadecimal: 0x1F is 1*16 + 15 = 31 and $10 is 16.
    EXPECT_EQ(ini.ReadInteger(t, QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(t, QStringLiteral("Dollar"), 0), 16);
    EXPECT_EQ(ini.ReadInteger(t, QStringLiteral("Neg"), 0), -12);
    EXPECT_EQ(ini.ReadInteger(t, QStringLiteral("Kein"), 5), 5);
    // An empty value is no number and falls back to the default, while ReadString above returned
    // it as empty text.
    EXPECT_EQ(ini.ReadInteger(t, QStringLiteral("Leer"), 5), 5);
    EXPECT_TRUE(ini.ReadBool(t, QStringLiteral("Zwei"), false));
    EXPECT_FALSE(ini.ReadBool(t, QStringLiteral("Null"), true));
    EXPECT_TRUE(ini.ReadBool(t, QStringLiteral("Kein"), true));
    EXPECT_FALSE(ini.ReadBool(t, QStringLiteral("Kein"), false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(t, QStringLiteral("Komma"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(t, QStringLiteral("Punkt"), 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(t, QStringLiteral("Kein"), 9.5), 9.5);
    EXPECT_TRUE(ini.ValueExists(t, QStringLiteral("Leer")));
    EXPECT_FALSE(ini.ValueExists(t, QStringLiteral("Fehlt")));

    IniFile w(path(QStringLiteral("w.ini")));
    w.WriteBool(t, QStringLiteral("B"), true);
    w.WriteFloat(t, QStringLiteral("F"), 0.1);
    // CR and LF each turn into one blank, hence the two blanks expected below. Left in, the break
    // would put Zeilen on a line of its own in the file.
    w.WriteString(t, QStringLiteral("S"), QStringLiteral("zwei\r\nZeilen"));
    EXPECT_EQ(w.ReadString(t, QStringLiteral("B"), QString()), QStringLiteral("1"));
    EXPECT_EQ(w.ReadString(t, QStringLiteral("F"), QString()), QStringLiteral("0.1"));
    // Compares exactly: the value is stored as the short text 0.1 and must parse back to the same
    // double.
    EXPECT_EQ(w.ReadFloat(t, QStringLiteral("F"), 0), 0.1);
    EXPECT_EQ(w.ReadString(t, QStringLiteral("S"), QString()), QStringLiteral("zwei  Zeilen"));
    EXPECT_EQ(w.ReadSection(t).size(), 3); // the line break did not make a key
}

TEST_F(IniFileTest, WritingKeepsOrderAndComments)
{
    writeBytes("; Einstellungen\r\n"
               "[Eins]\r\n"
               "a=1\r\n"
               "; zu b\r\n"
               "b=2\r\n"
               "\r\n"
               "; vor Zwei\r\n"
               "[Zwei]\r\n"
               "c=3\r\n");
    IniFile ini(path());
    ini.WriteString(QStringLiteral("eins"), QStringLiteral("B"), QStringLiteral("20"));
    // A new key goes after the section's last key, ahead of the blank line and the comment that
    // lead up to [Zwei].
    ini.WriteString(QStringLiteral("Eins"), QStringLiteral("neu"), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("Drei"), QStringLiteral("d"), QStringLiteral("4"));
    EXPECT_EQ(readBytes(), QByteArray("; Einstellungen\r\n"
                                      "[Eins]\r\n"
                                      "a=1\r\n"
                                      "; zu b\r\n"
                                      "b=20\r\n"
                                      "neu=x\r\n"
                                      "\r\n"
                                      "; vor Zwei\r\n"
                                      "[Zwei]\r\n"
                                      "c=3\r\n"
                                      "\r\n"
                                      "[Drei]\r\n"
                                      "d=4\r\n"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Eins")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("neu")}));

    ini.DeleteKey(QStringLiteral("EINS"), QStringLiteral("A"));
    // Lines belong to the section whose header precedes them. So erasing Zwei takes its header,
    // c=3 and the blank line after it, while the comment before [Zwei] counts as part of Eins and
    // stays, now directly above [Drei].
    ini.EraseSection(QStringLiteral("zwei"));
    EXPECT_EQ(readBytes(), QByteArray("; Einstellungen\r\n"
                                      "[Eins]\r\n"
                                      "; zu b\r\n"
                                      "b=20\r\n"
                                      "neu=x\r\n"
                                      "\r\n"
                                      "; vor Zwei\r\n"
                                      "[Drei]\r\n"
                                      "d=4\r\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Eins"), QStringLiteral("Drei")}));
}

TEST_F(IniFileTest, EmptySectionDoesNotCountAsExisting)
{
    writeBytes("[Leer]\n[Voll]\nk=v\n");
    const IniFile ini(path());
    // A header without keys is listed by ReadSections but not reported by SectionExists, so the
    // two cannot stand in for each other.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("leer")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("VOLL")));
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Leer"), QStringLiteral("Voll")}));
}

TEST_F(IniFileTest, ReadsWindows1252AndWritesUtf8)
{
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the e of the key would be swallowed. In Windows-1252 DF is ß, FC is ü and 80 is the euro
    // sign.
    writeBytes("[Haus]\r\nStra\xDF" "e=M\xFChlenweg 5 \x80\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("HAUS"), QStringLiteral("straße"), QString()),
              QStringLiteral("Mühlenweg 5 €"));
    ini.WriteString(QStringLiteral("Haus"), QStringLiteral("Ort"), QStringLiteral("Köln"));
    // One write converts the whole file: the line that was Windows-1252 is now UTF-8 too, so the
    // file has a single encoding. No byte order mark is expected.
    EXPECT_EQ(readBytes(), QString::fromUtf8("[Haus]\r\nStraße=Mühlenweg 5 €\r\nOrt=Köln\r\n").toUtf8());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Haus"), QStringLiteral("Straße"), QString()),
              QStringLiteral("Mühlenweg 5 €"));
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    IniFile a(path());
    // Both objects exist before the first write, so contents read once at construction and kept
    // would be out of date in the checks below.
    IniFile b(path());
    a.WriteInteger(QStringLiteral("START"), QStringLiteral("OK"), 1);
    EXPECT_EQ(b.ReadInteger(QStringLiteral("start"), QStringLiteral("ok"), 0), 1);
    b.WriteInteger(QStringLiteral("START"), QStringLiteral("OK"), 2);
    b.WriteString(QStringLiteral("Mit_Vortrag"), QStringLiteral("Vortrag"), QStringLiteral("1"));
    EXPECT_EQ(a.ReadInteger(QStringLiteral("START"), QStringLiteral("OK"), 0), 2);
    EXPECT_TRUE(a.ReadBool(QStringLiteral("Mit_Vortrag"), QStringLiteral("Vortrag"), false));
    a.EraseSection(QStringLiteral("START"));
    EXPECT_FALSE(b.ValueExists(QStringLiteral("START"), QStringLiteral("OK")));
}

TEST_F(IniFileTest, UnwritableFileThrows)
{
    writeBytes("x");
    // A path below a plain file cannot be created.
    IniFile ini(path() + QStringLiteral("/sub/a.ini"));
    // The error belongs to the write; the constructor call above stands outside EXPECT_THROW and
    // has to succeed on the same path.
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), FileError);
}

TEST_F(IniFileTest, ReplaceSectionKeepsTheOtherSections)
{
    IniFile ini(path());
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("View"), QStringLiteral("old"), QStringLiteral("gone"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2"));
    // The section is dropped with its old keys and written anew at the end under the caller's
    // spelling, so the order A, View, B becomes A, B, VIEW. The single LF becomes one blank.
    ini.ReplaceSection(QStringLiteral("VIEW"), {{QStringLiteral("k1"), QStringLiteral("v1")},
                                                {QStringLiteral("k2"), QStringLiteral("zwei\nZeilen")}});
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("view")),
              (QStringList{QStringLiteral("k1=v1"), QStringLiteral("k2=zwei Zeilen")}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("VIEW")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("y"), QString()), QStringLiteral("2"));
}
