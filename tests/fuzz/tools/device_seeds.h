#pragma once

#include "boards.h"

#include <QByteArray>
#include <QString>

// The two expansion units as every seed shows them (A woken with bridge
// status, B present and asleep) and the console's status query they answer.
struct SeedExpansionUnits {
    SeedExpansionUnits();
    ExpansionUnit unitA{0};
    ExpansionUnit unitB{1};
    QByteArray statusQuery;
};

// Writes the seeds of the device-side harnesses into <fuzzFolder>/corpus and
// their dictionaries beside them (device_seeds.cpp); false when a file could
// not be written. Needs the parameter image attached and a private root.
bool writeDeviceSeeds(const QString& fuzzFolder);
