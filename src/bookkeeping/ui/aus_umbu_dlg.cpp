/*
 * Collects a re-posting from one account to as many as five targets and books it in one unit of
 * work. The opener sets the public input fields and calls Execute, which turns down reserve
 * accounts, lets Vorbereiten fill the widgets and then runs the dialog. UmbuchenClick gathers the
 * rows into an Umbuchung, has PruefeUmbuchung check it and only then writes. The combo boxes carry
 * no data of their own: their positions are mapped back through m_knrs and the VAT table, so lists
 * and lookups must keep the same order.
 */
#include "bookkeeping/ui/aus_umbu_dlg.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/umbuchung.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kovaro {

namespace {

const QString kAusUmbuDatum = QStringLiteral("dd.MM.yyyy");
const QString kNichtMoeglich = QStringLiteral("Umbuchung nicht möglich.");

void ablehnen(const QString& text)
{
    TaskDialog(kNichtMoeglich, text, QString(), tkWarning, mbOK);
}

} // namespace

TAusUmbuDlg::TAusUmbuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AusUmbuDlg"));
    setWindowTitle(QStringLiteral("Umbuchen (auf bis zu 5 andere Sachkonten)"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Von Konto:"), this), 0, 0);
    VonLabel = new QLabel(this);
    kopf->addWidget(VonLabel, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Datum:"), this), 1, 0);
    DatumEdit = new QLineEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999;_"));
    DatumEdit->setFixedWidth(100);
    kopf->addWidget(DatumEdit, 1, 1, Qt::AlignLeft);
    kopf->setColumnStretch(1, 1);
    root->addLayout(kopf);

    auto* g = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        // Each target takes two grid rows, so target 2 sits in rows 4 and 5: account and VAT
        // above, amount, text and value date below.
        const int r = i * 2;
        AufKontoCheck[size_t(i)] = new QCheckBox(QStringLiteral("Auf Konto:"), this);
        g->addWidget(AufKontoCheck[size_t(i)], r, 0);
        KontoCBox[size_t(i)] = new QComboBox(this);
        KontoCBox[size_t(i)]->setMinimumContentsLength(28);
        KontoCBox[size_t(i)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        g->addWidget(KontoCBox[size_t(i)], r, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Mwst."), this), r, 4);
        MwstCBox[size_t(i)] = new QComboBox(this);
        MwstCBox[size_t(i)]->setFixedWidth(80);
        g->addWidget(MwstCBox[size_t(i)], r, 5);
        g->addWidget(new QLabel(QStringLiteral("Betrag:"), this), r + 1, 0, Qt::AlignRight);
        BetragEdit[size_t(i)] = new TNumberEdit(this);
        BetragEdit[size_t(i)]->setFixedWidth(110);
        g->addWidget(BetragEdit[size_t(i)], r + 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Text:"), this), r + 1, 2, Qt::AlignRight);
        TextEdit[size_t(i)] = new QLineEdit(this);
        TextEdit[size_t(i)]->setMaxLength(70);
        g->addWidget(TextEdit[size_t(i)], r + 1, 3);
        WDatumLabel[size_t(i)] = new QLabel(this);
        g->addWidget(WDatumLabel[size_t(i)], r + 1, 4);
        WDatumBtn[size_t(i)] = new QPushButton(QStringLiteral("&w"), this);
        WDatumBtn[size_t(i)]->setFixedWidth(32);
        WDatumBtn[size_t(i)]->setToolTip(QStringLiteral("Wertstellungsdatum"));
        g->addWidget(WDatumBtn[size_t(i)], r + 1, 5, Qt::AlignLeft);
        connect(WDatumBtn[size_t(i)], &QPushButton::clicked, this, [this, i] { WDatumClick(i); });
    }
    g->setColumnStretch(3, 1);
    AufKontoCheck[0]->setChecked(true);
    root->addLayout(g);
    root->addStretch();

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    UmbuchenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Umbuchen"), QStringLiteral("UmbuchenBtn"));
    AddCancelButton(this, knoepfe);
    AddHelpButton(this, knoepfe, 0);
    root->addLayout(knoepfe);
    connect(UmbuchenBtn, &QPushButton::clicked, this, &TAusUmbuDlg::UmbuchenClick);
    // textEdited fires for typing only, so the setText in Vorbereiten does not count as a change
    // of date by the user.
    connect(DatumEdit, &QLineEdit::textEdited, this, &TAusUmbuDlg::DatumGeaendert);
    connect(DatumEdit, &QLineEdit::editingFinished, this, &TAusUmbuDlg::DatumVerlassen);
    resize(720, 420);
    ApplyLookAndFeel(this);
}

// A failed read of the reserves also ends in false, after its own message, so the caller cannot
// tell a refusal from a cancel by the result.
bool TAusUmbuDlg::Execute()
{
    try {
        if (IstRuecklagenKonto(MainConnection(), Haus, VonKnr)) {
            ablehnen(RuecklagenUmbuchungText(VonKnr));
            return false;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Rücklagen des Hauses konnten nicht gelesen werden."), e);
        return false;
    }
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

void TAusUmbuDlg::Vorbereiten()
{
    VonLabel->setText(VonText);
    // m_datum is the date DatumVerlassen compares with. It starts at the preset, or at today when
    // the opener gave no valid date, so leaving the field unchanged brings no reminder.
    m_datum = Datum.isValid() ? Datum : QDate::currentDate();
    DatumEdit->setText(m_datum.toString(kAusUmbuDatum));
    QStringList konten;
    // Texts and account numbers come back as two parallel lists. UmbuchenClick uses the combo
    // index to look up m_knrs, so the combos must not be sorted or filtered afterwards.
    DM_2->FillKontenListByFilter(Einnahme ? 4 : 3, 0, Haus, konten, &m_knrs);
    int mwstIndex = -1;
    QStringList saetze;
    // The table holds fractions in slots 1 to 8, so 0.19 in slot 2 becomes 19.00 at combo index 1.
    // Mwst is already a percentage and is compared with a tolerance because the product is a
    // floating-point value. The first match wins when a rate occurs twice, and without a match the
    // index stays -1 and no rate is preselected.
    for (int n = 1; n <= 8; ++n) {
        const double satz = Vars ? Vars->MwstSatz[size_t(n)] * 100 : 0;
        saetze << FormatFloat(QStringLiteral("0.00"), satz);
        if (mwstIndex < 0 && std::fabs(satz - Mwst) < 0.001)
            mwstIndex = n - 1;
    }
    for (int i = 0; i < 5; ++i) {
        BetragEdit[size_t(i)]->SetValue(0);
        KontoCBox[size_t(i)]->clear();
        KontoCBox[size_t(i)]->addItems(konten);
        KontoCBox[size_t(i)]->setCurrentIndex(-1);
        MwstCBox[size_t(i)]->clear();
        MwstCBox[size_t(i)]->addItems(saetze);
        MwstCBox[size_t(i)]->setCurrentIndex(mwstIndex);
        TextEdit[size_t(i)]->setText(Text);
        WDatum[size_t(i)] = QDate::currentDate();
    }
    wDatumZeigen();
}

void TAusUmbuDlg::wDatumZeigen()
{
    for (int i = 0; i < 5; ++i)
        WDatumLabel[size_t(i)]->setText(QStringLiteral("W-Datum: ") + WDatum[size_t(i)].toString(kAusUmbuDatum));
}

// Overwrites all five value dates, including ones picked singly with the "w" button. A half-typed
// date does not parse and leaves them as they are.
void TAusUmbuDlg::DatumGeaendert()
{
    const QDate d = QDate::fromString(DatumEdit->text(), kAusUmbuDatum);
    if (!d.isValid())
        return;
    WDatum.fill(d);
    wDatumZeigen();
}

void TAusUmbuDlg::DatumVerlassen()
{
    const QDate d = QDate::fromString(DatumEdit->text(), kAusUmbuDatum);
    if (!d.isValid() || d == m_datum)
        return;
    // Remembered before the message is shown: the message box takes the focus, which can raise
    // editingFinished again, and the comparison above then stops a second reminder.
    m_datum = d;
    TaskDialog(QStringLiteral("Sie haben das Buchungsdatum geändert."),
               QStringLiteral("Bitte ändern Sie, wenn Sie das Buchungsdatum ändern, ggf. auch das Wertstellungsdatum. (Schalter \"w\" "
                              "klicken)."),
               QString(), tkInformation, mbOK);
}

void TAusUmbuDlg::WDatumClick(int zeile)
{
    if (!WDatumDlg || zeile < 0 || zeile >= 5)
        return;
    // WDatumDlg is created elsewhere and reused for every row, so house, posting date and current
    // value date must be set anew before each exec. Cancel leaves the row's date alone.
    WDatumDlg->Haus = Haus;
    WDatumDlg->BuchungsDatum = DatumEdit->text();
    WDatumDlg->WDatum = WDatum[size_t(zeile)];
    if (WDatumDlg->exec() == QDialog::Accepted) {
        WDatum[size_t(zeile)] = WDatumDlg->WDatum;
        wDatumZeigen();
    }
}

void TAusUmbuDlg::UmbuchenClick()
{
    // Taking the focus away ends an entry still in progress before the values are read below.
    for (TNumberEdit* e : BetragEdit)
        e->clearFocus();
    Umbuchung u;
    u.Onr = Haus;
    u.VonKnr = VonKnr;
    u.Einnahme = Einnahme;
    u.Datum = QDate::fromString(DatumEdit->text(), kAusUmbuDatum);
    u.AutoBelegNr = IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
    u.FrageBrennstoffmenge = FrageBrennstoffmenge;
    for (int i = 0; i < 5; ++i) {
        UmbuchungsZeile& z = u.Zeilen[size_t(i)];
        z.Aktiv = AufKontoCheck[size_t(i)]->isChecked();
        const int k = KontoCBox[size_t(i)]->currentIndex();
        // An empty combo has index -1 and is passed on as account -1, so it is up to
        // PruefeUmbuchung to judge the row.
        z.Knr = k >= 0 && k < m_knrs.size() ? m_knrs[k] : -1;
        z.Betrag = Money::fromDouble(BetragEdit[size_t(i)]->Value());
        const int m = MwstCBox[size_t(i)]->currentIndex();
        // Reverses the filling in Vorbereiten: combo index 1 is slot 2 of the table. No selection
        // is passed as -1, which differs from a real rate of 0.
        z.Mwst = m >= 0 && Vars ? Vars->MwstSatz[size_t(m + 1)] * 100 : -1;
        z.Text = TextEdit[size_t(i)]->text();
        z.WDatum = WDatum[size_t(i)];
    }
    db::Connection& conn = MainConnection();
    try {
        Money summe;
        // The check runs before the unit of work is opened, so a refusal has nothing to undo. It
        // also delivers the total in summe.
        const QString fehler = PruefeUmbuchung(conn, u, summe);
        if (!fehler.isEmpty()) {
            ablehnen(fehler);
            return;
        }
        db::UnitOfWork einheit(conn);
        // The voucher counter joins the unit before the postings draw on it, and the change to the
        // house is reported before the commit, so both belong to the same unit as the postings.
        Beleg.teilnehmen(einheit);
        SchreibeUmbuchung(*DM_2, conn, u, Beleg);
        einheit.hausGeaendert(u.Onr);
        einheit.commit();
        // Reached only after a successful commit; after an error Summe keeps its earlier value and
        // the dialog stays open.
        Summe = summe;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Umbuchung konnte nicht gespeichert werden."), e);
        return;
    }
    accept();
}

} // namespace kovaro
