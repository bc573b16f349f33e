#include "widgets/TFormTrocaSenha.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/TFormSenha.h"
#include "widgets/ScreenFit.h"

namespace {

QLineEdit* campoSenha(const QString& name, const QString& caption, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(caption);
    preparaCampoSenha(edit, TSenhaValidator::Rule::NewPassword);
    return edit;
}

}  // namespace

TFormTrocaSenha::TFormTrocaSenha(platform::MessageService* messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_messages(messages) {
    setObjectName(QStringLiteral("FormTrocaSenha"));
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(QStringLiteral("Proteger/Trocar de Senha ..."));

    EditNovaSenha = campoSenha(QStringLiteral("EditNovaSenha"), QStringLiteral("Nova Senha"), this);
    EditConfNovaSenha =
        campoSenha(QStringLiteral("EditConfNovaSenha"), QStringLiteral("Confirma Nova Senha"), this);
    LbNovaSenha = new QLabel(QStringLiteral("Nova Senha"), this);
    LbNovaSenha->setObjectName(QStringLiteral("LbNovaSenha"));
    LbNovaSenha->setBuddy(EditNovaSenha);
    LbConfNovaSenha = new QLabel(QStringLiteral("Confirma Nova Senha"), this);
    LbConfNovaSenha->setObjectName(QStringLiteral("LbConfNovaSenha"));
    LbConfNovaSenha->setBuddy(EditConfNovaSenha);

    ButOK = new QPushButton(QStringLiteral("OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButCancela = new QPushButton(QStringLiteral("Cancela"), this);
    ButCancela->setObjectName(QStringLiteral("ButCancela"));
    connect(ButOK, &QPushButton::clicked, this, &TFormTrocaSenha::ButOKClick);
    connect(ButCancela, &QPushButton::clicked, this, &TFormTrocaSenha::ButCancelaClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LbNovaSenha, 0, 0);
    grid->addWidget(EditNovaSenha, 0, 1);
    grid->addWidget(LbConfNovaSenha, 1, 0);
    grid->addWidget(EditConfNovaSenha, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOK);
    buttons->addWidget(ButCancela);
    grid->addLayout(buttons, 2, 0, 1, 2);

    setTabOrder(EditNovaSenha, EditConfNovaSenha);
    setTabOrder(EditConfNovaSenha, ButOK);
    setTabOrder(ButOK, ButCancela);
    setFixedSize(sizeHint());
}

void TFormTrocaSenha::limpa() {
    EditNovaSenha->clear();
    EditConfNovaSenha->clear();
    m_result.clear();
    EditNovaSenha->setFocus();
}

bool TFormTrocaSenha::execute() {
    limpa();
    const bool ok = exec() == QDialog::Accepted;
    if (!ok) m_result.clear();   // a close by Esc or the title bar is a cancel, too
    return ok;
}

void TFormTrocaSenha::ButOKClick() {
    if (EditNovaSenha->text() != EditConfNovaSenha->text()) {
        if (m_messages)
            m_messages->show(platform::MessageKind::Information,
                             QStringLiteral("Sua NovaSenha não confere. Preencha os campos: Nova "
                                            "senha e Confirma Nova Senha com valor idênticos para "
                                            "alterá-la."),
                             platform::MessageButtons::Ok);
        EditNovaSenha->setFocus();
        return;
    }
    m_result = EditNovaSenha->text();
    accept();
}

void TFormTrocaSenha::ButCancelaClick() {
    m_result.clear();
    reject();
}

std::optional<std::string> askNewFilePassword(platform::MessageService* messages, QWidget* parent,
                                              const std::function<void()>& detachTrayMenu,
                                              const std::function<void()>& attachTrayMenu) {
    TFormTrocaSenha dialog(messages, parent);
    if (detachTrayMenu) detachTrayMenu();
    const bool accepted = dialog.execute();
    if (attachTrayMenu) attachTrayMenu();
    if (!accepted) return std::nullopt;
    return dialog.result().toStdString();
}

bool confirmRemoveFilePassword(platform::MessageService* messages, const std::string& password) {
    return !password.empty() &&
           messages->askYesNo(QString::fromUtf8("Confirma a remoção da proteção do arquivo ?"));
}
