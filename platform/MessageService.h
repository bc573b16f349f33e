#pragma once

#include <QString>

namespace platform {

enum class MessageKind { Warning, Error, Information, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// The message dialogs of the windows. Every message goes through here, so a test can read the
// exact text and answer it.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual Answer show(MessageKind kind, const QString& text, MessageButtons buttons,
                        const QString& caption = QString()) = 0;

    void warning(const QString& text) { show(MessageKind::Warning, text, MessageButtons::Ok); }
    void error(const QString& text) { show(MessageKind::Error, text, MessageButtons::Ok); }
    void information(const QString& text) { show(MessageKind::Information, text, MessageButtons::Ok); }
    bool askYesNo(const QString& text, MessageKind kind = MessageKind::Confirmation) {
        return show(kind, text, MessageButtons::YesNo) == Answer::Yes;
    }
};

}  // namespace platform
