/*
 * Exercises merge fields and links inside a text part, then the optional header and footer parts
 * and the format helpers. Most field tests start from the same small letter and address fields by
 * the ids that FieldInsert returned, because positions shift with each edit while ids stay. Id 0
 * stands for no field: it starts and ends a walk and reports a refused insertion. User-like edits
 * respect a field's protection, while setting a field's text by id goes through.
 */
#include "documents/tx_document.h"

#include <QMap>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

/// "Sehr geehrte «Anrede» «Name», siehe «Link»." with two merge fields and one link.
struct Letter
{
    TxPart part;
    int anrede = 0, name = 0, link = 0;

    Letter()
    {
        // The two spaces at 12 and 13 leave a gap for the fields: «Anrede» goes in at 13 and ends
        // at 21, «Name» follows one space later at 22 and ends at 28.
        part.document().setPlainText(QStringLiteral("Sehr geehrte  , siehe ."));
        anrede = part.FieldInsert(13, QStringLiteral("«Anrede»"));
        name = part.FieldInsert(part.FieldEnd(anrede) + 1, QStringLiteral("«Name»"));
        // characterCount() includes the final paragraph mark, so minus 2 is the position just
        // before the closing full stop: 38 - 2 = 36.
        link = part.FieldInsert(part.document().characterCount() - 2, QStringLiteral("Portal"));
        part.SetFieldType(link, kTxFieldLink, QStringLiteral("https://example.org/"));
        part.SetFieldData(anrede, 6);
        part.SetFieldData(name, 4);
    }
};

TEST(TxFieldTest, InsertedFieldsCarryTheirPropertiesAndText)
{
    Letter l;
    EXPECT_EQ(l.part.PlainText(), QStringLiteral("Sehr geehrte «Anrede» «Name», siehe Portal."));
    // The field inserted last is current, and setting data on the other fields by id has not
    // changed that.
    EXPECT_EQ(l.part.FieldCurrent(), l.link);
    EXPECT_EQ(l.part.FieldText(l.anrede), QStringLiteral("«Anrede»"));
    EXPECT_EQ(l.part.FieldStart(l.anrede), 13);
    EXPECT_EQ(l.part.FieldEnd(l.anrede), 21);
    EXPECT_EQ(l.part.FieldData(l.anrede), 6);
    EXPECT_EQ(l.part.FieldData(l.name), 4);
    EXPECT_EQ(l.part.FieldType(l.anrede), kTxFieldMerge);
    EXPECT_EQ(l.part.FieldType(l.link), kTxFieldLink);
    EXPECT_EQ(l.part.FieldTypeData(l.link), QStringLiteral("https://example.org/"));
    EXPECT_EQ(l.part.FieldEditAttr(l.name), kTxEditProtected);
    // Protection is the default for an inserted field, yet SetFieldText below still succeeds on
    // it.
    EXPECT_FALSE(l.part.FieldChangeable(l.name));
    // The value of a recipient replaces the text, the field stays with its data.
    EXPECT_TRUE(l.part.SetFieldText(l.name, QStringLiteral("Müller")));
    EXPECT_EQ(l.part.FieldText(l.name), QStringLiteral("Müller"));
    EXPECT_EQ(l.part.FieldData(l.name), 4);
    // An empty value keeps the field in place.
    EXPECT_TRUE(l.part.SetFieldText(l.anrede, QString()));
    EXPECT_EQ(l.part.FieldText(l.anrede), QString());
    EXPECT_EQ(l.part.FieldIds(), (std::vector<int>{l.anrede, l.name, l.link}));
    EXPECT_EQ(l.part.PlainText(), QStringLiteral("Sehr geehrte  Müller, siehe Portal."));
    EXPECT_TRUE(l.part.SetFieldText(l.anrede, QStringLiteral("Herr")));
    EXPECT_EQ(l.part.FieldText(l.anrede), QStringLiteral("Herr"));
}

TEST(TxFieldTest, AllMergeFieldsGetTheirValuesInOneWalk)
{
    // A third field right behind «Name», and «Anrede» in bold: values of other lengths must land
    // in the right fields, keep each field's format and leave the link alone, as one
    // SetFieldText per field does.
    Letter l;
    // Inserted exactly at the end of «Name», where the two fields touch without a character
    // between them; it must become a field of its own and not extend its neighbour.
    const int ort = l.part.FieldInsert(l.part.FieldEnd(l.name), QStringLiteral("«Ort»"));
    l.part.SetFieldData(ort, 9);
    QTextCharFormat fett;
    fett.setFontWeight(QFont::Bold);
    QTextCursor c(&l.part.document());
    c.setPosition(l.part.FieldStart(l.anrede));
    c.setPosition(l.part.FieldEnd(l.anrede), QTextCursor::KeepAnchor);
    c.mergeCharFormat(fett);

    struct Runde
    {
        const char* name;
        QMap<int, QString> werte; ///< by field data
        QString text;
    };
    // The rounds run on the same letter, so each one starts from the texts the previous one left.
    // Round 4 therefore has to refill fields that round 3 emptied.
    const Runde runden[] = {
        {"1 longer values", {{6, QStringLiteral("Frau Dr.")}, {4, QStringLiteral("Schmidt-Lüdenscheid")}, {9, QStringLiteral(" aus Köln")}},
         QStringLiteral("Sehr geehrte Frau Dr. Schmidt-Lüdenscheid aus Köln, siehe Portal.")},
        {"2 shorter values", {{6, QStringLiteral("Herr")}, {4, QStringLiteral("Au")}, {9, QStringLiteral("!")}},
         QStringLiteral("Sehr geehrte Herr Au!, siehe Portal.")},
        {"3 empty values", {}, QStringLiteral("Sehr geehrte  , siehe Portal.")},
        {"4 values again", {{6, QStringLiteral("Frau")}, {4, QStringLiteral("Öz")}, {9, QStringLiteral(" (Bonn)")}},
         QStringLiteral("Sehr geehrte Frau Öz (Bonn), siehe Portal.")},
    };
    for (const Runde& r : runden) {
        SCOPED_TRACE(r.name);
        // The callback gets the field data (6, 4 or 9), not the field id. A number missing from
        // the map yields an empty string, which is how round 3 clears all three merge fields.
        l.part.SetMergeFieldTexts([&r](int daten) { return r.werte.value(daten); });
        EXPECT_EQ(l.part.PlainText(), r.text);
        // The ids come in document order, not in order of creation: ort was inserted after the
        // link but is listed before it.
        EXPECT_EQ(l.part.FieldIds(), (std::vector<int>{l.anrede, l.name, ort, l.link}));
        EXPECT_EQ(l.part.FieldText(l.anrede), r.werte.value(6));
        EXPECT_EQ(l.part.FieldText(l.name), r.werte.value(4));
        EXPECT_EQ(l.part.FieldText(ort), r.werte.value(9));
        EXPECT_EQ(l.part.FieldData(ort), 9);
        EXPECT_EQ(l.part.FieldText(l.link), QStringLiteral("Portal"));
        EXPECT_EQ(l.part.FieldType(l.link), kTxFieldLink);
        // charFormat() describes the character before the cursor, so the end of a field is the
        // place to read that field's format. The check runs in the empty round too, so the bold
        // must outlast an empty value.
        QTextCursor a(&l.part.document());
        a.setPosition(l.part.FieldEnd(l.anrede));
        EXPECT_EQ(a.charFormat().fontWeight(), QFont::Bold);
        a.setPosition(l.part.FieldEnd(l.name));
        EXPECT_NE(a.charFormat().fontWeight(), QFont::Bold);
    }
}

TEST(TxFieldTest, WalkByGroupAndFieldAtPosition)
{
    Letter l;
    // Starting from 0 gives the first field of the group, and 0 comes back after the last one or
    // for an unknown id such as 999.
    EXPECT_EQ(l.part.FieldNext(0, kTxGroupAll), l.anrede);
    EXPECT_EQ(l.part.FieldNext(l.anrede, kTxGroupAll), l.name);
    EXPECT_EQ(l.part.FieldNext(l.name, kTxGroupAll), l.link);
    EXPECT_EQ(l.part.FieldNext(l.link, kTxGroupAll), 0);
    EXPECT_EQ(l.part.FieldNext(0, kTxGroupLinks), l.link);
    EXPECT_EQ(l.part.FieldNext(l.link, kTxGroupLinks), 0);
    EXPECT_EQ(l.part.FieldNext(999, kTxGroupAll), 0);

    const struct
    {
        // Both edges count as part of a field: «Anrede» answers from 13 to 21 inclusive, and 22,
        // behind the space, already belongs to «Name».
        int pos;
        int field;
    } cases[] = {{0, 0}, {12, 0}, {13, l.anrede}, {17, l.anrede}, {21, l.anrede}, {22, l.name}, {28, l.name}};
    for (const auto& c : cases)
        EXPECT_EQ(l.part.FieldAt(c.pos), c.field) << c.pos;

    // The caret inside a field makes it current; deleting the current field takes its text along.
    l.part.SetInputPos(24);
    EXPECT_EQ(l.part.FieldAtInputPos(), l.name);
    EXPECT_EQ(l.part.FieldCurrent(), l.name);
    EXPECT_TRUE(l.part.FieldDeleteCurrent());
    EXPECT_EQ(l.part.FieldCurrent(), 0);
    EXPECT_FALSE(l.part.FieldExists(l.name));
    EXPECT_EQ(l.part.PlainText(), QStringLiteral("Sehr geehrte «Anrede» , siehe Portal."));
    EXPECT_EQ(l.part.FieldNext(l.anrede, kTxGroupAll), l.link);
    // A new field never reuses a live id.
    EXPECT_GT(l.part.FieldInsert(0, QStringLiteral("x")), l.link);
}

TEST(TxFieldTest, ProtectedFieldIsChangedWholeOrNotAtAll)
{
    Letter l;
    const int start = l.part.FieldStart(l.anrede); // 13
    const int end = l.part.FieldEnd(l.anrede);     // 21
    const QString before = l.part.PlainText();

    EXPECT_FALSE(l.part.InsertText(start + 2, QStringLiteral("x")));  // typing inside
    EXPECT_FALSE(l.part.RemoveText(start + 1, start + 3));            // part of it
    EXPECT_FALSE(l.part.RemoveText(start - 2, start + 1));            // across its start
    // The range 20 to 23 takes the last character of «Anrede», the space and the first character
    // of «Name», so it cuts into both fields.
    EXPECT_FALSE(l.part.RemoveText(end - 1, end + 2));                // across its end
    EXPECT_EQ(l.part.FieldInsert(start + 1, QStringLiteral("y")), 0); // a field inside a field
    // A refused edit must change nothing at all, not even the unprotected characters in its range.
    EXPECT_EQ(l.part.PlainText(), before);

    // Typing at either edge is allowed and does not make the field grow.
    EXPECT_TRUE(l.part.InsertText(end, QStringLiteral("!")));
    EXPECT_TRUE(l.part.InsertText(start, QStringLiteral("<")));
    EXPECT_EQ(l.part.FieldText(l.anrede), QStringLiteral("«Anrede»"));
    // A selection that covers the whole field removes it.
    EXPECT_TRUE(l.part.RemoveText(l.part.FieldStart(l.anrede) - 1, l.part.FieldEnd(l.anrede) + 1));
    EXPECT_FALSE(l.part.FieldExists(l.anrede));

    // A field made changeable with edit attribute 0 may be edited in part.
    l.part.SetFieldEditAttr(l.name, 0);
    l.part.SetFieldChangeable(l.name, true);
    // Removes only the second character, the N, and the field lives on with the rest.
    EXPECT_TRUE(l.part.RemoveText(l.part.FieldStart(l.name) + 1, l.part.FieldStart(l.name) + 2));
    EXPECT_EQ(l.part.FieldText(l.name), QStringLiteral("«ame»"));
}

TEST(TxDocumentTest, HeadersAndFooterAreSwitchedByFlagsAndHoldFields)
{
    TxDocument doc;
    EXPECT_EQ(doc.Part(txHeader), nullptr);
    EXPECT_EQ(doc.Part(txMainText), &doc.Body());
    doc.SetHeaderFooter(txHeader | txFooter);
    // Fatal checks, because the footer pointer is dereferenced right after them.
    ASSERT_NE(doc.Part(txHeader), nullptr);
    EXPECT_EQ(doc.Part(txFirstHeader), nullptr);
    ASSERT_NE(doc.Part(txFooter), nullptr);
    const int id = doc.Part(txFooter)->FieldInsert(0, QStringLiteral("«Verwalter»"));
    EXPECT_EQ(doc.Part(txFooter)->FieldText(id), QStringLiteral("«Verwalter»"));
    // The call takes the complete set of flags: a part whose flag stays set keeps its content, and
    // one whose flag is missing goes away, after which Part() returns null for it. Hence the part
    // is looked up again each time instead of keeping a pointer.
    doc.SetHeaderFooter(txHeader | txFooter | txFirstHeader);
    EXPECT_EQ(doc.Part(txFooter)->FieldText(id), QStringLiteral("«Verwalter»")); // kept
    doc.SetHeaderFooter(txHeader);
    EXPECT_EQ(doc.Part(txFooter), nullptr);
    EXPECT_EQ(doc.HeaderFooter(), txHeader);
}

TEST(TxDocumentTest, FormatsInTheControlsUnits)
{
    QTextBlockFormat b;
    SetLineSpacing(b, 150);
    // Both indents are set on the same format before either is read, so one setter overwriting the
    // other's value would be noticed.
    SetIndentL(b, 567);
    SetIndentT(b, -283);
    EXPECT_EQ(LineSpacing(b), 150);
    EXPECT_EQ(IndentL(b), 567);
    EXPECT_EQ(IndentT(b), -283);
    // A format without any line spacing set reads as 100.
    EXPECT_EQ(LineSpacing(QTextBlockFormat()), 100);
    QTextCharFormat c;
    // The same format is reused, so the final 0 has to cancel the offset left by -40.
    for (int baseLine : {40, -40, 0}) {
        SetBaseLine(c, baseLine);
        EXPECT_EQ(BaseLine(c), baseLine);
    }
}

} // namespace
} // namespace kovaro
