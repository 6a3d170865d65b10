/*
 * Lets the user mark residents and owners in a grid and raise their agreed payments to the new VAT
 * rate. Execute loads the list and then runs the dialog; LoadListe has UstUmstellung read the rows
 * into m_zeilen and copies them to the grid, where grid row r always stands for m_zeilen[r - 1].
 * Marker changes pass through MyGrid1MarkerChanged, which may ask back and refreshes the count.
 * BitBtn1Click collects the marked rows, hands them to the core with the chosen rounding and reads
 * the list again. Closing the dialog stores the rounding in KOVA.INI.
 */
#include "payments/ui/ust_erh_dlg.h"

#include "foundation/date_routines.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/my_grid.h"
#include "payments/miet_erhoehung.h"
#include "payments/ui/erhoehung_rundschreiben.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TUstErhDlg::TUstErhDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UstErhDlg"));
    setWindowTitle(QStringLiteral("VZ und Hausgelder erhöhen"));
    m_kern = std::make_unique<UstUmstellung>(MainConnection());

    auto* root = new QVBoxLayout(this);
    ArtLabel = new QLabel(QStringLiteral("Art der Erhöhung: Neuer Betrag = Alter Nettobetrag + 19 Prozent"), this);
    ArtLabel->setObjectName(QStringLiteral("ArtLabel"));
    QFont fett = ArtLabel->font();
    fett.setBold(true);
    ArtLabel->setFont(fett);
    root->addWidget(ArtLabel);

    Grid = new TMyGrid(this);
    Grid->setObjectName(QStringLiteral("MyGrid1"));
    Grid->MarkerCols = 1;
    Grid->SetFixedCols(1);
    // The number of columns must agree with both arrays below and with the cells LoadListe writes,
    // because the loop runs to 8 over all of them.
    Grid->SetColCount(8);
    Grid->ColAlign[1] = 1;
    Grid->ColAlign[2] = 1;
    Grid->ColAlign[6] = 1;
    Grid->ColAlign[7] = 1;
    const char* const kopf[] = {"", "Haus", "Wohnung", "Bezeichnung", "Name", "Vorname", "Betrag", "Ab"};
    const int breiten[] = {16, 36, 60, 100, 110, 110, 86, 80};
    for (int c = 0; c < 8; ++c) {
        Grid->SetCells(c, 0, QString::fromUtf8(kopf[c]));
        Grid->setColumnWidth(c, breiten[c]);
    }
    Grid->horizontalHeader()->setStretchLastSection(true);
    connect(Grid, &TMyGrid::OnMarkerChanged, this, [this](TMyGrid*, int row) { MyGrid1MarkerChanged(row); });
    root->addWidget(Grid, 1);

    auto* zeile = new QHBoxLayout;
    AlleBtn = AddDialogButton(this, zeile, QStringLiteral("&A"), QStringLiteral("AlleBtn"));
    AlleBtn->setToolTip(QStringLiteral("Alle Wohnungen markieren"));
    KeineBtn = AddDialogButton(this, zeile, QStringLiteral("&K"), QStringLiteral("KeineBtn"));
    KeineBtn->setToolTip(QStringLiteral("Keine Wohnung markieren"));
    for (QPushButton* klein : {AlleBtn, KeineBtn})
        klein->setMaximumWidth(klein->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
    AnzahlLabel = new QLabel(this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    // The width is reserved for a four-digit count, so that the controls to its right don't move
    // while rows are being marked.
    AnzahlLabel->setMinimumWidth(AnzahlLabel->fontMetrics().horizontalAdvance(QStringLiteral("9999 ausgewählt.")) + 4);
    zeile->addWidget(AnzahlLabel);
    zeile->addSpacing(16);
    zeile->addWidget(new QLabel(QStringLiteral("Runden auf:"), this));
    RundCBox = new QComboBox(this);
    RundCBox->setObjectName(QStringLiteral("RundCBox"));
    RundCBox->addItems(MietErhoehung::RundungsTexte(Vars->GeldSymbol));
    // The stored index is limited to 0 to 4, so an entry of 7 in the INI selects 4 and one of -3
    // selects 0; without an entry 2 is taken. The index itself, not the text, later goes to
    // Erhoehen.
    RundCBox->setCurrentIndex(std::clamp(kovaIni().ReadInteger(QStringLiteral("MEH"), QStringLiteral("Runden"), 2), 0, 4));
    zeile->addWidget(RundCBox);
    zeile->addStretch();
    root->addLayout(zeile);
    // The buttons on a row of their own, so that the dialog keeps its least size.
    zeile = new QHBoxLayout;
    zeile->addStretch();
    BitBtn1 = AddDialogButton(this, zeile, QStringLiteral("&Erhöhen/Anpassen"), QStringLiteral("BitBtn1"));
    BitBtn2 = AddDialogButton(this, zeile, QStringLiteral("&Rundschreiben"), QStringLiteral("BitBtn2"));
    // The circular-letter call is a hook that may be empty. It is looked at here once, so it has
    // to be set before the dialog is built for the button to be enabled.
    const bool brief = bool(ErhoehungsRundschreiben());
    BitBtn2->setEnabled(brief);
    BitBtn2->setToolTip(brief ? QStringLiteral("per Rundschreiben über die Erhöhungen informieren") : QStringLiteral("Noch nicht verfügbar"));
    ZurueckBtn = AddDialogButton(this, zeile, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, zeile, 422);
    root->addLayout(zeile);

    connect(AlleBtn, &QPushButton::clicked, this, [this] { Grid->MarkAll(); });
    connect(KeineBtn, &QPushButton::clicked, this, [this] { Grid->UnmarkAll(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TUstErhDlg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TUstErhDlg::BitBtn2Click);
    // Going back counts as accepting. Like each other way of closing it ends in done(), which
    // keeps the rounding.
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);

    ApplyLookAndFeel(this);
    setMinimumSize(640, 480);
    setMaximumSize(2048, 2048);
    RestoreFormBounds(QStringLiteral("UstErhDlg"), this);
}

TUstErhDlg::~TUstErhDlg() = default;

int TUstErhDlg::Execute()
{
    // The rows are read before the window appears; a failed read shows its message first and the
    // dialog then opens with an empty list.
    LoadListe();
    return exec();
}

void TUstErhDlg::LoadListe()
{
    // Emptied before the read, so that a failure leaves no rows of the previous list that could
    // still be marked and raised.
    m_zeilen.clear();
    try {
        // The argument is true until the preparation has succeeded once. m_geladen is set only
        // after the call returns, so an exception here makes the next LoadListe ask for the
        // first-time preparation again.
        m_kern->ListeVorbereiten(!m_geladen);
        m_geladen = true;
        m_zeilen = m_kern->Liste(Heute());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Liste der Bewohner und Eigentümer konnte nicht gelesen werden."), e);
    }
    {
        // Clearing the markers must not run MyGrid1MarkerChanged for rows whose entries have just
        // been replaced. The count is brought up to date once at the end instead.
        const QSignalBlocker b(Grid);
        Grid->UnmarkAll();
    }
    // Row 0 holds the captions, hence one row more than entries: three entries give four rows, and
    // the third entry stands in row 3.
    Grid->SetRowCount(int(m_zeilen.size()) + 1);
    for (int r = 1; r <= int(m_zeilen.size()); ++r) {
        const UstErhZeile& z = m_zeilen[size_t(r - 1)];
        Grid->SetCells(0, r, QString());
        Grid->SetCells(1, r, QString::number(z.onr));
        Grid->SetCells(2, r, QString::number(z.enr));
        Grid->SetCells(3, r, z.einheit);
        Grid->SetCells(4, r, z.name);
        Grid->SetCells(5, r, z.vorname);
        Grid->SetCells(6, r, z.betrag.toString());
        Grid->SetCells(7, r, DateToText(z.ab));
    }
    anzahlAnzeigen();
}

int TUstErhDlg::Markiert() const
{
    int n = 0;
    for (int r = 1; r <= Grid->rowCount(); ++r)
        n += Grid->IsMarked(r) ? 1 : 0;
    return n;
}

void TUstErhDlg::anzahlAnzeigen()
{
    AnzahlLabel->setText(QString::number(std::max(0, Markiert())) + QStringLiteral(" ausgewählt."));
}

void TUstErhDlg::MyGrid1MarkerChanged(int row)
{
    // m_frage keeps the handler from asking again while its own question is open or while
    // ToggleMarker below takes the marker back, since that change can arrive here too. The row is
    // checked against m_zeilen because it is used as an index, and an unmarked row never asks.
    if (!m_frage && row >= 1 && row <= int(m_zeilen.size()) && Grid->IsMarked(row) &&
        UstUmstellung::SchonErhoeht(m_zeilen[size_t(row - 1)])) {
        m_frage = true;
        const int antwort = MsgDlg(QStringLiteral("Für diesen Bewohner/Eigentümer wurde schon eine Erhöhung durchgeführt. Trotzdem "
                                                  "markieren?"),
                                   mtInformation, 0, mbYesNo);
        if (antwort != mrYes)
            Grid->ToggleMarker(row);
        m_frage = false;
    }
    // Reached on each call, whether or not a question was asked, so the count also follows a
    // marker taken back after "no".
    anzahlAnzeigen();
}

void TUstErhDlg::BitBtn1Click()
{
    std::vector<UstErhZeile> gewaehlt;
    // The chosen entries are copied. LoadListe empties m_zeilen further down, and the core must
    // not depend on it.
    for (int r = 1; r <= Grid->rowCount() && r <= int(m_zeilen.size()); ++r)
        if (Grid->IsMarked(r))
            gewaehlt.push_back(m_zeilen[size_t(r - 1)]);
    if (gewaehlt.empty()) {
        MsgDlg(QStringLiteral("Es sind keine Wohnungen ausgewählt. Markieren Sie einzelne Wohnungen in der ersten Spalte der Liste oder "
                              "klicken Sie die Schalter \"A\" und \"K\"."),
               mtInformation, 0, mbOK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_kern->Erhoehen(gewaehlt, RundCBox->currentIndex());
    } catch (const std::exception& e) {
        // The wait cursor is taken back before the message opens, and once on either path, because
        // Qt stacks override cursors and one left over would stay for the whole application.
        QApplication::restoreOverrideCursor();
        Vars->ShowDbError(QStringLiteral("Die Beträge wurden nicht erhöht."), e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Reading again shows the new amounts and drops the markers, so a second click can't raise the
    // same rows without their being marked afresh.
    LoadListe();
    MsgDlg(QStringLiteral("Die neue Umsatzsteuer wurde erhöht/angepasst."), mtInformation, 0, mbOK);
}

void TUstErhDlg::BitBtn2Click()
{
    // Checked again although the button is disabled without the hook, because the method is public
    // and can be called directly.
    const auto& aufruf = ErhoehungsRundschreiben();
    if (!aufruf)
        return;
    // The job names the current house and unit from Vars; the rows marked in the grid don't enter
    // into it.
    RundschreibenAuftrag r;
    r.empfaengerGruppe = 1;
    r.onr = Vars->AktObjekt;
    r.enr = Vars->AktEinheit;
    Vars->ReadTextverarbeitung(r.intern, r.pfad);
    aufruf(r);
}

void TUstErhDlg::done(int result)
{
    // Accepting, Escape and the window's close box all come through here, so the rounding is kept
    // even when nothing was raised. An empty selection (-1) is stored as 0.
    IniFile ini = kovaIni();
    ini.WriteInteger(QStringLiteral("MEH"), QStringLiteral("Runden"), std::max(0, RundCBox->currentIndex()));
    QDialog::done(result);
}

} // namespace kovaro
