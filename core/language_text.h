#pragma once

// A text of the console in its three UI languages: English (0), simplified
// Chinese (1) and traditional Chinese (2). Tables of captions, prompts and
// names are rows of these.

#include "core/comcon_tables.h"

#include <QString>

struct LanguageText {
    const char* english;
    const char* simplified;
    const char* traditional;

    // The form for language 0, 1 or 2; a null string for any other number.
    QString in(int language) const
    {
        switch (language) {
        case 0: return QString::fromUtf8(english);
        case 1: return QString::fromUtf8(simplified);
        case 2: return QString::fromUtf8(traditional);
        default: return QString();
        }
    }

    // The form for the console's UI language now.
    QString current() const { return in(comCon::SysData.language); }
};
