/*
 * Packs each message into a MessageRequest and passes it to the one installed presenter, whose
 * modal result goes back to the caller. The presenter has to be installed before the first
 * message; until then nothing is shown and callers get mrNone. Presenter and program title are
 * globals shared by all callers.
 */
#include "foundation/messages.h"

#include <QStringList>

namespace kovaro {

namespace {
// Not owned: only null is checked before use, so it has to be reset to nullptr before the
// presenter is destroyed.
MessagePresenter* g_presenter = nullptr;
QString g_programmTitel = QStringLiteral("Kovaro 2009");
} // namespace

void setMessagePresenter(MessagePresenter* presenter)
{
    g_presenter = presenter;
}

MessagePresenter* messagePresenter()
{
    return g_presenter;
}

QString msgDlgTitle(int dlgType)
{
    switch (dlgType) {
    case mtWarning:
        return QStringLiteral("Warnung");
    case mtError:
        return QStringLiteral("Fehler");
    case mtConfirmation:
        return QStringLiteral("Bestätigung");
    default:
        return QStringLiteral("Informationen");
    }
}

QString taskDialogTitle(int kind)
{
    switch (kind) {
    case tkWarning:
        return QStringLiteral("Warnung");
    case tkError:
        return QStringLiteral("Fehler");
    case tkConfirmation:
        return QStringLiteral("Bestätigung");
    case tkProgram:
        return g_programmTitel;
    default:
        return QStringLiteral("Informationen");
    }
}

void setProgrammTitel(const QString& title)
{
    g_programmTitel = title;
}

QString programmTitel()
{
    return g_programmTitel;
}

QString flowingMessageText(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    QString out = lines.value(0);
    for (int i = 1; i < lines.size(); ++i) {
        // Trimming also strips line breaks, so after an empty line this still ends in the older
        // text. That is why the join below tests the previous line separately: "abc", "", "def"
        // keeps both breaks.
        const QString before = out.trimmed();
        const QString next = lines[i].trimmed();
        const bool sentenceEnds = before.isEmpty() || QStringLiteral(".!?:").contains(before.back());
        // The empty test has to come first, because front() needs a character. Indentation is read
        // from the untrimmed line. A leading digit counts as a numbered item, so "kostet" followed
        // by "5 Euro" stays on two lines.
        const bool listItem = next.isEmpty() || next.startsWith(u'-') || next.startsWith(u'\u2022') ||
                              next.front().isDigit() || lines[i].startsWith(u' ') || lines[i].startsWith(u'\t');
        if (sentenceEnds || listItem || lines[i - 1].trimmed().isEmpty()) {
            out += u'\n' + lines[i];
            continue;
        }
        // Blanks already at the end go, so the joined words are separated by a single one.
        while (out.endsWith(u' '))
            out.chop(1);
        out += u' ' + lines[i].trimmed();
    }
    return out;
}

int MsgDlg(const QString& text, int dlgType, int helpContext, int buttons)
{
    if (!g_presenter)
        return mrNone;
    MessageRequest r;
    r.style = MessageRequest::Style::MessageBox;
    r.title = msgDlgTitle(dlgType);
    r.kind = dlgType;
    r.text = text;
    r.buttons = buttons;
    r.helpContext = helpContext;
    return g_presenter->present(r);
}

void showInformation(const QString& text)
{
    MsgDlg(text, mtInformation, 0, mbOK);
}

int TaskDialog(const QString& instruction, const QString& content, const QString& title, int kind, int buttons,
               int helpContext)
{
    // The task dialog knows Yes, No, OK, Cancel and Retry; Abort shows as Cancel.
    int mapped = buttons & (mbYes | mbNo | mbOK | mbCancel | mbRetry);
    // Retry+Abort (48) keeps 32 from the mask and gains 8 here, giving 40.
    if (buttons & mbAbort)
        mapped |= mbCancel;
    MessageRequest r;
    r.style = MessageRequest::Style::TaskDialog;
    r.title = title.isEmpty() ? taskDialogTitle(kind) : title;
    r.kind = kind;
    r.text = instruction;
    r.content = content;
    r.buttons = mapped;
    r.helpContext = helpContext;
    const int result = g_presenter ? g_presenter->present(r) : mrNone;
    // Tests the caller's button set, since the mapped one no longer tells Abort from Cancel. With
    // both bits set, Cancel too comes back as mrAbort.
    if (result == mrCancel && (buttons & mbAbort))
        return mrAbort;
    return result;
}

} // namespace kovaro
