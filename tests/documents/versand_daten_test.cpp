/*
 * Checks the building blocks of a mail or fax run without any server. Recipient lines become
 * addresses, placeholders are put into a text and filled, a loop calls a send callback once per
 * recipient, and its outcome is turned into messages. The later tests work on the database: stored
 * mail templates, the name and salutation behind an account, and the archive record of a message
 * that was sent. The line of text naming a recipient is the common thread, since address, error
 * message and archive record are all derived from it.
 */
#include "documents/versand_daten.h"
#include "support/sql_helpers.h"

#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"

#include <QTextCursor>

namespace kovaro::test {
namespace {

TEST(VersandDatenTest, FaxNumbersBecomeGatewayAddresses)
{
    struct Fall
    {
        const char* zeile;
        const char* server;
        int land;
        const char* adresse;
    };
    // The digits are joined and the country code takes the place of one leading zero: "089 / 123
    // 45-6" becomes 089123456 and, with land 1, 004989123456. The codes expected for land 2 and 3
    // are 0043 and 0041. A number that starts with 00 or with no zero stays as it is, whatever the
    // land. No digits means no address, so a lone "+" must not turn into "00@...".
    const Fall faelle[] = {
        {"H001 B.001.00 Meier <Fax: 089 / 123 45-6>", "fax.example.de", 1, "004989123456@fax.example.de"},
        {"H001 B.001.00 Meier <Fax: 089 / 123 45-6>", "@fax.example.de", 1, "004989123456@fax.example.de"},
        {"Kunz <Fax: 0041 44 1234567>", "fax.example.de", 2, "0041441234567@fax.example.de"},
        {"Kunz <Fax: 0041 44 1234567>", "fax.example.de", 3, "0041441234567@fax.example.de"},
        {"Kunz <Fax: 1234567>", "fax.example.de", 1, "1234567@fax.example.de"},
        {"Gruber <Fax: 01 234>", "fax.example.de", 2, "00431234@fax.example.de"},
        {"Frei <Fax: 044 123>", "fax.example.de", 3, "004144123@fax.example.de"},
        // An international number keeps its country: "+" counts as "00".
        {"Meier <Fax: +49 89 1234>", "fax.example.de", 1, "0049891234@fax.example.de"},
        // Only the number inside the brackets counts.
        {"H003 B.001.00 Meier 12 <Fax: 030 9> Haus 4", "fax.example.de", 1, "0049309@fax.example.de"},
        {"Meier <E-Mail: m@x.de>", "fax.example.de", 1, ""},
        {"Meier <Fax: ->", "fax.example.de", 1, ""},
        {"Meier <Fax: +>", "fax.example.de", 1, ""},
    };
    // EXPECT keeps the loop going after a mismatch, and line and country are printed because
    // several rows share the same line.
    for (const Fall& f : faelle)
        EXPECT_EQ(FaxAdresseAusZeile(QString::fromUtf8(f.zeile), QString::fromUtf8(f.server), f.land),
                  QString::fromUtf8(f.adresse))
            << f.zeile << " / " << f.land;
}

TEST(VersandDatenTest, MailAddressOnlyFromTheBracketsAndThePlaceholderTable)
{
    EXPECT_EQ(EMailAdresseAusZeile(QStringLiteral("H001 B.001.00 Meier <meier@example.de>")),
              QStringLiteral("meier@example.de"));
    // With two bracket pairs the first one wins; the result is one address, not a list.
    EXPECT_EQ(EMailAdresseAusZeile(QStringLiteral("Meier <a@b.de> <c@d.de>")), QStringLiteral("a@b.de"));
    // A line without an address (no e-mail permission) never becomes one.
    EXPECT_EQ(EMailAdresseAusZeile(QStringLiteral("H001 B.001.00 Meier")), QString());
    // A bracket that is not closed yields nothing, not the rest of the line.
    EXPECT_EQ(EMailAdresseAusZeile(QStringLiteral("H001 B.001.00 Meier <kaputt")), QString());

    // Five recipient groups share three kinds of recipient: groups 3 and 4 both give kind 2,
    // groups 2 and 5 both give kind 1.
    const int gruppen[] = {1, 2, 3, 4, 5};
    const int arten[] = {0, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(EmailEmpfaengerArt(gruppen[i]), arten[i]);
    EXPECT_EQ(QList<int>({BriefanredeFeldDaten(0), BriefanredeFeldDaten(1), BriefanredeFeldDaten(2)}),
              QList<int>({6, 80, 195}));
    EXPECT_EQ(QList<int>({NameFeldDaten(0), NameFeldDaten(1), NameFeldDaten(2)}), QList<int>({4, 78, 196}));
    // Field numbers count from one, columns from zero, hence the "- 1": salutation field 80
    // belongs to column 79. A name column taken for a salutation column would put the greeting
    // where the name belongs.
    for (int art = 0; art < 3; ++art) {
        EXPECT_TRUE(IstBriefanredeSpalte(BriefanredeFeldDaten(art) - 1));
        EXPECT_FALSE(IstBriefanredeSpalte(NameFeldDaten(art) - 1));
    }
    // An empty company leaves no double space before the bracket.
    EXPECT_EQ(EMailAbsenderZeile(QStringLiteral("Eva Verw"), QString(), QStringLiteral("e@v.de")),
              QStringLiteral("Eva Verw <e@v.de>"));
    EXPECT_EQ(FaxAbsenderZeile(QStringLiteral("Eva"), QStringLiteral("GmbH"), QStringLiteral("e@v.de"),
                               QStringLiteral("fax.de")),
              QStringLiteral("Eva GmbH (über <e@v.de> an Fax-Server @fax.de)"));
    // The sender line of a fax has to stay readable for the address parser: the mail address is
    // the part in brackets, and the fax server behind it does not count.
    EXPECT_EQ(EMailAdresseAusZeile(FaxAbsenderZeile(QStringLiteral("Eva"), {}, QStringLiteral("e@v.de"),
                                                    QStringLiteral("fax.de"))),
              QStringLiteral("e@v.de"));
}

TEST(VersandDatenTest, PlaceholdersOfOwnersFilledPerRecipientAndForStatements)
{
    TxDocument doc;
    TxPart& text = doc.Body();
    QTextCursor(&text.document()).insertText(QStringLiteral("Hallo , Gruss"));
    // The name goes in first, at position 6 between "Hallo " and the comma. Inserting the
    // salutation at 0 first would shift the text and make the 6 wrong. The number returned here
    // has to stay valid after the second insertion.
    const int name = PlatzhalterEinfuegen(text, 6, 1, false);
    const int anrede = PlatzhalterEinfuegen(text, 0, 1, true);
    // Zero means that nothing was inserted. The test stops here in that case, because everything
    // below looks fields up by these numbers.
    ASSERT_NE(name, 0);
    ASSERT_NE(anrede, 0);
    EXPECT_EQ(text.FieldData(name), 78);
    EXPECT_EQ(text.FieldData(anrede), 80);
    EXPECT_FALSE(text.FieldChangeable(name));
    // Nothing goes inside a placeholder.
    EXPECT_EQ(PlatzhalterEinfuegen(text, text.FieldStart(name) + 2, 1, true), 0);

    // Fields 78 and 80 read columns 77 and 79. A row of 200 columns also has room for the highest
    // field number, 196.
    const QStringList zeile0 = [] {
        QStringList z(200);
        z[77] = QStringLiteral("Eva Schmidt");
        z[79] = QStringLiteral("Sehr geehrte Frau Schmidt");
        return z;
    }();
    // Filling replaces the text inside the fields and leaves the fields themselves in place, so
    // the same document can be filled again for the next recipient, as happens below.
    PlatzhalterFuellen(text, [&](int spalte) { return zeile0.value(spalte); });
    EXPECT_EQ(text.FieldText(name), QStringLiteral("Eva Schmidt"));
    EXPECT_EQ(doc.PlainText(), QStringLiteral("Sehr geehrte Frau SchmidtHallo Eva Schmidt, Gruss"));

    // Statements: the salutation columns get the salutation, every other field the name.
    PlatzhalterFuellen(text, [](int spalte) {
        return IstBriefanredeSpalte(spalte) ? QStringLiteral("Liebe Eva") : QStringLiteral("E. Schmidt");
    });
    EXPECT_EQ(doc.PlainText(), QStringLiteral("Liebe EvaHallo E. Schmidt, Gruss"));
}

struct Fortschritt : SerienbriefFortschritt
{
    QStringList texte;
    int schritte = 0;
    int abbruchNach = -1; ///< cancelled while this recipient is sent
    void setText(const QString& t) override { texte << t; }
    void setStep(double) override {}
    void StepIt() override { ++schritte; }
    // True just while the step count equals abbruchNach. The default of -1 is not reached, since
    // the count starts at 0 and grows.
    bool Abgebrochen() override { return schritte == abbruchNach; }
};

TEST(VersandDatenTest, RunStopsAtTheFirstFailureAndAtCancel)
{
    Fortschritt f;
    QList<int> gesendet;
    // The callback gets recipient numbers counted from 1. Its false for number 2 ends the run, so
    // 3 is not tried and the run itself returns false.
    EXPECT_FALSE(VersandSchleife(3, false, f, [&](int i) {
        gesendet << i;
        return i != 2;
    }));
    EXPECT_EQ(gesendet, QList<int>({1, 2}));
    // With false as second argument the progress text carries no "1 von 3".
    EXPECT_EQ(f.texte.first(), QStringLiteral("Sende Empfänger"));

    Fortschritt abbruch;
    abbruch.abbruchNach = 1;
    gesendet.clear();
    // The cancel shows up during recipient 1, whose message is still sent. The run then ends
    // before number 2 sets its text, and returns true: a cancel is not a failure.
    EXPECT_TRUE(VersandSchleife(3, true, abbruch, [&](int i) {
        gesendet << i;
        return true;
    }));
    EXPECT_EQ(gesendet, QList<int>{1});
    EXPECT_EQ(abbruch.texte, QStringList{QStringLiteral("Sende Empfänger 1 von 3")});
    // The callback would fail, so the true result shows that it is not called for an empty run.
    EXPECT_TRUE(VersandSchleife(0, true, abbruch, [](int) { return false; }));
}

TEST(VersandDatenTest, RunMessages)
{
    const QString ok = FaxErfolgText({QStringLiteral("Meier <Fax: 1>"), QStringLiteral("Kunz <Fax: 2>")},
                                     QStringLiteral("e@v.de"));
    EXPECT_EQ(ok, QStringLiteral("Dokument erfolgreich an folgende Empfänger gefaxt:\n\nMeier <Fax: 1>\nKunz <Fax: 2>\n\n"
                                 "Prüfen Sie das Posteingangsfach für e@v.de. Sie erhalten hier eine Bestätigung vom Fax-Server."));
    // The hint to check the mail account follows what a server or the mail program answered, and
    // only that: the program's own refusals stand alone.
    MailStatusListe status;
    // The list keeps two kinds of entries apart: "<<" adds the program's own refusals,
    // serverFehler() an answer from outside. The hint depends on the second kind.
    status << FehlendeAdresseText(false);
    EXPECT_EQ(VersandFehlerText(status, false), QStringLiteral("Für diesen Empfänger ist keine E-Mail-Adresse angegeben."));
    EXPECT_EQ(VersandFehlerText(status, true), VersandFehlerText(status, false));
    status.serverFehler(QStringLiteral("SMTP-Status: Error 550"));
    const QString fehler = VersandFehlerText(status, false);
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Für diesen Empfänger ist keine E-Mail-Adresse angegeben.\n"
                                                 "SMTP-Status: Error 550\n\nWichtiger Hinweis")))
        << qPrintable(fehler);
    EXPECT_TRUE(fehler.contains(QStringLiteral("Verwalter-Stammdaten")));
    const QString programm = VersandFehlerText(status, true);
    EXPECT_TRUE(programm.contains(QStringLiteral("SMTP-Status: Error 550"))) << "the mail program's answer is shown too";
    EXPECT_TRUE(programm.contains(QStringLiteral("Ihrem E-Mail-Programm")));
    // Clearing has to drop the memory of a server answer as well as the texts, otherwise the next
    // refusal would carry the hint again.
    status.clear();
    status << QStringLiteral("Der Anhang fehlt.");
    EXPECT_FALSE(VersandFehlerText(status, false).contains(QStringLiteral("Wichtiger Hinweis"))) << "a new run starts clean";

    // The count is added when there is more than one recipient. With a total of 1, as in the fax
    // case below, the sentence stands alone.
    EXPECT_EQ(VersandEmpfaengerFehler(QStringLiteral("H001 B.003.00 Kraus (ohne E-Mail-Adresse)"), false, 1, 2),
              QStringLiteral("Die E-Mail an \"H001 B.003.00 Kraus (ohne E-Mail-Adresse)\" wurde nicht gesendet.\n"
                             "Gesendet wurde an 1 von 2 Empfängern."));
    EXPECT_EQ(VersandEmpfaengerFehler(QStringLiteral("H001 B.001.00 Müller <Fax: 1>"), true, 0, 1),
              QStringLiteral("Das Fax an \"H001 B.001.00 Müller <Fax: 1>\" wurde nicht gesendet."));
}

class VersandDatenDbTest : public SqlTest
{
protected:
    void SetUp() override
    {
        // The tests compare whole lists, so rows left in these tables would break them.
        exec(QStringLiteral("DELETE FROM EMAILVORLAGEN"));
        exec(QStringLiteral("DELETE FROM NACHWEIS"));
    }
};

TEST_F(VersandDatenDbTest, TemplatesOfAKindOverwrittenByNameOrAdded)
{
    EXPECT_TRUE(EmailVorlagenListe(conn(), 1).isEmpty());
    // Without a number a new row is written and its number returned; with the number of an
    // existing row that row is overwritten and the same number comes back.
    const int nr = EmailVorlageSchreiben(conn(), std::nullopt, QStringLiteral("Einladung"),
                                         QStringLiteral("Versammlung"), 1);
    EmailVorlageSchreiben(conn(), std::nullopt, QStringLiteral("Info"), QStringLiteral("Hinweis"), 0);
    EXPECT_EQ(EmailVorlageSchreiben(conn(), nr, QStringLiteral("Einladung"), QStringLiteral("Neu"), 1), nr);
    const QList<EmailVorlage> eig = EmailVorlagenListe(conn(), 1);
    ASSERT_EQ(eig.size(), 1);
    EXPECT_EQ(eig[0].betreff, QStringLiteral("Neu"));
    // Subjects of both kinds come together here, in alphabetical order: "Hinweis" stands before
    // "Neu" although its row was written later.
    EXPECT_EQ(EmailBetreffe(conn()), QStringList({QStringLiteral("Hinweis"), QStringLiteral("Neu")}));
    // A number that vanished meanwhile gets a fresh row instead of silently writing nothing.
    EmailVorlageLoeschen(conn(), nr);
    EXPECT_FALSE(EmailVorlageLesen(conn(), nr).has_value());
    const int neu = EmailVorlageSchreiben(conn(), nr, QStringLiteral("Einladung"), QStringLiteral("X"), 1);
    EXPECT_NE(neu, nr);
    EXPECT_EQ(EmailVorlageLesen(conn(), neu)->name, QStringLiteral("Einladung"));
}

TEST_F(VersandDatenDbTest, StatementNameAndSalutation)
{
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EBRIEFAN) VALUES (7701, 'Eva Schmidt', 'Sehr geehrte Frau Schmidt')"));
    exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, EIGNR) VALUES (77, 200100, 1, 7701)"));
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME, BBRIEFAN) VALUES (77, 100100, 1, 'Max Alt', 'Lieber Max')"));
    // The account number decides the source: 200100 is an owner, found through EIGENTUEMER.EIGNR
    // in EIGADR, while 100100 is a resident whose name stands in BEWOHNER itself.
    const NameUndAnrede eig = NameUndAnredeLesen(conn(), 77, 200100);
    EXPECT_EQ(eig.name, QStringLiteral("Eva Schmidt"));
    EXPECT_EQ(eig.briefanrede, QStringLiteral("Sehr geehrte Frau Schmidt"));
    EXPECT_EQ(NameUndAnredeLesen(conn(), 77, 100100).briefanrede, QStringLiteral("Lieber Max"));
    // A house without such an account gives empty values, not an error.
    EXPECT_TRUE(NameUndAnredeLesen(conn(), 78, 100100).name.isEmpty());
}

TEST_F(VersandDatenDbTest, ArchiveRecordsByRecipientGroup)
{
    const QDateTime jetzt(QDate(2026, 12, 16), QTime(10, 5));
    // House and account are read from the recipient line: "H005" gives 5 and "B.001.00" gives
    // 100100. 16 December 2026 is a Wednesday, hence "Mi".
    const int bew = NachweisAutomatischAnlegen(
        conn(), VersandNachweis(1, QStringLiteral("H005 B.001.00 Meier <m@x.de>"), 0, QStringLiteral("Betreff"),
                                QStringLiteral("Text"), QStringLiteral("/tmp/a.pdf"), 0, jetzt));
    const int lief = NachweisAutomatischAnlegen(
        conn(), VersandNachweis(3, QStringLiteral("Firma Bau <bau@x.de>"), 42, QStringLiteral("Fax an Firma Bau"),
                                {}, {}, 10001, jetzt));
    // COALESCE is needed because joining a NULL with "||" makes the whole result NULL; -1 stands
    // for an empty column.
    const QString sql = QStringLiteral("SELECT COALESCE(OBJEKT, -1) || '|' || COALESCE(KNR, -1) || '|' || "
                                       "COALESCE(LIEF, -1) || '|' || ARCHIV_TREE_NR || '|' || WOTAG FROM NACHWEIS WHERE NR = %1");
    EXPECT_EQ(text(sql.arg(bew)), QStringLiteral("5|100100|-1|0|Mi"));
    // For group 3 the number 42 is filed as contact, while house and account stay empty.
    EXPECT_EQ(text(sql.arg(lief)), QStringLiteral("-1|-1|42|10001|Mi"));
}

} // namespace
} // namespace kovaro::test
