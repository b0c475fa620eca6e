// Linked into every test and benchmark program of a build with the widget
// kit: they run with the input method the console's entry selects, so the
// on-screen keyboard's page and its input panel load as they do for an
// operator, also in a program started by hand rather than by CTest.

#include "widgets/virtualkeyboardqml.h"

#include <QtGlobal>

namespace {

void selectTheConsolesInputMethod()
{
    VirtualKeyboardQml::selectInputMethod();
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(selectTheConsolesInputMethod)
