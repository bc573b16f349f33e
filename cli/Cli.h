#pragma once

namespace cli {

// True when the first argument names one of the command line's subcommands (or asks for its
// help): the program then runs it and ends, without a display, a window or the instance slot.
bool isSubcommand(const char* firstArgument);

// Runs the subcommand in argv[1..]. Prints to standard output; errors go to standard error.
// Returns the exit status: 0 success, 1 failure, 2 wrong use.
int run(int argc, char** argv);

}  // namespace cli
