/*
 * Edits what is selected in the report designer: an element, else a band, else the page set-up,
 * with one form for each in a stack. refresh picks the form from the model's selection and loads
 * it when the model signals a change of layout or selection. In the other direction the widgets'
 * signals turn user input into edits of the DesignerModel, for the greater part through
 * editAnchor, editBandHere and the lambdas editLayout and style. The shared flag m_loading tells
 * the two directions apart: while refresh fills widgets, those four drop the signals that the
 * filling causes. The layout itself stays in the model.
 */
#include "reports/ui/designer_properties.h"

#include "reports/ui/designer_expression_dlg.h"
#include "reports/ui/designer_widgets.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro::reports {

namespace {

// The first five names stand in the same order as the page sizes in the handler of m_paper, which
// looks the size up by the index in this list. A new paper has to go into both at the same place,
// and Custom stays behind them because it has no size of its own.
const QStringList kPapers = {QStringLiteral("A3"),     QStringLiteral("A4"),    QStringLiteral("A5"),
                             QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("Custom")};
// Suggestions only: the mask box is editable and takes other text too. The empty first entry
// clears the mask.
const QStringList kMasks = {QString(),
                            QStringLiteral("#,##0.00"),
                            QStringLiteral("#,##0.00 €"),
                            QStringLiteral("#,##0.000"),
                            QStringLiteral("0"),
                            QStringLiteral("#,##0"),
                            QStringLiteral("dd.mm.yyyy"),
                            QStringLiteral("mm.yyyy"),
                            QStringLiteral("yyyy")};
// The order in which the band types are offered. It need not follow the enum, since the box keeps
// the enum value as item data and is read and set through that, not through the index.
constexpr BandType kBandTypes[] = {
    BandType::Title,       BandType::PageHeader,  BandType::ColumnHeader, BandType::Detail,     BandType::SubDetail,
    BandType::GroupHeader, BandType::GroupFooter, BandType::Summary,      BandType::PageFooter, BandType::Child};

// Number box for lengths and, with another suffix, for font sizes. Without keyboard tracking
// valueChanged comes when the input is finished, so typing 120 gives one edit and not a further
// one for 12 on the way. The fixed German locale makes the decimal sign a comma whatever the
// system is set to. Values are shown with one decimal: a stored 12.34 appears as 12,3 and stays
// 12.34 in the layout until the user changes it here.
QDoubleSpinBox* mmSpin(QWidget* parent, const char* name, double min, double max,
                       const QString& suffix = QStringLiteral(" mm"))
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(1);
    s->setSuffix(suffix);
    s->setKeyboardTracking(false);
    s->setLocale(QLocale(QLocale::German, QLocale::Germany));
    return s;
}

QComboBox* propertyCombo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLineEdit* line(QWidget* parent, const char* name)
{
    auto* l = new QLineEdit(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

/// Sets a text only when it differs from what the field holds (blanks at the ends, which the
/// layout does not keep, not counted), so that a field being typed in keeps its cursor and blanks.
void setText(QLineEdit* edit, const QString& text)
{
    // With "Summe" stored and "Summe " just typed, both sides trim to the same and the field is
    // left alone. Writing the stored text back would take the blank away before the next word
    // could be typed.
    if (edit->text().trimmed() != text.trimmed())
        edit->setText(text);
}

// An editable box takes the text as it is, listed or not, so the name of a band or dataset that
// does not exist still shows. A fixed list can show only its entries: for an unknown text findText
// returns -1 and the first entry is selected.
void setComboText(QComboBox* c, const QString& text)
{
    if (c->isEditable()) {
        if (c->currentText().trimmed() != text.trimmed())
            c->setEditText(text);
    } else {
        c->setCurrentIndex(std::max(0, c->findText(text)));
    }
}

// Replaces the list and puts back the text shown before. clear and addItems change the current
// text on the way and emit signals for it, so callers need m_loading set, or the empty text in
// between would be written to the layout.
void fillItems(QComboBox* c, const QStringList& items)
{
    const QString current = c->currentText();
    c->clear();
    c->addItems(items);
    setComboText(c, current);
}

/// Widgets side by side in one row of a form; the first one takes the room.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    int stretch = 1;
    for (QWidget* x : widgets) {
        h->addWidget(x, stretch);
        stretch = 0;
    }
    return w;
}

// Shows the colour on the button itself, with white text on dark colours: #000080 has a lightness
// of 64 and gets white, #e6e6e6 has 230 and gets black. An invalid colour means none and clears
// the style sheet, so the button looks plain again.
void setColourButton(QPushButton* button, const QColor& colour)
{
    button->setText(colour.isValid() ? colour.name() : QStringLiteral("keine"));
    button->setStyleSheet(colour.isValid() ? QStringLiteral("background:%1; color:%2")
                                                 .arg(colour.name(), colour.lightness() < 128 ? QStringLiteral("white")
                                                                                              : QStringLiteral("black"))
                                           : QString());
}

} // namespace

// The order in which the forms enter the stack is a rule: refresh switches by index, 0 for the
// page, 1 for the band, 2 for the element. The model is a QObject held by reference and has to
// outlive the editor. Its signals are connected after the forms exist, because refresh writes into
// their widgets; the call at the end fills them for the first time without waiting for a signal.
DesignerPropertyEditor::DesignerPropertyEditor(DesignerModel& model, const DatasetRegistry& datasets, QWidget* parent)
    : QWidget(parent), m_model(model), m_datasets(datasets)
{
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("propertyHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(buildPageForm());
    m_stack->addWidget(buildBandForm());
    m_stack->addWidget(buildElementForm());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_stack);
    layout->addStretch();

    connect(&m_model, &DesignerModel::layoutChanged, this, &DesignerPropertyEditor::refresh);
    connect(&m_model, &DesignerModel::selectionChanged, this, &DesignerPropertyEditor::refresh);
    refresh();
}

// The first selected element, whose values the element form shows and which the single-element
// edits change. Without a selected element the result is a default ElementRef, which callers have
// to catch with isValid.
ElementRef DesignerPropertyEditor::anchor() const
{
    const auto& elements = m_model.selection().elements;
    return elements.isEmpty() ? ElementRef{} : elements.front();
}

// Applies a change to the anchor alone, even with several elements selected; style goes through
// editSelection instead. The m_loading check keeps refresh from writing back into the model what
// it has just read from it. Callers pass lambdas that capture their arguments by reference, so the
// model has to run the change before this call returns and must not keep it.
void DesignerPropertyEditor::editAnchor(const QString& text, const std::function<void(ReportElement&)>& change,
                                        const QString& mergeKey)
{
    if (!m_loading && anchor().isValid())
        m_model.editElement(anchor(), text, change, mergeKey);
}

// Counterpart of editAnchor for the current band; a negative index means that there is none, and
// the input is then dropped. The merge key is handed on unchanged: handlers that fire on each
// keystroke pass one, those that deliver a finished value leave it out.
void DesignerPropertyEditor::editBandHere(const QString& text, const std::function<void(ReportBand&)>& change,
                                          const QString& mergeKey)
{
    if (!m_loading && m_model.currentBand() >= 0)
        m_model.editBand(m_model.currentBand(), text, change, mergeKey);
}

// ---------------------------------------------------------------------------------------------
// Page set-up

QWidget* DesignerPropertyEditor::buildPageForm()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_title = line(page, "layoutTitle");
    m_paper = propertyCombo(page, "layoutPaper", false);
    m_paper->addItems(kPapers);
    m_pageWidth = mmSpin(page, "layoutWidth", 10, 2000);
    m_pageHeight = mmSpin(page, "layoutHeight", 10, 2000);
    m_orientation = propertyCombo(page, "layoutOrientation", false);
    m_orientation->addItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
    const char* marginNames[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    for (int i = 0; i < 4; ++i)
        m_margins[i] = mmSpin(page, marginNames[i], 0, 200);
    m_columns = new QSpinBox(page);
    m_columns->setObjectName(QStringLiteral("layoutColumns"));
    m_columns->setRange(1, 10);
    m_columns->setKeyboardTracking(false);
    m_columnSpacing = mmSpin(page, "layoutColumnSpacing", 0, 200);
    m_layoutFont = new QFontComboBox(page);
    m_layoutFont->setObjectName(QStringLiteral("layoutFont"));
    // Keeps the box from growing to the longest installed font name; it asks for room for 12
    // characters and the icon.
    m_layoutFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_layoutFont->setMinimumContentsLength(12);
    m_layoutFontSize = mmSpin(page, "layoutFontSize", 4, 96, QStringLiteral(" pt"));
    m_layoutPrintIfEmpty = check(page, "layoutPrintIfEmpty", QStringLiteral("Auch ohne Daten drucken"));

    form->addRow(QStringLiteral("Titel:"), m_title);
    form->addRow(QStringLiteral("Papier:"), m_paper);
    form->addRow(QStringLiteral("Breite:"), m_pageWidth);
    form->addRow(QStringLiteral("Höhe:"), m_pageHeight);
    form->addRow(QStringLiteral("Ausrichtung:"), m_orientation);
    form->addRow(QStringLiteral("Rand links:"), m_margins[0]);
    form->addRow(QStringLiteral("Rand oben:"), m_margins[1]);
    form->addRow(QStringLiteral("Rand rechts:"), m_margins[2]);
    form->addRow(QStringLiteral("Rand unten:"), m_margins[3]);
    form->addRow(QStringLiteral("Spalten:"), m_columns);
    form->addRow(QStringLiteral("Spaltenabstand:"), m_columnSpacing);
    form->addRow(QStringLiteral("Schrift:"), m_layoutFont);
    form->addRow(QStringLiteral("Schriftgröße:"), m_layoutFontSize);
    form->addRow(QString(), m_layoutPrintIfEmpty);

    // Gate for the edits of this form: input counts only outside a refresh. The handlers capture
    // it by copy, since this local is gone when they run. They are connected after the boxes have
    // their items and ranges, because adding the first item moves a box from index -1 to 0 and
    // emits a change that could be taken for an edit.
    auto editLayout = [this](const QString& text, const std::function<void(ReportLayout&)>& change,
                             const QString& key = QString()) {
        if (!m_loading)
            m_model.editLayout(text, change, key);
    };
    // textEdited comes only from the user's typing and not from setText, so a refresh does not
    // trigger it at all.
    connect(m_title, &QLineEdit::textEdited, this, [=](const QString& t) {
        editLayout(
            QStringLiteral("Titel ändern"), [&](ReportLayout& l) { l.title = t; }, QStringLiteral("title"));
    });
    // Choosing a named paper also sets its size: A5 is index 2 and gives 148 by 210 mm. Custom is
    // index 5 and leaves width and height as they were, so the user starts from the last size. The
    // size is the upright one; the orientation is a property of its own and is not touched here.
    connect(m_paper, &QComboBox::currentTextChanged, this, [=](const QString& paper) {
        editLayout(QStringLiteral("Papier ändern"), [&](ReportLayout& l) {
            l.page.paper = paper;
            const QPageSize::PageSizeId ids[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::Letter,
                                                 QPageSize::Legal};
            const int i = int(kPapers.indexOf(paper));
            if (i >= 0 && i < 5) {
                const QSizeF size = QPageSize(ids[i]).size(QPageSize::Millimeter);
                l.page.width = size.width();
                l.page.height = size.height();
            }
        });
    });
    connect(m_pageWidth, &QDoubleSpinBox::valueChanged, this,
            [=](double v) { editLayout(QStringLiteral("Papier ändern"), [&](ReportLayout& l) { l.page.width = v; }); });
    connect(m_pageHeight, &QDoubleSpinBox::valueChanged, this, [=](double v) {
        editLayout(QStringLiteral("Papier ändern"), [&](ReportLayout& l) { l.page.height = v; });
    });
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [=](int i) {
        editLayout(QStringLiteral("Ausrichtung ändern"), [&](ReportLayout& l) {
            l.page.orientation = i == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
        });
    });
    for (int i = 0; i < 4; ++i)
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this, [=](double v) {
            editLayout(QStringLiteral("Rand ändern"), [&](ReportLayout& l) {
                // Same order as the names of the margin boxes above and the values in loadPage; i
                // selects the margin in all three.
                double* margins[] = {&l.page.marginLeft, &l.page.marginTop, &l.page.marginRight, &l.page.marginBottom};
                *margins[i] = v;
            });
        });
    connect(m_columns, &QSpinBox::valueChanged, this,
            [=](int v) { editLayout(QStringLiteral("Spalten ändern"), [&](ReportLayout& l) { l.page.columns = v; }); });
    connect(m_columnSpacing, &QDoubleSpinBox::valueChanged, this, [=](double v) {
        editLayout(QStringLiteral("Spalten ändern"), [&](ReportLayout& l) { l.page.columnSpacing = v; });
    });
    // Elements that wrote the layout's font follow a change of it; those with a font of their own keep theirs.
    auto changeLayoutFont = [=](const std::function<void(ReportFont&)>& change) {
        editLayout(QStringLiteral("Schrift ändern"), [&](ReportLayout& l) {
            // A copy, since the change alters l.font in place and the comparison below needs the
            // former value. If the layout goes from 10 to 11 pt, an element equal to the old font
            // gets the whole new one, and layout and elements change within a single edit.
            const ReportFont old = l.font;
            change(l.font);
            for (ReportBand& b : l.bands)
                for (ReportElement& e : b.elements)
                    if (e.font == old)
                        e.font = l.font;
        });
    };
    connect(m_layoutFont, &QFontComboBox::currentFontChanged, this,
            [=](const QFont& f) { changeLayoutFont([&](ReportFont& rf) { rf.family = f.family(); }); });
    connect(m_layoutFontSize, &QDoubleSpinBox::valueChanged, this,
            [=](double v) { changeLayoutFont([&](ReportFont& rf) { rf.size = v; }); });
    connect(m_layoutPrintIfEmpty, &QCheckBox::toggled, this, [=](bool on) {
        editLayout(QStringLiteral("Drucken ohne Daten"), [&](ReportLayout& l) { l.printIfEmpty = on; });
    });
    return page;
}

// Relies on refresh having set m_loading; otherwise the setters below would send their values back
// as edits.
void DesignerPropertyEditor::loadPage()
{
    const ReportLayout& l = m_model.layout();
    m_heading->setText(QStringLiteral("Seite einrichten"));
    setText(m_title, l.title);
    setComboText(m_paper, l.page.paper);
    m_pageWidth->setValue(l.page.width);
    m_pageHeight->setValue(l.page.height);
    // Width and height can be typed only for a custom paper. For the named ones the boxes just
    // show the stored size, which the choice of the paper sets.
    const bool custom = l.page.paper == u"Custom";
    m_pageWidth->setEnabled(custom);
    m_pageHeight->setEnabled(custom);
    m_orientation->setCurrentIndex(l.page.orientation == QPageLayout::Landscape ? 1 : 0);
    const double margins[] = {l.page.marginLeft, l.page.marginTop, l.page.marginRight, l.page.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_columns->setValue(l.page.columns);
    m_columnSpacing->setValue(l.page.columnSpacing);
    m_layoutFont->setCurrentFont(QFont(l.font.family));
    m_layoutFontSize->setValue(l.font.size);
    m_layoutPrintIfEmpty->setChecked(l.printIfEmpty);
}

// ---------------------------------------------------------------------------------------------
// Band

QWidget* DesignerPropertyEditor::buildBandForm()
{
    auto* page = new QWidget(this);
    m_bandForm = new QFormLayout(page);
    m_bandName = line(page, "bandName");
    m_bandType = propertyCombo(page, "bandType", false);
    for (BandType t : kBandTypes)
        m_bandType->addItem(bandTypeCaption(t), int(t));
    m_bandHeight = mmSpin(page, "bandHeight", 0, 2000);
    m_bandDataset = propertyCombo(page, "bandDataset", true);
    m_bandMaster = propertyCombo(page, "bandMaster", true);
    m_bandExpression = line(page, "bandExpression");
    auto* more = new QToolButton(page);
    more->setText(QStringLiteral("…"));
    m_bandExpressionRow = row(page, {m_bandExpression, more});
    m_bandExpressionCheck = new QLabel(page);
    m_bandExpressionCheck->setWordWrap(true);
    m_bandFooter = propertyCombo(page, "bandFooter", true);
    m_bandParent = propertyCombo(page, "bandParent", true);
    m_bandEnabled = check(page, "bandEnabled", QStringLiteral("Drucken"));
    m_bandStretch = check(page, "bandStretch", QStringLiteral("Darf wachsen"));
    m_bandNewPage = check(page, "bandNewPage", QStringLiteral("Auf neuer Seite beginnen"));
    m_bandLetter = check(page, "bandLetter", QStringLiteral("Beginnt einen Brief"));
    m_bandLetter->setToolTip(QStringLiteral("Auf neuer Seite; \"Seite x von y\" zählt die Seiten jedes Briefs für sich"));
    m_bandPrintIfEmpty = check(page, "bandPrintIfEmpty", QStringLiteral("Kopf und Fuß auch ohne Zeilen"));

    m_bandForm->addRow(QStringLiteral("Name:"), m_bandName);
    m_bandForm->addRow(QStringLiteral("Art:"), m_bandType);
    m_bandForm->addRow(QStringLiteral("Höhe:"), m_bandHeight);
    m_bandForm->addRow(QStringLiteral("Datenmenge:"), m_bandDataset);
    m_bandForm->addRow(QStringLiteral("Datenband:"), m_bandMaster);
    m_bandForm->addRow(QStringLiteral("Gruppenwechsel:"), m_bandExpressionRow);
    m_bandForm->addRow(QString(), m_bandExpressionCheck);
    m_bandForm->addRow(QStringLiteral("Gruppenfuß:"), m_bandFooter);
    m_bandForm->addRow(QStringLiteral("Nach Band:"), m_bandParent);
    m_bandForm->addRow(QString(), m_bandEnabled);
    m_bandForm->addRow(QString(), m_bandStretch);
    m_bandForm->addRow(QString(), m_bandNewPage);
    m_bandForm->addRow(QString(), m_bandLetter);
    m_bandForm->addRow(QString(), m_bandPrintIfEmpty);

    // The name is taken when the input is finished and not per keystroke, because a half-typed
    // name can be empty or equal to another band's. When the model refuses it, refresh puts the
    // stored name back into the field.
    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || m_model.currentBand() < 0)
            return;
        if (!m_model.renameBand(m_model.currentBand(), m_bandName->text())) {
            Q_EMIT message(QStringLiteral("Der Bandname ist leer oder schon vergeben."));
            refresh();
        }
    });
    connect(m_bandType, &QComboBox::currentIndexChanged, this, [this](int i) {
        editBandHere(QStringLiteral("Bandart ändern"),
                     [&](ReportBand& b) { b.type = BandType(m_bandType->itemData(i).toInt()); });
    });
    // Band height has a method of its own in the model, so this handler makes the checks that
    // editBandHere would otherwise make.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading && m_model.currentBand() >= 0)
            m_model.setBandHeight(m_model.currentBand(), v);
    });
    // Ties an editable box to a text member of ReportBand. The address of the box serves as merge
    // key, so edits from two of these boxes never carry the same key. The inner handler captures
    // box, member and text by copy, since it runs long after this call has ended.
    auto textProperty = [this](QComboBox* c, QString ReportBand::*member, const QString& text) {
        connect(c, &QComboBox::currentTextChanged, this, [this, c, member, text](const QString& t) {
            editBandHere(
                text, [&](ReportBand& b) { b.*member = t.trimmed(); }, QString::number(quintptr(c)));
        });
    };
    textProperty(m_bandDataset, &ReportBand::dataset, QStringLiteral("Datenmenge ändern"));
    textProperty(m_bandMaster, &ReportBand::master, QStringLiteral("Datenband ändern"));
    textProperty(m_bandFooter, &ReportBand::footer, QStringLiteral("Gruppenfuß ändern"));
    textProperty(m_bandParent, &ReportBand::parent, QStringLiteral("Band ändern"));
    // The verdict follows each keystroke, but the model gets only text that passes the check or is
    // empty. While an expression is half typed the layout keeps the last one that passed, and a
    // refresh in that state puts the stored text back into the field.
    connect(m_bandExpression, &QLineEdit::textEdited, this, [this](const QString& t) {
        showCheck(m_bandExpressionCheck, t);
        // An empty group expression is allowed: the group then runs once around all rows.
        if (t.trimmed().isEmpty() || checkExpression(t, m_datasets).acceptable())
            editBandHere(
                QStringLiteral("Gruppenwechsel ändern"), [&](ReportBand& b) { b.expression = t.trimmed(); },
                QStringLiteral("expression"));
    });
    connect(more, &QToolButton::clicked, this, &DesignerPropertyEditor::editExpression);
    // The caption of the box doubles as the name of the edit, so changing a caption changes that
    // name too.
    auto flag = [this](QCheckBox* c, bool ReportBand::*member) {
        connect(c, &QCheckBox::toggled, this,
                [this, c, member](bool on) { editBandHere(c->text(), [&](ReportBand& b) { b.*member = on; }); });
    };
    flag(m_bandEnabled, &ReportBand::enabled);
    flag(m_bandStretch, &ReportBand::mayStretch);
    flag(m_bandNewPage, &ReportBand::forceNewPage);
    flag(m_bandLetter, &ReportBand::startsLetter);
    flag(m_bandPrintIfEmpty, &ReportBand::printIfEmpty);
    return page;
}

// Refresh calls this with m_loading set, which the filling of the lists depends on. The lists are
// built anew each time because bands may have been added, renamed or removed since. They start
// with an empty entry, so that a reference can be cleared by choosing it.
void DesignerPropertyEditor::loadBand(int index)
{
    const ReportBand& b = m_model.band(index);
    m_heading->setText(QStringLiteral("Band %1 (%2)").arg(b.name, bandTypeCaption(b.type)));
    QStringList dataBands{QString()}, footers{QString()}, all{QString()};
    for (const ReportBand& other : m_model.layout().bands) {
        if (other.isDataBand())
            dataBands << other.name;
        if (other.type == BandType::GroupFooter)
            footers << other.name;
        // The band itself is left out of the bands it can follow. The comparison is by address,
        // which works as long as band() returns a reference into the same list that layout()
        // gives.
        if (&other != &b)
            all << other.name;
    }
    fillItems(m_bandDataset, QStringList{QString()} + m_datasets.names());
    fillItems(m_bandMaster, dataBands);
    fillItems(m_bandFooter, footers);
    fillItems(m_bandParent, all);

    setText(m_bandName, b.name);
    m_bandType->setCurrentIndex(m_bandType->findData(int(b.type)));
    m_bandHeight->setValue(b.height);
    setComboText(m_bandDataset, b.dataset);
    setComboText(m_bandMaster, b.master);
    setText(m_bandExpression, b.expression);
    showCheck(m_bandExpressionCheck, b.expression);
    setComboText(m_bandFooter, b.footer);
    setComboText(m_bandParent, b.parent);
    m_bandEnabled->setChecked(b.enabled);
    m_bandStretch->setChecked(b.mayStretch);
    m_bandNewPage->setChecked(b.forceNewPage);
    m_bandLetter->setChecked(b.startsLetter);
    m_bandPrintIfEmpty->setChecked(b.printIfEmpty);

    // Rows that the band type does not use are hidden, and nothing here clears their values: the
    // type handler changes b.type alone, so a group header made a detail band by mistake shows its
    // expression again once the type is set back.
    m_bandForm->setRowVisible(m_bandDataset, b.isDataBand());
    m_bandForm->setRowVisible(m_bandMaster, b.type == BandType::GroupHeader || b.type == BandType::SubDetail);
    m_bandForm->setRowVisible(m_bandExpressionRow, b.type == BandType::GroupHeader);
    m_bandForm->setRowVisible(m_bandExpressionCheck, b.type == BandType::GroupHeader && !b.expression.isEmpty());
    m_bandForm->setRowVisible(m_bandFooter, b.type == BandType::GroupHeader);
    m_bandForm->setRowVisible(m_bandParent, b.type == BandType::Child);
    m_bandForm->setRowVisible(m_bandPrintIfEmpty, b.type == BandType::SubDetail);
}

// ---------------------------------------------------------------------------------------------
// Element

QWidget* DesignerPropertyEditor::buildElementForm()
{
    auto* page = new QWidget(this);
    m_elementForm = new QFormLayout(page);
    m_elName = line(page, "elementName");
    m_elType = new QLabel(page);
    const char* geometryNames[] = {"elementLeft", "elementTop", "elementWidth", "elementHeight"};
    for (int i = 0; i < 4; ++i)
        m_geometry[i] = mmSpin(page, geometryNames[i], 0, 2000);
    m_elText = line(page, "elementText");
    m_elDataset = propertyCombo(page, "elementDataset", true);
    m_elField = propertyCombo(page, "elementField", true);
    m_elExpression = line(page, "elementExpression");
    auto* more = new QToolButton(page);
    more->setObjectName(QStringLiteral("elementExpressionEditor"));
    more->setText(QStringLiteral("…"));
    m_elExpressionRow = row(page, {m_elExpression, more});
    m_elExpressionCheck = new QLabel(page);
    m_elExpressionCheck->setObjectName(QStringLiteral("elementExpressionCheck"));
    m_elExpressionCheck->setWordWrap(true);
    m_elMask = propertyCombo(page, "elementMask", true);
    m_elMask->addItems(kMasks);
    m_elSystem = propertyCombo(page, "elementSystem", false);
    // The position in this list is the value of SystemData: the handler casts the index to the
    // enum and loadElement casts back. The entries therefore have to follow the enum's order. The
    // same holds for the directions and the image modes below.
    m_elSystem->addItems({QStringLiteral("Seitennummer"), QStringLiteral("Seitenzahl"), QStringLiteral("Datum"),
                          QStringLiteral("Uhrzeit"), QStringLiteral("Datum und Uhrzeit"),
                          QStringLiteral("Zeilennummer")});
    m_elFont = new QFontComboBox(page);
    m_elFont->setObjectName(QStringLiteral("elementFont"));
    m_elFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_elFont->setMinimumContentsLength(12);
    m_elFontSize = mmSpin(page, "elementFontSize", 4, 96, QStringLiteral(" pt"));
    m_elBold = check(page, "elementBold", QStringLiteral("Fett"));
    m_elItalic = check(page, "elementItalic", QStringLiteral("Kursiv"));
    m_elUnderline = check(page, "elementUnderline", QStringLiteral("Unterstrichen"));
    m_elAlign = propertyCombo(page, "elementAlignment", false);
    m_elAlign->addItems({QStringLiteral("Links"), QStringLiteral("Zentriert"), QStringLiteral("Rechts")});
    m_elColour = new QPushButton(page);
    m_elColour->setObjectName(QStringLiteral("elementColour"));
    // In a dialog a push button is an auto-default button, which Return in a text field can press;
    // without this, finishing a name with Return could open the colour dialog.
    m_elColour->setAutoDefault(false);
    m_elAutoSize = check(page, "elementAutoSize", QStringLiteral("Breite nach Text"));
    m_elWordWrap = check(page, "elementWordWrap", QStringLiteral("Umbrechen"));
    m_elStretch = check(page, "elementStretch", QStringLiteral("Wachsen"));
    m_elEnabled = check(page, "elementEnabled", QStringLiteral("Drucken"));
    m_elAggregateBand = propertyCombo(page, "elementAggregateBand", true);
    m_elReset = check(page, "elementReset", QStringLiteral("Nach dem Druck neu zählen"));
    m_elDirection = propertyCombo(page, "elementDirection", false);
    m_elDirection->addItems({QStringLiteral("Waagerecht"), QStringLiteral("Senkrecht"),
                             QStringLiteral("Diagonal fallend"), QStringLiteral("Diagonal steigend")});
    m_elPen = mmSpin(page, "elementPen", 0, 10);
    // The single decimal from mmSpin is too coarse for pens: 0.25 mm could not be entered.
    m_elPen->setDecimals(2);
    m_elPen->setSingleStep(0.1);
    m_elFill = new QPushButton(page);
    m_elFill->setAutoDefault(false);
    m_elNoFill = check(page, "elementNoFill", QStringLiteral("keine"));
    m_elFillRow = row(page, {m_elFill, m_elNoFill});
    m_elImage = new QPushButton(QStringLiteral("Bild laden…"), page);
    m_elImage->setAutoDefault(false);
    m_elImageMode = propertyCombo(page, "elementImageMode", false);
    m_elImageMode->addItems({QStringLiteral("Seitenverhältnis behalten"), QStringLiteral("Strecken")});

    m_elementForm->addRow(QStringLiteral("Name:"), m_elName);
    m_elementForm->addRow(QStringLiteral("Art:"), m_elType);
    m_elementForm->addRow(QStringLiteral("Links:"), m_geometry[0]);
    m_elementForm->addRow(QStringLiteral("Oben:"), m_geometry[1]);
    m_elementForm->addRow(QStringLiteral("Breite:"), m_geometry[2]);
    m_elementForm->addRow(QStringLiteral("Höhe:"), m_geometry[3]);
    m_elementForm->addRow(QStringLiteral("Text:"), m_elText);
    m_elementForm->addRow(QStringLiteral("Datenmenge:"), m_elDataset);
    m_elementForm->addRow(QStringLiteral("Feld:"), m_elField);
    m_elementForm->addRow(QStringLiteral("Ausdruck:"), m_elExpressionRow);
    m_elementForm->addRow(QString(), m_elExpressionCheck);
    m_elementForm->addRow(QStringLiteral("Maske:"), m_elMask);
    m_elementForm->addRow(QStringLiteral("Zeigt:"), m_elSystem);
    m_elementForm->addRow(QStringLiteral("Schrift:"), m_elFont);
    m_elementForm->addRow(QStringLiteral("Größe:"), m_elFontSize);
    m_elementForm->addRow(QString(), m_elBold);
    m_elementForm->addRow(QString(), m_elItalic);
    m_elementForm->addRow(QString(), m_elUnderline);
    m_elementForm->addRow(QStringLiteral("Ausrichtung:"), m_elAlign);
    m_elementForm->addRow(QStringLiteral("Farbe:"), m_elColour);
    m_elementForm->addRow(QString(), m_elAutoSize);
    m_elementForm->addRow(QString(), m_elWordWrap);
    m_elementForm->addRow(QString(), m_elStretch);
    m_elementForm->addRow(QStringLiteral("Zählt Zeilen von:"), m_elAggregateBand);
    m_elementForm->addRow(QString(), m_elReset);
    m_elementForm->addRow(QStringLiteral("Richtung:"), m_elDirection);
    m_elementForm->addRow(QStringLiteral("Strichstärke:"), m_elPen);
    m_elementForm->addRow(QStringLiteral("Füllung:"), m_elFillRow);
    m_elementForm->addRow(QStringLiteral("Bild:"), m_elImage);
    m_elementForm->addRow(QStringLiteral("Darstellung:"), m_elImageMode);
    m_elementForm->addRow(QString(), m_elEnabled);

    connect(m_elName, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !anchor().isValid())
            return;
        if (!m_model.renameElement(anchor(), m_elName->text())) {
            Q_EMIT message(QStringLiteral("Der Name ist leer oder schon vergeben."));
            refresh();
        }
    });
    for (int i = 0; i < 4; ++i)
        connect(m_geometry[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            editAnchor(QStringLiteral("Position ändern"), [&](ReportElement& e) {
                QRectF& g = e.geometry;
                // Moving keeps the size, and setting a size keeps the left and top edge. With left
                // 10 and width 50, a new left of 20 gives 20 to 70; QRectF::setLeft would hold the
                // right edge at 60 and shrink the width to 40.
                switch (i) {
                case 0:
                    g.moveLeft(v);
                    break;
                case 1:
                    g.moveTop(v);
                    break;
                case 2:
                    g.setWidth(v);
                    break;
                default:
                    g.setHeight(v);
                }
            });
        });
    connect(m_elText, &QLineEdit::textEdited, this, [this](const QString& t) {
        editAnchor(
            QStringLiteral("Text ändern"), [&](ReportElement& e) { e.text = t; }, QStringLiteral("text"));
    });
    connect(m_elDataset, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // editAnchor has this check itself, but fillFieldCombo below has not; during a refresh
        // loadElement fills the field list on its own.
        if (m_loading)
            return;
        editAnchor(
            QStringLiteral("Datenmenge ändern"), [&](ReportElement& e) { e.dataset = t.trimmed(); },
            QStringLiteral("dataset"));
        // The list now offers the fields of the new dataset, while the field name already entered
        // stays, even when that dataset has no such field.
        fillFieldCombo(t.trimmed());
    });
    connect(m_elField, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        editAnchor(
            QStringLiteral("Feld ändern"), [&](ReportElement& e) { e.field = t.trimmed(); }, QStringLiteral("field"));
    });
    connect(m_elExpression, &QLineEdit::textEdited, this, [this](const QString& t) {
        showCheck(m_elExpressionCheck, t);
        // An empty text gets no exception here as it does for groups: the verdict of
        // checkExpression alone decides.
        if (checkExpression(t, m_datasets).acceptable())
            editAnchor(
                QStringLiteral("Ausdruck ändern"), [&](ReportElement& e) { e.expression = t.trimmed(); },
                QStringLiteral("expression"));
    });
    connect(more, &QToolButton::clicked, this, &DesignerPropertyEditor::editExpression);
    connect(m_elMask, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        editAnchor(
            QStringLiteral("Maske ändern"), [&](ReportElement& e) { e.mask = t; }, QStringLiteral("mask"));
    });
    connect(m_elSystem, &QComboBox::currentIndexChanged, this, [this](int i) {
        editAnchor(QStringLiteral("Systemfeld ändern"), [&](ReportElement& e) { e.systemData = SystemData(i); });
    });

    // Style goes to every selected element.
    auto style = [this](const QString& text, const std::function<void(ReportElement&)>& change) {
        // Each change sets a single property, so the selected elements keep their other
        // differences: setting 12 pt on an Arial and a Courier element leaves both families as
        // they are.
        if (!m_loading)
            m_model.editSelection(text, change);
    };
    // Only the family is taken from the font the box delivers; size, bold, italic and underline
    // have widgets of their own.
    connect(m_elFont, &QFontComboBox::currentFontChanged, this, [=](const QFont& f) {
        style(QStringLiteral("Schrift ändern"), [&](ReportElement& e) { e.font.family = f.family(); });
    });
    connect(m_elFontSize, &QDoubleSpinBox::valueChanged, this, [=](double v) {
        style(QStringLiteral("Schriftgröße ändern"), [&](ReportElement& e) { e.font.size = v; });
    });
    auto fontFlag = [this, style](QCheckBox* c, bool ReportFont::*member) {
        connect(c, &QCheckBox::toggled, this,
                [=](bool on) { style(c->text(), [&](ReportElement& e) { e.font.*member = on; }); });
    };
    fontFlag(m_elBold, &ReportFont::bold);
    fontFlag(m_elItalic, &ReportFont::italic);
    fontFlag(m_elUnderline, &ReportFont::underline);
    connect(m_elAlign, &QComboBox::currentIndexChanged, this, [=](int i) {
        // Indexed like the entries of the box. The clamp turns -1, which a box reports when
        // nothing is selected, into left.
        const Qt::Alignment a[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        style(QStringLiteral("Ausrichtung ändern"), [&](ReportElement& e) { e.alignment = a[std::clamp(i, 0, 2)]; });
    });
    connect(m_elColour, &QPushButton::clicked, this, [this] { chooseColour(false); });
    auto elementFlag = [this, style](QCheckBox* c, bool ReportElement::*member) {
        connect(c, &QCheckBox::toggled, this,
                [=](bool on) { style(c->text(), [&](ReportElement& e) { e.*member = on; }); });
    };
    elementFlag(m_elAutoSize, &ReportElement::autoSize);
    elementFlag(m_elWordWrap, &ReportElement::wordWrap);
    elementFlag(m_elStretch, &ReportElement::stretch);
    elementFlag(m_elEnabled, &ReportElement::enabled);
    elementFlag(m_elReset, &ReportElement::resetAfterPrint);
    connect(m_elAggregateBand, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        editAnchor(
            QStringLiteral("Summenband ändern"), [&](ReportElement& e) { e.aggregateBand = t.trimmed(); },
            QStringLiteral("aggregate"));
    });
    connect(m_elDirection, &QComboBox::currentIndexChanged, this, [=](int i) {
        style(QStringLiteral("Richtung ändern"), [&](ReportElement& e) { e.direction = LineDirection(i); });
    });
    connect(m_elPen, &QDoubleSpinBox::valueChanged, this,
            [=](double v) { style(QStringLiteral("Strichstärke ändern"), [&](ReportElement& e) { e.penWidth = v; }); });
    connect(m_elFill, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(m_elNoFill, &QCheckBox::toggled, this, [this, style](bool on) {
        if (on)
            style(QStringLiteral("Füllung ändern"), [&](ReportElement& e) { e.fill = QColor(); });
        else
            chooseColour(true);
    });
    connect(m_elImage, &QPushButton::clicked, this, &DesignerPropertyEditor::loadPicture);
    connect(m_elImageMode, &QComboBox::currentIndexChanged, this, [=](int i) {
        style(QStringLiteral("Darstellung ändern"), [&](ReportElement& e) { e.imageMode = ImageMode(i); });
    });
    return page;
}

// Offers the fields of a dataset; an unknown or half-typed name leaves just the empty entry.
// fillItems passes through an empty text, and without m_loading the handler of m_elField would
// write that into the element and lose its field name.
void DesignerPropertyEditor::fillFieldCombo(const QString& dataset)
{
    QStringList fields{QString()};
    if (const ReportDataset* ds = m_datasets.find(dataset))
        for (int i = 0; i < ds->fieldCount(); ++i)
            fields << ds->fieldName(i);
    // Saved and restored instead of simply cleared: loadElement calls this in the middle of a
    // refresh, where the flag has to stay set for the setters that follow, while the handler of
    // the dataset box calls it with the flag clear.
    const bool loading = m_loading;
    m_loading = true;
    fillItems(m_elField, fields);
    m_loading = loading;
}

// Shows the first element of the selection, also when several are selected; the widgets give no
// sign that the others may differ. The rows shown at the end follow this element's type too, so a
// selection led by a line offers the line's properties, even if labels are selected with it.
void DesignerPropertyEditor::loadElement(ElementRef ref)
{
    const ReportElement& e = m_model.element(ref);
    // Indexed by the enum value, so the names have to follow the order of ElementType. A type
    // added at the end of the enum needs its name here, or the lookup reads past the array.
    static const char* const typeNames[] = {"Text", "Datenfeld", "Ausdruck", "Systemfeld", "Linie", "Rechteck", "Bild"};
    const int count = int(m_model.selection().elements.size());
    m_heading->setText(count > 1 ? QStringLiteral("%1 Elemente (Stil für alle)").arg(count)
                                 : QStringLiteral("Element %1").arg(e.name));
    m_elType->setText(QString::fromLatin1(typeNames[int(e.type)]) +
                      QStringLiteral(" in Band %1").arg(m_model.band(ref.band).name));
    setText(m_elName, e.name);
    m_geometry[0]->setValue(e.geometry.left());
    m_geometry[1]->setValue(e.geometry.top());
    m_geometry[2]->setValue(e.geometry.width());
    m_geometry[3]->setValue(e.geometry.height());
    setText(m_elText, e.text);
    fillItems(m_elDataset, QStringList{QString()} + m_datasets.names());
    setComboText(m_elDataset, e.dataset);
    fillFieldCombo(e.dataset);
    setComboText(m_elField, e.field);
    setText(m_elExpression, e.expression);
    showCheck(m_elExpressionCheck, e.expression);
    setComboText(m_elMask, e.mask);
    m_elSystem->setCurrentIndex(int(e.systemData));
    // An element without a family or size of its own shows the layout's. This is display only: the
    // handlers drop the setter's signal during a refresh, so the element's own value stays unset.
    m_elFont->setCurrentFont(QFont(e.font.family.isEmpty() ? m_model.layout().font.family : e.font.family));
    m_elFontSize->setValue(e.font.size > 0 ? e.font.size : m_model.layout().font.size);
    m_elBold->setChecked(e.font.bold);
    m_elItalic->setChecked(e.font.italic);
    m_elUnderline->setChecked(e.font.underline);
    // Right is tested first, then centred; an alignment with neither flag counts as left.
    m_elAlign->setCurrentIndex(e.alignment & Qt::AlignRight ? 2 : e.alignment & Qt::AlignHCenter ? 1 : 0);
    setColourButton(m_elColour, e.color);
    m_elAutoSize->setChecked(e.autoSize);
    m_elWordWrap->setChecked(e.wordWrap);
    m_elStretch->setChecked(e.stretch);
    m_elEnabled->setChecked(e.enabled);
    QStringList dataBands{QString()};
    for (const ReportBand& b : m_model.layout().bands)
        if (b.isDataBand())
            dataBands << b.name;
    fillItems(m_elAggregateBand, dataBands);
    setComboText(m_elAggregateBand, e.aggregateBand);
    m_elReset->setChecked(e.resetAfterPrint);
    m_elDirection->setCurrentIndex(int(e.direction));
    m_elPen->setValue(e.penWidth);
    setColourButton(m_elFill, e.fill);
    m_elNoFill->setChecked(!e.fill.isValid());
    // Rounded up to whole kilobytes: 1 byte shows as 1 KB, 2048 bytes as 2 and 2049 as 3.
    m_elImage->setText(e.image.isEmpty()
                           ? QStringLiteral("Bild laden…")
                           : QStringLiteral("Bild ersetzen… (%1 KB)").arg((e.image.size() + 1023) / 1024));
    m_elImageMode->setCurrentIndex(int(e.imageMode));

    const ElementType t = e.type;
    const bool text = e.isText();
    QFormLayout* f = m_elementForm;
    f->setRowVisible(m_elText, t == ElementType::Label || t == ElementType::SystemData);
    f->setRowVisible(m_elDataset, t == ElementType::DataField || t == ElementType::Picture);
    f->setRowVisible(m_elField, t == ElementType::DataField || t == ElementType::Picture);
    // Addressed through the container that row() returned: setRowVisible looks for the widget that
    // was given to addRow, and the line edit only sits inside that container.
    f->setRowVisible(m_elExpressionRow, t == ElementType::Expression);
    f->setRowVisible(m_elExpressionCheck, t == ElementType::Expression);
    f->setRowVisible(m_elMask, t == ElementType::DataField || t == ElementType::Expression);
    f->setRowVisible(m_elSystem, t == ElementType::SystemData);
    f->setRowVisible(m_elFont, text);
    f->setRowVisible(m_elFontSize, text);
    for (QWidget* w : {m_elBold, m_elItalic, m_elUnderline, m_elAutoSize, m_elWordWrap, m_elStretch})
        f->setRowVisible(w, text);
    f->setRowVisible(m_elAlign, text);
    f->setRowVisible(m_elColour, t != ElementType::Picture);
    f->setRowVisible(m_elAggregateBand, t == ElementType::Expression);
    f->setRowVisible(m_elReset, t == ElementType::Expression);
    f->setRowVisible(m_elDirection, t == ElementType::Line);
    f->setRowVisible(m_elPen, t == ElementType::Line || t == ElementType::Rectangle);
    f->setRowVisible(m_elFillRow, t == ElementType::Rectangle);
    f->setRowVisible(m_elImage, t == ElementType::Picture);
    f->setRowVisible(m_elImageMode, t == ElementType::Picture);
}

// The order of the tests matters: selected elements win over a band index that is set as well, and
// the page form appears only with neither. m_loading covers the whole run, because setters such as
// setValue and setCurrentIndex emit the same signals as user input. When the model reports an
// edit, the new value comes back into the widget it was entered in; a setter that finds its value
// unchanged emits nothing, so this does not disturb the input.
void DesignerPropertyEditor::refresh()
{
    m_loading = true;
    const DesignerSelection& s = m_model.selection();
    if (!s.elements.isEmpty()) {
        m_stack->setCurrentIndex(2);
        loadElement(s.elements.front());
    } else if (s.band >= 0) {
        m_stack->setCurrentIndex(1);
        loadBand(s.band);
    } else {
        m_stack->setCurrentIndex(0);
        loadPage();
    }
    m_loading = false;
}

void DesignerPropertyEditor::showCheck(QLabel* label, const QString& text)
{
    showExpressionCheck(label, checkExpression(text, m_datasets));
}

// Serves both expression buttons and focusMainProperty, so it finds its target from the selection:
// an Expression element, or a group header when no element is selected. The two flags exclude each
// other, and with neither of them nothing opens. The same flag decides which text goes into the
// dialog and where the result is stored.
void DesignerPropertyEditor::editExpression()
{
    const DesignerSelection& s = m_model.selection();
    const bool element = !s.elements.isEmpty() && m_model.element(s.elements.front()).type == ElementType::Expression;
    const bool group = s.elements.isEmpty() && s.band >= 0 && m_model.band(s.band).type == BandType::GroupHeader;
    if (!element && !group)
        return;
    ExpressionEditorDialog dlg(
        m_datasets, element ? m_model.element(s.elements.front()).expression : m_model.band(s.band).expression, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString expression = dlg.expression();
    if (element)
        m_model.editElement(s.elements.front(), QStringLiteral("Ausdruck ändern"),
                            [&](ReportElement& e) { e.expression = expression; });
    else
        m_model.editBand(s.band, QStringLiteral("Gruppenwechsel ändern"),
                         [&](ReportBand& b) { b.expression = expression; });
}

// Leads the user to the property that matters for the anchor's type. Text and data fields get the
// focus, while an expression or a picture opens its dialog at once, so the call returns only after
// that is closed. Lines and rectangles have no such content and end at the left position.
void DesignerPropertyEditor::focusMainProperty()
{
    if (!anchor().isValid())
        return;
    switch (m_model.element(anchor()).type) {
    case ElementType::Label:
    case ElementType::SystemData:
        m_elText->setFocus();
        m_elText->selectAll();
        break;
    case ElementType::DataField:
        m_elField->setFocus();
        break;
    case ElementType::Expression:
        editExpression();
        break;
    case ElementType::Picture:
        loadPicture();
        break;
    default:
        m_geometry[0]->setFocus();
    }
}

// Starts the dialog from the anchor's colour but gives the result to the whole selection. With
// fill set it works on the background, otherwise on the element's colour. An element without a
// fill starts from a light grey, as an invalid colour gives the dialog nothing to show.
void DesignerPropertyEditor::chooseColour(bool fill)
{
    if (!anchor().isValid())
        return;
    const ReportElement& e = m_model.element(anchor());
    const QColor colour = QColorDialog::getColor(fill && e.fill.isValid() ? e.fill
                                                 : fill                   ? QColor(230, 230, 230)
                                                                          : e.color,
                                                 this, fill ? QStringLiteral("Füllung") : QStringLiteral("Farbe"));
    if (!colour.isValid()) {
        // Cancelling yields an invalid colour. The user may have come here by unticking the box
        // for no fill, which then stands unticked although the element still has none; refresh
        // brings it back in line with the model.
        refresh();
        return;
    }
    m_model.editSelection(fill ? QStringLiteral("Füllung ändern") : QStringLiteral("Farbe ändern"),
                          [&](ReportElement& x) { (fill ? x.fill : x.color) = colour; });
}

// Stores the file's own bytes in the anchor, neither a path nor the decoded image, so the layout
// does not need the file afterwards.
void DesignerPropertyEditor::loadPicture()
{
    if (!anchor().isValid())
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Bild laden"), QString(),
                                                      QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp)"));
    if (file.isEmpty())
        return;
    QFile f(file);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    // Decoded only as a test, and the image is thrown away. A file that cannot be opened leaves
    // data empty, which gives a null image as well, so both failures end in the same message and
    // the element keeps its former picture.
    if (QImage::fromData(data).isNull()) {
        Q_EMIT message(QStringLiteral("Die Datei %1 ist kein lesbares Bild.").arg(file));
        return;
    }
    editAnchor(QStringLiteral("Bild laden"), [&](ReportElement& e) { e.image = data; });
}

} // namespace kovaro::reports
