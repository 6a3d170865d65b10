/*
 * Shows one collector with the postings inside it and lets the opener use the same window for
 * viewing, checking before booking, deleting, correcting or adjusting. The constructor builds
 * every control once; the opener then sets the public fields, and Vorbereiten turns them into
 * visible parts, captions and loaded data. The data comes from m_inhalt, which reads through the
 * global data modules and feeds the two grid models by way of anzeigen. The buttons end the dialog
 * with a modal result that the opener evaluates. Fields set after ShowModal has started no longer
 * affect the layout.
 */
#include "bookkeeping/ui/slev_zeig_form.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/slev_zeig.h"
#include "bookkeeping/ui/slev_edit_dlg.h"
#include "foundation/beleg_zaehler.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/query.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/look.h"
#include "foundation/datasets/query_dataset.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Takes the currency symbol from the global Vars; while that is not set, the text is the formatted
// amount followed by a single space.
QString betragMitSymbol(const Money& betrag)
{
    return FormatBetrag(betrag.toDouble()) + u' ' + (Vars ? Vars->GeldSymbol : QString());
}

// The shortcut belongs to the parent, not to the button, and triggers the button's click(). Key
// and mouse therefore take the same path, and a disabled button ignores its shortcut too.
QToolButton* slevRibbonButton(QWidget* parent, const QString& caption, const QString& icon, QStyle::StandardPixmap fallback,
                              const QKeySequence& shortcut)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setIcon(ThemeIcon(icon, fallback));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(70);
    b->setAutoRaise(true);
    auto* kurz = new QShortcut(shortcut, parent);
    QObject::connect(kurz, &QShortcut::activated, b, &QToolButton::click);
    return b;
}

QSpinBox* nummer(QWidget* parent)
{
    // The arrows never lead below 1.
    auto* s = new QSpinBox(parent);
    // Qt moves a value outside the range to the nearest limit: a new box starts at 1 instead of 0,
    // and setValue(0) also shows 1.
    s->setRange(1, 999999999);
    s->setMaximumWidth(110);
    return s;
}

} // namespace

// Both data modules must exist by now: m_inhalt is created only here, and without it Vorbereiten
// returns false and the click handlers that need contents do nothing. What the opener wants is not
// known yet, so the optional parts are shown or hidden later in Vorbereiten.
TSLEVZeigForm::TSLEVZeigForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SLEVZeigForm"));
    setWindowTitle(QStringLiteral("Sammel Lastschriftsbuchung anzeigen"));
    if (U1_DM && DM_2)
        m_inhalt = std::make_unique<SammlerInhalt>(*U1_DM, *DM_2);
    // Default print action, which an opener can replace by assigning Drucken. QRDPrWasDlg is
    // tested at each call, not here, so it may also be set after this viewer was created.
    Drucken = [this](const QString& typ) {
        if (!QRDPrWasDlg)
            return;
        QRDPrWasDlg()->SetBerichtTyp(typ);
        QRDPrWasDlg()->ShowModal();
    };

    auto* root = new QVBoxLayout(this);
    root->addWidget(buildRibbon());

    root->addWidget(new QLabel(QStringLiteral("Sammler:"), this));
    m_sammlerGrid = new DataGrid(this);
    m_sammlerGrid->setObjectName(QStringLiteral("SammlerGrid"));
    m_sammlerModel.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("TEXT"), QStringLiteral("BETRAG")});
    for (auto [field, caption] : {std::pair{"DATUM", "Datum"}, std::pair{"ONR", "Haus"}, std::pair{"TEXT", "Text"},
                                  std::pair{"BETRAG", "Betrag"}})
        m_sammlerModel.setCaption(QLatin1String(field), QLatin1String(caption));
    m_sammlerGrid->setModel(&m_sammlerModel);
    m_sammlerGrid->setGroupBoxVisible(false);
    m_sammlerGrid->setFixedHeight(70);
    root->addWidget(m_sammlerGrid);

    InhaltLabel = new QLabel(QStringLiteral("Darin enthaltene Lastschriften:"), this);
    root->addWidget(InhaltLabel);
    m_inhaltGrid = new DataGrid(this);
    m_inhaltGrid->setObjectName(QStringLiteral("InhaltGrid"));
    // BNR is loaded as a field although its column is hidden and has no caption: anzeigen needs it
    // to find the row of the posting in Bnr.
    m_inhaltModel.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("KONTOSTR"), QStringLiteral("GKONTOSTR"),
                             QStringLiteral("BELEGNR"), QStringLiteral("TEXT"), QStringLiteral("MWST"), QStringLiteral("BETRAG"),
                             QStringLiteral("BNR")});
    for (auto [field, caption] : {std::pair{"DATUM", "Datum"}, std::pair{"ONR", "Haus"}, std::pair{"KONTOSTR", "Konto"},
                                  std::pair{"GKONTOSTR", "G-Konto"}, std::pair{"BELEGNR", "Bel-Nr."}, std::pair{"TEXT", "Text"},
                                  std::pair{"MWST", "Ust.%"}, std::pair{"BETRAG", "Betrag"}})
        m_inhaltModel.setCaption(QLatin1String(field), QLatin1String(caption));
    m_inhaltGrid->setModel(&m_inhaltModel);
    m_inhaltGrid->setColumnVisible(QStringLiteral("BNR"), false);
    root->addWidget(m_inhaltGrid, 1);

    auto* summen = new QHBoxLayout;
    AnzahlLabel = new QLabel(this);
    SummeLabel = new QLabel(this);
    QFont fett = SummeLabel->font();
    fett.setBold(true);
    SummeLabel->setFont(fett);
    summen->addWidget(AnzahlLabel);
    summen->addStretch();
    summen->addWidget(new QLabel(QStringLiteral("Summe:"), this));
    summen->addWidget(SummeLabel);
    root->addLayout(summen);

    Info1Label = new QLabel(this);
    Info2Label = new QLabel(this);
    BearbeitenHinweis = new QLabel(QStringLiteral("Sie können mit \"Bearbeiten\" Datum u. Bel.-Nr. ändern."), this);
    for (QLabel* l : {Info1Label, Info2Label, BearbeitenHinweis})
        root->addWidget(l);
    KontrolleLabel = new QLabel(QStringLiteral("Kontrolle vor dem Buchen:"), this);
    KontrolleLabel->setFont(fett);
    root->addWidget(KontrolleLabel);
    root->addWidget(buildBuchungsPanel());

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    LoeschenBtn = new QPushButton(QStringLiteral("&Löschen"), this);
    BearbeitenBtn = new QPushButton(QStringLiteral("&Bearbeiten"), this);
    AnpassenBtn = new QPushButton(QStringLiteral("Anpassen"), this);
    for (QPushButton* b : {LoeschenBtn, BearbeitenBtn, AnpassenBtn}) {
        // Push buttons in a QDialog are auto-default, so Enter in a number edit could otherwise
        // press "Löschen" or one of its neighbours.
        b->setAutoDefault(false);
        b->setVisible(false);
        knoepfe->addWidget(b);
    }
    connect(LoeschenBtn, &QPushButton::clicked, this, &TSLEVZeigForm::LoeschenClick);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TSLEVZeigForm::BearbeitenClick);
    connect(AnpassenBtn, &QPushButton::clicked, this, &TSLEVZeigForm::AnpassenClick);
    root->addLayout(knoepfe);
    resize(900, 560);
    ApplyLookAndFeel(this);
}

// Defined here because the header only forward-declares SammlerInhalt, and the unique_ptr needs
// the complete type to delete it.
TSLEVZeigForm::~TSLEVZeigForm() = default;

QWidget* TSLEVZeigForm::buildRibbon()
{
    auto* ribbon = new QWidget(this);
    auto* row = new QHBoxLayout(ribbon);
    row->setContentsMargins(0, 0, 0, 0);
    ZurueckBtn = slevRibbonButton(this, QStringLiteral("&Zurück"), QStringLiteral("go-previous"), QStyle::SP_ArrowBack,
                                  QKeySequence(Qt::CTRL | Qt::Key_Z));
    AbbruchBtn = slevRibbonButton(this, QStringLiteral("&Abbruch"), QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton,
                                  QKeySequence(Qt::CTRL | Qt::Key_A));
    DruckenBtn = slevRibbonButton(this, QStringLiteral("&Drucken"), QStringLiteral("document-print"), QStyle::SP_FileIcon,
                                  QKeySequence(Qt::CTRL | Qt::Key_D));
    HilfeBtn = slevRibbonButton(this, QStringLiteral("&Hilfe"), QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton,
                                QKeySequence(Qt::Key_F1));
    connect(ZurueckBtn, &QToolButton::clicked, this, &TSLEVZeigForm::ZurueckClick);
    // Ends with the same result as reject(), so the button, Escape and closing the window look
    // alike to the opener.
    connect(AbbruchBtn, &QToolButton::clicked, this, [this] { done(mrCancel); });
    connect(DruckenBtn, &QToolButton::clicked, this, &TSLEVZeigForm::DruckenClick);
    connect(HilfeBtn, &QToolButton::clicked, this, [] { showHelpTopic(0); });
    for (QToolButton* b : {ZurueckBtn, AbbruchBtn, DruckenBtn, HilfeBtn})
        row->addWidget(b);
    row->addStretch();
    return ribbon;
}

QWidget* TSLEVZeigForm::buildBuchungsPanel()
{
    BuchungsPanel = new QWidget(this);
    auto* grid = new QGridLayout(BuchungsPanel);
    grid->setContentsMargins(0, 6, 0, 0);
    BelNrEdit = nummer(BuchungsPanel);
    KAuszugNrEdit = nummer(BuchungsPanel);
    KBlattEdit = nummer(BuchungsPanel);
    m_kAuszugLabel = new QLabel(QStringLiteral("K-Auszugs-Nr.:"), BuchungsPanel);
    m_blattLabel = new QLabel(QStringLiteral("Blatt:"), BuchungsPanel);
    // Another statement starts again at sheet 1, but only once m_bereit is set. An opener can thus
    // preset statement 12 and sheet 3 in either order before showing; when the user then changes
    // 12 to 13, the sheet goes back to 1.
    connect(KAuszugNrEdit, &QSpinBox::valueChanged, this, [this] {
        if (m_bereit)
            KBlattEdit->setValue(1);
    });
    grid->addWidget(new QLabel(QStringLiteral("Beleg-Nr.:"), BuchungsPanel), 1, 0);
    grid->addWidget(BelNrEdit, 1, 1);
    grid->addWidget(m_kAuszugLabel, 1, 2);
    grid->addWidget(KAuszugNrEdit, 1, 3);
    grid->addWidget(m_blattLabel, 1, 4);
    grid->addWidget(KBlattEdit, 1, 5);
    grid->setColumnStretch(6, 1);
    return BuchungsPanel;
}

int TSLEVZeigForm::Haus() const
{
    return m_inhalt ? m_inhalt->HausDesInhalts() : -1;
}

// Can run again on the same form: captions and visibility are set anew each time. m_bereit goes
// off first and comes back only at the very end, so after a failed run the statement number does
// not touch the sheet.
bool TSLEVZeigForm::Vorbereiten()
{
    m_bereit = false;
    if (!m_inhalt)
        return false;
    // An explicit Lbnr wins over Bnr. The number found is kept in Lbnr, so to show the collector
    // of a different posting with the same form, Lbnr has to be set back to -1 first.
    if (Lbnr < 0 && Bnr >= 0)
        Lbnr = SammlerNrVonBuchung(MainConnection(), Bnr);
    const bool banking = BankingModus;
    const bool mitKAuszug = DM_2 && DM_2->MitKAuszugNr;
    // Online banking neither numbers statements nor moves the running voucher number here.
    KontrolleLabel->setVisible(BuchungsKontrolle);
    BuchungsPanel->setVisible(BuchungsKontrolle && !banking);
    // These four sit inside BuchungsPanel, so they appear only if the panel is shown and statement
    // numbers are in use as well.
    for (QWidget* w : QList<QWidget*>{m_kAuszugLabel, KAuszugNrEdit, m_blattLabel, KBlattEdit})
        w->setVisible(mitKAuszug);
    LoeschenBtn->setVisible(LoeschenAngeboten);
    BearbeitenBtn->setVisible(BearbeitenAngeboten);
    BearbeitenHinweis->setVisible(BearbeitenAngeboten);
    AnpassenBtn->setVisible(AnpassenAngeboten);
    Info1Label->setVisible(!BuchungsKontrolle);
    Info2Label->setVisible(!BuchungsKontrolle);
    ZurueckBtn->setText(BuchungsKontrolle ? QStringLiteral("&Buchen") : QStringLiteral("&Zurück"));
    setWindowTitle(BuchungsKontrolle ? QStringLiteral("Sammel-Lastschrift (DTA)") : QStringLiteral("Sammel Lastschriftsbuchung anzeigen"));

    // Empties both grids and refreshes the totals, so that rows of a collector shown before do not
    // stay on screen.
    if (!m_inhalt->Oeffnen(Lbnr)) {
        m_sammlerModel.clear();
        m_inhaltModel.clear();
        zeigeSumme();
        return false;
    }
    // The kind is known only after Oeffnen. For a transfer this replaces the window title chosen
    // above, in the booking check too.
    if (m_inhalt->Kopf().IstUeberweisung()) {
        setWindowTitle(QStringLiteral("Sammel-Überweisung (DTA)"));
        Info1Label->setText(QStringLiteral("Diese Buchung ist Teil eines Sammlers (DTA) und kann nicht geändert werden."));
        Info2Label->setText(QString());
        InhaltLabel->setText(QStringLiteral("Darin enthaltene Überweisungen:"));
    } else {
        Info1Label->setText(QStringLiteral("Diese Buchung ist Teil eines Sammlers (DTA) und kann nicht geändert werden. Wenn eine "
                                           "Lastschrift storniert wurde,"));
        Info2Label->setText(QStringLiteral("buchen Sie eine Rücklastschrift in Buchhaltung-Rücklastschrift verbuchen."));
        InhaltLabel->setText(QStringLiteral("Darin enthaltene Lastschriften:"));
    }
    // Has to follow Oeffnen, since the house comes from the opened contents. If the house has no
    // stored number, the edit keeps its present value.
    if (BuchungsKontrolle && !banking && Haus() >= 0)
        if (const std::optional<HausBelegNr> nr = LeseBelegNr(MainConnection(), Haus()))
            BelNrEdit->setValue(nr->BelNr);
    anzeigen();
    m_bereit = true;
    return true;
}

// Needs an opened m_inhalt, whose existence also implies that U1_DM was there at construction. It
// runs after opening and again after a correction.
void TSLEVZeigForm::anzeigen()
{
    reports::QueryDataset& inhalt = m_inhalt->Inhalt();
    inhalt.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00"));
    U1_DM->ZeigSammelLEVIBQuery.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00"));
    m_sammlerModel.load(U1_DM->ZeigSammelLEVIBQuery);
    m_inhaltModel.load(inhalt);
    m_inhaltGrid->setColumnVisible(QStringLiteral("BNR"), false);
    m_inhaltGrid->goToFirstRow();
    // The first row is the starting point, and Bnr moves on from there. After a correction the
    // selection therefore returns to the opener's posting or the first row, not to the row the
    // user had chosen.
    if (Bnr >= 0)
        m_inhaltGrid->locate(QStringLiteral("BNR"), QVariant(qlonglong(Bnr)));
    zeigeSumme();
}

void TSLEVZeigForm::zeigeSumme()
{
    const Money summe = m_inhalt ? m_inhalt->Summe() : Money();
    SummeLabel->setText(betragMitSymbol(summe));
    AnzahlLabel->setText(QStringLiteral("Anzahl: ") + QString::number(m_inhalt ? m_inhalt->Anzahl() : 0));
}

// The outcome of Vorbereiten is not passed on: with no such collector the viewer still opens, with
// empty grids. Openers that need to know call Vorbereiten themselves.
int TSLEVZeigForm::ShowModal()
{
    Vorbereiten();
    return exec();
}

// Qt calls this for Escape and for closing the window. Overridden so that the opener gets mrCancel
// instead of Qt's own Rejected code.
void TSLEVZeigForm::reject()
{
    done(mrCancel);
}

// Plain "Zurück" just closes with mrOk. In the booking check outside online banking, the same
// button first stores the voucher number exactly as shown: 57 in the edit becomes 57 for the house
// and in the opener's counter. Leaving by "Abbruch" changes neither.
void TSLEVZeigForm::ZurueckClick()
{
    if (BuchungsKontrolle && !BankingModus && Haus() >= 0) {
        BelNrEdit->interpretText();
        const int nr = BelNrEdit->value();
        db::UnitOfWork einheit(MainConnection());
        SchreibeBelegNr(MainConnection(), Haus(), nr, false);
        einheit.commit();
        // Follows the commit, so an exception while writing leaves the running counter at its old
        // value.
        if (Beleg)
            Beleg->setzen(nr);
    }
    done(mrOk);
}

void TSLEVZeigForm::DruckenClick()
{
    if (Drucken && m_inhalt)
        Drucken(m_inhalt->BerichtTyp());
}

void TSLEVZeigForm::LoeschenClick()
{
    if (!m_inhalt)
        return;
    // Yes only closes with mrYes; the deletion itself is up to the opener. Any other answer leaves
    // the viewer open.
    if (MsgDlg(QStringLiteral("Wollen Sie den Sammler über ") + betragMitSymbol(m_inhalt->Kopf().Betrag) +
                   QStringLiteral(" und alle darin enthaltenen Buchungen wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) == mrYes)
        done(mrYes);
}

// Starts from the selected payment's date and voucher number, but the correction goes to m_inhalt
// as a whole, not to that row.
void TSLEVZeigForm::BearbeitenClick()
{
    if (!m_inhalt || m_inhalt->Kopf().Lbnr < 0)
        return;
    // Open-item contents have no payment row to take the values from: the collector row gives them.
    QDate datum = m_inhalt->Kopf().Datum;
    int belegNr = m_inhalt->Kopf().BelegNr;
    const int row = m_inhaltGrid->currentSourceRow();
    if (!m_inhalt->ZeigtOffenePosten() && row >= 0) {
        // An empty DATUM keeps the collector's date; std::get would throw on a value that holds no
        // QDate.
        datum = db::isNull(m_inhaltModel.value(row, QStringLiteral("DATUM")))
                    ? datum
                    : std::get<QDate>(m_inhaltModel.value(row, QStringLiteral("DATUM")));
        belegNr = int(db::toInt(m_inhaltModel.value(row, QStringLiteral("BELEGNR"))));
    }
    TSLEVEditDlg dlg(this);
    dlg.Setzen(datum, belegNr);
    // Saving without a change counts like cancelling: nothing is written and the grids stay as
    // they are.
    if (dlg.exec() != QDialog::Accepted || (dlg.Datum == datum && dlg.BelegNr == belegNr))
        return;
    m_inhalt->Korrigieren(dlg.Datum, dlg.BelegNr);
    anzeigen();
}

void TSLEVZeigForm::AnpassenClick()
{
    if (!m_inhalt || m_inhalt->Kopf().Lbnr < 0)
        return;
    m_inhalt->Anpassen();
    // "Zurück" ends with mrOk as well, so this counter is how the opener can tell that an
    // adjustment took place.
    ++Angepasst;
    done(mrOk);
}

// The installed question builds a new viewer for each call, and only mrYes from "Löschen" answers
// true; "Zurück", "Abbruch" and Escape all mean no. The parent is captured as a bare pointer, so
// it must live as long as the question stays installed.
void InstallSammlerLoeschenFrage(TDM_2& dm2, QWidget* parent)
{
    dm2.SammlerLoeschenFrage = [parent](int lbnr) {
        TSLEVZeigForm viewer(parent);
        viewer.Lbnr = lbnr;
        viewer.LoeschenAngeboten = true;
        viewer.KAuszugNrEdit->setValue(AktKAuszugNr);
        viewer.KBlattEdit->setValue(AktKAuszugBlatt);
        return viewer.ShowModal() == mrYes;
    };
}

} // namespace kovaro
