#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Platform.h"

namespace platform {

// The window a dialog opens over: the application's modal dialog, else the active window,
// else `fallback`; none (the dialog centred on the screen) when that window is hidden.
QWidget* dialogParent(QWidget* fallback);

// The real dialogs, each over the window that asked for it (see dialogParent); the fallback
// window serves when no window of the program is active, as when asked from the tray icon.
class QtMessageService : public MessageService {
public:
    Answer show(MessageKind kind, const QString& text, MessageButtons buttons,
                const QString& caption = QString()) override;
    void setFallbackParent(QWidget* window) { m_fallback = window; }

private:
    QPointer<QWidget> m_fallback;
};

class QtFileChooser : public FileChooser {
public:
    QString openFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& defaultSuffix = QString()) override;
    QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& defaultSuffix = QString()) override;
    QString directory(const QString& caption, const QString& directory) override;
    void setFallbackParent(QWidget* window) { m_fallback = window; }

private:
    QPointer<QWidget> m_fallback;
};

// The font as the font dialog lists it: the family the desktop resolves the name to, with the
// name of its style.
QFont fontAsListed(const QFont& font);

class QtFontChooser : public FontChooser {
public:
    std::optional<QFont> chooseFont(const QFont& initial, const QString& caption) override;
};

class QtUrlOpener : public UrlOpener {
public:
    bool openUrl(const QString& uri) override;
};

class SystemClock : public Clock {
public:
    common::Moment now() const override;
};

// Owns one of each real service.
class QtPlatform {
public:
    QtPlatform();
    Platform& services() { return m_services; }
    void setFallbackParent(QWidget* window);

private:
    QtMessageService m_messages;
    QtFileChooser m_files;
    QtFontChooser m_fonts;
    SystemClock m_clock;
    QtUrlOpener m_urls;
    Platform m_services;
};

}  // namespace platform
