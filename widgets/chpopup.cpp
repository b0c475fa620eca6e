/*
 * Builds one reusable channel picker and runs it as a blocking call. The constructor finds each
 * channel button by object name from the run tables and files it in one of three button groups,
 * using the channel's flat record index as its id. It then lays the buttons out on the three
 * pages. PopupViewInit swaps the hidden types, points m_result at a local copy of current, and
 * waits; each click handler writes through m_result and calls decide. The static view and hideList
 * carry state between calls, so each call undoes what the previous one set.
 */
#include "widgets/chpopup.h"

#include "ui_chpopup.h"

#include "core/channel_layout.h"
#include "core/comcon_state.h"
#include "widgets/flowlayout.h"
#include "widgets/popupveil.h"
#include "widgets/widgets_log.h"

#include <QButtonGroup>
#include <QMouseEvent>

// Null until the first PopupViewInit; the destructor clears it, so a deleted picker is built again
// on next use.
CHPopup* CHPopup::view = nullptr;
QList<int> CHPopup::hideList;

namespace {

// The channel buttons, by their ids (the channels' record indexes): the
// object name without "toolButton_", numbered from 1 where a run has more
// than one button.
struct ButtonRun {
    int firstId;
    int count;
    const char* name;
};

using comCon::firstChannelIndex;
using comCon::flatIndex;
using comCon::lastChannelIndex;

// Ids of the single-button stereo sources; the right-side table reuses them, so a left and a right
// button share one id across two groups.
constexpr int kDigitalId = flatIndex(CHANNEL_DIGIT, 0);
constexpr int kStereo1Id = flatIndex(CHANNEL_STEREO, 0);
constexpr int kStereo2Id = flatIndex(CHANNEL_STEREO, 1);
constexpr int kFx1Id = flatIndex(CHANNEL_FX, 0);
constexpr int kFx2Id = flatIndex(CHANNEL_FX, 1);
constexpr int kMainId = flatIndex(CHANNEL_MAIN, 0);

// A run of one type's channels, one button each.
constexpr ButtonRun wholeType(ChannelType type, const char* name)
{
    // The count comes from the type's layout, so the run's buttons are named from 1 up to that
    // count, such as CH1 onward.
    return ButtonRun{firstChannelIndex(type), comCon::layoutOf(type).count, name};
}

const ButtonRun kChannelButtons[] = {
    wholeType(CHANNEL_INPUT, "CH%1"),
    {kDigitalId, 1, "DIG"},
    {kStereo1Id, 1, "ST1"},
    {kStereo2Id, 1, "ST2"},
    {kFx1Id, 1, "Fx1"},
    {kFx2Id, 1, "Fx2"},
    wholeType(CHANNEL_AUX, "AUX%1"),
    {kMainId, 1, "MAIN"},
    wholeType(CHANNEL_SLAVE_A_INPUT, "EXA_CH%1"),
    wholeType(CHANNEL_SLAVE_A_AUX, "EXA_AUX%1"),
    wholeType(CHANNEL_SLAVE_B_INPUT, "EXB_CH%1"),
    wholeType(CHANNEL_SLAVE_B_AUX, "EXB_AUX%1"),
};

// The right sides of the stereo sources, offered only in split mode; each
// shares its id with its source's button.
struct RightSide {
    int id;
    const char* name;
    unionCH channel;
};

// Each right side's channel is its own number: the first stereo and effect sources use number 1,
// the second ones number 3, as buttonOf expects.
const RightSide kRightSides[] = {
    {kDigitalId, "DIG_2", unionCH(CHANNEL_DIGIT, 1)}, {kStereo1Id, "ST1_2", unionCH(CHANNEL_STEREO, 1)},
    {kStereo2Id, "ST2_2", unionCH(CHANNEL_STEREO, 3)}, {kFx1Id, "Fx1_2", unionCH(CHANNEL_FX, 1)},
    {kFx2Id, "Fx2_2", unionCH(CHANNEL_FX, 3)},         {kMainId, "MAIN_2", unionCH(CHANNEL_MAIN, 1)},
};

enum Tab { TabMain = 0, TabExpandA = 1, TabExpandB = 2 };

const char* const kSelectedTab = "border-bottom:1px solid rgb(108, 216, 255);";

QToolButton* findButton(QWidget* popup, const QString& name)
{
    return popup->findChild<QToolButton*>(QStringLiteral("toolButton_") + name);
}

// Every button's visibility is set on purpose (the constructor starts them
// all off explicitly), so isHidden() says whether a call offers it even
// before the picker was first on screen.
bool isOffered(const QWidget* button)
{
    return !button->isHidden();
}

} // namespace

unionCH CHPopup::PopupViewInit(QWidget* parent, QString title, unionCH current, QList<unionCH> disabled,
                               bool split, QList<int> hideTypes)
{
    const PagesInputClosed pagesClosed;
    if (!view)
        view = new CHPopup(parent);
    // Types hidden by the previous call are shown again before the new list is hidden, so a type
    // in neither list ends up visible.
    for (int type : qAsConst(hideList))
        view->initShow(type, true);
    hideList = hideTypes;
    for (int type : qAsConst(hideList))
        view->initShow(type, false);

    // The choice is written into this local through m_result; if the picker is dismissed, it still
    // holds current.
    unionCH result = current;
    view->init(&result, title, disabled, split);
    waitUntilClosed(view);
    // view is checked again because the picker may be deleted during the wait, which clears view;
    // clearing m_result keeps later clicks from writing to this finished local.
    if (view)
        view->m_result = nullptr;
    qCDebug(lcWidgets) << "CHPopup::PopupViewInit" << result.type << result.num;
    return result;
}

CHPopup::CHPopup(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::CHPopup),
      m_channels(new QButtonGroup),
      m_rightSides(new QButtonGroup),
      m_tabs(new QButtonGroup)
{
    ui->setupUi(this);

    for (const ButtonRun& run : kChannelButtons) {
        for (int i = 0; i < run.count; ++i) {
            const QString name = run.count > 1 ? QString::fromLatin1(run.name).arg(i + 1) : QString::fromLatin1(run.name);
            QToolButton* button = findButton(this, name);
            // Every name the tables produce must exist on the form; debug builds stop here
            // otherwise.
            Q_ASSERT(button);
            m_channels->addButton(button, run.firstId + i);
            button->setVisible(true);
        }
    }
    for (const RightSide& side : kRightSides) {
        QToolButton* button = findButton(this, QLatin1String(side.name));
        Q_ASSERT(button);
        m_rightSides->addButton(button, side.id);
        button->setVisible(false);
    }
    m_tabs->addButton(ui->toolButton_Main, TabMain);
    m_tabs->addButton(ui->toolButton_ExpandA, TabExpandA);
    m_tabs->addButton(ui->toolButton_ExpandB, TabExpandB);

    // Each right side follows its source, so a hidden one leaves no gap.
    auto* local = new FlowLayout(ui->page_Main, 20, 10, 10);
    // Ids run from 0 to the main bus's last index in index order; the right-sides group has
    // buttons only at the stereo sources' ids, so each right side lands directly after its source.
    for (int id = 0; id <= lastChannelIndex(CHANNEL_MAIN); ++id) {
        local->addWidget(m_channels->button(id));
        if (QAbstractButton* right = m_rightSides->button(id))
            local->addWidget(right);
    }
    auto* unitA = new FlowLayout(ui->page_ExA, 20, 10, 10);
    for (int id = firstChannelIndex(CHANNEL_SLAVE_A_INPUT); id <= lastChannelIndex(CHANNEL_SLAVE_A_AUX); ++id)
        unitA->addWidget(m_channels->button(id));
    auto* unitB = new FlowLayout(ui->page_ExB, 20, 10, 10);
    for (int id = firstChannelIndex(CHANNEL_SLAVE_B_INPUT); id <= lastChannelIndex(CHANNEL_SLAVE_B_AUX); ++id)
        unitB->addWidget(m_channels->button(id));

    connect(m_channels, &QButtonGroup::idClicked, this, &CHPopup::onButtonGroup);
    connect(m_rightSides, &QButtonGroup::idClicked, this, &CHPopup::onButtonGroupR);
    connect(m_tabs, &QButtonGroup::idClicked, this, &CHPopup::onButtonGroup_TYPE);
}

CHPopup::~CHPopup()
{
    if (view == this)
        view = nullptr;
    delete m_channels;
    delete m_rightSides;
    delete m_tabs;
    delete ui;
}

void CHPopup::init(unionCH* result, QString title, QList<unionCH> disabled, bool split)
{
    ui->toolButton_InOut_Title->setText(title);
    m_result = result;
    m_split = split;
    setText();

    // The second argument of setButtonEnable is the disabled flag: false re-enables the previous
    // call's channels, and true below disables the new ones.
    for (const unionCH& ch : qAsConst(m_disabled))
        setButtonEnable(ch, false, split);
    m_disabled = disabled;
    for (const unionCH& ch : qAsConst(m_disabled))
        setButtonEnable(ch, true, split);
    showRightSides();
}

// In split mode a right side is offered with its source; a source whose type
// the call hides keeps its right side hidden too.
void CHPopup::showRightSides()
{
    for (const RightSide& side : kRightSides)
        m_rightSides->button(side.id)->setVisible(m_split && !hideList.contains(side.channel.type));
}

QList<QAbstractButton*> CHPopup::buttonsOfType(int type) const
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : m_channels->buttons()) {
        // Ids are record indexes, so a button's type comes from converting its id back to a
        // channel; right sides are matched by their stored channel instead, since their ids repeat
        // their sources'.
        if (ChDataToMsgData(m_channels->id(button)).type == type)
            buttons.append(button);
    }
    for (const RightSide& side : kRightSides) {
        if (side.channel.type == type)
            buttons.append(m_rightSides->button(side.id));
    }
    return buttons;
}

void CHPopup::initShow(int type, bool visible)
{
    for (QAbstractButton* button : buttonsOfType(type))
        button->setVisible(visible);

    // A unit's tab stays only while its first input or first aux button is offered; hiding a type
    // hides all of that type's buttons, so these stand for the whole type.
    ui->toolButton_ExpandA->setVisible(isOffered(ui->toolButton_EXA_CH1) || isOffered(ui->toolButton_EXA_AUX1));
    ui->toolButton_ExpandB->setVisible(isOffered(ui->toolButton_EXB_CH1) || isOffered(ui->toolButton_EXB_AUX1));
    const bool localOffered =
        isOffered(ui->toolButton_CH1) || isOffered(ui->toolButton_AUX1) || isOffered(ui->toolButton_DIG);
    ui->toolButton_Main->setVisible(localOffered);
    onButtonGroup_TYPE(localOffered ? TabMain : TabExpandA);
}

QToolButton* CHPopup::buttonOf(unionCH ch, bool split) const
{
    const auto right = [this](int id) { return qobject_cast<QToolButton*>(m_rightSides->button(id)); };
    const auto left = [this](int id) { return qobject_cast<QToolButton*>(m_channels->button(id)); };
    switch (ch.type) {
    case CHANNEL_DIGIT:
    case CHANNEL_MAIN: {
        const int id = ch.type == CHANNEL_DIGIT ? kDigitalId : kMainId;
        // Digital and main use numbers 0 and 1 only: 0 is the left button and 1 the right side, in
        // either mode.
        return ch.num == 0 ? left(id) : ch.num == 1 ? right(id) : nullptr;
    }
    case CHANNEL_STEREO:
        switch (ch.num) {
        case 0: return left(kStereo1Id);
        // Number 1 is the second stereo source without split but the first source's right side
        // with split; numbers 2 and 3 map to the second source's sides in both modes.
        case 1: return split ? right(kStereo1Id) : left(kStereo2Id);
        case 2: return left(kStereo2Id);
        case 3: return right(kStereo2Id);
        default: return nullptr;
        }
    case CHANNEL_FX:
        switch (ch.num) {
        case 0: return left(kFx1Id);
        case 1: return split ? right(kFx1Id) : left(kFx2Id);
        // Effect numbers 2 and 3 have buttons only in split mode; without it, number 1 is the
        // second effect return.
        case 2: return split ? left(kFx2Id) : nullptr;
        case 3: return split ? right(kFx2Id) : nullptr;
        default: return nullptr;
        }
    case CHANNEL_INPUT:
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_INPUT:
    case CHANNEL_SLAVE_B_AUX: {
        const int id = comCon::checkedChannelIndex(ch);
        return id < 0 ? nullptr : left(id);
    }
    default:
        return nullptr;
    }
}

void CHPopup::setButtonEnable(unionCH ch, bool disabled, bool split)
{
    if (QToolButton* button = buttonOf(ch, split))
        button->setDisabled(disabled);
}

void CHPopup::setText()
{
    switch (comCon::SysData.language) {
    case 0:
        ui->toolButton_Main->setText(QStringLiteral("Main"));
        ui->toolButton_ExpandA->setText(QStringLiteral("ExpandA"));
        ui->toolButton_ExpandB->setText(QStringLiteral("ExpandB"));
        break;
    case 1:
    case 2:
        ui->toolButton_Main->setText(QStringLiteral("本地"));
        ui->toolButton_ExpandA->setText(QStringLiteral("接口箱A"));
        ui->toolButton_ExpandB->setText(QStringLiteral("接口箱B"));
        break;
    default:
        return;   // a language without texts keeps the form's captions
    }
    // Channel captions use ChannelName, the default name that ChannelNaming::shownName falls back
    // to, not the stored user name.
    for (QAbstractButton* button : m_channels->buttons())
        button->setText(comCon::ChannelName(ChDataToMsgData(m_channels->id(button))));
    // Every channel caption was rewritten just above, so a call without split after a split one
    // drops the -L suffix again.
    if (!m_split)
        return;
    for (const RightSide& side : kRightSides) {
        const QString name = comCon::ChannelName(ChDataToMsgData(side.id));
        m_channels->button(side.id)->setText(name + QStringLiteral("-L"));
        m_rightSides->button(side.id)->setText(name + QStringLiteral("-R"));
    }
}

void CHPopup::setButtonStyle(int id, QString style)
{
    if (QAbstractButton* button = m_channels->button(id))
        button->setStyleSheet(style);
}

void CHPopup::onButtonGroup(int num)
{
    // kFx2Id is flatIndex(CHANNEL_FX, 1), so a tap there gives FX number 1; in split mode that
    // number belongs to Fx1's right side, hence the move to 2.
    unionCH chosen = ChDataToMsgData(num);
    // In split mode the second stereo input and effect return are their
    // left sides, channel numbers 2.
    if (m_split && (chosen.type == CHANNEL_STEREO || chosen.type == CHANNEL_FX) && chosen.num == 1)
        chosen.num = 2;
    if (m_result)
        *m_result = chosen;
    qCDebug(lcWidgets) << "CHPopup::onButtonGroup" << num << chosen.type << chosen.num;
    decide();
}

void CHPopup::onButtonGroupR(int num)
{
    // The group's ids are exactly the table's ids, so each click finds its entry here.
    unionCH chosen;
    for (const RightSide& side : kRightSides) {
        if (side.id == num)
            chosen = side.channel;
    }
    if (m_result)
        *m_result = chosen;
    decide();
}

void CHPopup::onButtonGroup_TYPE(int num)
{
    const QList<QWidget*> pages{ui->page_Main, ui->page_ExA, ui->page_ExB};
    // Every tab is cleared first, so an out-of-range number leaves no tab marked and the page
    // unchanged.
    for (QAbstractButton* tab : m_tabs->buttons())
        tab->setStyleSheet(QString());
    if (num < 0 || num >= pages.size())
        return;
    m_tabs->button(num)->setStyleSheet(QLatin1String(kSelectedTab));
    ui->stackedWidget->setCurrentWidget(pages.at(num));
}

void CHPopup::on_toolButton_Null_clicked()
{
    // m_result is null outside a call, so a click then only hides the picker.
    if (m_result)
        m_result->type = CHANNEL_NONE;
    decide();
}

void CHPopup::on_toolButton_InOut_Title_clicked()
{
    decide();
}

void CHPopup::decide()
{
    hide();
    emit sigClose();
}

void CHPopup::mousePressEvent(QMouseEvent* event)
{
    // A press on the veil closes the picker with the result untouched; the event still passes on
    // to QWidget's handler.
    if (isOnVeil(this, event->localPos().toPoint()))
        decide();
    QWidget::mousePressEvent(event);
}

void CHPopup::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
