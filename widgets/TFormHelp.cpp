#include "widgets/TFormHelp.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TFormHelp::TFormHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Manual do Almanaquia"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setAccessibleName(QStringLiteral("Manual"));
    Browser->setOpenLinks(false);
    Browser->setHtml(manualHtml());
    v->addWidget(Browser);
    resize(620, 520);
}

void TFormHelp::showHelp() {
    showNormal();
    raise();
    activateWindow();
}

void TFormHelp::keyPressEvent(QKeyEvent* event) {
    // A window of its own, not a dialog: Esc closes it as it closes the program's dialogs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString TFormHelp::manualHtml() {
    return QStringLiteral(
        "<h2>Almanaquia</h2>"
        "<p>O Almanaquia guarda a sua agenda de atividades, avisa das próximas atividades pelo "
        "ícone da área de notificação e mostra as fases da lua.</p>"
        "<h3>A agenda</h3>"
        "<p>Escolha um dia no calendário à esquerda; a árvore à direita mostra as atividades do dia, "
        "agrupadas por horário. Use <b>Editar &gt; Inserir Atividade</b> (Ctrl+I) para agendar, "
        "<b>Altera Atividade</b> (Ctrl+A) para mudar e <b>Remover Atividade(s)</b> (Ctrl+R) para remover. "
        "Um clique num horário ou numa atividade já selecionados permite renomear diretamente na árvore; "
        "arraste uma atividade para outro horário para movê-la. O botão direito do mouse troca a cor "
        "(prioridade) da atividade.</p>"
        "<h3>Cores e avisos</h3>"
        "<p>Cada uma das dez cores tem um rótulo e um número de dias de aviso, que se ajustam em "
        "<b>Configurações &gt; Legenda de Prioridades</b>. Uma atividade é avisada a partir desse "
        "número de dias antes da data; -1 nunca avisa. Um texto com um ano entre barras, como "
        "<i>Aniversário da Ana |1990|</i>, mostra a idade no aviso.</p>"
        "<h3>Arquivos</h3>"
        "<p>A agenda fica num arquivo <i>.za</i>. <b>Arquivos &gt; Salvar</b> grava; "
        "<b>Configurações &gt; Marcar Arquivo Padrão...</b> faz o arquivo abrir na próxima vez. "
        "<b>Proteger Arquivo</b> pede uma senha a cada abertura. Com um intervalo configurado, a agenda "
        "é recarregada quando outro programa muda o arquivo.</p>"
        "<h3>Área de notificação</h3>"
        "<p>O ícone do livro abre a agenda com um clique duplo e anima quando há atividades a avisar. "
        "Seu menu abre a agenda, o manual e os créditos, e <b>Fechar Sistema</b> encerra o programa.</p>");
}
