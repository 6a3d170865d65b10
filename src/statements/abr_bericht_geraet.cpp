/*
 * Produces statements by running a layout text over query datasets on the main connection. The
 * constructor registers the datasets by name and ties the hooks to the engine; layoutLaden() or
 * layoutSetzen() has to supply the layout before drucken(), seiten() or pdfExportieren() is
 * called. Each output clears m_fehler and opens the statement row, its details and the sender,
 * plus certificate texts or banks where the mode needs them, before the engine starts. While pages
 * are made, the start of a page reloads the details once the current row belongs to another
 * account.
 */
#include "statements/abr_bericht_geraet.h"

#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "reports/page_renderer.h"
#include "reports/qrreport_store.h"
#include "statements/hd_bescheinigung.h"

namespace kovaro {

// The handlers installed here capture `this`, so the object must not move or go away while its
// engine or datasets can still call them. m_registry is declared before m_engine in the class and
// therefore exists when the engine takes it.
AbrBerichtGeraet::AbrBerichtGeraet(db::Connection& conn, db::Connection& berichte, AbrDruckEinstellungen einstellungen,
                                   bool umlageZuerst)
    : m_conn(conn), m_berichte(berichte), m_hooks(std::move(einstellungen)), m_umlageZuerst(umlageZuerst), m_master(conn),
      m_detail(conn), m_verwalter(conn), m_hdTexte(conn, QStringLiteral("select HD_EINLTEXT, HD_ABSCHLTEXT from STATUS where NR = 1")),
      m_banken(conn), m_engine(m_registry)
{
    // Layout expressions address the data by these names, as in NKMasterIBDataSet.HKANT, so they
    // must match the stored layouts.
    m_registry.add(QStringLiteral("NKMasterIBDataSet"), &m_master);
    m_registry.add(QStringLiteral("NKDETAIL"), &m_detail);
    m_registry.add(QStringLiteral("Verwalter"), &m_verwalter);
    m_registry.add(QStringLiteral("HDTexte"), &m_hdTexte);
    m_registry.add(QStringLiteral("WEGBankenQuery"), &m_banken);
    // The balance of a bank at the start of the statement period and at the day after its end.
    const auto saldo = [this](bool ende) {
        return [this, ende](const ReportDataset& d, const db::DbValue&) -> QString {
            const AbrDruckEinstellungen& e = m_hooks.einstellungen();
            // For a period from 1 January to 31 December 2023, KSTANDALT asks for 1 January 2023
            // and KSTAND for 1 January 2024. An invalid date gives an empty text without a query.
            const QDate tag = ende ? (e.abrBis.isValid() ? e.abrBis.addDays(1) : QDate()) : e.abrVon;
            if (!tag.isValid())
                return QString();
            db::Query q(m_conn, QStringLiteral("select SALDO from BANKSALDO_ALT(:IGKONTO, :DTBIS)"));
            q.bind("IGKONTO", db::toInt(d.fieldValue(QStringLiteral("NR")))).bind("DTBIS", tag);
            return FormatFloat(QStringLiteral("#,##0.00"), q.execFirst() ? q.asDecimal("SALDO") : db::Decimal{});
        };
    };
    m_banken.setDisplayHandler(QStringLiteral("KSTANDALT"), saldo(false));
    m_banken.setDisplayHandler(QStringLiteral("KSTAND"), saldo(true));
    // The band handlers work on the layout the report runs (the loaded one is copied into it).
    m_engine.afterReportCreated = [this](reports::Report& report) {
        // The hooks keep references to both datasets, so their band handlers see the detail rows
        // that onStartPage loads later in the run.
        m_hooks.anpassen(report.layout(), m_master, m_detail);
        report.onBeforePrint = [this] { m_hooks.vorDemDruck(); };
        // Every statement row gets its own detail lines, in every mode: a preview or printout of
        // several rows reaches the next row at the new page its letter starts on.
        report.onStartPage = [this](int) {
            if (m_master.currentRow() < 0)
                return;
            const int knr = int(db::toInt(m_master.fieldValue(QStringLiteral("KNR")), -1));
            // Further pages of the same letter must keep the open dataset: opening it again would
            // restart the detail lines at the first one.
            if (knr != m_hooks.geladenesKonto())
                detailsLaden(int(db::toInt(m_master.fieldValue(QStringLiteral("ONR")), -1)), knr);
        };
    };
}

bool AbrBerichtGeraet::layoutLaden(int layoutNr)
{
    const std::optional<reports::StoredReport> r = reports::loadLayoutFromQrReport(m_berichte, layoutNr, &m_fehler);
    if (!r)
        return false;
    // Kept as JSON text because every output hands the layout to the engine anew.
    m_layout = QString::fromUtf8(r->layout.toJson());
    return true;
}

void AbrBerichtGeraet::layoutSchliessen()
{
    m_layout.clear();
}

void AbrBerichtGeraet::detailsLaden(int onr, int knr)
{
    // The two queries name the house parameter differently (:ONR and :IONR), so the parameters of
    // an earlier load are dropped first.
    m_detail.close();
    m_detail.clearParams();
    const AbrDruckEinstellungen& e = m_hooks.einstellungen();
    if (e.modus == 200) {
        // Certificates print the person's household-services rows in place of the detail lines.
        m_detail.setSql(HDDetailSql(e.hausArt, e.hdBasisModus, e.hdBewohner));
        m_detail.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(onr)));
    } else {
        // With m_umlageZuerst the ABRNR order is reversed within each EAR group: of ABRNR 1 and 2,
        // the lines of 2 come first.
        m_detail.setSql(QStringLiteral("select * from NKDETAIL where ONR=:IONR and KNR=:KNR order by ONR,KNR,EAR,") +
                        (m_umlageZuerst ? QStringLiteral("ABRNR desc,KANRS") : QStringLiteral("ABRNR,KANRS")));
        m_detail.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    }
    m_detail.setParam(QStringLiteral("KNR"), db::DbValue(int64_t(knr)));
    m_detail.open();
    m_hooks.geladenesKonto() = knr;
}

void AbrBerichtGeraet::oeffnen(int onr, int knr)
{
    m_master.close();
    // A negative knr selects all rows of the house; that text has no :KNR, which is why the
    // parameter is set only for knr >= 0.
    m_master.setSql(knr < 0 ? QStringLiteral("select * from nkmaster where ONR=:IONR order by KNR")
                            : QStringLiteral("select * from nkmaster where ONR=:IONR and KNR=:KNR"));
    m_master.clearParams();
    m_master.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    if (knr >= 0)
        m_master.setParam(QStringLiteral("KNR"), db::DbValue(int64_t(knr)));
    m_master.open();
    // With all rows open, the details begin with the first row's account. Without a row, the
    // requested number is used.
    detailsLaden(onr, m_master.isEmpty() ? knr : int(db::toInt(m_master.fieldValue(QStringLiteral("KNR")), -1)));
    const int modus = m_hooks.einstellungen().modus;
    // In mode 2 accounts from 200000 on keep the plain sender; −1 for all rows counts as below
    // that limit.
    const bool imAuftrag = m_hooks.einstellungen().imAuftragEigentuemer && (modus == 1 || (modus == 2 && knr < 200000));
    m_verwalter.close();
    m_verwalter.clearParams();
    if (imAuftrag) {
        // Adds the owner's mail and web address to the same sender columns. The ENR comes from the
        // master row, so the master has to be open by now.
        m_verwalter.setSql(QStringLiteral("select eemail as VERWMAIL,internet as VERWWWW,verwalter.* from eigentuemer,eigadr,objekte,verwalter "
                                          "where eigentuemer.ONR=:ONR and ENR=:ENR and eigentuemer.eignr = eigadr.eignr and "
                                          "objekte.onr=:ONR and verwalter.nr=objekte.verwnr"));
        m_verwalter.setParam(QStringLiteral("ENR"), m_master.fieldValue(QStringLiteral("ENR")));
    } else {
        m_verwalter.setSql(QStringLiteral("select verwalter.* from objekte,verwalter where objekte.onr=:ONR and verwalter.nr=objekte.verwnr"));
    }
    m_verwalter.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(onr)));
    m_verwalter.open();
    // The text query takes no parameters, so one opening serves all accounts that follow.
    if (modus == 200 && !m_hdTexte.isOpen())
        m_hdTexte.open();
    bankenLaden(onr);
}

void AbrBerichtGeraet::bankenLaden(int onr)
{
    // Closed before the mode is checked, so that no bank rows of an earlier call remain.
    m_banken.close();
    const AbrDruckEinstellungen& e = m_hooks.einstellungen();
    if (e.modus != 3 || e.hausArt != 2)
        return; // only the joint statement of a mixed house lists the association's banks
    // The two zero columns only give the layout fields to place; the display handlers from the
    // constructor supply their text, finding the balance by NR.
    m_banken.setSql(QStringLiteral("select B.NR, B.ART, B.KURZBEZ, B.BEZEICHNUNG, B.BLZ, B.KONTO, O.KNR, "
                                   "cast(0 as numeric(18,2)) as KSTANDALT, cast(0 as numeric(18,2)) as KSTAND "
                                   "from OBJBANKEN O join BANKEN B on B.NR = O.BANKNR where O.ONR = :IONR order by O.KNR"));
    m_banken.clearParams();
    m_banken.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    m_banken.open();
}

std::shared_ptr<reports::PageSet> AbrBerichtGeraet::seiten(int onr, int knr)
{
    m_fehler.clear();
    oeffnen(onr, knr);
    return m_engine.prepare(m_layout, &m_fehler);
}

bool AbrBerichtGeraet::drucken(int onr, int knr)
{
    m_fehler.clear();
    oeffnen(onr, knr);
    return m_engine.print(m_layout, &m_fehler);
}

bool AbrBerichtGeraet::pdfExportieren(int onr, int knr, const QString& pfad)
{
    const std::shared_ptr<reports::PageSet> p = seiten(onr, knr);
    // Without a page set nothing is written, and m_fehler keeps what seiten() left there.
    return p && reports::PageRenderer::writePdf(*p, pfad, &m_fehler);
}

} // namespace kovaro
