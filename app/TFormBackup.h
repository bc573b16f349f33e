#pragma once

#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "platform/Platform.h"

class QFileSystemModel;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

// "Cópia de segurança": copies the current agenda and catalog files into a chosen directory
// under names that carry the day.
class TFormBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFormBackup(platform::Platform services, QWidget* parent = nullptr);

    // The files in use, asked for at each showing (the agenda and catalog windows own them).
    std::function<std::filesystem::path()> agendaFile, catalogFile;

    static constexpr int kGaugeMax = 30;
    static constexpr int kGaugeStepMs = 10;

    QString destination() const;
    void setDestination(const QString& directory);

    QLabel *LbNomeAgenda = nullptr, *LbNomeCatalogo = nullptr;
    QTreeView* DirectoryTree = nullptr;
    QLineEdit* Ed_Destino = nullptr;
    QPushButton *ButProcurar = nullptr, *BitBtn2 = nullptr, *ButFechar = nullptr;
    QProgressBar* GaugeBackup = nullptr;
    QTimer TimerDummy;

public slots:
    void BitBtn2Click();
    void TimerDummyTimer();
    void ButProcurarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildCurrentFiles();
    QGroupBox* buildDestinationPage();
    QHBoxLayout* buildGaugeAndButtons();
    void followTypedDestination();
    void FormShow();

    void showInTree(const QString& directory);
    void buildFolderModel();
    void dropFolderModel();
    // The folder a typed path names, or the nearest existing one above it; empty for none.
    static QString existingFolderOf(const QString& typed);

    platform::Platform m_services;
    QFileSystemModel* m_dirs = nullptr;   // only while the window shows
    bool m_placing = false;
    bool m_userInTree = false;   // the user moved in the tree since the destination was set
    // The directory the tree keeps in view as its folders are read, until the user moves in it.
    QString m_shownDir;
    QTimer m_follow;
    int m_followTicks = 0;
};
