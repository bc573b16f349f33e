#include "scheduling/ui/RangeWindow.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/DateText.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TKorCalendar.h"

namespace scheduling {
namespace {

class WrappedHeight : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* label = static_cast<QLabel*>(watched);
            const int h = label->heightForWidth(label->width());
            if (h > 0 && h != label->minimumHeight()) label->setMinimumHeight(h);
        }
        return false;
    }
};

// Asks for the whole of its contents, however large: the window is made no larger than the
// screen elsewhere, and only then does the body scroll.
class WholeScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        QSize hint = widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(f, f);
        hint.rwidth() += verticalScrollBar()->sizeHint().width();
        return hint;
    }
};

}  // namespace

QVBoxLayout* addScrollingBody(QDialog& window, QVBoxLayout& outer) {
    auto* area = new WholeScrollArea(&window);
    area->setObjectName("Corpo");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* body = new QWidget(area);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    area->setWidget(body);
    outer.addWidget(area, 1);
    return layout;
}

void keepWrappedHeight(QLabel* label) {
    label->setWordWrap(true);
    label->installEventFilter(new WrappedHeight(label));
}

widgets::TDateRangePicker* addRangeHeader(QDialog& window, QVBoxLayout& layout,
                                          const QString& description) {
    auto* intro = new QLabel(description, &window);
    intro->setObjectName("LbDescricao");
    keepWrappedHeight(intro);
    auto* lbPeriodo = new QLabel(QString::fromUtf8("Defina o período para o agendamento:"), &window);
    auto* picker = new widgets::TDateRangePicker(&window);
    picker->setObjectName("Periodo");
    picker->setTodayPanelVisible(true);
    lbPeriodo->setBuddy(picker->calendarInicio());
    layout.addWidget(intro);
    layout.addWidget(lbPeriodo);
    layout.addWidget(picker, 1);
    return picker;
}

void setDefaultRange(QDialog& window, widgets::TDateRangePicker& picker, const QString& caption,
                     const QString& startText, const QString& finalText) {
    window.setWindowTitle(caption);
    if (const auto start = common::parseDate(startText.toStdString())) picker.setStartDate(*start);
    if (const auto final = common::parseDate(finalText.toStdString())) picker.setFinalDate(*final);
}

void setDefaultMonth(QDialog& window, widgets::TDateRangePicker& picker, const QString& caption,
                     common::Moment today) {
    setDefaultRange(window, picker, caption, QString::fromStdString(common::dateText(today)),
                    QString::fromStdString(common::dateText(today + 30)));
}

}  // namespace scheduling
