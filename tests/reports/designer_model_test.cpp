// The designer's editing core: steps that undo and redo, alignment, grid and expression checks.
#include "report_builders.h"

#include "reports/designer_model.h"
#include "foundation/datasets/memory_dataset.h"

#include <gtest/gtest.h>

namespace kovaro::reports {
namespace {

using namespace kovaro::reports::test;

// The layout used by most tests here: band 0 is the page header (12 mm), band 1 the detail (5 mm),
// band 2 the page footer (8 mm). The name BAND1 is left free, which matters where new bands are
// named.
ReportLayout journal()
{
    ReportBand detail = band("BAND2", BandType::Detail, 5, {field("dbText", "Journal", "TEXT", 0, 0, 80)});
    detail.dataset = QStringLiteral("Journal");
    return layoutOf({band("PH", BandType::PageHeader, 12, {label("Titel", "Journal", 0, 0, 80)}), detail,
                     band("PF", BandType::PageFooter, 8)});
}

// Runs one change of each kind and compares the whole layout as JSON, so a property that an undo
// forgets shows up even if no line here checks it.
TEST(DesignerModel, EveryChangeUndoesAndRedoesToTheSameLayout)
{
    DesignerModel model(journal());
    const QByteArray original = model.layout().toJson();
    EXPECT_FALSE(model.isModified());

    const int summary = model.addBand(BandType::Summary);
    // The new label becomes the selection, so the moves below apply to it without selecting it
    // first.
    const ElementRef label = model.addElement(summary, ElementType::Label, QRectF(10, 2, 30, 5));
    model.moveSelection(1, 0);
    model.moveSelection(1, 0.5); // keyboard moves of one selection merge into one step
    model.setBandHeight(1, 9);
    model.editElement(label, "Text", [](ReportElement& e) { e.text = QStringLiteral("Summe"); });
    model.selectElements({{1, 0}});
    model.deleteSelection();
    const QByteArray final = model.layout().toJson();

    // Six steps: band, label, the two moves as one, height, text and deletion. Selecting elements
    // in between adds none.
    EXPECT_EQ(model.undoStack().count(), 6);
    EXPECT_TRUE(model.isModified());
    // The moves add up to 10 + 1 + 1 = 12 across and 2 + 0.5 = 2.5 down.
    EXPECT_EQ(model.band(summary).elements.at(0).geometry, QRectF(12, 2.5, 30, 5));
    EXPECT_EQ(model.band(summary).elements.at(0).text, QStringLiteral("Summe"));
    EXPECT_TRUE(model.band(1).elements.empty());

    model.undoStack().undo(); // delete
    EXPECT_EQ(model.band(1).elements.size(), 1u);
    // Undoing a deletion also selects the restored element again, so the user sees what came back.
    EXPECT_EQ(model.selection().elements, QList<ElementRef>{ElementRef({1, 0})});
    while (model.undoStack().canUndo())
        model.undoStack().undo();
    EXPECT_EQ(model.layout().toJson(), original);
    // The model counts as unmodified again once the stack is back at its starting point.
    EXPECT_FALSE(model.isModified());
    while (model.undoStack().canRedo())
        model.undoStack().redo();
    EXPECT_EQ(model.layout().toJson(), final);
}

TEST(DesignerModel, NewBandsGoWhereTheirTypePrints)
{
    DesignerModel model(journal());
    // The order grows from PH, BAND2, PF to PH, BAND2, BAND1, PF. The title then goes to the front
    // and the group header before the detail: BAND3, PH, BAND4, BAND2, BAND1, PF. Indices held
    // from before an insertion may therefore point to another band.
    EXPECT_EQ(model.addBand(BandType::Summary), 2); // behind the detail, before the page footer
    EXPECT_EQ(model.addBand(BandType::Title), 0);
    EXPECT_EQ(model.addBand(BandType::GroupHeader), 2); // title, page header, group header, detail
    EXPECT_EQ(model.band(3).name, QStringLiteral("BAND2"));
    EXPECT_EQ(model.band(0).name, QStringLiteral("BAND3")) << "BAND1 went to the summary, BAND2 is the detail";
    EXPECT_EQ(model.band(2).name, QStringLiteral("BAND4"));
    EXPECT_EQ(model.selection().band, 2);
    model.removeBand(3);
    EXPECT_FALSE(model.layout().hasBand(QStringLiteral("BAND2")));
    // Removing a band leaves the page selected, so no index to the removed band remains in the
    // selection.
    EXPECT_TRUE(model.selection().isPage());
}

TEST(DesignerModel, NamesStayUniqueAcrossBands)
{
    DesignerModel model(journal());
    const ElementRef a = model.addElement(2, ElementType::Label, QRectF(0, 0, 20, 5));
    EXPECT_EQ(model.element(a).name, QStringLiteral("Text1"));
    EXPECT_EQ(model.element(a).text, QStringLiteral("Text1"));
    // Names are compared without regard to case: the page header already has "Titel". A name of
    // blanks is refused as well, and a refused rename leaves the old one in place.
    EXPECT_FALSE(model.renameElement(a, QStringLiteral("titel"))) << "another band's element has it";
    EXPECT_FALSE(model.renameElement(a, QStringLiteral("  ")));
    EXPECT_TRUE(model.renameElement(a, QStringLiteral("Fusszeile")));
    // After the rename "Text1" is free again, so numbers are reused instead of counting on.
    EXPECT_EQ(model.freeElementName(ElementType::Label), QStringLiteral("Text1"));
    EXPECT_FALSE(model.renameBand(2, QStringLiteral("band2")));
    EXPECT_TRUE(model.renameBand(2, QStringLiteral("FUSS")));
    EXPECT_EQ(model.band(2).name, QStringLiteral("FUSS"));
}

TEST(DesignerModel, FieldsArriveBoundAndMoveBetweenBands)
{
    DesignerModel model(journal());
    const ElementRef f = model.addDataField(1, "Journal", "BETRAG", QRectF(100.04, 0, 30, 5));
    // Adding the field and binding it to its dataset is one step, so a single undo removes it
    // completely.
    EXPECT_EQ(model.undoStack().count(), 1);
    EXPECT_EQ(model.element(f).name, QStringLiteral("Feld1"));
    EXPECT_EQ(model.element(f).dataset, QStringLiteral("Journal"));
    EXPECT_EQ(model.element(f).field, QStringLiteral("BETRAG"));
    // Positions are rounded to tenths of a millimetre, which turns 100.04 into 100.0.
    EXPECT_EQ(model.element(f).geometry.left(), 100.0);
    EXPECT_EQ(model.element(f).font, model.layout().font);

    const ElementRef moved = model.moveToBand(f, 2, QPointF(5, 1));
    // The footer was empty, so the field becomes its element 0. The old reference f is no longer
    // valid, and the returned one has to be used.
    EXPECT_EQ(moved, ElementRef({2, 0}));
    EXPECT_EQ(model.band(1).elements.size(), 1u);
    EXPECT_EQ(model.element(moved).geometry.topLeft(), QPointF(5, 1));
    model.undoStack().undo();
    EXPECT_EQ(model.band(1).elements.size(), 2u);
}

TEST(DesignerModel, BandHeightStaysOnThePage)
{
    DesignerModel model(journal());
    // Heights are rounded to 0.1 mm and kept between 0 and the printable height: 7.26 becomes 7.3,
    // -4 becomes 0, and 1000 becomes 297 - 2 * 10 = 277.
    model.setBandHeight(1, 7.26);
    EXPECT_DOUBLE_EQ(model.band(1).height, 7.3);
    model.setBandHeight(1, -4);
    EXPECT_DOUBLE_EQ(model.band(1).height, 0);
    model.setBandHeight(1, 1000);
    EXPECT_DOUBLE_EQ(model.band(1).height, 277); // A4 less 10 mm margins
    EXPECT_EQ(model.undoStack().count(), 1) << "heights of one band merge while they are dragged";
}

TEST(DesignerModel, AlignmentToTheAnchor)
{
    // The first rectangle is the anchor. Its right edge is 10 + 30 = 40, so the second, 20 wide,
    // moves to 20 in case 2; its bottom is 7, which puts a height of 4 at 3 in case 4; its
    // horizontal centre is 25, giving 15 in case 5.
    const std::vector<QRectF> rects{QRectF(10, 2, 30, 5), QRectF(50, 8, 20, 4)};
    struct Case
    {
        const char* name;
        AlignMode mode;
        QRectF second;
    } cases[] = {
        {"1 left", AlignMode::Left, QRectF(10, 8, 20, 4)},
        {"2 right", AlignMode::Right, QRectF(20, 8, 20, 4)},
        {"3 top", AlignMode::Top, QRectF(50, 2, 20, 4)},
        {"4 bottom", AlignMode::Bottom, QRectF(50, 3, 20, 4)},
        {"5 horizontal centres", AlignMode::HorizontalCentres, QRectF(15, 8, 20, 4)},
        {"6 vertical centres", AlignMode::VerticalCentres, QRectF(50, 2.5, 20, 4)},
        {"7 same width", AlignMode::SameWidth, QRectF(50, 8, 30, 4)},
        {"8 same height", AlignMode::SameHeight, QRectF(50, 8, 20, 5)},
        {"9 centre in a band of 190", AlignMode::CentreInBand, QRectF(85, 8, 20, 4)},
    };
    for (const Case& c : cases) {
        const std::vector<QRectF> out = alignRects(rects, c.mode, 190);
        EXPECT_EQ(out[1], c.second) << c.name;
        // Centring in the band has no anchor and moves each rectangle: the second goes to (190 -
        // 20) / 2 = 85, and the first would go to 80.
        if (c.mode != AlignMode::CentreInBand) {
            EXPECT_EQ(out[0], rects[0]) << c.name;
        }
    }

    DesignerModel model(journal());
    const ElementRef a = model.addElement(0, ElementType::Label, rects[0]);
    const ElementRef b = model.addElement(0, ElementType::Label, rects[1]);
    model.selectElements({a});
    model.align(AlignMode::Left);
    // The two steps are the added labels. An alignment without effect must not leave an empty step
    // on the stack.
    EXPECT_EQ(model.undoStack().count(), 2) << "one element has nothing to align to";
    // The order of the list counts, not the position in the band: b comes first, so a moves down
    // to its top at 8.
    model.selectElements({b, a});
    model.align(AlignMode::Top);
    EXPECT_EQ(model.element(a).geometry, QRectF(10, 8, 30, 5)) << "the first selected is the anchor";
}

TEST(DesignerModel, GridSnapping)
{
    struct Case
    {
        // Halves are rounded up, as 12.5 to 13, and 12.74 on a grid of 0.5 is 25.48 steps, hence
        // 25 and 12.5. A grid of 0 or less means no grid, and the value is just rounded to tenths.
        double mm, grid, expected;
    } cases[] = {{12.4, 1, 12}, {12.5, 1, 13}, {12.74, 0.5, 12.5}, {7.26, 0, 7.3}, {-1.2, 2, -2}, {3.04, -1, 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(snapToGrid(c.mm, c.grid), c.expected) << c.mm << " on " << c.grid;
}

TEST(DesignerModel, ExpressionsAreCheckedAgainstTheCallersDatasets)
{
    MemoryDataset journalRows({"DATUM", "BETRAG"});
    DatasetRegistry registry;
    registry.add(QStringLiteral("JournalIBQuery"), &journalRows);
    using Level = ExpressionCheck::Level;
    // Syntax errors and unknown functions are errors, while a dataset that isn't open or a field
    // it lacks gives a warning, since the expression may still fit other data. Names are found
    // regardless of case.
    struct Case
    {
        const char* text;
        Level level;
        const char* message; // a part of it
    } cases[] = {
        {"SUM(JournalIBQuery.BETRAG)", Level::Ok, "gültig"},
        {"'Seite ' + STR(PAGENUMBER)", Level::Ok, "gültig"},
        {"journalibquery.betrag * 2", Level::Ok, "gültig"},
        {"", Level::Error, "leer"},
        {"SUM(JournalIBQuery.BETRAG", Level::Error, "')' fehlt"},
        {"1 +", Level::Error, "unvollständig"},
        {"WURZEL(4)", Level::Error, "Unbekannter Name 'WURZEL'"},
        {"IF(Saldenliste.RSALDO <> 0, 1, 2)", Level::Warning, "\"Saldenliste\" ist hier nicht geöffnet"},
        {"JournalIBQuery.KNR", Level::Warning, "kein Feld \"KNR\""},
    };
    for (const Case& c : cases) {
        const ExpressionCheck check = checkExpression(QString::fromUtf8(c.text), registry);
        EXPECT_EQ(check.level, c.level) << c.text;
        EXPECT_TRUE(check.message.contains(QString::fromUtf8(c.message)))
            << c.text << ": " << check.message.toStdString();
        // Warnings don't keep an expression from being used; errors do.
        EXPECT_EQ(check.acceptable(), c.level != Level::Error) << c.text;
    }
    // Checking names an unknown dataset in one of the cases, and the registry must not have gained
    // an entry from it.
    EXPECT_EQ(registry.names(), QStringList{QStringLiteral("JournalIBQuery")});
}

} // namespace
} // namespace kovaro::reports
