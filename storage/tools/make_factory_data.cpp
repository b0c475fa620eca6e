// Writes the console's factory state as the archive "/Data/Data.tar.gz" holds
// it: the scene and settings files of a console fresh from the factory at the
// top, the factory effect presets under "Fx/". The console unpacks it into
// "/Data/DEFAULTS" whenever the factory copies are missing.
//
//   make_factory_data <archive path>
//
// The files come from the real writers: a factory-default image (every
// channel reset, then the start-up defaults), and for every settings file the
// state its loader gives when the file is missing.

#include "core/comcon_state.h"
#include "core/core_log.h"
#include "core/platform.h"
#include "core/runtime_defaults.h"
#include "storage/channel_operations.h"
#include "storage/comcon_storage.h"
#include "storage/effect_presets.h"
#include "storage/settings_files.h"
#include "storage/setup_files.h"
#include "storage/state_saving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int ALL_AREAS = 0xFFF;

void resetEveryChannel()
{
    for (unsigned char type : {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX, CHANNEL_AUX, CHANNEL_MAIN,
                               CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX}) {
        for (int n = 0; n < comCon::channelCount(type); ++n)
            comCon::CH_Clear(unionCH(type, static_cast<unsigned char>(n)));
    }
}

bool writeFactoryFiles()
{
    resetEveryChannel();
    comCon::applyRuntimeDefaults();
    // The current state directory exists and is empty: every loader falls
    // back to its factory settings (its debug line reports the missing file).
    comCon::readFileDataInit();

    // The periodic save of every area ends with the save flag "7f".
    // The factory presets come from effect return 1 as reset.
    return comCon::Save_ModeEq(0) && comCon::CustomKeySave() && comCon::saveCurrentState(ALL_AREAS) == 0
           && !comCon::SaveFactoryPresets(19);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    useProgramLogRules();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <archive path>\n", argv[0]);
        return 2;
    }
    const QString archive = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir stage;
    if (!stage.isValid()) {
        std::fprintf(stderr, "make_factory_data: no temporary directory\n");
        return 1;
    }
    Platform::setRoot(stage.path());
    const QString current = Platform::path(QStringLiteral("/Data/START"));
    QDir().mkpath(current);

    std::vector<unsigned char> image(comCon::IMAGE_SIZE);
    comCon::UserData = image.data();
    if (!writeFactoryFiles()) {
        std::fprintf(stderr, "make_factory_data: the factory files could not be written\n");
        return 1;
    }

    QProcess tar;
    tar.setProcessChannelMode(QProcess::ForwardedChannels);
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"), current, QStringLiteral("."),
                                      QStringLiteral("-C"), Platform::path(QStringLiteral("/Data")), QStringLiteral("Fx")});
    if (!tar.waitForFinished(-1) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        std::fprintf(stderr, "make_factory_data: tar failed\n");
        return 1;
    }
    return 0;
}
