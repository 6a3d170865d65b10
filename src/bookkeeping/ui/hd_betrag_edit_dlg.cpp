#include "bookkeeping/ui/hd_betrag_edit_dlg.h"

#include "bookkeeping/buchen_speichern.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/ui/number_commit.h"
#include "foundation/colour_style.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Indexed directly by line number 1 to 4; the empty entry 0 saves an offset. The literals go
// through QString::fromUtf8, so they have to stay UTF-8.
const char* const kUeberschriften[5] = {
    "",
    " 1. Personalkosten für geringfügige Beschäftigungsverhältnisse im Privathaushalt (§ 35 a Abs. 1 EStG)",
    " 2. Personalkosten für sozialversicherungspflichtige Beschäftigungsverhältnisse im Privathaushalt (§ 35 a Abs. 2 EStG)",
    " 3. Haushaltsnahe Dienstleistungen, Hilfe im Haushalt (§ 35 a Abs. 2 EStG)",
    " 4. Handwerkerleistungen (§ 35 a Abs. 3 EStG)",
};

TNumberEdit* betragEdit(QWidget* parent, const QString& name)
{
    auto* e = new TNumberEdit(parent);
    e->setObjectName(name);
    e->SetEntryRequired(floatingpointvalue);
    e->SetDisplayFormat(QStringLiteral(",0.00"));
    e->setFixedWidth(110);
    return e;
}

void setzeBetrag(TNumberEdit* e, double v)
{
    e->SetValue(v);
    e->setText(v == 0 ? QString() : FormatFloat(QStringLiteral(",0.00"), v));
}

// Window colours the labels and Base the entry fields, so one helper serves both. A plain QLabel
// paints no background of its own, hence the auto fill.
void faerbe(QWidget* w, const QColor& farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, farbe);
    p.setColor(QPalette::Base, farbe);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor nurLeseFarbe()
{
    return colourStyle(AppStyle).background;
}

QStringList eintraege(const QComboBox* box)
{
    QStringList l;
    for (int i = 0; i < box->count(); ++i)
        l << box->itemText(i);
    return l;
}

} // namespace

THDBetragEditDlg::THDBetragEditDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HDBetragEditDlg"));
    setWindowTitle(QStringLiteral("Anteil Haushaltsnahe Dienstleistungen, Handwerkerleistungen, Personalkosten nach §35a EStG"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildKopf());
    auto* tabs = new QTabWidget(this);
    tabs->tabBar()->setElideMode(Qt::ElideNone);
    tabs->addTab(buildZeilen(),
                 QStringLiteral("Umlagefähige Anteile (Eine oder mehrere Positionen lt. Rechnung. Zuerst Betrag eingeben):"));
    root->addWidget(tabs, 1);

    auto* unten = new QHBoxLayout;
    auto* wichtig = new QLabel(QStringLiteral("Wichtiger Hinweis!"), this);
    QFont f = wichtig->font();
    f.setBold(true);
    wichtig->setFont(f);
    wichtig->setStyleSheet(QStringLiteral("color: #b00000"));
    unten->addWidget(wichtig);
    auto* lesen = new QPushButton(QStringLiteral("Bitte lesen"), this);
    lesen->setAutoDefault(false);
    connect(lesen, &QPushButton::clicked, this, &THDBetragEditDlg::BitteLesenClick);
    unten->addWidget(lesen);
    unten->addStretch();
    OKBtn = AddDialogButton(this, unten, QStringLiteral("&OK"), QStringLiteral("OKBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &THDBetragEditDlg::OKClick);
    AddCancelButton(this, unten);
    AddHelpButton(this, unten, 474);
    root->addLayout(unten);

    // The pick lists are shared settings; the total and material fields are computed, so they look
    // read-only although they can be corrected.
    if (Vars) {
        for (int z = 1; z <= 4; ++z) {
            const std::unique_ptr<QStringList>& liste = z <= 2 ? Vars->HdTaetigkeiten : Vars->HdDienstleistungen;
            if (liste)
                TextCBox[z]->addItems(*liste);
            // Adding items to an empty combo can select the first one; without this reset a line
            // could open with a description nobody chose.
            TextCBox[z]->setCurrentIndex(-1);
        }
        SetMwstSaetze(Vars->MwstSatz);
    }
    ApplyLookAndFeel(this);
    for (TNumberEdit* e : {Betrag3MaterialEdit, Betrag3GesEdit, Betrag4MaterialEdit, Betrag4GesEdit})
        faerbe(e, nurLeseFarbe());
}

QWidget* THDBetragEditDlg::buildKopf()
{
    auto* kopf = new QWidget(this);
    auto* grid = new QGridLayout(kopf);
    grid->setContentsMargins(0, 0, 0, 0);
    DatumLabel = new QLabel(kopf);
    KontoLabel = new QLabel(kopf);
    TextLabel = new QLabel(kopf);
    BetragLabel = new QLabel(kopf);
    Label1 = new QLabel(kopf);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont fett = KontoLabel->font();
    fett.setBold(true);
    for (QLabel* l : {DatumLabel, KontoLabel, TextLabel, BetragLabel})
        l->setFont(fett);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), kopf), 0, 0);
    grid->addWidget(DatumLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Konto:"), kopf), 0, 2);
    grid->addWidget(KontoLabel, 0, 3);
    grid->addWidget(Label1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Text:"), kopf), 2, 0);
    grid->addWidget(TextLabel, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Betrag:"), kopf), 0, 4);
    grid->addWidget(BetragLabel, 0, 5);
    grid->setColumnStretch(3, 1);
    return kopf;
}

QWidget* THDBetragEditDlg::buildZeilen()
{
    auto* seite = new QWidget(this);
    auto* grid = new QGridLayout(seite);
    int row = 0;
    for (int z = 1; z <= 4; ++z)
        buildZeile(grid, z, row);
    grid->addWidget(new QLabel(QStringLiteral("* Arbeits- und Fahrkosten sowie Maschineneinsatz"), seite), row++, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(row, 1);
    return seite;
}

void THDBetragEditDlg::buildZeile(QGridLayout* grid, int zeile, int& row)
{
    QWidget* seite = grid->parentWidget();
    Ueberschrift[zeile] = new QLabel(QString::fromUtf8(kUeberschriften[zeile]), seite);
    QFont fett = Ueberschrift[zeile]->font();
    fett.setBold(true);
    Ueberschrift[zeile]->setFont(fett);
    grid->addWidget(Ueberschrift[zeile], row++, 0, 1, 5);

    const bool handwerk = zeile >= 3;
    BetragEdit[zeile] = betragEdit(seite, QStringLiteral("Betrag%1Edit").arg(zeile));
    TextCBox[zeile] = new QComboBox(seite);
    TextCBox[zeile]->setObjectName(QStringLiteral("Text%1CBox").arg(zeile));
    TextCBox[zeile]->setEditable(true);
    TextCBox[zeile]->setInsertPolicy(QComboBox::NoInsert);
    // Focus loss may be reported on the combo or on its inner line edit, so both are watched. If
    // both report the same departure, the second TextVerlassen finds the text already listed and
    // returns.
    TextCBox[zeile]->installEventFilter(this);
    TextCBox[zeile]->lineEdit()->installEventFilter(this);
    InstallEnterToNextControl(TextCBox[zeile]);
    const QString betragText = !handwerk ? QStringLiteral("Aufwendungen:")
                               : zeile == 3 ? QStringLiteral("Arbeitskosten:")
                                            : QStringLiteral("Arbeitskosten*:");
    grid->addWidget(new QLabel(betragText, seite), row, 0);
    grid->addWidget(BetragEdit[zeile], row, 1);
    grid->addWidget(new QLabel(handwerk ? QStringLiteral("Art der Leistung:") : QStringLiteral("Art der Tätigkeit:"), seite), row, 2,
                    Qt::AlignRight);
    grid->addWidget(TextCBox[zeile], row++, 3, 1, 2);
    connect(BetragEdit[zeile], &QLineEdit::editingFinished, this, [this, zeile] {
        if (zeile >= 3)
            ArbeitVerlassen(zeile);
        else
            FarbenAktualisieren();
    });
    if (!handwerk)
        return;

    TNumberEdit*& material = zeile == 3 ? Betrag3MaterialEdit : Betrag4MaterialEdit;
    TNumberEdit*& gesamt = zeile == 3 ? Betrag3GesEdit : Betrag4GesEdit;
    material = betragEdit(seite, QStringLiteral("Betrag%1MaterialEdit").arg(zeile));
    gesamt = betragEdit(seite, QStringLiteral("Betrag%1GesEdit").arg(zeile));
    for (TNumberEdit* e : {material, gesamt})
        connect(e, &QLineEdit::editingFinished, this, &THDBetragEditDlg::FarbenAktualisieren);
    grid->addWidget(new QLabel(QStringLiteral("Materialkosten:"), seite), row, 0);
    grid->addWidget(material, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("(=nicht zu berücksichtigende Materialkosten §35a 2/%1)").arg(zeile - 2), seite), row++,
                    2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Gesamtbetrag:"), seite), row, 0);
    grid->addWidget(gesamt, row++, 1);

    QCheckBox*& netto = zeile == 3 ? CheckBoxAK3 : CheckBoxAK4;
    QComboBox*& satz = zeile == 3 ? BMwstCBox3 : BMwstCBox4;
    netto = new QCheckBox(QStringLiteral("Arbeitskosten Netto eingeben und automatisch Ust."), seite);
    netto->setObjectName(QStringLiteral("CheckBoxAK%1").arg(zeile));
    satz = new QComboBox(seite);
    satz->setObjectName(QStringLiteral("BMwstCBox%1").arg(zeile));
    InstallEnterToNextControl(satz);
    auto* nettoZeile = new QHBoxLayout;
    nettoZeile->addWidget(netto);
    nettoZeile->addWidget(satz);
    nettoZeile->addWidget(new QLabel(QStringLiteral("%"), seite));
    nettoZeile->addWidget(new QLabel(QStringLiteral("nach Eingabe addieren"), seite));
    nettoZeile->addStretch();
    grid->addLayout(nettoZeile, row++, 1, 1, 4);
}

void THDBetragEditDlg::SetMwstSaetze(const std::array<double, 9>& saetze)
{
    for (QComboBox* box : {BMwstCBox3, BMwstCBox4}) {
        // Clearing drops the selection, so the old position is kept and set again, whatever rate
        // now stands there. On the first filling there is none, and index 2, the third rate, is
        // chosen.
        const int alt = box->currentIndex();
        box->clear();
        for (int n = 1; n <= 8; ++n)
            box->addItem(FormatFloat(QStringLiteral("0.00"), saetze[size_t(n)] * 100), saetze[size_t(n)]);
        box->setCurrentIndex(alt >= 0 ? alt : 2);
    }
}

// Vorbereiten saves the amounts into m_gezeigt by position and done restores them by position, so
// both depend on this one order.
std::array<TNumberEdit*, 8> THDBetragEditDlg::alleBetraege() const
{
    return {BetragEdit[1], BetragEdit[2], BetragEdit[3], Betrag3MaterialEdit, Betrag3GesEdit,
            BetragEdit[4], Betrag4MaterialEdit, Betrag4GesEdit};
}

// Runs after the caller has set the posting fields and called Zeigen; the amounts found now are
// the ones a cancel returns to.
void THDBetragEditDlg::Vorbereiten()
{
    const auto betraege = alleBetraege();
    for (size_t i = 0; i < betraege.size(); ++i)
        m_gezeigt[i] = TakeNumber(betraege[i]);
    // The loaded labour amounts count as already acted on, in place of those left from an earlier
    // showing.
    m_zuletzt[3] = BetragEdit[3]->Value();
    m_zuletzt[4] = BetragEdit[4]->Value();
    DatumLabel->setText(BuchungsDatum);
    KontoLabel->setText(KontoText);
    TextLabel->setText(BuchungsText);
    BetragLabel->setText(BetragText);

    const HDKontoInfo info = LeseHDKontoInfo(MainConnection(), Haus, Knr, HausArt);
    Label1->setText(info.Umlagezeile);
    if (info.NichtUmlagefaehig)
        MsgDlg(QStringLiteral("Hinweis: Konto \"") + KontoText +
                   QStringLiteral("\" ist unter Haus-Kontenrahmen-Konten auf nicht umlagefähig gestellt. Der hier gebuchte Betrag kann "
                                  "in der Bescheinigung für die einzelnen Bewohner/Eigentümer nicht ausgewiesen werden."),
               mtInformation, 0, mbOK);
    FarbenAktualisieren();
}

void THDBetragEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Preparing again then would take half-edited amounts as the state to restore on
    // cancel, and could repeat the hint.
    if (!event->spontaneous())
        Vorbereiten();
}

void THDBetragEditDlg::FarbenAktualisieren()
{
    for (int z = 1; z <= 4; ++z) {
        // Only the labour or expense amount decides, so a material amount or total alone leaves
        // the line in the read-only colour.
        const QColor farbe = TakeNumber(BetragEdit[z]) != 0 ? QColor(Qt::white) : nurLeseFarbe();
        faerbe(Ueberschrift[z], farbe);
        faerbe(TextCBox[z], farbe);
    }
}

// Hands the amount, the amount last acted on, the net option with its rate and the posting's
// amount to HDArbeitVerlassen. Without a result the amounts stay as they are; otherwise labour,
// total and material are written back. QLineEdit's setText does not emit editingFinished, so the
// write does not trigger this method again.
void THDBetragEditDlg::ArbeitVerlassen(int zeile)
{
    TNumberEdit* arbeit = BetragEdit[size_t(zeile)];
    const bool netto = (zeile == 3 ? CheckBoxAK3 : CheckBoxAK4)->isChecked();
    const QComboBox* satzBox = zeile == 3 ? BMwstCBox3 : BMwstCBox4;
    // Without a selected rate the item data is invalid and converts to 0.
    const double satz = satzBox->currentData().toDouble();
    const std::optional<HDArbeitsZeile> r = HDArbeitVerlassen(TakeNumber(arbeit), m_zuletzt[size_t(zeile)], netto, satz, Betrag);
    if (!r) {
        FarbenAktualisieren();
        return;
    }
    setzeBetrag(arbeit, r->Arbeit);
    FarbenAktualisieren();
    setzeBetrag(zeile == 3 ? Betrag3GesEdit : Betrag4GesEdit, r->Gesamt);
    setzeBetrag(zeile == 3 ? Betrag3MaterialEdit : Betrag4MaterialEdit, r->Material);
    m_zuletzt[size_t(zeile)] = r->ZuletztGehandelt;
}

void THDBetragEditDlg::TextVerlassen(int zeile)
{
    QComboBox* box = TextCBox[size_t(zeile)];
    const QString text = box->currentText().trimmed();
    // MatchFixedString ignores case, so typing "garten" with "Garten" already in the list adds
    // nothing.
    if (text.isEmpty() || box->findText(text, Qt::MatchFixedString) >= 0)
        return;
    // The pairs are 1 with 2 and 3 with 4: an odd line goes up by one, an even line down by one,
    // so 3 gives 4 and 4 gives 3.
    QComboBox* paar = TextCBox[size_t(zeile % 2 == 1 ? zeile + 1 : zeile - 1)];
    for (QComboBox* b : {box, paar}) {
        // Refilling the combo wipes its edit text, so the text is saved first and put back
        // afterwards; in the paired combo it belongs to another line and must survive.
        const QString aktuell = b->currentText();
        QStringList l = eintraege(b);
        if (l.contains(text))
            continue;
        l << text;
        l.sort(Qt::CaseInsensitive);
        b->clear();
        b->addItems(l);
        b->setCurrentIndex(-1);
        b->setEditText(aktuell);
    }
}

bool THDBetragEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int z = 1; z <= 4; ++z)
            if (watched == TextCBox[size_t(z)] || watched == TextCBox[size_t(z)]->lineEdit())
                TextVerlassen(z);
    }
    return QDialog::eventFilter(watched, event);
}

// A line without an amount needs no text and passes. Otherwise the message appears and the focus
// goes to the missing text, which is why OKClick stops at the first failure.
bool THDBetragEditDlg::pruefe(int zeile, const QString& meldung)
{
    if (TakeNumber(BetragEdit[size_t(zeile)]) == 0 || !TextCBox[size_t(zeile)]->currentText().trimmed().isEmpty())
        return true;
    MsgDlg(meldung, mtInformation, 0, mbOK);
    TextCBox[size_t(zeile)]->setFocus();
    return false;
}

void THDBetragEditDlg::OKClick()
{
    const QString taetigkeit = QStringLiteral("Bitte eine Tätigkeit eingeben.");
    const QString leistung = QStringLiteral("Bitte Art der Leistung eingeben.");
    if (!pruefe(1, taetigkeit) || !pruefe(2, taetigkeit) || !pruefe(3, leistung) || !pruefe(4, leistung))
        return;
    for (int z : {4, 3}) {
        TNumberEdit* gesamt = z == 3 ? Betrag3GesEdit : Betrag4GesEdit;
        TNumberEdit* material = z == 3 ? Betrag3MaterialEdit : Betrag4MaterialEdit;
        const double arbeit = TakeNumber(BetragEdit[size_t(z)]);
        if (arbeit != 0 && HDSummeZuGross(arbeit, TakeNumber(material), TakeNumber(gesamt))) {
            MsgDlg(QStringLiteral("Der Gesamtbetrag ist kleiner als die Summe aus Material- und Arbeitskosten. Bitte ändern."),
                   mtInformation, 0, mbOK);
            gesamt->setFocus();
            return;
        }
    }
    accept();
}

// Accepting, cancelling, Esc and the window's close button all end here, so the restore covers
// each of these ways of leaving without OK.
void THDBetragEditDlg::done(int result)
{
    if (result != QDialog::Accepted) {
        const auto betraege = alleBetraege();
        for (size_t i = 0; i < betraege.size(); ++i)
            setzeBetrag(betraege[i], m_gezeigt[i]);
    }
    // The pick lists are kept on cancel too. Combos 1 and 3 can stand for their pairs because
    // TextVerlassen adds a new text to both.
    if (Vars) {
        Vars->HdTaetigkeiten = std::make_unique<QStringList>(eintraege(TextCBox[1]));
        Vars->HdDienstleistungen = std::make_unique<QStringList>(eintraege(TextCBox[3]));
    }
    QDialog::done(result);
}

void THDBetragEditDlg::BitteLesenClick()
{
    MsgDlg(QStringLiteral("Wichtiger Hinweis!\n\nDa Hausverwaltungen nicht am vereinfachten Haushaltsscheckverfahren teilnehmen können, "
                          "sind Personalkosten für Minijobs unter 3. Haushaltsnahe Dienstleistungen auszuweisen.\n\n"
                          "Weitere Hinweise zur Bescheinigung nach §35a EStG finden Sie auf den Support-Seiten im Internet."),
           mtInformation, 0, mbOK);
}

// Writes amounts and texts only: remembered amounts, header and colours follow in Vorbereiten, so
// this has to come before showing. setEditText adds nothing to the pick list.
void THDBetragEditDlg::Zeigen(const HDAnteile& anteile)
{
    for (size_t z = 1; z <= 4; ++z) {
        BetragEdit[z]->SetValue(anteile.Zeile[z].Betrag.toDouble());
        TextCBox[z]->setEditText(anteile.Zeile[z].Text);
    }
    Betrag3GesEdit->SetValue(anteile.Zeile[3].Gesamt.toDouble());
    Betrag3MaterialEdit->SetValue(anteile.Zeile[3].Material.toDouble());
    Betrag4GesEdit->SetValue(anteile.Zeile[4].Gesamt.toDouble());
    Betrag4MaterialEdit->SetValue(anteile.Zeile[4].Material.toDouble());
}

HDAnteile THDBetragEditDlg::Anteile(int knr) const
{
    HDAnteile a;
    a.Knr = knr;
    for (size_t z = 1; z <= 4; ++z) {
        a.Zeile[z].Betrag = Money::fromDouble(BetragEdit[z]->Value());
        a.Zeile[z].Text = TextCBox[z]->currentText().trimmed();
    }
    a.Zeile[3].Gesamt = Money::fromDouble(Betrag3GesEdit->Value());
    a.Zeile[3].Material = Money::fromDouble(Betrag3MaterialEdit->Value());
    a.Zeile[4].Gesamt = Money::fromDouble(Betrag4GesEdit->Value());
    a.Zeile[4].Material = Money::fromDouble(Betrag4MaterialEdit->Value());
    return a;
}

} // namespace kovaro
