#include "touch.h"

#include "gallery.h"

#include "core/comcon_state.h"
#include "widgets/applicationlook.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

namespace gallery {

QString folder()
{
    static QTemporaryDir scratch;
    const QString named = qEnvironmentVariable("VEVORO_GALLERY_DIR");
    if (named.isEmpty())
        return scratch.path();
    QDir().mkpath(named);
    return named;
}

bool shoot(QWidget* widget, const QString& name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget->window()))
        return false;
    // Drawn with the console's application style and font, not the test
    // platform's defaults. Restyling a whole window is slow, so the look is
    // set once, at a program's first picture, and stays: the pictures come
    // last in a test program.
    static bool consoleLook = false;
    if (!consoleLook) {
        consoleLook = true;
        qApp->setStyleSheet(QString::fromLatin1(ApplicationLook::StyleSheet));
        QApplication::setFont(ApplicationLook::font());
        // The offscreen platform gives some kinds of widget a font of their
        // own; the console's platform gives none.
        for (const char* kind : {"QLabel", "QAbstractItemView", "QListView", "QHeaderView", "QPushButton",
                                 "QToolButton", "QCheckBox", "QRadioButton", "QMessageBox", "QMenu"})
            QApplication::setFont(ApplicationLook::font(), kind);
    }
    QCoreApplication::processEvents();
    const QString file = QDir(folder()).filePath(name + QStringLiteral(".png"));
    qInfo("%s", qPrintable(file));
    return widget->grab().save(file);
}

bool shootInLanguages(QWidget* widget, const QString& name, const std::function<void()>& applyLanguage)
{
    static const char* const suffixes[] = {"_english", "_simplified", "_traditional"};
    const qint32 before = comCon::SysData.language;
    bool written = true;
    for (int language = 0; language < 3; ++language) {
        comCon::SysData.language = language;
        if (applyLanguage)
            applyLanguage();
        written = shoot(widget, name + QLatin1String(suffixes[language])) && written;
    }
    comCon::SysData.language = before;
    if (applyLanguage)
        applyLanguage();
    return written;
}

} // namespace gallery
