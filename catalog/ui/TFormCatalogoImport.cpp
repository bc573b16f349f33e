// The catalog window's imports: older catalogs (.ace), contacts from CSV exports and vCards,
// and the export of the whole catalog as vCards.
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>

#include "catalog/core/AceImport.h"
#include "catalog/ui/TFormCatalogo.h"
#include "common/FileBytes.h"
#include "interchange/core/ContactCsv.h"
#include "interchange/core/VCard.h"
#include "widgets/UiText.h"
#include "storage/core/SystemErrorText.h"

using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace catalog {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kOlderCatalogFilter = "Arquivos Almanaquia 1 (*.ace);;Todos Arquivos (*.*) (*)";
const char* const kCsvFilter = "Arquivos de Dados/Texto (*.csv);;Todos Arquivos (*.*) (*)";
const char* const kVCardFilter = "Cartões de visita vCard (*.vcf *.vcard);;Todos Arquivos (*.*) (*)";

}  // namespace

void TFormCatalogo::buildImports() {
    Menu_ImportarVCard = new QAction(u("Importar vCard (.vcf) ..."), this);
    Menu_ImportarVCard->setObjectName("Menu_ImportarVCard");
    Menu_ExportarVCard = new QAction(u("Exportar vCard (.vcf) ..."), this);
    Menu_ExportarVCard->setObjectName("Menu_ExportarVCard");
    Menu_ImportarCSV->setText(u("Importar Contatos (.csv) ..."));
    // Beside the import of older catalogs, which the menu already holds.
    const QList<QAction*> items = MenuArquivos->actions();
    const qsizetype at = items.indexOf(MenuImportar1);
    QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    MenuArquivos->insertActions(before, {Menu_ImportarCSV, Menu_ImportarVCard, Menu_ExportarVCard});

    connect(MenuImportar1, &QAction::triggered, this, &TFormCatalogo::MenuImportar1Click);
    connect(Menu_ImportarCSV, &QAction::triggered, this, &TFormCatalogo::Menu_ImportarCSVClick);
    connect(Menu_ImportarVCard, &QAction::triggered, this, &TFormCatalogo::Menu_ImportarVCardClick);
    connect(Menu_ExportarVCard, &QAction::triggered, this, &TFormCatalogo::Menu_ExportarVCardClick);
}

void TFormCatalogo::MenuImportar1Click() {
    const QString path = m_services.files->openFile(u("Importar arquivos o Almanaquia 1.xx"), toQString(m_workDir.string()),
                                                    u(kOlderCatalogFilter), QStringLiteral("ace"));
    if (path.isEmpty()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::filesystem::path input = path.toStdString();
    const common::Result<std::filesystem::path> r =
        packFunction ? importAce(input, m_workDir, packFunction) : importAce(input, m_workDir);
    QGuiApplication::restoreOverrideCursor();
    if (!r) {
        switch (r.error().code) {
        case common::ErrorCode::InvalidFormat:
            m_services.messages->warning(u(storage::kInvalidFormatMessage));
            return;
        case common::ErrorCode::ArchiveRaised:
            m_services.messages->warning(u(storage::kPackFailedMessage));
            return;
        case common::ErrorCode::ArchiveReported:
            m_services.messages->warning(toQString(r.error().message));
            return;
        default:  // the input could not be read, or the buffer written
            m_services.messages->error(toQString(r.error().message));
            return;
        }
    }
    if (m_services.messages->show(MessageKind::Confirmation,
                                  u("Arquivo gerado: ") + toQString(r->string()) +
                                      u("\r\rDeseja carregar o arquivo agora ?"),
                                  MessageButtons::YesNo) != Answer::Yes)
        return;
    // The imported entries follow those held, as "Anexar" does; the modified flag stays.
    m_doc.fileName = r->string();
    CarregaCatalogo();
}

void TFormCatalogo::Menu_ImportarCSVClick() {
    const QString path = m_services.files->openFile(u("Importar (*.csv)"), toQString(m_workDir.string()), u(kCsvFilter));
    if (!path.isEmpty()) anexaContatos(path, false);
}

void TFormCatalogo::Menu_ImportarVCardClick() {
    const QString path = m_services.files->openFile(u("Importar vCard (.vcf) ..."), toQString(m_workDir.string()), u(kVCardFilter));
    if (!path.isEmpty()) anexaContatos(path, true);
}

// The contacts of another program's file appended to the entries held. Only the document in
// memory changes: the catalog file on disk stays as it was until the user saves.
void TFormCatalogo::anexaContatos(const QString& path, bool vcard) {
    const auto bytes = common::readFileBytes(path.toStdString());
    if (!bytes) {
        m_services.messages->error(toQString(storage::readErrorText(path.toStdString(), bytes.error())));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const common::Moment today = m_services.clock->today();
    const common::Result<interchange::ContactImport> read =
        vcard ? interchange::importVCards(*bytes, today) : interchange::importContactsCsv(*bytes, today);
    QGuiApplication::restoreOverrideCursor();
    if (!read) {
        m_services.messages->warning(toQString(read.error().message));
        return;
    }
    const interchange::ContactImport& r = *read;
    for (const CatalogEntry& e : r.entries) m_doc.add(e);
    if (!r.entries.empty()) {
        Modificado(true);
        ExibeDados();
    }
    m_services.messages->information(toQString(interchange::importSummary(r)));
}

void TFormCatalogo::Menu_ExportarVCardClick() {
    const QString path = m_services.files->saveFile(u("Exportar vCard (.vcf) ..."), toQString(m_workDir.string()),
                                                    u(kVCardFilter), QStringLiteral("vcf"));
    if (path.isEmpty()) return;
    const std::string text = interchange::exportVCards(m_doc.entries);
    // Written whole or not at all: a file from an earlier export is never left half replaced.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        m_services.messages->error(path + ": " + file.errorString());
        return;
    }
    const std::size_t n = m_doc.count();
    m_services.messages->information(n == 1 ? u("1 contato exportado.")
                                            : QString::number(n) + u(" contatos exportados."));
}

}  // namespace catalog
