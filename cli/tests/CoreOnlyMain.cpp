#include "cli/Cli.h"

// The command line without the windows, for builds without Qt: a window start ends as the
// program's would where it cannot open one.
int main(int argc, char** argv) {
    if (argc > 1 && cli::isSubcommand(argv[1])) return cli::run(argc, argv);
    if (const auto refused = cli::refuseWindowStart(argc, argv)) return *refused;
    return 1;
}
