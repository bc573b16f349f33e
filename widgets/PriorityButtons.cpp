#include "widgets/PriorityButtons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "resources/Icons.h"

PriorityButtons PriorityButtons::build(QWidget* parent) {
    PriorityButtons p;
    p.layout = new QGridLayout;
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        auto* rb = new QRadioButton(parent);
        rb->setObjectName(QStringLiteral("RB%1").arg(i + 1));
        rb->setAccessibleName(priorityName(i));
        group->addButton(rb);
        auto* img = new QLabel(parent);
        img->setObjectName(QStringLiteral("Img%1").arg(i + 1));
        img->setPixmap(resources::treePixmap(agenda::kFirstPriority + i));
        img->setAccessibleName(priorityName(i));
        // Each button sits right beside its colour, the pairs well apart, so that the colour
        // a button stands for is never in doubt.
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(rb);
        pair->addWidget(img);
        pair->addStretch();
        p.layout->addLayout(pair, i / 5, i % 5);
        p.buttons[static_cast<std::size_t>(i)] = rb;
        p.icons[static_cast<std::size_t>(i)] = img;
    }
    p.layout->setHorizontalSpacing(18);
    p.buttons[0]->setChecked(true);
    return p;
}

QString priorityName(int index) {
    const std::string_view caption = agenda::priorityCaption(index);
    QString name = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    const QString prefix = QStringLiteral("Prioridade: ");
    if (name.startsWith(prefix)) name.remove(0, prefix.size());
    return name;
}

int checkedPriority(const std::array<QRadioButton*, agenda::kPriorityCount>& buttons) {
    for (int i = 0; i < agenda::kPriorityCount; ++i)
        if (buttons[static_cast<std::size_t>(i)]->isChecked()) return agenda::kFirstPriority + i;
    return agenda::kFirstPriority;
}

void setPriorityHints(const std::array<QRadioButton*, agenda::kPriorityCount>& buttons,
                      const std::array<QLabel*, agenda::kPriorityCount>& icons, const QStringList& labels) {
    for (int i = 0; i < agenda::kPriorityCount && i < labels.size(); ++i) {
        icons[static_cast<std::size_t>(i)]->setToolTip(labels[i]);
        buttons[static_cast<std::size_t>(i)]->setAccessibleDescription(labels[i]);
    }
}
