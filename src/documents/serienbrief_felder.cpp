// The merge field names and their help lines, in column order.
#include "documents/serienbrief_daten.h"

namespace kovaro {

namespace {

// Builds the two parallel lists behind the merge grid: the field names in guillemets and one
// German help line for each. Small helpers append the runs that several parties share (person,
// balance, shares, address), and one builder calls them in column order: resident, owner, flat,
// house with its managers, then contact. The position in the list is the column number, so the
// order of the calls is the real content here. The lists are built on first use, kept for the rest
// of the program and handed out by reference through two accessors.
struct SerienFeldListen
{
    // Runs parallel to `info`: entry i of both lists describes column i. Appending through `add`
    // keeps the two equally long.
    QStringList namen;
    QStringList info;

    // Appends one column. The guillemets are put on here, so callers pass the bare name: "Nr." is
    // stored as «Nr.», while the help text goes in unchanged.
    void add(const QString& name, const QString& hilfe)
    {
        namen << u'\u00AB' + name + u'\u00BB';
        info << hilfe;
    }
    // Overload for plain literals. They hold umlauts, as in "B-Vertr_KüFrist", so the bytes are
    // decoded explicitly as UTF-8.
    void add(const char* name, const char* hilfe) { add(QString::fromUtf8(name), QString::fromUtf8(hilfe)); }
};

// Appends 20 columns: six for the first person, seven for address and contact data, six for the
// second person, then the notes. `p` is the name prefix and `wer` opens the help line. For
// residents this gives columns 0 to 19, for owners 74 to 93.
void serienFelderPerson(SerienFeldListen& l, const QString& p, const QString& wer, bool bewohner)
{
    // The two persons of an address: salutation, title, names, addition and letter salutation.
    const auto person = [&](int n, const QString& sep) {
        const QString nr = QString::number(n);
        // `.arg(n)` binds to the literal before the `+`, so only the literal's %1 is replaced and
        // `wer` is never scanned for placeholders.
        l.add(p + u'-' + QStringLiteral("Anrede") + nr, wer + QStringLiteral(": Anrede der %1. Person, z. B. Herr").arg(n));
        l.add(p + u'-' + QStringLiteral("Titel") + nr, wer + QStringLiteral(": Titel der %1. Person, z. B. Dr.").arg(n));
        l.add(p + u'-' + QStringLiteral("Vorname") + nr, wer + QStringLiteral(": Vorname der %1. Person, z. B. Peter").arg(n));
        l.add(p + u'-' + QStringLiteral("Name") + nr, wer + QStringLiteral(": Name der %1. Person, z. B. Müller").arg(n));
        l.add(p + u'-' + QStringLiteral("Zusatz") + nr, wer + QStringLiteral(": Namenszusatz der %1. Person, z. B. jun.").arg(n));
        // The only one of the six names that uses `sep`. With "B" the first person gets
        // B-Brief_Anrede1 and the second B_Brief_Anrede2, while "E" has the hyphen in both.
        l.add(p + sep + QStringLiteral("Brief_Anrede") + nr,
              wer + QStringLiteral(": Briefanrede der %1. Person, z. B. Sehr geehrter Herr Müller,").arg(n));
    };
    // The address belongs to both persons and stands between them, so the second person's columns
    // don't follow the first's directly: residents have 0 to 5 and 13 to 18.
    person(1, QStringLiteral("-"));
    l.add(p + QStringLiteral("-Strasse"), wer + QStringLiteral(": Straße, z. B. Gartenweg 5"));
    l.add(p + QStringLiteral("-PLZ-Ort"), wer + QStringLiteral(": Postleitzahl und Ort, z. B. 80331 München"));
    l.add(p + QStringLiteral("-Tel_(p)"), wer + QStringLiteral(": Telefon privat, z. B. 089 123456"));
    l.add(p + QStringLiteral("-Tel_(d)"), wer + QStringLiteral(": Telefon dienstlich, z. B. 089 654321"));
    l.add(p + QStringLiteral("-Mobiltel."), wer + QStringLiteral(": Mobiltelefon, z. B. 0171 1234567"));
    l.add(p + QStringLiteral("-Fax"), wer + QStringLiteral(": Fax, z. B. 089 123457"));
    l.add(p + QStringLiteral("-EMail"), wer + QStringLiteral(": E-Mail-Adresse, z. B. mueller@beispiel.de"));
    // The residents' second salutation and notes are written with "_" since ever.
    person(2, bewohner ? QStringLiteral("_") : QStringLiteral("-"));
    l.add(p + (bewohner ? QStringLiteral("_") : QStringLiteral("-")) + QStringLiteral("Notizen"),
          wer + QStringLiteral(": Notizen, z. B. Schlüssel erhalten"));
}

// Appends four columns: the plain balance, then the balance with the fee of the first, second and
// last dunning. Residents have them at 20 to 23, owners at 94 to 97.
void serienFelderSaldo(SerienFeldListen& l, const QString& p, const QString& wer, const char* ersteMahnung)
{
    // A balance is negative when the person owes; a dunning letter names the debt without its sign.
    l.add(p + QStringLiteral("-Saldo"),
          wer + QStringLiteral(": Kontostand (negativ = Rückstand), z. B. -250,00 €; im Mahnbrief der Rückstand ohne Vorzeichen"));
    // The suffix comes from the caller because the two sides spell this name differently: the
    // owners' one ends in two dots, the residents' in one. The other three suffixes are shared.
    l.add(p + QString::fromUtf8(ersteMahnung),
          wer + QStringLiteral(": Kontostand mit der Mahngebühr der 1. Mahnung, z. B. -255,00 €; im Mahnbrief ohne Vorzeichen"));
    l.add(p + QStringLiteral("-Saldo+2.Mahng."),
          wer + QStringLiteral(": Kontostand mit der Mahngebühr der 2. Mahnung, z. B. -260,00 €; im Mahnbrief ohne Vorzeichen"));
    l.add(p + QStringLiteral("-Saldo+Letzte_Mahng."),
          wer + QStringLiteral(": Kontostand mit der Mahngebühr der letzten Mahnung, z. B. -265,00 €; im Mahnbrief ohne Vorzeichen"));
}

// Appends five share columns, one for each of the five allocation keys of a side: 69 to 73 for
// residents, 107 to 111 for owners.
void serienFelderAnteile(SerienFeldListen& l, const QString& p, const QString& wer)
{
    for (int n = 1; n <= 5; ++n)
        l.add(p + QStringLiteral("-Anteil%1").arg(n),
              wer + QStringLiteral(": %1. zugeordneter Umlageschlüssel (Anteile zuordnen), z. B. 75,50").arg(n));
}

// Appends nine columns for a person who looks after the house. `str` and `ort` are complete
// suffixes with their leading hyphen, since they are joined straight to the prefix.
void serienFelderAdresse(SerienFeldListen& l, const QString& p, const QString& wer, const QString& str, const QString& ort)
{
    l.add(p + QStringLiteral("-Name"), wer + QStringLiteral(": Name, z. B. Hans Maier"));
    l.add(p + QStringLiteral("-Zusatz"), wer + QStringLiteral(": Zusatz oder Firma, z. B. Maier Hausverwaltung"));
    l.add(p + str, wer + QStringLiteral(": Straße, z. B. Hauptstraße 1"));
    l.add(p + ort, wer + QStringLiteral(": Postleitzahl und Ort, z. B. 80331 München"));
    l.add(p + QStringLiteral("-Tel_(1)"), wer + QStringLiteral(": 1. Telefon, z. B. 089 112233"));
    l.add(p + QStringLiteral("-Tel_(2)"), wer + QStringLiteral(": 2. Telefon, z. B. 089 112234"));
    l.add(p + QStringLiteral("-Mobiltel."), wer + QStringLiteral(": Mobiltelefon, z. B. 0170 1122334"));
    l.add(p + QStringLiteral("-Fax"), wer + QStringLiteral(": Fax, z. B. 089 112235"));
    l.add(p + QStringLiteral("-EMail"), wer + QStringLiteral(": E-Mail-Adresse, z. B. info@beispiel.de"));
}

// Makes the lists from scratch; a field's column is simply the number of `add` calls before it.
// Inserting, removing or moving a line shifts all later columns, so `kSerienbriefFelder` and the
// fixed column ranges used with the grid must change with it.
SerienFeldListen serienFeldListen()
{
    SerienFeldListen l;
    const QString bew = QStringLiteral("Bewohner");
    const QString eig = QStringLiteral("Eigentümer");
    serienFelderPerson(l, QStringLiteral("B"), bew, true);
    serienFelderSaldo(l, QStringLiteral("B"), bew, "-Saldo+1.Mahng.");
    // Current amounts in columns 24 to 31, with their sum following in 32.
    for (int n = 1; n <= 8; ++n)
        l.add(QStringLiteral("B-VZ%1").arg(n), QStringLiteral("Bewohner: %1. Zahlungsart (Vorauszahlung bzw. Miete), z. B. 450,00 €").arg(n));
    l.add("B-SUMVZ", "Bewohner: Summe der Zahlungsarten 1 bis 8, z. B. 650,00 €");
    l.add("B-VZ1_Netto", "Bewohner: Nettobetrag der 1. Zahlungsart, z. B. 500,00 €");
    l.add("B-VZ1_Mwst", "Bewohner: Mehrwertsteuer der 1. Zahlungsart, z. B. 95,00 €");
    l.add("B-VZ1_Mwstsatz", "Bewohner: Mehrwertsteuersatz der 1. Zahlungsart, z. B. 19,00 %");
    l.add("B-Kaution_Bezeichnung", "Bewohner: Bezeichnung des Kautionskontos, z. B. Mietkaution Müller");
    l.add("B-Kaution_Bank", "Bewohner: Bank des Kautionskontos, z. B. Stadtsparkasse");
    l.add("B-Kaution_Konto", "Bewohner: Nummer des Kautionskontos, z. B. 1234567");
    l.add("B-Kaution_BLZ", "Bewohner: Bankleitzahl des Kautionskontos, z. B. 70150000");
    l.add("B_Kaution_Vereinb", "Bewohner: vereinbarte Kaution, z. B. 1.500,00 €");
    l.add("B_Kaution_Bez", "Bewohner: bezahlte Kaution (Summe der Einzahlungen), z. B. 1.500,00 €");
    l.add("B-Bank", "Bewohner: Bank, z. B. Volksbank");
    l.add("B-Konto", "Bewohner: Kontonummer, z. B. 7654321");
    l.add("B-BLZ", "Bewohner: Bankleitzahl, z. B. 70190000");
    l.add("B-Kto_Inhaber", "Bewohner: Kontoinhaber, z. B. Peter Müller");
    l.add("B-Einzug", "Bewohner: Einzugsdatum, z. B. 01.04.2020");
    l.add("B-Auszug", "Bewohner: Auszugsdatum, z. B. 31.03.2025");
    l.add("B-Vertr_Abschl", "Bewohner: Datum des Vertragsabschlusses, z. B. 15.02.2020");
    l.add("B-Vertr_MSeite", "Bewohner: Mieter laut Vertrag, z. B. Peter Müller");
    l.add("B-Vertr_VSeite", "Bewohner: Vermieter laut Vertrag, z. B. Hans Maier");
    l.add("B-Vertr_KüFrist", "Bewohner: Kündigungsfrist in Monaten, z. B. 3");
    l.add("B-Vertr_KüZum", "Bewohner: Kündigung zum Jahresende oder zum Vertragsende, z. B. zum Vertragsende");
    // The previous amounts come as a block of eight, then the change dates as another, not in
    // pairs. Payment type 3 therefore has its current amount in column 26, its old one in 55 and
    // its date in 63.
    for (int n = 1; n <= 8; ++n)
        l.add(QStringLiteral("B-VZ%1_Alt").arg(n), QStringLiteral("Bewohner: bisheriger Betrag der %1. Zahlungsart, z. B. 430,00 €").arg(n));
    for (int n = 1; n <= 8; ++n)
        l.add(QStringLiteral("B-VZ%1_Datum").arg(n), QStringLiteral("Bewohner: Datum der Änderung der %1. Zahlungsart, z. B. 01.01.2025").arg(n));
    serienFelderAnteile(l, QStringLiteral("B"), bew);

    // Column 74 starts here. The owner block runs to 111, which is the range of the 38 values in
    // `HausEigWerte`.
    serienFelderPerson(l, QStringLiteral("E"), eig, false);
    serienFelderSaldo(l, QStringLiteral("E"), eig, "-Saldo+1.Mahng..");
    l.add("E-Hausgeld", "Eigentümer: Hausgeld, z. B. 320,00 €");
    l.add("E-Kauf", "Eigentümer: Datum des Kaufs, z. B. 01.07.2018");
    l.add("E-Verkauf", "Eigentümer: Datum des Verkaufs, z. B. 30.06.2025");
    l.add("E-Hausgeld-Erh", "Eigentümer: Datum der Hausgelderhöhung, z. B. 01.01.2025");
    l.add("E-Alt-Hausgeld", "Eigentümer: bisheriges Hausgeld, z. B. 300,00 €");
    l.add("E-Bank", "Eigentümer: Bank, z. B. Raiffeisenbank");
    l.add("E-Konto", "Eigentümer: Kontonummer, z. B. 1122334");
    l.add("E-BLZ", "Eigentümer: Bankleitzahl, z. B. 70169000");
    l.add("E-Kto_Inhaber", "Eigentümer: Kontoinhaber, z. B. Eva Schmidt");
    serienFelderAnteile(l, QStringLiteral("E"), eig);

    // The flat takes columns 112 to 127: four named fields and twelve free ones.
    l.add("Whg-Nr", "Wohnung: Nummer, z. B. 3");
    l.add("Whg-Art", "Wohnung: Art, z. B. Wohnung");
    l.add("Whg-Bez", "Wohnung: Bezeichnung, z. B. 1. OG links");
    l.add("Whg-Notizen", "Wohnung: Notizen, z. B. Balkon renoviert");
    for (int n = 1; n <= 12; ++n)
        l.add(QStringLiteral("Whg-Frei%1").arg(n), QStringLiteral("Wohnung: freies Feld %1, z. B. 3 Zimmer").arg(n));

    // Column 128 starts here. From this line to the system date there are 62 columns, the number
    // of values in `HausWerte`.
    l.add("H-Nummer", "Haus: Nummer, z. B. 12");
    l.add("H-Art", "Haus: Art, z. B. Haus");
    l.add("H-Bezeichnung", "Haus: Bezeichnung, z. B. Wohnanlage Gartenweg");
    l.add("H-Strasse", "Haus: Straße, z. B. Gartenweg 5");
    l.add("H-PLZ_Ort", "Haus: Postleitzahl und Ort, z. B. 80331 München");
    l.add("H-BK_Abr_Von", "Haus: Beginn des Betriebskosten-Abrechnungszeitraums, z. B. 01.01.2025");
    l.add("H-BK_Abr_Bis", "Haus: Ende des Betriebskosten-Abrechnungszeitraums, z. B. 31.12.2025");
    l.add("H-HK_Abr_Von", "Haus: Beginn des Heizkosten-Abrechnungszeitraums, z. B. 01.01.2025");
    l.add("H-HK_Abr_Bis", "Haus: Ende des Heizkosten-Abrechnungszeitraums, z. B. 31.12.2025");
    // Each bank adds four neighbouring columns, so bank n starts at 137 + 4 * (n - 1); the second
    // one starts at 141.
    for (int n = 1; n <= 3; ++n) {
        l.add(QStringLiteral("H-Bank_(%1)").arg(n), QStringLiteral("Haus: Bank der %1. Hausbank, z. B. Stadtsparkasse").arg(n));
        l.add(QStringLiteral("H-Konto_(%1)").arg(n), QStringLiteral("Haus: Kontonummer der %1. Hausbank, z. B. 9876543").arg(n));
        l.add(QStringLiteral("H-BLZ_(%1)").arg(n), QStringLiteral("Haus: Bankleitzahl der %1. Hausbank, z. B. 70150000").arg(n));
        l.add(QStringLiteral("H-Kto_Inhaber_(%1)").arg(n),
              QStringLiteral("Haus: Kontoinhaber der %1. Hausbank, z. B. WEG Gartenweg 5").arg(n));
    }
    for (int n = 1; n <= 12; ++n)
        l.add(QStringLiteral("H-Frei%1").arg(n), QStringLiteral("Haus: freies Feld %1, z. B. Baujahr 1965").arg(n));
    l.add("H-Notizen", "Haus: Notizen, z. B. Dach 2019 erneuert");
    // Three address runs of nine columns each follow, starting at 162, 171 and 180.
    serienFelderAdresse(l, QStringLiteral("Verw."), QStringLiteral("Verwalter des Hauses"), QStringLiteral("-Straße"),
                        QStringLiteral("-PLZ_Ort"));
    serienFelderAdresse(l, QStringLiteral("Hausm."), QStringLiteral("Hausmeister"), QStringLiteral("-Straße"),
                        QStringLiteral("-PLZ_Ort"));
    // The street suffix is "-Str." here but "-Straße" in the two runs above, which is why it is a
    // parameter.
    serienFelderAdresse(l, QStringLiteral("VBR"), QStringLiteral("Verwaltungsbeirat"), QStringLiteral("-Str."),
                        QStringLiteral("-PLZ_Ort"));
    // Column 189, the last one of the house range although it holds no house data.
    l.add("Systemdatum", "Heutiges Datum, z. B. 16.12.2026");

    // The contact fields fill columns 190 to 212 and carry no prefix. The guillemets still keep
    // them apart from the others: «Name» does not occur inside «B-Name1».
    l.add("Nr.", "Kontakt: Nummer (bei Eigentümeradressen die Adressnummer), z. B. 1017");
    l.add("Objekt", "Kontakt: zugeordnete Hausnummer, z. B. 12");
    l.add("Anrede", "Kontakt: Anrede, z. B. Firma");
    l.add("Titel", "Kontakt: Titel, z. B. Dr.");
    l.add("Briefanrede", "Kontakt: Briefanrede, z. B. Sehr geehrte Damen und Herren,");
    l.add("Name", "Kontakt: Name, z. B. Elektro Huber GmbH");
    l.add("Vorname", "Kontakt: Vorname, z. B. Josef");
    l.add("Zusatz", "Kontakt: Zusatz, z. B. Kundendienst");
    l.add("Ansprechpartner", "Kontakt: Ansprechpartner, z. B. Herr Huber");
    l.add("Kategorie", "Kontakt: Kategorie, z. B. Elektriker");
    l.add("Tel. (p)", "Kontakt: Telefon privat, z. B. 089 445566");
    l.add("Tel. (d)", "Kontakt: Telefon dienstlich, z. B. 089 445567");
    l.add("Fax", "Kontakt: Fax, z. B. 089 445568");
    l.add("Handy", "Kontakt: Mobiltelefon, z. B. 0160 4455667");
    l.add("EMail", "Kontakt: E-Mail-Adresse, z. B. info@elektro-huber.de");
    l.add("Strasse", "Kontakt: Straße, z. B. Industriestraße 8");
    l.add("PLZ", "Kontakt: Postleitzahl, z. B. 80939");
    l.add("Ort", "Kontakt: Ort, z. B. München");
    l.add("Bank", "Kontakt: Bank, z. B. Hypobank");
    l.add("Konto", "Kontakt: Kontonummer, z. B. 5566778");
    l.add("BLZ", "Kontakt: Bankleitzahl, z. B. 70020270");
    l.add("Kontoinhaber", "Kontakt: Kontoinhaber, z. B. Elektro Huber GmbH");
    l.add("Notiz", "Kontakt: Notiz, z. B. Notdienst rund um die Uhr");
    return l;
}

const SerienFeldListen& serienFeldListenEinmal()
{
    // A function-local static is initialised once, on the first call, and C++ makes that step
    // thread-safe. Both accessors read this one object, so names and help lines come from the same
    // build.
    static const SerienFeldListen listen = serienFeldListen();
    return listen;
}

} // namespace

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it without copying the list.
const QStringList& SerienbriefFelder()
{
    return serienFeldListenEinmal().namen;
}

const QStringList& SerienbriefFelderInfo()
{
    return serienFeldListenEinmal().info;
}

} // namespace kovaro
