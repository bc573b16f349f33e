#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <filesystem>

#include "agenda/core/RoruzaDocument.h"
#include "agenda/ui/TFormMain.h"
#include "platform/QtPlatform.h"
#include "resources/Icons.h"

namespace {

// The standard buttons of Qt's dialogs ("Sim", "Não", "Cancelar") come from Qt's own catalogue.
void installPortugueseTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Almanaquia"));
    QApplication::setApplicationVersion(QStringLiteral(ALMANAQUIA_VERSION));
    QApplication::setWindowIcon(resources::appIcon());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installPortugueseTranslation(app);

    // Every relative path of the program is taken from the directory it was started in.
    std::error_code ec;
    const std::filesystem::path workDir = std::filesystem::current_path(ec);

    agenda::RoruzaDocument document;
    platform::QtPlatform desktop;
    TFormMain agendaWindow(document, desktop.services(), workDir);
    desktop.setParent(&agendaWindow);
    QObject::connect(&agendaWindow, &TFormMain::closedByUser, &app, &QApplication::quit);
    agendaWindow.show();
    return QApplication::exec();
}
