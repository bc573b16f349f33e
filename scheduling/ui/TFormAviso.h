#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>

#include "agenda/core/RoruzaDocument.h"
#include "platform/Clock.h"
#include "scheduling/ui/ReminderListModel.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeView;

namespace scheduling {

// The reminder window "AVISO": the activities due by their colour's notice days, on top of
// the other windows, closing itself after TEMPO_AVISO seconds unless the user pauses it.
// Created once and only hidden and shown afterwards; its list always shows the last check.
class TFormAviso : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultTempoAviso = 10;
    static const QString kDescription;
    static const QString kInitialCaption;   // "Fechar automaticamente em XX seg"
    static const QString kPausedCaption;    // "Continua contagem... "

    explicit TFormAviso(platform::Clock& clock, QWidget* parent = nullptr);

    // TEMPO_AVISO of the settings; takes effect at the next showing.
    void setTempoAviso(int seconds) { m_tempoAviso = seconds; }
    // The settings file whose TEMPO_AVISO is read each time the window is shown (the settings
    // may change while the program runs); a missing file gives the default. Without one the
    // value of setTempoAviso holds.
    void setSettingsFile(std::filesystem::path iniFile) { m_settingsFile = std::move(iniFile); }
    int tempoAviso() const { return m_tempoAviso; }
    int countdown() const { return m_countdown; }
    bool counting() const;

    // Runs the reminder check against the clock and refills the list (in place when the
    // window is visible; the countdown goes on). True when anything is due. Never shows or
    // hides the window.
    bool AtualizaLista(const agenda::RoruzaDocument& doc);
    const ReminderListModel& model() const { return *m_model; }

    // Centres the window and shows it; a window already visible keeps its countdown.
    void showAviso();

    QTreeView* ListView = nullptr;
    QLabel* LbDescricao = nullptr;
    QPushButton* ButPause = nullptr;
    QTimer* TimerClose = nullptr;

signals:
    void openAgendaRequested();

public slots:
    void TimerCloseTimer();
    void ButPauseClick();
    void ListViewDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnScreen();
    double columnScale() const;
    void applyColumnWidths();
    void fitActivityTexts();
    void stretchAtividade();

    platform::Clock& m_clock;
    ReminderListModel* m_model = nullptr;
    int m_tempoAviso = kDefaultTempoAviso;
    std::optional<std::filesystem::path> m_settingsFile;
    int m_countdown = kDefaultTempoAviso;
    int m_atividadeWidth = ReminderListModel::kColumnWidths[ReminderListModel::ColAtividade];
};

}  // namespace scheduling
