#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// One row of a USB file browser, kept in the row's Qt::UserRole and drawn by
// ListDelegate.
struct strListFileInfo {
    quint8 kind = 0;        // 0 folder, 1 file; also picks the row's icon
    QString path;           // absolute path of the folder or file
    QString name;           // the text shown on the row
    QString icons[10];      // icon resource paths by kind
    quint8 playMark = 0;    // 0 none, 1 playing, 2 paused

    strListFileInfo() = default;
    // Reads a row: the record the variant holds or converts to, else an
    // empty record.
    strListFileInfo(const QVariant& row);

    // Registers the type as "STR_LIST_FILE_INFO" on the first call.
    static int metaTypeId();
};

Q_DECLARE_METATYPE(strListFileInfo)
