// Hands the values of the settings model to the engine controller, as the main window does once
// the model is loaded and again after every change of the settings.
#pragma once

class CLiveLib;

namespace tk {

class SettingsModel;

// Values that go into engine options take effect at the controller's next fresh engine start.
void applySettingsToController(const SettingsModel &model, CLiveLib &controller);

// The registration attempt limit for the auto-connect switch: no limit while it is on.
int registrationAttemptLimit(bool autoConnectAtStartup);

} // namespace tk
