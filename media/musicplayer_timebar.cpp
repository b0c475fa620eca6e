// Seeking on the player page's time bar: dragging near the handle, one-second
// steps by presses beside the slider, the time tool tip.

#include "media/musicplayer.h"

#include "ui_musicplayer.h"

#include "core/comcon_tables.h"
#include "mediaengine/soundcardctl.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The playState values that count as running; isRunning accepts only these two.
constexpr int kTimebarPaused = 0;
constexpr int kTimebarPlaying = 1;
// Every tip is centred on this row of the page; only its x follows the touch.
constexpr int kTipY = 610;
// tipTimer is restarted with this on each ToolTipText call.
constexpr int kTipMs = 2000;
constexpr int kStepMs = 1000;
// A press this far from the handle grabs nothing.
constexpr double kGrabReach = 50;
// Step presses pending (seekTarget), and nothing grabbed.
constexpr int kStepPending = -2;
// Moves act only while seekTarget is zero or more, which means a grabbed slider value; both
// negative states make them do nothing.
constexpr int kNoTarget = -1;

bool isRunning()
{
    const int state = comCon::Mp3Data.playState;
    return state == kTimebarPaused || state == kTimebarPlaying;
}

} // namespace

// Takes every press, move and release on widget_time and returns true, so they reach no other
// handler. Its other events return false, and events of other objects go to QWidget's filter. The
// tip point pairs the global x of the touch with kTipY.
bool MusicPlayer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != ui->widget_time)
        return QWidget::eventFilter(watched, event);
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = qRound(mouse->localPos().x());
    const QPoint atTouch(mouse->globalPos().x(), kTipY);
    if (type == QEvent::MouseButtonPress)
        timeBarPress(x, atTouch);
    else if (type == QEvent::MouseMove)
        timeBarMove(x, atTouch);
    else
        timeBarRelease(atTouch);
    return true;
}

void MusicPlayer::timeBarPress(int x, QPoint atTouch)
{
    const QSlider* bar = ui->horizontalSlider_CTime;
    // A file of unknown length cannot be sought.
    if (!isRunning() || bar->maximum() <= 0)
        return;
    seekDragged = false;
    seekTarget = bar->value();
    // Pixels per slider unit: a slider 400 wide with maximum 200 gives 2.0. The maximum check
    // above keeps this from dividing by zero.
    seekScale = double(float(bar->width()) / float(bar->maximum()));
    seekLeft = bar->x();
    seekRight = bar->x() + bar->width();
    // Step presses made while jumpTimer still runs keep the first base, so their offsets add up:
    // three forward presses from value 30 show, and later seek, 33.
    if (!jumpTimer->isActive())
        jumpBase = seekTarget;
    const QPoint atSlider(seekLeft, kTipY);
    // A press between label_time's left edge and the slider steps back, and one at or past the
    // slider's right end steps forward. Both only mark seekTarget as pending; the seek happens
    // later.
    if (x >= ui->label_time->x() && x <= seekLeft) {
        seekTarget = kStepPending;
        --jumpOffset;
        ToolTipText(atSlider, dataTotime(std::max(0, jumpBase + jumpOffset)));
    } else if (x >= seekRight) {
        seekTarget = kStepPending;
        ++jumpOffset;
        ToolTipText(atSlider, dataTotime(std::max(0, jumpBase + jumpOffset)));
    } else {
        // Pixel distance from the handle. With seekLeft 100, value 30 and scale 2, the handle sits
        // at x 160, so a press at 180 gives 20 and grabs, while one at 220 gives 60 and is
        // ignored.
        const double distance = (x - seekLeft) - seekTarget * seekScale;
        if (std::fabs(distance) >= kGrabReach) {
            seekTarget = kNoTarget;
            return;
        }
        // Kept so a drag moves the handle by the finger's travel instead of snapping it under the
        // finger.
        seekGrab = distance;
        ToolTipText(atTouch, dataTotime(seekTarget));
    }
}

void MusicPlayer::timeBarMove(int x, QPoint atTouch)
{
    // Any move, grabbed or not, stops a pending step jump.
    jumpTimer->stop();
    if (seekTarget < 0 || seekScale <= 0)
        return;
    seekDragged = true;
    // Clamps x to the slider, so along runs from 0 to the slider's width.
    const int along = x < seekLeft ? 0 : std::min(x, seekRight) - seekLeft;
    // Continuing the example: a move to 180 gives along 80, minus seekGrab 20 is 60, and divided
    // by 2 is value 30. The int cast truncates toward zero.
    const int target = int(int(along - seekGrab) / seekScale);
    seekTarget = std::max(0, target);
    ToolTipText(atTouch, dataTotime(seekTarget));
}

void MusicPlayer::timeBarRelease(QPoint atTouch)
{
    if (!isRunning()) {
        seekTarget = kNoTarget;
    } else if (seekDragged && seekTarget >= 0) {
        ToolTipText(atTouch, dataTotime(seekTarget));
        // Only a drag seeks; a grab released without moving changes nothing here.
        soundCard->seek(seekTarget);
        seekTarget = kNoTarget;
    } else if (!seekDragged && seekTarget == kStepPending) {
        ToolTipText(QPoint(seekLeft, kTipY), dataTotime(std::max(0, jumpBase + jumpOffset)));
        // Each step release restarts jumpTimer, so the jump waits kStepMs after the last press.
        jumpTimer->start(kStepMs);
    }
}

void MusicPlayer::onPlayJump()
{
    if (!isRunning())
        return;
    // A negative sum is clamped to 0. Zeroing jumpOffset lets the next press count from a new
    // base.
    soundCard->seek(std::max(0, jumpBase + jumpOffset));
    jumpOffset = 0;
}

void MusicPlayer::ToolTipText(QPoint point, const QString& text)
{
    // The label is created on the first tip and reused; as a child of the page, it is deleted with
    // it.
    if (!tipLabel) {
        tipLabel = new QLabel(this);
        tipLabel->setFont(ui->label_time->font());
        tipLabel->setAlignment(Qt::AlignCenter);
        tipLabel->resize(100, 40);
        tipLabel->setStyleSheet(QStringLiteral("border: 1px solid rgb(170, 190, 230);"
                                               "                               border-radius:3px;"
                                               "                                color: rgb(255,255,255);"
                                               "                               background-color: rgba(103, 194, 255,200);"));
    }
    tipLabel->show();
    tipLabel->raise();
    // Centres the 100 by 40 label on point by moving its top-left corner 49 left and 19 up.
    tipLabel->move(point - QPoint((tipLabel->width() - 1) / 2, (tipLabel->height() - 1) / 2));
    tipLabel->setText(text);
    tipTimer->start(kTipMs);
}

void MusicPlayer::onTimerHide()
{
    // Before any tip exists, this does nothing.
    if (tipLabel)
        tipLabel->hide();
}
