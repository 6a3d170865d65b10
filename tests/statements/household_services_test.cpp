// Household-services shares (§35a EStG) of fixture houses of each kind: the positions, the persons'
// HDDETAIL rows against amounts worked out by hand, the postings the position dialog shows, the
// computation as one unit of work, and the certificate printouts by mode.
#include "run_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "reports/page_renderer.h"
#include "statements/abr_bericht_geraet.h"
#include "statements/hd_bescheinigung.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class HouseholdServicesTest : public RunTest
{
protected:
    /// A posting of `betrag` on cost account `knr` with its household-services part.
    int hdPosten(int onr, int knr, double betrag, double teil, int art, const QString& text, const QDate& datum = QDate(2026, 5, 1))
    {
        kosten(onr, knr, betrag, datum);
        const int bnr = int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG")));
        exec(QStringLiteral("INSERT INTO HDBUCH (BNR, BETRAG, TEXT, ART, BETRAG_GES, BETRAG_MATERIAL) VALUES (%1, %2, '%3', %4, %5, %6)")
                 .arg(bnr)
                 .arg(teil, 0, 'f', 2)
                 .arg(text)
                 .arg(art)
                 .arg(betrag, 0, 'f', 2)
                 .arg(betrag - teil, 0, 'f', 2));
        return bnr;
    }
    /// The statement row of a person with its days.
    void person(int onr, int knr, const QString& name, int tage, int abrTage = 365)
    {
        exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, NAME, IHRABRTAGE, ABRTAGE, IHRABRVON, IHRABRBIS, ABRVON, ABRBIS) "
                            "VALUES (%1, %2, '%3', %4, %5, '2026-01-01', '2026-12-31', '2026-01-01', '2026-12-31')")
                 .arg(onr)
                 .arg(knr)
                 .arg(name)
                 .arg(tage)
                 .arg(abrTage));
    }
    void schluesselName(int onr, int nr, const QString& bez)
    {
        exec(QStringLiteral("INSERT INTO %1 (LFDNR, NR, ONR, BEZ, ART) VALUES ((SELECT COALESCE(MAX(LFDNR), 0) + 1 FROM %1), %2, %3, '%4', 1)")
                 .arg(nr < 50 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU"))
                 .arg(nr)
                 .arg(onr)
                 .arg(bez));
    }
    HDRahmen rahmen(int onr, int hausArt, int modus) const
    {
        HDRahmen r;
        r.onr = onr;
        r.hausArt = hausArt;
        r.basisModus = modus;
        r.von = QDate(2026, 1, 1);
        r.bis = QDate(2026, 12, 31);
        r.schluessel = keys;
        return r;
    }
    /// The person's HDDETAIL rows as "TEXT=BETRAG" in text order.
    QStringList hdRows(int onr, int knr)
    {
        db::Query q(mainConn(), QStringLiteral("SELECT TEXT, BETRAG, KBEW FROM HDDETAIL WHERE ONR = :O AND KNR = :K ORDER BY TEXT"));
        q.bind("O", onr).bind("K", knr);
        QStringList rows;
        for (q.exec(); q.next();)
            rows << q.asString(QStringLiteral("TEXT")) + u'=' + QString::number(q.asDouble(QStringLiteral("BETRAG")), 'f', 2);
        return rows;
    }
    /// The letter data of a statement row.
    void brief(int onr, int knr, const QString& name)
    {
        exec(QStringLiteral("UPDATE NKMASTER SET KNRSTR = '%3', ADR_1 = 'Familie', ADR_2 = '%4', STRASSE = 'Lindenstraße 12', "
                            "PLZ_ORT = '04109 Leipzig', ORT_DATUM = 'Leipzig, den 15.03.2027', HAUS_WOHNUNG = "
                            "'Lindenstraße 12, 04109 Leipzig   Wohnung %5', VERW_NAME = 'Hausmann Immobilienverwaltung GmbH', "
                            "VERW_STRASSE = 'Marktplatz 3', VERW_PLZ_ORT = '04109 Leipzig' WHERE ONR = %1 AND KNR = %2")
                 .arg(onr)
                 .arg(knr)
                 .arg(KontoNrToText(knr), name)
                 .arg((knr % 100000) / 100));
    }
    /// The PDF text of one certificate with a shipped layout (kept with its pages in KOVARO_LAYOUT_OUT).
    QString bescheinigung(int nr, int onr, int knr, int hausArt, int basisModus, bool bewohner)
    {
        mainConn().commitRetaining();
        QFile f(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nr));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        AbrDruckEinstellungen e;
        e.modus = 200;
        e.hausArt = hausArt;
        e.hdBasisModus = basisModus;
        e.hdBewohner = bewohner;
        AbrBerichtGeraet g(mainConn(), Main_DM->IBDatabaseBerichte, e);
        g.layoutSetzen(QString::fromUtf8(f.readAll()));
        const std::shared_ptr<reports::PageSet> pages = g.seiten(onr, knr);
        EXPECT_TRUE(pages) << g.fehler().toStdString();
        if (!pages)
            return QString();
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        const QString base = (keep.isEmpty() ? out.path() : keep) + QStringLiteral("/hd_%1_%2").arg(nr).arg(knr);
        EXPECT_TRUE(reports::PageRenderer::writePdf(*pages, base + QStringLiteral(".pdf")));
        if (!keep.isEmpty())
            for (int i = 0; i < int(pages->pages.size()); ++i)
                reports::PageRenderer::renderImage(*pages, i, 80).save(base + QStringLiteral("_s%1.png").arg(i + 1));
        return pdfText(base + QStringLiteral(".pdf"));
    }
    QTemporaryDir out;

    int zeilen(db::Query q)
    {
        int n = 0;
        for (q.exec(); q.next();)
            ++n;
        return n;
    }
};

// A rental house in mode 1: a share key with the day factor, a person-days key without it, two keys
// split 60/40, a heating posting without internal heating costs and a position whose shares all
// come out 0. Expected amounts worked out by hand.
TEST_F(HouseholdServicesTest, ResidentsSharesFollowKeysDaysAndParts)
{
    const int onr = 901;
    hausMitBank(onr, 0, 2);
    key(1, 1, 100);  // share key
    key(2, 2, 100);  // person days
    key(3, 1, 0);    // no total
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kostenkonto(onr, 4010, QStringLiteral("J"), 1, 2, 100);
    kostenkonto(onr, 4020, QStringLiteral("J"), 1, 1, 60, 2, 40);
    kostenkonto(onr, 4030, QStringLiteral("J"), 1, 1, 100);
    exec(QStringLiteral("UPDATE KONTEN SET BHEIZ = 'J' WHERE ONR = %1 AND KNR = 4030").arg(onr));
    kostenkonto(onr, 4040, QStringLiteral("J"), 1, 3, 100);
    hdPosten(onr, 4000, 1200, 1000, 3, QStringLiteral("A Gartenpflege"));
    hdPosten(onr, 4010, 1500, 1000, 3, QStringLiteral("B Treppenhaus"));
    hdPosten(onr, 4020, 1000, 1000, 4, QStringLiteral("C Dachrinne"));
    hdPosten(onr, 4030, 800, 500, 4, QStringLiteral("D Wartung Heizung"));
    hdPosten(onr, 4040, 300, 300, 3, QStringLiteral("E Winterdienst"));
    person(onr, 100100, QStringLiteral("Maier"), 73);
    person(onr, 100200, QStringLiteral("Schulz"), 365);
    werte(onr, 100100, {{1, 10}, {2, 10}, {3, 5}}, 250);
    werte(onr, 100200, {{1, 90}, {2, 90}, {3, 5}}, 750);
    mainConn().commitRetaining();

    const HDRahmen r = rahmen(onr, 0, 1);
    EXPECT_EQ(LeseHDPositionen(mainConn(), r, true).size(), 5u);
    EXPECT_TRUE(LeseHDPositionen(mainConn(), r, false).empty());
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), r), HDBerechnungErgebnis::Erstellt);

    // 1,000.00 × 10/100 × 73/365 = 20.00; person days without the day factor; 60 % with days + 40 %
    // without; no heating row (total 0); no row for the key without a total.
    EXPECT_EQ(hdRows(onr, 100100),
              (QStringList{QStringLiteral("A Gartenpflege=20.00"), QStringLiteral("B Treppenhaus=100.00"),
                           QStringLiteral("C Dachrinne=52.00")}));
    EXPECT_EQ(hdRows(onr, 100200),
              (QStringList{QStringLiteral("A Gartenpflege=900.00"), QStringLiteral("B Treppenhaus=900.00"),
                           QStringLiteral("C Dachrinne=900.00")}));
    EXPECT_EQ(num(QStringLiteral("SELECT BETRAGHD_GES FROM HDDETAIL WHERE ONR = %1 AND KNR = 100100 AND TEXT = 'A Gartenpflege'").arg(onr)),
              1000);
    EXPECT_EQ(num(QStringLiteral("SELECT BETRAG_MATERIAL FROM HDDETAIL WHERE ONR = %1 AND KNR = 100100 AND TEXT = 'A Gartenpflege'").arg(onr)),
              200);
    EXPECT_EQ(text(QStringLiteral("SELECT USCHL_BEZ FROM HDDETAIL WHERE ONR = %1 AND KNR = 100100 AND TEXT = 'A Gartenpflege'").arg(onr)),
              QStringLiteral("Heizkostenabr."));

    // With internal heating costs the heating posting is shared by the heating costs of the run.
    HDRahmen mitHeizung = r;
    mitHeizung.heizKGesamt = 1000;
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), mitHeizung), HDBerechnungErgebnis::Erstellt);
    EXPECT_TRUE(hdRows(onr, 100100).contains(QStringLiteral("D Wartung Heizung=125.00")));
    EXPECT_TRUE(hdRows(onr, 100200).contains(QStringLiteral("D Wartung Heizung=375.00")));
}

// Two accounts with the same first key but different second keys form two positions; each posting
// is shared out once, through its own position.
TEST_F(HouseholdServicesTest, APostingCountsOnlyInItsOwnPosition)
{
    const int onr = 902;
    hausMitBank(onr, 0, 1);
    key(1, 1, 100);
    key(2, 2, 100);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kostenkonto(onr, 4001, QStringLiteral("J"), 1, 1, 50, 2, 50);
    hdPosten(onr, 4000, 100, 100, 3, QStringLiteral("Reinigung"));
    hdPosten(onr, 4001, 100, 100, 3, QStringLiteral("Reinigung"));
    person(onr, 100100, QStringLiteral("Maier"), 365);
    werte(onr, 100100, {{1, 100}, {2, 100}});
    mainConn().commitRetaining();
    HDSchluessel2Angleichen(mainConn(), onr);

    const HDRahmen r = rahmen(onr, 0, 1);
    ASSERT_EQ(LeseHDPositionen(mainConn(), r, true).size(), 2u);
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), r), HDBerechnungErgebnis::Erstellt);
    EXPECT_EQ(dbl(QStringLiteral("SELECT SUM(BETRAG) FROM HDDETAIL WHERE ONR = %1").arg(onr)), 200.0);
}

// A mixed house: the self-using owner gets his owners' position and, through the resident of his
// unit, the residents' position under his own account; in mode 3 the owners' positions read the
// residents' share rows of the unit for residents' keys. The position dialog's postings are the
// computation's in modes 2 and 3.
TEST_F(HouseholdServicesTest, MixedHouseSelfUserAndPostingsOfBothModes)
{
    const int onr = 903;
    hausMitBank(onr, 2, 2);
    key(1, 1, 100);
    key(50, 1, 100);
    schluesselName(onr, 1, QStringLiteral("Wohnfläche"));
    schluesselName(onr, 50, QStringLiteral("MEA"));
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    kostenkonto(onr, 4100, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4200, QStringLiteral("N"), 1, 1, 100); // owners' side, residents' key
    hdPosten(onr, 4000, 1000, 1000, 3, QStringLiteral("Gartenpflege"));
    hdPosten(onr, 4100, 300, 300, 4, QStringLiteral("Dachreparatur"));
    hdPosten(onr, 4200, 400, 400, 3, QStringLiteral("Hecke"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGENNUTZER = 'J' WHERE ONR = %1 AND KNR = 200100").arg(onr));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGENNUTZER = 'N' WHERE ONR = %1 AND KNR = 200200").arg(onr));
    exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2020-01-01', VENDE = NULL WHERE ONR = %1").arg(onr));
    person(onr, 100100, QStringLiteral("Maier"), 365);
    person(onr, 100200, QStringLiteral("Schulz"), 365);
    person(onr, 200100, QStringLiteral("Eigner"), 365);
    person(onr, 200200, QStringLiteral("Vermieter"), 365);
    werte(onr, 100100, {{1, 40}});
    werte(onr, 100200, {{1, 60}});
    werte(onr, 200100, {{1, 30}, {50, 25}});
    werte(onr, 200200, {{1, 70}, {50, 75}});
    mainConn().commitRetaining();

    const HDRahmen r2 = rahmen(onr, 2, 2);
    ASSERT_EQ(LeseHDPositionen(mainConn(), r2, false).size(), 2u);
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), r2), HDBerechnungErgebnis::Erstellt);
    // Self-user: owners' positions with his own row (key 50: 300 × 25 %, key 1: 400 × 30 %) and the
    // residents' position with the row of the resident of unit 1 (1,000 × 40 %).
    EXPECT_EQ(hdRows(onr, 200100),
              (QStringList{QStringLiteral("Dachreparatur=75.00"), QStringLiteral("Gartenpflege=400.00"),
                           QStringLiteral("Hecke=120.00")}));
    EXPECT_EQ(hdRows(onr, 200200), (QStringList{QStringLiteral("Dachreparatur=225.00"), QStringLiteral("Hecke=280.00")}));
    EXPECT_EQ(hdRows(onr, 100100), (QStringList{QStringLiteral("Gartenpflege=400.00")}));
    EXPECT_EQ(hdRows(onr, 100200), (QStringList{QStringLiteral("Gartenpflege=600.00")}));

    // Mode 3: owners only; residents' keys come from the residents' rows of the unit.
    const HDRahmen r3 = rahmen(onr, 2, 3);
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), r3), HDBerechnungErgebnis::Erstellt);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDDETAIL WHERE ONR = %1 AND KNR < 200000").arg(onr)), 0);
    EXPECT_EQ(hdRows(onr, 200200), (QStringList{QStringLiteral("Dachreparatur=225.00"), QStringLiteral("Hecke=240.00")}));
    EXPECT_EQ(hdRows(onr, 200100),
              (QStringList{QStringLiteral("Dachreparatur=75.00"), QStringLiteral("Gartenpflege=400.00"),
                           QStringLiteral("Hecke=160.00")}));
}

// The position dialog lists exactly what the computation reads: in a mixed house both sides in
// mode 2, the position's own side in mode 3.
TEST_F(HouseholdServicesTest, PositionPostingsAreTheComputationsInModesTwoAndThree)
{
    const int onr = 904;
    hausMitBank(onr, 2, 1);
    key(50, 1, 100);
    kostenkonto(onr, 4100, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(onr, 4101, QStringLiteral("J"), 1, 50, 100);
    hdPosten(onr, 4100, 100, 100, 3, QStringLiteral("Hauswart"));
    hdPosten(onr, 4101, 100, 100, 3, QStringLiteral("Hauswart"));
    person(onr, 200100, QStringLiteral("Eigner"), 365);
    werte(onr, 200100, {{50, 100}});
    mainConn().commitRetaining();

    for (const auto& [modus, erwartet] : {std::pair{2, 2}, std::pair{3, 1}}) {
        SCOPED_TRACE(modus);
        const HDRahmen r = rahmen(onr, 2, modus);
        const std::vector<HDPosition> eig = LeseHDPositionen(mainConn(), r, false);
        ASSERT_EQ(eig.size(), 1u);
        EXPECT_EQ(zeilen(HDBuchungenQuery(mainConn(), r, eig[0], false)), erwartet);
        HDPerson eigner;
        eigner.knr = 200100;
        eigner.ihrAbrTage = eigner.abrTage = 365;
        const HDPositionsAnteil a = BerechnePosition(mainConn(), r, eig[0], false, eigner, LeseHDAnteilZeile(mainConn(), onr, 200100));
        EXPECT_EQ(a.anzahl, erwartet);
        EXPECT_DOUBLE_EQ(a.anteil, 100.0 * erwartet);
    }
}

// An error on the third person rolls the whole computation back: the rows of the previous
// computation stay as they were. Without any position nothing changes and the caller is told so.
TEST_F(HouseholdServicesTest, AFailedComputationLeavesThePreviousRows)
{
    const int onr = 905;
    hausMitBank(onr, 0, 3);
    key(1, 1, 3);
    kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
    hdPosten(onr, 4000, 300, 300, 3, QStringLiteral("Reinigung"));
    for (int e = 1; e <= 3; ++e) {
        person(onr, 100000 + e * 100, QStringLiteral("Person %1").arg(e), 365);
        werte(onr, 100000 + e * 100, {{1, 1}});
    }
    mainConn().commitRetaining();
    const HDRahmen r = rahmen(onr, 0, 1);
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), r), HDBerechnungErgebnis::Erstellt);
    const int64_t vorher = num(QStringLiteral("SELECT SUM(NR) FROM HDDETAIL WHERE ONR = %1").arg(onr));

    exec(QStringLiteral("CREATE EXCEPTION TEST_HD_FEHLER 'Testfehler'"));
    mainConn().commitRetaining();
    exec(QStringLiteral("CREATE TRIGGER TEST_HD_DRITTER FOR HDDETAIL BEFORE INSERT AS BEGIN "
                        "IF (NEW.KNR = 100300) THEN EXCEPTION TEST_HD_FEHLER; END"));
    mainConn().commitRetaining();
    EXPECT_THROW((void)BerechneHDBescheinigungen(mainConn(), r), db::DbError);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDDETAIL WHERE ONR = %1").arg(onr)), 3);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(NR) FROM HDDETAIL WHERE ONR = %1").arg(onr)), vorher);
    exec(QStringLiteral("DROP TRIGGER TEST_HD_DRITTER"));
    mainConn().commitRetaining();

    HDRahmen leer = r;
    leer.von = QDate(2020, 1, 1);
    leer.bis = QDate(2020, 12, 31);
    EXPECT_EQ(BerechneHDBescheinigungen(mainConn(), leer), HDBerechnungErgebnis::KeineAufwendungen);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDDETAIL WHERE ONR = %1").arg(onr)), 3);
}

// The printouts of the certificate run by mode and house kind, and the certificate lines of a row.
TEST_F(HouseholdServicesTest, CertificatePrintoutsByModeAndHouseKind)
{
    struct Fall
    {
        int modus, hausArt;
        bool ja, zielLeer;
        QStringList erwartet;
    };
    const auto schritt = [](const HDDruckSchritt& s) -> QString {
        return s.berichtTyp + u' ' + QString::number(int(s.auswahl)) + (s.hdBewohner ? QStringLiteral(" B") : QStringLiteral(" E")) +
               (s.zielNeu ? QStringLiteral(" neu") : QString());
    };
    for (const Fall& f : {Fall{3, 1, true, false, {"HDBescheinigungEig 0 E", "HDBescheinigungBew 3 B neu"}},
                          Fall{3, 1, false, true, {"HDBescheinigungEig 0 E neu"}},
                          Fall{1, 0, false, false, {"HDBescheinigung 2 B"}},
                          Fall{2, 2, false, false, {"HDBescheinigung 0 E neu"}},
                          Fall{3, 2, false, false, {"HDBescheinigung 1 E"}}}) {
        QStringList ist;
        HDDruckAblauf(f.modus, f.hausArt, f.zielLeer, [&] { return f.ja; }, [&](const HDDruckSchritt& s) { ist << schritt(s); });
        EXPECT_EQ(ist, f.erwartet) << f.modus << ' ' << f.hausArt;
    }

    // An owners' association: owners' certificates carry the owners' part and everything of a
    // self-user; the tenants' certificates the rest.
    const int onr = 906;
    hausMitBank(onr, 1, 2);
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGENNUTZER = 'J' WHERE ONR = %1 AND KNR = 200100").arg(onr));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGENNUTZER = 'N' WHERE ONR = %1 AND KNR = 200200").arg(onr));
    for (const int knr : {200100, 200200})
        for (const char* kbew : {"J", "N"})
            exec(QStringLiteral("INSERT INTO HDDETAIL (NR, ONR, KNR, ART, TEXT, BETRAG, KBEW) VALUES (GEN_ID(HDDETAIL_NR_GEN, 1), "
                                "%1, %2, 3, 'Pflege', 10, '%3')")
                     .arg(onr)
                     .arg(knr)
                     .arg(QLatin1String(kbew)));
    mainConn().commitRetaining();
    const auto lines = [&](bool bewohner, int knr) {
        db::Query q(mainConn(), HDDetailSql(1, 3, bewohner));
        q.bind("ONR", onr).bind("KNR", knr);
        QStringList k;
        for (q.exec(); q.next();)
            k << q.asString(QStringLiteral("KBEW"));
        k.sort();
        return k.join(u',');
    };
    EXPECT_EQ(lines(false, 200100), QStringLiteral("J,N"));
    EXPECT_EQ(lines(true, 200100), QString());
    EXPECT_EQ(lines(false, 200200), QStringLiteral("N"));
    EXPECT_EQ(lines(true, 200200), QStringLiteral("J"));
    person(onr, 200100, QStringLiteral("Eigner"), 365);
    person(onr, 200200, QStringLiteral("Vermieter"), 365);
    const std::vector<AbrAusgabeZeile> vermieter = LeseNkMasterZeilen(mainConn(), onr, NkMasterAuswahl::VermietendeEigentuemer);
    ASSERT_EQ(vermieter.size(), 1u);
    EXPECT_EQ(vermieter[0].knr, 200200);
}

// The certificates printed from computed rows: the tenant of a mixed house, and in an owners'
// association the owner's part, the self-user's whole share and the letting owner's tenants' part.
TEST_F(HouseholdServicesTest, CertificatesPrintForTenantOwnerAndSelfUser)
{
    SchreibeHDTexte(mainConn(), {QStringLiteral("sind Ausgaben im Sinne des § 35a Einkommensteuergesetz (EStG) enthalten, die wie "
                                                "folgt zu verteilen sind:"),
                                 QStringLiteral("Hinweis: Die Entscheidung darüber, welche Position im Rahmen der "
                                                "Einkommensteuererklärung berücksichtigt werden können, obliegt ausschließlich "
                                                "der zuständigen Finanzbehörde.")});
    const int mix = 907;
    hausMitBank(mix, 2, 1);
    schluesselName(mix, 1, QStringLiteral("Personen"));
    key(1, 1, 100);
    kostenkonto(mix, 4000, QStringLiteral("J"), 1, 1, 100);
    hdPosten(mix, 4000, 1200, 1000, 3, QStringLiteral("Rasenmähen"));
    person(mix, 100100, QStringLiteral("Anna Müller"), 365);
    werte(mix, 100100, {{1, 40}});
    brief(mix, 100100, QStringLiteral("Anna Müller"));
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), rahmen(mix, 2, 1)), HDBerechnungErgebnis::Erstellt);
    const QString mieter = bescheinigung(720, mix, 100100, 2, 1, true);
    for (const char* t : {"Hausmann Immobilienverwaltung GmbH", "Anna Müller", "Lindenstraße 12", "Bescheinigung über haushaltsnahe",
                          "nach § 35a EStG", "Wohnung 1", "01.01.2026", "31.12.2026", "sind Ausgaben im Sinne des § 35a",
                          "Haushaltsnahe Dienstleistung", "Rasenmähen", "Personen", "1.200,00", "1.000,00", "400,00", "Anteil Mieter",
                          "Hinweis: Die Entscheidung", "Leipzig, den 15.03.2027", "Unterschrift"})
        EXPECT_TRUE(mieter.contains(QString::fromUtf8(t))) << t << "\n" << mieter.toStdString();

    const int weg = 908;
    hausMitBank(weg, 1, 2);
    key(50, 1, 100);
    schluesselName(weg, 50, QStringLiteral("MEA"));
    kostenkonto(weg, 4100, QStringLiteral("N"), 1, 50, 100);
    kostenkonto(weg, 4110, QStringLiteral("N"), 1, 50, 100);
    exec(QStringLiteral("UPDATE KONTEN SET KVERTEILUNG = 'N' WHERE ONR = %1 AND KNR = 4110").arg(weg));
    hdPosten(weg, 4100, 600, 600, 3, QStringLiteral("Hausreinigung"));
    hdPosten(weg, 4110, 1500, 1000, 4, QStringLiteral("Dachreparatur"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGENNUTZER = 'J' WHERE ONR = %1 AND KNR = 200100").arg(weg));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGENNUTZER = 'N' WHERE ONR = %1 AND KNR = 200200").arg(weg));
    person(weg, 200100, QStringLiteral("Egon Eigner"), 365);
    person(weg, 200200, QStringLiteral("Vera Vermieter"), 365);
    werte(weg, 200100, {{50, 40}});
    werte(weg, 200200, {{50, 60}});
    brief(weg, 200100, QStringLiteral("Egon Eigner"));
    brief(weg, 200200, QStringLiteral("Vera Vermieter"));
    ASSERT_EQ(BerechneHDBescheinigungen(mainConn(), rahmen(weg, 1, 3)), HDBerechnungErgebnis::Erstellt);

    const QString selbst = bescheinigung(722, weg, 200100, 1, 3, false);
    for (const char* t : {"Egon Eigner", "Hausreinigung", "240,00", "Dachreparatur", "400,00", "640,00", "Eigentümer"})
        EXPECT_TRUE(selbst.contains(QString::fromUtf8(t))) << t << "\n" << selbst.toStdString();
    const QString eigner = bescheinigung(722, weg, 200200, 1, 3, false);
    EXPECT_TRUE(eigner.contains(QStringLiteral("600,00"))) << eigner.toStdString();
    EXPECT_FALSE(eigner.contains(QStringLiteral("Hausreinigung"))) << "the tenants' part goes on the tenants' certificate";
    const QString fuerMieter = bescheinigung(721, weg, 200200, 1, 3, true);
    for (const char* t : {"Vera Vermieter", "Hausreinigung", "360,00", "Mieter", "zur Weitergabe an Ihre Mieter"})
        EXPECT_TRUE(fuerMieter.contains(QString::fromUtf8(t))) << t << "\n" << fuerMieter.toStdString();
    EXPECT_FALSE(fuerMieter.contains(QStringLiteral("Dachreparatur")));
}

} // namespace
} // namespace kovaro::test
