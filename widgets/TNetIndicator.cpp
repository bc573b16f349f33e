#include "widgets/TNetIndicator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTimer>

namespace widgets {

TNetIndicator::TNetIndicator(QSize firstBar, QWidget* parent) : QWidget(parent) {
    setObjectName("NetIndicator");
    setAccessibleName(QString::fromUtf8("Monitoramento do arquivo"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(1);
    for (int i = 0; i < kBarCount; ++i) {
        auto* f = new QFrame(this);
        f->setObjectName(QStringLiteral("NetBar%1").arg(i + 1));
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        f->setLineWidth(1);
        f->setFixedSize(firstBar.width(), firstBar.height() + i);
        row->addWidget(f, 0, Qt::AlignBottom);
        m_bars[static_cast<std::size_t>(i)] = f;
    }
    m_timer = new QTimer(this);
    m_timer->setObjectName("TimerNet");
    hide();
}

void TNetIndicator::start(int intervalMs) {
    if (intervalMs <= 0) {
        stop();
        return;
    }
    m_timer->start(intervalMs);
    show();
}

void TNetIndicator::stop() {
    m_timer->stop();
    hide();   // shown again only by a watch that runs
}

void TNetIndicator::advance() {
    m_last = m_last % kBarCount + 1;
    QFrame* bar = m_bars[static_cast<std::size_t>(m_last - 1)];
    bar->setFrameShadow(bar->frameShadow() == QFrame::Raised ? QFrame::Sunken : QFrame::Raised);
}

}  // namespace widgets
