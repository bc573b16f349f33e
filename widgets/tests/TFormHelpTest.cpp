#include <QTest>

#include "widgets/TFormHelp.h"

// "Manual" always brings the manual up, and Esc puts it away.
class TFormHelpTest : public QObject {
    Q_OBJECT
private slots:
    void manualShowsAndEscapeCloses() {
        TFormHelp help;
        for (int i = 0; i < 2; ++i) {  // a second "Manual" while it shows keeps it shown
            help.showHelp();
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            QVERIFY(help.isVisible());
        }
        help.Browser->setFocus();
        QTest::keyClick(help.Browser, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
        help.showHelp();
        QVERIFY(help.isVisible());
    }

    // Every menu of the icon, the agenda and the catalog, and every window, has its say.
    void theManualNamesEveryCommandAndWindow() {
        TFormHelp help;
        const QString text = help.Browser->toPlainText();
        const QStringList named = {
            // the icon's menu
            "Roruza ...", "Catálogo ...", "Backup ...", "Manual", "Crédito", "Fechar Sistema",
            // the agenda window
            "Novo", "Abrir", "Salvar Como", "Importar (.ama) ...", "Exportar (.ics) ...", "Importar (.ics) ...",
            "Proteger Arquivo", "Desproteger Arquivo", "Conf. Impressora", "Imprimir Atividades...",
            "Inserir Atividade", "Remover Atividade(s)", "Inserir Atividade Periódica",
            "Remover Lote de Atividades", "Ir para Data Atual", "Catálogo de Endereços", "Fases da Lua",
            "Atividades Gerais", "Atividades por Período", "Trocar Fonte ...", "Configurações Gerais ...",
            "Árvore Expandida", "Árvore Fechada", "Marcar Arquivo Padrão...", "Sem Arquivo Padrão",
            "Legenda de Prioridades",
            // the catalog window
            "Anexar", "Importar (.ace) ...", "Importar (*.csv)", "Exportar vCard (.vcf) ...",
            "Imprimir Catálogo ...", "Novo Contato", "Alterar Contato", "Remover Contato", "Enviar Mensagem...",
            "Arquivo Padrão...", "Fontes ...", "Icones Grandes", "Icones Pequenos", "Lista", "Detalhes", "Colunas",
            // the windows
            "AVISO", "Indique o período a ser visualizado...", "Efetua consulta", "Salvar PDF...",
            "Cópia de segurança", "Gerar Backup", "Procurar...", "Voro Rurur"};
        for (const QString& name : named) QVERIFY2(text.contains(name), qPrintable(name));
    }
};

QTEST_MAIN(TFormHelpTest)
#include "TFormHelpTest.moc"
