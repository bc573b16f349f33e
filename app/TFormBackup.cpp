#include "app/TFormBackup.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/core/Backup.h"
#include "resources/Icons.h"

namespace {

QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

QLabel* pathLabel(const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setFocusPolicy(Qt::NoFocus);
    l->setWordWrap(true);
    l->setMinimumWidth(200);
    return l;
}

}  // namespace

TFormBackup::TFormBackup(platform::Platform services, QWidget* parent) : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("FormBackup"));
    setWindowTitle(QStringLiteral("Cópia de segurança"));
    setWindowIcon(resources::appIcon());

    QGroupBox* atuais = buildCurrentFiles();
    QGroupBox* page = buildDestinationPage();
    QHBoxLayout* bottom = buildGaugeAndButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(atuais);
    layout->addWidget(page, 1);
    layout->addLayout(bottom);
    setMinimumSize(420, 380);
    resize(560, 480);

    TimerDummy.setInterval(kGaugeStepMs);
    connect(&TimerDummy, &QTimer::timeout, this, &TFormBackup::TimerDummyTimer);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBackup::BitBtn2Click);
    connect(ButProcurar, &QPushButton::clicked, this, &TFormBackup::ButProcurarClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
    followTypedDestination();
    DirectoryTree->installEventFilter(this);
    DirectoryTree->viewport()->installEventFilter(this);
    setDestination(QDir::homePath());
}

QGroupBox* TFormBackup::buildCurrentFiles() {
    auto* atuais = new QGroupBox(QStringLiteral("Arquivos atuais:"), this);
    atuais->setObjectName(QStringLiteral("GroupAtuais"));
    LbNomeAgenda = pathLabel(QStringLiteral("LbNomeAgenda"), atuais);
    LbNomeCatalogo = pathLabel(QStringLiteral("LbNomeCatalogo"), atuais);
    auto* files = new QFormLayout(atuais);
    files->addRow(QStringLiteral("Roruza:"), LbNomeAgenda);
    files->addRow(QStringLiteral("Catálogo:"), LbNomeCatalogo);

    return atuais;
}

QGroupBox* TFormBackup::buildDestinationPage() {
    auto* page = new QGroupBox(QStringLiteral("\"BACKUP\""), this);
    page->setObjectName(QStringLiteral("PageBackup"));
    auto* selecione = new QLabel(QStringLiteral("Selecione o"), page);
    auto* destino = new QLabel(QStringLiteral("<b>DESTINO</b>"), page);
    destino->setObjectName(QStringLiteral("LbDestino"));

    // The tree's folder model is made each time the window shows and dropped when it hides:
    // it watches every folder it has read, and a hidden window has no use for the news.
    DirectoryTree = new QTreeView(page);
    DirectoryTree->setObjectName(QStringLiteral("DirectoryTree"));
    DirectoryTree->setAccessibleName(QStringLiteral("Diretório de destino"));
    DirectoryTree->header()->hide();
    DirectoryTree->setMinimumHeight(120);

    Ed_Destino = new QLineEdit(page);
    Ed_Destino->setObjectName(QStringLiteral("Ed_Destino"));
    Ed_Destino->setAccessibleName(QStringLiteral("Destino"));
    destino->setBuddy(Ed_Destino);
    selecione->setBuddy(Ed_Destino);
    ButProcurar = new QPushButton(QStringLiteral("&Procurar..."), page);
    ButProcurar->setObjectName(QStringLiteral("ButProcurar"));
    ButProcurar->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ButProcurar->setAutoDefault(false);

    auto* heading = new QHBoxLayout;
    heading->addWidget(selecione);
    heading->addWidget(destino);
    heading->addStretch(1);
    auto* path = new QHBoxLayout;
    path->addWidget(Ed_Destino, 1);
    path->addWidget(ButProcurar);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(heading);
    pageLayout->addWidget(DirectoryTree, 1);
    pageLayout->addLayout(path);

    return page;
}

QHBoxLayout* TFormBackup::buildGaugeAndButtons() {
    GaugeBackup = new QProgressBar(this);
    GaugeBackup->setObjectName(QStringLiteral("GaugeBackup"));
    GaugeBackup->setRange(0, kGaugeMax);
    GaugeBackup->setTextVisible(false);
    GaugeBackup->setAccessibleName(QStringLiteral("Andamento"));
    BitBtn2 = new QPushButton(QStringLiteral("&Gerar Backup"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtn2->setDefault(true);
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    ButFechar->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GaugeBackup, 1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(ButFechar);

    return bottom;
}

void TFormBackup::followTypedDestination() {
    // A typed destination is looked for in the tree as it is typed: the folder itself, or
    // while it is not there (yet), the nearest folder above it.
    connect(Ed_Destino, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_userInTree = false;
        m_shownDir = existingFolderOf(text.trimmed());
        showInTree(m_shownDir);
        if (isVisible()) {
            m_followTicks = 0;
            m_follow.start();
        }
    });
    // Folders arrive in the model a while after the tree asked for them, and a tree that was
    // just shown scrolls only once laid out: for a moment after each showing the tree keeps
    // bringing the destination into view, until it shows or the user moves in the tree.
    m_follow.setInterval(50);
    connect(&m_follow, &QTimer::timeout, this, [this] {
        if (m_shownDir.isEmpty() || ++m_followTicks > 40) {
            m_follow.stop();
            return;
        }
        showInTree(m_shownDir);
        const QModelIndex i = DirectoryTree->currentIndex();
        if (i.isValid() && DirectoryTree->viewport()->rect().contains(DirectoryTree->visualRect(i))) m_follow.stop();
    });
}

QString TFormBackup::destination() const { return Ed_Destino->text().trimmed(); }

void TFormBackup::setDestination(const QString& directory) {
    m_userInTree = false;
    Ed_Destino->setText(directory);
    showInTree(directory);
    if (isVisible()) {
        m_followTicks = 0;
        m_follow.start();
    }
}

QString TFormBackup::existingFolderOf(const QString& typed) {
    if (typed.isEmpty()) return QString();
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(typed));
    if (QDir::isRelativePath(path)) return QString();
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path) return QString();
        path = up;
    }
    return path;
}

void TFormBackup::buildFolderModel() {
    if (m_dirs != nullptr) return;
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QDir::rootPath());
    DirectoryTree->setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c) DirectoryTree->hideColumn(c);
    connect(DirectoryTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Only the user's own moves in the tree name the destination: not the tree being
                // brought to what was typed or chosen, nor the view's pick of a first row.
                if (m_placing || !m_userInTree || !current.isValid()) return;
                Ed_Destino->setText(QDir::toNativeSeparators(m_dirs->filePath(current)));
            });
}

void TFormBackup::dropFolderModel() {
    if (m_dirs == nullptr) return;
    m_follow.stop();
    DirectoryTree->setModel(nullptr);
    delete m_dirs;
    m_dirs = nullptr;
}

void TFormBackup::showInTree(const QString& directory) {
    m_shownDir = directory;
    if (m_dirs == nullptr || directory.isEmpty()) return;
    const QModelIndex i = m_dirs->index(directory);
    if (!i.isValid()) return;
    // Outermost first: a folder opens (and is read) only below an open parent.
    QModelIndexList parents;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) parents.prepend(p);
    for (const QModelIndex& p : parents) DirectoryTree->expand(p);
    m_placing = true;
    DirectoryTree->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    m_placing = false;
    DirectoryTree->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

bool TFormBackup::eventFilter(QObject* watched, QEvent* event) {
    if (DirectoryTree != nullptr && (watched == DirectoryTree || watched == DirectoryTree->viewport()) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        m_shownDir.clear();
        m_userInTree = true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormBackup::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) buildFolderModel();
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormBackup::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) dropFolderModel();
}

void TFormBackup::FormShow() {
    LbNomeAgenda->setText(agendaFile ? pathText(agendaFile()) : QString());
    LbNomeCatalogo->setText(catalogFile ? pathText(catalogFile()) : QString());
    GaugeBackup->setValue(0);
    m_userInTree = false;
    showInTree(existingFolderOf(destination()));
    m_followTicks = 0;
    m_follow.start();
}

void TFormBackup::ButProcurarClick() {
    const QString chosen = m_services.files->directory(QStringLiteral("Selecione o destino"), destination());
    if (!chosen.isEmpty()) setDestination(chosen);
}

void TFormBackup::BitBtn2Click() {
    GaugeBackup->setValue(0);
    const auto outcome = app::GeraBackup(agendaFile ? agendaFile() : std::filesystem::path(),
                                         catalogFile ? catalogFile() : std::filesystem::path(),
                                         destination().toStdString(), m_services.clock->today());
    if (!outcome) {
        m_services.messages->warning(QString::fromStdString(outcome.error().message));
        return;
    }
    TimerDummy.start();
    // One message after both copies: every failure with its reason, or where the copies went.
    QStringList failed, done;
    for (const auto& c : outcome->copies) {
        if (c.result) done << pathText(c.destination);
        else
            failed << QStringLiteral("%1\n    %2").arg(pathText(c.source), QString::fromStdString(c.result.error().message));
    }
    if (!failed.isEmpty()) {
        QString text = QStringLiteral("Não foi possível copiar:\n") + failed.join(QLatin1Char('\n'));
        if (!done.isEmpty()) text += QStringLiteral("\n\nCópias gravadas:\n") + done.join(QLatin1Char('\n'));
        m_services.messages->error(text);
    } else {
        m_services.messages->information(QStringLiteral("Cópias gravadas:\n") + done.join(QLatin1Char('\n')));
    }
}

void TFormBackup::TimerDummyTimer() {
    if (GaugeBackup->value() >= kGaugeMax) {
        TimerDummy.stop();
        return;
    }
    GaugeBackup->setValue(GaugeBackup->value() + 1);
}
