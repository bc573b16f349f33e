#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>

#include "platform/PortugueseFileDialog.h"

namespace platform {

namespace {

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString defaultCaption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning: return QStringLiteral("Aviso");
    case MessageKind::Error: return QStringLiteral("Erro");
    case MessageKind::Information: return QStringLiteral("Informação");
    case MessageKind::Confirmation: return QStringLiteral("Confirmação");
    }
    return QString();
}

}  // namespace

QWidget* dialogParent(QWidget* fallback) {
    // A dialog raised from a modal dialog (which may stay on top) opens over that dialog; else
    // over the window the user is working in, which is the one that asked.
    QWidget* over = QApplication::activeModalWidget();
    if (!over) over = QApplication::activeWindow();
    if (!over) over = fallback;
    // A window never shown (the agenda window at start-up) would place the dialog at its corner.
    if (over && !over->isVisible()) over = nullptr;
    return over ? over->window() : nullptr;
}

Answer QtMessageService::show(MessageKind kind, const QString& text, MessageButtons buttons,
                              const QString& caption) {
    QMessageBox box(iconFor(kind), caption.isEmpty() ? defaultCaption(kind) : caption, text,
                    QMessageBox::NoButton, dialogParent(m_fallback));
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Closed without a button (the window's close box; Escape where no button is the escape
    // one): the answer that changes nothing.
    default: return buttons == MessageButtons::Ok ? Answer::Ok
                    : buttons == MessageButtons::OkCancel || buttons == MessageButtons::YesNoCancel ? Answer::Cancel
                    : Answer::No;
    }
}

namespace {

QString chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

}  // namespace

QString QtFileChooser::openFile(const QString& caption, const QString& directory, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog dialog(dialogParent(m_fallback), caption, directory, filter);
    makePortuguese(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    return chosen(dialog);
}

QString QtFileChooser::saveFile(const QString& caption, const QString& directory, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog dialog(dialogParent(m_fallback), caption, directory, filter);
    makePortuguese(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    return chosen(dialog);
}

QString QtFileChooser::directory(const QString& caption, const QString& directory) {
    QFileDialog dialog(dialogParent(m_fallback), caption, directory);
    makePortuguese(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosen(dialog);
}

QFont fontAsListed(const QFont& font) {
    // A name the desktop substitutes ("Comic Sans Ms" for Comic Neue) is not among the dialog's
    // families, which would then start on its first one; and without the style's own name it
    // picks the family's first style, which may be an italic one.
    const QFontInfo shown(font);
    QFont listed = font;
    listed.setFamily(shown.family());
    listed.setStyleName(shown.styleName());
    if (font.pointSizeF() > 0) listed.setPointSizeF(font.pointSizeF());
    return listed;
}

std::optional<QFont> QtFontChooser::chooseFont(const QFont& initial, const QString& caption) {
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, fontAsListed(initial), dialogParent(nullptr), caption);
    if (!ok) return std::nullopt;
    return font;
}

common::Moment SystemClock::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    const auto day = common::encodeDate(d.year(), d.month(), d.day());
    const auto time = common::encodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
    return common::combine(day.value_or(0), time.value_or(0));
}

bool QtUrlOpener::openUrl(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

QtPlatform::QtPlatform() {
    m_services.messages = &m_messages;
    m_services.files = &m_files;
    m_services.fonts = &m_fonts;
    m_services.clock = &m_clock;
    m_services.urls = &m_urls;
}

void QtPlatform::setFallbackParent(QWidget* window) {
    m_messages.setFallbackParent(window);
    m_files.setFallbackParent(window);
}

}  // namespace platform
