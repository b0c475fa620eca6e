#pragma once

// Registers the console's resource collection (the images under
// ":/new/prefix1/image/" and the keyboard's QML under ":/qml/qml/").
// The collection is compiled into a static library, whose registration the
// linker would drop unless something refers to it: call this once, after the
// application object exists, before the first picture or QML file is loaded.
// Calling it again does no harm.
void initResources();
