#pragma once

#include <QString>

#include "common/Moment.h"

class QDialog;
class QLabel;
class QVBoxLayout;
namespace widgets { class TDateRangePicker; }

namespace scheduling {

// What the windows built on the date-range picker share.

// A window's layout takes a word-wrapped label at its one-line height and would squeeze the
// other controls when the text wraps; this keeps the label's minimum at the height of its
// wrapped text for the width it has.
void keepWrappedHeight(QLabel* label);

// Their top: the description, "Defina o período para o agendamento:" and the picker with its
// today panel, added to `layout`. Returns the picker.
widgets::TDateRangePicker* addRangeHeader(QDialog& window, QVBoxLayout& layout, const QString& description);

// The window's body over its buttons: on a screen too small for it, the body scrolls and the
// buttons stay in sight. Returns the layout the body's rows go into; `outer` gets the body and
// then takes the button row.
QVBoxLayout* addScrollingBody(QDialog& window, QVBoxLayout& outer);

// Sets the caption and both dates from date text; a text that is no date leaves its calendar
// as it was.
void setDefaultRange(QDialog& window, widgets::TDateRangePicker& picker, const QString& caption,
                     const QString& startText, const QString& finalText);
// What the agenda window passes before every opening: today and today plus 30 days.
void setDefaultMonth(QDialog& window, widgets::TDateRangePicker& picker, const QString& caption,
                     common::Moment today);

}  // namespace scheduling
