/*
 * Gives the scene UI its canvas without using up a popup order.
 */
#include "ui/UI_Scene.h"

#include "framework/Managers.h"
#include "ui/UIManager.h"

void UI_Scene::Init() { Managers::UI().SetCanvas(gameObject(), false); }
