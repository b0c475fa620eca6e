#pragma once

#include <QString>

// Writes the seeds of the device-side harnesses into <fuzzFolder>/corpus and
// their dictionaries beside them (device_seeds.cpp); false when a file could
// not be written. Needs the parameter image attached and a private root.
bool writeDeviceSeeds(const QString& fuzzFolder);
