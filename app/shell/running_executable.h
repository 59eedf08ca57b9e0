// The file this process runs from, as a later start should name it.
#pragma once

#include <QString>

namespace brimwell {

// The absolute path of the program, for an entry that starts it again (the autostart entry):
// the `brimwell` command the interface was started through (launcherVariable), else the
// running executable. A desktop program runs for weeks: meanwhile a package upgrade or a rebuild
// replaces its file, the kernel then names the old one "<path> (deleted)" and Qt's
// applicationFilePath() turns empty. The path itself is still where the program lives, the
// new file there is what a later start should run, so it is what this returns. Falls back to
// applicationFilePath() where /proc is not mounted. Needs a QCoreApplication for that fallback.
QString runningExecutable();

// The executable that `link`, the text of the /proc/self/exe link, names, without the mark
// the kernel adds once that file was replaced or removed. Empty for a link that is empty or
// not an absolute path.
QString executableFromProcessLink(const QString& link);

}  // namespace brimwell
