// The agenda window's import of an older agenda (.ama).
#include "agenda/core/AmaImport.h"
#include "agenda/ui/TFormMain.h"
#include <QGuiApplication>

using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

const char* const kOlderAgendaFilter = "Arquivos Almanaquia 1 (*.ama);;Todos os arquivos (*)";

}  // namespace

void TFormMain::MenuImportarClick() {
    const QString path = m_services.files->openFile(QString::fromUtf8("Importar (.ama) ..."), chooserPlace(),
                                                    QString::fromUtf8(kOlderAgendaFilter), QStringLiteral("ama"));
    if (path.isEmpty()) return;

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::filesystem::path input = path.toStdString();
    const agenda::ImportOutcome r = packFunction ? agenda::importAma(input, m_workDir, packFunction)
                                                 : agenda::importAma(input, m_workDir);
    QGuiApplication::restoreOverrideCursor();
    switch (r.kind) {
    case agenda::ImportOutcome::Kind::Converted: break;
    case agenda::ImportOutcome::Kind::InvalidFormat:
        m_services.messages->warning(QString::fromUtf8(agenda::kInvalidFormatMessage));
        return;
    case agenda::ImportOutcome::Kind::PackRaised:
        m_services.messages->warning(QString::fromUtf8(agenda::kPackFailedMessage));
        hide();
        return;
    case agenda::ImportOutcome::Kind::ReadError:
    case agenda::ImportOutcome::Kind::BufferError:
        m_services.messages->error(QString::fromStdString(r.message));
        return;
    case agenda::ImportOutcome::Kind::PackReported:
        m_services.messages->warning(QString::fromStdString(r.message));
        return;
    }

    const QString output = QString::fromStdString(r.output.string());
    if (m_services.messages->show(MessageKind::Confirmation,
                                  QString::fromUtf8("Arquivo gerado: ") + output +
                                      QString::fromUtf8("\r\rDeseja carregar o arquivo agora ?"),
                                  MessageButtons::YesNo) != Answer::Yes)
        return;
    if (m_doc.modified &&
        m_services.messages->show(MessageKind::Warning,
                                  QString::fromUtf8("O arquivo foi alterado. Salvar as alterações ?"),
                                  MessageButtons::YesNo) == Answer::Yes &&
        !SalvaArquivo())
        return;  // keep the agenda the user wanted saved
    Modificado(false);
    m_doc.clearLegend();
    m_doc.fileName = r.output.string();
    if (!CarregaAgenda()) return;
    aposAbrir();
}
