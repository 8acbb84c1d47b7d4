/*
 * Connects a popup to the UI manager's order counter and stack.
 */
#include "ui/UI_Popup.h"

#include "framework/Managers.h"
#include "ui/UIManager.h"

void UI_Popup::Init() { Managers::UI().SetCanvas(gameObject(), true); }

void UI_Popup::ClosePopupUI() { Managers::UI().ClosePopupUI(this); }
