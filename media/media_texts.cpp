#include "media/media_texts.h"

#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "widgets/promptbox.h"

QString MediaText::in(int language) const
{
    switch (language) {
    case 0: return QString::fromUtf8(english);
    case 1: return QString::fromUtf8(simplified);
    case 2: return QString::fromUtf8(traditional);
    default: return QString();
    }
}

QString MediaText::current() const
{
    return in(comCon::SysData.language);
}

namespace MediaTexts {

void notify(const MediaText& text, int ms, bool wait)
{
    const QString shown = text.current();
    if (!shown.isNull())
        promptBox::showPromptBox(comCon::BaseWindows, shown, ms, wait ? 1 : 0);
}

} // namespace MediaTexts
