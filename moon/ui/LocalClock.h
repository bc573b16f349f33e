#pragma once

#include <QDateTime>

#include "common/Moment.h"

namespace moon {

// A date-time of the machine's clock as a Moment (days since 30/12/1899).
inline common::Moment MomentOf(const QDateTime& local)
{
    static const QDate kEpoch(1899, 12, 30);
    return static_cast<common::Moment>(kEpoch.daysTo(local.date())) +
           static_cast<common::Moment>(local.time().msecsSinceStartOfDay()) / common::kMsPerDay;
}

// Now in local time.
inline common::Moment LocalNow() { return MomentOf(QDateTime::currentDateTime()); }

}  // namespace moon
