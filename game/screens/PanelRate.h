#pragma once

#include "engine/core/Component.h"

#include <optional>
#include <string>
#include <string_view>

/// The rating panel: opens the game's page in the app store and stays up. The store's host is
/// a build setting (`services.store.host` in settings.json), never a literal here.
class PanelRate : public engine::Component {
    TD_COMPONENT(PanelRate)
public:
    static constexpr const char* kStorePath = "/store/apps/details";

    /// Click, then `DirectlyOpen()`.
    void BtnRate();
    /// Opens the store page of the installed package with the URL opener.
    void DirectlyOpen();
    void BtnExit();

    /// "https://" host "/store/apps/details?id=" identifier, the identifier percent-escaped so
    /// that it stays one query value whatever it holds. Nothing when the host is empty or is not a
    /// plain host name (letters, digits, '-', '.', an optional ":port").
    static std::optional<std::string> StorePageUrl(std::string_view host, std::string_view identifier);
    /// Percent-escapes every byte but the unreserved ones (letters, digits, "-._~").
    static std::string EscapeQueryValue(std::string_view value);
};
