/*
 * Keeps one talk-back level dialog behind a static pointer: showDialog() builds it on first use
 * and feeds it levels, each setVol() restarts a single-shot one-second hide timer, and the timeout
 * or a press hides it.
 */
#include "widgets/talkbackvoldialog.h"

#include "ui_talkbackvoldialog.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "widgets/popupveil.h"

#include <QTimer>

TalkbackVolDialog* TalkbackVolDialog::talDialog = nullptr;

namespace {

constexpr int kShownForMs = 1000;
constexpr int kWordVolume = 25;

} // namespace

void TalkbackVolDialog::showDialog(int vol)
{
    if (!talDialog)
        talDialog = new TalkbackVolDialog(comCon::BaseWindows);
    talDialog->setVol(vol);
    // A dialog already on screen only gets its new level and a fresh countdown.
    if (talDialog->isHidden())
        talDialog->show();
}

TalkbackVolDialog::TalkbackVolDialog(QWidget* parent)
    : QWidget(parent), ui(new Ui::TalkbackVolDialog), m_hideTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowStaysOnTopHint);
    // A read-out only: the finger never moves this bar.
    ui->verticalSlider_Talkback_Val->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hideTimer->setObjectName(QStringLiteral("hideTimer"));
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &TalkbackVolDialog::onTimeout);
}

TalkbackVolDialog::~TalkbackVolDialog()
{
    // Cleared only when the pointer is this dialog, so the next showDialog() builds a new one
    // rather than reaching a deleted one.
    if (talDialog == this)
        talDialog = nullptr;
    delete ui;
}

void TalkbackVolDialog::setVol(int vol)
{
    const int language = comCon::SysData.language;
    // Only language values 0 to 2 rewrite the caption; any other value keeps the text it had.
    if (language >= 0 && language <= 2)
        ui->label_Talkback->setText(comCon::set_text(kWordVolume));
    ui->label_Talkback_Val->setText(QString_Vol(vol));
    ui->verticalSlider_Talkback_Val->setValue(vol);
    m_hideTimer->start(kShownForMs);
}

void TalkbackVolDialog::onTimeout()
{
    m_hideTimer->stop();
    hide();
}

void TalkbackVolDialog::mousePressEvent(QMouseEvent*)
{
    hide();
}

void TalkbackVolDialog::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
