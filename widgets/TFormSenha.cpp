#include "widgets/TFormSenha.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Cp1252.h"
#include "widgets/ScreenFit.h"

namespace {

// Enter in a password field moves to the next field, as the Tab key would, rather than
// pressing the dialog's button with a half-typed password; in the last field, the one the
// buttons follow, Enter confirms with the first of them (OK).
class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        auto* field = qobject_cast<QWidget*>(watched);
        if (!field) return false;
        for (QWidget* w = field->nextInFocusChain(); w && w != field; w = w->nextInFocusChain()) {
            if (w->window() != field->window() || !w->isEnabled() || !w->isVisibleTo(field->window()) ||
                !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (qobject_cast<QLineEdit*>(w)) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                button->click();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

bool TSenhaValidator::isAccepted(QChar c, Rule rule) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    if (rule == Rule::NewPassword && c == u';') return false;
    // A lone surrogate is never Windows-1252, so characters beyond the BMP are refused too.
    return common::cp1252Code(c.unicode()) >= 0;
}

QChar TSenhaValidator::toUpper(QChar c) {
    const QChar upper = c.toUpper();
    return common::cp1252Code(upper.unicode()) >= 0 ? upper : c;   // "µ" stays, its capital is Greek
}

QValidator::State TSenhaValidator::validate(QString& input, int& pos) const {
    QString out;
    out.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (isAccepted(c, m_rule)) {
            out += toUpper(c);
        } else if (i < pos) {
            --newPos;
        }
    }
    if (out.size() > kMaxLength) out.truncate(kMaxLength);
    input = out;
    pos = std::min(newPos, static_cast<int>(out.size()));
    return Acceptable;
}

void preparaCampoSenha(QLineEdit* edit, TSenhaValidator::Rule rule) {
    edit->setMaxLength(TSenhaValidator::kMaxLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));   // "#"
    edit->setValidator(new TSenhaValidator(rule, edit));
    edit->installEventFilter(new EnterMovesFocus(edit));
}

TFormSenha::TFormSenha(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormSenha"));
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(defaultCaption());

    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    preparaCampoSenha(EditSenha, TSenhaValidator::Rule::StoredPassword);
    EditSenha->setAccessibleName(QStringLiteral("Senha Atual"));

    LbSenha = new QLabel(QStringLiteral("Senha Atual"), this);
    LbSenha->setObjectName(QStringLiteral("LbSenha"));
    LbSenha->setBuddy(EditSenha);

    ButOK = new QPushButton(QStringLiteral("OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setAutoDefault(true);
    connect(ButOK, &QPushButton::clicked, this, &TFormSenha::ButOKClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbSenha);
    layout->addWidget(EditSenha);
    layout->addLayout(buttons);
    setTabOrder(EditSenha, ButOK);
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

void TFormSenha::setCaption(const QString& caption) { setWindowTitle(caption); }

QString TFormSenha::execute() {
    EditSenha->clear();
    EditSenha->setFocus();
    exec();
    return EditSenha->text();
}

void TFormSenha::ButOKClick() { accept(); }

void TFormSenha::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        EditSenha->clear();
        EditSenha->setFocus();
    }
    QDialog::showEvent(event);
}

TFormSenhaPrompt::TFormSenhaPrompt(QWidget* parent) : m_dialog(new TFormSenha(parent)) {}

TFormSenhaPrompt::~TFormSenhaPrompt() { delete m_dialog.data(); }

std::optional<QString> TFormSenhaPrompt::askPassword(const QString& caption) {
    if (!m_dialog) return QString();
    m_dialog->setCaption(caption.isEmpty() ? TFormSenha::defaultCaption() : caption);
    return m_dialog->execute();
}
