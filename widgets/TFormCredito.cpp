#include "widgets/TFormCredito.h"

#include <QPixmap>
#include <QVBoxLayout>

#include "widgets/WindowToggle.h"

TFormCredito::TFormCredito(const QString& versionText, QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("FormCredito"));
    setWindowTitle(QStringLiteral("Créditos"));
    auto* v = new QVBoxLayout(this);
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setAlignment(Qt::AlignCenter);
    ImageLogo->setMinimumSize(200, 120);
    auto* name = new QLabel(QStringLiteral("Almanaquia"), this);
    name->setObjectName(QStringLiteral("LbNome"));
    QFont f = name->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    LbVersao = new QLabel(QStringLiteral("Versão ") + versionText, this);
    LbVersao->setObjectName(QStringLiteral("LbVersao"));
    LbVersao->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral(
        "Agenda de atividades, lembretes, catálogo de endereços e fases da lua.\n\n"
        "Desenvolvido pela equipe do Almanaquia.\n"
        "Cálculos astronômicos segundo Jean Meeus, Astronomical Algorithms."), this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    ButOK = new QPushButton(QStringLiteral("OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    connect(ButOK, &QPushButton::clicked, this, &QWidget::hide);
    v->addWidget(ImageLogo, 1);
    v->addWidget(name);
    v->addWidget(LbVersao);
    v->addWidget(text);
    v->addWidget(ButOK, 0, Qt::AlignCenter);
    resize(420, 380);
}

void TFormCredito::loadLogo(const QString& file) {
    QPixmap pm(file);
    if (pm.isNull()) return;
    ImageLogo->setPixmap(pm);
    // The logo carries the program's name itself.
    if (auto* name = findChild<QLabel*>(QStringLiteral("LbNome"))) name->hide();
}

void TFormCredito::toggle() {
    widgets::toggleWindow(this);
}
