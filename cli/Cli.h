#pragma once

#include <optional>

namespace cli {

// True when the first argument names one of the command line's subcommands (or asks for its
// help): the program then runs it and ends, without a display, a window or the instance slot.
bool isSubcommand(const char* firstArgument);

// Before the window program starts: a status to end with when it must not. An unknown first
// word or option (other than Qt's own, such as -platform) is misuse: the usage and 2. With no
// display to open windows on (no DISPLAY and no WAYLAND_DISPLAY, and no other Qt platform
// asked for), one line says so and the status is 1. Nothing when the windows may start.
std::optional<int> refuseWindowStart(int argc, char** argv);

// Runs the subcommand in argv[1..]. Prints to standard output; errors go to standard error.
// Returns the exit status: 0 success, 1 failure, 2 wrong use.
int run(int argc, char** argv);

}  // namespace cli
