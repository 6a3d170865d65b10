// The file procedure of the DTAUS producers: folder, questions, the file handed over before the commit
// and named after it, rollback, cover sheets.
#include "payments_fixture.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "support/app_fixture.h"
#include "support/pdf_drucker.h"
#include "support/pdf_text.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Runs the DTAUS file procedure against a temporary folder and checks the files, the messages and
// the producer's callbacks after each outcome. The fixture stores the folder in the ini file, and
// job() builds a two-group job whose callbacks count commits and rollbacks. The finished bytes go
// to vormerken, which keeps them in the fixture, and ablegen writes them to disk after the commit.
// A test changes single parts of the job, queues answers for the expected questions and then calls
// WriteDtausFile. Since the callbacks hold a pointer to the fixture, a job must not outlive its
// test.
class DtausFileTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(target.isValid());
        // The closing slash matters because file names are appended to this text directly.
        folder = target.path() + u'/';
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyTransfers, folder);
        // The amounts expected on the cover sheets, such as 60,50 €, depend on this symbol.
        Vars->GeldSymbol = QStringLiteral("€");
    }

    DtausFileJob job()
    {
        DtausFileJob j;
        j.folderKey = kDtausKeyTransfers;
        j.isCredit = true;
        j.coverSheetQuestion = DtausCoverSheetQuestionTransfers();
        j.successSuffix = kDtausSuccessTransfers;
        j.dateDDMMYY = "150324";
        j.dateShown = QStringLiteral("15.03.2024");
        j.groups = fixtureJobGroups();
        j.commit = [this] { ++commits; };
        j.rollback = [this] { ++rollbacks; };
        // As a producer does: the file is kept with its work and written under its name only after
        // the commit.
        j.vormerken = [this](const QString& path, const QByteArray& bytes, QString*) {
            // This pair is the only link between the two callbacks: ablegen finds path and bytes
            // here, so vormerken has to run first.
            vorgemerkt = {path, bytes};
            return true;
        };
        j.ablegen = [this](QString* error) {
            QFile f(vorgemerkt.first);
            // The write is tried only if the file opens, and a short write counts as a failure
            // too, so the caller gets an error text instead of a truncated file reported as done.
            if (f.open(QIODevice::WriteOnly) && f.write(vorgemerkt.second) == vorgemerkt.second.size())
                return true;
            *error = f.errorString();
            return false;
        };
        return j;
    }

    // Hidden and system entries are listed as well, so a temporary file left behind under a hidden
    // name would also show up.
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir target;
    QString folder;
    int commits = 0;
    int rollbacks = 0;
    std::pair<QString, QByteArray> vorgemerkt;
};

TEST_F(DtausFileTest, WritesBothGroupsCommitsAndPrintsACoverSheetPerGroup)
{
    QTemporaryDir pdfs;
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT"); // to look at the printed sheets
    // With the variable set, the PDFs go to a folder that survives the test; otherwise they are
    // deleted together with pdfs.
    PdfDrucker printer(keep.isEmpty() ? pdfs.path() : keep, QStringLiteral("begleitzettel"));
    DtausFileJob j = job();
    j.printer = &printer;
    // The original function is copied into the lambda before the member is replaced. A reference
    // to the member would make the lambda call itself without end. The fields set here appear on
    // the first cover sheet only, and the file still has to match the stored bytes.
    j.groups[0].writePayments = [inner = j.groups[0].writePayments](DtausGroupWriter& w) {
        inner(w);
        w.coverSheet().bankName = QStringLiteral("Sparkasse Leipzig");
        w.coverSheet().blz = QStringLiteral("37040044");
        w.coverSheet().konto = QStringLiteral("123 456");
        w.coverSheet().holder = QStringLiteral("Hausverwaltung Müller");
        w.coverSheet().holderLine2 = DtausCoverSheet::addressLine(QStringLiteral("Marktplatz 3"), QStringLiteral("04109 Leipzig"));
    };
    messages->answer(mrYes); // cover sheets

    EXPECT_EQ(WriteDtausFile(j), DtausFileResult::Created);
    EXPECT_EQ(files(), QStringList{kDtausFileName});
    EXPECT_EQ(readBytes(folder + kDtausFileName), readBytes(paymentsData(QStringLiteral("dtaus_zwei_gruppen.bin"))));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(rollbacks, 0);
    // The question about cover sheets comes first and the success message last; the overwrite
    // question is absent because the folder was empty.
    EXPECT_EQ(messages->texts(), (QStringList{DtausCoverSheetQuestionTransfers(), folder + QStringLiteral("DTAUS1 erstellt.")}));

    ASSERT_EQ(printer.count, 2);
    const QString first = pdfText(printer.files[0]);
    for (const char* expected : {"Belegloser Datenträgeraustausch", "Datenträger Begleitzettel", "Sammel-Überweisung an:",
                                 "Sparkasse Leipzig", "Name Datenträgeraustausch-Datei:", "DTAUS1", "15.03.2024",
                                 "Anzahl der Überweisungen:", "60,50 €", "988894443", "87050561", "Absender:",
                                 "Hausverwaltung Müller", "Marktplatz 3, 04109 Leipzig", "Konto-Nummer:", "123 456",
                                 "Unterschrift:"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << "\n" << first.toStdString();
    const QString second = pdfText(printer.files[1]);
    EXPECT_TRUE(second.contains(QStringLiteral("100.000.000,04 €"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("20040060"))) << second.toStdString();
}

// Builds the sheet directly, without a job. With isCredit false the captions name a collection
// order and debits, where the transfer sheet above says "Sammel-Überweisung an:".
TEST_F(DtausFileTest, DirectDebitCoverSheetCaptions)
{
    DtausCoverSheet sheet;
    sheet.isCredit = false;
    sheet.count = 1;
    sheet.sum = Money::fromCents(5);
    const std::shared_ptr<reports::PageSet> pages = DtausCoverSheetPages(sheet);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pageCount(), 1);
    const QString pdf = target.path() + QStringLiteral("/lastschrift.pdf");
    ASSERT_TRUE(reports::PageRenderer::writePdf(*pages, pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Sammel-Einziehungsauftrag an:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Anzahl der Lastschriften:"))) << text.toStdString();
}

TEST_F(DtausFileTest, AnExistingFileIsKeptOnNo)
{
    QFile old(folder + kDtausFileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    // Answers are used up in the order of the questions, and the cover sheet question is asked
    // before the one about overwriting. Swapping these lines would go unnoticed here, but in the
    // second run below it would refuse the overwrite.
    messages->answer(mrNo); // no cover sheet
    messages->answer(mrNo); // do not overwrite

    EXPECT_EQ(WriteDtausFile(job()), DtausFileResult::Cancelled);
    EXPECT_EQ(readBytes(folder + kDtausFileName), "alt");
    EXPECT_EQ(files(), QStringList{kDtausFileName});
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(messages->saw(QStringLiteral("Datei DTAUS ist in ") + folder + QStringLiteral(" bereits vorhanden. Überschreiben?")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Vorgang abgebrochen. Klicken Sie den Schalter \"Ziel\"")));

    messages->answer(mrNo);
    messages->answer(mrYes); // overwrite
    EXPECT_EQ(WriteDtausFile(job()), DtausFileResult::Created);
    // The old three bytes are replaced completely: two groups with five payments give 2 × 128 + 5
    // × 256 + 2 × 128 = 1792 bytes.
    EXPECT_EQ(readBytes(folder + kDtausFileName).size(), 1792);
}

TEST_F(DtausFileTest, AFolderWithoutWriteRightsTakesNoFile)
{
    // Read-only even for the super-user, as which the tests may run.
    IniFile ini = kovaIni();
    ini.WriteString(kDtausIniSection, kDtausKeyTransfers, QStringLiteral("/proc/"));
    EXPECT_EQ(WriteDtausFile(job()), DtausFileResult::Cancelled);
    EXPECT_TRUE(messages->saw(QStringLiteral("Datei DTAUS kann in /proc/ nicht angelegt werden. Klicken Sie den Schalter "
                                             "\"Ziel\" und wählen Sie einen gültigen Ordner aus.")));
    // Both counters only ever grow from zero, so a sum of zero proves that neither callback ran.
    EXPECT_EQ(commits + rollbacks, 0);

    // The button "Ziel" refuses such a folder and keeps the stored one; a writable one is stored at once.
    QString offered;
    // The hook receives the stored folder as its starting point and returns the choice without a
    // closing slash. DtausFolder still returns the stored choice with one, as the comparison with
    // folder below shows.
    Vars->ChooseFolder = [&](const QString&, const QString& start) {
        offered = start;
        return QStringLiteral("/proc");
    };
    EXPECT_FALSE(ChooseDtausFolder(kDtausKeyTransfers));
    EXPECT_EQ(offered, QStringLiteral("/proc/"));
    EXPECT_TRUE(messages->saw(QStringLiteral("Sie haben keine Schreibrechte")));
    EXPECT_EQ(DtausFolder(kDtausKeyTransfers), QStringLiteral("/proc/"));
    Vars->ChooseFolder = [&](const QString&, const QString&) { return target.path(); };
    EXPECT_TRUE(ChooseDtausFolder(kDtausKeyTransfers));
    EXPECT_EQ(DtausFolder(kDtausKeyTransfers), folder);
    // The hooks capture local variables by reference, so none may stay in Vars once the test
    // returns.
    Vars->ChooseFolder = nullptr;
}

TEST_F(DtausFileTest, AFailureInTheSecondGroupLeavesNoFileAtAll)
{
    struct Case
    {
        const char* name;
        std::function<void(DtausGroupWriter&)> second;
        // Separates the two ways of failing: an unacceptable amount is reported to the user and
        // returned as Refused, while other exceptions pass through to the caller. Both need
        // exactly one rollback, no commit and no file.
        bool refused;
    };
    const Case cases[] = {
        {"database error", [](DtausGroupWriter& w) {
             // One payment is accepted before the exception, so the failure strikes a group that
             // already has content, after a complete first group.
             w.addPayment("1", "2", kDtausTextKeyTransfer, "N", "P", ".", Money::fromCents(100));
             throw std::runtime_error("update conflicts with concurrent update");
         },
         false},
        {"negative amount", [](DtausGroupWriter& w) {
             w.addPayment("1", "2", kDtausTextKeyTransfer, raw("Jörg Bauer"), "P", ".", Money::fromCents(-2500));
         },
         true},
        {"amount too large", [](DtausGroupWriter& w) {
             // 100000000000 cents have twelve digits, one more than the amount field of a record
             // can hold.
             w.addPayment("1", "2", kDtausTextKeyTransfer, raw("Jörg Bauer"), "P", ".", Money::fromCents(100000000000));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Without these resets, counts would add up, and the message
        // of the negative amount would also satisfy the check for the amount that is too large.
        commits = rollbacks = 0;
        messages->clear();
        DtausFileJob j = job();
        j.groups[1].writePayments = c.second;
        if (c.refused) {
            EXPECT_EQ(WriteDtausFile(j), DtausFileResult::Refused);
            EXPECT_TRUE(messages->saw(QStringLiteral("Die Zahlung an \"Jörg Bauer\" über"))) << messages->texts().join(u'|').toStdString();
        } else {
            EXPECT_THROW(WriteDtausFile(j), std::runtime_error);
        }
        EXPECT_EQ(files(), QStringList()) << "neither the temporary nor the final file";
        EXPECT_EQ(commits, 0);
        EXPECT_EQ(rollbacks, 1);
    }

    // A failing commit of the producer leaves no file either.
    DtausFileJob j = job();
    // The throw comes between vormerken and ablegen. As ablegen is what creates the file, an empty
    // folder shows that it is not reached after a failed commit.
    j.commit = [] { throw std::runtime_error("lock conflict"); };
    EXPECT_THROW(WriteDtausFile(j), std::runtime_error);
    EXPECT_EQ(files(), QStringList());
}

TEST_F(DtausFileTest, TheDefaultFolderLiesInThePerUserDataFolder)
{
    IniFile ini = kovaIni();
    // An empty entry stands for no choice by the user, which makes DtausFolder fall back to the
    // folder below SettingsDir.
    ini.WriteString(kDtausIniSection, kDtausKeyDebits, QString());
    const QString expected = withTrailingSlash(SettingsDir) + QStringLiteral("DTA/");
    EXPECT_EQ(DtausFolder(kDtausKeyDebits), expected);

    DtausFileJob j = job();
    j.folderKey = kDtausKeyDebits;
    j.isCredit = false;
    j.coverSheetQuestion = DtausCoverSheetQuestionDebits();
    j.successSuffix = kDtausSuccessDebits;
    j.groups.resize(1);
    EXPECT_EQ(WriteDtausFile(j), DtausFileResult::Created);
    // Bytes 5 and 6 of the first record carry the kind of file, LK for debits, so isCredit must
    // have reached the record builder.
    EXPECT_EQ(readBytes(expected + kDtausFileName).mid(5, 2), "LK");
    EXPECT_EQ(messages->texts().last(), expected + QStringLiteral("DTAUS1 wurde erstellt."));
}

} // namespace
} // namespace kovaro::test
