/*
 * Puts the report designer's window together around one DesignerModel, which the canvas, the
 * property editor and the toolbar actions all work on. The actions change the model or set up the
 * canvas; the model's signals come back to updateActions, which enables what fits the selection.
 * Saving hands the layout to the onSave callback, and preview runs the current layout through a
 * report engine, saved or not. Closing goes through reject, which asks about unsaved changes.
 * installReportDesigner registers a function that opens this window on a layout text and writes
 * each saved state back into that text.
 */
#include "reports/ui/designer_form.h"
#include "foundation/datasets/dataset_registry.h"
#include "reports/layout_designer.h"

#include "foundation/messages.h"
#include "reports/qrreport_store.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "reports/ui/designer_canvas.h"
#include "reports/ui/designer_properties.h"
#include "reports/ui/designer_widgets.h"
#include "reports/ui/preview_form.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro::reports {

namespace {

/// The caller's datasets and their fields; a field dragged from here onto a band becomes a data field.
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Packs the first dragged field as dataset, line break, field name in UTF-8, the form the
    // canvas expects in a drop. A dataset row has no parent and gives null, so Qt starts no drag
    // for it.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || !items.front()->parent())
            return nullptr;
        auto* data = new QMimeData;
        data->setData(QLatin1String(DesignerCanvas::kFieldMimeType),
                      (items.front()->parent()->text(0) + u'\n' + items.front()->text(0)).toUtf8());
        return data;
    }
};

} // namespace

// The model is created before the widgets because the canvas and the property editor take a
// reference to it. The registry is held by reference too and has to outlive the form.
TDesignerForm::TDesignerForm(ReportLayout layout, int nr, const QString& name, const DatasetRegistry& datasets,
                             QWidget* parent)
    : QDialog(parent), m_model(std::make_unique<DesignerModel>(std::move(layout))), m_datasets(datasets), m_nr(nr),
      m_name(name)
{
    setObjectName(QStringLiteral("TDesignerForm"));
    setWindowTitle(caption(name, nr));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(1360, 860);

    m_canvas = new DesignerCanvas(*m_model, this);
    auto* canvasScroll = new QScrollArea(this);
    // The area is not told to resize its widget, so the canvas keeps its own size and is scrolled
    // when it is larger than the view.
    canvasScroll->setWidget(m_canvas);
    canvasScroll->setBackgroundRole(QPalette::Mid);

    m_properties = new DesignerPropertyEditor(*m_model, datasets, this);
    auto* propertyScroll = new QScrollArea(this);
    propertyScroll->setWidget(m_properties);
    // Here the editor follows the width of the area, which is why the horizontal scroll bar can be
    // switched off below.
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setMinimumWidth(360);
    propertyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_fieldTree = new FieldTree(this);
    m_fieldTree->setObjectName(QStringLiteral("fieldTree"));
    m_fieldTree->setHeaderLabel(QStringLiteral("Datenfelder"));
    m_fieldTree->setDragEnabled(true);
    m_fieldTree->setToolTip(QStringLiteral("Feld auf ein Band ziehen oder doppelklicken"));
    fillFieldTree(m_fieldTree, datasets);
    // Double-click or Enter on a field places it.
    connect(m_fieldTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item->parent())
            insertField(item->parent()->text(0), item->text(0));
    });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_fieldTree);
    splitter->addWidget(canvasScroll);
    splitter->addWidget(propertyScroll);
    splitter->setStretchFactor(1, 1);
    // The three widths add up to 1360, the width the window opens with. Extra width goes to the
    // canvas in the middle, the one part with a stretch factor.
    splitter->setSizes({170, 810, 380});

    m_status = new QStatusBar(this);
    m_position = new QLabel(this);
    m_status->addPermanentWidget(m_position);

    auto* toolbars = new QWidget(this);
    // Must run before the first updateActions, which looks up the delete and remove actions by
    // name and uses them without a null check.
    buildActions(toolbars);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(4, 4, 4, 0);
    layoutBox->addWidget(toolbars);
    layoutBox->addWidget(splitter, 1);
    layoutBox->addWidget(m_status);

    connect(m_model.get(), &DesignerModel::selectionChanged, this, &TDesignerForm::updateActions);
    connect(m_model.get(), &DesignerModel::layoutChanged, this, &TDesignerForm::updateActions);
    connect(m_canvas, &DesignerCanvas::positionChanged, m_position, &QLabel::setText);
    connect(m_canvas, &DesignerCanvas::elementActivated, m_properties, &DesignerPropertyEditor::focusMainProperty);
    connect(m_canvas, &DesignerCanvas::bandDeleteRequested, this, &TDesignerForm::removeCurrentBand);
    // The first tool action is the selection tool. setChecked does not raise triggered, so this
    // moves the button back without calling setInsertTool on the canvas again.
    connect(m_canvas, &DesignerCanvas::insertToolFinished, this, [this] { m_toolActions.front()->setChecked(true); });
    connect(m_properties, &DesignerPropertyEditor::message, this, &TDesignerForm::showStatus);
    // The model's signals report changes, so the state at opening has to be set once by hand.
    updateActions();
    m_canvas->setFocus();
}

TDesignerForm::~TDesignerForm() = default;

// The spaces and the word between name and number are the marker that installReportDesigner splits
// at, so both places must be changed together. Liste and 7 give "Liste   Bericht: 7".
QString TDesignerForm::caption(const QString& name, int nr)
{
    return name + QStringLiteral("   Bericht: ") + QString::number(nr);
}

// Searches all descendants by object name, so it finds the entries of the band menu as well as the
// toolbar actions. The result is null for an unknown name.
QAction* TDesignerForm::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TDesignerForm::buildActions(QWidget* host)
{
    auto* fileBar = new QToolBar(host);
    auto* toolBar = new QToolBar(host);
    auto* alignBar = new QToolBar(host);
    for (QToolBar* bar : {fileBar, toolBar, alignBar})
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(fileBar);
    box->addWidget(toolBar);
    box->addWidget(alignBar);

    // Creates an action owned by the form and adds it to a toolbar. The object name is what
    // action() finds it by, so renaming one here also means changing the lookups in updateActions.
    // A shortcut, where given, is added to the tooltip.
    auto make = [this](QToolBar* bar, const char* name, const QString& text, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
        }
        bar->addAction(a);
        return a;
    };

    connect(make(fileBar, "actionSave", QStringLiteral("&Speichern"), QKeySequence::Save), &QAction::triggered, this,
            [this] { save(); });
    connect(make(fileBar, "actionPreview", QStringLiteral("&Vorschau"), QKeySequence(Qt::Key_F9)), &QAction::triggered,
            this, &TDesignerForm::preview);
    fileBar->addSeparator();
    // Fixed captions, so that the toolbar does not shift; the step to undo shows as the tooltip.
    QUndoStack& stack = m_model->undoStack();
    QAction* undo = make(fileBar, "actionUndo", QStringLiteral("Rückgängig"), QKeySequence::Undo);
    QAction* redo = make(fileBar, "actionRedo", QStringLiteral("Wiederholen"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // This list replaces the shortcut set by make, so Ctrl+Y has to be named again beside
    // Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(redo, &QAction::triggered, &stack, &QUndoStack::redo);
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& text) { undo->setToolTip(QStringLiteral("Rückgängig: ") + text); });
    connect(&stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& text) { redo->setToolTip(QStringLiteral("Wiederholen: ") + text); });
    // The stack signals changes, not its starting state, so both buttons are switched off here
    // until there is a step to undo or redo.
    undo->setEnabled(false);
    redo->setEnabled(false);
    fileBar->addSeparator();

    auto* bandButton = new QToolButton(fileBar);
    bandButton->setObjectName(QStringLiteral("addBandButton"));
    bandButton->setText(QStringLiteral("Band hinzufügen"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (BandType t :
         {BandType::Title, BandType::PageHeader, BandType::ColumnHeader, BandType::GroupHeader, BandType::Detail,
          BandType::SubDetail, BandType::GroupFooter, BandType::Summary, BandType::PageFooter, BandType::Child}) {
        QAction* a = bandMenu->addAction(bandTypeCaption(t));
        // The name ends in the numeric value of the band type, so it shifts when the enum is
        // reordered.
        a->setObjectName(QStringLiteral("addBand%1").arg(int(t)));
        connect(a, &QAction::triggered, this, [this, t] {
            // The index of the new band is kept because the dataset is filled in by a second call
            // to the model. With two or more datasets the choice is left to the user.
            const int band = m_model->addBand(t);
            // A new data band reads the only dataset there is, when there is only one.
            if ((t == BandType::Detail || t == BandType::SubDetail) && m_datasets.names().size() == 1)
                m_model->editBand(band, QStringLiteral("Datenmenge ändern"),
                                  [&](ReportBand& b) { b.dataset = m_datasets.names().front(); });
        });
    }
    bandButton->setMenu(bandMenu);
    fileBar->addWidget(bandButton);
    connect(make(fileBar, "actionRemoveBand", QStringLiteral("Band entfernen")), &QAction::triggered, this,
            &TDesignerForm::removeCurrentBand);
    connect(make(fileBar, "actionDelete", QStringLiteral("Element löschen")), &QAction::triggered, this,
            [this] { m_model->deleteSelection(); });
    fileBar->addSeparator();
    // Both zoom actions use the factor 1.25, so one step in and one out cancel each other: the
    // canvas starts at 3.8 pixels per millimetre, goes to 4.75 and comes back to 3.8.
    connect(make(fileBar, "actionZoomIn", QStringLiteral("Vergrößern"), QKeySequence::ZoomIn), &QAction::triggered,
            this, [this] { m_canvas->setScale(m_canvas->scale() * 1.25); });
    connect(make(fileBar, "actionZoomOut", QStringLiteral("Verkleinern"), QKeySequence::ZoomOut), &QAction::triggered,
            this, [this] { m_canvas->setScale(m_canvas->scale() / 1.25); });
    QAction* grid = make(fileBar, "actionGrid", QStringLiteral("Raster 1 mm"));
    grid->setCheckable(true);
    // Set before toggled is connected, so the canvas is not told. The button is right from the
    // start because the canvas has a grid of 1.0 mm by default; a change to one needs a change to
    // the other.
    grid->setChecked(true);
    connect(grid, &QAction::toggled, this, [this](bool on) { m_canvas->setGrid(on ? 1.0 : 0.0); });
    fileBar->addSeparator();
    connect(make(fileBar, "actionClose", QStringLiteral("S&chließen")), &QAction::triggered, this,
            &TDesignerForm::reject);

    // Insert tools: one at a time; after placing an element the selection tool is back.
    auto* tools = new QActionGroup(this);
    struct Tool
    {
        const char* name;
        const char* text;
        int type; // -1: selection
    } const toolList[] = {{"toolSelect", "Auswahl", -1},
                          {"toolLabel", "Text", int(ElementType::Label)},
                          {"toolField", "Datenfeld", int(ElementType::DataField)},
                          {"toolExpression", "Ausdruck", int(ElementType::Expression)},
                          {"toolSystem", "Systemfeld", int(ElementType::SystemData)},
                          {"toolLine", "Linie", int(ElementType::Line)},
                          {"toolRectangle", "Rechteck", int(ElementType::Rectangle)},
                          {"toolPicture", "Bild", int(ElementType::Picture)}};
    for (const Tool& t : toolList) {
        QAction* a = make(toolBar, t.name, QString::fromUtf8(t.text));
        a->setCheckable(true);
        tools->addAction(a);
        m_toolActions << a;
        // Copied by value for the lambda, which runs long after the loop and its table are gone.
        const int type = t.type;
        // Hangs on triggered and not on toggled, so the canvas hears of a tool when the user picks
        // one, not when code checks a button.
        connect(a, &QAction::triggered, this, [this, type] {
            m_canvas->setInsertTool(type < 0 ? std::nullopt : std::optional<ElementType>(ElementType(type)));
            // Moves the keyboard to the canvas, so that key presses after choosing a tool reach
            // it.
            m_canvas->setFocus();
            if (type >= 0)
                showStatus(QStringLiteral("In ein Band klicken oder ein Rechteck aufziehen."));
        });
    }
    m_toolActions.front()->setChecked(true);

    struct Align
    {
        const char* name;
        const char* text;
        AlignMode mode;
    } const alignList[] = {{"alignLeft", "Links", AlignMode::Left},
                           {"alignRight", "Rechts", AlignMode::Right},
                           {"alignTop", "Oben", AlignMode::Top},
                           {"alignBottom", "Unten", AlignMode::Bottom},
                           {"alignHCentre", "Mitte waagerecht", AlignMode::HorizontalCentres},
                           {"alignVCentre", "Mitte senkrecht", AlignMode::VerticalCentres},
                           {"alignSameWidth", "Gleiche Breite", AlignMode::SameWidth},
                           {"alignSameHeight", "Gleiche Höhe", AlignMode::SameHeight},
                           {"alignCentreInBand", "Im Band zentrieren", AlignMode::CentreInBand}};
    toolBar->addWidget(new QLabel(
        QStringLiteral(" Neue Elemente: Werkzeug wählen, dann in ein Band klicken oder ein Rechteck aufziehen."),
        toolBar));
    alignBar->addWidget(new QLabel(QStringLiteral("Ausrichten am zuerst gewählten Element: "), alignBar));
    for (const Align& al : alignList) {
        QAction* a = make(alignBar, al.name, QString::fromUtf8(al.text));
        const AlignMode mode = al.mode;
        connect(a, &QAction::triggered, this, [this, mode] { m_model->align(mode); });
        m_alignActions << a;
    }
}

// Lining up or matching sizes needs a reference element and at least one more, so those actions
// want two selected; centring in the band works on one alone. Removing a band is offered when a
// band is selected with no element in it, so that it is not mixed up with deleting elements.
void TDesignerForm::updateActions()
{
    const DesignerSelection& s = m_model->selection();
    const int count = int(s.elements.size());
    for (QAction* a : m_alignActions)
        a->setEnabled(a->objectName() == u"alignCentreInBand" ? count >= 1 : count >= 2);
    action(QStringLiteral("actionDelete"))->setEnabled(count > 0);
    action(QStringLiteral("actionRemoveBand"))->setEnabled(s.band >= 0 && count == 0);
}

void TDesignerForm::removeCurrentBand()
{
    const int band = m_model->currentBand();
    if (band < 0)
        return;
    // An empty band goes without a question. For a filled one, any answer other than Yes keeps it,
    // including closing the box.
    if (!m_model->band(band).elements.empty() &&
        MsgDlg(QStringLiteral("Das Band \"%1\" mit allen seinen Elementen entfernen?").arg(m_model->band(band).name),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    m_model->removeBand(band);
}

// Places a field without a drag, for a double-click or Enter in the field tree. The target is the
// current band; without one, the first data band reading this dataset, compared without regard to
// case, and failing that the first data band of all. With none of these nothing is added and the
// status bar says what to do.
void TDesignerForm::insertField(const QString& dataset, const QString& field)
{
    int band = m_model->currentBand();
    if (band < 0) {
        // The second condition ends the loop at the first match, so the topmost fitting band wins.
        for (int i = 0; i < m_model->bandCount() && band < 0; ++i)
            if (m_model->band(i).isDataBand() && m_model->band(i).dataset.compare(dataset, Qt::CaseInsensitive) == 0)
                band = i;
        for (int i = 0; i < m_model->bandCount() && band < 0; ++i)
            if (m_model->band(i).isDataBand())
                band = i;
    }
    if (band < 0) {
        showStatus(QStringLiteral("Bitte zuerst ein Band wählen oder hinzufügen."));
        return;
    }
    // Right of what the band holds, or at its start when the row is full.
    double left = 0;
    // Takes the rightmost edge of all elements plus a gap of 2 mm, whatever their height in the
    // band. In a band 190 mm wide, a last edge at 100 gives 102, and 102 + 30 still fits; an edge
    // at 170 gives 172, and 202 is too wide, so the field starts at 0.
    for (const ReportElement& e : m_model->band(band).elements)
        left = std::max(left, e.geometry.right() + 2);
    if (left + 30 > m_model->bandWidth())
        left = 0;
    // The new field is 30 mm wide and 5 mm high at the top of the band. Its left side goes to the
    // 1 mm grid even when the grid button is off.
    m_model->addDataField(band, dataset, field, QRectF(snapToGrid(left, 1), 0, 30, 5));
    m_canvas->setFocus();
}

// Returns true only when onSave has accepted the layout; reject relies on this to keep the window
// open otherwise. Shipped reports are turned down before onSave is asked.
bool TDesignerForm::save()
{
    if (isShippedReport(m_nr)) {
        MsgDlg(shippedReportMessage(), mtInformation, 0, mbOK);
        return false;
    }
    QString error;
    // A form without a callback counts as a failed save. The error text is empty then, and the
    // general message is shown.
    if (!onSave || !onSave(m_model->layout(), &error)) {
        MsgDlg(error.isEmpty() ? QStringLiteral("Der Bericht konnte nicht gespeichert werden.") : error, mtError, 0,
               mbOK);
        return false;
    }
    m_model->markSaved();
    // Stays set when the layout is changed again later, so the form still reports the earlier save
    // even if the newer changes are dropped on closing.
    m_saved = true;
    showStatus(QStringLiteral("Der Bericht wurde gespeichert."));
    return true;
}

void TDesignerForm::preview()
{
    // The designer's own runs are filled as a printout is: captions, and the manager's letterhead,
    // which nothing else may have read since the start; and named as the selection names the
    // printout, so that the preview's print job and file read alike.
    ReportEngine ownEngine(m_datasets);
    SetUpReportComponent(ownEngine);
    ownEngine.kopf = m_kopf;
    ownEngine.layoutName = m_name;
    // The caller's engine takes precedence; the local one serves when none was given.
    ReportEngine& engine = m_engine ? *m_engine : ownEngine;
    QString error;
    // The layout goes through its JSON text, so the preview shows the current state with unsaved
    // changes.
    const std::unique_ptr<Report> report = engine.createReport(QString::fromUtf8(m_model->layout().toJson()), &error);
    if (!report) {
        MsgDlg(error, mtError, 0, mbOK);
        return;
    }
    // A caller's component previews as it does for its printouts. The designer's own runs open the
    // program's preview window as a print: whichever way of sending the selection chose last, the
    // layout is tried on paper first, and the window offers the rest.
    const bool own = !m_engine || !report->onPreview;
    // A guarded pointer, because the preview may already be closed and deleted when onPreview
    // returns; it is null then, and the check at the end can tell the two cases apart.
    QPointer<TPreviewForm> open;
    if (own)
        report->onPreview = [&open](std::shared_ptr<PageSet> pages) {
            open = TPreviewForm::Zeigen(std::move(pages), AusgabeDrucken);
        };
    // The pages are prepared first, since the page count and the warnings shown in the status bar
    // are read after the run. The count also has to be read before the pages are moved into
    // onPreview.
    std::shared_ptr<PageSet> pages = report->prepare();
    m_previewWarnings = report->warnings();
    showStatus(m_previewWarnings.isEmpty() ? QStringLiteral("Vorschau: %1 Seite(n).").arg(pages->pageCount())
                                           : m_previewWarnings.join(QStringLiteral("; ")));
    report->onPreview(std::move(pages));
    // A caller's handler looks after its own window, so the focus is left alone.
    if (!own)
        return;
    // Back in the designer, its shortcuts work again at once: over the modal designer the preview
    // has closed by now; one left open beside it hands the front back when it closes.
    if (open)
        connect(open, &QObject::destroyed, this, [this] { activateWindow(); });
    else
        activateWindow();
}

void TDesignerForm::showStatus(const QString& text)
{
    m_status->showMessage(text, 8000);
}

// The close action, Esc and the window's close button all lead here, so the question about unsaved
// changes is asked on each of these ways.
void TDesignerForm::reject()
{
    if (m_model->isModified()) {
        const int answer =
            MsgDlg(QStringLiteral("Der Bericht wurde geändert. Sollen die Änderungen gespeichert werden?"),
                   mtConfirmation, 0, mbYesNoCancel);
        // Cancel, or a box closed without an answer, keeps the form open, and so does Yes when
        // saving fails. With a shipped report Yes therefore leads back to the designer, and No
        // closes it and drops the changes.
        if (answer == mrCancel || answer == mrNone || (answer == mrYes && !save()))
            return;
    }
    // Calls done directly because leaving through reject may still mean success: the result is
    // Accepted once a save went through.
    done(m_saved ? QDialog::Accepted : QDialog::Rejected);
}

// The registered function opens the designer modally and returns whether the layout was saved.
// layoutText is both input and output: it is rewritten at each successful save and keeps its old
// content if there was none.
void installReportDesigner()
{
    setLayoutDesigner([](QString& layoutText, const QString& caption, const BerichtKopf& kopf) {
        QString error;
        // A text that cannot be read ends here with a message and false, before a form is created.
        std::optional<ReportLayout> layout = ReportLayout::fromJson(layoutText.toUtf8(), &error);
        if (!layout) {
            MsgDlg(QStringLiteral("Der Bericht kann nicht geöffnet werden:\n") + error, mtError, 0, mbOK);
            return false;
        }
        // The caption is "<name>   Bericht: <nr>", as the selection dialog builds it.
        const QString marker = QStringLiteral("   Bericht: ");
        // Searches from the end, so a name that contains the marker itself stays whole. In "Liste
        // Bericht: 7" the marker starts at 5 and is 12 long, so the name is the first 5 characters
        // and the number is read from position 17. Without a marker the whole caption is the name
        // and the number is 0; text that is no number gives 0 too.
        const int cut = int(caption.lastIndexOf(marker));
        const QString name = cut < 0 ? caption : caption.left(cut);
        const int nr = cut < 0 ? 0 : caption.mid(cut + marker.size()).toInt();
        TDesignerForm form(*layout, nr, name, dataModuleDatasets());
        form.setBerichtKopf(kopf);
        // Holds the caller's string by reference, which works because exec blocks until the form
        // is closed. With several saves the last one stands.
        form.onSave = [&layoutText](const ReportLayout& saved, QString*) {
            layoutText = QString::fromUtf8(saved.toJson());
            return true;
        };
        form.exec();
        return form.wasSaved();
    });
}

} // namespace kovaro::reports
