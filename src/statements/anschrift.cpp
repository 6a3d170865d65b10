// The address block and salutation of a statement row.
#include "statements/anschrift.h"

#include "foundation/briefanrede.h"

namespace kovaro {

namespace {

struct Person
{
    QString name, vname, titel, anrede, briefAn;
};

bool istFrau(const Person& p)
{
    // Both the plain form and the letter form count. The comparison is exact, so an Anrede such as
    // "Frau Dr." is not recognised and leaves the order of the persons unchanged.
    return p.anrede == QStringLiteral("Frau") || p.anrede == QStringLiteral("Sehr geehrte Frau");
}

QString namenszeile(const Person& p)
{
    QString z = p.anrede;
    for (const QString* teil : {&p.titel, &p.vname, &p.name})
        if (!teil->isEmpty())
            z += u' ' + *teil;
    // Empty parts add no blank of their own; the trim removes the leading blank that remains when
    // the Anrede is empty.
    return z.trimmed();
}

QString briefanrede(const Person& p)
{
    return Briefanrede(p.briefAn, p.anrede, p.titel, p.name);
}

QString vollerName(const QString& vname, const QString& name)
{
    return vname.isEmpty() ? name : QString(vname + u' ' + name);
}

} // namespace

void BuildAnschrift(const AnschriftZeile& adr, NkMasterAnschrift& row)
{
    row.STRASSE = adr.Str;
    row.PLZ_ORT = adr.PLZOrt;
    const Person eins{adr.Name, adr.VName, adr.Titel, adr.Anrede, adr.BriefAn};
    const Person zwei{adr.Name2, adr.VName2, adr.Titel2, adr.Anrede2, adr.BriefAn2};
    if (!adr.Name.isEmpty() && !adr.Name2.isEmpty()) {
        // The order changes just when the second person alone is a woman: "Herr" and "Frau" swap,
        // while two women or two men keep the order of the address row.
        const bool zweiZuerst = istFrau(zwei) && !istFrau(eins);
        const Person& erste = zweiZuerst ? zwei : eins;
        const Person& andere = zweiZuerst ? eins : zwei;
        row.ADR_1 = namenszeile(erste);
        row.ADR_2 = namenszeile(andere);
        row.BRIEF_ANREDE = BriefanredenVerbinden(briefanrede(erste), briefanrede(andere));
        row.ANREDE = adr.Anrede.isEmpty() && adr.Anrede2.isEmpty() ? QString()
                                                                    : QString(adr.Anrede + QStringLiteral(" und ") + adr.Anrede2);
        // The name columns follow the address row, not the swapped order used for ADR_1, ADR_2 and
        // the salutation.
        row.NAME = vollerName(adr.VName, adr.Name);
        row.NAME_2 = vollerName(adr.VName2, adr.Name2);
        return;
    }
    // With one person the two lines share the name between them, for example "Herr Dr." above and
    // first name with surname below.
    row.ADR_1 = QString(adr.Anrede + u' ' + adr.Titel).trimmed();
    row.ADR_2 = QString(adr.VName + u' ' + adr.Name).trimmed();
    row.ANREDE = row.ADR_1;
    row.NAME = vollerName(adr.VName, adr.Name);
    row.BRIEF_ANREDE = briefanrede(eins);
}

} // namespace kovaro
