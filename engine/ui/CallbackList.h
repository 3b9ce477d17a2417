#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of callbacks taking arguments (a slider's new value). Like `engine::Action`: handlers
/// added or removed while the list is being invoked take effect from the next invocation.
template <class... Args> class CallbackList {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    /// Adds a handler; the token removes it again.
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
    std::size_t Count() const { return m_handlers.size(); }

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
