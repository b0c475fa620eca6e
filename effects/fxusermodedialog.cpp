#include "effects/fxusermodedialog.h"

FxUserModeDialog::FxUserModeDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FxUserModeDialog"));
    hide();
}
