#pragma once

#include "foundation/messages.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace kovaro::test {

/// Records every message and answers from a script: queued answers first, then the default
/// (OK for a box with OK, No for a Yes/No question, Cancel otherwise). Installed for its lifetime.
class ScriptedPresenter : public MessagePresenter
{
public:
    ScriptedPresenter();
    ~ScriptedPresenter() override;

    int present(const MessageRequest& request) override;

    /// The next question gets this answer.
    void answer(int modalResult) { m_answers.push_back(modalResult); }
    /// Called for each message before it is answered (e.g. to fill a dialog that opens).
    std::function<void(const MessageRequest&)> onMessage;

    [[nodiscard]] const QList<MessageRequest>& messages() const { return m_messages; }
    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] bool saw(const QString& fragment) const;
    void clear() { m_messages.clear(); }

private:
    MessagePresenter* m_previous;
    QList<MessageRequest> m_messages;
    std::deque<int> m_answers;
};

} // namespace kovaro::test
