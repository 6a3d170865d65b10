/*
 * Stands in for the program's message presenter while an object of the class lives, then puts the
 * previous one back. Nested objects must therefore end in reverse order.
 */
#include "support/scripted_presenter.h"

#include <QStringList>

namespace kovaro::test {

ScriptedPresenter::ScriptedPresenter() : m_previous(messagePresenter())
{
    setMessagePresenter(this);
}

ScriptedPresenter::~ScriptedPresenter()
{
    setMessagePresenter(m_previous);
}

int ScriptedPresenter::present(const MessageRequest& request)
{
    m_messages.append(request);
    // The callback runs before the queue is looked at, so it can still queue the answer to this
    // very message.
    if (onMessage)
        onMessage(request);
    if (!m_answers.empty()) {
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    if (request.buttons & mbOK)
        return mrOk;
    if (request.buttons & mbNo)
        return mrNo;
    return mrCancel;
}

QStringList ScriptedPresenter::texts() const
{
    QStringList out;
    for (const auto& m : m_messages)
        out << (m.content.isEmpty() ? m.text : m.text + u'\n' + m.content);
    return out;
}

bool ScriptedPresenter::saw(const QString& fragment) const
{
    for (const QString& t : texts())
        if (t.contains(fragment))
            return true;
    return false;
}

} // namespace kovaro::test
