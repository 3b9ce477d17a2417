/*
 * Keeps the ad switches on one surviving instance and runs two counters that lower a flag and
 * raise it again after a configured time. CappingInter and CappingCollap each restart their own
 * coroutine; the interstitial one also notifies subscribers when its flag rises. CanRequestAds
 * weighs the launch option and the consent state separately from those flags.
 */
#include "game/services/RootManager.h"

#include "engine/core/Fields.h"
#include "game/shell/GameData.h"
#include "game/shell/LaunchOptions.h"
#include "game/shell/UtilGame.h"
#include "platform/ConsentService.h"
#include "platform/RemoteConfig.h"

#include <cctype>
#include <charconv>

void RootManager::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("isShowAds", isShowAds);
    visitor.Field("isCapInter", isCapInter);
    visitor.Field("isShowAoA", isShowAoA);
    visitor.Field("isCapCollap", isCapCollap);
    visitor.Field("isTestNotifile", isTestNotifile);
    visitor.Field("numberIOS", numberIOS);
    visitor.Field("InNewVersion", InNewVersion);
    visitor.Field("yData", yData);
}

void RootManager::Awake()
{
    if (!Instance) {
        Instance = this;
        engine::DontDestroyOnLoad(&gameObject());
        if (LaunchOptions::Current().noAds) {
            isShowAds = false;
            isShowAoA = false;
        }
        Init();
    } else if (Instance.Get() != this) {
        DestroyDuplicate();
    }
}

void RootManager::Start()
{
    InNewVersion = UtilGame::GetDataBool("KEY_NEWVERSION", false, "none");
}

bool RootManager::CanRequestAds() const
{
    if (LaunchOptions::Current().noAds) {
        return false;
    }
    if (!m_consentAsked) {
        return true;
    }
    const platform::ConsentStatus status = platform::ConsentService::Instance().Status();
    return status == platform::ConsentStatus::NotRequired || status == platform::ConsentStatus::Obtained;
}

void RootManager::CappingInter()
{
    // Without this stop an earlier timer would keep counting and could raise isCapInter before the
    // new interval is over.
    StopCoroutine(m_capInter);
    m_capInter = StartCoroutine(TimerCapInter(1.0f));
}

void RootManager::CappingCollap()
{
    StopCoroutine(m_capCollap);
    m_capCollap = StartCoroutine(TimerCapInter2(1.0f));
}

void RootManager::LoadDataIOS()
{
    const std::optional<int> parsed = ParseRemoteInt(platform::RemoteConfig::DefaultInstance().GetString("OnAoaIos"));
    // Text that does not parse resets yData to 0 but leaves numberIOS at its previous value.
    yData = parsed.value_or(0);
    if (parsed) {
        numberIOS = yData;
    }
}

engine::Routine RootManager::TimerCapInter(float start)
{
    isCapInter = false;
    float count = start;
    // The limit is read afresh on each pass, so a changed setting affects a running timer.
    while (count < static_cast<float>(GameData::TimeInterAds())) {
        count += 1.0f;
        if (count >= static_cast<float>(GameData::TimeInterAds())) {
            isCapInter = true;
            onCapInterRaised.Invoke();
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

// Counts like TimerCapInter but raises its flag without an event: from a start of 1 and a limit of
// 10, the flag rises after 8 seconds.
engine::Routine RootManager::TimerCapInter2(float start)
{
    isCapCollap = false;
    float count = start;
    while (count < static_cast<float>(GameData::TimeCollap())) {
        count += 1.0f;
        if (count >= static_cast<float>(GameData::TimeCollap())) {
            isCapCollap = true;
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

std::optional<int> RootManager::ParseRemoteInt(std::string_view text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars accepts a minus but no plus, so the plus is removed by hand; "+-5" must be
    // refused here or it would parse as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking the end position rejects trailing text: "4.5" stops at the point.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
