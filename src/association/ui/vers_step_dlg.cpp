/*
 * Runs a wizard window around one current meeting, kept in m_akt. The constructor picks the newest
 * meeting of the house; ShowVersammlung rereads it and switches the later steps on or off, and
 * keineVersammlung is the state without one. Most steps open modal dialogs and act on their
 * result. Printing fills one shared list query, stores mode and options in members and calls a
 * replaceable function. The hooks installed by bandRegeln then read those members and the query's
 * current record for each band.
 */
#include "association/ui/vers_step_dlg.h"

#include "association/ui/ver_auswertung_dlg.h"
#include "association/ui/ver_druck_dlg.h"
#include "association/ui/ver_liste_dlg.h"
#include "association/ui/vers_themen_dlg.h"
#include "documents/rtf_format.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kAssistentSection = QStringLiteral("TVersStepDlg");
const QString kAssistentKeineVersammlung = QStringLiteral("Es wurde für dieses Objekt noch keine Versammlung eingetragen.");

/// The row of the list query a band rule looks at.
DruckZeile druckZeile(const reports::ReportDataset& ds)
{
    // Takes just what the band rules need from the record the query stands on, so the result holds
    // for that one record.
    DruckZeile z;
    z.utp = int(db::toInt(ds.fieldValue(QStringLiteral("UTP"))));
    z.abstimmung = db::toString(ds.fieldValue(QStringLiteral("ABSTIMMUNG"))).trimmed();
    // TEXT may arrive as bytes, which are read as RTF, or as another value read as a string. RTF
    // is reduced to plain text first, since markup alone would make an empty description look
    // filled. Blanks alone count as no text.
    const db::DbValue text = ds.fieldValue(QStringLiteral("TEXT"));
    if (const auto* bytes = std::get_if<QByteArray>(&text))
        z.textDa = !RtfToPlainText(*bytes).trimmed().isEmpty();
    else
        z.textDa = !db::toString(text).trimmed().isEmpty();
    return z;
}

// Takes the same two routes as druckZeile, so that the printed text and textDa agree on what is
// empty.
QString beschreibung(const reports::ReportDataset& ds)
{
    const db::DbValue text = ds.fieldValue(QStringLiteral("TEXT"));
    if (const auto* bytes = std::get_if<QByteArray>(&text))
        return RtfToPlainText(*bytes).trimmed();
    return db::toString(text).trimmed();
}

} // namespace

// Builds the widgets first, then the report hooks, and loads a meeting last, because
// ShowVersammlung and keineVersammlung use the labels, step buttons and check box without testing
// them for null.
TVersStepDlg::TVersStepDlg(QWidget* parent) : QDialog(parent), m_designer(reports::dataModuleDatasets())
{
    setObjectName(QStringLiteral("TVersStepDlg"));
    setWindowTitle(QStringLiteral("Assistent für WEG-Versammlungen"));
    setMaximumSize(2048, 2048);
    resize(KleinsteGroesseSetzen(this, QSize(704, 526)));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Fertig"), QStringLiteral("dxOKBtn"), QKeySequence(QStringLiteral("Ctrl+F")));
    AddHelpButton(this, leiste, 424);
    leiste->addStretch();
    root->addLayout(leiste);

    auto* kopf = new QLabel(QStringLiteral("Assistent für die WEG-Versammlung:"), this);
    QFont f = kopf->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    kopf->setFont(f);
    root->addWidget(kopf);
    // The loop runs over the addresses of the members, so the new labels land in Label1 to Label3
    // themselves.
    for (QLabel** l : {&Label1, &Label2, &Label3}) {
        *l = new QLabel(this);
        (*l)->setWordWrap(true);
        root->addWidget(*l);
    }
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);
    root->addSpacing(12);

    auto* schritte = new QVBoxLayout;
    btnNeu = schritt(schritte, 1, QStringLiteral("Versammlung neu erstellen oder auswählen"), &TVersStepDlg::btnNeuClick);
    btnThemen = schritt(schritte, 2, QStringLiteral("Themen der Versammlung erstellen"), &TVersStepDlg::btnThemenClick);
    btnAusdrucke = schritt(schritte, 3, QStringLiteral("Ausdrucke"), &TVersStepDlg::btnAusdruckeClick);
    btnAuswertung = schritt(schritte, 4, QStringLiteral("Stimmzettel auswerten"), &TVersStepDlg::btnAuswertungClick);
    btnAusDruck = schritt(schritte, 5, QStringLiteral("Auswertung drucken"), &TVersStepDlg::btnAusDruckClick);
    NurAbgestimmtCheck = new QCheckBox(QStringLiteral("nur Themen drucken über die abgestimmt wurde"), this);
    NurAbgestimmtCheck->setObjectName(QStringLiteral("NurAbgestimmtCheck"));
    // The check box belongs to step 5, so this must run right after that step was added and before
    // step 6: the last layout item is then its row. The row holds button, caption and stretch, so
    // count() is 3 and the box goes in at index 2, ahead of the stretch.
    if (auto* zeile = qobject_cast<QHBoxLayout*>(schritte->itemAt(schritte->count() - 1)->layout())) {
        zeile->insertWidget(zeile->count() - 1, NurAbgestimmtCheck);
    }
    btnImportBeschluss =
        schritt(schritte, 6, QStringLiteral("Themen in die Beschlusssammlung übernehmen"), &TVersStepDlg::btnImportBeschlussClick);
    root->addLayout(schritte);
    root->addStretch();
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    panels[0]->setText(QStringLiteral(" Schalter 1 bis 6 klicken"));

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) { bandRegeln(layout); });
    // Both handlers are set here so that they can be replaced after construction. Without a report
    // selection the defaults do nothing.
    Berichtsauswahl = [](const QString& typ, reports::ReportEngine& designer) {
        if (QRDPrWasDlg)
            QRDPrWasDlg()->RunBericht(typ, &designer, designer.kopf);
    };
    BerichtDirekt = [](const QString& typ) {
        if (!QRDPrWasDlg)
            return;
        QRDPrWasDlg()->SetBerichtTyp(typ);
        QRDPrWasDlg()->ShowModal();
    };
    ApplyLookAndFeel(this);
    RestoreFormBounds(kAssistentSection, this);

    // The house's newest meeting is the current one.
    const int onr = Vars ? Vars->AktObjekt : 0;
    // 0 stands for no meeting. It also remains when the read fails, so the wizard then opens in
    // its empty state after the error message.
    int vernr = 0;
    try {
        vernr = HoechsteVersammlung(MainConnection(), onr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlungen konnten nicht gelesen werden."), e);
    }
    if (vernr > 0) {
        // House and meeting number must be set before ShowVersammlung, which reads the meeting by
        // these two.
        m_akt.ONR = onr;
        m_akt.VERNR = vernr;
        ShowVersammlung();
    } else {
        keineVersammlung();
    }
}

TVersStepDlg::~TVersStepDlg() = default;

// Adds one row with a numbered button and a flat button as its caption, both connected to the same
// action, and returns the numbered one. For nr 3 the button reads "3." and is named Schritt3.
QPushButton* TVersStepDlg::schritt(QLayout* spalte, int nr, const QString& text, void (TVersStepDlg::*aktion)())
{
    auto* zeile = new QHBoxLayout;
    auto* knopf = new QPushButton(QString::number(nr) + u'.', this);
    knopf->setObjectName(QStringLiteral("Schritt%1").arg(nr));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise start a step.
    knopf->setAutoDefault(false);
    knopf->setFixedWidth(48);
    auto* label = new QPushButton(text, this);
    label->setFlat(true);
    label->setAutoDefault(false);
    label->setStyleSheet(QStringLiteral("text-align: left;"));
    label->setCursor(Qt::PointingHandCursor);
    connect(knopf, &QPushButton::clicked, this, aktion);
    connect(label, &QPushButton::clicked, this, aktion);
    // The caption is as clickable as the button, and follows its enabling.
    knopf->setProperty("beschriftung", QVariant::fromValue(static_cast<QObject*>(label)));
    zeile->addWidget(knopf);
    zeile->addWidget(label);
    zeile->addStretch();
    // The layout passed in has to be a QVBoxLayout; the cast does not check it.
    static_cast<QVBoxLayout*>(spalte)->addLayout(zeile);
    return knopf;
}

namespace {

// Finds the caption through the property set by schritt. Calling setEnabled on the button alone
// would leave the caption clickable.
void schrittAn(QPushButton* knopf, bool an)
{
    knopf->setEnabled(an);
    if (auto* label = qobject_cast<QWidget*>(knopf->property("beschriftung").value<QObject*>()))
        label->setEnabled(an);
}

} // namespace

// Resets m_akt, so that no number of a previous meeting stays behind, and disables steps 2 to 5.
// Step 1 stays usable, since it leads out of this state.
void TVersStepDlg::keineVersammlung()
{
    m_akt = AktVersammlungTyp();
    Label1->clear();
    Label2->setText(kAssistentKeineVersammlung);
    Label3->clear();
    for (QPushButton* b : {btnThemen, btnAusdrucke, btnAuswertung, btnAusDruck})
        schrittAn(b, false);
    NurAbgestimmtCheck->setEnabled(false);
}

// Reads the meeting anew on each call, so changes made in the child dialogs show up. A missing
// meeting and a failed read both end in keineVersammlung.
void TVersStepDlg::ShowVersammlung()
{
    std::optional<VersammlungsDaten> v;
    // Stays false when the vote query throws. As v is already filled by then, the meeting is still
    // shown after the error message, with step 5 off.
    bool stimmen = false;
    try {
        v = LeseVersammlung(MainConnection(), m_akt.ONR, m_akt.VERNR);
        stimmen = v && HatStimmen(MainConnection(), m_akt.ONR, m_akt.VERNR);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlung konnte nicht gelesen werden."), e);
    }
    if (!v) {
        keineVersammlung();
        return;
    }
    const VersammlungsAnzeige a = AnzeigeFuer(*v);
    // Kept for the report heading in Drucken and for the topics dialog, which is given m_akt.
    m_akt.Titel = a.titel;
    Label1->setText(a.zeile1);
    Label2->setText(a.zeile2);
    Label3->setText(a.zeile3);
    for (QPushButton* b : {btnThemen, btnAusdrucke, btnAuswertung})
        schrittAn(b, true);
    schrittAn(btnAusDruck, stimmen);
    NurAbgestimmtCheck->setEnabled(stimmen);
}

// accept and reject both end here, so the window bounds are saved either way.
void TVersStepDlg::done(int result)
{
    SaveFormBounds(kAssistentSection, this);
    QDialog::done(result);
}

void TVersStepDlg::btnNeuClick()
{
    TVerListeDlg dlg(m_akt, this);
    if (dlg.exec() == QDialog::Accepted) {
        ShowVersammlung();
        return;
    }
    bool besteht = false;
    try {
        // A number of 0 or below skips the query. A read error counts as not existing, so the
        // wizard falls back to its empty state.
        besteht = m_akt.VERNR > 0 && LeseVersammlung(MainConnection(), m_akt.ONR, m_akt.VERNR).has_value();
    } catch (const std::exception&) {
        besteht = false;
    }
    if (besteht)
        ShowVersammlung();
    else
        keineVersammlung();
}

// Nothing opens when SatzHalten returns no lock. The lock is declared before the dialog and
// therefore destroyed after it, so it covers the dialog's whole life.
void TVersStepDlg::btnThemenClick()
{
    // The meeting is held while its topics are edited here.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten([&] { return VersammlungSperren(MainConnection(), m_akt.ONR, m_akt.VERNR); },
                   QStringLiteral("Die Themen konnten nicht gelesen werden."));
    if (!sperre)
        return;
    TVersThemenDlg dlg(m_akt, this);
    if (dlg.exec() == QDialog::Accepted) {
        schrittAn(btnAusdrucke, true);
        schrittAn(btnAuswertung, true);
    }
}

void TVersStepDlg::btnAusdruckeClick()
{
    TVerDruckDlg dlg(*this, this);
    dlg.exec();
}

// Asked before the vote entry and the result print. Zero items and a failed query both give false,
// each after its own message, so the callers just return.
bool TVersStepDlg::themenZurAbstimmung()
{
    int n = 0;
    try {
        n = AbstimmungsThemen(MainConnection(), m_akt.ONR, m_akt.VERNR);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Themen konnten nicht gelesen werden."), e);
        return false;
    }
    if (n == 0) {
        MsgDlg(QStringLiteral("Es sind keine Themen zur Abstimmung ausgewählt, daher kann keine Auswertung erfolgen. Klicken "
                              "Sie auf Punkt 2 und wählen Themen zur Abstimmung aus."),
               mtInformation, 0, mbOK);
        return false;
    }
    return true;
}

void TVersStepDlg::btnAuswertungClick()
{
    // Checked before the lock is requested, so a meeting without items to vote on is not locked
    // here.
    if (!themenZurAbstimmung())
        return;
    // The meeting is held while its votes are entered here.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten([&] { return VersammlungSperren(MainConnection(), m_akt.ONR, m_akt.VERNR); },
                   QStringLiteral("Die Stimmen konnten nicht gelesen werden."));
    if (!sperre)
        return;
    TVerAuswertungDlg dlg(m_akt, this);
    if (dlg.exec() == QDialog::Accepted) {
        schrittAn(btnAusDruck, true);
        NurAbgestimmtCheck->setEnabled(true);
    }
}

void TVersStepDlg::btnAusDruckClick()
{
    if (!themenZurAbstimmung())
        return;
    Drucken(DruckModus::Ergebnis, NurAbgestimmtCheck->isChecked(), false);
}

// Loads the list query, fills the report head, calls Berichtsauswahl and closes the query. The
// query must stay open during that call, as the band hooks read its current record.
void TVersStepDlg::Drucken(DruckModus modus, bool nurAbgestimmte, bool mitBeschreibung)
{
    if (!U1_DM)
        return;
    QueryDataset& ds = U1_DM->ListenIBQuery;
    // Stored before the selection runs, since the hooks from bandRegeln read these members while
    // printing.
    m_modus = modus;
    m_nurAbgestimmte = nurAbgestimmte;
    m_mitBeschreibung = mitBeschreibung;
    // A mode other than agenda and ballot ends up as the result report.
    const QString typ = modus == DruckModus::Tagesordnung ? QStringLiteral("TVersammlung")
                        : modus == DruckModus::Stimmzettel ? QStringLiteral("TEigStimmzettel")
                                                           : QStringLiteral("TErgStimmzettel");
    try {
        // The query is shared with AnwesenheitslisteDrucken, so the previous statement and its
        // parameters are dropped first.
        ds.close();
        ds.clearParams();
        ds.setSql(modus == DruckModus::Ergebnis ? ErgebnisDruckSql() : TagesordnungDruckSql(modus == DruckModus::Stimmzettel));
        ds.setParam(QStringLiteral("IONR"), int64_t(m_akt.ONR));
        ds.setParam(QStringLiteral("IVERNR"), int64_t(m_akt.VERNR));
        ds.open();
        // A fresh head keeps values of an earlier print from carrying over.
        m_designer.kopf = reports::BerichtKopf();
        m_designer.kopf.titel = m_akt.Titel;
        if (Vars)
            Vars->HausCaption(m_akt.ONR, true, m_designer.kopf.haus);
        if (Berichtsauswahl)
            Berichtsauswahl(typ, m_designer);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Bericht konnte nicht erstellt werden."), e);
    }
    // Reached after success and after a caught error alike.
    ds.close();
}

// Uses the same query and key parameters as Drucken, but leaves m_modus, the options and the
// designer's head alone, because BerichtDirekt is given just the report kind.
void TVersStepDlg::AnwesenheitslisteDrucken()
{
    if (!U1_DM)
        return;
    QueryDataset& ds = U1_DM->ListenIBQuery;
    try {
        ds.close();
        ds.clearParams();
        ds.setSql(AnwesenheitDruckSql());
        ds.setParam(QStringLiteral("IONR"), int64_t(m_akt.ONR));
        ds.setParam(QStringLiteral("IVERNR"), int64_t(m_akt.VERNR));
        ds.open();
        if (BerichtDirekt)
            BerichtDirekt(QStringLiteral("TAnwesenheitsliste"));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Bericht konnte nicht erstellt werden."), e);
    }
    ds.close();
}

// Installs one hook each on BAND2, BAND5 and BAND6. The hook runs before its band is printed and
// decides through drucken whether the band appears.
void TVersStepDlg::bandRegeln(reports::ReportLayout& layout)
{
    if (!U1_DM)
        return;
    // Held as a pointer so that each hook call sees the record current at that moment, not one
    // from the time of setup.
    const reports::ReportDataset* ds = &U1_DM->ListenIBQuery;
    for (const char* name : {"BAND2", "BAND5", "BAND6"}) {
        const QString band = QString::fromLatin1(name);
        layout.setBeforePrint(band, [this, ds, band](reports::ReportBand& b, bool& drucken) {
            const DruckZeile z = druckZeile(*ds);
            drucken = BandDrucken(m_modus, band, z, m_nurAbgestimmte, m_mitBeschreibung);
            // Switched on or off anew for each record, so that the setting from the record before
            // does not persist.
            if (m_modus == DruckModus::Stimmzettel) {
                for (const char* feld : {"S1", "S2", "S3", "sJa", "sNein", "sEnthaltung"})
                    if (reports::ReportElement* e = b.element(QString::fromLatin1(feld)))
                        e->enabled = StimmfelderZeigen(z);
            }
            if (reports::ReportElement* e = b.element(QStringLiteral("Beschreibung")))
                e->text = beschreibung(*ds);
        });
    }
}

void TVersStepDlg::btnImportBeschlussClick()
{
    QList<UebernahmeThema> themen;
    try {
        themen = UebernahmeThemen(MainConnection(), m_akt.ONR, m_akt.VERNR);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Themen konnten nicht gelesen werden."), e);
        return;
    }
    // A Yes together with at least one topic is needed to get to the write.
    if (MsgDlg(QStringLiteral("Sollen die Themen der Versammlung, die mit der Option \"Thema in die Beschlusssammlung "
                              "übernehmen\" gespeichert wurden, in die Beschlusssammlung übernommen werden? (Bereits "
                              "übernommene werden aktualisiert)"),
               mtConfirmation, 0, mbYesNo) != mrYes ||
        themen.isEmpty())
        return;
    try {
        db::Connection& conn = MainConnection();
        // One unit of work covers all topics: if one fails, commit is not reached and none is
        // kept.
        db::UnitOfWork einheit(conn);
        ThemenUebernehmen(conn, m_akt.ONR, themen);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Themen konnten nicht übernommen werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Die ausgewählten Tagesordnungspunkte wurden in die Beschlusssammlung übernommen."), mtInformation, 0, mbOK);
}

} // namespace kovaro
