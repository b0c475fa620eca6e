/*
 * Builds one table of every picker button, holding its routing value (type, number), object name,
 * button group and id in that group, and offers lookups by routing value, by group and id, and by
 * channel index and side. Routing captions come from PlayName and picker captions from
 * pickerCaption, both built from words of the shared text table. writePickerCaptions writes
 * captions onto the buttons it finds in a form, and groupPicker gathers those buttons into three
 * QButtonGroups whose clicked ids are mapped back to legs through find(group, id). Legs in
 * Group::None get captions but are never grouped and never found by routing value.
 */
#include "widgets/playerlegs.h"

#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "widgets/pagecaptions.h"

#include <QButtonGroup>
#include <QToolButton>

namespace PlayerLegs {

namespace {

// Words of the shared text table.
constexpr int kWordCH = 0;
constexpr int kWordST = 2;
constexpr int kWordDIG = 3;
constexpr int kWordFX = 5;
constexpr int kWordAUX = 6;
constexpr int kWordMAIN = 24;

// Type values of a leg's routing value; PlayName and findByIndex choose their case by these.
constexpr unsigned char kInput = 1;
constexpr unsigned char kDigital = 2;
constexpr unsigned char kStereo = 3;
constexpr unsigned char kFxReturn = 4;
constexpr unsigned char kAux = 5;
constexpr unsigned char kMain = 10;
constexpr unsigned char kExaInput = 160;
constexpr unsigned char kExaAux = 161;
constexpr unsigned char kExbInput = 162;
constexpr unsigned char kExbAux = 163;

// Object names live as long as the table.
const char* keep(const QByteArray& name)
{
    // Names are only appended, never removed, and the returned pointer refers to the stored copy's
    // bytes.
    static QList<QByteArray> names;
    names.append(name);
    return names.last().constData();
}

// Group ids follow the channel index for inputs (EXA input 5 is n = 4, id 38) but not for outputs,
// where AUX 1 has id 10 and not index 21.
QVector<Leg> buildTable()
{
    QVector<Leg> legs;
    // Every leg is built from a type and a number, so looking one up means comparing unionCH
    // values.
    const auto add = [&legs](unsigned char type, int num, const QByteArray& button, Group group, int id) {
        legs.append({unionCH(type, static_cast<unsigned char>(num)), keep(button), group, id});
    };
    for (int n = 0; n < 16; ++n)
        add(kInput, n, "toolButton_CH" + QByteArray::number(n + 1), Group::InputL, n);
    // The sound card's picker also shows inputs 17 to 32, which the console
    // does not have: captioned, in no group.
    for (int n = 16; n < 32; ++n)
        add(kInput, n, "toolButton_CH" + QByteArray::number(n + 1), Group::None, -1);
    // The two digital legs share id 16 in InputL and InputR, so an input id names a source and the
    // group it came from gives the side.
    add(kDigital, 0, "toolButton_DIG_L", Group::InputL, 16);
    add(kDigital, 1, "toolButton_DIG_R", Group::InputR, 16);
    for (int st = 0; st < 2; ++st) {
        const QByteArray stem = "toolButton_ST" + QByteArray::number(st + 1);
        // Stereo pair st has legs 2st and 2st+1; for example ST2 right is (kStereo, 3) with id 18
        // in InputR.
        add(kStereo, 2 * st, stem + "_L", Group::InputL, 17 + st);
        add(kStereo, 2 * st + 1, stem + "_R", Group::InputR, 17 + st);
    }
    // Effect returns 1 and 2 belong to the groups; 3 and 4 to none.
    for (int fx = 0; fx < 4; ++fx) {
        const QByteArray stem = "toolButton_FX" + QByteArray::number(fx + 1);
        const bool grouped = fx < 2;
        add(kFxReturn, 2 * fx, stem + "_L", grouped ? Group::InputL : Group::None, grouped ? 19 + fx : -1);
        add(kFxReturn, 2 * fx + 1, stem + "_R", grouped ? Group::InputR : Group::None, grouped ? 19 + fx : -1);
    }
    for (int n = 0; n < 16; ++n)
        add(kExaInput, n, "toolButton_A_CH" + QByteArray::number(n + 1), Group::InputL, 34 + n);
    for (int n = 0; n < 16; ++n)
        add(kExbInput, n, "toolButton_B_CH" + QByteArray::number(n + 1), Group::InputL, 58 + n);
    // Output ids do not overlap: main 0 and 1, AUX 10 to 21, EXA AUX 30 to 37, EXB AUX 40 to 47.
    add(kMain, 0, "toolButton_L", Group::Output, 0);
    add(kMain, 1, "toolButton_R", Group::Output, 1);
    for (int n = 0; n < 12; ++n)
        add(kAux, n, "toolButton_AUX" + QByteArray::number(n + 1), Group::Output, 10 + n);
    // The sound card's picker has buttons for AUX 13 and 14; the console has
    // twelve AUX buses, so they are in no group and no route finds them.
    for (int n = 12; n < 14; ++n)
        add(kAux, n, "toolButton_AUX" + QByteArray::number(n + 1), Group::None, -1);
    for (int n = 0; n < 8; ++n)
        add(kExaAux, n, "toolButton_A_AUX" + QByteArray::number(n + 1), Group::Output, 30 + n);
    for (int n = 0; n < 8; ++n)
        add(kExbAux, n, "toolButton_B_AUX" + QByteArray::number(n + 1), Group::Output, 40 + n);
    return legs;
}

// Even numbers are left legs and odd numbers are right legs.
QString side(unsigned char num)
{
    return num % 2 == 0 ? QStringLiteral("L") : QStringLiteral("R");
}

// "1-L", "1-R", "2-L" ... for the legs of the paired stereo sources.
QString pairSuffix(unsigned char num)
{
    // For example num 3 gives "2-R", the right leg of the second pair.
    return QStringLiteral("%1-%2").arg(num / 2 + 1).arg(side(num));
}

} // namespace

const QVector<Leg>& table()
{
    // Built on the first call and shared by every later one, so the pointers returned by find stay
    // valid.
    static const QVector<Leg> legs = buildTable();
    return legs;
}

// Linear search that returns the first leg with an equal routing value in a group; for example
// (kInput, 20) matches only an ungrouped leg and gives null.
const Leg* find(unionCH ch)
{
    if (ch.isNone())
        return nullptr;
    for (const Leg& leg : table()) {
        if (leg.ch == ch && leg.group != Group::None)
            return &leg;
    }
    return nullptr;
}

// Ungrouped legs all carry id -1, so Group::None is refused before the search starts.
const Leg* find(Group group, int id)
{
    if (group == Group::None)
        return nullptr;
    for (const Leg& leg : table()) {
        if (leg.group == group && leg.id == id)
            return &leg;
    }
    return nullptr;
}

// Maps ChannelIndex ranges onto routing values. For mono sources only side 0 exists: index 25 with
// side 0 gives (kAux, 4), AUX5, and with side 1 it gives null. For paired sources the side picks
// the leg: index 18 with side 1 gives (kStereo, 3).
const Leg* findByIndex(int index, int sideOfLeg)
{
    if (sideOfLeg != 0 && sideOfLeg != 1)
        return nullptr;
    const auto mono = [sideOfLeg](unsigned char type, int num) -> const Leg* {
        return sideOfLeg == 0 ? find(unionCH(type, static_cast<unsigned char>(num))) : nullptr;
    };
    const auto paired = [sideOfLeg](unsigned char type, int pair) -> const Leg* {
        return find(unionCH(type, static_cast<unsigned char>(2 * pair + sideOfLeg)));
    };
    if (index >= 0 && index < 16)
        return mono(kInput, index);
    if (index == 16)
        return paired(kDigital, 0);
    if (index == 17 || index == 18)
        return paired(kStereo, index - 17);
    // Only effect returns 1 and 2 have channel indexes.
    if (index == 19 || index == 20)
        return paired(kFxReturn, index - 19);
    if (index >= 21 && index <= 32)
        return mono(kAux, index - 21);
    if (index == 33)
        return paired(kMain, 0);
    if (index >= 34 && index <= 49)
        return mono(kExaInput, index - 34);
    if (index >= 50 && index <= 57)
        return mono(kExaAux, index - 50);
    if (index >= 58 && index <= 73)
        return mono(kExbInput, index - 58);
    if (index >= 74 && index <= 81)
        return mono(kExbAux, index - 74);
    return nullptr;
}

// Each type has its own range check, and a number beyond it gives an empty caption.
QString PlayName(unionCH ch, int effectReturns)
{
    using comCon::set_text;
    if (ch.isNone())
        return QStringLiteral("X");
    const QString number = QString::number(ch.num + 1);
    switch (ch.type) {
    case kInput: return ch.num < 16 ? set_text(kWordCH) + number : QString();
    case kDigital: return ch.num < 2 ? set_text(kWordDIG) + side(ch.num) : QString();
    case kStereo: return ch.num < 4 ? set_text(kWordST) + pairSuffix(ch.num) : QString();
    case kFxReturn:
        // The count is clamped to 0..4, and each return has two legs; with the default 2,
        // (kFxReturn, 4) fails 4 < 4 and gives an empty caption.
        return ch.num < 2 * qBound(0, effectReturns, AllEffectReturns) ? set_text(kWordFX) + pairSuffix(ch.num)
                                                                       : QString();
    case kAux: return ch.num < 12 ? set_text(kWordAUX) + number : QString();
    case kMain: return ch.num < 2 ? set_text(kWordMAIN) + QLatin1Char('-') + side(ch.num) : QString();
    case kExaInput: return ch.num < 16 ? QStringLiteral("EXA-") + set_text(kWordCH) + number : QString();
    case kExbInput: return ch.num < 16 ? QStringLiteral("EXB-") + set_text(kWordCH) + number : QString();
    case kExaAux: return ch.num < 8 ? QStringLiteral("EXA-") + set_text(kWordAUX) + number : QString();
    case kExbAux: return ch.num < 8 ? QStringLiteral("EXB-") + set_text(kWordAUX) + number : QString();
    default: return QString();
    }
}

// Inputs, AUX and effect returns are captioned with no range check, so the ungrouped legs still
// get text; every other type goes through PlayName, whose range covers every such leg in the
// table.
QString pickerCaption(const Leg& leg)
{
    // The buttons in no group (inputs 17 to 32, AUX 13 and 14, effect returns
    // 3 and 4) are outside the routing captions' range but keep captions.
    using comCon::set_text;
    switch (leg.ch.type) {
    case kInput: return set_text(kWordCH) + QString::number(leg.ch.num + 1);
    case kAux: return set_text(kWordAUX) + QString::number(leg.ch.num + 1);
    case kFxReturn: return set_text(kWordFX) + pairSuffix(leg.ch.num);
    case kDigital: return set_text(kWordDIG) + QLatin1Char('-') + side(leg.ch.num);
    default: return PlayName(leg.ch);
    }
}

void writePickerCaptions(QWidget* form)
{
    for (const Leg& leg : table()) {
        // A leg whose button the form does not have is skipped.
        if (auto* button = form->findChild<QToolButton*>(QString::fromLatin1(leg.button)))
            button->setText(pickerCaption(leg));
    }
    const auto tab = [form](const char* name) { return form->findChild<QToolButton*>(QLatin1String(name)); };
    const QVector<PageCaption> captions{
        {tab("toolButton_Input"), QStringLiteral("Main Input"), QStringLiteral("本机输入"), QStringLiteral("本機輸入")},
        {tab("toolButton_Output"), QStringLiteral("Main Output"), QStringLiteral("本机输出"),
         QStringLiteral("本機輸出")},
        {tab("toolButton_Expand_Input"), QStringLiteral("Expand Input"), QStringLiteral("扩展输入"),
         QStringLiteral("擴展輸入")},
        {tab("toolButton_Expand_Output"), QStringLiteral("Expand Output"), QStringLiteral("扩展输出"),
         QStringLiteral("擴展輸出")},
    };
    PageCaptions::write(captions, comCon::SysData.language);
}

void groupPicker(QWidget* form, const std::function<void(const Leg&)>& chosen)
{
    // One new group per call for each grouped Group value, parented to the form.
    for (const Group group : {Group::InputL, Group::InputR, Group::Output}) {
        auto* buttons = new QButtonGroup(form);
        for (const Leg& leg : table()) {
            if (leg.group != group)
                continue;
            if (auto* button = form->findChild<QToolButton*>(QString::fromLatin1(leg.button)))
                buttons->addButton(button, leg.id);
        }
        // The form is the connection context, so the handler stops being called once the form is
        // gone; the id is turned back into its table leg before `chosen` gets it.
        QObject::connect(buttons, &QButtonGroup::idClicked, form, [group, chosen](int id) {
            if (const Leg* leg = find(group, id))
                chosen(*leg);
        });
    }
}

} // namespace PlayerLegs
