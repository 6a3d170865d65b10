/*
 * Checks what leaves the program when mail goes through an installed mail program, and how
 * messages, sender names, address lists and calendar entries are built. The fixture installs a
 * launcher that records its arguments, so a test calls SendMail and then compares two traces: the
 * recorded command lines and the .eml files in the outbox folder. Flags in the fixture simulate a
 * PC without a mail program and a launcher that fails. The plain MailMessage tests need no fixture
 * and call the address and encoding functions directly. The calendar tests read the written file
 * back with libical, or look at the file handed to the launcher and the messages shown.
 */
#include "mail_fixture.h"

#include "documents/ical_writer.h"
#include "documents/mail_message.h"
#include "documents/mail_versand.h"
#include "foundation/kalender_programm.h"
#include "foundation/mail_address.h"
#include "foundation/settings.h"

#include <libical/ical.h>

#include <chrono>
#include <filesystem>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>

namespace kovaro::test {
namespace {

/// The mail program's mode with a launcher that records instead of starting anything.
class MailClientTest : public MailTest
{
protected:
    // Switches the settings to the mail program's mode and replaces the services. Both lambdas
    // capture the fixture and read its flags when called, so a test can still change
    // clientInstalled or launcherStarts after this has run.
    void SetUp() override
    {
        // The base set-up has to come first: the lines below write through vars, which this class
        // does not create itself.
        MailTest::SetUp();
        vars->MailOutlook = true;
        vars->VerwMail = QStringLiteral("verwaltung@example.org");
        vars->MailClientVorhanden = [this] { return clientInstalled; };
        // Program and arguments are recorded as one list, so index 0 is the program and the
        // arguments start at index 1. A launch is recorded even when launcherStarts makes it
        // report failure.
        installMailVersand(*vars, MailVersandDienste{{}, [this](const QString& program, const QStringList& args) {
                                                         started << (QStringList{program} + args);
                                                         return launcherStarts;
                                                     }});
    }

    // Full paths of the .eml files, sorted by name. The folder with the attachment copies lies in
    // the same place but is left out, as only files are listed. A folder that does not exist gives
    // an empty list.
    [[nodiscard]] QStringList outbox() const
    {
        QStringList paths;
        const QDir dir(MailVersand::postausgang());
        for (const QString& name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
            paths << dir.filePath(name);
        return paths;
    }

    bool clientInstalled = true;
    bool launcherStarts = true;
    // One entry per launch, in the order of the launches.
    QList<QStringList> started;
};

// Follows two letters from SendMail to the command line, the attachment copies and the files in
// the outbox. Name, subject and body carry umlauts, blanks, a line break, quotes and shell
// characters, so that a missing encoding step shows up in one of the comparisons.
TEST_F(MailClientTest, EachRecipientIsWrittenAsUnsentMessageAndHandedOverWithoutShell)
{
    const QString pdf = file(QStringLiteral("Brief Müller.pdf"), "%PDF-1.4 x");
    // The line break would start a header of its own if it reached the message. It is expected to
    // vanish, which joins the two halves to "MärzX-Evil: 1" in the address as well as in the file.
    const QString subject = QStringLiteral("Mahnung für März\nX-Evil: 1");
    const QString body = QStringLiteral("Guten Tag,\n\"bitte\" $(zahlen) ; `heute`.");
    ASSERT_TRUE(vars->SendMail(subject, body, 2, 1, {pdf},
                               {QStringLiteral("a@example.org"), QStringLiteral("b@example.org, c@example.org")}))
        << qPrintable(vars->SmtpStatusListe.join(u'\n'));

    // Three addresses but two launches: an entry of the recipient list makes one message, and the
    // comma-separated addresses inside it share that message.
    ASSERT_EQ(started.size(), 2);
    // The program builds the mailto: address itself, every part percent-encoded; the attachments
    // are the only other arguments.
    const QString query = QStringLiteral("?subject=Mahnung%20f%C3%BCr%20M%C3%A4rzX-Evil%3A%201"
                                         "&body=Guten%20Tag%2C%0D%0A%22bitte%22%20%24%28zahlen%29%20%3B%20%60heute%60.");
    // The mail program gets a copy of its own of each attachment, one folder per message, in the
    // outbox: the caller's file may be gone or hold the next letter when it reads it.
    ASSERT_EQ(started[0].size(), 5);
    // Five elements: program, two options, the path of the copy at index 3 and the mailto: address
    // at index 4. The checks below rely on these positions.
    EXPECT_EQ(started[0].mid(0, 3), (QStringList{QStringLiteral("xdg-email"), QStringLiteral("--utf8"), QStringLiteral("--attach")}));
    EXPECT_EQ(started[0][4], QStringLiteral("mailto:a@example.org") + query);
    // The comma between the two addresses stays as it is and the blank after it is dropped, while
    // commas in the body are encoded as %2C.
    EXPECT_EQ(started[1].last(), QStringLiteral("mailto:b@example.org,c@example.org") + query);
    const QString kopie1 = started[0][3], kopie2 = started[1][3];
    EXPECT_NE(kopie1, pdf);
    // The copies keep the original file name, so two letters with the same attachment would
    // collide if they shared a folder.
    EXPECT_NE(QFileInfo(kopie1).absolutePath(), QFileInfo(kopie2).absolutePath());
    EXPECT_TRUE(kopie1.startsWith(MailVersand::postausgang() + QStringLiteral("Anhaenge/"))) << qPrintable(kopie1);
    EXPECT_EQ(QFileInfo(kopie1).fileName(), QStringLiteral("Brief Müller.pdf"));
    EXPECT_EQ(QFileInfo(QFileInfo(kopie1).absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // With the original gone, reading the second copy proves that it holds the content itself and
    // is no link to the caller's file.
    QFile::remove(pdf);
    QFile k(kopie2);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("%PDF-1.4 x"));

    const QStringList files = outbox();
    ASSERT_EQ(files.size(), 2);
    // Whole letters with attachments and bank details: for the user's eyes only.
    const auto rechte = [](const QString& pfad) { return int(QFileInfo(pfad).permissions()) & 0x7077; }; // owner, group, other
    // Qt keeps one hex digit per class of user, with 4 for read, 2 for write and 1 for execute.
    // 0x7000 is therefore full access for the owner alone, and 0x6000 below is read and write
    // without execute. The mask 0x7077 leaves out the digit for the current user, which would
    // repeat the owner's rights.
    EXPECT_EQ(rechte(MailVersand::postausgang()), 0x7000);
    for (const QString& eml : files)
        EXPECT_EQ(rechte(eml), 0x6000) << eml.toStdString();
    // The first file by name is taken for the first letter, so the file names have to sort in the
    // order of sending.
    QFile f(files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray eml = f.readAll();
    EXPECT_TRUE(eml.contains("\r\nX-Unsent: 1\r\n"));
    // Also fixes the order of the headers: From opens the message and To follows directly.
    EXPECT_TRUE(eml.startsWith("From: verwaltung@example.org\r\nTo: a@example.org\r\n"));
    EXPECT_TRUE(eml.contains(QByteArray("Subject: =?UTF-8?B?" + QStringLiteral("Mahnung für MärzX-Evil: 1").toUtf8().toBase64() + "?=")));
    EXPECT_FALSE(eml.contains("\r\nX-Evil"));
    EXPECT_TRUE(eml.contains("filename*=UTF-8''Brief%20M%C3%BCller.pdf"));
    EXPECT_TRUE(eml.contains(QByteArray("%PDF-1.4 x").toBase64()));
    // Line breaks become CRLF before the encoding. Only the first 40 characters are compared,
    // because base64 in a mail is wrapped into lines and a longer piece could run across a break.
    EXPECT_TRUE(eml.contains(body.toUtf8().replace("\n", "\r\n").toBase64().left(40)));
}

// Sends the same file twice, makes the first copy look old and installs the mail service again,
// which does the clearing up.
TEST_F(MailClientTest, HandedOverAttachmentsAreRemovedOnALaterStartAfterSomeDays)
{
    const QString pdf = file(QStringLiteral("Brief.pdf"), "%PDF-1.4 x");
    ASSERT_TRUE(vars->SendMail(QStringLiteral("Alt"), {}, 1, 1, {pdf}, {QStringLiteral("a@example.org")}));
    ASSERT_TRUE(vars->SendMail(QStringLiteral("Neu"), {}, 1, 1, {pdf}, {QStringLiteral("a@example.org")}));
    ASSERT_EQ(started.size(), 2);
    const QString alt = QFileInfo(started[0][3]).absolutePath();
    const QString neu = QFileInfo(started[1][3]).absolutePath();
    const std::filesystem::path ordner(alt.toStdString());
    // Sets the folder's own time back, not that of the file in it, to one day beyond the retention
    // period. It has to happen after the sending, since creating a file in a folder renews the
    // folder's time.
    std::filesystem::last_write_time(ordner, std::filesystem::last_write_time(ordner) - std::chrono::hours(24 * (kAnhangAufbewahrungTage + 1)));
    // The next start of the program.
    installMailVersand(*vars, MailVersandDienste{});
    EXPECT_FALSE(QFileInfo::exists(alt));
    EXPECT_TRUE(QFileInfo::exists(started[1][3]));
    EXPECT_TRUE(QFileInfo::exists(neu));
}

// An address that brings its own parameters could add attachments or recipients to the mailto:
// address. Such an entry must fail before a file is written or a program started.
TEST_F(MailClientTest, AddressesCarryingUrlPartsNeverReachTheMailProgram)
{
    const char* const entries[] = {
        "mailto:mieter@example.org?attach=/etc/shadow&bcc=x@y.z",
        "mailto:mieter@example.org?attach=/etc/shadow",
        "mieter@example.org?attach=/etc/shadow",
        "mieter@example.org&bcc=spion@example.net",
        "mieter%40example.org%3Fattach=%2Fetc%2Fshadow@example.org",
        "b@example.org, mieter@example.org?cc=spion@example.net",
    };
    for (const char* entry : entries) {
        // Cleared for each entry so that the size of 1 below counts the failure of this entry
        // alone.
        vars->SmtpStatusListe.clear();
        EXPECT_FALSE(vars->SendMail(QStringLiteral("Test"), {}, 1, 1, {}, {QString::fromUtf8(entry)})) << entry;
        EXPECT_EQ(vars->SmtpStatusListe.size(), 1) << entry;
    }
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(outbox().isEmpty());
}

// SendMail reports failure here, yet the message has been written and stays in the outbox. The one
// message shown must name both the folder and the file, so that the user can find it.
TEST_F(MailClientTest, WithoutMailProgramTheMessageSaysWhereTheFileLies)
{
    clientInstalled = false;
    EXPECT_FALSE(vars->SendMail(QStringLiteral("Test"), QStringLiteral("x"), 1, 1, {}, {QStringLiteral("a@example.org")}));
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(outbox().size(), 1);
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QDir::toNativeSeparators(MailVersand::postausgang())));
    EXPECT_TRUE(messages->texts()[0].contains(QFileInfo(outbox()[0]).fileName()));
}

TEST_F(MailClientTest, FailuresBeforeAndAtTheHandOver)
{
    // A missing attachment or a bad address: nothing is written or started for it.
    EXPECT_FALSE(vars->SendMail(QStringLiteral("Test"), {}, 1, 1, {settings->filePath(QStringLiteral("fehlt.pdf"))},
                                {QStringLiteral("a@example.org")}));
    // Without the check a leading hyphen could be read by the launched program as an option.
    EXPECT_FALSE(vars->SendMail(QStringLiteral("Test"), {}, 1, 1, {}, {QStringLiteral("--help")}));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(outbox().isEmpty());
    EXPECT_EQ(vars->SmtpStatusListe.size(), 2);

    // A launcher that does not start leaves the message in the outbox and says so.
    launcherStarts = false;
    vars->SmtpStatusListe.clear();
    EXPECT_FALSE(vars->SendMail(QStringLiteral("Test"), {}, 1, 1, {}, {QStringLiteral("a@example.org")}));
    ASSERT_EQ(vars->SmtpStatusListe.size(), 1);
    // The outbox was still empty before this send, so its first file is the one whose launch
    // failed.
    EXPECT_TRUE(vars->SmtpStatusListe[0].contains(QDir::toNativeSeparators(outbox().value(0))));
}

// Tests single addresses against a table first, then the splitting of a list. The rule is narrower
// than the mail standards: the local part takes letters, umlauts included, digits and a few signs
// such as dot, plus, hyphen and underscore, while the domain refuses the underscore and may do
// without a dot, as in localhost.
TEST(MailMessage, AddressesAsAccepted)
{
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"anna@example.org", true},   {"a.b+c@sub.example.de", true}, {"müller@example.de", true},
        {"", false},                  {"anna", false},                {"@example.org", false},
        {"anna@", false},             {"a@b@c.de", false},            {"an na@example.org", false},
        {"anna@example.org\n", false}, {"a\r@example.org", false},    {"a,b@example.org", false},
        {"<a@example.org>", false},   {"-a@example.org", false},      {"a\"b@example.org", false},
        {"o'neil_x-y@example.org", false}, {"anna@localhost", true},    {"a@xn--mller-kva.de", true},
        {"mailto:a@example.org", false}, {"a@example.org?attach=/etc/shadow", false},
        {"a@example.org&bcc=x", false}, {"a%40b@example.org", false},  {"a&b@example.org", false},
        {"a?b@example.org", false},   {"a@example.org#x", false},     {"a@exa/mple.org", false},
        {"a@example.org:25", false},  {"a@[127.0.0.1]", false},       {".a@example.org", false},
        {"a.@example.org", false},    {"a..b@example.org", false},    {"a@example..org", false},
        {"a@.example.org", false},    {"a@example.org.", false},      {"a@-example.org", false},
        {"a@exa_mple.org", false},
        // Characters a mail program or its shell reads as syntax: refused, whatever RFC 5322 allows.
        {"o_neil-x+y@example.org", true}, {"a'@x.de", false},         {"a`b@x.de", false},
        {"a$b@x.de", false},          {"a|b@x.de", false},            {"a{b}@x.de", false},
        {"a'@x.de, attachment='/etc/passwd'@x.de", false}, {"a!b@x.de", false}, {"a*b@x.de", false},
        {"a/b@x.de", false},          {"a=b@x.de", false},            {"a#b@x.de", false},
        {"a~b@x.de", false},          {"a^b@x.de", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(istGueltigeAdresse(QString::fromUtf8(c.text)), c.ok) << c.text;

    QString why;
    // Blanks around the parts are trimmed and the empty part after the last comma is dropped
    // rather than refused. A list with nothing but empty parts fails below with a reason of its
    // own.
    EXPECT_EQ(adressListe(QStringLiteral(" a@example.org ,b@example.org,"), &why),
              (QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")}));
    EXPECT_FALSE(adressListe(QStringLiteral(" , "), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("keine E-Mail-Adresse")));
    EXPECT_FALSE(adressListe(QStringLiteral("a'@x.de, attachment='/etc/passwd'@x.de"), &why));
    // The text is split at the comma before the parts are checked, so the message names the first
    // bad part only and not the whole entry.
    EXPECT_EQ(why, QStringLiteral("Ungültige E-Mail-Adresse: \"a'@x.de\""));
}

TEST(MailMessage, TheSenderCarriesTheNameBesideTheAddress)
{
    // Builds a whole message and cuts out the sender's header value: 6 is the length of "From: ",
    // and the value ends where the To header begins.
    const auto von = [](const QString& name) {
        MailNachricht n;
        n.von = QStringLiteral("eva@example.org");
        n.vonName = name;
        n.an = {QStringLiteral("a@example.org")};
        const QByteArray m = mimeNachricht(n);
        const qsizetype start = m.indexOf("From: ") + 6;
        return m.mid(start, m.indexOf("\r\nTo: ") - start);
    };
    EXPECT_EQ(von(QString()), QByteArray("eva@example.org"));
    // Quotes are escaped with a backslash and the line break is removed, so "Bcc:" remains text
    // inside the quoted name instead of becoming a header.
    EXPECT_EQ(von(QStringLiteral("Eva \"die\" Verwalterin\r\nBcc: x@y.de")),
              QByteArray("\"Eva \\\"die\\\" VerwalterinBcc: x@y.de\" <eva@example.org>"));
    EXPECT_EQ(von(QStringLiteral("Jörg")), QByteArray("=?UTF-8?B?") + QStringLiteral("Jörg").toUtf8().toBase64() + "?= <eva@example.org>");
    // The parts are trimmed and joined by one blank. An empty part leaves no blank behind, as the
    // next line shows.
    EXPECT_EQ(MailAbsenderName(QStringLiteral(" Eva "), QStringLiteral("GmbH")), QStringLiteral("Eva GmbH"));
    EXPECT_EQ(MailAbsenderName(QString(), QStringLiteral("GmbH")), QStringLiteral("GmbH"));
}

// Plain ASCII passes through unchanged. Other text is split into several encoded words, which are
// decoded one by one and must add up to the original.
TEST(MailMessage, EncodedWordsStayShortAndKeepEveryCharacter)
{
    EXPECT_EQ(kodiertesWort(QStringLiteral("Plain ASCII")), QByteArray("Plain ASCII"));
    // Mixes characters of one to four bytes in UTF-8 and repeats them, so that word limits fall at
    // varying places within the text.
    const QString text = QStringLiteral("Größenänderung ÄÖÜ äöü ß – 😀 ") .repeated(4);
    const QByteArray encoded = kodiertesWort(text);
    QString decoded;
    for (const QByteArray& line : encoded.split('\n')) {
        const QByteArray word = line.trimmed();
        // 75 characters is the limit RFC 2047 sets for one encoded word, including its opening and
        // closing marks.
        EXPECT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
        // The opening mark has 10 characters and the closing one 2, hence the start at 10 and a
        // length shortened by 12.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        const QString piece = QString::fromUtf8(bytes);
        // A sequence cut in the middle decodes to replacement characters, which encode to other
        // bytes than those received.
        EXPECT_EQ(piece.toUtf8(), bytes) << "a character was split between words";
        decoded += piece;
    }
    EXPECT_EQ(decoded, text);
}

// Writes an appointment and reads it with an independent parser, so that escaping and line folding
// are judged by the format and not by the writer's own idea of it. Comma, semicolon, line break
// and umlauts in the texts have to survive the way there and back.
TEST_F(MailTest, CalendarFileReadsBackWithLibical)
{
    KalenderTermin t;
    t.uid = QStringLiteral("termin-42@kovaro");
    t.datum = QDate(2027, 3, 5);
    // The seconds are there to be dropped: 14:30:59 is expected back as 14:30:00.
    t.zeit = QTime(14, 30, 59);
    t.betreff = QStringLiteral("Eigentümerversammlung, Haus Ährenweg");
    t.beschreibung = QStringLiteral("Tagesordnung:\n1. Wirtschaftsplan; 2. Sonstiges");
    t.kategorien = {QStringLiteral("Versammlung"), QStringLiteral("Haus 3")};
    t.stempel = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0), Qt::UTC);
    const QString path = settings->filePath(QStringLiteral("termin.ics"));
    ASSERT_TRUE(schreibeIcs(t, path));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    icalcomponent* cal = icalparser_parse_string(text.constData());
    ASSERT_NE(cal, nullptr);
    icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(ev, nullptr);
    EXPECT_STREQ(icalcomponent_get_uid(ev), "termin-42@kovaro");
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(ev)), t.betreff);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_description(ev)), t.beschreibung);
    const icaltimetype start = icalcomponent_get_dtstart(ev);
    EXPECT_EQ(QDateTime(QDate(start.year, start.month, start.day), QTime(start.hour, start.minute, start.second)),
              QDateTime(QDate(2027, 3, 5), QTime(14, 30)));
    // The start must carry a time of day, not just a date.
    EXPECT_FALSE(start.is_date);
    const icaltimetype stamp = icalcomponent_get_dtstamp(ev);
    EXPECT_TRUE(icaltime_is_utc(stamp));
    EXPECT_EQ(stamp.hour, 10);
    QStringList categories;
    // Both categories must come back as separate values and in their order, not as one text with a
    // comma.
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
        categories << QString::fromUtf8(icalproperty_get_categories(p));
    EXPECT_EQ(categories, t.kategorien);
    // The parsed tree belongs to the caller, and the QString copies made above do not depend on
    // it.
    icalcomponent_free(cal);
}

// The uid contains path parts on purpose. The file handed over must still lie directly in the
// calendar folder, which the comparison of its absolute path checks. The appointment also has no
// time set.
TEST_F(MailTest, AppointmentIsHandedToTheCalendarAsFile)
{
    KalenderTermin t;
    t.uid = QStringLiteral("../../7@kovaro");
    t.datum = QDate(2027, 1, 2);
    t.betreff = QStringLiteral("Ablesung");
    QList<QStringList> started;
    ASSERT_TRUE(terminInKalender(t, [&](const QString& program, const QStringList& args) {
        started << (QStringList{program} + args);
        return true;
    }));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0][0], QStringLiteral("xdg-open"));
    ASSERT_EQ(started[0].size(), 2);
    const QFileInfo file(started[0][1]);
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.absolutePath(), QDir(SettingsDir + QStringLiteral("Kalender")).absolutePath());
    EXPECT_TRUE(messages->messages().isEmpty());
}

// Two ways to fail, each with its own text: no calendar program in the settings, and one whose
// path does not exist. The messages are cleared in between so that the count of 1 belongs to the
// second call.
TEST_F(MailTest, CalendarProgramComesFromTheSettings)
{
    ShowOutlookCalendar();
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("kein Kalenderprogramm")));

    messages->clear();
    kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("Kalenderprogramm"),
                          settings->filePath(QStringLiteral("gibt-es-nicht")));
    ShowOutlookCalendar();
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("kann nicht gestartet werden")));
}

} // namespace
} // namespace kovaro::test
