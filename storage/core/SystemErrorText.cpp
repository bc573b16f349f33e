#include "storage/core/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace storage {

std::string systemErrorText(int err) {
    switch (err) {
    case ENOSPC: return "Não há espaço livre no disco.";
    case EDQUOT: return "A cota de disco do usuário se esgotou.";
    case ENOENT: return "Arquivo não encontrado.";
    case EACCES:
    case EPERM: return "Permissão negada.";
    case EROFS: return "O disco é somente para leitura.";
    case EISDIR: return "O nome é de uma pasta, não de um arquivo.";
    case ENOTDIR: return "Uma parte do caminho não é uma pasta.";
    case EEXIST: return "Já existe um arquivo com esse nome.";
    case ENAMETOOLONG: return "O nome do arquivo é longo demais.";
    case ELOOP: return "O caminho tem ligações simbólicas demais.";
    case EIO: return "Erro de leitura ou gravação no disco.";
    case EBUSY:
    case ETXTBSY: return "O arquivo está em uso.";
    case EMFILE:
    case ENFILE: return "Há arquivos abertos demais.";
    case EFBIG: return "O arquivo ficou grande demais.";
    case ENOMEM: return "Não há memória suficiente.";
    case EINTR: return "A operação foi interrompida.";
    case EAGAIN: return "O recurso está ocupado; tente de novo.";
    case ENXIO:
    case ENODEV: return "O dispositivo não está disponível.";
    case ESTALE: return "O arquivo na rede não está mais disponível.";
    default: return std::string("Erro do sistema: ") + std::strerror(err) + ".";
    }
}

std::string fileErrorText(const std::filesystem::path& file, int err) {
    std::string text = file.string() + ": " + systemErrorText(err);
    // The system's own words after ours help whoever looks the error up; the fallback already
    // carries them.
    if (text.find(std::strerror(err)) == std::string::npos) text += std::string(" (") + std::strerror(err) + ")";
    return text;
}

std::string readErrorText(const std::filesystem::path& file, const common::Error& error) {
    if (error.code != common::ErrorCode::ReadFailed) return error.message;
    if (error.systemError != 0) return fileErrorText(file, error.systemError);
    return file.string() + ": não é um arquivo comum, e sim um dispositivo, um canal ou um soquete.";
}

}  // namespace storage
