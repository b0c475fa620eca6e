#pragma once

// The scenes page: saves, recalls, renames, exports and imports user modes.
// Not built yet: this stand-in has the page's constructor, operations and
// signals, shows its name and records what it is asked to do.

#include "core/comcon_types.h"
#include "widgets/placeholderpage.h"

class ScenesWindows : public PlaceholderPage {
    Q_OBJECT
public:
    explicit ScenesWindows(QWidget* parent = nullptr);
    void CreateTableData();
    void init();

signals:
    void sigSaveUserMode(SendType send, int mode);
    void sigLoadUser(int mode);
    void sigLoadUser(QString path, QString name);
    void sigLoadFxUser(QString path, int channel);

public slots:
    void Hotplug(int flag);
    void onLoadItem(int mode);
};
