#include "scheduling/ui/TFormLimpeza.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <vector>

#include "agenda/core/RoruzaSettings.h"
#include "platform/MessageService.h"
#include "widgets/ScreenFit.h"

namespace scheduling {

const char* const TFormLimpeza::kCaption = "Configurações Gerais";

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                            "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                            "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// "text [field] text" on one line, the field named for screen readers by the words around it.
QHBoxLayout* fieldLine(const QString& before, QWidget* field, const QString& after, QWidget* parent) {
    auto* line = new QHBoxLayout;
    auto* lb = new QLabel(before, parent);
    lb->setBuddy(field);
    line->addWidget(lb);
    line->addWidget(field);
    line->addWidget(new QLabel(after, parent));
    line->addStretch();
    field->setAccessibleName(before + QLatin1Char(' ') + after);
    return line;
}

}  // namespace

TFormLimpeza::TFormLimpeza(std::filesystem::path iniFile, platform::MessageService* messages,
                           QWidget* parent)
    : QDialog(parent), m_iniFile(std::move(iniFile)), m_messages(messages) {
    setObjectName("FormLimpeza");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(u(kCaption));
    setModal(true);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->addTab(buildRoruzaPage(), u("Roruza"));
    PageControl->addTab(buildCatalogoPage(), u("Catálogo"));
    PageControl->addTab(buildGeraisPage(), u("Gerais"));

    Ok = new QPushButton(u("Ok"), this);
    Ok->setObjectName("Ok");
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &TFormLimpeza::OkClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
}

QWidget* TFormLimpeza::buildRoruzaPage() {
    auto* page = new QWidget(this);
    auto* limpeza = new QGroupBox(u("Agendar Limpeza"), page);
    limpeza->setObjectName("GroupLimpeza");
    RBNaoRemove = new QRadioButton(u("Não remover atividades aumotaticamente"), limpeza);
    RBNaoRemove->setObjectName("RBNaoRemove");
    RBRemove = new QRadioButton(u("Remover atividades automaticamente"), limpeza);
    RBRemove->setObjectName("RBRemove");
    auto* choice = new QButtonGroup(limpeza);
    choice->addButton(RBNaoRemove);
    choice->addButton(RBRemove);
    RBNaoRemove->setChecked(true);
    SpinEdit1 = new QSpinBox(limpeza);
    SpinEdit1->setObjectName("SpinEdit1");
    // Any count of days; a negative one would mean the same as "off", which the choice above
    // already says, so the field stops at 0.
    SpinEdit1->setRange(0, INT_MAX);
    SpinEdit1->setValue(90);
    auto* v = new QVBoxLayout(limpeza);
    v->addWidget(RBNaoRemove);
    v->addWidget(RBRemove);
    auto* days = fieldLine(u("Remover as atividades passadas a"), SpinEdit1, u("dias"), limpeza);
    days->insertWidget(3, new QLabel(u("da data atual"), limpeza));
    SpinEdit1->setAccessibleName(u("Remover as atividades passadas a … dias da data atual"));
    v->addLayout(days);

    auto* aviso = new QGroupBox(u("Tempo de aviso"), page);
    aviso->setObjectName("GroupTempoAviso");
    SEdTempoAviso = new QSpinBox(aviso);
    SEdTempoAviso->setObjectName("SEdTempoAviso");
    SEdTempoAviso->setRange(1, 60);
    SEdTempoAviso->setValue(10);
    auto* av = new QVBoxLayout(aviso);
    av->addWidget(new QLabel(u("Definir o tempo para fechamenteo automático da"), aviso));
    av->addLayout(fieldLine(u("janela de aviso de atividades"), SEdTempoAviso, u("segundos"), aviso));
    SEdTempoAviso->setAccessibleName(
        u("Definir o tempo para fechamenteo automático da janela de aviso de atividades, em segundos"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(limpeza);
    layout->addWidget(aviso);
    layout->addStretch();
    return page;
}

QWidget* TFormLimpeza::buildCatalogoPage() {
    auto* page = new QWidget(this);
    auto* padrao = new QGroupBox(u("Padrão para inserção"), page);
    padrao->setObjectName("GroupPadrao");
    EdCidade = new QLineEdit(u("Porto Alegre"), padrao);
    EdCidade->setObjectName("EdCidade");
    ComboUF = new QComboBox(padrao);
    ComboUF->setObjectName("ComboUF");
    ComboUF->setEditable(true);
    for (const char* uf : kUfs) ComboUF->addItem(u(uf));
    ComboUF->lineEdit()->setMaxLength(2);
    ComboUF->setInsertPolicy(QComboBox::NoInsert);
    ComboUF->setCurrentText(u("RS"));
    auto* lbCidade = new QLabel(u("Cidade"), padrao);
    lbCidade->setBuddy(EdCidade);
    EdCidade->setAccessibleName(u("Cidade"));
    auto* lbUf = new QLabel(u("UF"), padrao);
    lbUf->setBuddy(ComboUF);
    ComboUF->setAccessibleName(u("UF"));
    // Qt names an editable combo box after its text; its edit field and list tell what it is.
    ComboUF->lineEdit()->setAccessibleName(u("UF"));
    ComboUF->view()->setAccessibleName(u("UF"));
    auto* grid = new QGridLayout(padrao);
    grid->addWidget(lbCidade, 0, 0);
    grid->addWidget(EdCidade, 0, 1);
    grid->addWidget(lbUf, 1, 0);
    grid->addWidget(ComboUF, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    CBox_UpperCase = new QCheckBox(u("Manter em maiúscola o campo: Nome/R. Social"), page);
    CBox_UpperCase->setObjectName("CBox_UpperCase");
    CBox_UpperCase->setChecked(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(padrao);
    layout->addWidget(CBox_UpperCase);
    layout->addStretch();
    return page;
}

QWidget* TFormLimpeza::buildGeraisPage() {
    auto* page = new QWidget(this);
    GroupRede = new QGroupBox(u("Funcionamento em rede"), page);
    GroupRede->setObjectName("GroupRede");
    SpinEdit3 = new QSpinBox(GroupRede);
    SpinEdit3->setObjectName("SpinEdit3");
    SpinEdit3->setRange(1, 600000);
    SpinEdit3->setValue(1000);
    auto* v = new QVBoxLayout(GroupRede);
    v->addWidget(new QLabel(u("Definir o tempo para verificação de atualização"), GroupRede));
    v->addLayout(fieldLine(u("do arquivo padrão"), SpinEdit3, u("milisegundos"), GroupRede));
    SpinEdit3->setAccessibleName(
        u("Definir o tempo para verificação de atualização do arquivo padrão, em milisegundos"));
    // The period of the file watch is changed only in the settings file.
    GroupRede->setEnabled(false);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupRede);
    layout->addStretch();
    return page;
}

void TFormLimpeza::addPage(QWidget* page, const QString& title, std::function<void()> onShow,
                           std::function<bool()> onOk) {
    page->setParent(this);
    PageControl->addTab(page, title);
    m_extraPages.push_back({page, std::move(onShow), std::move(onOk)});
}

void TFormLimpeza::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        FormShow();
        for (const ExtraPage& p : m_extraPages)
            if (p.onShow) p.onShow();
    }
    QDialog::showEvent(event);
}

void TFormLimpeza::FormShow() {
    agenda::Settings s;
    if (!agenda::readAllSettings(m_iniFile, s)) return;   // no file: the fields stay as they were
    m_fieldsRead = true;
    const int limpeza = s.agenda.limpeza;
    (limpeza > 0 ? RBRemove : RBNaoRemove)->setChecked(true);
    SpinEdit1->setValue(limpeza);
    SEdTempoAviso->setValue(s.agenda.tempoAviso);
    EdCidade->setText(QString::fromStdString(s.catalogo.cidade));
    ComboUF->setCurrentText(QString::fromStdString(s.catalogo.uf));
    CBox_UpperCase->setChecked(s.catalogo.uppercase);
}

int TFormLimpeza::tempoAviso() const {
    if (m_fieldsRead) return SEdTempoAviso->value();
    agenda::Settings s;
    if (agenda::readAllSettings(m_iniFile, s)) return std::clamp(s.agenda.tempoAviso, 1, 60);
    return SEdTempoAviso->value();
}

void TFormLimpeza::OkClick() {
    for (const ExtraPage& p : m_extraPages) {
        if (p.onOk && !p.onOk()) {
            PageControl->setCurrentWidget(p.page);
            return;
        }
    }
    const int limpeza = RBNaoRemove->isChecked() ? 0 : SpinEdit1->value();
    const std::vector<agenda::SettingValue> values = {
        {"AGENDA", "LIMPEZA", agenda::settingText(limpeza)},
        {"AGENDA", "TEMPO_AVISO", agenda::settingText(SEdTempoAviso->value())},
        {"CATALOGO", "CIDADE", EdCidade->text().toStdString()},
        {"CATALOGO", "UF", ComboUF->currentText().toStdString()},
        {"CATALOGO", "UPPERCASE", agenda::settingText(CBox_UpperCase->isChecked())},
    };
    if (const common::Status written = agenda::writeSettingsIfExists(m_iniFile, values); !written)
        if (m_messages) m_messages->warning(QString::fromStdString(written.error().message));
    accept();
}

}  // namespace scheduling
