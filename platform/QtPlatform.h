#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Platform.h"

namespace platform {

// The real dialogs. `parent` is the window the dialogs are shown over (may change).
class QtMessageService : public MessageService {
public:
    Answer show(MessageKind kind, const QString& text, MessageButtons buttons,
                const QString& caption = QString()) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QPointer<QWidget> m_parent;
};

class QtFileChooser : public FileChooser {
public:
    QString openFile(const QString& caption, const QString& directory, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                     const QString& defaultSuffix = QString()) override;
    QString directory(const QString& caption, const QString& directory) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QPointer<QWidget> m_parent;
};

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
    void setParent(QWidget* parent);

private:
    QtMessageService m_messages;
    QtFileChooser m_files;
    QtFontChooser m_fonts;
    SystemClock m_clock;
    QtUrlOpener m_urls;
    Platform m_services;
};

}  // namespace platform
