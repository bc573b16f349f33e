#pragma once

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>

#include "common/Moment.h"

// The parts of the iCalendar dialogs: date pickers (dd/mm/yyyy with a calendar) and their dates
// as moments, and the button row.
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

// The "OK" (default) and "Cancela" buttons at the right of a row.
inline QHBoxLayout* makeOkCancelRow(QWidget* parent, QPushButton** ok, QPushButton** cancel) {
    *ok = new QPushButton(QStringLiteral("OK"), parent);
    (*ok)->setObjectName("ButOK");
    (*ok)->setDefault(true);
    *cancel = new QPushButton(QStringLiteral("Cancela"), parent);
    (*cancel)->setObjectName("ButCancela");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}
