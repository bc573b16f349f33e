#include "sync/ui/SyncAccountPage.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <thread>

#include "platform/MessageService.h"
#include "sync/net/CurlTransport.h"
#include "sync/ui/SyncPassword.h"

namespace davsync {

const char* const SyncAccountPage::kTitle = "Sincronização";

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

const char* const kNotSynced = "(não sincronizar)";

}  // namespace

// What a search found, handed from the worker to the window's thread.
struct SyncAccountPage::Found {
    DavUrl server;
    std::string error;  // the server could not be reached, or refused the account
    std::optional<ServerCertificate> certificate;  // with a refused certificate, when it could be read
    std::vector<FoundCollection> calendars;
    std::vector<FoundCollection> books;
    std::string calendarsError;
    std::string booksError;
};

// The worker's way back: the page, while it lives. The worker posts to it under the lock, and
// the page clears it under the same lock before it goes, so nothing is posted to a page gone.
struct SyncAccountPage::Shared {
    std::mutex mutex;
    SyncAccountPage* page = nullptr;
};

SyncAccountPage::SyncAccountPage(std::filesystem::path iniFile, platform::MessageService* messages, QWidget* parent)
    : QWidget(parent), m_iniFile(std::move(iniFile)), m_messages(messages), m_shared(std::make_shared<Shared>()) {
    setObjectName("PageSincronizacao");
    m_shared->page = this;

    EdServidor = new QLineEdit(this);
    EdServidor->setObjectName("EdServidor");
    EdServidor->setPlaceholderText(u("https://servidor.exemplo/"));
    EdServidor->setAccessibleName(u("Servidor"));
    EdUsuario = new QLineEdit(this);
    EdUsuario->setObjectName("EdUsuario");
    EdUsuario->setAccessibleName(u("Usuário"));
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName("EdSenha");
    EdSenha->setEchoMode(QLineEdit::Password);
    EdSenha->setAccessibleName(u("Senha"));
    LabelSenha = new QLabel(this);
    LabelSenha->setObjectName("LabelSenha");
    // Broken by hand: a wrapping label in a form row is given one line's height and clipped.
    LabelSenha->setMargin(2);
    ButProcurar = new QPushButton(u("&Procurar"), this);
    ButProcurar->setObjectName("ButProcurar");
    ButProcurar->setAutoDefault(false);
    connect(ButProcurar, &QPushButton::clicked, this, &SyncAccountPage::ButProcurarClick);
    ComboAgenda = new QComboBox(this);
    ComboAgenda->setObjectName("ComboAgenda");
    ComboAgenda->setAccessibleName(u("Calendário da agenda"));
    ComboCatalogo = new QComboBox(this);
    ComboCatalogo->setObjectName("ComboCatalogo");
    ComboCatalogo->setAccessibleName(u("Catálogo de endereços do catálogo"));
    for (QComboBox* combo : {ComboAgenda, ComboCatalogo}) {
        combo->view()->setAccessibleName(combo->accessibleName());
        // A long address must not widen the window beyond a small screen.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
        combo->addItem(u(kNotSynced), QString());
    }
    CBoxSincronizar = new QCheckBox(u("S&incronizar ao abrir e ao salvar"), this);
    CBoxSincronizar->setObjectName("CBoxSincronizar");
    LabelEstado = new QLabel(this);
    LabelEstado->setObjectName("LabelEstado");
    LabelEstado->setWordWrap(true);
    LabelEstado->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    const auto row = [&](const char* text, QWidget* field) {
        auto* label = new QLabel(u(text), this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("&Servidor:", EdServidor);
    row("&Usuário:", EdUsuario);
    row("S&enha:", EdSenha);
    form->addRow(QString(), LabelSenha);
    auto* search = new QHBoxLayout;
    search->addWidget(ButProcurar);
    search->addStretch();
    form->addRow(QString(), search);
    row("&Agenda:", ComboAgenda);
    row("&Catálogo:", ComboCatalogo);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CBoxSincronizar);
    layout->addWidget(LabelEstado);
    layout->addStretch();
}

SyncAccountPage::~SyncAccountPage() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->page = nullptr;
}

void SyncAccountPage::load() {
    m_loaded = readSyncSettings(m_iniFile);
    EdServidor->setText(q(m_loaded.server));
    EdUsuario->setText(q(m_loaded.user));
    EdSenha->clear();
    fillCombo(ComboAgenda, {}, m_loaded.agendaCollection);
    fillCombo(ComboCatalogo, {}, m_loaded.catalogCollection);
    CBoxSincronizar->setChecked(m_loaded.syncOnOpenAndSave);
    m_pin = m_loaded.acceptedCertificate;
    const auto server = parseDavUrl(m_loaded.server);
    m_pinOrigin = server ? server->origin() : std::string();
    if (!m_searching) LabelEstado->clear();
    showPasswordState();
}

void SyncAccountPage::showPasswordState() {
    if (!secretServiceAvailable()) {
        LabelSenha->setText(u("Não há um serviço de senhas nesta sessão:\na senha será pedida a cada sincronização."));
        EdSenha->setPlaceholderText(u("pedida a cada vez"));
        return;
    }
    const bool stored = !m_loaded.server.empty() && hasStoredSyncPassword(m_loaded);
    LabelSenha->setText(stored ? u("A senha está guardada no serviço de senhas da sessão.")
                               : u("A senha digitada é guardada no serviço de senhas\nda sessão, nunca em arquivo."));
    EdSenha->setPlaceholderText(stored ? u("guardada") : QString());
}

SyncSettings SyncAccountPage::fieldSettings() const {
    SyncSettings s = m_loaded;
    s.server = EdServidor->text().trimmed().toStdString();
    s.user = EdUsuario->text().trimmed().toStdString();
    s.agendaCollection = ComboAgenda->currentData().toString().toStdString();
    s.catalogCollection = ComboCatalogo->currentData().toString().toStdString();
    s.syncOnOpenAndSave = CBoxSincronizar->isChecked();
    return s;
}

std::optional<DavUrl> SyncAccountPage::checkedServer() {
    const std::string text = EdServidor->text().trimmed().toStdString();
    const auto url = parseDavUrl(text);
    std::string problem;
    if (!url)
        problem = "O endereço do servidor \"" + text +
                  "\" não é válido: digite-o como https://servidor/ (http só para esta máquina).";
    else if (const std::string why = accountUrlProblem(*url); !why.empty())
        problem = "O endereço do servidor não pode ser usado: " + why + ".";
    if (problem.empty()) return url;
    if (m_messages) m_messages->warning(q(problem));
    EdServidor->setFocus();
    return std::nullopt;
}

std::string SyncAccountPage::pinForServer(const DavUrl& server) const {
    return server.origin() == m_pinOrigin ? m_pin : std::string();
}

void SyncAccountPage::ButProcurarClick() {
    if (m_searching) return;
    const auto server = checkedServer();
    if (!server) return;
    SyncSettings s = fieldSettings();
    std::optional<std::string> password;
    if (!EdSenha->text().isEmpty()) password = EdSenha->text().toStdString();
    else password = syncPassword(s, this);
    if (!password) return;
    SyncAccount account;
    account.url = *server;
    account.user = s.user;
    account.password = std::move(*password);
    account.caFile = s.caFile;
    account.pinnedCertificate = pinForServer(*server);
    startSearch(std::move(account));
}

void SyncAccountPage::startSearch(SyncAccount account) {
    m_searching = true;
    m_searchPassword = account.password;
    ButProcurar->setEnabled(false);
    LabelEstado->setText(u("Procurando as coleções em %1...").arg(q(account.url.origin())));
    std::thread([shared = m_shared, account = std::move(account)] {
        Found found;
        found.server = account.url;
        // A request of our own first: discovery tries several addresses and would hide why the
        // server could not be reached (a refused certificate among them).
        CurlOptions options;
        options.user = account.user;
        options.password = account.password;
        options.caFile = account.caFile;
        options.pinnedCertificate = account.pinnedCertificate;
        auto reached = CurlTransport(options).send({"OPTIONS", account.url.text(), {}, {}});
        if (!reached) {
            found.error = reached.error().message;
            if (isCertificateError(reached.error()) && account.url.scheme == "https")
                if (auto cert = fetchServerCertificate(account.url)) found.certificate = std::move(*cert);
        } else if (reached->status == 401) {
            found.error = "o servidor recusou o usuário ou a senha";
        } else {
            auto calendars = discoverCollections(account, CollectionKind::Calendar);
            if (calendars) found.calendars = std::move(*calendars);
            else found.calendarsError = calendars.error().message;
            auto books = discoverCollections(account, CollectionKind::AddressBook);
            if (books) found.books = std::move(*books);
            else found.booksError = books.error().message;
        }
        std::lock_guard lock(shared->mutex);
        if (SyncAccountPage* page = shared->page)
            QMetaObject::invokeMethod(page, [page, found = std::move(found)] { page->searchDone(found); },
                                      Qt::QueuedConnection);
    }).detach();
}

void SyncAccountPage::fillCombo(QComboBox* combo, const std::vector<FoundCollection>& found, const std::string& keep) {
    combo->clear();
    combo->addItem(u(kNotSynced), QString());
    for (const FoundCollection& c : found) {
        const auto url = parseDavUrl(c.url);
        const QString path = url ? q(url->path) : q(c.url);
        const QString text = c.name.empty() ? path : u("%1 (%2)").arg(q(c.name), path);
        combo->addItem(text, q(c.url));
        combo->setItemData(combo->count() - 1, q(c.url), Qt::ToolTipRole);
    }
    if (keep.empty()) return;
    int at = combo->findData(q(keep));
    if (at < 0) {
        // The one chosen before, though the server did not list it now (or was not asked).
        combo->addItem(q(keep), q(keep));
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}

void SyncAccountPage::searchDone(const Found& found) {
    m_searching = false;
    ButProcurar->setEnabled(true);
    if (!found.error.empty()) {
        LabelEstado->setText(q("Não foi possível procurar: " + found.error + "."));
        if (found.certificate && m_messages) {
            const std::string question = certificateQuestion(*found.certificate, found.server);
            if (m_messages->askYesNo(q(question), platform::MessageKind::Warning)) {
                m_pin = certificatePinText(pinFor(*found.certificate));
                m_pinOrigin = found.server.origin();
                SyncAccount again;
                again.url = found.server;
                again.user = EdUsuario->text().trimmed().toStdString();
                again.password = m_searchPassword;
                again.caFile = m_loaded.caFile;
                again.pinnedCertificate = m_pin;
                startSearch(std::move(again));
                return;
            }
        }
        m_searchPassword.clear();
        emit searchFinished();
        return;
    }
    m_searchPassword.clear();
    fillCombo(ComboAgenda, found.calendars, ComboAgenda->currentData().toString().toStdString());
    fillCombo(ComboCatalogo, found.books, ComboCatalogo->currentData().toString().toStdString());
    QString text = u("Encontrados: %1 calendário(s) e %2 catálogo(s) de endereços.")
                       .arg(found.calendars.size())
                       .arg(found.books.size());
    if (!found.calendarsError.empty()) text += u("\nCalendários: ") + q(found.calendarsError);
    if (!found.booksError.empty()) text += u("\nCatálogos de endereços: ") + q(found.booksError);
    LabelEstado->setText(text);
    // The first found is proposed where nothing was chosen yet.
    if (ComboAgenda->currentIndex() == 0 && ComboAgenda->count() > 1) ComboAgenda->setCurrentIndex(1);
    if (ComboCatalogo->currentIndex() == 0 && ComboCatalogo->count() > 1) ComboCatalogo->setCurrentIndex(1);
    emit searchFinished();
}

bool SyncAccountPage::save() {
    SyncSettings s = fieldSettings();
    if (s.server.empty()) {
        // No server: nothing is synced.
        s.agendaCollection.clear();
        s.catalogCollection.clear();
        s.acceptedCertificate.clear();
        s.syncOnOpenAndSave = false;
    } else {
        const auto server = checkedServer();
        if (!server) return false;
        s.acceptedCertificate = pinForServer(*server);
    }
    if (const common::Status written = writeSyncSettings(m_iniFile, s); !written) {
        if (m_messages) m_messages->warning(q(written.error().message));
        return true;
    }
    if (!EdSenha->text().isEmpty() && !s.server.empty() && !storeSyncPassword(s, EdSenha->text().toStdString()) &&
        m_messages)
        m_messages->warning(u("Não foi possível guardar a senha no serviço de senhas da sessão: ela será pedida a "
                              "cada sincronização."));
    EdSenha->clear();
    m_loaded = s;
    return true;
}

std::string certificateQuestion(const ServerCertificate& cert, const DavUrl& server) {
    return "O certificado do servidor " + server.origin() + " não é confiável para este sistema.\n\n" +
           describeCertificate(cert, server) +
           "\nAceitar este certificado para este servidor? Só este certificado será aceito; outro que o "
           "servidor apresentar depois será recusado.";
}

bool offerServerCertificate(const std::filesystem::path& iniFile, platform::MessageService& messages) {
    SyncSettings s = readSyncSettings(iniFile);
    // The collections' server: the one the sync talked to.
    const std::string& collection = s.agendaCollection.empty() ? s.catalogCollection : s.agendaCollection;
    auto server = parseDavUrl(collection.empty() ? s.server : collection);
    if (!server || server->scheme != "https") return false;
    auto cert = fetchServerCertificate(*server, 10);
    if (!cert) {
        messages.warning(q(cert.error().message));
        return false;
    }
    if (!messages.askYesNo(q(certificateQuestion(*cert, *server)), platform::MessageKind::Warning)) return false;
    s.acceptedCertificate = certificatePinText(pinFor(*cert));
    if (const common::Status written = writeSyncSettings(iniFile, s); !written) {
        messages.warning(q(written.error().message));
        return false;
    }
    return true;
}

}  // namespace davsync
