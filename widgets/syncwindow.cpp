/*
 * Lets the operator choose a peer for dual-machine sync. init() clears the view, broadcasts a
 * discovery request over the core UDP descriptor and sets the captions. updateView() fills the
 * address list, and an address comes from a double-click or the soft keyboard. comCon::EN_KEY is
 * cleared while the window is open and set again in leave(), which emits sigConnectServer only for
 * a confirmed, non-empty address.
 */
#include "widgets/syncwindow.h"

#include "ui_syncwindow.h"

#include "core/comcon_frames.h"
#include "core/comcon_state.h"
#include "core/ipv4_address.h"
#include "core/platform.h"
#include "core/ports.h"
#include "widgets/virtualkeyboardqml.h"
#include "widgets/widgets_log.h"

#include <QStringListModel>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

struct Texts {
    const char* title;
    const char* ok;
    const char* keyboardTitle;
};

const Texts kTexts[] = {
    {"Dual machine synchronous backup", "Confirm", " Change network"},
    {"双机同步备份", "确认", " 更改网络"},
    {"雙機同步備份", "確認", " 更改網絡"},
};

const Texts* textsOfLanguage()
{
    const int language = comCon::SysData.language;
    // Languages 0 to 2 index kTexts; any other language keeps the form's captions.
    return language >= 0 && language < 3 ? &kTexts[language] : nullptr;
}

// Only a host address is worth a connection request: a strict dotted
// address, and neither the "any" nor the broadcast address.
bool isHostAddress(const QString& text)
{
    const std::optional<quint32> address = comCon::parseIpv4(text);
    return address && *address != 0 && *address != 0xFFFFFFFFu;
}

} // namespace

SyncWindow::SyncWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::SyncWindow), m_addresses(new QStringListModel(this))
{
    ui->setupUi(this);
    ui->listView->setModel(m_addresses);
    ui->listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

SyncWindow::~SyncWindow()
{
    delete ui;
}

void SyncWindow::init()
{
    comCon::EN_KEY = false;
    // Clears the previous visit's list and address before the port check, so an early return still
    // shows an empty window.
    m_addresses->setStringList({});
    ui->toolButton_IP->setText(QString());
    const int port = comCon::portDescriptor(CorePort::NetUdp);
    // Without a UDP descriptor there is no request and no caption update.
    if (port < 0)
        return;
    sendDiscoveryRequest(port);
    if (const Texts* texts = textsOfLanguage()) {
        ui->label_title->setText(QString::fromUtf8(texts->title));
        ui->toolButton_OK->setText(QString::fromUtf8(texts->ok));
    }
}

void SyncWindow::sendDiscoveryRequest(int socket)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(Platform::udpPort());
    // An unparsable broadcast address abandons the request, so no list arrives.
    if (::inet_pton(AF_INET, Platform::broadcastAddress().toLatin1().constData(), &target.sin_addr) != 1) {
        qCWarning(lcWidgets) << "set socket error..." << "bad broadcast address" << Platform::broadcastAddress();
        return;
    }
    const QByteArray request = comCon::discoveryRequest();
    const ssize_t sent = ::sendto(socket, request.constData(), size_t(request.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0)
        qCWarning(lcWidgets) << "set socket error..." << std::strerror(errno);
    else
        qCDebug(lcWidgets) << "ok ";
}

void SyncWindow::updateView(QStringList list)
{
    // Each reply list replaces the shown addresses wholesale.
    m_addresses->setStringList(list);
}

void SyncWindow::on_listView_doubleClicked(QModelIndex index)
{
    if (index.isValid())
        ui->toolButton_IP->setText(index.data().toString());
}

void SyncWindow::on_toolButton_IP_clicked()
{
    const Texts* texts = textsOfLanguage();
    QString result;
    {
        const PagesInputClosed pagesClosed;
        result = VirtualKeyboardQml::SoftKeyboard(texts ? QString::fromUtf8(texts->keyboardTitle) : QString(),
                                                  ui->toolButton_IP->text(), false, 0);
    }
    const QLatin1String marker(VirtualKeyboardQml::kOkMarker);
    // No marker in the keyboard's result means it was cancelled, and the shown address is kept.
    if (!result.contains(marker))
        return;
    const QString typed = result.mid(result.indexOf(marker) + marker.size()).trimmed();
    if (isHostAddress(typed))
        ui->toolButton_IP->setText(typed);
    else
        qCDebug(lcWidgets) << "SyncWindow: not a host address, kept the previous one:" << typed;
}

void SyncWindow::on_toolButton_OK_clicked()
{
    leave(true);
}

void SyncWindow::leave(bool connect)
{
    // Set on every exit, including a veil tap, so the flag cleared in init() never stays cleared
    // once the window closes.
    comCon::EN_KEY = true;
    hide();
    const QString address = ui->toolButton_IP->text();
    if (connect && !address.isEmpty())
        emit sigConnectServer(address);
}

bool SyncWindow::event(QEvent* event)
{
    if (!VeilTap::isMouseGesture(event))
        return QWidget::event(event);
    // Every mouse gesture is consumed here, but only a tap on the veil closes the window, and it
    // never connects.
    if (m_veilTap.isTapOnVeil(this, event))
        leave(false);
    return true;
}

void SyncWindow::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
