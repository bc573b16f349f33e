#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

#include "catalog/core/CatalogDocument.h"
#include "platform/Platform.h"

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QVBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TFormatKeyFilter;

namespace catalog {

class TCatalogMemo;
class TCatalogTextValidator;

// The entry window: inserts entries ("Cadastramento ...") and changes them ("Alteração ..."),
// stepping through the document in change mode.
class TFormInsCatalogo : public QDialog {
    Q_OBJECT
public:
    TFormInsCatalogo(CatalogDocument& doc, platform::Platform services, std::filesystem::path workDir,
                     QWidget* parent = nullptr);

    // What the catalog window offers: the entry index of the selected row of the list shown
    // (-1 without one), the rebuild of both lists and the update of one row.
    std::function<int()> selectedEntry;
    std::function<void()> rebuildLists;
    std::function<void(int)> rowChanged;

    static const char* const kInsertTitle;   // "Cadastramento ..."
    static const char* const kChangeTitle;   // "Alteração ..."

    void FlagInserir(bool insert);
    void Limpa();
    void DadosParaTela();
    void InsereElemento();
    void AtualizaElemento();
    void escolheTipo(bool person);   // the person / company choice with its consequences
    bool insertMode() const;
    int currentIndex() const { return m_current; }

    // The stored value of a masked field: the characters typed, unfilled positions inside as
    // blanks, those at the end dropped; and the reverse, laid into the mask from the left.
    static QString maskedValue(const QLineEdit* edit);
    static void setMaskedValue(QLineEdit* edit, const QString& stored);

    // Controls, by their fixed names.
    QLabel *LbTitulo = nullptr, *LbDescricao = nullptr;
    QLineEdit* EditNomeRz = nullptr;
    QRadioButton *RBFisica = nullptr, *RBJuridica = nullptr;
    QLineEdit* EdDeOnde = nullptr;
    QStackedWidget* Paineis = nullptr;
    QWidget *PanelFisica = nullptr, *PanelJuridica = nullptr;
    QLineEdit* EdCPF = nullptr;
    QPushButton* ButVerificaCPF = nullptr;
    QRadioButton *RBFeminino = nullptr, *RBMasculino = nullptr;
    QLineEdit *EdFantasia = nullptr, *EdInscEst = nullptr, *EdCGC = nullptr, *EDContato1 = nullptr,
              *EDContato2 = nullptr;
    QPushButton* ButVerificaCGC = nullptr;
    QTabWidget* PageControl = nullptr;
    struct Address {
        QRadioButton* RBResid = nullptr;
        QRadioButton* RBCom = nullptr;
        QComboBox* ComboRua = nullptr;
        QLineEdit* EdEnder = nullptr;
        QLineEdit* EDBairro = nullptr;
        QLineEdit* EdCid = nullptr;
        QComboBox* ComboUF = nullptr;
        QLineEdit* EdCEP = nullptr;
        QLineEdit* EdFone1 = nullptr;
        QLineEdit* EdFone2 = nullptr;
        QLineEdit* EdEMAIL = nullptr;
    };
    Address P, S;   // "Ender. Principal", "Ender. Secundário"
    TCatalogMemo* Memo = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QPushButton *ButOK = nullptr, *ButAplicar = nullptr, *ButCancela = nullptr, *ButAnterior = nullptr,
                *ButProximo = nullptr;
    QLabel* LbContador = nullptr;

public slots:
    void ButOKClick();
    void ButAplicarClick();
    void ButCancelaClick();
    void ButAnteriorClick();
    void ButProximoClick();
    void ButVerificaCPFClick();
    void ButVerificaCGCClick();
    void RBFisicaClick();
    void RBJuridicaClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeading(QVBoxLayout* top);
    QGroupBox* buildIdentification();
    QWidget* buildPersonPanel();
    QWidget* buildCompanyPanel();
    QTabWidget* buildPages();
    QHBoxLayout* buildButtons();
    void connectCommands();
    QWidget* buildAddressPage(Address& a, const QString& prefix, const QString& suffix);
    CatalogEntry fromWindow() const;
    bool anyTextFilled() const;
    void store();
    void showCounter(bool visible);
    void stepTo(int index);

    CatalogDocument& m_doc;
    platform::Platform m_services;
    std::filesystem::path m_workDir;
    TCatalogTextValidator* m_nameValidator = nullptr;
    TFormatKeyFilter* m_keyFilter = nullptr;
    int m_current = -1;
};

}  // namespace catalog
