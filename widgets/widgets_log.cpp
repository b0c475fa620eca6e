/*
 * Defines the widgets logging category that the header declares.
 */
#include "widgets/widgets_log.h"

Q_LOGGING_CATEGORY(lcWidgets, "vevoro.widgets")
