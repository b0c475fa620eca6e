/*
 * Registers FrequencySpectrum by name so that queued signals can carry it.
 */
#include "devices/audio/device_metatypes.h"

#include "core/frequencyspectrum.h"

void registerDeviceMessageTypes()
{
    qRegisterMetaType<FrequencySpectrum>("FrequencySpectrum");
}
