#include "mixview/levelwindows.h"

#include "ui_levelwindows.h"

#include "core/comcon_image_access.h"
#include "core/comcon_meters.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "mixview/mixview_log.h"
#include "widgets/dlevelbarview.h"
#include "widgets/meterscale.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/pagestyles.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Words of the shared text table the captions are made of.
constexpr int kWordCH = 0;
constexpr int kWordST = 2;
constexpr int kWordFX = 5;
constexpr int kWordAUX = 6;
constexpr int kWordMAIN = 24;
constexpr int kNoWord = -1;   // the digital input's caption is the page's own

constexpr int kDigital = 16;

// Where strips sit inside their group box: captions are 60 x 20 with the bar
// centred below; the second row of a box starts 75 pixels lower.
constexpr int kCaptionWidth = 60;
constexpr int kCaptionHeight = 20;
constexpr int kRowOneTop = 20;
constexpr int kRowTwoTop = 95;
constexpr int kBarGap = 21;   // caption top to bar top
constexpr int kBarHeight = 50;
constexpr int kMonoWidth = 12;
constexpr int kStereoWidth = 20;

// Meter settings shared by every bar.
constexpr int kGreenUpTo = 70;    // 0 dB
constexpr int kYellowUpTo = 90;
constexpr unsigned char kUnlitAlpha = 120;
constexpr unsigned kSegment = 2;
constexpr unsigned kSegmentGap = 1;
constexpr double kSilent = -100;

enum class Box { Input, Fx, Output, ExpandA, ExpandB };

// A run of strips of one row of one box, in ChannelIndex order. Names with
// "%1" are numbered from 1 along the run.
struct StripRun {
    int first;
    int count;
    Box box;
    int row;               // 1 or 2
    int x;                 // caption left of the run's first strip
    int step;              // caption to caption
    const char* barName;
    const char* captionName;
    int word;
    int number;            // the number after the word for the run's first strip; 0 for none
    bool stereo;
};

// The page's whole vocabulary: which channel each strip shows, where, under
// which object names and with which caption.
const StripRun kRuns[] = {
    {0, 16, Box::Input, 1, 5, 64, "CH%1", "CH%1", kWordCH, 1, false},
    {16, 1, Box::Input, 1, 5 + 16 * 64, 64, "DIG", "DIG", kNoWord, 0, true},
    {17, 1, Box::Input, 1, 5 + 17 * 64, 64, "ST1", "ST1", kWordST, 1, true},
    {18, 1, Box::Input, 2, 5, 64, "ST2", "ST2", kWordST, 2, true},
    {19, 2, Box::Fx, 1, 5, 64, "EFF%1", "FX%1", kWordFX, 1, true},
    {21, 12, Box::Output, 1, 5, 68, "OUT%1", "AUX%1", kWordAUX, 1, false},
    {33, 1, Box::Output, 1, 822, 68, "MIAN", "MAIN", kWordMAIN, 0, true},
    {34, 16, Box::ExpandA, 1, 5, 64, "EXA_CH%1", "EXA_CH%1", kWordCH, 1, false},
    {50, 8, Box::ExpandA, 2, 5, 64, "EXA_AUX%1", "EXA_AUX%1", kWordAUX, 1, false},
    {58, 16, Box::ExpandB, 1, 5, 64, "EXB_CH%1", "EXB_CH%1", kWordCH, 1, false},
    {74, 8, Box::ExpandB, 2, 5, 64, "EXB_AUX%1", "EXB_AUX%1", kWordAUX, 1, false},
};

QString numberedName(const char* prefix, const char* name, int place)
{
    QString text = QLatin1String(prefix) + QLatin1String(name);
    return text.contains(QLatin1String("%1")) ? text.arg(place + 1) : text;
}

} // namespace

// One touch row of a group box: the strip of column 0 and how many columns
// the row has; a whole row stands for its first strip wherever it is touched.
struct LevelWindows::HitRow {
    int first;
    int columns;
    bool wholeRow;
};

// The touch grid of a group box. Columns are a fixed fraction of a box's
// width (the input box's for the expansion boxes); presses at y of
// kRowTwoTop and below use the lower row. A release selects the marked strip
// when it lies in the box's release range.
struct LevelWindows::HitBox {
    QGroupBox* box;
    QGroupBox* widthFrom;
    int divisions;
    HitRow upper;
    HitRow lower;
    int releaseFirst;
    int releaseLast;
};

LevelWindows::LevelWindows(QWidget* parent)
    : QWidget(parent), ui(new Ui::LevelWindows), m_marks(PageStyle::CaptionPlain, PageStyle::CaptionMarked)
{
    ui->setupUi(this);
    buildStrips();

    // The expansion-B box also releases a marked expansion-A strip: both
    // units' strips share one range there.
    m_hitBoxes = {
        {ui->groupBox_Input, ui->groupBox_Input, 18, {0, 18, false}, {18, 1, true}, 0, 18},
        {ui->groupBox_FX, ui->groupBox_FX, 2, {19, 2, false}, {19, 2, false}, 19, 20},
        {ui->groupBox_Output, ui->groupBox_Output, 14, {21, 13, false}, {21, 13, false}, 21, 33},
        {ui->groupBox_EXA, ui->groupBox_Input, 18, {34, 16, false}, {50, 8, false}, 34, 57},
        {ui->groupBox_EXB, ui->groupBox_Input, 18, {58, 16, false}, {74, 8, false}, 34, 81},
    };
    for (const HitBox& hit : qAsConst(m_hitBoxes))
        hit.box->installEventFilter(this);

    Default();
    SetText();
    hideExpand();
}

LevelWindows::~LevelWindows()
{
    delete ui;
}

void LevelWindows::buildStrips()
{
    m_captions.resize(kStrips);
    m_bars.resize(kStrips);
    m_stereo.resize(kStrips);
    QGroupBox* const boxes[] = {ui->groupBox_Input, ui->groupBox_FX, ui->groupBox_Output, ui->groupBox_EXA,
                                ui->groupBox_EXB};
    QFont captionFont = font();
    captionFont.setPointSize(5);
    // Every box shows the panel's colour, which the form's style sheet sets.
    ui->groupBox_Input->ensurePolished();
    const QColor backdrop = ui->groupBox_Input->palette().color(ui->groupBox_Input->backgroundRole());
    for (const StripRun& run : kRuns) {
        QGroupBox* box = boxes[int(run.box)];
        const int top = run.row == 1 ? kRowOneTop : kRowTwoTop;
        for (int place = 0; place < run.count; ++place) {
            const int ch = run.first + place;
            const int x = run.x + place * run.step;

            auto* caption = new QLabel(box);
            caption->setObjectName(numberedName("label_", run.captionName, place));
            caption->setGeometry(x, top, kCaptionWidth, kCaptionHeight);
            caption->setFont(captionFont);
            caption->setAlignment(Qt::AlignCenter);

            const int width = run.stereo ? kStereoWidth : kMonoWidth;
            auto* bar = new DLevelBarView(box);
            bar->setObjectName(numberedName("widget_level_", run.barName, place));
            // 82 bars changing every 5 ms: none may make its box repaint.
            bar->setOpaqueBackground(backdrop);
            bar->setGeometry(x + (kCaptionWidth - width) / 2, top + kBarGap, width, kBarHeight);

            m_captions[ch] = caption;
            m_marks.add(ch, caption);
            m_bars[ch] = bar;
            m_stereo[ch] = run.stereo;
        }
    }
}

DLevelBarView* LevelWindows::bar(int ch) const
{
    return ch >= 0 && ch < kStrips ? m_bars.at(ch) : nullptr;
}

QLabel* LevelWindows::caption(int ch) const
{
    return ch >= 0 && ch < kStrips ? m_captions.at(ch) : nullptr;
}

void LevelWindows::Default()
{
    for (int ch = 0; ch < kStrips; ++ch) {
        DLevelBarView* meter = m_bars.at(ch);
        meter->setDistributionColor(kGreenUpTo, kYellowUpTo);
        meter->setBarTransparent(kUnlitAlpha);
        setConsoleMeterScale(meter);
        meter->setBarSize(kSegment);
        meter->setBarSpace(kSegmentGap);
        if (m_stereo.at(ch)) {
            meter->setValue(kSilent, kSilent);
            meter->setDrawR(true);
        } else {
            meter->setValue(kSilent, 0);
        }
    }
}

void LevelWindows::updateLevel()
{
    // The level worker writes these in its own thread; each value is read
    // once, and left and right may come from different blocks for a tick.
    for (int ch = 0; ch < kStrips; ++ch) {
        const LevelPair& level = comCon::AllLevel[ch];
        const double right = m_stereo.at(ch) ? double(qint32(level.right)) : 0.0;
        m_bars.at(ch)->setValue(double(qint32(level.left)), right);
    }
}

void LevelWindows::SetText()
{
    const QVector<PageCaption> captions{
        {ui->label, QStringLiteral("  Level signals"), QStringLiteral("  电平信号"), QStringLiteral("  電平")},
        {ui->groupBox_Input, QStringLiteral("INPUT"), QStringLiteral("输入通道"), QStringLiteral("輸入通道")},
        {ui->groupBox_FX, QStringLiteral("FX"), QStringLiteral("效果通道"), QStringLiteral("效果通道")},
        {ui->groupBox_Output, QStringLiteral("OUTPUT"), QStringLiteral("输出通道"), QStringLiteral("輸出通道")},
        {ui->groupBox_EXA, QStringLiteral("Expand A"), QStringLiteral("接口箱A"), QStringLiteral("接口箱A")},
        {ui->groupBox_EXB, QStringLiteral("Expand B"), QStringLiteral("接口箱B"), QStringLiteral("接口箱B")},
        {caption(kDigital), QStringLiteral("USB"), QStringLiteral("数字"), QStringLiteral("數字")},
    };
    PageCaptions::write(captions, comCon::SysData.language);
    // The other captions are words of the shared table (empty in a language
    // it does not have) and numbers.
    for (const StripRun& run : kRuns) {
        if (run.word == kNoWord)
            continue;
        for (int place = 0; place < run.count; ++place) {
            const QString word = comCon::set_text(run.word);
            SetLabelText(run.first + place, run.number ? word + QString::number(run.number + place) : word);
        }
    }
}

void LevelWindows::SetLabelText(int ch, const QString& text)
{
    if (QLabel* label = caption(ch))
        label->setText(text);
}

void LevelWindows::setSelectCH(int ch)
{
    // Marking the marked strip again leaves it marked.
    if (caption(ch))
        m_marks.select(ch);
}

void LevelWindows::init()
{
    SetText();
    setSelectCH(MsgDataToChData(comCon::getCurrentCH()));
}

void LevelWindows::showExpand()
{
    ui->groupBox_EXA->show();
    ui->groupBox_EXB->show();
}

void LevelWindows::hideExpand()
{
    ui->groupBox_EXA->hide();
    ui->groupBox_EXB->hide();
}

void LevelWindows::INTER_clicked()
{
    const int marked = selectedChannel();
    if (marked < 0 || MsgDataToChData(comCon::getCurrentCH()) == marked)
        return;
    const unionCH ch = ChDataToMsgData(marked);
    sendSignal(CTL_SELECT_CH, ch.type, ch.num, -1);
}

void LevelWindows::sendSignal(int ctl, int type, int num, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, num, value),
                       {"LevelWindows::sendSignal", lcMixview});
}

const LevelWindows::HitBox* LevelWindows::hitBoxOf(QObject* watched) const
{
    for (const HitBox& hit : m_hitBoxes)
        if (hit.box == watched)
            return &hit;
    return nullptr;
}

int LevelWindows::stripAt(const HitBox& hit, QPoint pos) const
{
    const HitRow& row = pos.y() >= kRowTwoTop ? hit.lower : hit.upper;
    if (row.wholeRow)
        return row.first;
    // Integer division truncates toward zero: a finger up to a column's
    // width left of the box still counts as column 0.
    const int columnWidth = hit.widthFrom->width() / hit.divisions;
    if (columnWidth <= 0)
        return -1;
    const int column = pos.x() / columnWidth;
    if (column < 0 || column >= row.columns)
        return -1;
    return row.first + column;
}

bool LevelWindows::eventFilter(QObject* watched, QEvent* event)
{
    const HitBox* hit = hitBoxOf(watched);
    if (!hit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        const int strip = stripAt(*hit, static_cast<QMouseEvent*>(event)->localPos().toPoint());
        if (strip >= 0)
            setSelectCH(strip);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (selectedChannel() >= hit->releaseFirst && selectedChannel() <= hit->releaseLast)
            INTER_clicked();
        return false;
    default:
        return false;
    }
}
