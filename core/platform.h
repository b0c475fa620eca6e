#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Every fixed place the console touches on its board goes through here: the
// file-system root that holds "/Data", "/udisk", "/Model", the device files and
// serial lines; the shared-memory key; the UDP port and broadcast address; the
// ALSA device names; the network interface whose hardware address the about
// page shows; and the external programs it runs. The defaults are the
// console's own. Desktop runs and tests redirect them, either through
// environment variables read once on first use or through the setters below.
//
//   VEVORO_ROOT           directory that stands in for "/"
//   VEVORO_SHM_KEY        System V key of the parameter image (decimal)
//   VEVORO_UDP_PORT       UDP port of the remote-app protocol
//   VEVORO_BROADCAST      address of the discovery broadcast
//   VEVORO_ALSA_CAPTURE   PCM device of the DSP meter stream
//   VEVORO_ALSA_MEDIA     PCM device of the USB player and recorder
//   VEVORO_DRY_COMMANDS   when set, external programs are logged, not run
namespace Platform {

// Root directory standing in for "/"; empty on the console itself.
QString root();
void setRoot(const QString& directory);

// Maps one of the console's absolute paths ("/Data/START/", "/dev/ttymxc0")
// below the root. Relative paths are returned unchanged.
QString path(const QString& consolePath);
// The way back: a path below the root as the console names it, as a page
// shows it ("<root>/udisk/Music" reads "/udisk/Music", the root itself "/").
// A path outside the root is returned unchanged.
QString consolePath(const QString& path);

int shmKey();
void setShmKey(int key);

quint16 udpPort();
void setUdpPort(quint16 port);

QString broadcastAddress();
void setBroadcastAddress(const QString& address);

QString captureDevice();
void setCaptureDevice(const QString& device);

QString mediaDevice();
void setMediaDevice(const QString& device);

// How long a normal start holds the GUI thread after the first fader frames
// so the DSP can come up (5000 ms on the console; tests shorten it).
int dspStartWaitMs();
void setDspStartWaitMs(int milliseconds);

// How long a script that sets the machine up and should end at once (the
// network script, and an update's unpacking of its script package and that
// package's script) may run before it is ended as failed: 60 s on the
// console (tests shorten it).
int scriptTimeLimitMs();
void setScriptTimeLimitMs(int milliseconds);

// What an external program acts on. Dry runs (VEVORO_DRY_COMMANDS) only log
// the programs that act on the machine (reboot, network script, updater,
// touch calibration); tools that only work on files below the root, such as
// unpacking the factory archive, still run.
enum class CommandScope { Machine, FilesBelowRoot };

// No time limit for a program: it may take as long as it needs (an update).
constexpr int NoTimeLimit = -1;

// Runs an external program with an argument list (never through a shell) and
// returns its exit code, or -1 when it could not be started. With a time
// limit, a program still running after timeLimitMs is ended, with every
// process it started, and -1 returned. Tests install a recorder in its place
// so nothing is rebooted or reconfigured for real.
using CommandRunner = std::function<int(const QString& program, const QStringList& arguments)>;
int runCommand(const QString& program, const QStringList& arguments = {},
               CommandScope scope = CommandScope::Machine, int timeLimitMs = NoTimeLimit);
void setCommandRunner(CommandRunner runner);   // an empty runner restores the default
void setDryCommands(bool dry);
// Whether the programs that act on the machine are only logged: dry commands
// without a runner in their place. A caller that asked for a restart then
// knows the console runs on.
bool machineCommandsAreDry();

// The hardware (MAC) address of the console's network interface "eth0": six
// bytes, or empty when the interface cannot be asked. Tests install a source
// in its place so the address does not depend on the machine they run on.
using MacSource = std::function<QByteArray()>;
QByteArray macAddress();
void setMacSource(MacSource source);   // an empty source restores the default

// Puts every setting back to its value from the environment (or the default).
void reset();

} // namespace Platform
