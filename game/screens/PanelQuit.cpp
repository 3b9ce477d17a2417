/*
 * Answers the quit prompt: one handler ends the app, the other only deactivates the prompt; no
 * state is kept.
 */
#include "game/screens/PanelQuit.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/screens/ScreenSupport.h"

void PanelQuit::Fields(engine::FieldVisitor& /*visitor*/)
{
}

void PanelQuit::BtnQuitYes()
{
    ScreenSupport::Click();
    engine::Application::Quit();
}

void PanelQuit::BtnQuitNo()
{
    ScreenSupport::Click();
    gameObject().SetActive(false);
}
