/*
 * Supports saving a template under a name in a folder: it strips an extension, judges a bare name
 * and reads the possible folders. Only the folder list needs the database.
 */
#include "documents/doc_save_as.h"

#include "foundation/db/query.h"
#include "foundation/main_dm.h"

namespace kovaro {

QString StripExtension(const QString& name)
{
    // "brief.v2.doc" becomes "brief.v2", while "a.b/c" stays whole because a separator follows the
    // dot.
    const qsizetype dot = name.lastIndexOf(u'.');
    // A full stop inside a folder part is no extension.
    if (dot < 0 || name.indexOf(u'/', dot) >= 0 || name.indexOf(u'\\', dot) >= 0)
        return name;
    return name.left(dot);
}

QString DocSaveAsNamensFehler(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Bitte eine Bezeichnung eingeben.");
    // The full stop is forbidden as well, so "brief.doc" is refused until its extension has been
    // stripped.
    static const QString verboten = QStringLiteral("\"*./:<>?\\|");
    for (const QChar c : name) {
        if (c.unicode() < 32 || verboten.contains(c))
            return QStringLiteral("Die Zeichen: \n\n\\ / : * \" < > | .\n\nsind unerlaubte Zeichen für einen Dateinamen. "
                                  "Bitte ändern.");
    }
    return {};
}

std::vector<std::pair<int, QString>> DokumentOrdner(TMain_DM& dm)
{
    // NR 1 is excluded here because it would pass the remainder test below.
    db::Query q(dm.IBDatabase1, QStringLiteral("select NR, BEZ from DOKUMENT_TREE where NR<>1 order by BEZ"));
    std::vector<std::pair<int, QString>> ordner;
    for (q.exec(); q.next();) {
        const int nr = int(q.asInt(QStringLiteral("NR")));
        // Multiples of 10000 are main groups: 20000 is skipped, 20001 is kept.
        if (nr % 10000 != 0)
            ordner.emplace_back(nr, q.asString(QStringLiteral("BEZ")));
    }
    return ordner;
}

} // namespace kovaro
