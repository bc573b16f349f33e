#include "widgets/TFormHelp.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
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
}

void TFormHelp::showHelp() {
    if (!isVisible()) {
        // Inside the screen's free area, with room for a window manager's frame.
        QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        if (s != nullptr) {
            const QRect avail = s->availableGeometry();
            resize(QSize(620, 520).boundedTo(avail.size() - QSize(8, 32)));
            QRect placed(QPoint(0, 0), size() + QSize(0, 24));
            placed.moveCenter(avail.center());
            move(std::max(avail.left(), placed.left()), std::max(avail.top(), placed.top()));
        }
    }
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
        "<h2>Almanaquia</h2> "
        "<p>O Almanaquia guarda a sua agenda de atividades e o seu catálogo de endereços, avisa das "
        "próximas atividades pelo ícone da área de notificação e mostra as fases da lua. Ele fica "
        "aberto o tempo todo, como um ícone de livro perto do relógio.</p> "
        " "
        "<h3>O ícone da área de notificação</h3> "
        "<p>O livro fica parado quando não há nada a avisar e anima quando há atividades dentro do "
        "prazo de aviso. Um clique duplo no livro parado abre a agenda; no livro animado, mostra de novo "
        "a janela de aviso. Nas áreas de notificação que não conhecem o clique duplo (KDE, GNOME com a "
        "extensão e a maioria dos ambientes Wayland), um clique simples ou com o botão do meio faz o "
        "mesmo. O botão direito abre o menu:</p> "
        "<ul> "
        "<li><b>Roruza ...</b> abre a janela da agenda.</li> "
        "<li><b>Catálogo ...</b> abre o catálogo de endereços.</li> "
        "<li><b>Backup ...</b> abre a cópia de segurança dos arquivos da agenda e do catálogo.</li> "
        "<li><b>Sincronizar</b> sincroniza a agenda e depois o catálogo com o servidor, os que estiverem "
        "configurados (veja <i>Sincronizar com um servidor</i> abaixo).</li> "
        "<li><b>Manual</b> (F1) abre este manual; <b>Crédito</b> (Ctrl+F1) mostra os créditos.</li> "
        "<li><b>Fechar Sistema</b> encerra o programa: pergunta antes se deve salvar uma agenda ou um "
        "catálogo alterado, e fecha todas as janelas.</li> "
        "</ul> "
        "<p>Enquanto uma janela espera resposta (uma pergunta, a cópia de segurança, um diálogo), os "
        "comandos do menu ficam desabilitados. O aviso também aparece como notificação da área de "
        "trabalho; a ação <b>Abrir agenda</b> da notificação abre a agenda. Sem área de notificação, o "
        "programa mostra uma pequena janela com os mesmos comandos.</p> "
        " "
        "<h3>A agenda</h3> "
        "<p>Escolha um dia no calendário à esquerda; a árvore à direita mostra as atividades do dia, "
        "agrupadas por horário. Os dias com atividades aparecem marcados no calendário. Um clique num "
        "horário ou numa atividade já selecionados permite renomear diretamente na árvore; arraste uma "
        "atividade para outro horário para movê-la. O botão direito do mouse abre o menu da atividade e "
        "troca a sua cor (prioridade). O ponto no canto da janela fica vermelho quando há alterações não "
        "salvas e verde depois de salvar.</p> "
        "<p><b>Arquivos</b></p> "
        "<ul> "
        "<li><b>Novo</b>, <b>Abrir</b>, <b>Salvar</b> e <b>Salvar Como</b>: a agenda fica num arquivo <i>.za</i>.</li> "
        "<li><b>Sincronizar</b> (F5) troca as atividades com o calendário do servidor configurado "
        "(veja <i>Sincronizar com um servidor</i> abaixo).</li> "
        "<li><b>Importar (.ama) ...</b> converte uma agenda da primeira geração do programa num arquivo <i>.za</i> ao lado dela.</li> "
        "<li><b>Exportar (.ics) ...</b> grava as atividades como eventos iCalendar, para outros programas de "
        "calendário; <b>Importar (.ics) ...</b> traz os eventos de outro calendário, com a cor escolhida e os "
        "eventos repetidos dentro do período indicado.</li> "
        "<li><b>Proteger Arquivo</b> pede uma senha a cada abertura; <b>Desproteger Arquivo</b> tira a senha.</li> "
        "<li><b>Conf. Impressora</b> escolhe a impressora, o papel e as suas propriedades; <b>OK</b> guarda a "
        "escolha para as próximas impressões.</li> "
        "<li><b>Imprimir Atividades...</b> abre o relatório das atividades de um período (veja abaixo).</li> "
        "<li><b>Fechar</b> esconde a janela; a agenda continua na memória para os avisos.</li> "
        "</ul> "
        "<p><b>Editar</b></p> "
        "<ul> "
        "<li><b>Inserir Atividade</b> (Ctrl+I), <b>Altera Atividade</b> (Ctrl+A) e <b>Remover Atividade(s)</b> (Ctrl+R) "
        "agendam, mudam e removem atividades do dia escolhido.</li> "
        "<li><b>Inserir Atividade Periódica</b> agenda a mesma atividade num intervalo de dias: num dia do mês "
        "ou em dias da semana escolhidos, nos meses escolhidos.</li> "
        "<li><b>Remover Lote de Atividades</b> remove de uma vez, depois de uma confirmação, todas as atividades de um intervalo de dias.</li> "
        "</ul> "
        "<p><b>Visualizar</b></p> "
        "<ul> "
        "<li><b>Ir para Data Atual</b> volta o calendário para hoje.</li> "
        "<li><b>Catálogo de Endereços</b> abre o catálogo.</li> "
        "<li><b>Fases da Lua</b> mostra a fase, a idade, a distância e a iluminação da lua e as próximas fases.</li> "
        "<li><b>Atividades Gerais</b> lista todas as atividades numa grade que se ordena com um clique no "
        "título da coluna; ali também se removem várias atividades de uma vez.</li> "
        "<li><b>Atividades por Período</b> abre o relatório das atividades de um período.</li> "
        "</ul> "
        "<p><b>Configurações</b></p> "
        "<ul> "
        "<li><b>Trocar Fonte ...</b> muda a fonte da árvore de atividades.</li> "
        "<li><b>Configurações Gerais ...</b>: a limpeza automática das atividades mais antigas que um número de "
        "dias, o tempo em que a janela de aviso se fecha sozinha, e os padrões do catálogo.</li> "
        "<li><b>Árvore Expandida</b> e <b>Árvore Fechada</b> escolhem se a árvore do dia abre com todos os horários abertos ou fechados.</li> "
        "<li><b>Marcar Arquivo Padrão...</b> faz a agenda atual abrir quando o programa começa; "
        "<b>Sem Arquivo Padrão</b> desfaz isso.</li> "
        "<li><b>Legenda de Prioridades</b>: cada uma das dez cores tem um rótulo e um número de dias de "
        "aviso. Uma atividade é avisada a partir desse número de dias antes da data; -1 nunca avisa. Um "
        "texto com um ano entre barras, como <i>Aniversário da Ana |1990|</i>, mostra a idade no aviso.</li> "
        "</ul> "
        "<p><b>?</b>: <b>Manual</b> (F1) e <b>Creditos</b>.</p> "
        "<p>Com um intervalo configurado, a agenda é recarregada quando outro programa muda o arquivo; "
        "alterações ainda não salvas vão antes para uma cópia ao lado do arquivo.</p> "
        " "
        "<h3>O aviso</h3> "
        "<p>A janela <b>AVISO</b> lista as atividades dentro do prazo de aviso da sua cor e se fecha sozinha "
        "depois do tempo configurado. Ela aparece ao iniciar e na virada do dia. </p> "
        " "
        "<h3>Relatórios e impressão</h3> "
        "<p>A janela <b>Indique o período a ser visualizado...</b> monta o relatório: na agenda, as "
        "atividades entre as duas datas, das cores marcadas, e que contêm o texto procurado (com ou sem "
        "diferença entre maiúsculas e minúsculas); no catálogo, as pessoas físicas e jurídicas, com as "
        "partes escolhidas. <b>Efetua consulta</b> monta o texto, que pode ser editado antes de sair. "
        "<b>Imprimir</b> manda o texto para a impressora; se ela não existir, recusar o trabalho, estiver "
        "parada ou falhar, o programa avisa. <b>Salvar PDF...</b> grava o relatório num arquivo PDF, como "
        "sairia na impressora. As linhas longas continuam na linha de baixo, sem partir palavras.</p> "
        " "
        "<h3>O catálogo de endereços</h3> "
        "<p>Pessoas físicas e jurídicas em duas listas, com as verificações de CPF e CNPJ.</p> "
        "<ul> "
        "<li><b>Arquivos</b>: <b>Novo</b>, <b>Abrir</b>, <b>Anexar</b> (junta outro catálogo a este), "
        "<b>Salvar</b>, <b>Salvar Como</b>; <b>Importar (.ace) ...</b> converte um catálogo antigo; "
        "<b>Importar (*.csv)</b> traz contatos do Google, do Outlook, do Thunderbird ou de planilhas; "
        "a importação e a <b>Exportar vCard (.vcf) ...</b> trocam contatos com celulares e programas de e-mail; "
        "<b>Sincronizar</b> (F5) troca os contatos com o catálogo de endereços do servidor; "
        "<b>Proteger Arquivo</b> e <b>Desproteger Arquivo</b>; <b>Imprimir Catálogo ...</b>; <b>Fechar</b>.</li> "
        "<li><b>Editar</b>: <b>Novo Contato</b>, <b>Alterar Contato</b>, <b>Remover Contato</b>; "
        "<b>Enviar Mensagem...</b> abre o programa de e-mail para o contato; <b>Arquivo Padrão...</b> "
        "e <b>Sem Arquivo Padrão ...</b> escolhem o catálogo que abre primeiro.</li> "
        "<li><b>Visualizar</b>: <b>Fontes ...</b>, <b>Icones Grandes</b>, <b>Icones Pequenos</b>, "
        "<b>Lista</b>, <b>Detalhes</b> e <b>Colunas</b>, que escolhe as colunas mostradas. Um clique no "
        "título de uma coluna ordena a lista.</li> "
        "</ul> "
        " "
        "<h3>Sincronizar com um servidor</h3> "
        "<p>A agenda e o catálogo podem ser mantidos iguais aos de um servidor CalDAV e CardDAV (Radicale, "
        "Nextcloud e outros), que o celular e outros computadores também usam. O servidor, o usuário e as "
        "coleções se escolhem em <b>Configurações Gerais ...</b>; a senha fica no chaveiro da área de "
        "trabalho ou é pedida a cada vez. <b>Sincronizar</b> salva antes as alterações da janela, como "
        "<b>Salvar</b>, e então envia ao servidor o que mudou aqui e traz o que mudou lá. A barra de status "
        "mostra o andamento; o botão <b>Cancelar</b> ou a tecla Esc interrompe, e a próxima sincronização "
        "continua de onde parou, sem duplicar nada. A janela continua funcionando enquanto isso. No fim, uma "
        "mensagem diz o que foi e o que veio. Quando o mesmo item mudou aqui e no servidor, as duas versões "
        "ficam, e a mensagem diz os nomes de ambas. Com <b>Sincronizar ao abrir e ao salvar</b> ligado, a "
        "sincronização acontece sozinha depois de abrir e de cada salvamento, avisando só na barra de status "
        "(e numa mensagem quando há um conflito ou um erro). Uma alteração feita durante a sincronização não "
        "se perde: se o arquivo mudou, ela vai para uma cópia ao lado dele, como quando outro programa muda o "
        "arquivo.</p> "
        " "
        "<h3>Cópia de segurança</h3> "
        "<p>A janela <b>Cópia de segurança</b> (<b>Backup ...</b> no menu do ícone) mostra os arquivos atuais "
        "da agenda e do catálogo. Escolha o destino na árvore de pastas, digite-o (a árvore acompanha o que "
        "é digitado) ou use <b>Procurar...</b>; <b>Gerar Backup</b> copia os dois arquivos para lá com o dia "
        "no nome, como <i>07122026_Agenda.za</i>.</p> "
        " "
        "<h3>As fases da lua</h3> "
        "<p>A janela <b>Voro Rurur</b> mostra a lua de agora, a sua idade, distância e iluminação, e as datas "
        "das próximas fases. O ícone do programa acompanha a fase da lua.</p> "
        " "
        "<h3>Ao encerrar</h3> "
        "<p><b>Fechar Sistema</b> pergunta se deve salvar. Quando o programa é encerrado de fora (ao sair da "
        "sessão, ao desligar, ou quando a tela some), ninguém é perguntado: as alterações não salvas vão "
        "para uma cópia ao lado do arquivo, <i>NOME (recuperado DD-MM-AAAA HH-MM-SS).za</i>, e o próximo "
        "início diz onde ela está.</p> ");
}
