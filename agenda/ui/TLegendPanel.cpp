#include "agenda/ui/TLegendPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/KeyFilter.h"
#include "resources/Icons.h"
#include "widgets/TDragMover.h"

namespace {

QString toQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString lowerKey(int index) { return toQ(agenda::priorityFileKey(index)).toLower(); }

}  // namespace

TLegendPanel::TLegendPanel(agenda::Legend& legend, QWidget* parent)
    : QFrame(parent), m_legend(legend) {
    setObjectName("PanelLegenda");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setAccessibleName(QString::fromUtf8("Legenda de prioridades"));

    LbTitulo = new QLabel(QString::fromUtf8("Legenda de prioridades"), this);
    LbTitulo->setObjectName("LbTitulo");
    LbTitulo->setCursor(Qt::SizeAllCursor);
    new widgets::TDragMover(LbTitulo, this);
    ButFechar = new QToolButton(this);
    ButFechar->setObjectName("ButFechar");
    ButFechar->setText("X");
    ButFechar->setAccessibleName(QString::fromUtf8("Fechar a legenda"));
    connect(ButFechar, &QToolButton::clicked, this, &QWidget::hide);

    auto* title = new QHBoxLayout;
    title->addWidget(LbTitulo, 1);
    title->addWidget(ButFechar);

    auto* grid = new QGridLayout;
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        const QString key = lowerKey(i);
        const QString colour = toQ(agenda::priorityFileKey(i));
        Img[i] = new QLabel(this);
        Img[i]->setObjectName("Img_" + key);
        Img[i]->setPixmap(resources::treePixmap(agenda::kFirstPriority + i));
        Img[i]->setAccessibleName(colour);
        Ed[i] = new QLineEdit(this);
        Ed[i]->setObjectName("Ed_" + key);
        Ed[i]->setMaxLength(50);
        Ed[i]->setValidator(new TBufferTextValidator(Ed[i]));
        Ed[i]->setAccessibleName(colour);
        Spin[i] = new QSpinBox(this);
        Spin[i]->setObjectName("Spin_" + key);
        Spin[i]->setRange(-1, 365);
        Spin[i]->setToolTip(QString::fromUtf8("Número de dias para aviso"));
        Spin[i]->setAccessibleName(QString::fromUtf8("Número de dias para aviso") + " " + colour);
        // The count changes only with the arrows.
        if (auto* line = Spin[i]->findChild<QLineEdit*>()) line->setReadOnly(true);
        grid->addWidget(Img[i], i, 0);
        grid->addWidget(Ed[i], i, 1);
        grid->addWidget(Spin[i], i, 2);
        connect(Ed[i], &QLineEdit::textChanged, this, [this, i] { Ed_brancaChange(i); });
        connect(Spin[i], &QSpinBox::valueChanged, this, [this, i] { Spin_brancaChange(i); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addLayout(title);
    layout->addLayout(grid);
    loadFromLegend();
    adjustSize();
}

void TLegendPanel::loadFromLegend() {
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        const QSignalBlocker blockEd(Ed[i]);
        const QSignalBlocker blockSpin(Spin[i]);
        Ed[i]->setText(QString::fromStdString(m_legend[i].Rotulo));
        Spin[i]->setValue(m_legend[i].DiasAviso);
        Img[i]->setToolTip(Ed[i]->text());
    }
}

void TLegendPanel::Ed_brancaChange(int index) {
    m_legend[index].Rotulo = Ed[index]->text().toStdString();
    for (int i = 0; i < agenda::kPriorityCount; ++i) Img[i]->setToolTip(Ed[i]->text());
    emit labelsChanged();
}

void TLegendPanel::Spin_brancaChange(int index) {
    m_legend[index].DiasAviso = Spin[index]->value();
    emit daysChanged();
}
