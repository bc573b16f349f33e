// Writes the program's icon as PNG files for the desktop's icon theme.
// Usage: almanaquia_make_icon <output directory>   (writes <size>.png for the usual sizes)

#include "resources/Icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: almanaquia_make_icon <output directory>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "almanaquia_make_icon: cannot create %s\n", argv[1]);
        return 1;
    }
    const QIcon icon = resources::appIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = out.filePath(QString::number(size) + QStringLiteral(".png"));
        if (!icon.pixmap(size, size).save(file, "PNG")) {
            std::fprintf(stderr, "almanaquia_make_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
