#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

/// A list of handlers for one service event (an SDK's "ad loaded", "reward received", ...).
/// Services invoke their events on the main thread only. Handlers added or removed while the
/// event is being invoked take effect from the next invocation.
template <class... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Add(Handler handler)
    {
        const Token token = ++m_lastToken;
        m_handlers.emplace_back(token, std::move(handler));
        return token;
    }
    void Remove(Token token)
    {
        std::erase_if(m_handlers, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() { m_handlers.clear(); }
    bool HasSubscribers() const { return !m_handlers.empty(); }

    void Invoke(const Args&... args) const
    {
        const auto snapshot = m_handlers;
        for (const auto& entry : snapshot) {
            if (entry.second) {
                entry.second(args...);
            }
        }
    }

private:
    std::vector<std::pair<Token, Handler>> m_handlers;
    Token m_lastToken = 0;
};

} // namespace platform
