#include "widgets/chpopup.h"

#include "ui_chpopup.h"

#include "core/comcon_state.h"
#include "widgets/flowlayout.h"
#include "widgets/popupveil.h"
#include "widgets/widgets_log.h"

#include <QButtonGroup>
#include <QMouseEvent>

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

const ButtonRun kChannelButtons[] = {
    {0, 16, "CH%1"},      {16, 1, "DIG"},       {17, 1, "ST1"},        {18, 1, "ST2"},
    {19, 1, "Fx1"},       {20, 1, "Fx2"},       {21, 12, "AUX%1"},     {33, 1, "MAIN"},
    {34, 16, "EXA_CH%1"}, {50, 8, "EXA_AUX%1"}, {58, 16, "EXB_CH%1"}, {74, 8, "EXB_AUX%1"},
};

// The right sides of the stereo sources, offered only in split mode; each
// shares its id with its source's button.
struct RightSide {
    int id;
    const char* name;
    unionCH channel;
};

const RightSide kRightSides[] = {
    {16, "DIG_2", unionCH(CHANNEL_DIGIT, 1)}, {17, "ST1_2", unionCH(CHANNEL_STEREO, 1)},
    {18, "ST2_2", unionCH(CHANNEL_STEREO, 3)}, {19, "Fx1_2", unionCH(CHANNEL_FX, 1)},
    {20, "Fx2_2", unionCH(CHANNEL_FX, 3)},     {33, "MAIN_2", unionCH(CHANNEL_MAIN, 1)},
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
    for (int type : qAsConst(hideList))
        view->initShow(type, true);
    hideList = hideTypes;
    for (int type : qAsConst(hideList))
        view->initShow(type, false);

    unionCH result = current;
    view->init(&result, title, disabled, split);
    waitUntilClosed(view);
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
    for (int id = 0; id <= 33; ++id) {
        local->addWidget(m_channels->button(id));
        if (QAbstractButton* right = m_rightSides->button(id))
            local->addWidget(right);
    }
    auto* unitA = new FlowLayout(ui->page_ExA, 20, 10, 10);
    for (int id = 34; id <= 57; ++id)
        unitA->addWidget(m_channels->button(id));
    auto* unitB = new FlowLayout(ui->page_ExB, 20, 10, 10);
    for (int id = 58; id <= 81; ++id)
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
        const int id = ch.type == CHANNEL_DIGIT ? 16 : 33;
        return ch.num == 0 ? left(id) : ch.num == 1 ? right(id) : nullptr;
    }
    case CHANNEL_STEREO:
        switch (ch.num) {
        case 0: return left(17);
        case 1: return split ? right(17) : left(18);
        case 2: return left(18);
        case 3: return right(18);
        default: return nullptr;
        }
    case CHANNEL_FX:
        switch (ch.num) {
        case 0: return left(19);
        case 1: return split ? right(19) : left(20);
        case 2: return split ? left(20) : nullptr;
        case 3: return split ? right(20) : nullptr;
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
    for (QAbstractButton* button : m_channels->buttons())
        button->setText(comCon::ChannelName(ChDataToMsgData(m_channels->id(button))));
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
    for (QAbstractButton* tab : m_tabs->buttons())
        tab->setStyleSheet(QString());
    if (num < 0 || num >= pages.size())
        return;
    m_tabs->button(num)->setStyleSheet(QLatin1String(kSelectedTab));
    ui->stackedWidget->setCurrentWidget(pages.at(num));
}

void CHPopup::on_toolButton_Null_clicked()
{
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
    if (isOnVeil(this, event->localPos().toPoint()))
        decide();
    QWidget::mousePressEvent(event);
}

void CHPopup::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
