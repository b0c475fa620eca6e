#include "touch.h"

#include "pageharness.h"
#include "mixer_snapshot.h"
#include "quiet_logs.h"

#include "widgets/messagebox.h"
#include "widgets/pageedits.h"
#include "widgets/popupview.h"
#include "widgets/promptbox.h"
#include "widgets/virtualkeyboardqml.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <climits>

namespace page {

FakeEcho::~FakeEcho()
{
    // Held messages would otherwise leave their keys pending in the gate after the page under test
    // is gone.
    clear();
}

void FakeEcho::echo(const MessageCtl& msg)
{
    // The key leaves the gate first, so the page no longer sees it pending while it handles the
    // echo.
    comCon::removeMsg(msg);
    m_handle(msg);
}

void FakeEcho::deliver()
{
    // Echoing can make the page announce again, and in Held mode those messages append to m_held.
    // Working from a copy keeps the loop off the list being changed, and the new messages wait for
    // the next deliver().
    const QList<MessageCtl> held = m_held;
    m_held.clear();
    for (const MessageCtl& msg : held)
        echo(msg);
}

void FakeEcho::clear()
{
    for (const MessageCtl& msg : qAsConst(m_held))
        comCon::removeMsg(msg);
    m_held.clear();
    sent.clear();
    origins.clear();
}

ModalAnswer::ModalAnswer(std::function<bool()> tryAnswer)
{
    // A zero interval fires whenever the event loop is idle, including the nested loop a modal
    // exec runs, so the answer comes while the dialog blocks.
    m_poll.setInterval(0);
    connect(&m_poll, &QTimer::timeout, this, [this, tryAnswer] {
        // Polling stops after the first success, so each object answers once.
        if (tryAnswer()) {
            m_answered = true;
            m_poll.stop();
        }
    });
    m_poll.start();
}

ModalAnswer::~ModalAnswer() = default;

namespace {

template <class Dialog>
Dialog* shownDialog()
{
    // Returns the first visible dialog of that type found. When none is up yet, the caller reports
    // false and the poll tries again.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QQuickItem* keyboardItem(const char* name)
{
    VirtualKeyboardQml* bridge = VirtualKeyboardQml::virirtualKeyboard;
    // Null while the bridge is missing or hidden or its QML root is not loaded; answerKeyboard
    // then returns false and is retried.
    if (!bridge || !bridge->isVisible() || !bridge->quickWidget()->rootObject())
        return nullptr;
    return bridge->quickWidget()->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

// Answers the keyboard once it is up: `text` typed when given, then OK or
// Cancel pressed through the page's own buttons.
bool answerKeyboard(const QString* text, bool ok, QString* shown, QString* title)
{
    QQuickItem* field = keyboardItem("text");
    QQuickItem* button = keyboardItem(ok ? "ok" : "cancel");
    if (!field || !button)
        return false;
    if (shown)
        *shown = field->property("text").toString();
    if (title)
        *title = keyboardItem("label")->property("text").toString();
    if (text)
        field->setProperty("text", *text);
    // Emits the QML button's clicked signal, as a tap on it would.
    QMetaObject::invokeMethod(button, "clicked");
    return true;
}

} // namespace

std::unique_ptr<ModalAnswer> ModalAnswer::messageBox(bool yes, QString* question)
{
    return std::make_unique<ModalAnswer>([yes, question] {
        MessageBox* box = shownDialog<MessageBox>();
        if (!box)
            return false;
        // The question is read before the click, while the box still shows it. The pointer must
        // outlive this answer.
        if (question)
            *question = box->findChild<QTextBrowser*>(QStringLiteral("show_data"))->toPlainText().trimmed();
        box->findChild<QToolButton*>(yes ? QStringLiteral("toolButton_YES") : QStringLiteral("toolButton_NO"))->click();
        return true;
    });
}

std::unique_ptr<ModalAnswer> ModalAnswer::keyboardOk(const QString& text, QString* shown, QString* title)
{
    // The text is captured by value, so the caller's string may go before the keyboard opens.
    return std::make_unique<ModalAnswer>([text, shown, title] { return answerKeyboard(&text, true, shown, title); });
}

std::unique_ptr<ModalAnswer> ModalAnswer::keyboardCancel(QString* shown)
{
    return std::make_unique<ModalAnswer>([shown] { return answerKeyboard(nullptr, false, shown, nullptr); });
}

bool pickPopupRow(int row)
{
    QListView* list = PopupView::listView;
    if (!PopupView::popupView || !PopupView::popupView->isVisible() || !list || !list->isVisible()
        || !list->model() || row < 0 || row >= list->model()->rowCount())
        return false;
    // Scrolling first puts the row inside the viewport, so its visual rectangle is where the tap
    // lands.
    list->scrollTo(list->model()->index(row, 0));
    touch::tap(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    return true;
}

QString takePrompt()
{
    promptBox* box = promptBox::box;
    if (!box || !box->isVisible())
        return QString();
    // The text is read before delete; deleting closes the prompt at once instead of waiting for
    // its timer.
    const QString text = box->findChild<QLabel*>(QStringLiteral("label"))->text();
    delete box;
    return text;
}

NoticesHeldUp::NoticesHeldUp()
{
    // Installed on the application, so it sees timer events of every object, including prompts
    // created later.
    QCoreApplication::instance()->installEventFilter(this);
}

NoticesHeldUp::~NoticesHeldUp()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool NoticesHeldUp::eventFilter(QObject* watched, QEvent* event)
{
    // True swallows the event. Only Timer events of an object named closeTimer whose parent is a
    // promptBox are held, and only while m_holding is set.
    return m_holding && event->type() == QEvent::Timer && qobject_cast<promptBox*>(watched->parent())
           && watched->objectName() == QLatin1String("closeTimer");
}

namespace {

MessageCtl hostile(int ctl, unionCH ch, qint32 value, unionCH ch2, const QList<unionCH>& list = {})
{
    // The page's own message builder fills in kind and channels; value and list are then
    // overwritten with the hostile ones.
    MessageCtl msg = PageEdit::message(ctl, ch, ch2);
    msg.value = value;
    msg.list = list;
    return msg;
}

bool selectsAChannel(int ctl)
{
    return ctl == CTL_SELECT_CH;
}

} // namespace

QVector<MessageCtl> hostileEchoes(unionCH shown)
{
    static const qint32 values[] = {-1, -2, 31, 255, 100000, INT_MIN, INT_MAX};
    static const unionCH seconds[] = {unionCH(), unionCH(CHANNEL_MATRIX, 200), unionCH(CHANNEL_SLAVE_A_AUX, 99),
                                      unionCH(CHANNEL_FX, 9), unionCH(250, 250)};
    static const QList<unionCH> strays{unionCH(CHANNEL_FX, 200), unionCH(CHANNEL_AUX, 200), unionCH(),
                                       unionCH(250, 3)};
    // Unlike the static tables, this depends on `shown`: its type with number 200 lies beyond that
    // type's records.
    const unionCH noRecord[] = {unionCH(), unionCH(shown.type, 200), unionCH(99, 0), unionCH(CHANNEL_MAIN, 5)};

    QVector<MessageCtl> forShown;
    QVector<MessageCtl> forStrays;
    QVector<MessageCtl> selecting;
    // Per kind, the shown part gets 7 values times 5 second channels plus 2 list messages, 37 in
    // all, and forStrays gets 4 channels times 2, 8. Over 128 kinds that is 4736 plus 1024, 5760
    // messages.
    for (int ctl = 0; ctl < 128; ++ctl) {
        QVector<MessageCtl>& shownPart = selectsAChannel(ctl) ? selecting : forShown;
        for (qint32 value : values) {
            for (const unionCH& second : seconds)
                shownPart.append(hostile(ctl, shown, value, second));
        }
        shownPart.append(hostile(ctl, shown, 0, unionCH(CHANNEL_FX, 200), strays));
        shownPart.append(hostile(ctl, shown, -1, unionCH(CHANNEL_AUX, 200), strays));
        for (const unionCH& stray : noRecord) {
            forStrays.append(hostile(ctl, stray, -1, unionCH()));
            forStrays.append(hostile(ctl, stray, INT_MAX, unionCH(CHANNEL_MATRIX, 200), strays));
        }
    }
    // The page keeps showing `shown` through the first part; selecting a
    // channel without a record comes after everything else.
    QVector<MessageCtl> all = forShown + selecting;
    // Two passes keep kind order within each group while moving the selecting kinds to the very
    // end.
    for (const MessageCtl& msg : qAsConst(forStrays)) {
        if (!selectsAChannel(msg.CTL))
            all.append(msg);
    }
    for (const MessageCtl& msg : qAsConst(forStrays)) {
        if (selectsAChannel(msg.CTL))
            all.append(msg);
    }
    return all;
}

bool hostileEchoesChangeNothing(unionCH shown, const std::function<void(const MessageCtl&)>& handle)
{
    const MixerSnapshot before = MixerSnapshot::take();
    {
        // Logging is quiet only while the messages run; the warnings below are printed whatever
        // the filter.
        const QuietConsoleDebugLogs quiet;
        for (const MessageCtl& msg : hostileEchoes(shown))
            handle(msg);
    }
    const MixerSnapshot after = MixerSnapshot::take();
    const int changed = before.firstImageDifference(after);
    if (changed >= 0)
        qWarning("hostile echoes changed image byte %d", changed);
    if (after.links != before.links)
        qWarning("hostile echoes changed the link groups");
    // Only the image and the link groups decide the result; the colours, names and modes in the
    // snapshots are not compared here.
    return changed < 0 && after.links == before.links;
}

} // namespace page
