#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of callbacks taking `Args...` (none for a button press, a slider's new value, an ad
/// SDK's event payload). Invoke runs over a snapshot: handlers added or removed while the list is
/// being invoked take effect from the next invocation, so a handler may remove itself or others.
/// Arguments are taken by value so every handler sees the same values even if one of them changes
/// the object they were read from (a slider's value set from its own change handler).
template <class... Args> class CallbackList {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    /// Adds a handler; the returned token (never 0) removes it again.
    Token Add(Handler handler)
    {
        const Token token = ++m_lastToken;
        m_handlers.emplace_back(token, std::move(handler));
        return token;
    }
    /// Removes the handler added with `token`; unknown tokens are ignored.
    void Remove(Token token)
    {
        std::erase_if(m_handlers, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() { m_handlers.clear(); }
    bool HasSubscribers() const { return !m_handlers.empty(); }
    std::size_t Count() const { return m_handlers.size(); }

    /// Calls every handler present when the call began, in the order they were added.
    void Invoke(Args... args) const
    {
        const auto snapshot = m_handlers;
        for (const auto& entry : snapshot) {
            if (entry.second) {
                entry.second(args...);
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<std::pair<Token, Handler>> m_handlers;
    Token m_lastToken = 0;
};

} // namespace engine
