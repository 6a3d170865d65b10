/*
 * Translates between the attributes the program edits and Qt's text formats, for lists,
 * paragraphs, tabs and tables, and carries out the commands on them. The list commands read the
 * state with ListAttribute, change it and write it back with SetListAttribute; what Qt's list
 * format cannot hold travels as user properties, which AufzaehlungenZeichnen also reads to paint
 * bullets. The header and footer functions only compute flags and leave applying them to the
 * caller. Replacing checks each hit against the fields of the TxPart, so that field texts stay
 * untouched.
 */
#include "documents/tx_formatierung.h"

#include "foundation/contact_target.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace kovaro {

namespace {

// The list attributes that Qt's list format has no place for, kept on the list format.
enum : int {
    // SetListAttribute writes all four together, which is why ListAttribute may take the presence
    // of kListEinzugText as proof that kListEinzugZeichen is there too.
    kListZeichen = QTextFormat::UserProperty + 0x4c00,
    kListEbene,
    kListEinzugZeichen,
    kListEinzugText,
};

constexpr int kEinzugJeEbene = 300;

QTextListFormat::Style stilFuer(const TxListAttribute& a)
{
    // Bullets carry no Qt marker: AufzaehlungenZeichnen draws the chosen glyph.
    if (a.typ == txListBullet)
        return QTextListFormat::ListStyleUndefined;
    // These codes mirror nummerStilVon. Any other code becomes decimal and is read back as 3.
    switch (a.nummerStil) {
    case 4: return QTextListFormat::ListLowerAlpha;
    case 5: return QTextListFormat::ListUpperAlpha;
    case 6: return QTextListFormat::ListUpperRoman;
    case 7: return QTextListFormat::ListLowerRoman;
    default: return QTextListFormat::ListDecimal;
    }
}

// Qt's own disc, circle and square count as bullets too. Numbered lists also carry kListZeichen,
// so the property marks a bullet only together with the undefined style.
bool istAufzaehlung(const QTextListFormat& f)
{
    return f.style() == QTextListFormat::ListDisc || f.style() == QTextListFormat::ListCircle || f.style() == QTextListFormat::ListSquare
           || (f.style() == QTextListFormat::ListStyleUndefined && f.hasProperty(kListZeichen));
}

int nummerStilVon(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListUpperAlpha: return 5;
    case QTextListFormat::ListUpperRoman: return 6;
    case QTextListFormat::ListLowerRoman: return 7;
    default: return 3;
    }
}

// Level 0 gives the marker 0 and the text 300, level 2 gives 600 and 900; the distance between
// them is one step at each level.
void einzuegeFuerEbene(TxListAttribute& a)
{
    a.einzugText = a.ebene * kEinzugJeEbene + kEinzugJeEbene;
    a.einzugZeichen = a.ebene * kEinzugJeEbene;
}

} // namespace

// Accepts whole positive numbers with blanks around them: " 12 " gives 12, while "12,5", "0" and
// an empty text give nullopt.
std::optional<int> SchriftGroesseAusText(const QString& text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size <= 0)
        return std::nullopt;
    return size;
}

QString AufzaehlungsZeichen(int zeichen)
{
    switch (zeichen) {
    case 190: return QStringLiteral("\u2013");
    case 42: return QStringLiteral("\u2217");
    case 168: return QStringLiteral("\u2663");
    case 174: return QStringLiteral("\u2192");
    default: return QStringLiteral("\u2022");
    }
}

void AufzaehlungenZeichnen(QPainter& painter, const QTextDocument& doc, const QRectF& clip)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        if (!list || list->format().style() != QTextListFormat::ListStyleUndefined || !list->format().hasProperty(kListZeichen))
            continue;
        const QTextLayout* tl = b.layout();
        if (!tl || tl->lineCount() == 0)
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        if (clip.isValid() && !r.intersects(clip))
            continue;
        const QTextLine zeile = tl->lineAt(0);
        // The glyph takes font and colour from the first run of the paragraph; an empty paragraph
        // has no run, so its block's character format serves.
        const QTextCharFormat cf = b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        // Laid out on the document's own device, so that the glyph matches the text in size
        // however the painter is scaled.
        QTextLayout glyph(AufzaehlungsZeichen(list->format().intProperty(kListZeichen)), cf.font(), layout->paintDevice());
        glyph.beginLayout();
        QTextLine gl = glyph.createLine();
        glyph.endLayout();
        if (!gl.isValid())
            continue;
        // The gap is half the glyph's width: a glyph 6 wide starts 9 left of the text and ends 3
        // before it. Subtracting the glyph's ascent from the line's puts both on one baseline.
        const double luecke = gl.naturalTextWidth() / 2;
        const QPointF pos(r.x() + zeile.x() - gl.naturalTextWidth() - luecke, r.y() + zeile.y() + zeile.ascent() - gl.ascent());
        painter.save();
        painter.setPen(cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black));
        glyph.draw(&painter, pos);
        painter.restore();
    }
}

TxListAttribute ListAttribute(const QTextCursor& cursor)
{
    TxListAttribute a;
    const QTextList* list = cursor.currentList();
    if (!list)
        return a;
    const QTextListFormat f = list->format();
    const bool bullet = istAufzaehlung(f);
    a.typ = bullet ? txListBullet : txListNumber;
    if (bullet)
        a.zeichen = f.hasProperty(kListZeichen) ? f.intProperty(kListZeichen) : 183;
    else
        a.nummerStil = nummerStilVon(f.style());
    // A list without our properties has its level derived from Qt's indent, which counts from 1:
    // indent 1 is level 0. This is the reverse of the `ebene + 1` in SetListAttribute.
    a.ebene = f.hasProperty(kListEbene) ? f.intProperty(kListEbene) : std::max(0, f.indent() - 1);
    if (f.hasProperty(kListEinzugText)) {
        a.einzugText = f.intProperty(kListEinzugText);
        a.einzugZeichen = f.intProperty(kListEinzugZeichen);
    } else {
        einzuegeFuerEbene(a);
    }
    return a;
}

// The edit block makes the change a single undo step, so each way out has to end it. For
// txListNone, every paragraph the selection touches leaves its list.
void SetListAttribute(QTextCursor& cursor, const TxListAttribute& a)
{
    cursor.beginEditBlock();
    if (a.typ == txListNone) {
        QTextBlock b = cursor.document()->findBlock(cursor.selectionStart());
        const QTextBlock ende = cursor.document()->findBlock(cursor.selectionEnd()).next();
        for (; b.isValid() && b != ende; b = b.next()) {
            if (QTextList* l = b.textList()) {
                l->remove(b);
                QTextCursor c(b);
                // Read only after the removal: a format fetched earlier would still refer to the
                // list and put the paragraph back into it. The indent is reset because Qt passes
                // the list's indent on to the removed paragraph.
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                c.setBlockFormat(bf);
            }
        }
        cursor.endEditBlock();
        return;
    }
    QTextListFormat f;
    f.setStyle(stilFuer(a));
    f.setIndent(a.ebene + 1);
    f.setProperty(kListZeichen, a.zeichen);
    f.setProperty(kListEbene, a.ebene);
    f.setProperty(kListEinzugZeichen, a.einzugZeichen);
    f.setProperty(kListEinzugText, a.einzugText);
    // Without a selection the existing list is reformatted, and with it all its paragraphs. With
    // one, the selected paragraphs form a new list; a cursor outside any list starts one with its
    // own paragraph.
    if (QTextList* l = cursor.currentList(); l && !cursor.hasSelection())
        l->setFormat(f);
    else
        cursor.createList(f);
    cursor.endEditBlock();
}

// Asking for the type already present switches the list off. Changing between bullets and numbers
// keeps the level but resets the indents to that level's defaults.
void ListeUmschalten(QTextCursor& cursor, int typ)
{
    TxListAttribute a = ListAttribute(cursor);
    if (a.typ == typ) {
        a.typ = txListNone;
        SetListAttribute(cursor, a);
        return;
    }
    a.typ = typ;
    einzuegeFuerEbene(a);
    SetListAttribute(cursor, a);
}

void ListeWaehlen(QTextCursor& cursor, int typ, int zeichenOderStil)
{
    TxListAttribute a = ListAttribute(cursor);
    a.typ = typ;
    if (typ == txListBullet)
        a.zeichen = zeichenOderStil;
    else
        a.nummerStil = zeichenOderStil;
    einzuegeFuerEbene(a);
    SetListAttribute(cursor, a);
}

// Moves both indents by the distance between marker and text, so a list's own distance survives: 0
// and 300 at level 0 become 300 and 600 at level 1. A `richtung` of 0 counts as up, and level 0
// cannot go higher.
void ListeEbene(QTextCursor& cursor, int richtung)
{
    TxListAttribute a = ListAttribute(cursor);
    if (a.typ == txListNone)
        return;
    const int schritt = a.einzugText - a.einzugZeichen;
    const int d = richtung > 0 ? 1 : -1;
    if (a.ebene + d < 0)
        return;
    a.ebene += d;
    a.einzugText += d * schritt;
    a.einzugZeichen += d * schritt;
    SetListAttribute(cursor, a);
}

// Where KopfzeileFrageNoetig holds, footer flags of 4 become 5, or 7 when the first page differs;
// otherwise the flags come back unchanged.
int KopfzeileEinfuegen(int flags, bool ersteSeiteAnders)
{
    if (!KopfzeileFrageNoetig(flags))
        return flags;
    return flags | txHeader | (ersteSeiteAnders ? txFirstHeader : 0);
}

int KopfzeileZumBearbeiten(int flags, int seite)
{
    return seite == 1 && (flags & txFirstHeader) ? txFirstHeader : txHeader;
}

int FusszeileEinfuegen(int flags) { return flags | txFooter; }

// Both headers go together and the footer stays: 7 becomes 4. The result -1 means there is nothing
// to delete and must not reach SetHeaderFooter, where its set bits would switch every part on.
int KopfzeileLoeschen(int flags)
{
    switch (flags) {
    case 1:
    case 3: return 0;
    case 5:
    case 7: return txFooter;
    default: return -1;
    }
}

// Keeps the headers, so 7 becomes 3; -1 has the same meaning as in KopfzeileLoeschen.
int FusszeileLoeschen(int flags)
{
    switch (flags) {
    case 4: return 0;
    case 5: return 1;
    case 7: return 3;
    default: return -1;
    }
}

// Tests the last selected character, not the position after it, which may already lie behind the
// table: start 10 and length 5 test 10 and 14. Comparing the table pointers also refuses a
// selection that spans two tables.
bool SelektionInEinerTabelle(const QTextDocument& doc, int start, int length)
{
    const int letztes = length > 0 ? start + length - 1 : start;
    QTextCursor a(const_cast<QTextDocument*>(&doc));
    a.setPosition(start);
    QTextCursor b(const_cast<QTextDocument*>(&doc));
    b.setPosition(std::min(letztes, doc.characterCount() - 1));
    const QTextTable* t = a.currentTable();
    return t && t == b.currentTable();
}

std::optional<QUrl> LinkAdresse(const QString& ziel)
{
    const ContactTarget t = classifyContact(ziel.trimmed());
    if (t.kind != ContactTarget::Kind::Web)
        return std::nullopt;
    return t.url;
}

// Merging alters only colour and underline, so the field properties survive, and as no text moves,
// the walk by FieldNext stays valid. Switching off sets black rather than an earlier colour.
void HighlightLinks(TxPart& part, bool on)
{
    QTextCursor c(&part.document());
    for (int id = part.FieldNext(0, kTxGroupLinks); id != 0; id = part.FieldNext(id, kTxGroupLinks)) {
        c.setPosition(part.FieldStart(id));
        c.setPosition(part.FieldEnd(id), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(on ? QColor(Qt::blue) : QColor(Qt::black));
        f.setFontUnderline(on);
        c.mergeCharFormat(f);
    }
}

// --- Paragraph ---------------------------------------------------------------------------------

TxAbsatzAttribute AbsatzAttribute(const QTextBlockFormat& f)
{
    TxAbsatzAttribute a;
    // The mask drops the vertical bits, which would defeat the comparisons. The resulting codes 0
    // to 3 are the indexes of the array in SetAbsatzAttribute.
    const Qt::Alignment al = f.alignment() & Qt::AlignHorizontal_Mask;
    a.ausrichtung = al == Qt::AlignRight || al == Qt::AlignTrailing ? 1 : al == Qt::AlignHCenter ? 2 : al == Qt::AlignJustify ? 3 : 0;
    a.einzugLinks = IndentL(f);
    a.einzugRechts = formatToTwips(f.rightMargin());
    a.ersteZeile = IndentT(f);
    a.abstandVor = formatToTwips(f.topMargin());
    a.abstandNach = formatToTwips(f.bottomMargin());
    a.zeilenabstand = LineSpacing(f);
    return a;
}

void SetAbsatzAttribute(QTextBlockFormat& f, const TxAbsatzAttribute& a)
{
    static constexpr Qt::Alignment ausrichtung[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    f.setAlignment(ausrichtung[std::clamp(a.ausrichtung, 0, 3)]);
    SetIndentL(f, a.einzugLinks);
    f.setRightMargin(twipsToFormat(a.einzugRechts));
    SetIndentT(f, a.ersteZeile);
    f.setTopMargin(twipsToFormat(a.abstandVor));
    f.setBottomMargin(twipsToFormat(a.abstandNach));
    SetLineSpacing(f, a.zeilenabstand);
}

std::optional<int> TwipsAusZentimeter(const QString& text, double minCm, double maxCm)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("cm"), Qt::CaseInsensitive))
        t.chop(2);
    t = t.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression zahl(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    if (!zahl.match(t).hasMatch())
        return std::nullopt;
    const double cm = t.toDouble();
    if (cm < minCm || cm > maxCm)
        return std::nullopt;
    return int(std::lround(cm * 1440.0 / 2.54));
}

// Two decimals hide the rounding to twips: 1417 shows as "2,50", which TwipsAusZentimeter turns
// into 1417 again.
QString ZentimeterText(int twips)
{
    return QLocale(QLocale::German).toString(twips * 2.54 / 1440.0, 'f', 2);
}

// --- Tabs --------------------------------------------------------------------------------------

std::vector<TxTabulator> Tabulatoren(const QTextBlockFormat& f)
{
    std::vector<TxTabulator> tabs;
    for (const QTextOption::Tab& t : f.tabPositions()) {
        const int art = t.type == QTextOption::RightTab ? 1 : t.type == QTextOption::CenterTab ? 2 : t.type == QTextOption::DelimiterTab ? 3 : 0;
        tabs.push_back({formatToTwips(t.position), art});
    }
    return tabs;
}

void SetTabulatoren(QTextBlockFormat& f, const std::vector<TxTabulator>& tabs)
{
    // Of several tabs at one position the last one given wins: left at 720, then right at 720,
    // leaves only the right tab. The format receives them in ascending order.
    std::vector<TxTabulator> sortiert;
    for (const TxTabulator& t : tabs) {
        std::erase_if(sortiert, [&](const TxTabulator& s) { return s.position == t.position; });
        sortiert.push_back(t);
    }
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const TxTabulator& a, const TxTabulator& b) { return a.position < b.position; });
    static constexpr QTextOption::TabType art[] = {QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                                                   QTextOption::DelimiterTab};
    QList<QTextOption::Tab> qt;
    for (const TxTabulator& t : sortiert) {
        QTextOption::Tab tab(twipsToFormat(t.position), art[std::clamp(t.art, 0, 3)]);
        if (t.art == 3)
            tab.delimiter = QLocale(QLocale::German).decimalPoint().at(0);
        qt << tab;
    }
    f.setTabPositions(qt);
}

// --- Find and replace ----------------------------------------------------------------------------

namespace {

QTextDocument::FindFlags suchFlags(const TxSuche& s)
{
    QTextDocument::FindFlags flags;
    if (s.grossKlein)
        flags |= QTextDocument::FindCaseSensitively;
    if (s.ganzesWort)
        flags |= QTextDocument::FindWholeWords;
    if (s.rueckwaerts)
        flags |= QTextDocument::FindBackward;
    return flags;
}

/// Replacing [from, to) changes no field at all: a field's text is the program's, never the user's.
bool ohneFeld(const TxPart& part, int from, int to)
{
    // EditAllowed alone would let a range through that covers a protected field whole, and it
    // ignores unprotected ones. With a field at [5,9), replacing [3,12) therefore fails in the
    // loop, while [9,12) passes.
    if (!part.EditAllowed(from, to))
        return false;
    for (int id : part.FieldIds())
        if (part.FieldStart(id) < to && part.FieldEnd(id) > from)
            return false;
    return true;
}

bool istTreffer(const QTextCursor& c, const TxSuche& s)
{
    if (c.isNull() || !c.hasSelection())
        return false;
    return c.selectedText().compare(s.text, s.grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

// When nothing is found from `von` on, the search starts once more from the opposite end, so a
// null cursor means no occurrence in the whole document, or an empty search text.
QTextCursor TextSuchen(const QTextDocument& doc, int von, const TxSuche& suche)
{
    if (suche.text.isEmpty())
        return {};
    QTextCursor c = doc.find(suche.text, von, suchFlags(suche));
    if (c.isNull())
        c = doc.find(suche.text, suche.rueckwaerts ? doc.characterCount() - 1 : 0, suchFlags(suche));
    return c;
}

// The hit is compared with the search text again, because the selection may have changed since the
// search, and it must belong to this part's document.
bool TextErsetzen(TxPart& part, const QTextCursor& treffer, const TxSuche& suche, const QString& ersatz)
{
    if (!istTreffer(treffer, suche) || treffer.document() != &part.document())
        return false;
    if (!ohneFeld(part, treffer.selectionStart(), treffer.selectionEnd()))
        return false;
    QTextCursor c = treffer;
    c.insertText(ersatz);
    return true;
}

int AlleErsetzen(TxPart& part, const TxSuche& suche, const QString& ersatz)
{
    if (suche.text.isEmpty())
        return 0;
    TxSuche vorwaerts = suche;
    vorwaerts.rueckwaerts = false;
    QTextDocument& doc = part.document();
    // Holds the edit block open over all replacements, so that one undo takes them all back.
    QTextCursor block(&doc);
    block.beginEditBlock();
    int anzahl = 0;
    int von = 0;
    for (;;) {
        QTextCursor c = doc.find(vorwaerts.text, von, suchFlags(vorwaerts));
        if (c.isNull())
            break;
        if (ohneFeld(part, c.selectionStart(), c.selectionEnd())) {
            c.insertText(ersatz);
            ++anzahl;
        }
        // The search goes on behind the new text, or behind a hit that was skipped, so the loop
        // ends even if `ersatz` contains the search text: replacing "Tag" with "Tage" in "Tag Tag"
        // continues at 4 and finds the next hit at 5.
        von = c.position();
    }
    block.endEditBlock();
    return anzahl;
}

// --- Table attributes ------------------------------------------------------------------------------

TxTabellenAttribute TabellenAttribute(const QTextTableFormat& f)
{
    TxTabellenAttribute a;
    a.rahmen = formatToTwips(f.border());
    a.zellAbstand = formatToTwips(f.cellSpacing());
    a.innenAbstand = formatToTwips(f.cellPadding());
    const Qt::Alignment al = f.alignment() & Qt::AlignHorizontal_Mask;
    a.ausrichtung = al == Qt::AlignRight ? 1 : al == Qt::AlignHCenter ? 2 : 0;
    if (f.background().style() != Qt::NoBrush)
        a.hintergrund = f.background().color();
    return a;
}

void SetTabellenAttribute(QTextTableFormat& f, const TxTabellenAttribute& a)
{
    static constexpr Qt::Alignment ausrichtung[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    f.setBorder(twipsToFormat(a.rahmen));
    // The style follows the width, so a width of 0 leaves no border style behind.
    f.setBorderStyle(a.rahmen > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    f.setCellSpacing(twipsToFormat(a.zellAbstand));
    f.setCellPadding(twipsToFormat(a.innenAbstand));
    f.setAlignment(ausrichtung[std::clamp(a.ausrichtung, 0, 2)]);
    if (a.hintergrund.isValid())
        f.setBackground(a.hintergrund);
    else
        f.clearBackground();
}

bool TabelleLoeschen(QTextCursor& cursor)
{
    QTextTable* t = cursor.currentTable();
    if (!t)
        return false;
    // The selection runs from cell (1, 1) to the end of the last cell, and its rows go: all of them.
    cursor.setPosition(t->cellAt(0, 0).firstPosition());
    cursor.setPosition(t->cellAt(t->rows() - 1, t->columns() - 1).lastPosition(), QTextCursor::KeepAnchor);
    int zeile = 0;
    int zeilen = 0;
    int spalte = 0;
    int spalten = 0;
    cursor.selectedTableCells(&zeile, &zeilen, &spalte, &spalten);
    if (zeilen <= 0)
        return false;
    // The place just before the table has to be taken now, because removing all rows destroys the
    // table and `t` must not be used afterwards.
    const int stelle = t->firstPosition() - 1;
    t->removeRows(zeile, zeilen);
    // With the table's frame gone the paragraphs before and after it would run together.
    cursor.setPosition(std::min(stelle, cursor.document()->characterCount() - 1));
    // Only a cursor in the middle of a paragraph shows that two texts have joined; at either edge
    // a new block would just add an empty paragraph.
    if (!cursor.atBlockStart() && !cursor.atBlockEnd())
        cursor.insertBlock();
    return true;
}

} // namespace kovaro
