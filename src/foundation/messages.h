#pragma once

#include <QString>

namespace kovaro {

/// Message box kinds (DlgType): the title follows the kind.
enum MsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

/// Button set: the sum of the buttons wanted (3 = Yes+No, 12 = OK+Cancel, 1028 = OK+Help).
enum MsgButton : int {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbHelp = 1024,
    mbYesNo = mbYes | mbNo,
    mbYesNoCancel = mbYes | mbNo | mbCancel,
    mbOKCancel = mbOK | mbCancel,
};

/// Modal results.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

/// Task dialog kinds: 0 "Warnung", 1 "Fehler", 2 "Informationen", 3 "Bestätigung", 4 the program title.
enum TaskKind : int { tkWarning = 0, tkError = 1, tkInformation = 2, tkConfirmation = 3, tkProgram = 4 };

/// What a presenter is asked to show. Titles and button sets are already resolved.
struct MessageRequest
{
    enum class Style { MessageBox, TaskDialog };
    Style style = Style::MessageBox;
    QString title;       ///< "Warnung", "Fehler", "Informationen", "Bestätigen" / "Bestätigung", or given
    int kind = mtInformation; ///< MsgDlgType for message boxes, TaskKind for task dialogs (icon)
    QString text;        ///< message box text, or the task dialog's main instruction
    QString content;     ///< task dialog content (may be empty)
    int buttons = mbOK;  ///< button set as passed (task dialogs: after mapping, see TaskDialog)
    int helpContext = 0;
};

/// Shows messages: the program installs one over QMessageBox, tests a scripted one that records
/// every message and answers questions. Returns the modal result.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual int present(const MessageRequest& request) = 0;
};

/// Installs the presenter (not owned); nullptr leaves messages unanswered (result mrNone).
void setMessagePresenter(MessagePresenter* presenter);
[[nodiscard]] MessagePresenter* messagePresenter();

/// The title a message box of this kind carries ("Warnung", "Fehler", "Informationen", "Bestätigen").
[[nodiscard]] QString msgDlgTitle(int dlgType);
/// The title a task dialog of this kind carries; kind 4 is the program title.
[[nodiscard]] QString taskDialogTitle(int kind);

/// The program title shown by task dialogs of kind 4 ("Kovaro 2009" until the start-up sets it).
void setProgrammTitel(const QString& title);
[[nodiscard]] QString programmTitel();

/// A message's text as a window shows it, which wraps lines itself: a line break inside a sentence
/// (the line before it does not end a sentence, and no empty line or list item follows) becomes a
/// blank, so the window does not break the sentence a second time. Paragraphs stay.
[[nodiscard]] QString flowingMessageText(const QString& text);

/// The modal message box of the whole program (`TVars.MsgDlg`): Text, DlgType 0..3, HelpContext,
/// Buttons; returns the modal result.
int MsgDlg(const QString& text, int dlgType, int helpContext, int buttons);

/// A plain notice: an information box with only OK.
void showInformation(const QString& text);

/// The task-dialog variant (`TVars.TaskDialog`): a main instruction and a content text; a given
/// Title replaces the kind's. Cancel pressed with the Abort bit set gives mrAbort.
int TaskDialog(const QString& instruction, const QString& content, const QString& title, int kind, int buttons,
               int helpContext = 0);

} // namespace kovaro
