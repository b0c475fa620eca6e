#pragma once

// The console's ports by name: the device lines and sockets the reader
// watches and the write port writes to, the logical ports of the multiplexed
// link, and the origins of messages that come from no port. Every port name
// the code writes to or compares with is one of these; the names are those
// the reader gives each chunk it queues, so they are part of what the hub,
// the writer and the peers' registries agree on.

#include <QString>

namespace CorePort {

// Serial lines and devices.
inline const QString DspAndEffects = QStringLiteral("GAIN_FX_FD");   // the DSP line; effect processor frames too
inline const QString Preamps = QStringLiteral("GAIN_FD");            // travels on the DSP line
inline const QString Faders = QStringLiteral("FADER_FD");
inline const QString Leds = QStringLiteral("LED_DEV_FD");
inline const QString SmallScreens = QStringLiteral("SCREEN_FD");     // travels on the DSP line
inline const QString Keys = QStringLiteral("SOUND_KEY_FD");
inline const QString KeyServer = QStringLiteral("UNIX_KEY_FD");
inline const QString Encoders = QStringLiteral("ENCODER_DEV_FD");

// The multiplexed PC link and its logical ports.
inline const QString PcLink = QStringLiteral("PC_FD");
inline const QString CentralControl = QStringLiteral("CEN_CTL_FD");
inline const QString ExpansionA = QStringLiteral("SLAVE_A");
inline const QString ExpansionB = QStringLiteral("SLAVE_B");

// Sockets: remote apps and consoles on UDP, and the network hot-plug events.
inline const QString NetUdp = QStringLiteral("NET_UDP_FD");
inline const QString NetHotplug = QStringLiteral("NET_HOTPLUG_FD");

// Origins of announced messages.
inline const QString FromTouch = QStringLiteral("SEND_UI");
inline const QString FromFaders = QStringLiteral("SEND_FADER");
inline const QString FromKeys = QStringLiteral("SEND_KEY");
inline const QString FromEncoders = QStringLiteral("SEND_ENCODER");

} // namespace CorePort
