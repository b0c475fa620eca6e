/*
 * Holds the shared style-sheet text, the send fader's tick captions, and FocusHighlight, which
 * moves a focus look among controls registered by id. The controls are kept in a hash of QPointer,
 * so a control deleted after add() reads back as null and is skipped when restyled. select() first
 * puts the plain sheet back on the old control and only then puts the focus sheet on the new one,
 * so the previous control loses the focus look before the new one gets it.
 */
#include "widgets/pagestyles.h"

#include "widgets/cs_slider.h"

#include <QVector>

namespace PageStyle {

const char* const SetupButtonPlain = "QToolButton{    border:1px solid rgb(255, 255, 255);    border-radius:6px;}";
const char* const SetupButtonFocus = "QToolButton{    border:1px solid rgb(0, 0, 255);    border-radius:6px;}";
const char* const SendFaderPlain =
    "QSlider::sub-page:vertical{      border:1px solid rgb(74, 75, 67);} "
    "QSlider::add-page:vertical{      border:1px solid rgb(74, 75, 67);}"
    "QSlider::handle:vertical {         background-image: url(:/new/prefix1/image/Fader.png);}";
const char* const SendFaderFocus =
    "QSlider::sub-page:vertical{      border:1px solid rgb(197, 115, 33);} "
    "QSlider::add-page:vertical{      border:1px solid rgb(197, 115, 33);}"
    "QSlider::handle:vertical {         background-image: url(:/new/prefix1/image/Fader_ON.png);}";
const char* const SectionButtonPlain = "QToolButton{    border:0px;    border-top:1px solid rgb(50, 50, 50);    "
                                       "background-color: rgba(255, 255, 255,0);    border-radius:0px;}";
const char* const SectionButtonShown = "QToolButton{    border:0px;    border-top:1px solid rgb(108, 216, 255);    "
                                       "color: rgb(108, 216, 255);    background-color: rgba(255, 255, 255,0);    "
                                       "border-radius:0px;}";
const char* const StripFrameSelected =
    "QFrame {    border:1px solid rgb(108, 216, 255);\tbackground-color: rgb(48, 48, 48);}"
    "QWidget{\tbackground-color: rgb(48, 48, 48);}";
const char* const StripFrameUnselected =
    "QFrame {    border:1px solid rgb(0, 0, 0);\tbackground-color: rgb(48, 48, 48);}"
    "QWidget{\tbackground-color: rgb(48, 48, 48);}";
const char* const CaptionMarked = "color: rgb(197, 115, 33);";
const char* const CaptionPlain = "";

void setSendFaderScale(CS_Slider* fader)
{
    if (!fader)
        return;
    // Positions and captions match entry for entry in this order, not by height: the sixth
    // position, 0, carries -120, and 190 carries the 0 detent.
    static const QVector<int> positions{160, 135, 110, 85, 35, 0, 190, 215, 250};
    static const QVector<QString> captions{QStringLiteral("-5"),  QStringLiteral("-10"), QStringLiteral("-20"),
                                           QStringLiteral("-30"), QStringLiteral("-50"), QStringLiteral("-120"),
                                           QStringLiteral("0"),   QStringLiteral("5"),   QStringLiteral("10")};
    fader->addTickTextList(positions, captions);
}

} // namespace PageStyle

// Both sheets are copied into QStrings here; the char pointers are not kept.
FocusHighlight::FocusHighlight(const char* plainStyle, const char* focusStyle)
    : m_plain(QLatin1String(plainStyle)), m_focus(QLatin1String(focusStyle))
{
}

void FocusHighlight::add(int id, QWidget* control)
{
    // A second add with the same id replaces the earlier control in the hash.
    m_controls.insert(id, control);
}

void FocusHighlight::setStyle(int id, const QString& style) const
{
    if (QWidget* target = control(id))
        target->setStyleSheet(style);
}

bool FocusHighlight::select(int id)
{
    // An id with no control is still accepted and becomes the selection. With 1 focused, select(3)
    // gives 1 the plain look and 3 the focus look and returns true; calling select(3) again
    // returns false.
    if (id < 0 || id == m_selected)
        return false;
    setStyle(m_selected, m_plain);
    m_selected = id;
    setStyle(m_selected, m_focus);
    return true;
}

void FocusHighlight::clear()
{
    setStyle(m_selected, m_plain);
    m_selected = -1;
}
