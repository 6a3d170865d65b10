// The ruler above a text shows the indents of the paragraph at the caret: first line, left and right.
#include "documents/tx_document.h"
#include "documents/ui/tx_editor.h"
#include "sample_letter.h"
#include "support/layout_check.h"

#include <QImage>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

TEST(TxRulerTest, TheRulerMarksTheRightIndentOfTheParagraphAtTheCaret)
{
    TxEditor editor;
    editor.resize(900, 600);
    TxDocument brief = sampleLetter();
    editor.setDocument(&brief);
    QTextCursor c(brief.Body().document().begin());
    QTextBlockFormat f = c.blockFormat();
    SetIndentL(f, 567);
    f.setRightMargin(f.leftMargin() * 2); // 2 cm
    c.setBlockFormat(f);
    editor.textEdit()->setTextCursor(c);
    editor.setZoom(100);

    TxRuler* ruler = editor.ruler();
    EXPECT_EQ(IndentR(f), 1134);
    EXPECT_EQ(ruler->leftIndentPx(), 38);  // 567 twips at 15 twips a pixel
    EXPECT_EQ(ruler->rightIndentPx(), 76); // from the right edge of the text

    // The marker is drawn where the right indent lies, in the colour of the other markers.
    EXPECT_EQ(checkWindow(&editor, QStringLiteral("lineal_einzug_rechts")).join(u'\n').toStdString(), "");
    const QImage bild = ruler->grab().toImage();
    const QColor marker = ruler->palette().color(QPalette::Highlight);
    bool gefunden = false;
    const int x = ruler->sizeHint().width() - ruler->rightIndentPx();
    for (int dx = -2; dx <= 2 && !gefunden; ++dx)
        for (int y = bild.height() - 8; y < bild.height() && !gefunden; ++y)
            gefunden = bild.pixelColor(x + dx, y) == marker;
    EXPECT_TRUE(gefunden);

    c.movePosition(QTextCursor::End);
    editor.textEdit()->setTextCursor(c);
    EXPECT_EQ(ruler->rightIndentPx(), 0) << "a paragraph without a right indent";
}

} // namespace
} // namespace kovaro::test
