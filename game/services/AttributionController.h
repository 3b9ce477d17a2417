#pragma once

#include "engine/core/Component.h"
#include "platform/Attribution.h"

#include <string>

/// Starts the attribution service and sends the game's six attribution events, each with its
/// "af_level" label. The scene sets its fields (the developer key comes from the settings).
class AttributionController : public engine::Component, public platform::IConversionDataReceiver {
    TD_COMPONENT(AttributionController)
public:
    std::string devKey; ///< the attribution developer key
    std::string appID; ///< the application id of another platform; not read here
    std::string secondAppID; ///< a second platform's application id; not read here
    bool isDebug = false;
    bool getConversionData = true;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void OnDestroy() override;

    static void InterLogicGame(const std::string& level); ///< "af_inters_logicgame"
    static void InterSuccessfullyLoaded(const std::string& level); ///< "af_inters_successfullyloaded"
    static void InterDisplayed(const std::string& level); ///< "af_inters_displayed"
    static void RewardedLogicGame(const std::string& level); ///< "af_rewarded_logicgame"
    static void RewardedSuccessfullyLoaded(const std::string& level); ///< "af_rewarded_successfullyloaded"
    static void RewardedDisplayed(const std::string& level); ///< "af_rewarded_displayed"
    static void LevelAchieved(int level); ///< "af_level_achieved"; no caller

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

private:
    static void Send(const char* eventName, const std::string& level);
};
