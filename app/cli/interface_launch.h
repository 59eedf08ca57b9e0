// Starting the interface from the `brimwell` command: finding the interface's executable and
// handing this process over to it.
#pragma once

#include <cstdio>

namespace brimwell {

// The variable in which the command tells the interface where the command itself lives, so
// that an entry written to start the program again (the autostart entry) names the command
// people install and type, not the interface's own executable.
inline constexpr char launcherVariable[] = "BRIMWELL_LAUNCHER";

// Replaces this process with the interface's executable, found beside this command (a build
// tree) or in the installed layout's program folder (/usr/bin/brimwell:
// /usr/libexec/brimwell/brimwell-interface), with `argv` unchanged: the process keeps its id,
// its command line and its environment (plus launcherVariable), so whatever started it (a
// launcher, a terminal, a test) keeps waiting on the program it started. Returns only when
// that cannot be done, after one line on `err` that says why: 1, the exit status.
int startInterface(char** argv, FILE* err);

}  // namespace brimwell
