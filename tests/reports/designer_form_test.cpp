// The designer window driven as a user would: a copy of a shipped layout changed with mouse and
// keyboard, saved into QRREPORT, read back and printed to PDF.
#include "report_builders.h"
#include "report_database.h"

#include "foundation/ui/message_box_presenter.h"
#include "foundation/datasets/memory_dataset.h"
#include "reports/page_renderer.h"
#include "reports/qrreport_store.h"
#include "reports/report_engine.h"
#include "reports/ui/designer_canvas.h"
#include "reports/ui/designer_expression_dlg.h"
#include "reports/layout_designer.h"
#include "reports/ui/designer_form.h"
#include "reports/ui/preview_form.h"
#include "support/cups_test_server.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/scripted_presenter.h"

#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kovaro::reports {
namespace {

using db::Decimal;
using namespace kovaro::reports::test;

/// Top of each word of a PDF in points (pdftotext -bbox), by the word.
QMultiMap<QString, double> wordTops(const QString& pdf)
{
    // The trailing "-" makes pdftotext write to standard output, which is read here once the
    // process has ended. If the tool doesn't run, the output is empty and so is the map; the
    // caller asserts that its words are present before it computes with their positions.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // A multimap, because a word may stand several times in a PDF. value() on it then gives the
    // entry inserted last, so position checks should use words printed once, such as the account
    // names.
    QMultiMap<QString, double> tops;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        tops.insert(m.captured(2), m.captured(1).toDouble());
    }
    return tops;
}

/// The preview windows open at the moment.
QList<TPreviewForm*> openPreviews()
{
    QList<TPreviewForm*> open;
    // Visibility is checked as well as the type, since a closed preview can stay among the
    // top-level widgets until it is deleted and must not count as open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<TPreviewForm*>(w); preview && preview->isVisible())
            open << preview;
    return open;
}

// Fixture for a designer working on a stored copy of report 12. The shipped row is inserted once
// for the suite, while GoogleTest builds a new fixture object for each test, so the dataset,
// registry, scripted answers and save counter start fresh. Changes go into a copy made by
// openCopy, which keeps row 12 usable for the tests that follow.
class DesignerForm : public ReportDatabaseTest
{
protected:
    // This static function hides the one of the base class, so the base setup has to be called by
    // hand, and before the insert.
    static void SetUpTestSuite()
    {
        ReportDatabaseTest::SetUpTestSuite();
        insertReport(12, "BKtoListEdDlg", "Kontenliste", shippedKontenliste());
    }

    void SetUp() override
    {
        messages = std::make_unique<kovaro::test::ScriptedPresenter>();
        // The three rows are chosen for what they show in print: a Decimal is digits plus scale,
        // so {123450, 2} is 1234.50 and prints as "1.234,50", {-5025, 2} gives a negative amount,
        // and "Rücklage" brings an umlaut.
        konten = MemoryDataset({"KNR", "NAME", "SALDO"});
        konten.appendRow({int64_t(1000), QStringLiteral("Girokonto"), Decimal{123450, 2}});
        konten.appendRow({int64_t(1200), QStringLiteral("Kasse"), Decimal{-5025, 2}});
        konten.appendRow({int64_t(1300), QStringLiteral("Rücklage"), Decimal{1000000, 2}});
        // The registry gets the address of the member, so konten has to outlive it. Being declared
        // before registry, it is destroyed after it.
        registry.add(QStringLiteral("KontenIBQuery"), &konten);
    }

    /// Opens a copy of the shipped account list in the designer, saving into its row.
    std::unique_ptr<TDesignerForm> openCopy(int& nr)
    {
        // nr is an out parameter: the test needs the number of the new row to read the layout back
        // from the database later.
        nr = copyLayoutInQrReport(reports(), 12, QStringLiteral("Kontenliste mit Saldo"));
        // The loaded report is kept in the fixture because the save callback still needs its name
        // and type after this function has returned. A second openCopy in the same test replaces
        // it, so the earlier form should be finished with saving by then.
        stored = loadLayoutFromQrReport(reports(), nr);
        EXPECT_TRUE(stored);
        auto form = std::make_unique<TDesignerForm>(stored->layout, nr, stored->name, registry);
        // The lambda copies the number even though nr is a reference here, so a later openCopy
        // that changes the test's variable doesn't redirect this form to another row. It counts
        // the call before writing, so saves also includes attempts that fail.
        form->onSave = [this, nr](const ReportLayout& layout, QString* error) {
            ++saves;
            return saveLayoutToQrReport(reports(), nr, stored->name, stored->typ, layout, error);
        };
        form->show();
        // Tests turn millimetres into pixels of the canvas and send mouse events there, so the
        // window has to be exposed before the first position is taken.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Widget position of a point given in millimetres from the top left of a band. It is rounded
    // to whole pixels, so a gesture seldom hits a millimetre value exactly and the exact results
    // expected by the tests depend on snapping.
    static QPoint at(const DesignerCanvas* canvas, int band, double xMm, double yMm)
    {
        return canvas->toPixels(band, QPointF(xMm, yMm)).toPoint();
    }

    // Press, two moves and release. The stop half way makes the widget handle a gesture in more
    // than one step, so a result that added up intermediate offsets would end in the wrong place.
    static void drag(QWidget* w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    std::unique_ptr<kovaro::test::ScriptedPresenter> messages;
    MemoryDataset konten;
    DatasetRegistry registry;
    std::optional<StoredReport> stored;
    // Calls of the save callback in this test, over all forms opened by openCopy.
    int saves = 0;
};

TEST_F(DesignerForm, CopyOfAShippedLayoutIsDesignedSavedAndPrinted)
{
    int nr = 0;
    const auto form = openCopy(nr);
    // The copy has to get a number from the users' range; a form opened on a shipped number
    // refuses to save.
    ASSERT_GE(nr, kFirstUserReportNr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kontenliste mit Saldo   Bericht: %1").arg(nr));
    DesignerCanvas* canvas = form->canvas();
    DesignerModel& model = form->model();
    // Pixels per millimetre, used below to turn wanted distances into mouse movements.
    const double scale = canvas->scale();

    // A label in the page footer: the text tool, a click, then its text typed in the property editor.
    form->action(QStringLiteral("toolLabel"))->trigger();
    // Band 2 is the page footer. A click without dragging gives the label its default size of 30 x
    // 5 mm with the top left corner at the clicked point, hence the rectangle (5, 1, 30, 5)
    // expected below.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at(canvas, 2, 5, 1));
    ASSERT_EQ(model.selection().elements.size(), 1);
    const ElementRef label = model.selection().elements.front();
    EXPECT_EQ(label.band, 2);
    EXPECT_EQ(model.element(label).geometry, QRectF(5, 1, 30, 5));
    EXPECT_TRUE(form->action(QStringLiteral("toolSelect"))->isChecked()) << "back to selecting after one element";
    auto* text = form->findChild<QLineEdit*>(QStringLiteral("elementText"));
    ASSERT_TRUE(text && text->isVisible());
    // The new label already has a text, so it is selected first and the typed one replaces it
    // instead of being appended.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Gedruckt von Kovaro"));
    EXPECT_EQ(model.element(label).text, QStringLiteral("Gedruckt von Kovaro"));
    auto* width = form->findChild<QDoubleSpinBox*>(QStringLiteral("elementWidth"));
    width->setValue(60);

    // A data field: the detail band chosen by its caption, the field double-clicked in the field list,
    // then dragged into the gap between name and balance and narrowed at its right handle.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->bandCaption(1).center());
    // The selected band decides where a field double-clicked in the list is put, so the detail
    // band has to be current before the tree is used.
    EXPECT_EQ(model.selection().band, 1);
    QTreeWidget* fields = form->fieldTree();
    // The fields hang below their dataset in the tree, so a search of the top level alone would
    // not find them.
    const QList<QTreeWidgetItem*> saldo = fields->findItems(QStringLiteral("SALDO"), Qt::MatchRecursive);
    ASSERT_EQ(saldo.size(), 1);
    // visualItemRect is given in coordinates of the viewport, which is why the clicks go to the
    // viewport and not to the tree itself.
    const QPoint item = fields->visualItemRect(saldo.front()).center();
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, item); // item views take a double-click after a press
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, item);
    ASSERT_EQ(model.selection().elements.size(), 1);
    const ElementRef field = model.selection().elements.front();
    EXPECT_EQ(model.element(field).dataset, QStringLiteral("KontenIBQuery"));
    EXPECT_EQ(model.element(field).field, QStringLiteral("SALDO"));
    // The test doesn't assume where the designer first puts the field. It reads the position and
    // drags by the difference to 114 mm.
    const QRectF placed = model.element(field).geometry;
    // The centre is grabbed because a press near the border could take hold of a resize handle
    // instead of moving the field.
    const QPoint grab = canvas->elementRect(field).center().toPoint();
    // The distance is rounded to pixels and goes one pixel down as well. The rectangle checked
    // next is exact all the same, so the move must snap to the grid and absorb both the rounding
    // and the stray pixel.
    drag(canvas, grab, grab + QPoint(int(std::lround((114 - placed.left()) * scale)), 1));
    EXPECT_EQ(model.element(field).geometry, QRectF(114, 0, 30, 5));
    // The right handle lies in the middle of the right edge. Pulling it 6 mm to the left takes the
    // width from 30 to 24 mm, while the left edge has to stay at 114.
    const QPoint rightHandle(int(canvas->elementRect(field).right()), int(canvas->elementRect(field).center().y()));
    drag(canvas, rightHandle, rightHandle - QPoint(int(std::lround(6 * scale)), 0));
    EXPECT_EQ(model.element(field).geometry, QRectF(114, 0, 24, 5));

    // Its mask, typed into the mask box.
    auto* mask = form->findChild<QComboBox*>(QStringLiteral("elementMask"));
    mask->lineEdit()->selectAll();
    // keyClicks sends Latin-1 characters, and the euro sign is not one of them, so it is inserted
    // into the line edit directly.
    QTest::keyClicks(mask->lineEdit(), QStringLiteral("#,##0.00 "));
    mask->lineEdit()->insert(QStringLiteral("€"));
    EXPECT_EQ(model.element(field).mask, QStringLiteral("#,##0.00 €"));

    // The detail band made higher by dragging its lower edge (right of every element).
    const QRect detail = canvas->bandArea(1);
    // The y of 5 mm is the full height of the band, so this point lies on its lower edge. The
    // check below adds top and height because QRect::bottom() would be one pixel less.
    const QPoint edge = at(canvas, 1, 183, 5);
    EXPECT_EQ(edge.y(), detail.top() + detail.height());
    // Three millimetres down on a band of 5 mm give the 8 mm expected here and, further on, in the
    // printed row distance.
    drag(canvas, edge, edge + QPoint(0, int(std::lround(3 * scale))));
    EXPECT_DOUBLE_EQ(model.band(1).height, 8);

    form->action(QStringLiteral("actionSave"))->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    // Saving has to clear the modified state, otherwise closing the form on the next line would
    // ask whether to save.
    EXPECT_FALSE(model.isModified());
    form->close();

    // Read back from the database and printed over the caller's data.
    QString error;
    // The layout comes from the database row and not from the form, so whatever the save had lost
    // would be missing in the print below.
    const std::optional<StoredReport> back = loadLayoutFromQrReport(reports(), nr, &error);
    ASSERT_TRUE(back) << error.toStdString();
    Report report(back->layout, registry);
    const std::shared_ptr<PageSet> pages = report.prepare();
    EXPECT_TRUE(report.warnings().isEmpty()) << report.warnings().join(u'|').toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kontenliste.pdf"));
    ASSERT_TRUE(PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(u"Gedruckt von Kovaro")) << printed.toStdString();
    // The row holds the balance twice: first the new field at 114 mm with the euro sign of its
    // mask, then the shipped field. The line break right after the second amount proves that the
    // shipped one got no sign.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Girokonto\\s+1\\.234,50 €\\s+1\\.234,50\\n")).match(printed).hasMatch())
        << "the new field with its mask, the shipped one unchanged:\n"
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"-50,25 €")) << printed.toStdString();
    // Rows now 8 mm apart.
    const QMultiMap<QString, double> tops = wordTops(pdf);
    ASSERT_TRUE(tops.contains(QStringLiteral("Girokonto")) && tops.contains(QStringLiteral("Kasse")));
    // PDF positions are in points, 72 to the inch of 25.4 mm: 8 mm are about 22.68 points, while
    // the former 5 mm would give 14.17. The tolerance of 0.2 points therefore tells the two
    // heights apart with ease.
    EXPECT_NEAR(tops.value(QStringLiteral("Kasse")) - tops.value(QStringLiteral("Girokonto")), 8 / 25.4 * 72, 0.2);

    // The shipped layout is untouched.
    const std::optional<StoredReport> shipped = loadLayoutFromQrReport(reports(), 12);
    ASSERT_TRUE(shipped);
    EXPECT_DOUBLE_EQ(shipped->layout.band(QStringLiteral("BAND2"))->height, 5);
    // "Text1" is the name a first added label gets, so finding it in row 12 would mean the edit
    // had reached the original.
    EXPECT_FALSE(shipped->layout.hasElement(QStringLiteral("Text1")));
}

// The form is opened straight on number 12 instead of on a copy. The callback would report
// success, so a count of zero shows that the refusal comes from the form before it calls onSave.
// The layout stays modified, because nothing was stored.
TEST_F(DesignerForm, ShippedNumbersAreNotSavedOver)
{
    const std::optional<StoredReport> shipped = loadLayoutFromQrReport(reports(), 12);
    ASSERT_TRUE(shipped);
    TDesignerForm form(shipped->layout, 12, shipped->name, registry);
    form.onSave = [this](const ReportLayout&, QString*) { return ++saves > 0; };
    form.model().setBandHeight(1, 9);
    EXPECT_FALSE(form.save());
    EXPECT_EQ(saves, 0);
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().front().text, shippedReportMessage());
    EXPECT_TRUE(form.model().isModified());
}

// Follows the undo stack through a series of keys sent to the canvas. The window has to be active
// first, since Qt runs window shortcuts such as Ctrl+Z just for the active window.
TEST_F(DesignerForm, KeyboardMovesResizesDeletesAndUndoes)
{
    int nr = 0;
    const auto form = openCopy(nr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    DesignerCanvas* canvas = form->canvas();
    DesignerModel& model = form->model();
    const ElementRef titel{0, 0};
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect(titel).center().toPoint());
    ASSERT_EQ(model.selection().elements, QList<ElementRef>{titel});

    // Plain arrows move by 1 mm and Ctrl by 0.1 mm, while Shift changes the size. From (0, 0, 120,
    // 7) two steps right, one fine step down and one step narrower lead to (2, 0.1, 119, 7).
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier); // fine step
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);   // narrower
    EXPECT_EQ(model.element(titel).geometry, QRectF(2, 0.1, 119, 7));
    EXPECT_EQ(model.undoStack().count(), 2) << "moves merge, the resize is a step of its own";

    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_FALSE(model.layout().hasElement(QStringLiteral("Titel")));
    // Deleting was the third step on the stack. The first undo brings the title back, the next
    // takes back the resize and the last one the three merged moves together, which reaches the
    // unmodified state again.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(model.layout().hasElement(QStringLiteral("Titel")));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.element(titel).geometry, QRectF(0, 0, 120, 7));
    EXPECT_FALSE(model.isModified());
    // A single redo repeats the merged moves but not the resize, so the position is (2, 0.1) and
    // the width still 120.
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(model.element(titel).geometry, QRectF(2, 0.1, 120, 7));

    // Shift-click adds to the selection; the toolbar aligns to the first one chosen.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->elementRect({0, 1}).center().toPoint());
    EXPECT_EQ(model.selection().elements.size(), 2);
    // The title was selected first and stands at 2 mm after the redo, so the second element takes
    // over that left edge.
    form->action(QStringLiteral("alignLeft"))->trigger();
    EXPECT_DOUBLE_EQ(model.element({0, 1}).geometry.left(), 2);
    // Escape leaves the band selected; Shift+Down makes it higher.
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_TRUE(model.selection().elements.isEmpty());
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    // The page header was 14 mm high, and one Shift+Down adds 1 mm.
    EXPECT_DOUBLE_EQ(model.band(0).height, 15);

    // With the band alone selected, Delete removes it after asking; an insert tool places by Enter.
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(messages->saw(QStringLiteral("Das Band \"PH\" mit allen seinen Elementen entfernen?")));
    EXPECT_EQ(model.bandCount(), 3) << "answered No";
    // The answer has to be queued before the key is sent, because the question is asked and
    // answered while the key is being handled. Without a queued answer the first attempt counted
    // as No.
    messages->answer(mrYes);
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(model.bandCount(), 2);
    // One undo restores the band together with its elements, so deleting a band is a single step.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(model.bandCount(), 3);
    model.selectBand(2);
    form->action(QStringLiteral("toolLabel"))->trigger();
    QTest::keyClick(canvas, Qt::Key_Return);
    ASSERT_EQ(model.selection().elements.size(), 1);
    EXPECT_EQ(model.element(model.selection().elements.front()).geometry, QRectF(0, 0, 30, 5))
        << "right of \"Seite\" there is no room, so at the band's start";
}

TEST_F(DesignerForm, ElementsAreDraggedIntoOtherBands)
{
    int nr = 0;
    const auto form = openCopy(nr);
    DesignerCanvas* canvas = form->canvas();
    DesignerModel& model = form->model();
    // Start and target are both shifted by 4 pixels. The press thus lands inside the element, and
    // since the offset cancels out, its top left corner arrives exactly at (20, 1).
    const QPoint from = canvas->elementRect({0, 1}).topLeft().toPoint() + QPoint(4, 4); // "Haus"
    drag(canvas, from, at(canvas, 2, 20, 1) + QPoint(4, 4));
    EXPECT_FALSE(model.band(0).element(QStringLiteral("Haus")));
    ASSERT_TRUE(model.band(2).element(QStringLiteral("Haus")));
    EXPECT_EQ(model.band(2).element(QStringLiteral("Haus"))->geometry.topLeft(), QPointF(20, 1));
    // The element is appended behind the one already in the footer, so its reference changes from
    // {0, 1} to {2, 1} and the selection has to follow. References held from before a move to
    // another band no longer fit.
    EXPECT_EQ(model.selection().elements, QList<ElementRef>{ElementRef({2, 1})});
}

TEST_F(DesignerForm, MouseGesturesOnACrowdedBand)
{
    int nr = 0;
    const auto form = openCopy(nr);
    DesignerCanvas* canvas = form->canvas();
    DesignerModel& model = form->model();
    const double scale = canvas->scale();

    // A field hanging below its band does not hide the band's lower edge.
    model.editElement({1, 1}, QStringLiteral("Höhe"), [](ReportElement& e) { e.geometry.setHeight(8); });
    const QPoint edge = at(canvas, 1, 50, 5);
    drag(canvas, edge, edge + QPoint(0, int(std::lround(2 * scale))));
    EXPECT_DOUBLE_EQ(model.band(1).height, 7);
    EXPECT_EQ(model.element({1, 1}).geometry, QRectF(22, 0, 90, 8));

    // A click without a move on one of several selected elements chooses it alone.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect({1, 0}).center().toPoint());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->elementRect({1, 2}).center().toPoint());
    ASSERT_EQ(model.selection().elements.size(), 2);
    // Pressing on an element of a multiple selection may also be the start of dragging all of
    // them, so the selection can shrink to the clicked one no earlier than at the release without
    // a move.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect({1, 2}).center().toPoint());
    EXPECT_EQ(model.selection().elements, QList<ElementRef>{ElementRef({1, 2})});

    // A line keeps the width it was drawn with; a text clicked at a band's bottom stays inside it.
    form->action(QStringLiteral("toolLine"))->trigger();
    // The mouse goes 100 mm across but just 0.2 mm down. The width is kept as drawn, while the
    // height is raised to 2 mm.
    drag(canvas, at(canvas, 2, 0, 1), at(canvas, 2, 100, 1.2));
    EXPECT_EQ(model.element(model.selection().elements.front()).geometry, QRectF(0, 1, 100, 2));
    form->action(QStringLiteral("toolLabel"))->trigger();
    // A label of 5 mm placed at 13 mm would end at 18, below the band's 14 mm. It is moved up to
    // 14 - 5 = 9 and keeps its left edge at 130.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at(canvas, 0, 130, 13));
    EXPECT_EQ(model.element(model.selection().elements.front()).geometry, QRectF(130, 9, 30, 5));
}

TEST_F(DesignerForm, ExpressionsAreCheckedAsTheyAreTyped)
{
    int nr = 0;
    const auto form = openCopy(nr);
    DesignerModel& model = form->model();
    const int summary = model.addBand(BandType::Summary);
    // Adding an element selects it, which is what brings up the expression box of the property
    // editor checked below.
    const ElementRef sum = model.addElement(summary, ElementType::Expression, QRectF(140, 1, 40, 5));

    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("elementExpression"));
    auto* check = form->findChild<QLabel*>(QStringLiteral("elementExpressionCheck"));
    ASSERT_TRUE(edit && edit->isVisible());
    // The text is checked after each key. With the closing bracket missing, the model still has an
    // empty expression, so none of the shorter texts typed on the way has stuck either.
    QTest::keyClicks(edit, QStringLiteral("SUM(KontenIBQuery.SALDO"));
    EXPECT_TRUE(check->text().contains(u"')' fehlt")) << check->text().toStdString();
    EXPECT_TRUE(model.element(sum).expression.isEmpty()) << "a faulty text is not taken over";
    QTest::keyClicks(edit, QStringLiteral(")"));
    EXPECT_TRUE(check->text().contains(u"gültig"));
    EXPECT_EQ(model.element(sum).expression, QStringLiteral("SUM(KontenIBQuery.SALDO)"));
    QTest::keyClicks(edit, QStringLiteral(" + KontenIBQuery.ZINS"));
    // The label shows rich text, so quotation marks in the message arrive escaped.
    EXPECT_TRUE(check->text().contains(u"kein Feld &quot;ZINS&quot;")) << check->text().toStdString();
    EXPECT_TRUE(model.element(sum).expression.endsWith(u"ZINS")) << "unknown fields only warn";
    // Accepting a text into the model must not write it back into the box while the user types, or
    // blanks and the cursor would change under their hands.
    EXPECT_EQ(edit->text(), QStringLiteral("SUM(KontenIBQuery.SALDO) + KontenIBQuery.ZINS")) << "blanks typed stay";

    ExpressionEditorDialog dlg(registry, QStringLiteral("IF(KontenIBQuery.SALDO < 0, 'S', 'H'"));
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    // insert() works at the cursor, so it is moved behind the text first; the bracket would
    // otherwise not close the IF.
    dlg.editor()->moveCursor(QTextCursor::End);
    dlg.insert(QStringLiteral(")"));
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    dlg.editor()->clear();
    const QList<QTreeWidgetItem*> knr = dlg.fieldTree()->findItems(QStringLiteral("KNR"), Qt::MatchRecursive);
    ASSERT_EQ(knr.size(), 1);
    // The dialog is not shown in this test, so the double-click is given as the tree's signal
    // instead of a mouse event. The field must arrive with its dataset in front, as an expression
    // needs it.
    Q_EMIT dlg.fieldTree()->itemDoubleClicked(knr.front(), 0);
    EXPECT_EQ(dlg.expression(), QStringLiteral("KontenIBQuery.KNR"));
}

TEST_F(DesignerForm, PreviewRunsOverTheCallersDataAndHooks)
{
    int nr = 0;
    const auto form = openCopy(nr);

    // Without a report component of the caller: the program's preview window.
    form->preview();
    const QList<TPreviewForm*> own = openPreviews();
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(allLines(own.front()->pages()).contains(QStringLiteral("1.234,50")));
    own.front()->close();

    // With the caller's component: its hooks fill the captions and take the pages.
    ReportEngine engine(registry);
    // This hook gets the layout before the report is built from it, so the caption it sets appears
    // on the pages.
    engine.afterLayoutLoaded = [](ReportLayout& l) {
        l.setCaption(QStringLiteral("Haus"), QStringLiteral("Haus 7 Musterstraße"));
    };
    // Shared ownership keeps the pages alive after the report that made them is gone, so they can
    // be examined once preview() has returned.
    std::shared_ptr<PageSet> shown;
    engine.afterReportCreated = [&](Report& r) { r.onPreview = [&](std::shared_ptr<PageSet> p) { shown = p; }; };
    form->setReportEngine(&engine);
    // A misspelt field doesn't stop the preview: the balance still prints. Three rows use the
    // field, yet a single warning names it.
    form->model().editElement({1, 1}, QStringLiteral("Feld"),
                              [](ReportElement& e) { e.field = QStringLiteral("NAMEN"); });
    form->preview();
    ASSERT_TRUE(shown);
    const QStringList lines = allLines(*shown);
    EXPECT_TRUE(lines.contains(QStringLiteral("Haus 7 Musterstraße")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1.234,50")));
    ASSERT_EQ(form->previewWarnings().size(), 1);
    EXPECT_TRUE(form->previewWarnings().front().contains(u"NAMEN")) << form->previewWarnings().front().toStdString();
    // Row 2 is the last of the three, counted from 0. The report walks through the dataset itself
    // and has to put the caller's position back.
    EXPECT_EQ(konten.currentRow(), 2) << "the caller's dataset is left where it was";
}

// From the designer, modal as the program opens it, F9 opens the program's preview window over
// the layout as it stands in the designer, saved or not; its print and its export give those
// pages. Closed, it hands the front back to the designer, whose shortcuts work again.
TEST_F(DesignerForm, OwnPreviewIsTheProgramsPreviewWindowWhosePrintAndExportGiveItsPages)
{
    using kovaro::test::CupsTestServer;
    QString fehler;
    const QString queue = CupsTestServer::neueWarteschlange(QStringLiteral("Entwurf"), true, &fehler);
    ASSERT_FALSE(queue.isEmpty()) << fehler.toStdString();
    int nr = 0;
    const auto form = openCopy(nr);
    // openCopy has already shown the form without modality. Qt applies a change of modality when a
    // window is shown, so it is hidden here and exec() shows it again as a modal dialog.
    form->hide();
    // This change is never saved, so its text on the pages proves that the preview takes the
    // layout from the designer and not from the database.
    form->model().editElement({0, 0}, QStringLiteral("Text"),
                              [](ReportElement& e) { e.text = QStringLiteral("Kontenliste im Entwurf"); });

    QTemporaryDir dir;
    const QString exportiert = dir.filePath(QStringLiteral("entwurf.pdf"));
    QStringList gezeigt;
    int seiten = 0;
    kovaro::test::ModalDriver fahrer;
    // The steps are registered before exec(), which blocks until the designer closes. The second
    // one runs nested in the first: F9 opens the preview within keyClick, the preview step closes
    // it, and then the rest of this step continues.
    fahrer.then<TDesignerForm>([&](TDesignerForm& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(d.canvas(), Qt::Key_F9); // returns once the preview has closed
        EXPECT_TRUE(openPreviews().isEmpty());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d)) << "the designer is in front again";
        QTest::keyClick(d.canvas(), Qt::Key_Z, Qt::ControlModifier);
        // The undo also leaves nothing to save, so the reject() that follows closes the designer
        // without a question.
        EXPECT_FALSE(d.model().isModified()) << "Ctrl+Z undid the change";
        d.reject();
    });
    fahrer.then<TPreviewForm>([&](TPreviewForm& v) {
        EXPECT_EQ(v.parentWidget(), form.get()) << "owned by the designer, above it";
        // Lines and page count are kept in the test's variables because the window is gone when
        // the files are compared with them.
        gezeigt = allLines(v.pages());
        seiten = v.pages().pageCount();
        EXPECT_EQ(v.statusPageText(), QStringLiteral("Seite 1 von %1").arg(seiten));
        for (const QToolButton* b : {v.BtnPrintOptions, v.BtnPrint, v.BtnExport, v.dxBarLargeButtonEMail})
            EXPECT_FALSE(b->isHidden()) << b->toolTip().toStdString();
        EXPECT_TRUE(v.ExportTo(exportiert));
        EXPECT_TRUE(messages->saw(QStringLiteral("Möchten Sie einen Dokumentennachweis für das Dokument entwurf.pdf")));
        v.BtnPrintOptions->click();
        v.resize(1024, 768);
        EXPECT_TRUE(kovaro::test::textsFit(&v, QStringLiteral("designer_preview_1024")));
        v.BtnOK->click();
    });
    form->exec();
    // The checks inside the steps count for nothing if a window never appeared, so it is made sure
    // that both steps ran and that no other dialog came up.
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();

    ASSERT_GE(seiten, 1);
    for (const char* zeile : {"Kontenliste im Entwurf", "Girokonto", "1.234,50", "-50,25"})
        EXPECT_TRUE(gezeigt.contains(QString::fromUtf8(zeile))) << zeile << " in " << gezeigt.join(u'|').toStdString();
    const QStringList auftraege = CupsTestServer::warteAufAuftraege(queue, 0);
    ASSERT_EQ(auftraege.size(), 1);
    // The exported file and the print job go through the same checks, with the trace telling which
    // one failed.
    for (const QString& pdf : {exportiert, auftraege.front()}) {
        SCOPED_TRACE(pdf.toStdString());
        const QString text = pdfText(pdf);
        // Text extracted from a PDF has a form feed at the end of each page, so their number is
        // the number of pages.
        EXPECT_EQ(text.count(u'\f'), seiten) << "one page for each page of the preview";
        for (const QString& zeile : gezeigt)
            EXPECT_TRUE(text.contains(zeile)) << zeile.toStdString();
    }
}

// Goes through the three answers to the question about saving. Each is queued before reject(),
// which asks it. Cancel keeps the form open, Yes saves and ends with Accepted although reject()
// was called, and No closes without another save.
TEST_F(DesignerForm, ClosingAsksWhetherToSave)
{
    int nr = 0;
    const auto form = openCopy(nr);
    form->model().setBandHeight(1, 6);
    messages->answer(mrCancel);
    form->reject();
    EXPECT_TRUE(form->isVisible());
    messages->answer(mrYes);
    form->reject();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(saves, 1);
    // Read from the database, so the save is proved by the row itself and not just by the counter.
    EXPECT_DOUBLE_EQ(loadLayoutFromQrReport(reports(), nr)->layout.bands[1].height, 6);

    // This makes a second copy with a number of its own. The counter goes on from the first form,
    // so it has to stay at 1 after answering No.
    const auto other = openCopy(nr);
    other->model().setBandHeight(1, 7);
    messages->answer(mrNo);
    other->reject();
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(other->result(), QDialog::Rejected);
    EXPECT_EQ(saves, 1);
}

// The designer for trying it by hand on a real screen: an empty layout over a small list of
// residents. Run it with
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x900x24" build/tests/test_reports
//       --gtest_also_run_disabled_tests --gtest_filter=DesignerDemo.*
// "Speichern" writes the layout to $KOVARO_DESIGNER_DEMO (default designer_demo.json in the test
// work folder) and a PDF of it beside it; a layout already there is opened.
TEST(DesignerDemo, DISABLED_BuildALayoutFromScratch)
{
    MemoryDataset bewohner({"KNR", "NAME", "VORNAME", "EINZUG", "MIETE"});
    // Rents are given in cents and become decimals with scale 2, so 64500 stands for 645.00.
    const struct
    {
        int knr;
        const char* name;
        const char* vorname;
        QDate einzug;
        int64_t cents;
    } rows[] = {{100100, "Müller", "Anna", QDate(2019, 4, 1), 64500},
                {100200, "Schäfer", "Jörg", QDate(2021, 10, 15), 71250},
                {100300, "Özdemir", "Leyla", QDate(2015, 1, 1), 58000},
                {100400, "Weiß", "Thomas", QDate(2023, 7, 1), 83990}};
    for (const auto& r : rows)
        bewohner.appendRow(
            {int64_t(r.knr), QString::fromUtf8(r.name), QString::fromUtf8(r.vorname), r.einzug, Decimal{r.cents, 2}});
    DatasetRegistry registry;
    registry.add(QStringLiteral("BewohnerIBQuery"), &bewohner);
    MessageBoxPresenter boxes; // questions and refusals as the program shows them
    // The presenter is a global pointer to a local object, so it has to be reset before the test
    // returns.
    setMessagePresenter(&boxes);

    const QString out =
        qEnvironmentVariable("KOVARO_DESIGNER_DEMO", kovaro::test::workDir() + QStringLiteral("/designer_demo.json"));
    // A layout saved by an earlier run is opened again.
    ReportLayout layout;
    // A missing file, or one that is not a valid layout, leaves the layout empty and the designer
    // starts from scratch.
    if (QFile saved(out); saved.open(QIODevice::ReadOnly))
        layout = ReportLayout::fromJson(saved.readAll()).value_or(ReportLayout{});
    TDesignerForm form(layout, 1000, QStringLiteral("Mieterliste"), registry);
    // The layout is written before the PDF is made, so a failure while printing still leaves the
    // JSON. Either failure returns false with the reason in error.
    form.onSave = [&](const ReportLayout& layout, QString* error) {
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly)) {
            *error = f.errorString();
            return false;
        }
        f.write(layout.toJson());
        Report report(layout, registry);
        return PageRenderer::writePdf(*report.prepare(), out + QStringLiteral(".pdf"), error);
    };
    form.exec();
    setMessagePresenter(nullptr);
}

} // namespace
} // namespace kovaro::reports

// The designer is reached through a global function that the report selection calls. There is no
// fixture here, so the test brings its own presenter to catch the message. A text that is no
// layout must give false and a message instead of an open window.
TEST(DesignerEntry, InstalledDesignerServesTheReportSelection)
{
    kovaro::reports::installReportDesigner();
    EXPECT_TRUE(bool(kovaro::reports::layoutDesigner()));
    kovaro::test::ScriptedPresenter messages;
    QString broken = QStringLiteral("kein Bericht");
    EXPECT_FALSE(kovaro::reports::layoutDesigner()(broken, QStringLiteral("Liste   Bericht: 1000"), {}));
    EXPECT_TRUE(messages.saw(QStringLiteral("Der Bericht kann nicht geöffnet werden")));
    // The hook is global to the test program and is cleared so that later tests don't find a
    // designer installed.
    kovaro::reports::setLayoutDesigner({});
}

namespace kovaro::reports {
namespace {

TEST_F(DesignerForm, NoTextOfTheDesignerIsCut)
{
    const std::optional<StoredReport> shipped = loadLayoutFromQrReport(reports(), 12);
    ASSERT_TRUE(shipped);
    TDesignerForm form(shipped->layout, 12, shipped->name, registry);
    // A small window is the hard case for captions, so the check is made at this size, first with
    // the page's properties and then with those of a band.
    form.resize(1024, 740);
    EXPECT_TRUE(kovaro::test::textsFit(&form, QStringLiteral("texts_designer")));
    // A band's page: its flags, among them the letter that numbers its own pages.
    form.model().selectBand(1);
    EXPECT_TRUE(kovaro::test::textsFit(&form, QStringLiteral("texts_designer_band")));
    auto* brief = form.findChild<QCheckBox*>(QStringLiteral("bandLetter"));
    ASSERT_NE(brief, nullptr);
    EXPECT_FALSE(brief->isChecked());
    // click() toggles the box as a user would, so the value in the model shows that the box is
    // connected to the selected band.
    brief->click();
    EXPECT_TRUE(form.model().band(1).startsLetter);
}

} // namespace
} // namespace kovaro::reports
