// The application's icon on its windows.
#pragma once

#include <QIcon>

namespace brimwell {

// The icon task bars and window lists show for the application's windows when they read it
// from the window rather than from the desktop entry: the icon theme's icon named after
// productID (installed with the application, and which a theme may restyle), else the same
// drawing built into the program, so that a run from a build folder has it too. Needs a
// QGuiApplication.
QIcon applicationIcon();

}  // namespace brimwell
