/*
 * Starts the attribution service from the scene's settings and passes the game's ad and level
 * events to it. The named senders are static and go through Send, so callers need the shared
 * service but no controller instance. The controller can also act as the service's receiver of
 * conversion data, and its four callbacks do no more than write what they get to the service's
 * log.
 */
#include "game/services/AttributionController.h"

#include "engine/core/Fields.h"

void AttributionController::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("devKey", devKey);
    visitor.Field("appID", appID);
    visitor.Field("secondAppID", secondAppID);
    visitor.Field("isDebug", isDebug);
    visitor.Field("getConversionData", getConversionData);
}

void AttributionController::Start()
{
    platform::Attribution& service = platform::Attribution::Instance();
    service.SetIsDebug(isDebug);
    // A null receiver is passed when getConversionData is false, so the callbacks at the end are
    // then not registered.
    service.InitSDK(devKey, getConversionData ? this : nullptr);
    service.StartSDK();
    service.StartAdRevenue();
}

void AttributionController::OnDestroy()
{
    // Start may have handed the service a raw pointer to this object, so it is withdrawn before
    // the object goes.
    platform::Attribution::Instance().ClearReceiver(this);
}

void AttributionController::Send(const char* eventName, const std::string& level)
{
    platform::Attribution::Instance().SendEvent(eventName, {{"af_level", level}});
}

void AttributionController::InterLogicGame(const std::string& level)
{
    Send("af_inters_logicgame", level);
}
void AttributionController::InterSuccessfullyLoaded(const std::string& level)
{
    Send("af_inters_successfullyloaded", level);
}
void AttributionController::InterDisplayed(const std::string& level)
{
    Send("af_inters_displayed", level);
}
void AttributionController::RewardedLogicGame(const std::string& level)
{
    Send("af_rewarded_logicgame", level);
}
void AttributionController::RewardedSuccessfullyLoaded(const std::string& level)
{
    Send("af_rewarded_successfullyloaded", level);
}
void AttributionController::RewardedDisplayed(const std::string& level)
{
    Send("af_rewarded_displayed", level);
}
void AttributionController::LevelAchieved(int level)
{
    // The label is text, so level 12 goes out as "12".
    Send("af_level_achieved", std::to_string(level));
}

void AttributionController::onConversionDataSuccess(const std::string& conversionData)
{
    platform::Attribution::Instance().AFLog("didReceiveConversionData", conversionData);
}

void AttributionController::onConversionDataFail(const std::string& error)
{
    platform::Attribution::Instance().AFLog("didReceiveConversionDataWithError", error);
}

void AttributionController::onAppOpenAttribution(const std::string& attributionData)
{
    platform::Attribution::Instance().AFLog("onAppOpenAttribution", attributionData);
}

void AttributionController::onAppOpenAttributionFailure(const std::string& error)
{
    platform::Attribution::Instance().AFLog("onAppOpenAttributionFailure", error);
}
