#pragma once

#include <QDate>
#include <QDateEdit>

#include "common/Moment.h"

// The date pickers of the iCalendar dialogs: dd/mm/yyyy with a calendar, and their dates as
// moments.
inline QDate qdateOf(common::Moment m) {
    const common::CivilDate d = common::decodeDate(m);
    return QDate(d.year, d.month, d.day);
}

inline common::Moment momentOf(const QDate& d) {
    return common::encodeDate(d.year(), d.month(), d.day()).value_or(0);
}

inline QDateEdit* makeDateEdit(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}
