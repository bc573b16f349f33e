#include <QApplication>

#include "app/CompositionRoot.h"
#include "cli/Cli.h"

int main(int argc, char* argv[]) {
    // A subcommand is the command line's: no display, splash, tray or instance slot.
    if (argc > 1 && cli::isSubcommand(argv[1])) return cli::run(argc, argv);
    // An unknown word, or no display at all: words and an exit status, never Qt's abort.
    if (const auto refused = cli::refuseWindowStart(argc, argv)) return *refused;

    // The desktop entry's name: Wayland compositors match the windows to it (icon, name).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.almanaquia.Almanaquia"));
    QApplication app(argc, argv);
    CompositionRoot::setUpApplication(app);
    CompositionRoot almanaquia;
    return almanaquia.run();
}
