#include "documents/tx_formatierung.h"

#include "foundation/contact_target.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

namespace kovaro {

namespace {

// The list attributes that Qt's list format has no place for, kept on the list format.
enum : int {
    kListZeichen = QTextFormat::UserProperty + 0x4c00,
    kListEbene,
    kListEinzugZeichen,
    kListEinzugText,
};

constexpr int kEinzugJeEbene = 300;

QTextListFormat::Style stilFuer(const TxListAttribute& a)
{
    if (a.typ == txListBullet) {
        switch (a.zeichen) {
        case 190: return QTextListFormat::ListSquare;
        case 42:
        case 168:
        case 174: return QTextListFormat::ListCircle;
        default: return QTextListFormat::ListDisc;
        }
    }
    switch (a.nummerStil) {
    case 4: return QTextListFormat::ListLowerAlpha;
    case 5: return QTextListFormat::ListUpperAlpha;
    case 6: return QTextListFormat::ListUpperRoman;
    case 7: return QTextListFormat::ListLowerRoman;
    default: return QTextListFormat::ListDecimal;
    }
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

void einzuegeFuerEbene(TxListAttribute& a)
{
    a.einzugText = a.ebene * kEinzugJeEbene + kEinzugJeEbene;
    a.einzugZeichen = a.ebene * kEinzugJeEbene;
}

} // namespace

std::optional<int> SchriftGroesseAusText(const QString& text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size <= 0)
        return std::nullopt;
    return size;
}

TxListAttribute ListAttribute(const QTextCursor& cursor)
{
    TxListAttribute a;
    const QTextList* list = cursor.currentList();
    if (!list)
        return a;
    const QTextListFormat f = list->format();
    const bool bullet = f.style() == QTextListFormat::ListDisc || f.style() == QTextListFormat::ListCircle
                        || f.style() == QTextListFormat::ListSquare;
    a.typ = bullet ? txListBullet : txListNumber;
    if (bullet)
        a.zeichen = f.hasProperty(kListZeichen) ? f.intProperty(kListZeichen) : 183;
    else
        a.nummerStil = nummerStilVon(f.style());
    a.ebene = f.hasProperty(kListEbene) ? f.intProperty(kListEbene) : std::max(0, f.indent() - 1);
    if (f.hasProperty(kListEinzugText)) {
        a.einzugText = f.intProperty(kListEinzugText);
        a.einzugZeichen = f.intProperty(kListEinzugZeichen);
    } else {
        einzuegeFuerEbene(a);
    }
    return a;
}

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
    if (QTextList* l = cursor.currentList(); l && !cursor.hasSelection())
        l->setFormat(f);
    else
        cursor.createList(f);
    cursor.endEditBlock();
}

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

int FusszeileLoeschen(int flags)
{
    switch (flags) {
    case 4: return 0;
    case 5: return 1;
    case 7: return 3;
    default: return -1;
    }
}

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

} // namespace kovaro
