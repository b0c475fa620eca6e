/*
 * Shows the effect library as 40 entry buttons in a frameless window that stays on top. Ids 0-19
 * are the factory presets and ids 20-39 the user entries. init() highlights one entry, writes
 * every caption in the current language and shows the dialog, and a tap on an entry moves the
 * highlight through allButtonMode. Load closes the dialog and emits the 1-based highlighted entry.
 * Save does the same for a user entry and shows a timed refusal for a factory one. comCon::INITEND
 * is cleared by init() and set again by leave(), which every close here goes through.
 */
#include "effects/fxusermodedialog.h"

#include "ui_fxusermodedialog.h"

#include "effects/effects_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_state.h"
#include "core/comcon_surface_state.h"
#include "widgets/button_styles.h"
#include "widgets/pagecaptions.h"
#include "widgets/promptbox.h"

#include <QButtonGroup>

namespace {

// How long, in milliseconds, the refusal prompt for saving a factory entry stays up.
constexpr int kRefusalMs = 3000;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

FxUserModeDialog::FxUserModeDialog(QWidget* parent) : QWidget(parent), ui(new Ui_FxUserModeDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_entries = new QButtonGroup(this);
    for (int id = 0; id < Entries; ++id) {
        // Button id is entry - 1, so ids 0-19 take the Pre buttons 1-20 and ids 20-39 the User
        // buttons 1-20; for example, id 22 finds toolButton_User3.
        const QString name = id < FactoryEntries ? QStringLiteral("toolButton_Pre%1").arg(id + 1)
                                                 : QStringLiteral("toolButton_User%1").arg(id - FactoryEntries + 1);
        auto* button = findChild<QAbstractButton*>(name);
        Q_ASSERT_X(button, "FxUserModeDialog", qPrintable(name));
        m_entries->addButton(button, id);
    }
    connect(m_entries, &QButtonGroup::idClicked, this, &FxUserModeDialog::allButtonMode);
}

FxUserModeDialog::~FxUserModeDialog()
{
    delete ui;
}

void FxUserModeDialog::init(int entry)
{
    comCon::INITEND = false;
    setButtonStyle(m_selected, QLatin1String(comCon::StyleOff));
    // An entry outside 1-40, such as 0 or 41, gives -1, and then nothing is highlighted. The
    // previous button was switched off first so it does not stay lit.
    m_selected = entry >= 1 && entry <= Entries ? entry - 1 : -1;
    setButtonStyle(m_selected, QLatin1String(comCon::StyleOn));
    setText();
    show();
}

void FxUserModeDialog::setButtonStyle(int id, const QString& sheet)
{
    // button() gives null for -1 or any id not in the group, so nothing is styled then.
    if (QAbstractButton* button = m_entries->button(id))
        button->setStyleSheet(sheet);
}

void FxUserModeDialog::allButtonMode(int mode)
{
    setButtonStyle(m_selected, QLatin1String(comCon::StyleOff));
    m_selected = mode;
    setButtonStyle(m_selected, QLatin1String(comCon::StyleOn));
}

void FxUserModeDialog::on_toolButton_LOAD_clicked()
{
    leave();
    // With nothing highlighted m_selected is -1, so the signal carries 0.
    emit sigLoadUserMode(m_selected + 1);
}

void FxUserModeDialog::on_toolButton_SAVE_clicked()
{
    // Only ids 20-39 reach this branch, so the emitted entry is always 21-40.
    if (m_selected >= FactoryEntries) {
        leave();
        emit sigSaveUserMode(m_selected + 1);
        return;
    }
    // The factory presets stay as shipped; the dialog stays open.
    static const PageCaption refusal{nullptr, u("The preset mode prohibits saving !"), u("预设模式禁止保存 !"),
                                     u("預設模式禁止保存 !")};
    const int language = comCon::SysData.language;
    if (language < 0 || language > 2)
        return;
    promptBox::showPromptBox(comCon::BaseWindows, refusal.text(language), kRefusalMs, 0);
}

void FxUserModeDialog::leave()
{
    comCon::INITEND = true;
    hide();
}

void FxUserModeDialog::setText()
{
    const int language = comCon::SysData.language;
    if (language < 0 || language > 2)
        return;
    QVector<PageCaption> captions{
        {ui->label_title, u("Effect of library"), u("效果库"), u("效果庫")},
        {ui->label_PRE, u(" Preset Mode"), u(" 预设模式"), u(" 預設模式")},
        {ui->label_USER, u(" User Mode"), u(" 用户模式"), u(" 用戶模式")},
        {ui->toolButton_LOAD, u("Load"), u("加载"), u("加載")},
        {ui->toolButton_SAVE, u("Save"), u("保存"), u("保存")},
    };
    PageCaptions::write(captions, language);
    // Indexed by the language checked above; for example, id 24 in language 1 gets the simplified
    // prefix followed by 5.
    static const char* const userPrefixes[] = {"USER-", "用户-", "用戶-"};
    for (int id = 0; id < Entries; ++id) {
        const QString caption = id < FactoryEntries
                                    ? comCon::FxUserModeName(id + 1)
                                    : u(userPrefixes[language]) + QString::number(id - FactoryEntries + 1);
        m_entries->button(id)->setText(caption);
    }
}

bool FxUserModeDialog::event(QEvent* event)
{
    // Gestures that are not a tap on the veil are still reported as handled, so a drag over the
    // veil neither closes the dialog nor passes on.
    if (!VeilTap::isMouseGesture(event))
        return QWidget::event(event);
    if (m_veilTap.isTapOnVeil(this, event))
        leave();
    return true;
}

void FxUserModeDialog::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
