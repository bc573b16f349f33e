#include "sync/ui/SyncPassword.h"

#include <libsecret/secret.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "sync/core/DavUrl.h"

namespace davsync {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const SecretSchema* schema() {
    static const SecretSchema s = {"org.almanaquia.Sincronizacao",
                                   SECRET_SCHEMA_NONE,
                                   {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// One password per server, whatever path the user typed after its address.
std::string serverKey(const std::string& server) {
    if (const auto url = parseDavUrl(server)) return url->origin();
    return server;
}

struct Lookup {
    bool answered = false;  // a secret service replied
    std::optional<std::string> password;
};

Lookup lookup(const SyncSettings& s) {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "server", serverKey(s.server).c_str(),
                                               "user", s.user.c_str(), nullptr);
    Lookup r;
    if (error) {
        g_error_free(error);
        return r;
    }
    r.answered = true;
    if (found) {
        r.password = std::string(found);
        secret_password_free(found);
    }
    return r;
}

// The question, with "Lembrar" offered only where the answer can be kept.
std::optional<std::string> askPassword(const SyncSettings& s, QWidget* parent, bool canRemember) {
    QDialog dialog(parent);
    dialog.setObjectName("SyncPasswordDialog");
    dialog.setWindowTitle(u("Senha da sincronização"));
    auto* label = new QLabel(u("Senha de %1 em %2:").arg(QString::fromStdString(s.user),
                                                        QString::fromStdString(serverKey(s.server))),
                             &dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("EdSenha");
    edit->setEchoMode(QLineEdit::Password);
    edit->setAccessibleName(u("Senha"));
    label->setBuddy(edit);
    auto* remember = new QCheckBox(u("&Lembrar"), &dialog);
    remember->setObjectName("CBoxLembrar");
    remember->setChecked(canRemember);
    remember->setEnabled(canRemember);
    if (!canRemember) remember->setToolTip(u("Não há um serviço de senhas nesta sessão: a senha será pedida a cada vez"));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(u("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("Ok");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(u("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("Cancelar");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(remember);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::string password = edit->text().toStdString();
    if (remember->isChecked() && canRemember) storeSyncPassword(s, password);
    return password;
}

}  // namespace

bool secretServiceAvailable() {
    SyncSettings probe;
    probe.server = "-";
    return lookup(probe).answered;
}

bool hasStoredSyncPassword(const SyncSettings& s) { return lookup(s).password.has_value(); }

std::optional<std::string> syncPassword(const SyncSettings& s, QWidget* parent, bool askEvenIfStored) {
    const Lookup stored = lookup(s);
    if (stored.password && !askEvenIfStored) return stored.password;
    return askPassword(s, parent, stored.answered);
}

bool storeSyncPassword(const SyncSettings& s, const std::string& password) {
    const std::string server = serverKey(s.server);
    const std::string label = "Almanaquia: senha de " + s.user + " em " + server;
    // The login keyring first; a session without one (its daemon never got a login password, and
    // creating one would ask through a prompt nobody sees) keeps it in the session's own
    // collection, until the session ends.
    for (const char* collection : {SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_SESSION}) {
        GError* error = nullptr;
        const gboolean ok = secret_password_store_sync(schema(), collection, label.c_str(), password.c_str(), nullptr,
                                                       &error, "server", server.c_str(), "user", s.user.c_str(),
                                                       nullptr);
        if (error) g_error_free(error);
        if (ok) return true;
    }
    return false;
}

void forgetSyncPassword(const SyncSettings& s) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "server", serverKey(s.server).c_str(), "user",
                               s.user.c_str(), nullptr);
    if (error) g_error_free(error);
}

std::optional<SyncAccount> syncAccountFor(CollectionKind kind, const SyncSettings& s, QWidget* parent) {
    const std::string& collection = kind == CollectionKind::Calendar ? s.agendaCollection : s.catalogCollection;
    if (collection.empty()) return std::nullopt;
    const auto url = parseDavUrl(collection);
    if (!url || !accountUrlProblem(*url).empty()) return std::nullopt;
    SyncAccount account;
    account.url = *url;
    account.user = s.user;
    account.caFile = s.caFile;
    // The accepted certificate is that of the account's server, not of any other.
    const auto server = parseDavUrl(s.server);
    if (server && server->origin() == url->origin()) account.pinnedCertificate = s.acceptedCertificate;
    auto password = syncPassword(s, parent);
    if (!password) return std::nullopt;
    account.password = std::move(*password);
    return account;
}

std::optional<SyncAccount> syncAccountFor(CollectionKind kind, const std::filesystem::path& iniFile, QWidget* parent) {
    return syncAccountFor(kind, readSyncSettings(iniFile), parent);
}

}  // namespace davsync
