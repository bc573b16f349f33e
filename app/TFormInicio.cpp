#include "app/TFormInicio.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/core/LibraryArchive.h"
#include "common/DateText.h"
#include "resources/Icons.h"

namespace fs = std::filesystem;

const char* const TFormInicio::kLibraryArchive = "AgBiblioteca.kor";
const char* const TFormInicio::kLibraryDir = "AgBiblioteca";

namespace {

QString toQString(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TFormInicio::TFormInicio(platform::Platform services, fs::path programDir, QString versionText,
                         LauncherHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(services),
      m_programDir(std::move(programDir)),
      m_version(std::move(versionText)),
      m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("FormInicio"));
    setWindowTitle(QStringLiteral("Almanaquia"));
    buildSplash();
    buildMenu();

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(kSplashMs);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TFormInicio::Timer1Timer);
    TimerDataHora.setObjectName(QStringLiteral("TimerDataHora"));
    TimerDataHora.setInterval(kDateTickMs);
    connect(&TimerDataHora, &QTimer::timeout, this, &TFormInicio::TimerDataHoraTimer);
    TimerDataHora.start();

    std::array<QIcon, widgets::TKorTrayIcon::kFrameCount> frames;
    for (int i = 0; i < widgets::TKorTrayIcon::kFrameCount; ++i)
        frames[static_cast<std::size_t>(i)] = resources::bookFrame(i);
    m_tray.setFrames(frames, resources::bookDisabled());
    m_tray.setHint(QStringLiteral("Acesso ao Sistema Almanaquia"));
    m_tray.setMenu(PopupMenu1);
    connect(&m_tray, &widgets::TKorTrayIcon::doubleClicked, this, &TFormInicio::TrayDoubleClick);
    // While the notification shows, the desktop reports any press on the icon as a click on the
    // notification; a right press has opened the menu by then, and the menu is what was asked for.
    connect(&m_tray, &widgets::TKorTrayIcon::messageClicked, this, [this] {
        if (!PopupMenu1->isVisible()) Pop_AgendaClick();
    });
}

TFormInicio::~TFormInicio() = default;

void TFormInicio::buildSplash() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x50));
    setPalette(pal);

    auto* stack = new QStackedLayout(this);
    m_splashPage = new QWidget(this);
    auto* v = new QVBoxLayout(m_splashPage);
    v->setContentsMargins(24, 18, 24, 14);
    auto* name = new QLabel(QStringLiteral("Almanaquia"), m_splashPage);
    name->setObjectName(QStringLiteral("LbNome"));
    QFont big = name->font();
    big.setPointSize(22);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* picture = new QLabel(m_splashPage);
    picture->setObjectName(QStringLiteral("ImageLogo"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(resources::appIcon().pixmap(128, 128));
    auto* wait = new QLabel(QStringLiteral("wait a second ..."), m_splashPage);
    wait->setAlignment(Qt::AlignCenter);
    Lb = new QLabel(m_version, m_splashPage);
    Lb->setObjectName(QStringLiteral("Lb"));
    Lb->setAlignment(Qt::AlignCenter);
    v->addWidget(name);
    v->addWidget(picture, 1);
    v->addWidget(wait);
    v->addWidget(Lb);
    stack->addWidget(m_splashPage);
    setFixedSize(440, 300);
}

void TFormInicio::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char* name, const QString& text, void (TFormInicio::*slot)()) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    Pop_Agenda = add("Pop_Agenda", QStringLiteral("Roruza ..."), &TFormInicio::Pop_AgendaClick);
    Pop_Catalogo = add("Pop_Catalogo", QStringLiteral("Catálogo ..."), &TFormInicio::Pop_CatalogoClick);
    PopupMenu1->addSeparator();
    Pop_Backup = add("Pop_Backup", QStringLiteral("Backup ..."), &TFormInicio::Pop_BackupClick);
    Pop_Sincronizar = add("Pop_Sincronizar", QStringLiteral("Sincronizar"), &TFormInicio::Pop_SincronizarClick);
    PopupMenu1->addSeparator();
    Pop_Manual = add("Pop_Manual", QStringLiteral("Manual"), &TFormInicio::Pop_ManualClick);
    Pop_Manual->setShortcut(QKeySequence(Qt::Key_F1));
    Pop_Credito = add("Pop_Credito", QStringLiteral("Crédito"), &TFormInicio::Pop_CreditoClick);
    Pop_Credito->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    PopupMenu1->addSeparator();
    Pop_Fechar = add("Pop_Fechar", QStringLiteral("Fechar Sistema"), &TFormInicio::Pop_FecharClick);
    Pop_Agenda->setIcon(resources::appIcon());
    Pop_Catalogo->setIcon(resources::commandIcon(QStringLiteral("Menu_Catalogo")));
    Pop_Manual->setIcon(resources::commandIcon(QStringLiteral("Menu_Manual")));
    Pop_Fechar->setIcon(resources::commandIcon(QStringLiteral("Menu_Fechar")));
    // Windows that are not there yet stay in the menu, disabled.
    Pop_Catalogo->setEnabled(static_cast<bool>(m_hooks.showCatalog));
    Pop_Backup->setEnabled(static_cast<bool>(m_hooks.showBackup));
    Pop_Sincronizar->setEnabled(static_cast<bool>(m_hooks.synchronize));
    Pop_Manual->setEnabled(static_cast<bool>(m_hooks.showHelp));
    Pop_Credito->setEnabled(static_cast<bool>(m_hooks.toggleCredits));
}

void TFormInicio::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_splashStarted) {
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        startSplash();
    }
}

void TFormInicio::startSplash() {
    if (m_splashStarted) return;
    m_splashStarted = true;
    m_lastReminderDay = m_services.clock->today() - 1;
    if (!AbreBiblioteca()) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const fs::path logo = m_programDir / kLibraryDir / "KorLogo.bmp";
    QPixmap pm(toQString(logo));
    if (!pm.isNull()) {
        if (auto* name = findChild<QLabel*>(QStringLiteral("LbNome"))) name->hide();
        if (auto* picture = findChild<QLabel*>(QStringLiteral("ImageLogo")))
            picture->setPixmap(pm.scaled(picture->size().boundedTo(pm.size()), Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation));
    }
    Timer1.start();
}

bool TFormInicio::AbreBiblioteca() {
    const fs::path archivePath = m_programDir / kLibraryArchive;
    std::error_code ec;
    if (!fs::exists(archivePath, ec)) {
        m_services.messages->show(platform::MessageKind::Warning,
                                  QStringLiteral("Não achei o arquivo AGBIBLIOTECA.KOR"),
                                  platform::MessageButtons::Ok);
        return false;
    }
    const fs::path libraryDir = m_programDir / kLibraryDir;
    fs::create_directories(libraryDir, ec);
    // From here on the folder holds what this run unpacked (a failed extraction may have
    // written part of it): exit removes it. Anything else of that name is not ours.
    m_libraryUnpacked = fs::is_directory(fs::symlink_status(libraryDir, ec));
    m_libraryFiles.clear();
    const auto unpacked = app::unpackLibrary(archivePath, libraryDir);
    if (!unpacked) {
        const QString text = !unpacked.error().message.empty()
            ? QString::fromStdString(unpacked.error().message)
            : QStringLiteral("Não foi possível montar os arquivos de imagens e configuração da Roruza.");
        m_services.messages->show(platform::MessageKind::Warning, text, platform::MessageButtons::Ok);
        return false;
    }
    for (const std::string& name : *unpacked) m_libraryFiles << QString::fromStdString(name);
    return true;
}

void TFormInicio::Timer1Timer() {
    Timer1.stop();
    hide();
    if (!m_tray.activate()) {
        m_services.messages->show(platform::MessageKind::Warning, QStringLiteral("Opa !!! Não funcionou. Desculpe !"),
                                  platform::MessageButtons::Ok);
        // Without a notification area the launcher stays on screen with the menu's commands;
        // otherwise the process would hold the single-instance lock with no way to reach it.
        becomeFallbackWindow();
    }
    if (m_hooks.startAgenda) m_hooks.startAgenda();
}

void TFormInicio::becomeFallbackWindow() {
    m_fallback = true;
    auto* stack = qobject_cast<QStackedLayout*>(layout());
    m_fallbackPage = new QWidget(this);
    auto* v = new QVBoxLayout(m_fallbackPage);
    auto* head = new QHBoxLayout;
    auto* logo = new QLabel(m_fallbackPage);
    logo->setPixmap(resources::appIcon().pixmap(40, 40));
    auto* title = new QLabel(QStringLiteral("Acesso ao Sistema Almanaquia"), m_fallbackPage);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(logo);
    head->addWidget(title, 1);
    v->addLayout(head);
    v->addSpacing(6);
    for (QAction* a : PopupMenu1->actions()) {
        if (a->isSeparator()) {
            v->addSpacing(6);
            continue;
        }
        auto* b = new QPushButton(a->icon(), a->text(), m_fallbackPage);
        b->setObjectName(QStringLiteral("But") + a->objectName());
        b->setEnabled(a->isEnabled());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        v->addWidget(b);
    }
    stack->addWidget(m_fallbackPage);
    stack->setCurrentWidget(m_fallbackPage);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowIcon(resources::appIcon());
    resize(300, 300);
    show();
}

bool TFormInicio::setTrayFromCheck(bool showWindowWhenDue) {
    setTrayState(false);
    const bool due = m_hooks.checkReminders && m_hooks.checkReminders();
    if (due) {
        setTrayState(true);
        if (showWindowWhenDue) {
            if (m_hooks.showReminders) m_hooks.showReminders();
            notifyDue();
        }
    }
    return due;
}

void TFormInicio::setTrayState(bool animated) {
    m_tray.setState(animated ? widgets::TKorTrayIcon::State::tsAnimated
                             : widgets::TKorTrayIcon::State::tsEnabled);
}

void TFormInicio::notifyDue() {
    if (!m_hooks.reminderSummary) return;
    const QString title = QStringLiteral("AVISO");
    const QString text = m_hooks.reminderSummary();
    QPointer<TFormInicio> self(this);
    auto balloon = [self, title, text] {
        if (self && self->m_tray.isActive()) self->m_tray.showMessage(title, text);
    };
    // The tray's balloon is the last resort: while it shows, the desktop takes every press on
    // the icon for a click on the balloon, so the icon's menu and double-click are lost.
    if (m_notifier)
        m_notifier->notify(title, text, balloon);
    else
        balloon();
}

void TFormInicio::TimerDataHoraTimer() {
    if (!m_hooks.agendaListExists || !m_hooks.agendaListExists()) return;
    const common::Moment yesterday = m_services.clock->today() - 1;
    // Dates, not elapsed time: a machine that slept through midnight checks at the next tick.
    if (!(yesterday > m_lastReminderDay)) return;
    TimerDataHora.stop();
    setTrayFromCheck(true);
    TimerDataHora.start();
    m_lastReminderDay = yesterday;
    if (m_hooks.setAgendaTopCaption) {
        const QString today = QString::fromStdString(common::dateText(m_services.clock->today()));
        m_hooks.setAgendaTopCaption(QStringLiteral("   Data Atual: ") + today +
                                    QStringLiteral("                       Atividades para a data selecionada"));
    }
}

void TFormInicio::TrayDoubleClick() {
    if (m_tray.state() != widgets::TKorTrayIcon::State::tsAnimated) {
        if (m_hooks.showAgenda) m_hooks.showAgenda();
        return;
    }
    if (m_hooks.recallReminders) m_hooks.recallReminders();
}

void TFormInicio::Pop_AgendaClick() {
    if (m_hooks.hideReminders) m_hooks.hideReminders();
    if (m_hooks.showAgenda) m_hooks.showAgenda();
}

void TFormInicio::Pop_CatalogoClick() {
    if (m_hooks.hideReminders) m_hooks.hideReminders();
    if (m_hooks.showCatalog) m_hooks.showCatalog();
}

void TFormInicio::Pop_SincronizarClick() {
    if (m_hooks.synchronize) m_hooks.synchronize();
}

void TFormInicio::Pop_BackupClick() {
    if (m_hooks.showBackup) m_hooks.showBackup();
}

void TFormInicio::Pop_ManualClick() {
    if (m_hooks.hideReminders) m_hooks.hideReminders();
    if (m_hooks.showHelp) m_hooks.showHelp();
}

void TFormInicio::Pop_CreditoClick() {
    if (m_hooks.hideReminders) m_hooks.hideReminders();
    const fs::path logo = m_programDir / kLibraryDir / "KorLogo.bmp";
    std::error_code ec;
    if (m_hooks.toggleCredits) m_hooks.toggleCredits(fs::exists(logo, ec) ? toQString(logo) : QString());
}

void TFormInicio::Pop_FecharClick() { close(); }

void TFormInicio::closeEvent(QCloseEvent* e) {
    // The splash is borderless and the resident launcher is hidden: a close reaches here from
    // "Fechar Sistema", a failed start, or the fallback window's own close button. The exit
    // procedure hides the windows and ends the program, whatever else is open.
    e->ignore();
    if (m_hooks.exitProgram) {
        m_hooks.exitProgram();
        return;
    }
    FormClose(true);
    hide();
    QCoreApplication::exit(0);
}

void TFormInicio::FormClose(bool warnUser) {
    if (m_hooks.stopAgendaWatch) m_hooks.stopAgendaWatch();
    TimerDataHora.stop();
    Timer1.stop();
    m_tray.hide();
    removeLibrary(warnUser);
}

void TFormInicio::removeLibrary(bool warnUser) {
    if (!m_libraryUnpacked) return;
    m_libraryUnpacked = false;
    const fs::path libraryDir = m_programDir / kLibraryDir;
    std::error_code ec;
    bool removed = false;
    // Only the folder: a file or a link that took its name meanwhile is left alone.
    if (fs::is_directory(fs::symlink_status(libraryDir, ec))) {
        for (const QString& name : m_libraryFiles) fs::remove(libraryDir / name.toStdString(), ec);
        // Only the names the archive listed are removed: foreign files keep the folder alive.
        removed = fs::remove(libraryDir, ec) && !ec;
    }
    if (!removed && warnUser) {
        m_services.messages->show(platform::MessageKind::Warning,
                                  QStringLiteral("Não foi possível remover o diretório temporário da Roruza."),
                                  platform::MessageButtons::Ok);
    }
}
