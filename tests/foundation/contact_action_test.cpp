/*
 * Tests what happens to the free text of a contact field. classifyContact sorts it into mail, web,
 * file, phone, no entry or refused, and ContactAction then opens a URL, dials or shows a message.
 * The fixture replaces both ways out: OpenUrl records the address and RecordingTelephony the
 * number, so nothing is started or dialled. The flags openSucceeds, canDial and startError let a
 * test make these steps fail.
 */
#include "support/qt_printers.h"
#include "foundation/contact_target.h"
#include "foundation/telephony_layer.h"
#include "foundation/tvars.h"
#include "support/scripted_presenter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kovaro;
using Kind = ContactTarget::Kind;

namespace {

/// Records what would be dialled; dials only when told it can.
class RecordingTelephony : public TelephonyLayer
{
public:
    // Counts before throwing, so a failed attempt is included in starts. An empty startError means
    // that the start succeeds.
    void start() override
    {
        ++starts;
        if (!startError.isEmpty())
            throw TelephonyError(startError);
    }
    void stop() override { ++stops; }
    // The call is recorded even when canDial is false, so dialled shows attempts, not calls that
    // succeeded.
    bool dial(const QString& number, const QString& name) override
    {
        dialled << number + u'|' + name;
        return canDial;
    }
    QString startError;
    bool canDial = true;
    int starts = 0, stops = 0;
    QStringList dialled;
};

class ContactActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vars.OpenUrl = [this](const QUrl& url) {
            opened << url.toString();
            return openSucceeds;
        };
        vars.Telefonie = &telephony;
    }

    // Puts a real file into the temporary folder and returns its path. It uses EXPECT_TRUE because
    // the ASSERT macros need a function that returns void.
    QString file(const QString& name, const QByteArray& content, bool executable = false)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Adds the owner's execute bit to the permissions the file already has; only then does it
        // count as executable on disk.
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
    kovaro::test::ScriptedPresenter messages;
    TVars vars;
    RecordingTelephony telephony;
    QStringList opened;
    bool openSucceeds = true;
};

} // namespace

TEST_F(ContactActionTest, EachKindOfFieldIsClassified)
{
    const QString pdf = file(QStringLiteral("Mietvertrag.pdf"), "%PDF-1.4\n%%EOF\n");
    // The scripts differ on purpose: this one has the execute bit, the next has none and hides its
    // suffix behind .txt. Both must be refused.
    const QString script = file(QStringLiteral("start.sh"), "#!/bin/sh\necho hi\n", true);
    const QString hiddenScript = file(QStringLiteral("notiz.txt.sh"), "#!/bin/sh\necho hi\n");
    const QString launcher = file(QStringLiteral("Brief.desktop"), "[Desktop Entry]\nType=Application\nExec=xterm\n");
    QFile::copy(QStringLiteral("/bin/true"), dir.filePath(QStringLiteral("programm")));
    // Takes the execute bit away from a real program whose name has no suffix, so neither its
    // permissions nor its name gives it away.
    QFile::setPermissions(dir.filePath(QStringLiteral("programm")), QFile::ReadOwner | QFile::WriteOwner);

    // Inputs with their expected kind and target. For phone numbers a leading + becomes 00 and
    // separators are dropped: "+49 (89) 123-45" gives 00498912345. A web address without a scheme
    // gets https, while a given http is kept. In a mail address a + is encoded as %2B, whereas
    // characters such as ?, &, % and # lead to refusal, so no extra mail fields can be passed
    // along.
    struct Case
    {
        QString text;
        Kind kind;
        QString target; ///< the URL, or the digits for a phone number
    } cases[] = {
        {QString(), Kind::NoEntry, {}},
        {QStringLiteral("   "), Kind::NoEntry, {}},
        {QStringLiteral("info@firma.de"), Kind::Mail, QStringLiteral("mailto:info@firma.de")},
        {QStringLiteral("mailto:info@firma.de"), Kind::Mail, QStringLiteral("mailto:info@firma.de")},
        {QStringLiteral("@firma.de"), Kind::Refused, {}},
        {QStringLiteral("mailto:mieter@example.org?attach=/etc/shadow&bcc=x@y.z"), Kind::Refused, {}},
        {QStringLiteral("mailto:mieter@example.org?attach=/etc/shadow"), Kind::Refused, {}},
        {QStringLiteral("mieter@example.org?attach=/etc/shadow"), Kind::Refused, {}},
        {QStringLiteral("mieter@example.org&bcc=x"), Kind::Refused, {}},
        {QStringLiteral("mieter%3Fattach=x@example.org"), Kind::Refused, {}},
        {QStringLiteral("mailto:mailto:info@firma.de"), Kind::Refused, {}},
        {QStringLiteral("o'neil+haus#2@firma.de"), Kind::Refused, {}},
        {QStringLiteral("oneil+haus_2@firma.de"), Kind::Mail, QStringLiteral("mailto:oneil%2Bhaus_2@firma.de")},
        {QStringLiteral("www.firma.de"), Kind::Web, QStringLiteral("https://www.firma.de")},
        {QStringLiteral("firma.de/kontakt?x=1"), Kind::Web, QStringLiteral("https://firma.de/kontakt?x=1")},
        {QStringLiteral("http://www.firma.de"), Kind::Web, QStringLiteral("http://www.firma.de")},
        {QStringLiteral("HTTPS://Firma.de/a"), Kind::Web, QStringLiteral("https://firma.de/a")},
        {QStringLiteral("https://"), Kind::Refused, {}},
        {QStringLiteral("ftp://firma.de"), Kind::Refused, {}},
        {QStringLiteral("javascript:alert(1)"), Kind::Refused, {}},
        {pdf, Kind::File, QUrl::fromLocalFile(pdf).toString()},
        {QStringLiteral("file://") + pdf, Kind::File, QUrl::fromLocalFile(pdf).toString()},
        {script, Kind::Refused, {}},
        {hiddenScript, Kind::Refused, {}},
        {launcher, Kind::Refused, {}},
        {dir.filePath(QStringLiteral("programm")), Kind::Refused, {}},
        {dir.path(), Kind::Refused, {}},
        {dir.filePath(QStringLiteral("fehlt.pdf")), Kind::Refused, {}},
        {QStringLiteral("C:\\Briefe\\a.doc"), Kind::Refused, {}},
        {QStringLiteral("089 12345"), Kind::Phone, QStringLiteral("08912345")},
        {QStringLiteral("+49 (89) 123-45"), Kind::Phone, QStringLiteral("00498912345")},
        {QStringLiteral("0171 / 55 66"), Kind::Phone, QStringLiteral("01715566")},
        {QStringLiteral("0171.55.66"), Kind::Phone, QStringLiteral("01715566")},
        {QStringLiteral("0049 89 1"), Kind::Phone, QStringLiteral("0049891")},
        {QStringLiteral("---"), Kind::Refused, {}},
        {QStringLiteral("Hausmeister"), Kind::Refused, {}},
        {QStringLiteral("rm -rf ~"), Kind::Refused, {}},
    };
    for (const Case& c : cases) {
        const ContactTarget t = classifyContact(c.text);
        EXPECT_EQ(int(t.kind), int(c.kind)) << c.text.toStdString();
        // Phone rows are compared by their digits, the others by the URL. Rows without a target
        // check only the kind.
        if (c.kind == Kind::Phone) {
            EXPECT_EQ(t.digits, c.target) << c.text.toStdString();
        } else if (!c.target.isEmpty()) {
            // The fully encoded form keeps percent signs visible; otherwise %2B and a plain +
            // might not be told apart.
            EXPECT_EQ(t.url.toString(QUrl::FullyEncoded), c.target) << c.text.toStdString();
        }
    }
}

// The result is a number, not something to dial: leading zeros are lost, so "0171 / 55 66" becomes
// 1715566, and the + adds nothing. Text without digits gives 0, and so does a value of 24 digits,
// which is too large for an integer.
TEST_F(ContactActionTest, PhoneToNumberKeepsOnlyTheValueOfTheDigits)
{
    EXPECT_EQ(TVars::PhoneToNumber(QStringLiteral("+49 (89) 123-45")), 498912345);
    EXPECT_EQ(TVars::PhoneToNumber(QStringLiteral("0171 / 55 66")), 1715566);
    EXPECT_EQ(TVars::PhoneToNumber(QStringLiteral("---")), 0);
    EXPECT_EQ(TVars::PhoneToNumber(QStringLiteral("123456789012345678901234")), 0);
}

// Three entries are opened without any message. After that, an empty entry, a script and a failing
// desktop each have to produce one instead.
TEST_F(ContactActionTest, OpensMailWebAndDocumentsThroughTheDesktop)
{
    const QString pdf = file(QStringLiteral("a.pdf"), "%PDF-1.4\n");
    vars.ContactAction(QStringLiteral("info@firma.de"), QStringLiteral("Firma"));
    vars.ContactAction(QStringLiteral("www.firma.de"), QString());
    vars.ContactAction(pdf, QString());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("mailto:info@firma.de"), QStringLiteral("https://www.firma.de"),
                                   QUrl::fromLocalFile(pdf).toString()}));
    EXPECT_TRUE(messages.messages().isEmpty());

    vars.ContactAction(QString(), QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Kein Eintrag. Funktion nicht möglich.")});

    messages.clear();
    const QString script = file(QStringLiteral("x.sh"), "#!/bin/sh\n", true);
    vars.ContactAction(script, QString());
    // The count is still that of the three entries above, so the script never reached OpenUrl.
    EXPECT_EQ(opened.size(), 3) << "a program is never started";
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("\"%1\" kann nicht geöffnet werden.").arg(script)});

    messages.clear();
    openSucceeds = false;
    vars.ContactAction(QStringLiteral("www.firma.de"), QString());
    EXPECT_TRUE(messages.saw(QStringLiteral("\"www.firma.de\" kann nicht geöffnet werden.")));
}

// The digit for the outside line is put in front of the finished number: 0 and 08912345 make
// 008912345. With the option off, "+43 1 234" is dialled as 00431234 and 12345 stays unchanged.
TEST_F(ContactActionTest, DialsTheDigitsAsEnteredWithTheOutsideLineDigit)
{
    vars.TapiTelefonie = true;
    vars.TapiAmtsvorwahl = true;
    vars.TapiAmtsvorwahlNr = 0;
    vars.ContactAction(QStringLiteral("089 12345"), QStringLiteral("Meier"));
    vars.TapiAmtsvorwahl = false;
    vars.ContactAction(QStringLiteral("+43 1 234"), QStringLiteral("Wien"));
    vars.ContactAction(QStringLiteral("12345"), QStringLiteral("Ort"));
    EXPECT_EQ(telephony.dialled, (QStringList{QStringLiteral("008912345|Meier"), QStringLiteral("00431234|Wien"),
                                              QStringLiteral("12345|Ort")}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());

    // A line that cannot dial is not reported as a call.
    telephony.canDial = false;
    vars.ContactAction(QStringLiteral("089 12345"), QStringLiteral("Meier"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Die Rufnummer 08912345 kann nicht gewählt werden.")});

    // Without telephony the desktop gets a tel: address (and no outside-line digit).
    messages.clear();
    vars.TapiTelefonie = false;
    // Switched on again so that the expected tel:08912345 proves the digit is left out on this
    // way.
    vars.TapiAmtsvorwahl = true;
    vars.ContactAction(QStringLiteral("089 12345"), QStringLiteral("Meier"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("tel:08912345")});
    // A desktop that cannot open the address leads to the same message as a line that cannot dial.
    openSucceeds = false;
    vars.ContactAction(QStringLiteral("089 12345"), QStringLiteral("Meier"));
    EXPECT_TRUE(messages.saw(QStringLiteral("Die Rufnummer 08912345 kann nicht gewählt werden.")));
}

TEST_F(ContactActionTest, TelephonyStartFailuresAreShownExceptAnUnknownDevice)
{
    // With true the telephony is only stopped; with false it is started.
    vars.InitTelefonie(true);
    EXPECT_EQ(telephony.stops, 1);
    EXPECT_EQ(telephony.starts, 0);

    // This one error text is swallowed: the start is attempted, but the user sees nothing.
    telephony.startError = QStringLiteral("PHONEERR_BADDEVICEID");
    vars.InitTelefonie(false);
    EXPECT_EQ(telephony.starts, 1);
    EXPECT_TRUE(messages.messages().isEmpty());

    telephony.startError = QStringLiteral("LINEERR_NODRIVER");
    vars.InitTelefonie(false);
    // Exactly one message must exist before the lines below access it by index.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].kind, int(mtWarning));
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Die Initialisierung der TAPI-Telefonie wurde aufgrund")));
    EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral("\n\nDie Fehlermeldung lautet: LINEERR_NODRIVER")));

    // Without a telephony subsystem the stand-in refuses to start and never dials.
    messages.clear();
    vars.Telefonie = nullptr;
    vars.InitTelefonie(false);
    EXPECT_TRUE(messages.saw(QStringLiteral("Die Fehlermeldung lautet: ")));
    vars.TapiTelefonie = true;
    messages.clear();
    vars.ContactAction(QStringLiteral("089 1"), QString());
    EXPECT_TRUE(messages.saw(QStringLiteral("kann nicht gewählt werden")));
}
