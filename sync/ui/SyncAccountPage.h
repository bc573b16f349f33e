#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sync/core/DavClient.h"
#include "sync/net/FileSync.h"
#include "sync/net/ServerCertificate.h"
#include "sync/ui/SyncSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform { class MessageService; }

namespace davsync {

// The "Sincronização" page of "Configurações Gerais": the server, the user, the password (kept in
// the secret service only), "Procurar" which finds the account's calendars and address books
// away from the window's thread, the collection for the agenda and the one for the catalog, and
// "Sincronizar ao abrir e ao salvar". A certificate the system does not trust is shown to the
// user, who may accept it once for that server.
class SyncAccountPage : public QWidget {
    Q_OBJECT
public:
    static const char* const kTitle;  // "Sincronização"

    SyncAccountPage(std::filesystem::path iniFile, platform::MessageService* messages, QWidget* parent = nullptr);
    ~SyncAccountPage() override;

    // Fills the fields from the settings file; run each time the window is shown.
    void load();
    // Checks the address and writes the section, storing a typed password in the secret service.
    // False (with a message) when the address cannot be used: nothing is written then.
    bool save();

    bool searching() const { return m_searching; }

    QLineEdit* EdServidor = nullptr;
    QLineEdit* EdUsuario = nullptr;
    QLineEdit* EdSenha = nullptr;
    QLabel* LabelSenha = nullptr;
    QPushButton* ButProcurar = nullptr;
    QComboBox* ComboAgenda = nullptr;
    QComboBox* ComboCatalogo = nullptr;
    QCheckBox* CBoxSincronizar = nullptr;
    QLabel* LabelEstado = nullptr;

public slots:
    void ButProcurarClick();

signals:
    void searchFinished();  // the lists were filled (or the reason they were not is shown)

private:
    struct Found;
    struct Shared;

    SyncSettings fieldSettings() const;
    std::optional<DavUrl> checkedServer();
    void startSearch(SyncAccount account);
    void searchDone(const Found& found);
    void fillCombo(QComboBox* combo, const std::vector<FoundCollection>& found, const std::string& keep);
    void showPasswordState();
    std::string pinForServer(const DavUrl& server) const;

    std::filesystem::path m_iniFile;
    platform::MessageService* m_messages;
    SyncSettings m_loaded;       // as read, for the keys the page has no field for
    std::string m_pin;           // the accepted certificate, for the server in m_pinOrigin
    std::string m_pinOrigin;
    bool m_searching = false;
    std::string m_searchPassword;  // the password of the search under way, to search again
    std::shared_ptr<Shared> m_shared;
};

// For a sync that failed on a certificate the system does not trust (isCertificateError): shows
// the certificate the account's server presents and, on "Sim", keeps its pin in the settings
// file at once, so the next sync trusts it. False when the user said no, or it cannot be read.
bool offerServerCertificate(const std::filesystem::path& iniFile, platform::MessageService& messages);

// The question put to the user about a refused certificate.
std::string certificateQuestion(const ServerCertificate& cert, const DavUrl& server);

}  // namespace davsync
