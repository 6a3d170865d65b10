/*
 * Checks messages at two levels. TaskDialog runs against a scripted presenter that records the
 * request, while MessageBoxPresenter opens real QMessageBox windows that a queued timer callback
 * reads and clicks. Because a modal box blocks its caller, the callback has to be queued before
 * the box is presented. The joining of line breaks is tested last, as a plain text function.
 */
#include "foundation/messages.h"
#include "foundation/ui/message_box_presenter.h"
#include "support/scripted_presenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kovaro;

TEST(MessagesTest, TaskDialogWithAbortShowsOneCancelAndReturnsAbort)
{
    test::ScriptedPresenter presenter;
    // The presenter is asked for Cancel, not Abort, and its answer is mapped back to mrAbort for
    // the caller. The title comes from the kind tkWarning.
    EXPECT_EQ(TaskDialog(QStringLiteral("Vorgang läuft"), QString(), QString(), tkWarning, mbAbort), mrAbort);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages().first().buttons, mbCancel);
    EXPECT_EQ(presenter.messages().first().title, QStringLiteral("Warnung"));

    // Without the Abort bit Cancel stays Cancel.
    presenter.answer(mrCancel);
    EXPECT_EQ(TaskDialog(QStringLiteral("Frage"), QString(), QString(), tkConfirmation, mbOKCancel), mrCancel);
}

namespace {

// Filled while the box is open, because the box is gone once present() returns. Captions are
// appended, so a SeenBox used for two boxes holds the captions of both.
struct SeenBox
{
    QString title;
    QString text;
    QString informativeText;
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool stillOpenAfterHelp = false;
};

/// Once the next modal QMessageBox is up, notes what it shows and clicks the button captioned `click`
/// (Help first when `pressHelpFirst`; Escape when no button has that caption).
void inspectNextBox(SeenBox& seen, const QString& click, bool pressHelpFirst = false)
{
    // The function holds a shared pointer to itself, so it can queue itself again after
    // inspectNextBox has returned. The timer runs a copy, so clearing *inspect at the end does not
    // destroy the code being executed. `seen` is captured by reference and must outlive the box.
    auto inspect = std::make_shared<std::function<void()>>();
    *inspect = [&seen, click, pressHelpFirst, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up yet when the timer fires; try again in 10 ms.
        if (!box) {
            QTimer::singleShot(10, *inspect);
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.icon = box->icon();
        const QList<QAbstractButton*> buttons = box->buttons();
        for (QAbstractButton* b : buttons) {
            seen.captions << b->text();
            if (pressHelpFirst && b->text() == QStringLiteral("&Hilfe")) {
                b->click();
                // Handles pending events first, so that a box which closes on Help is already
                // hidden when its visibility is read.
                QApplication::processEvents();
                seen.stillOpenAfterHelp = box->isVisible();
            }
        }
        // A second pass, because the click closes the box and all captions have to be noted before
        // that.
        for (QAbstractButton* b : buttons)
            if (b->text() == click) {
                b->click();
                *inspect = nullptr; // breaks the self-reference
                return;
            }
        QTest::keyClick(box, Qt::Key_Escape);
        *inspect = nullptr;
    };
    QTimer::singleShot(0, *inspect);
}

int showAndClick(const MessageRequest& request, const QString& click, SeenBox& seen, bool pressHelpFirst = false)
{
    // Has to come first: present() returns only after the box is closed.
    inspectNextBox(seen, click, pressHelpFirst);
    MessageBoxPresenter presenter;
    return presenter.present(request);
}

MessageRequest messageBox(int dlgType, int buttons, const QString& text = QStringLiteral("Text"))
{
    MessageRequest r;
    r.title = msgDlgTitle(dlgType);
    r.kind = dlgType;
    r.text = text;
    r.buttons = buttons;
    return r;
}

} // namespace

TEST(MessageBoxPresenterTest, QuestionWithGermanButtons)
{
    SeenBox seen;
    const int result = showAndClick(messageBox(mtConfirmation, mbYesNoCancel, QStringLiteral("Speichern?")),
                                    QStringLiteral("&Nein"), seen);
    EXPECT_EQ(result, mrNo);
    EXPECT_EQ(seen.title, QStringLiteral("Bestätigung"));
    EXPECT_EQ(seen.text, QStringLiteral("Speichern?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    QStringList captions = seen.captions;
    // The order of the buttons is not part of the expectation. '&' sorts before letters, so
    // "Abbrechen" comes last.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")}));
}

TEST(MessageBoxPresenterTest, EveryButtonReturnsItsResult)
{
    // "Abbrechen" appears with two meanings: next to OK it returns mrCancel, in the group with
    // Retry and Ignore it returns mrAbort. The result therefore depends on the requested buttons
    // and not on the caption.
    struct Case
    {
        int buttons;
        const char* caption;
        int result;
    };
    const Case cases[] = {
        {mbYesNo, "&Ja", mrYes},          {mbOK, "OK", mrOk},
        {mbOKCancel, "Abbrechen", mrCancel}, {mbAbort | mbRetry | mbIgnore, "Abbrechen", mrAbort},
        {mbAbort | mbRetry | mbIgnore, "&Wiederholen", mrRetry},
        {mbAbort | mbRetry | mbIgnore, "&Ignorieren", mrIgnore},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        EXPECT_EQ(showAndClick(messageBox(mtWarning, c.buttons), QString::fromUtf8(c.caption), seen), c.result)
            << c.buttons << " " << c.caption;
    }
}

TEST(MessageBoxPresenterTest, HelpLeavesTheBoxOpen)
{
    SeenBox seen;
    // Help is clicked first and OK afterwards; the result must be that of OK, since Help is no
    // answer.
    EXPECT_EQ(showAndClick(messageBox(mtError, mbOK | mbHelp), QStringLiteral("OK"), seen, true), mrOk);
    EXPECT_TRUE(seen.stillOpenAfterHelp);
    EXPECT_EQ(seen.title, QStringLiteral("Fehler"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(seen.captions.contains(QStringLiteral("&Hilfe")));
}

TEST(MessageBoxPresenterTest, EscapeAnswersCancelOrNo)
{
    SeenBox seen;
    // The empty caption matches no button, so Escape is pressed. With Yes and No alone it means
    // No; as soon as Cancel is offered it means Cancel.
    EXPECT_EQ(showAndClick(messageBox(mtConfirmation, mbYesNo), QString(), seen), mrNo);
    EXPECT_EQ(showAndClick(messageBox(mtConfirmation, mbYesNoCancel), QString(), seen), mrCancel);
}

TEST(MessageBoxPresenterTest, TaskDialogThroughTheProgramsPresenter)
{
    MessageBoxPresenter presenter;
    MessagePresenter* previous = messagePresenter();
    setMessagePresenter(&presenter);
    SeenBox seen;
    inspectNextBox(seen, QStringLiteral("Abbrechen"));
    const int result =
        TaskDialog(QStringLiteral("Daten werden gesichert"), QStringLiteral("Bitte warten."), QString(), tkInformation, mbAbort);
    // Puts the former presenter back before the local one goes out of scope, since the program
    // holds only its address.
    setMessagePresenter(previous);
    EXPECT_EQ(result, mrAbort);
    EXPECT_EQ(seen.title, QStringLiteral("Informationen"));
    EXPECT_EQ(seen.text, QStringLiteral("Daten werden gesichert"));
    EXPECT_EQ(seen.informativeText, QStringLiteral("Bitte warten."));
    EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Abbrechen")});
}

TEST(FlowingMessageText, LineBreaksInsideASentenceBecomeBlanksParagraphsStay)
{
    // A single break becomes one blank, and a blank already in front of it is not doubled (case
    // 5). The break stays at an empty line, after a full stop even when a blank follows it, and
    // before a line that starts with "- ".
    struct Case
    {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"1 break in a sentence", QStringLiteral("können Sie unter\n\"Einstellungen\" festlegen"),
         QStringLiteral("können Sie unter \"Einstellungen\" festlegen")},
        {"2 paragraph", QStringLiteral("Wichtiger Hinweis!\n\nWenn Sie mehrere Verwalter anlegen"),
         QStringLiteral("Wichtiger Hinweis!\n\nWenn Sie mehrere Verwalter anlegen")},
        {"3 sentence end with blank", QStringLiteral("verschoben. \nStellen Sie sicher"),
         QStringLiteral("verschoben. \nStellen Sie sicher")},
        {"4 list items", QStringLiteral("Folgende Dateien fehlen\n- a.txt\n- b.txt"),
         QStringLiteral("Folgende Dateien fehlen\n- a.txt\n- b.txt")},
        {"5 blank before the break", QStringLiteral("eines Verwalters \nbeim Start"),
         QStringLiteral("eines Verwalters beim Start")},
        {"6 no break", QStringLiteral("Noch nicht verfügbar."), QStringLiteral("Noch nicht verfügbar.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flowingMessageText(c.text), c.shown) << c.name;
}
