/*
 * Runs a modal source picker as one reused instance. PopupViewInit() points the instance's
 * m_result at a local, waits for it to close, then detaches it. Each button of an exclusive button
 * group carries its source number as its id, and a choice, a title tap or a tap on the veil all
 * end in decide().
 */
#include "widgets/sourcepopup.h"

#include "ui_sourcepopup.h"

#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "widgets/flowlayout.h"
#include "widgets/popupveil.h"
#include "widgets/widgets_log.h"

#include <QButtonGroup>
#include <QMouseEvent>

SourcePopup* SourcePopup::view = nullptr;

namespace {

constexpr int kWordInput = 60;

} // namespace

// With current 3, tapping source 5 returns 5, while tapping the title or the veil returns 3.
int SourcePopup::PopupViewInit(QWidget* parent, QString title, int current, QList<int> disabled)
{
    // Scoped guard: the pages ignore the front panel until this call returns.
    const PagesInputClosed pagesClosed;
    if (!view)
        view = new SourcePopup(parent);
    int result = current;
    view->init(&result, title, disabled);
    waitUntilClosed(view);
    // The picker may have been destroyed during the wait, in which case its destructor nulled
    // view. Clearing m_result keeps later clicks from writing to the returned local.
    if (view)
        view->m_result = nullptr;
    return result;
}

SourcePopup::SourcePopup(QWidget* parent) : QWidget(parent), ui(new Ui::SourcePopup), m_sources(new QButtonGroup)
{
    ui->setupUi(this);
    auto* flow = new FlowLayout(ui->page_Main, 20, 10, 10);
    // The form's buttons are found by name, toolButton_Source_1 up to INPUT_SOURCES, and each
    // source number becomes its button id.
    for (int source = 1; source <= comCon::INPUT_SOURCES; ++source) {
        auto* button = findChild<QToolButton*>(QStringLiteral("toolButton_Source_%1").arg(source));
        Q_ASSERT(button);
        m_sources->addButton(button, source);
        flow->addWidget(button);
    }
    ui->toolButton_Main->setStyleSheet(QStringLiteral("border-bottom:1px solid rgb(108, 216, 255);"));
    connect(m_sources, &QButtonGroup::idClicked, this, &SourcePopup::onButtonGroup);
}

SourcePopup::~SourcePopup()
{
    if (view == this)
        view = nullptr;
    delete m_sources;
    delete ui;
}

void SourcePopup::init(int* result, QString title, QList<int> disabled)
{
    ui->toolButton_InOut_Title->setText(title);
    m_result = result;
    setText();
    // Re-enables the previous call's sources first: after a call with {2} and then one with {4},
    // source 2 is enabled again.
    for (int source : qAsConst(m_disabled)) {
        if (QAbstractButton* button = m_sources->button(source))
            button->setEnabled(true);
    }
    m_disabled = disabled;
    for (int source : qAsConst(m_disabled)) {
        if (QAbstractButton* button = m_sources->button(source))
            button->setEnabled(false);
    }
}

void SourcePopup::setText()
{
    switch (comCon::SysData.language) {
    case 0: ui->toolButton_Main->setText(QStringLiteral("Source")); break;
    case 1: ui->toolButton_Main->setText(QStringLiteral("输入源")); break;
    case 2: ui->toolButton_Main->setText(QStringLiteral("輸入源")); break;
    default: break;
    }
    // The caption word comes from the shared text table, and each button then reads that word, a
    // space and its id.
    const QString word = comCon::set_text(kWordInput);
    if (word.isEmpty())
        return;   // a language without texts keeps the form's captions
    for (QAbstractButton* button : m_sources->buttons())
        button->setText(word + QStringLiteral(" %1").arg(m_sources->id(button)));
}

void SourcePopup::setButtonStyle(int id, QString style)
{
    if (QAbstractButton* button = m_sources->button(id))
        button->setStyleSheet(style);
}

void SourcePopup::onButtonGroup(int num)
{
    // Only a waiting PopupViewInit() has set m_result, so a click outside such a call stores
    // nothing.
    if (m_result)
        *m_result = num;
    qCDebug(lcWidgets) << "SourcePopup::onButtonGroup" << num;
    decide();
}

void SourcePopup::on_toolButton_InOut_Title_clicked()
{
    decide();
}

void SourcePopup::decide()
{
    // Every way out hides the picker and emits sigClose, whether or not a source was chosen.
    hide();
    emit sigClose();
}

void SourcePopup::mousePressEvent(QMouseEvent* event)
{
    if (isOnVeil(this, event->localPos().toPoint()))
        decide();
    QWidget::mousePressEvent(event);
}

void SourcePopup::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
