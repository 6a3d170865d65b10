/*
 * Puts input masks on line edits and moves the caret to the start when an empty masked field is
 * clicked. SetEditMask sets the mask and attaches one shared click filter, which asks MaskeLeer
 * whether anything has been entered.
 */
#include "foundation/ui/mask_edit.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace kovaro {

namespace {

/// Follows the clicks into masked edits; one for the program.
class MaskenKlick : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returns false throughout, so the edit still handles each event itself. A selection made with
    // the mouse is left alone.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // On release: the press has placed the caret where the click landed.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !edit->inputMask().isEmpty()
            && !edit->hasSelectedText() && MaskeLeer(edit))
            edit->setCursorPosition(0);
        return false;
    }
};

QObject* maskenKlick()
{
    // The application object owns the filter; the QPointer turns null when it is deleted, and the
    // next call makes a new one.
    static QPointer<MaskenKlick> filter;
    if (!filter)
        filter = new MaskenKlick(QCoreApplication::instance());
    return filter;
}

} // namespace

void SetEditMask(QLineEdit* edit, const QString& mask)
{
    if (edit->inputMask() != mask)
        edit->setInputMask(mask);
    edit->removeEventFilter(maskenKlick());
    edit->installEventFilter(maskenKlick());
}

// An untouched "99.99.9999;_" field reads as "..", which counts as empty.
bool MaskeLeer(const QLineEdit* edit)
{
    const QString t = edit->text();
    return std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

TMaskEdit::TMaskEdit(QWidget* parent, const QString& mask) : TEnterEdit(parent)
{
    SetEditMask(this, mask);
}

} // namespace kovaro
