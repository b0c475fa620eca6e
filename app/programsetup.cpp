/*
 * Applies the program-wide settings to the application object in one sequence: log rules, blank
 * cursor, queued message types, UTF-8 locale codec, then style sheet and application font.
 */
#include "app/programsetup.h"

#include "core/core_log.h"
#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/applicationlook.h"

#include <QApplication>
#include <QCursor>
#include <QTextCodec>

void setUpProgram(QApplication& app)
{
    useProgramLogRules();
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    registerMessageTypes();
    registerDeviceMessageTypes();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
    app.setStyleSheet(QString::fromLatin1(ApplicationLook::StyleSheet));
    QApplication::setFont(ApplicationLook::font());
}
