#pragma once

// Registers the value types that travel in queued signals, under the names
// the console's threads use for them. Called once by the program's entry
// function before any worker thread exists. Types that belong to a library
// above core register there ("FrequencySpectrum": registerDeviceMessageTypes()
// in devices/audio/).

#include <QMetaType>

#include <cstdio>

// A recording's file travels to its writer thread in a queued call.
Q_DECLARE_METATYPE(FILE*)

void registerMessageTypes();
