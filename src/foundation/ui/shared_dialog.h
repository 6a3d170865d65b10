#pragma once

#include <functional>
#include <utility>

namespace kovaro {

/// A dialog that lives for the rest of the run once it is first wanted (and keeps what the user set
/// in it between uses). The program block says how it is made; until then, and in a test that puts
/// none in, there is none. Calling it makes the dialog when it is still missing.
template <class Dialog>
class SharedDialog
{
public:
    /// How the dialog is made on its first use.
    void install(std::function<Dialog*()> make) { m_make = std::move(make); }

    /// The dialog, made now if it is still missing; nullptr where the program has none.
    Dialog* operator()()
    {
        if (!m_dialog && m_make)
            m_dialog = m_make();
        return m_dialog;
    }
    /// Whether there is one to use (made or to be made), without making it.
    explicit operator bool() const { return m_dialog || m_make; }
    /// Whether it has been made.
    [[nodiscard]] bool made() const { return m_dialog != nullptr; }

    /// A dialog made elsewhere (a test's own) in its place, or none; it stays its maker's.
    SharedDialog& operator=(Dialog* dialog)
    {
        m_dialog = dialog;
        return *this;
    }
    /// Called by a dialog that goes away while it is the shared one.
    void forget(const Dialog* dialog)
    {
        if (m_dialog == dialog)
            m_dialog = nullptr;
    }
    /// At the end of the run: deletes the dialog if it was made, and makes no other.
    void destroy()
    {
        m_make = nullptr;
        Dialog* dialog = std::exchange(m_dialog, nullptr);
        delete dialog;
    }

private:
    std::function<Dialog*()> m_make;
    Dialog* m_dialog = nullptr;
};

} // namespace kovaro
