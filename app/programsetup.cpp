#include "app/programsetup.h"

#include "core/metatypes.h"
#include "devices/audio/device_metatypes.h"
#include "widgets/applicationlook.h"

#include <QApplication>
#include <QCursor>
#include <QLoggingCategory>
#include <QTextCodec>

void setUpProgram(QApplication& app)
{
    // A run logs information, warnings and errors. The debug lines (each
    // control message on its way, each frame) would bury them; rules given in
    // QT_LOGGING_RULES come after these, so "vevoro.*.debug=true" there turns
    // them on again.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    registerMessageTypes();
    registerDeviceMessageTypes();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
    app.setStyleSheet(QString::fromLatin1(ApplicationLook::StyleSheet));
    QApplication::setFont(ApplicationLook::font());
}
