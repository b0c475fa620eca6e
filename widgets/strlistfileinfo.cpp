/*
 * Registers strListFileInfo with Qt's meta-type system once and reads a record back from a
 * QVariant.
 */
#include "widgets/strlistfileinfo.h"

strListFileInfo::strListFileInfo(const QVariant& row)
{
    // Registers the type before the conversion check below relies on it.
    metaTypeId();
    if (row.canConvert<strListFileInfo>())
        *this = row.value<strListFileInfo>();
}

int strListFileInfo::metaTypeId()
{
    static const int id = qRegisterMetaType<strListFileInfo>("STR_LIST_FILE_INFO");
    return id;
}
