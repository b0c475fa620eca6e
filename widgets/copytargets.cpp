/*
 * Keeps a row of copy-target buttons in step with the channel shown and with the list of channels
 * chosen to receive a copy. The constructor puts each button into a non-exclusive group keyed by
 * its index and registers it with the row, so taps reach allButtonPointSlot and holds reach
 * onLPress. setCopy must run for each newly shown channel: it empties the choice, gives the
 * previous channel's button back its normal look and greys the new one. Taps and holds edit
 * m_targets, a list of addresses of the shown channel's kind, and set each button's style sheet to
 * match; requestCopy reads the same list.
 */
#include "widgets/copytargets.h"

#include "core/comcon_state.h"
#include "widgets/button_styles.h"
#include "widgets/dwidgetmove.h"
#include "widgets/promptbox.h"
#include "widgets/widgets_log.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <climits>

CopyTargets::Options CopyTargets::defaultOptions()
{
    // INT_MAX as the expansion count means walked() never caps a hold below the number of buttons.
    return {INT_MAX, QLatin1String(comCon::StyleOff), QLatin1String(comCon::StyleOn),
            QLatin1String(comCon::StyleTaken)};
}

CopyTargets::CopyTargets(DWidgetMove* row, const QList<QAbstractButton*>& buttons, const Options& options,
                         QObject* parent)
    : QObject(parent), m_options(options), m_group(new QButtonGroup(this))
{
    row->initEventFilter();
    // Non-exclusive, so choosing one target leaves the others as they are.
    m_group->setExclusive(false);
    for (int k = 0; k < buttons.size(); ++k) {
        m_buttons.append(buttons.at(k));
        // The group id is the list index k, so idClicked delivers the same index that m_buttons
        // and target() use.
        m_group->addButton(buttons.at(k), k);
        row->setbuttonNum(buttons.at(k), k);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &CopyTargets::allButtonPointSlot);
    connect(row, &DWidgetMove::sigLPress, this, &CopyTargets::onLPress);
}

void CopyTargets::setCopy(unionCH current)
{
    // Every chosen button drops its on look before the list is emptied; otherwise stale looks
    // would stay on screen.
    for (const unionCH& chosen : qAsConst(m_targets))
        setCopyStyle(chosen.num, m_options.offStyle);
    m_targets.clear();
    m_current = current;
    // m_self still names the previous channel here; on the first call it is -1, which
    // setCopyEnabled ignores as out of range.
    setCopyEnabled(m_self, true);
    // For example, current.num 5 with 8 buttons gives m_self 5, while num 12 gives -1 and no
    // button is greyed.
    m_self = comCon::checkedChannelIndex(current) >= 0 && isTarget(current.num) ? current.num : -1;
    setCopyEnabled(m_self, false);
}

void CopyTargets::setCopyEnabled(int k, bool enabled)
{
    // The QPointer entries become null once their button is destroyed, so a destroyed button is
    // never touched.
    if (!isTarget(k) || !m_buttons.at(k))
        return;
    m_buttons.at(k)->setEnabled(enabled);
    setCopyStyle(k, enabled ? m_options.offStyle : m_options.disabledStyle);
}

void CopyTargets::setCopyStyle(int k, const QString& style)
{
    if (isTarget(k) && m_buttons.at(k))
        m_buttons.at(k)->setStyleSheet(style);
}

bool CopyTargets::hasChannel() const
{
    if (comCon::checkedChannelIndex(m_current) >= 0)
        return true;
    qCDebug(lcWidgets) << "CopyTargets: no channel" << int(m_current.type) << int(m_current.num);
    return false;
}

void CopyTargets::allButtonPointSlot(int k)
{
    if (!isTarget(k) || !hasChannel())
        return;
    // removeOne is true only when target(k) was listed, so a second tap on the same target undoes
    // the first.
    if (m_targets.removeOne(target(k))) {
        setCopyStyle(k, m_options.offStyle);
    } else {
        m_targets.append(target(k));
        setCopyStyle(k, m_options.onStyle);
    }
}

int CopyTargets::walked() const
{
    const int all = m_buttons.size();
    // Kinds above CHANNEL_SLAVE_A_INPUT are capped: with 16 buttons and an expansion count of 8, a
    // hold walks buttons 0 to 7.
    return m_current.type > CHANNEL_SLAVE_A_INPUT ? qMin(all, m_options.expansionCount) : all;
}

void CopyTargets::onLPress(int k)
{
    if (!isTarget(k) || !hasChannel())
        return;
    const bool chosen = m_targets.contains(target(k));
    if (chosen)
        m_targets.clear();
    // The channel's own button never becomes a target, and the held button is left to the click
    // that ends the hold, which toggles it through allButtonPointSlot.
    for (int i = 0; i < walked(); ++i) {
        if (i == m_self || i == k)
            continue;
        if (chosen) {
            setCopyStyle(i, m_options.offStyle);
        } else {
            if (!m_targets.contains(target(i)))
                m_targets.append(target(i));
            setCopyStyle(i, m_options.onStyle);
        }
    }
    if (chosen)
        m_targets.append(target(k));
}

QString CopyTargets::emptyChoicePrompt(int language)
{
    switch (language) {
    case 0: return QStringLiteral("Please select channel !");
    case 1: return QStringLiteral("请选择通道 !");
    case 2: return QStringLiteral("請選擇通道 !");
    default: return QString();
    }
}

void CopyTargets::promptForChoice() const
{
    // The prompt stays up for 3000 ms and appears only for languages 0, 1 and 2.
    const QString prompt = emptyChoicePrompt(comCon::SysData.language);
    if (!prompt.isEmpty())
        promptBox::showPromptBox(comCon::BaseWindows, prompt, 3000, 0);
}
