/*
 * Compares guaranteed rents with credited rents for a span of months and turns the open balances
 * of the minimum-rent list into target postings. The boxes at the top feed OpenAbstimmliste, which
 * checks the period, stores it in Vars, opens one of two datasets in U1_DM and loads it into
 * m_model for the grid. SollstellenClick works on that result: it reads the dataset rows and the
 * period from Vars, so the list has to be opened first. mindestmiete() decides which dataset,
 * columns and report apply.
 */
#include "lettingmanagement/ui/sev_abstimm_seite.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/grid_layout.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/mask_edit.h"
#include "lettingmanagement/sev_abrechnung.h"
#include "lettingmanagement/sev_man_soll.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The position is the month: OpenAbstimmliste adds 1 to the box index, so "März" at index 2
// becomes month 3. The order must therefore stay as it is.
const QStringList kMonate = {QStringLiteral("Jan."), QStringLiteral("Feb."), QStringLiteral("März"), QStringLiteral("April"),
                             QStringLiteral("Mai"),  QStringLiteral("Juni"), QStringLiteral("Juli"), QStringLiteral("Aug."),
                             QStringLiteral("Sep."), QStringLiteral("Okt."), QStringLiteral("Nov."), QStringLiteral("Dez")};
constexpr int kErstesJahr = 1990;

QComboBox* box(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

} // namespace

TSEVAbstimmSeite::TSEVAbstimmSeite(TSEVDlg& sev, QWidget* parent) : QWidget(parent), m_sev(sev)
{
    setObjectName(QStringLiteral("SEVAbstimmSeite"));
    auto* root = new QVBoxLayout(this);
    QStringList jahre;
    // The list ends one year after the current one, so a period can reach into next year. Built in
    // 2024 it holds 1990 to 2025, 36 entries.
    for (int j = kErstesJahr; j <= QDate::currentDate().year() + 1; ++j)
        jahre << QString::number(j);
    auto* kopf = new QHBoxLayout;
    AbstimmListeCB = box(this, QStringLiteral("AbstimmListeCB"),
                         {QStringLiteral("Abstimmliste Garantiemiete"), QStringLiteral("Abstimmliste Mindestmietgarantie")});
    MonatVonCBox = box(this, QStringLiteral("MonatVonCBox"), kMonate);
    JahrVonCBox = box(this, QStringLiteral("JahrVonCBox"), jahre);
    MonatBisCBox = box(this, QStringLiteral("MonatBisCBox"), kMonate);
    JahrBisCBox = box(this, QStringLiteral("JahrBisCBox"), jahre);
    // Index 11 is "Dez"; with the first month box still on "Jan." the page starts with the whole
    // current year. No handler is connected yet, so this opens no list.
    MonatBisCBox->setCurrentIndex(11);
    const QString jahr = QString::number(QDate::currentDate().year());
    JahrVonCBox->setCurrentText(jahr);
    JahrBisCBox->setCurrentText(jahr);
    kopf->addWidget(AbstimmListeCB);
    kopf->addSpacing(24);
    kopf->addWidget(new QLabel(QStringLiteral("Zeitraum:"), this));
    kopf->addWidget(MonatVonCBox);
    kopf->addWidget(JahrVonCBox);
    kopf->addWidget(new QLabel(QStringLiteral("bis"), this));
    kopf->addWidget(MonatBisCBox);
    kopf->addWidget(JahrBisCBox);
    kopf->addStretch();
    root->addLayout(kopf);

    PanelSollstellen = new QWidget(this);
    auto* panel = new QVBoxLayout(PanelSollstellen);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* minimum = new QHBoxLayout;
    auto* soll = new QHBoxLayout;
    panel->addLayout(minimum);
    panel->addLayout(soll);
    NumberEditAbstimm = new QDoubleSpinBox(PanelSollstellen);
    NumberEditAbstimm->setObjectName(QStringLiteral("NumberEditAbstimm"));
    NumberEditAbstimm->setLocale(QLocale(QLocale::German, QLocale::Germany));
    NumberEditAbstimm->setRange(0, 999999.99);
    NumberEditAbstimm->setDecimals(2);
    NumberEditAbstimm->setValue(5.0);
    NumberEditAbstimm->setMinimumWidth(90);
    MaskEditAbstimmSollDatum = new QLineEdit(PanelSollstellen);
    MaskEditAbstimmSollDatum->setObjectName(QStringLiteral("MaskEditAbstimmSollDatum"));
    SetEditMask(MaskEditAbstimmSollDatum, QStringLiteral("99.99.9999"));
    MaskEditAbstimmSollDatum->setFixedWidth(100);
    // SollstellenClick parses the text back with the same pattern, so the mask, this format and
    // the one there must change together.
    MaskEditAbstimmSollDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    minimum->addWidget(new QLabel(QStringLiteral("Beträge kleiner als "), PanelSollstellen));
    minimum->addWidget(NumberEditAbstimm);
    minimum->addWidget(new QLabel(QStringLiteral("€ nicht verarbeiten"), PanelSollstellen));
    minimum->addStretch();
    soll->addWidget(new QLabel(QStringLiteral("Datum Sollstellung:"), PanelSollstellen));
    soll->addWidget(MaskEditAbstimmSollDatum);
    BitBtnAbstimmSollstellen =
        AddDialogButton(this, soll, QStringLiteral("&Garantiegeber sollstellen"), QStringLiteral("BitBtnAbstimmSollstellen"));
    BitBtnAbstimmSollstellen->setToolTip(
        QStringLiteral("Differenz vom Garantiegeber einfordern bzw. an den Garantiegeber auszahlen (-)"));
    soll->addStretch();
    root->addWidget(PanelSollstellen);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridAbstimm"));
    m_grid->setModel(&m_model);
    root->addWidget(m_grid, 1);

    auto* knoepfe = new QHBoxLayout;
    BitBtnAbstimmPrint = AddDialogButton(this, knoepfe, QStringLiteral("&Drucken"), QStringLiteral("BitBtnAbstimmPrint"));
    knoepfe->addStretch();
    QPushButton* auszug = AddDialogButton(this, knoepfe, QStringLiteral("&Kontoauszug"), QStringLiteral("BitBtnKAuszugAbstimm"));
    QPushButton* daten = AddDialogButton(this, knoepfe, QStringLiteral("&Vertragsdaten"), QStringLiteral("BitBtn3"));
    AddHelpButton(this, knoepfe, 465);
    root->addLayout(knoepfe);

    // A new list kind takes the same way as a new month, because OpenAbstimmliste reads the five
    // boxes afresh each time.
    for (QComboBox* c : {AbstimmListeCB, MonatVonCBox, JahrVonCBox, MonatBisCBox, JahrBisCBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_fuellen)
                OpenAbstimmliste();
        });
    // Leaving the field only reports a bad date; the text stays as typed. SollstellenClick
    // therefore checks it again before it posts.
    connect(MaskEditAbstimmSollDatum, &QLineEdit::editingFinished, this, [this] {
        const QString fehler = sev::sevDatumFehler(MaskEditAbstimmSollDatum->text());
        if (!fehler.isEmpty() && !m_fuellen)
            MsgDlg(fehler, mtInformation, 0, mbOK);
    });
    connect(BitBtnAbstimmSollstellen, &QPushButton::clicked, this, &TSEVAbstimmSeite::SollstellenClick);
    connect(BitBtnAbstimmPrint, &QPushButton::clicked, this, &TSEVAbstimmSeite::DruckenClick);
    connect(auszug, &QPushButton::clicked, this, [this] {
        const auto [onr, sevKnr] = aktuellerVertrag();
        // Without a current row aktuellerVertrag gives {0, 0}; the statement then opens for the
        // house of the window with contract number 0.
        m_sev.ShowKontoauszug(onr > 0 ? onr : m_sev.Haus(), sevKnr);
        if (mindestmiete())
            OpenAbstimmliste();
    });
    connect(daten, &QPushButton::clicked, this, [this] {
        const auto [onr, sevKnr] = aktuellerVertrag();
        m_sev.ShowVertragsdaten(onr, sevKnr);
    });
    // Gives the empty grid its columns. The panel stays hidden because the first list kind is
    // selected; OpenAbstimmliste shows it for the other.
    spaltenSetzen();
    PanelSollstellen->setVisible(false);
    m_fuellen = false;
}

TSEVAbstimmSeite::~TSEVAbstimmSeite() = default;

bool TSEVAbstimmSeite::mindestmiete() const
{
    // Tied to the order of the entries put into AbstimmListeCB by the constructor: index 0 is the
    // guaranteed rent, index 1 the minimum-rent guarantee.
    return AbstimmListeCB->currentIndex() == 1;
}

void TSEVAbstimmSeite::spaltenSetzen()
{
    const bool mm = mindestmiete();
    // The minimum-rent list has three amounts more: its owner column (the contract names the unit)
    // and, for one house, its house column give them room.
    QStringList felder;
    // Runs parallel to felder: breiten[i] is the width of felder[i], so a new field needs its
    // width at the same position. The minimum-rent widths add up to 712, or 762 with the house
    // column, close to the 770 of the other list.
    QList<int> breiten;
    if (mm) {
        if (!m_sev.NurObjekt()) {
            felder << QStringLiteral("ONR");
            breiten << 50;
        }
        felder << QStringLiteral("SEVKNR") << QStringLiteral("ZEITRAUM") << QStringLiteral("RechnerischGM") << QStringLiteral("MIETGUTSCHRIFT")
               << QStringLiteral("MIETUEBERSCHUSS") << QStringLiteral("MIETGARANTIEGEBER") << QStringLiteral("SALDO");
        breiten << 70 << 95 << 118 << 100 << 103 << 100 << 126;
    } else {
        felder << QStringLiteral("ONR") << QStringLiteral("SEVKNR") << QStringLiteral("EIGKNR") << QStringLiteral("ZEITRAUM")
               << QStringLiteral("RechnerischGM") << QStringLiteral("MIETGUTSCHRIFT") << QStringLiteral("AUSZAHLEN");
        breiten << 55 << 75 << 205 << 100 << 110 << 110 << 115;
    }
    m_model.setFields(felder);
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_model.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrag"));
    m_model.setCaption(QStringLiteral("EIGKNR"), QStringLiteral("Eigentümer"));
    m_model.setCaption(QStringLiteral("ZEITRAUM"), QStringLiteral("Zeitraum"));
    m_model.setCaption(QStringLiteral("RechnerischGM"), QStringLiteral("Rechnerische GM"));
    // Both lists show MIETGUTSCHRIFT but under different headings, so this caption has to be set
    // again whenever the kind changes.
    m_model.setCaption(QStringLiteral("MIETGUTSCHRIFT"), mm ? QStringLiteral("Garantiemiete") : QStringLiteral("Mietgutschrift"));
    m_model.setCaption(QStringLiteral("AUSZAHLEN"), QStringLiteral("Noch verarbeiten"));
    m_model.setCaption(QStringLiteral("MIETUEBERSCHUSS"), QStringLiteral("Mietüberschuß"));
    m_model.setCaption(QStringLiteral("MIETGARANTIEGEBER"), QStringLiteral("Garantiegeber"));
    m_model.setCaption(QStringLiteral("SALDO"), QStringLiteral("Soll Garantiegeber"));
    GridLayout spalten;
    for (int i = 0; i < felder.size(); ++i)
        spalten.columns.push_back({felder[i], i, breiten[i], true});
    m_grid->applyLayout(spalten);
    m_spalten = spalten;
}

void TSEVAbstimmSeite::OpenAbstimmliste()
{
    if (!U1_DM || !Vars)
        return;
    const sev::AbstimmZeitraum z = sev::abstimmZeitraum(MonatVonCBox->currentIndex() + 1, JahrVonCBox->currentText().toInt(),
                                                        MonatBisCBox->currentIndex() + 1, JahrBisCBox->currentText().toInt());
    // The check comes before anything is changed: Vars, panel and rows keep the state of the last
    // accepted period.
    if (!z.fehler.isEmpty()) {
        MsgDlg(z.fehler, mtInformation, 0, mbOK);
        return;
    }
    // SollstellenClick takes its period from here and not from the boxes, so the postings belong
    // to the months the list was opened for.
    Vars->ZeitraumVon = QDateTime(z.von, QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(z.bis, QTime(0, 0));
    const bool mm = mindestmiete();
    PanelSollstellen->setVisible(mm);
    QueryDataset& liste = mm ? U1_DM->AbstimmMindestmietgarantieIBQuery : U1_DM->AbstimmGarantiemieteIBQuery;
    const bool objekt = m_sev.NurObjekt();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Houses are passed as a range. One house gives its number twice, say 12 to 12; for all
        // houses the range is 1 to 999.
        sev::oeffneAbstimmliste(liste, mm, objekt ? m_sev.Haus() : 1, objekt ? m_sev.Haus() : 999, z.von, z.bis);
    } catch (const std::exception& e) {
        // Override cursors stack up in Qt and each one set needs its own restore. The wait cursor
        // is taken off for the message and put back afterwards, so the restore at the end of the
        // method has its counterpart on this path too.
        QApplication::restoreOverrideCursor();
        Vars->ShowDbError(QStringLiteral("Die Abstimmliste kann nicht gelesen werden."), e);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    spaltenSetzen();
    m_model.load(liste);
    m_grid->applyLayout(m_spalten);
    m_grid->goToFirstRow();
    QApplication::restoreOverrideCursor();
}

std::pair<int, int> TSEVAbstimmSeite::aktuellerVertrag() const
{
    const int row = m_grid->currentSourceRow();
    if (!U1_DM || row < 0 || m_model.rowCount() == 0)
        return {0, 0};
    // The grid may leave out the house column: the list's own row has it.
    QueryDataset& liste = mindestmiete() ? U1_DM->AbstimmMindestmietgarantieIBQuery : U1_DM->AbstimmGarantiemieteIBQuery;
    // The model was loaded from this dataset, so the grid's source row is also the dataset's row
    // number. Although the method is const, it moves the current row of the shared dataset.
    liste.setCurrentRow(row);
    return {int(db::toInt(liste.fieldValue(QStringLiteral("ONR")))), int(db::toInt(liste.fieldValue(QStringLiteral("SEVKNR"))))};
}

void TSEVAbstimmSeite::SollstellenClick()
{
    if (!U1_DM || !mindestmiete())
        return;
    if (m_model.rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The question comes up only if a run has finished without an exception since the last
    // NeuGezeigt(). Any answer but yes stops before a posting is made.
    if (m_sollGestellt &&
        MsgDlg(QStringLiteral("Sollstellung wurde bereits erstellt. Erneut durchführen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    const QString fehler = sev::sevDatumFehler(MaskEditAbstimmSollDatum->text());
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        return;
    }
    const QDate datum = QDate::fromString(MaskEditAbstimmSollDatum->text(), QStringLiteral("dd.MM.yyyy"));
    QList<sev::GarantieSaldo> salden;
    QueryDataset& liste = U1_DM->AbstimmMindestmietgarantieIBQuery;
    // Walks the whole dataset, whatever row is selected in the grid. Small balances are handed
    // over too; the limit from NumberEditAbstimm goes to GarantiegeberSollstellen as a separate
    // argument. SALDO is read as a decimal, which avoids the rounding of a double.
    for (int r = 0; r < liste.rowCount(); ++r) {
        liste.setCurrentRow(r);
        salden.push_back({int(db::toInt(liste.fieldValue(QStringLiteral("ONR")))), int(db::toInt(liste.fieldValue(QStringLiteral("SEVKNR")))),
                          Money::fromDecimal(db::toDecimal(liste.fieldValue(QStringLiteral("SALDO"))))});
    }
    int anzahl = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        anzahl = sev::GarantiegeberSollstellen(MainConnection(), salden, datum, Money::fromDouble(NumberEditAbstimm->value()),
                                               Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date());
    } catch (const std::exception& e) {
        // The cursor has to be normal again before the error box opens. The early return leaves
        // m_sollGestellt as it was, so a failed first run can be repeated without the question.
        QApplication::restoreOverrideCursor();
        Vars->ShowDbError(QStringLiteral("Die Sollstellungen für den Mietgarantiegeber konnten nicht erzeugt werden. Es wurde nichts "
                                         "geändert."),
                          e);
        OpenAbstimmliste();
        return;
    }
    QApplication::restoreOverrideCursor();
    // Set even when anzahl is 0, so the next click asks in that case too. The list is reread
    // before the message appears.
    m_sollGestellt = true;
    OpenAbstimmliste();
    if (anzahl == 0)
        MsgDlg(QStringLiteral("Es müssen keine Sollstellungen erzeugt werden."), mtInformation, 0, mbOK);
    else
        MsgDlg(QStringLiteral("Es wurden %1 Sollstellung(en) für den Mietgarantiegeber erzeugt.\n\n"
                              "Sollstellungen können unter \"Monatliche Verarbeitung - Sollstellungen buchen\" gebucht werden.")
                   .arg(anzahl),
               mtInformation, 0, mbOK);
}

void TSEVAbstimmSeite::DruckenClick()
{
    reports::BerichtKopf kopf;
    kopf.haus = m_sev.NurObjekt() ? QStringLiteral("Objekt ") + m_sev.HausCBox->currentText() : QStringLiteral("Alle Objekte");
    // Built from the visible texts, for example "Abstimmliste Garantiemiete -> Zeitraum von Jan.
    // 2024 bis Dez 2024".
    kopf.titel = AbstimmListeCB->currentText() + QStringLiteral(" -> Zeitraum von ") + MonatVonCBox->currentText() + u' ' +
                 JahrVonCBox->currentText() + QStringLiteral(" bis ") + MonatBisCBox->currentText() + u' ' + JahrBisCBox->currentText();
    if (m_model.rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // BerichtDrucken can be unset; the click then ends without a report.
    if (m_sev.BerichtDrucken)
        m_sev.BerichtDrucken(mindestmiete() ? QStringLiteral("SEVAbstimmMindestMietGarantie") : QStringLiteral("SEVAbstimmGarantiemiete"),
                             kopf);
}

} // namespace kovaro
