/*
 * Edits a channel's membership in DCA 1-8. DcaInit stores the channel and sets each button from
 * the byte in the channel's record. onButtonDCA_SW writes those bytes, updates the buttons and
 * announces each change through sendSignal. membership looks the record up again on each call, so
 * a channel without a record shows every button off and ignores presses. A veil tap closes the
 * popup.
 */
#include "widgets/messageboxdca.h"

#include "ui_messageboxdca.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "widgets/button_styles.h"
#include "widgets/pageedits.h"

#include <QButtonGroup>

namespace {

constexpr int kDcaGroups = 8;       // DCA 1-8 are assigned here; 9-16 elsewhere
constexpr int kDcaKeyLamp = 18;

// Shared words that open the title, by channel type.
enum TitleWord { WordCH = 0, WordST = 2, WordDIG = 3, WordFX = 5, WordAUX = 6, WordMAIN = 24 };

QString channelPart(unionCH ch)
{
    // Numbers are shown from one: num 0 gives "1".
    const QString number = QString::number(ch.num + 1);
    switch (ch.type) {
    case CHANNEL_INPUT: return comCon::set_text(WordCH) + number;
    // Digital and main channels get only the word, with no number.
    case CHANNEL_DIGIT: return comCon::set_text(WordDIG);
    case CHANNEL_STEREO: return comCon::set_text(WordST) + number;
    case CHANNEL_FX: return comCon::set_text(WordFX) + number;
    // Only AUX 1 to 12 have a title part. For num 12 and above it is empty, so the title is just
    // the suffix.
    case CHANNEL_AUX: return ch.num < 12 ? comCon::set_text(WordAUX) + number : QString();
    case CHANNEL_MAIN: return comCon::set_text(WordMAIN);
    default: return QString();   // expansion channels have no title of their own here
    }
}

} // namespace

MessageboxDca::MessageboxDca(QWidget* parent)
    : QWidget(parent), ui(new Ui::MessageboxDca), m_buttons(new QButtonGroup(this))
{
    ui->setupUi(this);
    const QList<QToolButton*> buttons{ui->toolButton_DCA1, ui->toolButton_DCA2, ui->toolButton_DCA3,
                                      ui->toolButton_DCA4, ui->toolButton_DCA5, ui->toolButton_DCA6,
                                      ui->toolButton_DCA7, ui->toolButton_DCA8};
    for (int id = 0; id < buttons.size(); ++id)
        m_buttons->addButton(buttons.at(id), id);
    connect(m_buttons, &QButtonGroup::idClicked, this, &MessageboxDca::onButtonDCA_SW);
}

MessageboxDca::~MessageboxDca()
{
    delete ui;
}

unsigned char* MessageboxDca::membership(int dca)
{
    StrCH* record = PageEdit::channelRecord(m_channel);
    // This is null when the channel has no record; callers pass dca 0 to 7 only.
    return record ? &record->dca[dca] : nullptr;
}

void MessageboxDca::DcaInit(unionCH ch)
{
    m_channel = ch;
    for (int dca = 0; dca < kDcaGroups; ++dca) {
        const unsigned char* member = membership(dca);
        // A missing record shows the group as off.
        comCon::TButtonSW_2(findButton(dca), member ? *member : 0);
    }
    setText();
}

QToolButton* MessageboxDca::findButton(int num)
{
    return qobject_cast<QToolButton*>(m_buttons->button(num));
}

void MessageboxDca::setText()
{
    // Any other language value leaves the title as it was.
    switch (comCon::SysData.language) {
    case 0:
        ui->label_titl->setText(channelPart(m_channel) + QStringLiteral(" to DCA"));
        break;
    case 1:
    case 2:
        ui->label_titl->setText(channelPart(m_channel) + QStringLiteral("到DCA"));
        break;
    default:
        break;
    }
}

void MessageboxDca::onButtonDCA_SW(int num)
{
    // The guard rejects ids outside 0-7 and channels without a record. The later membership calls
    // rely on the record found here.
    if (num < 0 || num >= kDcaGroups || !membership(num))
        return;
    // Leaving the old group is announced before joining the new one, so the
    // DSP never sees the channel in two groups.
    for (int dca = 0; dca < kDcaGroups; ++dca) {
        unsigned char* member = membership(dca);
        // Only groups that are actually set are cleared and announced. A channel in DCA 3 that
        // presses DCA 5 sends DCA 3 first, then DCA 5.
        if (dca == num || *member == 0)
            continue;
        *member = 0;
        comCon::TButtonSW_2(findButton(dca), 0);
        sendSignal(CTL_DCA_ASSIGN, m_channel, unionCH(CHANNEL_DCA, dca));
    }
    unsigned char* pressed = membership(num);
    // The pressed group's byte goes through comCon::Shift_SW and is announced whatever its new
    // value; the button then shows that value.
    comCon::Shift_SW(pressed);
    sendSignal(CTL_DCA_ASSIGN, m_channel, unionCH(CHANNEL_DCA, num));
    comCon::TButtonSW_2(findButton(num), *pressed);
}

void MessageboxDca::sendSignal(int ctl, unionCH ch, unionCH ch2)
{
    PageEdit::announce(this, PageEdit::message(ctl, ch, ch2));
}

bool MessageboxDca::event(QEvent* event)
{
    // The event still goes on to QWidget::event after the popup closes.
    if (m_veilTap.isTapOnVeil(this, event)) {
        comCon::clearKeyFilter();
        hide();
        emit sigLedHandle(kDcaKeyLamp, 0);
    }
    return QWidget::event(event);
}

void MessageboxDca::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
