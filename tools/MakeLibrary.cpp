// Draws every library picture and packs them into the library archive AgBiblioteca.kor.
// Usage: almanaquia_make_library <archive path>

#include "resources/LibraryPictures.h"
#include "tools/LibraryArchive.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: almanaquia_make_library <archive path>\n");
        return 2;
    }
    // Text needs a font database, which needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::filesystem::path target = std::filesystem::absolute(argv[1]);
    const std::string error = tools::makeLibraryArchive(target);
    if (!error.empty()) {
        std::fprintf(stderr, "almanaquia_make_library: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %lld pictures\n", target.string().c_str(),
                static_cast<long long>(resources::libraryPictureNames().size()));
    return 0;
}
