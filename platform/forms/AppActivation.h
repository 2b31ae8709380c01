// AppActivation.h — the controls that must hear when the application gains
// or loses the activation (WM_ACTIVATEAPP), beside the application's own
// OnActivate and OnDeactivate: an editor validating what it holds when the
// user switches to another program, say.
#pragma once
#include "platform/rtl/Events.h"

// Told after the application's Active() has changed and its own
// OnActivate/OnDeactivate ran, in the order added; Sender is the
// application. A handler may remove itself or others while being told.
void AddApplicationActivationHandler(const TNotifyEvent& Handler);
void RemoveApplicationActivationHandler(const TNotifyEvent& Handler);
