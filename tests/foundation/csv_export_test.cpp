/*
 * Exports small item models into a temporary folder and compares the written files byte for byte.
 * The fixture fills the model through setColumns and addRow, ExportCsv writes the file, and
 * exported reads it back; the scripted presenter collects the message that follows a successful
 * export. Besides the plain format, the tests fix how texts that look like formulas are defused,
 * and that a failed export throws, shows no message and leaves an older file as it was.
 */
#include "foundation/csv_export.h"
#include "foundation/db/db_value.h"
#include "foundation/money.h"
#include "foundation/text_files.h"
#include "support/scripted_presenter.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kovaro;

namespace {

class CsvExportTest : public ::testing::Test
{
protected:
    /// Columns with captions; the field names go into the header's UserRole.
    void setColumns(const QStringList& captions, const QStringList& fields)
    {
        // Both lists are read by the same index, so fields needs at least as many entries as
        // captions.
        m_model.setColumnCount(captions.size());
        for (int c = 0; c < captions.size(); ++c) {
            auto* item = new QStandardItem(captions[c]);
            item->setData(fields[c], Qt::UserRole);
            // The model takes ownership of the header item, so nothing is deleted here.
            m_model.setHorizontalHeaderItem(c, item);
        }
    }

    void addRow(const QVariantList& values)
    {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            // Stored as a variant and not as text, so that the export still sees whether a value
            // is a date, a decimal or a whole number. An invalid QVariant stands for a null field.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        m_model.appendRow(items);
    }

    QByteArray exported(const QString& name) const
    {
        QFile f(m_dir.filePath(name));
        // The marker keeps a file that was never written apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    QStandardItemModel m_model;
    // ExportCsv is not handed a presenter, yet its messages arrive here: it is enough that this
    // object lives during the call.
    test::ScriptedPresenter m_presenter;
};

} // namespace

TEST_F(CsvExportTest, EmptyModelWritesOnlyTheHeader)
{
    // The middle column does not reach the file. Its caption is an ordinary one; what sets it
    // apart is the field name in the header's UserRole.
    setColumns({QStringLiteral("Name"), QStringLiteral("Nr"), QStringLiteral("Ort")},
               {QStringLiteral("NAME"), QStringLiteral("NwQueryTNR"), QStringLiteral("ORT")});
    // The folder is given with a slash at its end here and without one in the other tests; both
    // forms must lead to the same place.
    ExportCsv(m_model, m_dir.path() + u'/', QStringLiteral("leer.csv"));
    EXPECT_EQ(exported(QStringLiteral("leer.csv")), QByteArray("\"Name\",\"Ort\"\r\n"));

    // The count is asserted first because first() on an empty list is not allowed.
    ASSERT_EQ(m_presenter.messages().size(), 1);
    const MessageRequest& m = m_presenter.messages().first();
    EXPECT_EQ(m.kind, mtInformation);
    EXPECT_EQ(m.buttons, mbOK);
    EXPECT_EQ(m.text, QStringLiteral("Die Liste wurde in die Datei ") + m_dir.filePath(QStringLiteral("leer.csv"))
                          + QStringLiteral(" exportiert und kann mit anderen Programmen (z.B. Outlook, Excel) "
                                           "weiterverarbeitet werden."));
}

TEST_F(CsvExportTest, ValuesAreFormattedByType)
{
    const QStringList captions = {QStringLiteral("Text"),  QStringLiteral("Int"),   QStringLiteral("Groß"),
                                  QStringLiteral("Dbl"),   QStringLiteral("Dec"),   QStringLiteral("Geld"),
                                  QStringLiteral("Datum"), QStringLiteral("Zeit"),  QStringLiteral("Stempel"),
                                  QStringLiteral("JN"),    QStringLiteral("Null"),  QStringLiteral("Versteckt")};
    QStringList fields;
    for (const QString& c : captions)
        fields << c.toUpper();
    setColumns(captions, fields);
    // Quotes and line breaks each become one blank, so the quote, CR and LF after Hof leave three.
    // The time loses its seconds without rounding, 07:05:59 to 07:05, and Decimal{-12345, 4} is
    // -1.2345, shown as -1,23. The time stamp and the true value both come out empty.
    addRow({QStringLiteral("Müller \"Hof\"\r\n2. OG €"), 42, QVariant::fromValue<qlonglong>(-9000000000LL), 1234.5,
            QVariant::fromValue(db::Decimal{-12345, 4}), QVariant::fromValue(Money::fromCents(123456)),
            QDate(2011, 2, 1), QTime(7, 5, 59), QDateTime(QDate(2011, 2, 1), QTime(7, 5)), true, QVariant(),
            QStringLiteral("geheim")});
    // The double nearest to 2.675 lies slightly below it, so rounding its binary value would give
    // 2,67; the export must give 2,68. Zero numbers are written as numbers, while null dates and
    // times stay empty.
    addRow({QString(), 0, 0, 2.675, QVariant::fromValue(db::Decimal{5, 0}), QVariant::fromValue(Money()), QDate(),
            QTime(), QVariant(), false, QVariant(), QString()});

    // The last argument lists the columns to leave out, counted from 0: 11 is "Versteckt", so
    // "geheim" must not appear in the file.
    ExportCsv(m_model, m_dir.path(), QStringLiteral("liste.csv"), {11});
    const QByteArray expected = encodeWindows1252(QString::fromUtf8(
        "\"Text\",\"Int\",\"Groß\",\"Dbl\",\"Dec\",\"Geld\",\"Datum\",\"Zeit\",\"Stempel\",\"JN\",\"Null\"\r\n"
        "\"Müller  Hof   2. OG €\",\"42\",\"-9000000000\",\"1234,50\",\"-1,23\",\"1234,56\",\"01.02.2011\","
        "\"07:05\",\"\",\"\",\"\"\r\n"
        "\"\",\"0\",\"0\",\"2,68\",\"5,00\",\"0,00\",\"\",\"\",\"\",\"\",\"\"\r\n"));
    EXPECT_EQ(exported(QStringLiteral("liste.csv")), expected);
    // The escape ends before the l, which is no hexadecimal digit, so this is the single byte FC.
    EXPECT_TRUE(expected.contains("M\xFCller")); // Windows-1252, not UTF-8
}

TEST_F(CsvExportTest, TextsASpreadsheetWouldEvaluateStayTexts)
{
    setColumns({QStringLiteral("Text")}, {QStringLiteral("TEXT")});
    // Each pair is the cell's text and what must stand between the quotes. A leading =, @, +, -,
    // tab or carriage return brings an apostrophe in front, but a text that is just a signed
    // number, like -12,50 or +49, stays as it is. The carriage return becomes a blank and the
    // apostrophe is still set, so cleaning must not hide the dangerous start.
    const std::pair<QString, QString> faelle[] = {
        {QStringLiteral("=1+2"), QStringLiteral("'=1+2")},
        {QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("'=cmd|' /C calc'!A0")},
        {QStringLiteral("@SUM(1+1)"), QStringLiteral("'@SUM(1+1)")},
        {QStringLiteral("+41+1"), QStringLiteral("'+41+1")},
        {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        {QStringLiteral("\r=1"), QStringLiteral("' =1")},
        {QStringLiteral("-"), QStringLiteral("'-")},
        {QStringLiteral("-12,50"), QStringLiteral("-12,50")},
        {QStringLiteral("+49"), QStringLiteral("+49")},
        {QStringLiteral("Haus 1 = Hof"), QStringLiteral("Haus 1 = Hof")},
    };
    for (const auto& [text, zelle] : faelle)
        addRow({text});
    // A real number with a minus sign needs no apostrophe.
    addRow({-5});
    ExportCsv(m_model, m_dir.path(), QStringLiteral("formeln.csv"));
    QString expected = QStringLiteral("\"Text\"\r\n");
    for (const auto& [text, zelle] : faelle)
        expected += u'"' + zelle + QStringLiteral("\"\r\n");
    expected += QStringLiteral("\"-5\"\r\n");
    EXPECT_EQ(QString::fromLatin1(exported(QStringLiteral("formeln.csv"))), expected);
}

TEST_F(CsvExportTest, CaptionsAreQuotedAndCleanedAsTheCellsAre)
{
    // A caption with a comma and quotes stays one column; one a spreadsheet would evaluate stays text.
    setColumns({QStringLiteral("Ort, \"Stadt\""), QStringLiteral("=SUMME(A1)"), QStringLiteral("Anrede "),
                QStringLiteral("Zeile\r\nzwei"), QStringLiteral("@Kürzel")},
               {QStringLiteral("ORT"), QStringLiteral("F2"), QStringLiteral("ANREDE"), QStringLiteral("F4"),
                QStringLiteral("F5")});
    addRow({QStringLiteral("Berlin"), 1, QStringLiteral("Frau"), 2, 3});
    ExportCsv(m_model, m_dir.path(), QStringLiteral("kopf.csv"));
    // The comma may stay because each caption is quoted. In the first one the blank and the
    // replaced quote make two blanks after the comma, and the closing quote leaves one at the end.
    EXPECT_EQ(exported(QStringLiteral("kopf.csv")),
              encodeWindows1252(QStringLiteral("\"Ort,  Stadt \",\"'=SUMME(A1)\",\"Anrede \",\"Zeile  zwei\",\"'@Kürzel\"\r\n"
                                               "\"Berlin\",\"1\",\"Frau\",\"2\",\"3\"\r\n")));
}

TEST_F(CsvExportTest, ReplacesAnExistingFile)
{
    setColumns({QStringLiteral("A")}, {QStringLiteral("A")});
    QFile old(m_dir.filePath(QStringLiteral("x.csv")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new one, so bytes left over from it would show up in the
    // comparison.
    old.write("a much longer old content\r\nline two\r\n");
    old.close();
    ExportCsv(m_model, m_dir.path(), QStringLiteral("x.csv"));
    EXPECT_EQ(exported(QStringLiteral("x.csv")), QByteArray("\"A\"\r\n"));
}

TEST_F(CsvExportTest, FileErrorReachesTheCallerWithoutMessage)
{
    setColumns({QStringLiteral("A")}, {QStringLiteral("A")});
    QFile blocker(m_dir.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where the folder should be, so no file can be created below it, not
    // even by root.
    EXPECT_THROW(ExportCsv(m_model, blocker.fileName(), QStringLiteral("x.csv")), FileError);
    EXPECT_TRUE(m_presenter.messages().isEmpty());
}

TEST_F(CsvExportTest, AFolderThatTakesNoNewFileLeavesTheOldFileWhole)
{
    // Root may write in spite of the permissions, so the export would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    setColumns({QStringLiteral("A")}, {QStringLiteral("A")});
    const QString ordner = m_dir.filePath(QStringLiteral("nur-lesen"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    QFile alt(ordner + QStringLiteral("/x.csv"));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("the old list\r\n");
    alt.close();
    // The file may be written, the folder takes no new one: no writing in place.
    ASSERT_TRUE(QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(ExportCsv(m_model, ordner, QStringLiteral("x.csv")), FileError);
    // The temporary folder can only be cleaned up when this one is writable again. The check above
    // is an EXPECT and not an ASSERT, so this line is reached even when it fails.
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(exported(QStringLiteral("nur-lesen/x.csv")), QByteArray("the old list\r\n"));
}
