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
    const common::Result<std::filesystem::path> r = packFunction ? agenda::importAma(input, m_workDir, packFunction)
                                                                 : agenda::importAma(input, m_workDir);
    QGuiApplication::restoreOverrideCursor();
    if (!r) {
        switch (r.error().code) {
        case common::ErrorCode::InvalidFormat:
            m_services.messages->warning(QString::fromUtf8(agenda::kInvalidFormatMessage));
            return;
        case common::ErrorCode::ArchiveRaised:
            m_services.messages->warning(QString::fromUtf8(agenda::kPackFailedMessage));
            hide();
            return;
        case common::ErrorCode::ArchiveReported:
            m_services.messages->warning(QString::fromStdString(r.error().message));
            return;
        default:  // the input could not be read, or the buffer written
            m_services.messages->error(QString::fromStdString(r.error().message));
            return;
        }
    }

    const QString output = QString::fromStdString(r->string());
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
    m_doc.fileName = r->string();
    if (!CarregaAgenda()) return;
    aposAbrir();
}
