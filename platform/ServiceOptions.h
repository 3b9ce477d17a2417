/*
 * Registers command-line options whose callbacks write into an overrides object when the app
 * parses. An option that is not given leaves its optional empty, so ApplyTo later keeps the value
 * from the settings file. The callbacks hold the object by reference, so it must outlive the
 * parse; the default one lives in the current context.
 */
#pragma once

#include "platform/ServiceOverrides.h"

#include <CLI/CLI.hpp>

namespace platform {

/// Adds the stand-ins' knobs to the app's command line, writing into `overrides` (cleared first,
/// so every parse starts afresh). `--offline` and `--no-ads` belong to the app itself.
/// Header-only, so the platform library does not link the command-line parser.
inline void AddServiceOptions(CLI::App& app, ServiceOverrides& overrides = ServiceOverrides::FromCommandLine())
{
    overrides = ServiceOverrides{};
    // Checks run before the callbacks, so past this one a value is exactly "on" or "off", and
    // comparing with "on" decides both cases. The match is case-sensitive: "ON" is a parse error.
    const auto onOff = CLI::IsMember({"on", "off"});
    app.add_option_function<std::string>(
           "--ads-fill", [&overrides](const std::string& value) { overrides.adsFill = value == "on"; },
           "whether the simulated ad networks serve ads (on|off)")
        ->check(onOff);
    app.add_option_function<float>(
           "--ad-load-delay", [&overrides](float value) { overrides.adLoadDelay = value; },
           "seconds a simulated ad load takes")
        ->check(CLI::NonNegativeNumber);
    app.add_option_function<float>(
           "--ad-length", [&overrides](float value) { overrides.adLength = value; },
           "seconds a simulated full-screen ad plays (default 5)")
        ->check(CLI::NonNegativeNumber);
    // Has no range check because negative values have a meaning: -1 puts the reward at the ad's
    // end.
    app.add_option_function<float>(
        "--reward-point", [&overrides](float value) { overrides.rewardPoint = value; },
        "seconds into a simulated rewarded ad at which the reward is earned (negative: at its end)");
    app.add_flag_function(
        "--ad-display-fails", [&overrides](std::int64_t) { overrides.displayFails = true; },
        "every simulated full-screen display fails");
    app.add_option_function<std::string>(
           "--consent-auto-accept",
           [&overrides](const std::string& value) { overrides.consentAutoAccept = value == "on"; },
           "headless: a shown consent form accepts itself (on|off)")
        ->check(onOff);
    // The flag states the opposite of its field, so giving it stores false; leaving it out stores
    // nothing, not true.
    app.add_flag_function(
        "--analytics-unavailable", [&overrides](std::int64_t) { overrides.analyticsAvailable = false; },
        "the analytics dependency check answers unavailable");
    app.add_option_function<float>(
           "--remote-fetch-delay", [&overrides](float value) { overrides.remoteFetchDelay = value; },
           "seconds from a remote-config fetch request to its answer")
        ->check(CLI::NonNegativeNumber);
}

} // namespace platform
