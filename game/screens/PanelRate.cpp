/*
 * Opens the game's store page from the rating panel. DirectlyOpen takes the configured host and
 * the app's identifier, StorePageUrl checks the first and escapes the second, and only a complete
 * address reaches the URL opener. The character tests at the top serve both the host check and the
 * escaping.
 */
#include "game/screens/PanelRate.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "game/screens/ScreenSupport.h"
#include "game/services/DeviceServices.h"
#include "game/shell/UIController.h"

namespace {

// ASCII only, whatever the locale says.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsHostCharacter(char c)
{
    return IsLetterOrDigit(c) || c == '-' || c == '.';
}

// Accepts a name with an optional port, such as "shop:443". Characters like '/', '?' and '@' are
// refused, so the host cannot bring a path, query or user part of its own into the address.
bool IsPlainHost(std::string_view host)
{
    const std::size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    // An empty name also covers input that is only a port, such as ":443".
    if (name.empty() || name.front() == '.' || name.front() == '-') {
        return false;
    }
    for (const char c : name) {
        if (!IsHostCharacter(c)) {
            return false;
        }
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = host.substr(colon + 1);
    // Five digits are enough for the highest port, 65535. A second colon lands in this part and
    // fails the digit test below.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    for (const char c : port) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

void PanelRate::BtnRate()
{
    ScreenSupport::Click();
    DirectlyOpen();
}

void PanelRate::DirectlyOpen()
{
    const std::string host = DeviceServices::StoreHost();
    const std::optional<std::string> url = StorePageUrl(host, engine::Application::Identifier());
    // With an unusable host the press only logs the setting to correct; no page opens.
    if (!url) {
        engine::Debug::LogError(
            "rating: the store host \"" + host + "\" is not a host name; set services.store.host in settings.json");
        return;
    }
    engine::Application::OpenURL(*url);
}

void PanelRate::BtnExit()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelRateUs);
    }
}

std::optional<std::string> PanelRate::StorePageUrl(std::string_view host, std::string_view identifier)
{
    if (!IsPlainHost(host)) {
        return std::nullopt;
    }
    return "https://" + std::string(host) + kStorePath + "?id=" + EscapeQueryValue(identifier);
}

std::string PanelRate::EscapeQueryValue(std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        // char may be signed, and shifting a negative value would give a negative index into kHex.
        // As an unsigned byte, '&' (0x26) splits into 2 and 6 and becomes "%26".
        const auto byte = static_cast<unsigned char>(c);
        if (IsLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}
