#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
namespace platform { class MessageService; }

namespace scheduling {

// "Configurações Gerais": the cleanup age and the reminder countdown of the agenda, and the
// catalog's defaults for a new entry. It reads the settings file when shown and writes its keys
// on "Ok", each only when the file exists; closing by the frame writes nothing.
class TFormLimpeza : public QDialog {
    Q_OBJECT
public:
    static const char* const kCaption;

    TFormLimpeza(std::filesystem::path iniFile, platform::MessageService* messages,
                 QWidget* parent = nullptr);

    // The reminder countdown in force for the settings writer: the field once the window has
    // read the file, and before that what the file holds (10 without the file), so a write made
    // before the first opening keeps what the user stored.
    int tempoAviso() const;

    // A page another part of the program adds after the window's own (the sync account): `onShow`
    // runs each time the window is shown, `onOk` on "Ok" before the window writes its keys; when
    // it returns false the window stays open on that page and writes nothing.
    void addPage(QWidget* page, const QString& title, std::function<void()> onShow, std::function<bool()> onOk);

    QTabWidget* PageControl = nullptr;
    QRadioButton* RBNaoRemove = nullptr;
    QRadioButton* RBRemove = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SEdTempoAviso = nullptr;
    QLineEdit* EdCidade = nullptr;
    QComboBox* ComboUF = nullptr;
    QCheckBox* CBox_UpperCase = nullptr;
    QGroupBox* GroupRede = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QPushButton* Ok = nullptr;

public slots:
    void OkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QWidget* buildRoruzaPage();
    QWidget* buildCatalogoPage();
    QWidget* buildGeraisPage();

    std::filesystem::path m_iniFile;
    platform::MessageService* m_messages;
    bool m_fieldsRead = false;
    struct ExtraPage {
        QWidget* page;
        std::function<void()> onShow;
        std::function<bool()> onOk;
    };
    std::vector<ExtraPage> m_extraPages;
};

}  // namespace scheduling
