#include "catalog/ui/TFormInsCatalogo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "agenda/core/RoruzaSettings.h"
#include "widgets/KeyFilter.h"
#include "catalog/core/CheckDigits.h"
#include "catalog/ui/CatalogText.h"
#include "widgets/ScreenFit.h"
#include "common/DateText.h"
#include "widgets/UiText.h"
#include "widgets/TMaskedEdit.h"

namespace catalog {

const char* const TFormInsCatalogo::kInsertTitle = "Cadastramento ...";
const char* const TFormInsCatalogo::kChangeTitle = "Alteração ...";

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
std::string s(const QString& t) { return t.toStdString(); }

const char* const kCpfMask = "000.000.000-00;_";
// The first twelve positions take letters as well (alphanumeric CNPJ), turned into capitals.
const char* const kCnpjMask = ">nn.nnn.nnn/nnnn-00;_";
const char* const kStreetTypes[] = {"Av.", "Beco", "Est.", "Rua", "Praça", "Rod.", "Trav.", "Vila"};
const char* const kStates[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

QLineEdit* textField(QWidget* parent, const char* name, const char* accessible, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(u(accessible));
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setValidator(new TCatalogTextValidator(e));
    return e;
}

QComboBox* comboField(QWidget* parent, const QString& name, const char* accessible, int maxLength,
                      const char* const* items, std::size_t count) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setAccessibleName(u(accessible));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (std::size_t i = 0; i < count; ++i) c->addItem(u(items[i]));
    c->lineEdit()->setMaxLength(maxLength);
    c->lineEdit()->setValidator(new TCatalogTextValidator(c));
    c->lineEdit()->setAccessibleName(u(accessible));
    c->view()->setAccessibleName(u(accessible));
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

QLabel* labelFor(QWidget* parent, const char* text, QWidget* buddy) {
    auto* l = new QLabel(u(text), parent);
    l->setBuddy(buddy);
    return l;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* text) {
    auto* r = new QRadioButton(u(text), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(u(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The template of a mask: "_" for each position that takes a character.
QString maskTemplate(const QString& mask) {
    QString out;
    const QString body = mask.section(u';', 0, 0);
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'>' || c == u'<' || c == u'!') continue;
        if (c == u'\\') {
            if (++i < body.size()) out += body[i];
            continue;
        }
        out += QStringLiteral("AaNnXx90Dd#HhBb").contains(c) ? QChar(u'_') : c;
    }
    return out;
}

}  // namespace

TFormInsCatalogo::TFormInsCatalogo(CatalogDocument& doc, platform::Platform services, std::filesystem::path workDir,
                                   QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(services), m_workDir(std::move(workDir)) {
    setObjectName("FormInsCatalogo");
    setWindowTitle(u(kInsertTitle));
    setModal(true);

    // The fields scroll on a small screen; the buttons stay in view under them.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ScrollDados");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName("PanelDados");
    auto* top = new QVBoxLayout(body);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);

    buildHeading(top);
    top->addWidget(buildIdentification());
    top->addWidget(buildPages(), 1);
    QHBoxLayout* buttons = buildButtons();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    connectCommands();

    m_keyFilter = new TFormatKeyFilter(this);
    setMinimumSize(400, 300);
    resize(640, 540);
    showCounter(false);
    Limpa();
}

void TFormInsCatalogo::buildHeading(QVBoxLayout* top) {
    LbTitulo = new QLabel(u("Dados de identificação"), this);
    LbTitulo->setObjectName("LbTitulo");
    QFont bold = LbTitulo->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    LbTitulo->setFont(bold);
    LbDescricao = new QLabel(u("        Este formulário permite o cadastramento de contatos, bem como a alteração de "
                               "campos dos mesmos, para futuras consultas, envio de e-mails, etc "),
                             this);
    LbDescricao->setObjectName("LbDescricao");
    LbDescricao->setWordWrap(true);
    top->addWidget(LbTitulo);
    top->addWidget(LbDescricao);

}

// Identification: name, kind, EXTRA, date, and the person or company panel.
QGroupBox* TFormInsCatalogo::buildIdentification() {
    auto* ident = new QGroupBox(this);
    ident->setObjectName("GroupIdentificacao");
    auto* grid = new QGridLayout(ident);
    EditNomeRz = textField(ident, "EditNomeRz", "Nome/R. Social", 50);
    m_nameValidator = static_cast<TCatalogTextValidator*>(const_cast<QValidator*>(EditNomeRz->validator()));
    grid->addWidget(labelFor(ident, "&Nome/R. Social", EditNomeRz), 0, 0);
    grid->addWidget(EditNomeRz, 0, 1, 1, 3);

    RBFisica = radio(ident, "RBFisica", "Pessoa &Física");
    RBJuridica = radio(ident, "RBJuridica", "Pessoa &Jurídica");
    auto* kind = new QButtonGroup(this);
    kind->addButton(RBFisica);
    kind->addButton(RBJuridica);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(RBFisica);
    kindRow->addWidget(RBJuridica);
    kindRow->addStretch();
    grid->addLayout(kindRow, 1, 1, 1, 3);

    EdDeOnde = textField(ident, "EdDeOnde", "\"EXTRA\"", 30);
    grid->addWidget(labelFor(ident, "\"&EXTRA\"", EdDeOnde), 2, 0);
    grid->addWidget(EdDeOnde, 2, 1);
    DateTimePicker = new QDateEdit(ident);
    DateTimePicker->setObjectName("DateTimePicker");
    DateTimePicker->setAccessibleName(u("Data de Cad."));
    DateTimePicker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker->setCalendarPopup(true);
    grid->addWidget(labelFor(ident, "&Data de Cad.", DateTimePicker), 2, 2, Qt::AlignRight);
    grid->addWidget(DateTimePicker, 2, 3);

    Paineis = new QStackedWidget(ident);
    Paineis->setObjectName("Paineis");
    Paineis->addWidget(buildPersonPanel());
    Paineis->addWidget(buildCompanyPanel());
    grid->addWidget(Paineis, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return ident;
}

QWidget* TFormInsCatalogo::buildPersonPanel() {
    PanelFisica = new QWidget(Paineis);
    PanelFisica->setObjectName("PanelFisica");
    auto* pf = new QGridLayout(PanelFisica);
    pf->setContentsMargins(0, 0, 0, 0);
    EdCPF = new widgets::TMaskedEdit(PanelFisica);
    EdCPF->setObjectName("EdCPF");
    EdCPF->setAccessibleName(u("CPF"));
    EdCPF->setInputMask(u(kCpfMask));
    ButVerificaCPF = button(PanelFisica, "ButVerificaCPF", "...");
    ButVerificaCPF->setToolTip(u("Verifica CPF"));
    ButVerificaCPF->setAccessibleName(u("Verifica CPF"));
    ButVerificaCPF->setFixedWidth(32);
    pf->addWidget(labelFor(PanelFisica, "C&PF", EdCPF), 0, 0);
    auto* cpfRow = new QHBoxLayout;
    cpfRow->addWidget(EdCPF);
    cpfRow->addWidget(ButVerificaCPF);
    cpfRow->addStretch();
    pf->addLayout(cpfRow, 0, 1);
    auto* sexo = new QGroupBox(u("Sexo"), PanelFisica);
    sexo->setObjectName("GroupSexo");
    RBFeminino = radio(sexo, "RBFeminino", "Feminino");
    RBMasculino = radio(sexo, "RBMasculino", "Masculino");
    auto* sexoRow = new QHBoxLayout(sexo);
    sexoRow->addWidget(RBFeminino);
    sexoRow->addWidget(RBMasculino);
    sexoRow->addStretch();
    pf->addWidget(sexo, 1, 0, 1, 2);
    pf->setRowStretch(2, 1);

    return PanelFisica;
}

QWidget* TFormInsCatalogo::buildCompanyPanel() {
    PanelJuridica = new QWidget(Paineis);
    PanelJuridica->setObjectName("PanelJuridica");
    auto* pj = new QGridLayout(PanelJuridica);
    pj->setContentsMargins(0, 0, 0, 0);
    EdFantasia = textField(PanelJuridica, "EdFantasia", "Nome Fantasia", 50);
    EdInscEst = textField(PanelJuridica, "EdInscEst", "Insc Est.", 20);
    EdCGC = new widgets::TMaskedEdit(PanelJuridica);
    EdCGC->setObjectName("EdCGC");
    EdCGC->setAccessibleName(u("CGC/CNPJ"));
    EdCGC->setInputMask(u(kCnpjMask));
    EdCGC->setValidator(new TCnpjValidator(EdCGC));
    ButVerificaCGC = button(PanelJuridica, "ButVerificaCGC", "...");
    ButVerificaCGC->setToolTip(u("Verifica CGC/CNPJ"));
    ButVerificaCGC->setAccessibleName(u("Verifica CGC/CNPJ"));
    ButVerificaCGC->setFixedWidth(32);
    EDContato1 = textField(PanelJuridica, "EDContato1", "Contato1", 30);
    EDContato2 = textField(PanelJuridica, "EDContato2", "Contato2", 30);
    pj->addWidget(labelFor(PanelJuridica, "Nome Fan&tasia", EdFantasia), 0, 0);
    pj->addWidget(EdFantasia, 0, 1, 1, 3);
    pj->addWidget(labelFor(PanelJuridica, "&Insc Est.", EdInscEst), 1, 0);
    pj->addWidget(EdInscEst, 1, 1);
    pj->addWidget(labelFor(PanelJuridica, "C&GC/CNPJ", EdCGC), 1, 2, Qt::AlignRight);
    auto* cgcRow = new QHBoxLayout;
    cgcRow->addWidget(EdCGC);
    cgcRow->addWidget(ButVerificaCGC);
    pj->addLayout(cgcRow, 1, 3);
    pj->addWidget(labelFor(PanelJuridica, "Contato&1", EDContato1), 2, 0);
    pj->addWidget(EDContato1, 2, 1);
    pj->addWidget(labelFor(PanelJuridica, "Contato&2", EDContato2), 2, 2, Qt::AlignRight);
    pj->addWidget(EDContato2, 2, 3);
    return PanelJuridica;
}

QTabWidget* TFormInsCatalogo::buildPages() {
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->addTab(buildAddressPage(P, QStringLiteral("P_"), QStringLiteral("P")), u("Ender. Principal"));
    PageControl->addTab(buildAddressPage(S, QStringLiteral("S_"), QStringLiteral("S")), u("Ender. Secundário"));
    Memo = new TCatalogMemo(PageControl);
    Memo->setObjectName("Memo");
    Memo->setAccessibleName(u("Dados Adicionais"));
    PageControl->addTab(Memo, u("Dados Adicionais"));

    return PageControl;
}

QHBoxLayout* TFormInsCatalogo::buildButtons() {
    auto* buttons = new QHBoxLayout;
    ButAnterior = button(this, "ButAnterior", "Anterior");
    LbContador = new QLabel(QStringLiteral("00000"), this);
    LbContador->setObjectName("LbContador");
    LbContador->setFrameShape(QFrame::StyledPanel);
    LbContador->setMinimumWidth(56);
    LbContador->setAlignment(Qt::AlignCenter);
    LbContador->setAccessibleName(u("Contador"));
    ButProximo = button(this, "ButProximo", "Próximo");
    ButOK = button(this, "ButOK", "&OK");
    ButOK->setDefault(true);
    ButAplicar = button(this, "ButAplicar", "&Aplicar");
    ButCancela = button(this, "ButCancela", "&Cancela");
    buttons->addWidget(ButAnterior);
    buttons->addWidget(LbContador);
    buttons->addWidget(ButProximo);
    buttons->addStretch();
    buttons->addWidget(ButOK);
    buttons->addWidget(ButAplicar);
    buttons->addWidget(ButCancela);
    return buttons;
}

void TFormInsCatalogo::connectCommands() {
    connect(ButOK, &QPushButton::clicked, this, &TFormInsCatalogo::ButOKClick);
    connect(ButAplicar, &QPushButton::clicked, this, &TFormInsCatalogo::ButAplicarClick);
    connect(ButCancela, &QPushButton::clicked, this, &TFormInsCatalogo::ButCancelaClick);
    connect(ButAnterior, &QPushButton::clicked, this, &TFormInsCatalogo::ButAnteriorClick);
    connect(ButProximo, &QPushButton::clicked, this, &TFormInsCatalogo::ButProximoClick);
    connect(ButVerificaCPF, &QPushButton::clicked, this, &TFormInsCatalogo::ButVerificaCPFClick);
    connect(ButVerificaCGC, &QPushButton::clicked, this, &TFormInsCatalogo::ButVerificaCGCClick);
    // Every way of choosing counts: a click, the keyboard, a screen reader's toggle action.
    connect(RBFisica, &QRadioButton::toggled, this, [this](bool on) { if (on) RBFisicaClick(); });
    connect(RBJuridica, &QRadioButton::toggled, this, [this](bool on) { if (on) RBJuridicaClick(); });

}

QWidget* TFormInsCatalogo::buildAddressPage(Address& a, const QString& prefix, const QString& suffix) {
    auto* page = new QWidget;
    page->setObjectName(prefix + QStringLiteral("Pagina"));
    auto* g = new QGridLayout(page);
    auto n = [&](const char* base) { return prefix + QString::fromLatin1(base); };
    auto make = [&](const char* base, const char* accessible, int max) {
        return textField(page, n(base).toLatin1().constData(), accessible, max);
    };
    a.RBResid = radio(page, ("RBResid" + suffix).toLatin1().constData(), "Residencial");
    a.RBCom = radio(page, ("RBCom" + suffix).toLatin1().constData(), "Comercial");
    auto* kind = new QButtonGroup(page);
    kind->addButton(a.RBResid);
    kind->addButton(a.RBCom);
    a.ComboRua = comboField(page, n("ComboRua"), "Prefixo", 5, kStreetTypes, std::size(kStreetTypes));
    a.EdEnder = make("EdEnder", "Endereço", 50);
    a.EDBairro = make("EDBairro", "Bairro", 20);
    a.EdCid = make("EdCid", "Cidade", 50);
    a.ComboUF = comboField(page, n("ComboUF"), "UF", 2, kStates, std::size(kStates));
    a.EdCEP = make("EdCEP", "CEP", 15);
    a.EdFone1 = make("EdFone1", "Fone", 30);
    a.EdFone2 = make("EdFone2", "Fone", 30);
    a.EdEMAIL = make("EdEMAIL", "e-mail", prefix == u"S_" ? 0 : 80);
    a.EdFone1->setAccessibleName(u("Fone 1"));
    a.EdFone2->setAccessibleName(u("Fone 2"));
    a.ComboRua->setMaximumWidth(90);
    a.ComboUF->setMaximumWidth(70);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(a.RBResid);
    kindRow->addWidget(a.RBCom);
    kindRow->addStretch();
    g->addLayout(kindRow, 0, 1, 1, 3);
    g->addWidget(labelFor(page, "Endereço", a.ComboRua), 1, 0);
    auto* street = new QHBoxLayout;
    street->addWidget(a.ComboRua);
    street->addWidget(a.EdEnder, 1);
    g->addLayout(street, 1, 1, 1, 3);
    g->addWidget(labelFor(page, "Bairro", a.EDBairro), 2, 0);
    g->addWidget(a.EDBairro, 2, 1);
    g->addWidget(labelFor(page, "CEP", a.EdCEP), 2, 2, Qt::AlignRight);
    g->addWidget(a.EdCEP, 2, 3);
    g->addWidget(labelFor(page, "Cidade", a.EdCid), 3, 0);
    g->addWidget(a.EdCid, 3, 1);
    g->addWidget(labelFor(page, "UF", a.ComboUF), 3, 2, Qt::AlignRight);
    g->addWidget(a.ComboUF, 3, 3, Qt::AlignLeft);
    g->addWidget(labelFor(page, "Fone", a.EdFone1), 4, 0);
    g->addWidget(a.EdFone1, 4, 1);
    g->addWidget(labelFor(page, "Fone", a.EdFone2), 4, 2, Qt::AlignRight);
    g->addWidget(a.EdFone2, 4, 3);
    g->addWidget(labelFor(page, "e-mail", a.EdEMAIL), 5, 0);
    g->addWidget(a.EdEMAIL, 5, 1, 1, 3);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setRowStretch(6, 1);
    // Tab walks the page as it reads, row by row, left to right.
    QWidget* order[] = {a.RBResid, a.RBCom, a.ComboRua, a.EdEnder, a.EDBairro, a.EdCEP,
                        a.EdCid, a.ComboUF, a.EdFone1, a.EdFone2, a.EdEMAIL};
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

QString TFormInsCatalogo::maskedValue(const QLineEdit* edit) {
    const QString tmpl = maskTemplate(edit->inputMask());
    const QString shown = edit->displayText();
    QString out;
    for (int i = 0; i < tmpl.size() && i < shown.size(); ++i) {
        if (tmpl[i] != u'_') continue;
        out += shown[i] == u'_' ? QChar(u' ') : shown[i];
    }
    while (out.endsWith(u' ')) out.chop(1);
    return out;
}

void TFormInsCatalogo::setMaskedValue(QLineEdit* edit, const QString& stored) {
    const QString tmpl = maskTemplate(edit->inputMask());
    QString text;
    int k = 0;
    for (const QChar c : tmpl) {
        if (c != u'_') text += c;
        else if (k < stored.size()) {
            const QChar v = stored[k++];
            text += v == u' ' ? QChar(u'_') : v;
        } else {
            text += u'_';
        }
    }
    edit->setText(text);
}

bool TFormInsCatalogo::insertMode() const { return windowTitle() == u(kInsertTitle); }

void TFormInsCatalogo::showCounter(bool visible) {
    ButAnterior->setVisible(visible);
    ButProximo->setVisible(visible);
    LbContador->setVisible(visible);
}

void TFormInsCatalogo::FlagInserir(bool insert) {
    showCounter(false);
    m_current = -1;
    LbContador->setText(QStringLiteral("00000"));
    const int selected = selectedEntry ? selectedEntry() : -1;
    if (insert || selected < 0 || selected >= static_cast<int>(m_doc.count())) {
        setWindowTitle(u(kInsertTitle));
        return;
    }
    setWindowTitle(u(kChangeTitle));
    showCounter(true);
    stepTo(selected);
}

void TFormInsCatalogo::stepTo(int index) {
    m_current = index;
    LbContador->setText(QString::number(index));
    DadosParaTela();
}

void TFormInsCatalogo::Limpa() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    for (QComboBox* c : {P.ComboRua, P.ComboUF, S.ComboRua, S.ComboUF}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    Memo->clear();
    const common::CivilDate today = common::decodeDate(m_services.clock->today());
    DateTimePicker->setDate(QDate(today.year, today.month, today.day));
    escolheTipo(true);
    RBFeminino->setChecked(true);
    P.RBResid->setChecked(true);
    S.RBResid->setChecked(true);
    agenda::Settings settings;
    if (agenda::readAllSettings(m_workDir / agenda::kSettingsFileName, settings)) {
        for (Address* a : {&P, &S}) {
            a->EdCid->setText(toQString(settings.catalogo.cidade).left(50));
            a->ComboUF->setEditText(toQString(settings.catalogo.uf).left(2));
        }
        m_nameValidator->setUpperCase(settings.catalogo.uppercase);
    }
}

void TFormInsCatalogo::escolheTipo(bool person) {
    // The address kinds follow only a change of the choice: checking the other button runs
    // its handler through `toggled`.
    QRadioButton* chosen = person ? RBFisica : RBJuridica;
    if (chosen->isChecked()) Paineis->setCurrentWidget(person ? PanelFisica : PanelJuridica);
    else chosen->setChecked(true);
}

void TFormInsCatalogo::RBFisicaClick() {
    Paineis->setCurrentWidget(PanelFisica);
    P.RBResid->setChecked(true);
    S.RBCom->setChecked(true);
}

void TFormInsCatalogo::RBJuridicaClick() {
    Paineis->setCurrentWidget(PanelJuridica);
    P.RBCom->setChecked(true);
    S.RBResid->setChecked(true);
}

void TFormInsCatalogo::DadosParaTela() {
    if (m_current < 0 || m_current >= static_cast<int>(m_doc.count())) return;
    const CatalogEntry& e = m_doc.entries[static_cast<std::size_t>(m_current)];
    // Only typed letters become capitals: a stored name is shown as it is.
    const bool upper = m_nameValidator->upperCase();
    m_nameValidator->setUpperCase(false);
    EditNomeRz->setText(toQString(e[Nome]));
    m_nameValidator->setUpperCase(upper);
    EdDeOnde->setText(toQString(e[DeOnde]));
    setMaskedValue(EdCPF, toQString(e[CPF]));
    EdFantasia->setText(toQString(e[NomeFantasia]));
    EdInscEst->setText(toQString(e[InscricaoEst]));
    setMaskedValue(EdCGC, toQString(e[CGC]));
    EDContato1->setText(toQString(e[Contato1]));
    EDContato2->setText(toQString(e[Contato2]));
    const auto show = [&](Address& a, int first) {
        a.ComboRua->setEditText(toQString(e.fields[static_cast<std::size_t>(first + 1)]));
        a.EdEnder->setText(toQString(e.fields[static_cast<std::size_t>(first + 2)]));
        a.EDBairro->setText(toQString(e.fields[static_cast<std::size_t>(first + 3)]));
        a.EdCid->setText(toQString(e.fields[static_cast<std::size_t>(first + 4)]));
        a.ComboUF->setEditText(toQString(e.fields[static_cast<std::size_t>(first + 5)]));
        a.EdCEP->setText(toQString(e.fields[static_cast<std::size_t>(first + 6)]));
        a.EdFone1->setText(toQString(e.fields[static_cast<std::size_t>(first + 7)]));
        a.EdFone2->setText(toQString(e.fields[static_cast<std::size_t>(first + 8)]));
        a.EdEMAIL->setText(toQString(e.fields[static_cast<std::size_t>(first + 9)]));
    };
    show(P, ResidCom_P);
    show(S, ResidCom_S);
    escolheTipo(e.isPerson());
    // An entry from another program's file may say nothing of the sex: neither is ticked, and
    // it stays unsaid until the user picks one.
    for (QRadioButton* b : {RBFeminino, RBMasculino}) b->setAutoExclusive(false);
    RBFeminino->setChecked(e[Sexo] == "0");
    RBMasculino->setChecked(!e[Sexo].empty() && e[Sexo] != "0");
    for (QRadioButton* b : {RBFeminino, RBMasculino}) b->setAutoExclusive(true);
    (e[ResidCom_P] == "0" ? P.RBResid : P.RBCom)->setChecked(true);
    (e[ResidCom_S] == "0" ? S.RBResid : S.RBCom)->setChecked(true);
    Memo->setPlainText(toQString(e[Obs]));
    const auto date = common::parseDate(e[DtCadastro]);
    const common::CivilDate d = common::decodeDate(date ? *date : m_services.clock->today());
    DateTimePicker->setDate(QDate(d.year, d.month, d.day));
}

CatalogEntry TFormInsCatalogo::fromWindow() const {
    CatalogEntry e;
    e[Nome] = s(EditNomeRz->text());
    e[FisicaJuridica] = RBJuridica->isChecked() ? "0" : "1";
    e[DeOnde] = s(EdDeOnde->text());
    e[CPF] = s(maskedValue(EdCPF));
    e[Sexo] = RBFeminino->isChecked() ? "0" : RBMasculino->isChecked() ? "1" : "";
    e[NomeFantasia] = s(EdFantasia->text());
    e[InscricaoEst] = s(EdInscEst->text());
    e[CGC] = s(maskedValue(EdCGC));
    e[Contato1] = s(EDContato1->text());
    e[Contato2] = s(EDContato2->text());
    const auto take = [&](const Address& a, int first) {
        auto f = [&](int k) -> std::string& { return e.fields[static_cast<std::size_t>(first + k)]; };
        f(0) = a.RBResid->isChecked() ? "0" : "1";
        f(1) = s(a.ComboRua->currentText());
        f(2) = s(a.EdEnder->text());
        f(3) = s(a.EDBairro->text());
        f(4) = s(a.EdCid->text());
        f(5) = s(a.ComboUF->currentText());
        f(6) = s(a.EdCEP->text());
        f(7) = s(a.EdFone1->text());
        f(8) = s(a.EdFone2->text());
        f(9) = s(a.EdEMAIL->text());
    };
    take(P, ResidCom_P);
    take(S, ResidCom_S);
    e[Obs] = s(Memo->joinedText().left(TCatalogMemo::kMaxLength));
    const QDate d = DateTimePicker->date();
    const auto m = common::encodeDate(d.year(), d.month(), d.day());
    e[DtCadastro] = common::dateText(m ? *m : m_services.clock->today());
    return e;
}

bool TFormInsCatalogo::anyTextFilled() const {
    const CatalogEntry e = fromWindow();
    for (Field f : {Nome, DeOnde, CPF, NomeFantasia, InscricaoEst, CGC, Contato1, Contato2})
        if (!e[f].empty()) return true;
    for (int first : {static_cast<int>(ResidCom_P), static_cast<int>(ResidCom_S)})
        for (int k = 1; k <= 9; ++k)
            if (!e.fields[static_cast<std::size_t>(first + k)].empty()) return true;
    return false;
}

void TFormInsCatalogo::InsereElemento() {
    m_doc.add(fromWindow());
    m_current = static_cast<int>(m_doc.count()) - 1;
}

void TFormInsCatalogo::AtualizaElemento() {
    if (m_current < 0 || m_current >= static_cast<int>(m_doc.count())) return;
    CatalogEntry& e = m_doc.entries[static_cast<std::size_t>(m_current)];
    const std::string kindBefore = e[FisicaJuridica];
    const bool personBefore = e.isPerson();
    e = fromWindow();
    if (rowChanged) rowChanged(m_current);
    if ((kindBefore != e[FisicaJuridica] || personBefore != e.isPerson()) && rebuildLists) rebuildLists();
}

void TFormInsCatalogo::store() {
    if (insertMode()) InsereElemento();
    else AtualizaElemento();
}

void TFormInsCatalogo::ButOKClick() {
    if (anyTextFilled()) {
        store();
        Limpa();
    }
    accept();
}

void TFormInsCatalogo::ButAplicarClick() {
    store();
    if (insertMode()) Limpa();
    EditNomeRz->setFocus();
}

void TFormInsCatalogo::ButCancelaClick() { reject(); }

void TFormInsCatalogo::ButProximoClick() {
    const int n = static_cast<int>(m_doc.count());
    if (n == 0) return;
    stepTo(m_current + 1 >= n ? 0 : m_current + 1);
}

void TFormInsCatalogo::ButAnteriorClick() {
    const int n = static_cast<int>(m_doc.count());
    if (n == 0) return;
    stepTo(m_current <= 0 ? n - 1 : m_current - 1);
}

void TFormInsCatalogo::ButVerificaCPFClick() {
    const QString typed = maskedValue(EdCPF);
    if (typed.isEmpty()) return;
    if (cpfValido(cpfCharacters(s(typed)))) m_services.messages->information(u("CPF válido!!!"));
    else m_services.messages->warning(u("CPF inválido!!!"));
}

void TFormInsCatalogo::ButVerificaCGCClick() {
    const QString typed = maskedValue(EdCGC);
    if (typed.isEmpty()) return;
    if (cnpjValido(cnpjCharacters(s(typed)))) m_services.messages->information(u("CGC/CNPJ válido!!!"));
    else m_services.messages->warning(u("CGC/CNPJ inválido!!!"));
}

void TFormInsCatalogo::done(int result) {
    const bool inserting = insertMode();
    QDialog::done(result);
    if (inserting && rebuildLists) rebuildLists();
    Limpa();
}

void TFormInsCatalogo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    widgets::ScreenFit::fit(this);
    PageControl->setCurrentIndex(0);
    EditNomeRz->setFocus();
}

}  // namespace catalog
