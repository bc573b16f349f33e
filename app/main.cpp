#include <QApplication>

#include "app/CompositionRoot.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    CompositionRoot::setUpApplication(app);
    CompositionRoot almanaquia;
    return almanaquia.run();
}
