#include "widgets/virtualkeyboardqml.h"

#include "core/comcon_state.h"
#include "widgets/widgets_log.h"

#include <QDebug>
#include <QEventLoop>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>

VirtualKeyboardQml* VirtualKeyboardQml::virirtualKeyboard = nullptr;

namespace {

// Where an entry makes the bridge if none is made yet; GUI thread only.
QPointer<QWidget>& firstEntryParent()
{
    static QPointer<QWidget> parent;
    return parent;
}

// Front-panel keys are off for as long as an entry is open and on again on
// every way out of it.
class FrontPanelKeysOff {
public:
    FrontPanelKeysOff() { comCon::EN_KEY = false; }
    ~FrontPanelKeysOff() { comCon::EN_KEY = true; }
    FrontPanelKeysOff(const FrontPanelKeysOff&) = delete;
    FrontPanelKeysOff& operator=(const FrontPanelKeysOff&) = delete;
};

// The page is a Quick scene, drawn with OpenGL into the window it sits in.
// Where no OpenGL context can be made current (the offscreen platform, a
// display without OpenGL) the window would fail to compose at every update
// and say so each time; there the scene is drawn in software. Decided once,
// before the first scene exists.
void chooseSceneBackend()
{
    static const bool chosen = [] {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        const bool openGl = surface.isValid() && context.create() && context.makeCurrent(&surface);
        if (openGl) {
            context.doneCurrent();
        } else {
            qCInfo(lcWidgets) << "VirtualKeyboardQml: no OpenGL here, the keyboard page is drawn in software";
            QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        }
        return true;
    }();
    Q_UNUSED(chosen);
}

} // namespace

void VirtualKeyboardQml::selectInputMethod()
{
    qputenv("QT_IM_MODULE", QByteArrayLiteral("qtvirtualkeyboard"));
}

void VirtualKeyboardQml::init(QWidget* parent)
{
    if (virirtualKeyboard)
        virirtualKeyboard->setParent(parent);
    else
        virirtualKeyboard = new VirtualKeyboardQml(parent);
    virirtualKeyboard->hide();
}

void VirtualKeyboardQml::initOnFirstEntry(QWidget* parent)
{
    firstEntryParent() = parent;
}

QString VirtualKeyboardQml::SoftKeyboard(QString title, QString text, bool isPassword, int hints)
{
    const FrontPanelKeysOff keysOff;
    QString result = text;
    if (!virirtualKeyboard && firstEntryParent())
        init(firstEntryParent());
    VirtualKeyboardQml* bridge = virirtualKeyboard;
    if (!bridge || !bridge->m_quick->rootObject()) {
        qCWarning(lcWidgets) << "VirtualKeyboardQml::SoftKeyboard: no keyboard page";
        return QString();
    }
    if (isPassword)
        hints |= Qt::ImhHiddenText | Qt::ImhNoPredictiveText;

    bridge->init(comCon::SysData.language, isPassword, title, &result, hints);
    bridge->show();
    bridge->raise();
    QEventLoop loop;
    connect(bridge, &VirtualKeyboardQml::sigClose, &loop, &QEventLoop::quit);
    loop.exec();
    bridge->m_result = nullptr;
    return result;
}

VirtualKeyboardQml::VirtualKeyboardQml(QWidget* parent)
    : QWidget(parent), m_quick((chooseSceneBackend(), new QQuickWidget(this)))
{
    setObjectName(QStringLiteral("VirtualKeyboardQml"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(1280, 800);

    m_quick->rootContext()->setContextProperty(QStringLiteral("This"), this);
    m_quick->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_quick->setClearColor(QColor(0, 0, 0, 200));
    m_quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_quick->setSource(QUrl(QStringLiteral("qrc:/qml/qml/VirtualKeyboard.qml")));
    m_quick->setGeometry(0, 0, width(), height());
    m_quick->hide();
    if (!m_quick->errors().isEmpty())
        qCWarning(lcWidgets) << "VirtualKeyboardQml: the keyboard page did not load:" << m_quick->errors();
}

// The page goes first, while the bridge it calls is still whole.
VirtualKeyboardQml::~VirtualKeyboardQml()
{
    delete m_quick;
    if (virirtualKeyboard == this)
        virirtualKeyboard = nullptr;
}

void VirtualKeyboardQml::init(int language, bool isPassword, QString title, QString* result, int hints)
{
    m_result = result;
    m_quick->setFocus();
    QMetaObject::invokeMethod(m_quick->rootObject(), "init", Q_ARG(QVariant, language), Q_ARG(QVariant, hints),
                              Q_ARG(QVariant, result ? *result : QString()), Q_ARG(QVariant, title),
                              Q_ARG(QVariant, isPassword));
    m_quick->show();
}

void VirtualKeyboardQml::keyboadHide()
{
    comCon::sleep(50);
    m_quick->hide();
    hide();
    emit sigClose();
}

void VirtualKeyboardQml::setButtonText(QString text)
{
    if (m_result)
        *m_result = QLatin1String(kOkMarker) + text;
    emit sigClose();
}
