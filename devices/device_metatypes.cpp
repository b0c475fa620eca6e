/*
 * Registers FrequencySpectrum by name with Qt's meta-type system for queued signal delivery.
 */
#include "devices/device_metatypes.h"

#include "devices/frequencyspectrum.h"

void registerDeviceMessageTypes()
{
    qRegisterMetaType<FrequencySpectrum>("FrequencySpectrum");
}
