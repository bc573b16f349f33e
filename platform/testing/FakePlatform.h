#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace platform::testing {

// Records every message and answers from a script (then a default), for window tests.
class FakeMessages : public MessageService {
public:
    struct Shown {
        MessageKind kind;
        QString text;
        MessageButtons buttons;
        QString caption;
    };
    std::vector<Shown> shown;
    std::deque<Answer> script;           // answers used in order
    std::optional<Answer> defaultAnswer; // when the script is empty; else Ok/Yes by buttons

    Answer show(MessageKind kind, const QString& text, MessageButtons buttons,
                const QString& caption = QString()) override {
        shown.push_back({kind, text, buttons, caption});
        if (!script.empty()) {
            const Answer a = script.front();
            script.pop_front();
            return a;
        }
        if (defaultAnswer) return *defaultAnswer;
        return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? Answer::Ok
                                                                                     : Answer::Yes;
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& s : shown) out << s.text;
        return out;
    }
    QString last() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); script.clear(); }
};

// Returns scripted paths (an empty string is a cancel) and records the captions asked.
class FakeFiles : public FileChooser {
public:
    std::deque<QString> script;
    QStringList asked;
    QStringList places;     // the folder (or proposed file) each chooser was opened on
    QStringList suffixes;   // the default suffix of each file chooser asked, in order
    QString openFile(const QString& caption, const QString& place, const QString&, const QString& suffix) override {
        places << place;
        suffixes << suffix;
        return next(caption);
    }
    QString saveFile(const QString& caption, const QString& place, const QString&, const QString& suffix) override {
        places << place;
        suffixes << suffix;
        return next(caption);
    }
    QString directory(const QString& caption, const QString& place) override {
        places << place;
        return next(caption);
    }

private:
    QString next(const QString& caption) {
        asked << caption;
        if (script.empty()) return QString();
        QString s = script.front();
        script.pop_front();
        return s;
    }
};

class FakeFonts : public FontChooser {
public:
    std::optional<QFont> answer;
    int asked = 0;
    std::optional<QFont> chooseFont(const QFont&, const QString&) override {
        ++asked;
        return answer;
    }
};

class FakeClock : public Clock {
public:
    common::Moment moment = 0;
    common::Moment now() const override { return moment; }
};

class FakePasswords : public PasswordPrompt {
public:
    std::deque<std::optional<QString>> script;
    QStringList captions;
    std::optional<QString> askPassword(const QString& caption) override {
        captions << caption;
        std::optional<QString> answer;
        if (script.empty()) return answer;
        answer.swap(script.front());
        script.pop_front();
        return answer;
    }
};

// Records the URIs handed over; answers `opened`.
class FakeUrls : public UrlOpener {
public:
    QStringList opened;
    bool answer = true;
    bool openUrl(const QString& uri) override {
        opened << uri;
        return answer;
    }
};

// One of each fake, wired into a Platform.
struct FakePlatform {
    FakeMessages messages;
    FakeFiles files;
    FakeFonts fonts;
    FakeClock clock;
    FakePasswords passwords;
    FakeUrls urls;
    Platform services() {
        Platform p;
        p.messages = &messages;
        p.files = &files;
        p.fonts = &fonts;
        p.clock = &clock;
        p.passwords = &passwords;
        p.urls = &urls;
        return p;
    }
};

}  // namespace platform::testing
