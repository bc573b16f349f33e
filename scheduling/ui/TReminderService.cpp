#include "TReminderService.h"

#include <QApplication>

#include "scheduling/ui/TFormAviso.h"

namespace scheduling {

TReminderService::TReminderService(TFormAviso& form, QObject* parent)
    : QObject(parent), m_form(form), m_beep([] { QApplication::beep(); }) {}

bool TReminderService::check(const agenda::RoruzaDocument& doc, bool showWindow) {
    const bool due = m_form.AtualizaLista(doc);
    if (due && showWindow) m_form.showAviso();
    return due;
}

bool TReminderService::recall(const agenda::RoruzaDocument& doc) {
    const bool due = check(doc, true);
    if (due && m_beep) m_beep();
    return due;
}

}  // namespace scheduling
