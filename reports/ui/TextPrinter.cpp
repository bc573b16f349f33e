#include "reports/ui/TextPrinter.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace reports {
namespace {

constexpr int kTabColumns = 8;
constexpr qreal kPointSize = 10;
constexpr qreal kMarginMm = 15;

// A Courier-like face in TrueType: the print filters keep the accents of capitals
// (Ã, Ç) of TrueType faces, where the desktop's Courier substitute, an OpenType face, lost
// them on the way to the printer.
QString reportFamily() {
    for (const char* family : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) return QString::fromLatin1(family);
    return QStringLiteral("Courier");
}

QFont reportFont() {
    QFont f(reportFamily());
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(kPointSize);
    return f;
}

QString expandTabs(const QString& line) {
    QString out;
    out.reserve(line.size() + 16);
    for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
            do out += QLatin1Char(' ');
            while (out.size() % kTabColumns != 0);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool paintLines(QPagedPaintDevice& device, const QStringList& lines, int* columnsOut) {
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setFont(reportFont());
    const QFontMetricsF fm(painter.font(), &device);
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const qreal width = page.width(), height = page.height();
    const qreal step = fm.lineSpacing();
    const int columns = std::max(1, static_cast<int>(width / fm.horizontalAdvance(QLatin1Char('M'))));
    const int rowsPerPage = std::max(1, static_cast<int>(height / step));
    if (columnsOut != nullptr) *columnsOut = columns;

    int row = 0;
    auto put = [&](const QString& text) {
        if (row == rowsPerPage) {
            if (!device.newPage()) return false;
            row = 0;
        }
        painter.drawText(QPointF(0, row * step + fm.ascent()), text);
        ++row;
        return true;
    };
    for (const QString& raw : lines) {
        const QString line = expandTabs(raw);
        if (line.isEmpty()) {
            if (!put(QString())) return false;
            continue;
        }
        for (qsizetype at = 0; at < line.size(); at += columns)
            if (!put(line.mid(at, columns))) return false;
    }
    return painter.end();
}

QtTextPrinter::QtTextPrinter() = default;
QtTextPrinter::~QtTextPrinter() = default;

QPrinter* QtTextPrinter::printer() {
    if (!m_printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return m_printer.get();
}

bool QtTextPrinter::printLines(const QStringList& lines) {
    // A printer chosen in the set-up is used as it is; otherwise the default of this moment,
    // which the user may have changed on the desktop since the last job.
    if (!m_chosen) m_printer.reset();
    QPrinter* p = printer();
    if (p == nullptr || !p->isValid()) return false;
    p->setOutputFileName(QString());
    p->setDocName(QStringLiteral("Almanaquia"));
    return paintLines(*p, lines, &m_columns);
}

bool QtTextPrinter::savePdf(const QStringList& lines, const QString& path) {
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Almanaquia"));
    writer.setCreator(QStringLiteral("Almanaquia"));
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    return paintLines(writer, lines, &m_columns);
}

bool QtTextPrinter::setup(QWidget* parent) {
    QPrinter* p = printer();
    if (p == nullptr) return false;
    QPrintDialog dialog(p, parent);
    dialog.setWindowTitle(QStringLiteral("Configurar impressora"));
    if (dialog.exec() == QDialog::Accepted) m_chosen = true;
    return true;
}

}  // namespace reports
