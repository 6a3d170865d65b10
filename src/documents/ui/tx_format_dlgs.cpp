/*
 * Builds the dialogs for character, paragraph, tab, list and table formatting and for finding and
 * replacing text. The formatting dialogs change no document: they keep the edited values in a
 * member or in their widgets, for the caller to fetch once the dialog is accepted. The search
 * dialog works directly on the editor and part it was given, so both must stay valid while it is
 * in use. Lengths are held in twips and shown as centimetres or as points, 20 twips to the point.
 * The helpers at the top supply the shared buttons, length fields and input checks.
 */
#include "documents/ui/tx_format_dlgs.h"

#include "documents/tx_document.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kovaro {

namespace {

/// OK (the default button, its click left to the caller) and "Abbrechen".
QDialogButtonBox* okAbbrechen(QDialog* dlg, QPushButton** ok)
{
    auto* buttons = new QDialogButtonBox(dlg);
    *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    (*ok)->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

// The field is plain text, so it can hold anything while the user types; zentimeterLesen turns it
// back into twips and checks the range when the value is needed.
QLineEdit* zentimeterFeld(QWidget* parent, int twips)
{
    auto* e = new QLineEdit(ZentimeterText(twips), parent);
    e->setMaximumWidth(90);
    return e;
}

/// A length field with its unit behind it.
QWidget* mitEinheit(QWidget* feld, const QString& einheit)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(feld);
    h->addWidget(new QLabel(einheit, w));
    h->addStretch();
    return w;
}

/// Reads a centimetre field: false (after naming the field and focusing it) when it holds no
/// number in [min, max].
bool zentimeterLesen(QLineEdit* feld, const QString& name, double minCm, double maxCm, int& twips)
{
    // `twips` is written only on success, so a caller's value survives a refused input.
    if (const std::optional<int> t = TwipsAusZentimeter(feld->text(), minCm, maxCm)) {
        twips = *t;
        return true;
    }
    // The limits are written the German way, with a decimal comma; the 'g' format drops needless
    // zeros, so 50.0 appears as "50".
    const QLocale de(QLocale::German);
    MsgDlg(QStringLiteral("Bitte geben Sie für \"%1\" eine Zahl zwischen %2 und %3 cm ein.")
               .arg(name, de.toString(minCm, 'g', 4), de.toString(maxCm, 'g', 4)),
           mtInformation, 0, mbOK);
    feld->setFocus();
    feld->selectAll();
    return false;
}

// Shows twips as points: 30 twips appear as 1,5 pt. One decimal makes the finest step 0.1 pt, or 2
// twips, and a value above `max` is shown as `max`.
QDoubleSpinBox* punktFeld(QWidget* parent, int twips, double max)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setLocale(QLocale(QLocale::German));
    s->setDecimals(1);
    s->setRange(0, max);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" pt"));
    s->setValue(twips / 20.0);
    return s;
}

// The order is the numbering of `art`: the tab dialog stores the index of its combo box, filled
// from this array, as the tab's kind and looks the name up here again. Reordering the names would
// change the meaning of stored tabs.
const QString kArtNamen[] = {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Zentriert"), QStringLiteral("Dezimal")};

} // namespace

// --- Font ----------------------------------------------------------------------------------------

TtxSchriftDlg::TtxSchriftDlg(const QTextCharFormat& format, const QFont& standard, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Schriftart"));
    auto* form = new QFormLayout;
    Schriftart = new QFontComboBox(this);
    // A format without a family of its own yields an empty list here, and the standard font's
    // family is preselected instead.
    const QStringList familien = format.fontFamilies().toStringList();
    Schriftart->setCurrentFont(QFont(familien.isEmpty() ? standard.family() : familien.first()));
    form->addRow(QStringLiteral("Schrift&art:"), Schriftart);
    Groesse = new QComboBox(this);
    Groesse->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        Groesse->addItem(QString::number(s));
    // A point size of 0 means that the format sets none, so the standard font's size is used. The
    // box shows whole points: 10.5 is rounded to 11.
    const double pt = format.fontPointSize() > 0 ? format.fontPointSize() : standard.pointSizeF();
    Groesse->setCurrentText(QString::number(int(std::lround(pt))));
    form->addRow(QStringLiteral("Schrift&größe:"), Groesse);
    auto* stil = new QGroupBox(QStringLiteral("Schriftschnitt und Effekte"), this);
    auto* grid = new QGridLayout(stil);
    Fett = new QCheckBox(QStringLiteral("&Fett"), stil);
    // Every weight above normal ticks the box, so a semi-bold 600 counts as bold too; Aenderung
    // then returns QFont::Bold for it.
    Fett->setChecked(format.fontWeight() > QFont::Normal);
    Kursiv = new QCheckBox(QStringLiteral("&Kursiv"), stil);
    Kursiv->setChecked(format.fontItalic());
    Unterstrichen = new QCheckBox(QStringLiteral("&Unterstrichen"), stil);
    Unterstrichen->setChecked(format.fontUnderline());
    Durchgestrichen = new QCheckBox(QStringLiteral("&Durchgestrichen"), stil);
    Durchgestrichen->setChecked(format.fontStrikeOut());
    grid->addWidget(Fett, 0, 0);
    grid->addWidget(Kursiv, 0, 1);
    grid->addWidget(Unterstrichen, 1, 0);
    grid->addWidget(Durchgestrichen, 1, 1);
    Position = new QComboBox(this);
    Position->addItems({QStringLiteral("Normal"), QStringLiteral("Hochgestellt"), QStringLiteral("Tiefgestellt")});
    const int basis = BaseLine(format);
    // Only the sign of the base line counts here: above 0 is raised, below 0 is lowered. The
    // indexes must match the ones Aenderung reads.
    Position->setCurrentIndex(basis > 0 ? 1 : basis < 0 ? 2 : 0);
    Beispiel = new QLabel(QStringLiteral("Beispieltext AaBbÄäÖöÜüß"), this);
    Beispiel->setAlignment(Qt::AlignCenter);
    Beispiel->setFrameShape(QFrame::StyledPanel);
    Beispiel->setMinimumHeight(60);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(stil);
    auto* pos = new QFormLayout;
    pos->addRow(QStringLiteral("&Position:"), Position);
    top->addLayout(pos);
    top->addWidget(Beispiel);
    QPushButton* ok = nullptr;
    top->addWidget(okAbbrechen(this, &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    // The preview is connected only after every widget it reads has been created and filled; the
    // direct call below then shows the starting state once.
    for (QCheckBox* c : {Fett, Kursiv, Unterstrichen, Durchgestrichen})
        connect(c, &QCheckBox::toggled, this, [this] { beispielZeigen(); });
    connect(Schriftart, &QFontComboBox::currentFontChanged, this, [this] { beispielZeigen(); });
    connect(Groesse, &QComboBox::currentTextChanged, this, [this] { beispielZeigen(); });
    beispielZeigen();
    KleinsteGroesseSetzen(this, QSize(420, 320));
    ApplyLookAndFeel(this);
}

void TtxSchriftDlg::beispielZeigen()
{
    QFont f = Schriftart->currentFont();
    // A size that cannot be read, or one above 48, leaves the font box's own size in the preview,
    // so that typing 72 does not blow up the dialog.
    if (const std::optional<int> s = SchriftGroesseAusText(Groesse->currentText()); s && *s <= 48)
        f.setPointSize(*s);
    f.setBold(Fett->isChecked());
    f.setItalic(Kursiv->isChecked());
    f.setUnderline(Unterstrichen->isChecked());
    f.setStrikeOut(Durchgestrichen->isChecked());
    Beispiel->setFont(f);
}

void TtxSchriftDlg::OkClick()
{
    const std::optional<int> s = SchriftGroesseAusText(Groesse->currentText());
    // Nothing is corrected silently: the typed text stays in the box, the dialog stays open and
    // the focus returns to the size. The upper limit is tested here because the preview and
    // Aenderung do not enforce it.
    if (!s || *s > 1638) {
        MsgDlg(QStringLiteral("Bitte geben Sie als Schriftgröße eine ganze Zahl zwischen 1 und 1638 ein."), mtInformation, 0, mbOK);
        Groesse->setFocus();
        return;
    }
    accept();
}

// Starts from an empty format and sets only what this dialog edits. Merged into existing text, it
// leaves other properties, such as the text colour, as they are. The widgets are read at the time
// of the call, so the dialog must still exist.
QTextCharFormat TtxSchriftDlg::Aenderung() const
{
    QTextCharFormat f;
    f.setFontFamilies({Schriftart->currentFont().family()});
    if (const std::optional<int> s = SchriftGroesseAusText(Groesse->currentText()))
        f.setFontPointSize(*s);
    // The switched-off states are written out as well: without an explicit normal weight or
    // `false`, merging could not remove bold or underline from text that has it.
    f.setFontWeight(Fett->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Kursiv->isChecked());
    f.setFontUnderline(Unterstrichen->isChecked());
    f.setFontStrikeOut(Durchgestrichen->isChecked());
    // Index 1 gives 40, index 2 gives -40 and index 0 gives 0, which also resets text that was
    // raised or lowered before.
    SetBaseLine(f, Position->currentIndex() == 1 ? 40 : Position->currentIndex() == 2 ? -40 : 0);
    return f;
}

// --- Paragraph -----------------------------------------------------------------------------------

TtxAbsatzDlg::TtxAbsatzDlg(const TxAbsatzAttribute& werte, QWidget* parent) : QDialog(parent), m_werte(werte)
{
    setWindowTitle(QStringLiteral("Absatz"));
    auto* top = new QVBoxLayout(this);
    auto* allgemein = new QGroupBox(QStringLiteral("Allgemein"), this);
    auto* fa = new QFormLayout(allgemein);
    Ausrichtung = new QComboBox(allgemein);
    Ausrichtung->addItems({QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig"), QStringLiteral("Zentriert"), QStringLiteral("Blocksatz")});
    // The index is the stored alignment, so the items must keep their order. A value outside 0 to
    // 3 is shown as the nearest one: 7 selects "Blocksatz".
    Ausrichtung->setCurrentIndex(std::clamp(werte.ausrichtung, 0, 3));
    fa->addRow(QStringLiteral("A&usrichtung:"), Ausrichtung);
    top->addWidget(allgemein);

    auto* einzug = new QGroupBox(QStringLiteral("Einzug"), this);
    auto* fe = new QFormLayout(einzug);
    EinzugLinks = zentimeterFeld(einzug, werte.einzugLinks);
    EinzugRechts = zentimeterFeld(einzug, werte.einzugRechts);
    ErsteZeile = zentimeterFeld(einzug, werte.ersteZeile);
    fe->addRow(QStringLiteral("&Links:"), mitEinheit(EinzugLinks, QStringLiteral("cm")));
    fe->addRow(QStringLiteral("&Rechts:"), mitEinheit(EinzugRechts, QStringLiteral("cm")));
    fe->addRow(QStringLiteral("&Erste Zeile:"), mitEinheit(ErsteZeile, QStringLiteral("cm")));
    top->addWidget(einzug);

    auto* abstand = new QGroupBox(QStringLiteral("Abstand"), this);
    auto* fb = new QFormLayout(abstand);
    AbstandVor = zentimeterFeld(abstand, werte.abstandVor);
    AbstandNach = zentimeterFeld(abstand, werte.abstandNach);
    Zeilenabstand = new QSpinBox(abstand);
    // The spin box pulls a line spacing outside 50 to 500 % into the range, so a value of 30 is
    // shown, and returned by OK, as 50.
    Zeilenabstand->setRange(50, 500);
    Zeilenabstand->setSingleStep(10);
    Zeilenabstand->setSuffix(QStringLiteral(" %"));
    Zeilenabstand->setValue(werte.zeilenabstand);
    fb->addRow(QStringLiteral("&Vor dem Absatz:"), mitEinheit(AbstandVor, QStringLiteral("cm")));
    fb->addRow(QStringLiteral("&Nach dem Absatz:"), mitEinheit(AbstandNach, QStringLiteral("cm")));
    fb->addRow(QStringLiteral("&Zeilenabstand:"), Zeilenabstand);
    top->addWidget(abstand);

    QPushButton* ok = nullptr;
    top->addWidget(okAbbrechen(this, &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    KleinsteGroesseSetzen(this, QSize(360, 380));
    ApplyLookAndFeel(this);
}

void TtxAbsatzDlg::OkClick()
{
    // All input goes into a copy first. If the third field is refused, the two already read do not
    // reach m_werte, and members that have no field here keep their values.
    TxAbsatzAttribute w = m_werte;
    w.ausrichtung = Ausrichtung->currentIndex();
    // The || chain stops at the first bad field, so the user gets one message and the focus stays
    // on the field it names. The first line alone may be negative, for a line that starts left of
    // the rest of its paragraph.
    if (!zentimeterLesen(EinzugLinks, QStringLiteral("Einzug links"), 0, 50, w.einzugLinks)
        || !zentimeterLesen(EinzugRechts, QStringLiteral("Einzug rechts"), 0, 50, w.einzugRechts)
        || !zentimeterLesen(ErsteZeile, QStringLiteral("Erste Zeile"), -50, 50, w.ersteZeile)
        || !zentimeterLesen(AbstandVor, QStringLiteral("Vor dem Absatz"), 0, 50, w.abstandVor)
        || !zentimeterLesen(AbstandNach, QStringLiteral("Nach dem Absatz"), 0, 50, w.abstandNach))
        return;
    w.zeilenabstand = Zeilenabstand->value();
    m_werte = w;
    accept();
}

// --- Tabs ----------------------------------------------------------------------------------------

TtxTabulatorDlg::TtxTabulatorDlg(const std::vector<TxTabulator>& tabs, QWidget* parent) : QDialog(parent), m_tabs(tabs)
{
    setWindowTitle(QStringLiteral("Tabulatoren"));
    auto* top = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    Liste = new QListWidget(this);
    Liste->setMinimumWidth(180);
    oben->addWidget(Liste, 1);
    auto* rechts = new QVBoxLayout;
    auto* form = new QFormLayout;
    Position = new QLineEdit(this);
    Position->setMaximumWidth(90);
    form->addRow(QStringLiteral("&Position:"), mitEinheit(Position, QStringLiteral("cm")));
    Art = new QComboBox(this);
    for (const QString& n : kArtNamen)
        Art->addItem(n);
    form->addRow(QStringLiteral("&Ausrichtung:"), Art);
    rechts->addLayout(form);
    auto* setzen = new QPushButton(QStringLiteral("&Setzen"), this);
    auto* loeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    auto* alle = new QPushButton(QStringLiteral("Alle l&öschen"), this);
    for (QPushButton* b : {setzen, loeschen, alle})
        rechts->addWidget(b);
    rechts->addStretch();
    oben->addLayout(rechts);
    top->addLayout(oben);
    QPushButton* ok = nullptr;
    top->addWidget(okAbbrechen(this, &ok));
    // OK needs no check of its own: "Setzen" validates before it touches m_tabs, and text left in
    // the position field without "Setzen" is not taken over.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(setzen, &QPushButton::clicked, this, [this] { SetzenClick(); });
    connect(loeschen, &QPushButton::clicked, this, [this] { LoeschenClick(); });
    connect(alle, &QPushButton::clicked, this, [this] { AlleLoeschenClick(); });
    // Row numbers index m_tabs directly, since fuellen lists the tabs in the same order. The row
    // is -1 when no entry is current, as happens while the list is being cleared.
    connect(Liste, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= int(m_tabs.size()))
            return;
        Position->setText(ZentimeterText(m_tabs[size_t(row)].position));
        Art->setCurrentIndex(m_tabs[size_t(row)].art);
    });
    fuellen();
    KleinsteGroesseSetzen(this, QSize(440, 300));
    ApplyLookAndFeel(this);
}

// Rebuilds the whole list from m_tabs, so m_tabs has to be changed before the call. The old
// selection is lost, while the position and kind fields keep their contents.
void TtxTabulatorDlg::fuellen()
{
    Liste->clear();
    for (const TxTabulator& t : m_tabs)
        Liste->addItem(QStringLiteral("%1 cm   %2").arg(ZentimeterText(t.position), kArtNamen[std::clamp(t.art, 0, 3)]));
}

void TtxTabulatorDlg::SetzenClick()
{
    int twips = 0;
    if (!zentimeterLesen(Position, QStringLiteral("Position"), 0, 50, twips))
        return;
    // The new tab is appended to a copy and passed through a scratch block format. What comes back
    // is the list as a paragraph format holds it, so the rules for storing tabs stay in
    // SetTabulatoren and Tabulatoren and are not repeated here.
    std::vector<TxTabulator> neu = m_tabs;
    neu.push_back({twips, Art->currentIndex()});
    QTextBlockFormat f;
    SetTabulatoren(f, neu);
    m_tabs = Tabulatoren(f);
    fuellen();
}

void TtxTabulatorDlg::LoeschenClick()
{
    // Without a current row there is nothing to delete. The row is read before fuellen clears the
    // list and with it the current entry.
    const int row = Liste->currentRow();
    if (row < 0 || row >= int(m_tabs.size()))
        return;
    m_tabs.erase(m_tabs.begin() + row);
    fuellen();
}

void TtxTabulatorDlg::AlleLoeschenClick()
{
    m_tabs.clear();
    fuellen();
}

// --- Find and replace ------------------------------------------------------------------------------

TtxSuchenDlg::TtxSuchenDlg(QTextEdit* editor, TxPart* part, bool ersetzen, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_part(part)
{
    setWindowTitle(ersetzen ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
    auto* top = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    auto* form = new QFormLayout;
    SuchText = new QLineEdit(this);
    SuchText->setMinimumWidth(240);
    form->addRow(QStringLiteral("Suchen &nach:"), SuchText);
    ErsatzText = new QLineEdit(this);
    form->addRow(QStringLiteral("Ersetzen &durch:"), ErsatzText);
    // Hiding the row takes the label away together with the field. The field itself still exists,
    // so ErsetzenClick and AlleErsetzenClick can read it in either mode.
    form->setRowVisible(ErsatzText, ersetzen);
    links->addLayout(form);
    GrossKlein = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), this);
    GanzesWort = new QCheckBox(QStringLiteral("Nur ganze &Wörter"), this);
    Rueckwaerts = new QCheckBox(QStringLiteral("&Rückwärts suchen"), this);
    for (QCheckBox* c : {GrossKlein, GanzesWort, Rueckwaerts})
        links->addWidget(c);
    links->addStretch();
    top->addLayout(links, 1);
    auto* knoepfe = new QVBoxLayout;
    WeiterKnopf = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    // The width is measured on the text without its "&", which marks the shortcut and is not
    // drawn; the 32 pixels leave room for the button's edges.
    WeiterKnopf->setMinimumWidth(WeiterKnopf->fontMetrics().horizontalAdvance(QStringLiteral("Weitersuchen")) + 32);
    WeiterKnopf->setDefault(true);
    ErsetzenKnopf = new QPushButton(QStringLiteral("&Ersetzen"), this);
    AlleKnopf = new QPushButton(QStringLiteral("&Alle ersetzen"), this);
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    ErsetzenKnopf->setVisible(ersetzen);
    AlleKnopf->setVisible(ersetzen);
    for (QPushButton* b : {WeiterKnopf, ErsetzenKnopf, AlleKnopf, schliessen})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    top->addLayout(knoepfe);
    connect(WeiterKnopf, &QPushButton::clicked, this, [this] { WeitersuchenClick(); });
    connect(ErsetzenKnopf, &QPushButton::clicked, this, [this] { ErsetzenClick(); });
    connect(AlleKnopf, &QPushButton::clicked, this, [this] { AlleErsetzenClick(); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // Enables the three buttons only while there is text to search for, so the click handlers do
    // not start with an empty search text.
    auto knoepfeFreigeben = [this] {
        const bool text = !SuchText->text().isEmpty();
        WeiterKnopf->setEnabled(text);
        ErsetzenKnopf->setEnabled(text);
        AlleKnopf->setEnabled(text);
    };
    connect(SuchText, &QLineEdit::textChanged, this, knoepfeFreigeben);
    // The editor's selection becomes the first search text. With no selection the field stays
    // empty and textChanged is not emitted, which is why the buttons are also updated by a direct
    // call.
    SuchText->setText(editor->textCursor().selectedText());
    knoepfeFreigeben();
    KleinsteGroesseSetzen(this, QSize(460, ersetzen ? 190 : 160));
    ApplyLookAndFeel(this);
    SuchText->setFocus();
}

TxSuche TtxSuchenDlg::suche() const
{
    TxSuche s;
    s.text = SuchText->text();
    s.grossKlein = GrossKlein->isChecked();
    s.ganzesWort = GanzesWort->isChecked();
    s.rueckwaerts = Rueckwaerts->isChecked();
    return s;
}

// Selects the next hit in the editor and returns true; without one it tells the user, leaves the
// selection alone and returns false.
bool TtxSuchenDlg::WeitersuchenClick()
{
    const TxSuche s = suche();
    const QTextCursor c = m_editor->textCursor();
    // The search starts at the far side of the current selection, so the present hit is not found
    // again. With characters 10 to 14 selected, it starts at 14 going forwards and at 10 going
    // backwards.
    const QTextCursor treffer = TextSuchen(*m_editor->document(), s.rueckwaerts ? c.selectionStart() : c.selectionEnd(), s);
    if (treffer.isNull()) {
        MsgDlg(QStringLiteral("\"%1\" wurde nicht gefunden.").arg(s.text), mtInformation, 0, mbOK);
        return false;
    }
    m_editor->setTextCursor(treffer);
    m_editor->ensureCursorVisible();
    return true;
}

void TtxSuchenDlg::ErsetzenClick()
{
    // The selection is handed over together with the search settings, and TextErsetzen reports
    // whether it replaced it. If it did not, or there is no part, the click only moves on, so a
    // first click can find a hit and the next one replace it.
    if (m_part && TextErsetzen(*m_part, m_editor->textCursor(), suche(), ErsatzText->text())) {
        QTextCursor c = m_editor->textCursor();
        // Collapses the selection to the caret, so that the following search starts there in both
        // directions.
        c.clearSelection();
        m_editor->setTextCursor(c);
    }
    WeitersuchenClick();
}

void TtxSuchenDlg::AlleErsetzenClick()
{
    if (!m_part)
        return;
    const int n = AlleErsetzen(*m_part, suche(), ErsatzText->text());
    // The singular needs its own sentence in German; 0 uses the plural form, so a run without hits
    // is reported too.
    MsgDlg(n == 1 ? QStringLiteral("Eine Stelle wurde ersetzt.") : QStringLiteral("%1 Stellen wurden ersetzt.").arg(n), mtInformation, 0, mbOK);
}

// --- Lists ---------------------------------------------------------------------------------------

TtxListenDlg::TtxListenDlg(const TxListAttribute& werte, QWidget* parent) : QDialog(parent), m_werte(werte)
{
    setWindowTitle(QStringLiteral("Aufzählung und Nummerierung"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Art = new QComboBox(this);
    Art->addItems({QStringLiteral("Aufzählung"), QStringLiteral("Nummerierung")});
    // Any type other than txListNumber is shown as a bullet list, and OK then returns
    // txListBullet.
    Art->setCurrentIndex(werte.typ == txListNumber ? 1 : 0);
    form->addRow(QStringLiteral("&Art:"), Art);
    Zeichen = new QComboBox(this);
    for (int z : kAufzaehlungsZeichen)
        Zeichen->addItem(AufzaehlungsZeichen(z), z);
    // Each entry carries its character code as data, so the order shown does not matter. findData
    // gives -1 for a code not in the list, and max turns that into the first entry.
    Zeichen->setCurrentIndex(std::max(0, Zeichen->findData(werte.zeichen)));
    form->addRow(QStringLiteral("Aufzä&hlungszeichen:"), Zeichen);
    Stil = new QComboBox(this);
    const QStringList stile = {QStringLiteral("1,2,3..."), QStringLiteral("a,b,c..."), QStringLiteral("A, B, C..."),
                               QStringLiteral("I, II, III, IV..."), QStringLiteral("i, ii, iii, iv...")};
    // The stored style is the position plus 3: "1,2,3..." is 3, "a,b,c..." is 4 and the last entry
    // is 7. New styles belong at the end, or the numbers of the others shift.
    for (int i = 0; i < stile.size(); ++i)
        Stil->addItem(stile[i], i + 3);
    Stil->setCurrentIndex(std::max(0, Stil->findData(werte.nummerStil)));
    form->addRow(QStringLiteral("&Nummerierung:"), Stil);
    Ebene = new QSpinBox(this);
    Ebene->setRange(1, 9);
    // Levels count from 0 in the attributes and from 1 on screen: level 0 is shown as 1, and
    // OkClick subtracts the 1 again.
    Ebene->setValue(werte.ebene + 1);
    form->addRow(QStringLiteral("&Ebene:"), Ebene);
    EinzugZeichen = zentimeterFeld(this, werte.einzugZeichen);
    EinzugText = zentimeterFeld(this, werte.einzugText);
    form->addRow(QStringLiteral("Einzug des &Zeichens:"), mitEinheit(EinzugZeichen, QStringLiteral("cm")));
    form->addRow(QStringLiteral("Einzug des &Textes:"), mitEinheit(EinzugText, QStringLiteral("cm")));
    top->addLayout(form);
    QPushButton* ok = nullptr;
    top->addWidget(okAbbrechen(this, &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    // Connected only now because artGeaendert uses both Zeichen and Stil; setting the index of Art
    // earlier would have called it before they existed. The direct call sets the starting state.
    connect(Art, &QComboBox::currentIndexChanged, this, [this] { artGeaendert(); });
    artGeaendert();
    KleinsteGroesseSetzen(this, QSize(380, 250));
    ApplyLookAndFeel(this);
}

void TtxListenDlg::artGeaendert()
{
    Zeichen->setEnabled(Art->currentIndex() == 0);
    Stil->setEnabled(Art->currentIndex() == 1);
}

void TtxListenDlg::OkClick()
{
    // As in the paragraph dialog, m_werte is replaced only when both indents are valid. The box
    // that is disabled for the chosen kind is read as well, so both the bullet and the number
    // style are always filled in.
    TxListAttribute w = m_werte;
    w.typ = Art->currentIndex() == 1 ? txListNumber : txListBullet;
    w.zeichen = Zeichen->currentData().toInt();
    w.nummerStil = Stil->currentData().toInt();
    w.ebene = Ebene->value() - 1;
    if (!zentimeterLesen(EinzugZeichen, QStringLiteral("Einzug des Zeichens"), 0, 50, w.einzugZeichen)
        || !zentimeterLesen(EinzugText, QStringLiteral("Einzug des Textes"), 0, 50, w.einzugText))
        return;
    m_werte = w;
    accept();
}

// --- Table ---------------------------------------------------------------------------------------

TtxTabellenDlg::TtxTabellenDlg(const TxTabellenAttribute& werte, QWidget* parent)
    : QDialog(parent), m_werte(werte), m_farbe(werte.hintergrund)
{
    setWindowTitle(QStringLiteral("Tabelleneigenschaften"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Rahmen = punktFeld(this, werte.rahmen, 20);
    ZellAbstand = punktFeld(this, werte.zellAbstand, 50);
    InnenAbstand = punktFeld(this, werte.innenAbstand, 50);
    form->addRow(QStringLiteral("&Rahmenbreite:"), Rahmen);
    form->addRow(QStringLiteral("Abstand zwischen den &Zellen:"), ZellAbstand);
    form->addRow(QStringLiteral("Abstand zum Zellen&inhalt:"), InnenAbstand);
    Ausrichtung = new QComboBox(this);
    Ausrichtung->addItems({QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig"), QStringLiteral("Zentriert")});
    Ausrichtung->setCurrentIndex(std::clamp(werte.ausrichtung, 0, 2));
    form->addRow(QStringLiteral("&Ausrichtung:"), Ausrichtung);
    auto* hinter = new QWidget(this);
    auto* h = new QHBoxLayout(hinter);
    h->setContentsMargins(0, 0, 0, 0);
    MitHintergrund = new QCheckBox(QStringLiteral("&Hintergrundfarbe"), hinter);
    // An invalid QColor stands for "no background" in the attributes. m_farbe keeps the colour
    // separately, so unticking the box and ticking it again does not lose it.
    MitHintergrund->setChecked(werte.hintergrund.isValid());
    FarbKnopf = new QPushButton(QStringLiteral("&Farbe..."), hinter);
    h->addWidget(MitHintergrund);
    h->addWidget(FarbKnopf);
    h->addStretch();
    form->addRow(QString(), hinter);
    top->addLayout(form);
    QPushButton* ok = nullptr;
    top->addWidget(okAbbrechen(this, &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(FarbKnopf, &QPushButton::clicked, this, [this] { FarbeClick(); });
    connect(MitHintergrund, &QCheckBox::toggled, this, [this] { farbeZeigen(); });
    // FarbeClick asks for a colour through this member instead of calling QColorDialog itself, so
    // another source can be put in its place. getColor returns an invalid colour on cancel, which
    // becomes nullopt here.
    FarbDialog = [this](const QColor& start) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(start, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    farbeZeigen();
    KleinsteGroesseSetzen(this, QSize(400, 220));
    ApplyLookAndFeel(this);
    // The background row needs more than that least width.
    KeepLayoutMinimum(this);
}

// Brings the button in line with the check box and m_farbe. White is only the swatch for a missing
// colour; m_farbe itself stays invalid.
void TtxTabellenDlg::farbeZeigen()
{
    FarbKnopf->setEnabled(MitHintergrund->isChecked());
    QPixmap p(16, 16);
    p.fill(m_farbe.isValid() ? m_farbe : QColor(Qt::white));
    FarbKnopf->setIcon(QIcon(p));
}

void TtxTabellenDlg::FarbeClick()
{
    if (const std::optional<QColor> c = FarbDialog(m_farbe.isValid() ? m_farbe : QColor(Qt::white))) {
        m_farbe = *c;
        // setChecked emits `toggled` only when the state changes. With the box already ticked
        // nothing would redraw the swatch, hence the direct call after it.
        MitHintergrund->setChecked(true);
        farbeZeigen();
    }
}

void TtxTabellenDlg::OkClick()
{
    // Converts points back to twips: 1.5 pt gives 30. Rounding matters because a decimal fraction
    // may give a product just below the whole number, which int alone would cut to one twip less.
    // The spin boxes keep their values in range, so m_werte can be written without a check.
    m_werte.rahmen = int(std::lround(Rahmen->value() * 20));
    m_werte.zellAbstand = int(std::lround(ZellAbstand->value() * 20));
    m_werte.innenAbstand = int(std::lround(InnenAbstand->value() * 20));
    m_werte.ausrichtung = Ausrichtung->currentIndex();
    // A ticked box without a chosen colour means white, as the swatch shows. An unticked one
    // stores an invalid colour, which the constructor reads as no background.
    m_werte.hintergrund = MitHintergrund->isChecked() ? (m_farbe.isValid() ? m_farbe : QColor(Qt::white)) : QColor();
    accept();
}

} // namespace kovaro
