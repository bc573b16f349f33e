#include "cli/Cli.h"

// The command line without the windows, for builds without Qt.
int main(int argc, char** argv) { return cli::run(argc, argv); }
