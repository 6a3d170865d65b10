#pragma once

// Transfer orders on the books of PaymentTest: two ordering accounts of one bank code (the house's
// "Giro" of the manager and the association's "Rücklage"), the output folders in a temporary folder,
// and orders stored as the transfer dialog stores them.
#include "payment_fixture.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "payments/dtaus_file.h"
#include "payments/qif_export.h"
#include "payments/ueb_auftrag.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "support/pdf_drucker.h"

#include <QDir>
#include <QTemporaryDir>

namespace kovaro::test {

class UeberweisungTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        ASSERT_TRUE(ziel.isValid());
        Vars->AktObjekt = 1;
        Vars->GeldSymbol = QStringLiteral("€");
        exec(QStringLiteral("UPDATE BANKEN SET BLZ = '860 555 92', KONTO = '1234567', INHABER = 'Hausverwaltung Groß', "
                            "STR = 'Marktplatz 3', PLZORT = '04109 Leipzig', BEZEICHNUNG = 'Sparkasse Leipzig' WHERE NR = 1"));
        exec(QStringLiteral("UPDATE BANKEN SET BLZ = '860 555 92', KONTO = '7654321', INHABER = 'WEG Lindenhof', "
                            "STR = 'Lindenstraße 12', PLZORT = '04109 Leipzig', BEZEICHNUNG = 'Sparkasse Leipzig' WHERE NR = 2"));
        mainConn().commitRetaining();
        IniFile ini = kovaIni();
        ini.WriteString(kDtausIniSection, kDtausKeyTransfers, ordner());
        ini.WriteString(kQifIniSection, QStringLiteral("Ordner"), ordner());
        ini.WriteBool(kQifIniSection, QStringLiteral("Start"), false);
    }
    void TearDown() override
    {
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM AUFTRAG", "DELETE FROM UEBDTA", "DELETE FROM LIEFONRKNR", "DELETE FROM LASTSCHRIFTDATEI"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    QString ordner() const { return ziel.path() + u'/'; }
    QStringList dateien() const { return QDir(ziel.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    /// An order from bank `bank` as the dialog stores it (ordering party from the bank), committed.
    static int auftrag(int bank, const char* empf, const char* blz, const char* konto, int64_t cents, const char* zweck1,
                       const char* zweck2, int onr = 0, int knr = 0, int op = 0, QDate datum = QDate(2024, 3, 1))
    {
        UebAuftrag a;
        a.Datum = datum;
        a.Empf = QString::fromUtf8(empf);
        a.EmpfBlz = QString::fromUtf8(blz);
        a.EmpfKonto = QString::fromUtf8(konto);
        a.EmpfBank = QStringLiteral("Bank");
        a.Betrag = Money::fromCents(cents);
        a.VZweck1 = QString::fromUtf8(zweck1);
        a.VZweck2 = QString::fromUtf8(zweck2);
        a.Onr = onr;
        a.Knr = knr;
        a.OP = op;
        FuelleAuftraggeber(mainConn(), a, UebModus::DtausBlz, true, bank);
        const int anr = SpeichereUebAuftrag(mainConn(), a, QStringLiteral("€"));
        mainConn().commitRetaining();
        return anr;
    }

    /// Two orders from the manager's account and one from the association's.
    static void dreiAuftraege()
    {
        auftrag(1, "Heizöl Meier", "370 400 44", "4711", 12345, "Rechnung 815", "Kunde 42", 1, 4000);
        auftrag(1, "Max Mustermann", "50010517", "987654", 5000, "Guthaben 2024", "", 1, 100100, 77);
        auftrag(2, "Stadtwerke", "100 200 30", "12 34", 100000, "Abschlag März", "", 1, 4100, 5);
    }

    static QStringList drucken() { return column(QStringLiteral("SELECT EMPF || ':' || DRUCKEN FROM AUFTRAG ORDER BY ANR")); }

    QTemporaryDir ziel;
};

} // namespace kovaro::test
