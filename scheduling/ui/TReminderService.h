#pragma once

#include <QObject>
#include <functional>

#include "agenda/core/RoruzaDocument.h"

namespace scheduling {

class TFormAviso;

// What the launcher and the agenda window call whenever the reminders must be looked at
// again. Each call re-runs the check into the reminder window; the answer is what the caller
// needs to set the notification-area icon (still, then animated when true).
class TReminderService : public QObject {
    Q_OBJECT
public:
    explicit TReminderService(TFormAviso& form, QObject* parent = nullptr);

    // The check; with showWindow the reminder window comes up when something is due (start-up,
    // a new day, a file opened, imported or reloaded). Without it only the list is refreshed
    // (after edits, legend and colour changes).
    bool check(const agenda::RoruzaDocument& doc, bool showWindow);

    // The double-click on the animated notification-area icon: the check, and when something
    // is due the window with the desktop's beep. The icon is left as it is.
    bool recall(const agenda::RoruzaDocument& doc);

    // The beep defaults to QApplication::beep; tests count it instead.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    TFormAviso& m_form;
    std::function<void()> m_beep;
};

}  // namespace scheduling
