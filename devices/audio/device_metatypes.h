#pragma once

// Registers the device-side value types that travel in queued signals
// ("FrequencySpectrum"), next to the console-wide ones of
// registerMessageTypes(). Safe to call more than once and from any thread.
void registerDeviceMessageTypes();
