#include "reports/ui/TextPrinter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

QStringList wrapLine(const QString& line, int columns) {
    columns = std::max(1, columns);
    if (line.size() <= columns) return {line};
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == QLatin1Char(' ')) ++indent;
    // A deep indent would leave a column of single letters: continuations then start at the margin.
    const QString lead = indent <= columns / 2 ? QString(indent, QLatin1Char(' ')) : QString();

    QStringList out;
    QString rest = line;
    bool first = true;
    while (true) {
        const qsizetype room = columns;
        if (rest.size() <= room) {
            out << rest;
            break;
        }
        // The last blank that fits (one right after the last column fits too), not one inside
        // the indent: a word is broken only when it alone is wider than the line.
        const qsizetype textStart = first ? indent : lead.size();
        qsizetype cut = -1;
        for (qsizetype i = std::min<qsizetype>(room, rest.size() - 1); i > textStart; --i) {
            if (rest[i] == QLatin1Char(' ')) {
                cut = i;
                break;
            }
        }
        QString piece;
        qsizetype next = 0;
        if (cut > 0) {
            piece = rest.left(cut);
            next = cut;
            while (next < rest.size() && rest[next] == QLatin1Char(' ')) ++next;
        } else {
            piece = rest.left(room);
            next = room;
        }
        while (piece.endsWith(QLatin1Char(' '))) piece.chop(1);
        out << piece;
        if (next >= rest.size()) break;
        rest = lead + rest.mid(next);
        first = false;
    }
    return out;
}

bool paintLines(QPagedPaintDevice& device, const QStringList& lines, PageLayoutInfo* layout) {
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
    if (layout != nullptr) *layout = {columns, rowsPerPage};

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
        for (const QString& printed : wrapLine(expandTabs(raw), columns))
            if (!put(printed)) return false;
    }
    return painter.end();
}

QtTextPrinter::QtTextPrinter() {
    m_follow.setInterval(kFollowIntervalMs);
    QObject::connect(&m_follow, &QTimer::timeout, [this] { followJobs(); });
}

QtTextPrinter::~QtTextPrinter() = default;

QPrinter* QtTextPrinter::printer() {
    if (!m_printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return m_printer.get();
}

namespace {

// The queue as the print server sees it now; null when it does not know it.
struct QueueState {
    bool known = false;
    bool stopped = false;
    bool accepting = false;
};

QueueState queueState(const QByteArray& name) {
    QueueState q;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (dest == nullptr) return q;
    q.known = true;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    q.stopped = state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED;
    q.accepting = accepting == nullptr || std::strcmp(accepting, "true") == 0 || std::strcmp(accepting, "1") == 0;
    cupsFreeDests(1, dest);
    return q;
}

}  // namespace

bool QtTextPrinter::printLines(const QStringList& lines) {
    // A printer chosen in the set-up is used as it is; otherwise the default of this moment,
    // which the user may have changed on the desktop since the last job.
    if (!m_chosen) m_printer.reset();
    QPrinter* p = printer();
    if (p == nullptr || !p->isValid()) return false;
    const QByteArray name = p->printerName().toLocal8Bit();
    // A stopped queue would keep the job and print it whenever someone starts the queue
    // again, long after the user was told; a queue that refuses jobs would drop it.
    const QueueState queue = queueState(name);
    if (!queue.known || queue.stopped || !queue.accepting) return false;

    // The page goes as a PDF laid out on the printer's page, as the saved PDF is.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/almanaquia-impressao-XXXXXX.pdf"));
    if (!file.open()) return false;
    file.close();
    {
        QPdfWriter writer(file.fileName());
        writer.setTitle(QStringLiteral("Almanaquia"));
        writer.setCreator(QStringLiteral("Almanaquia"));
        writer.setResolution(600);
        writer.setPageLayout(p->pageLayout());
        if (!paintLines(writer, lines, &m_layout)) return false;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    if (p->copyCount() > 1) count = cupsAddOption("copies", QByteArray::number(p->copyCount()).constData(), count, &options);
    switch (p->duplex()) {
    case QPrinter::DuplexLongSide: count = cupsAddOption("sides", "two-sided-long-edge", count, &options); break;
    case QPrinter::DuplexShortSide: count = cupsAddOption("sides", "two-sided-short-edge", count, &options); break;
    case QPrinter::DuplexNone: count = cupsAddOption("sides", "one-sided", count, &options); break;
    case QPrinter::DuplexAuto: break;
    }
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(file.fileName()).constData(),
                                   "Almanaquia", count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) return false;
    m_jobs.push_back({p->printerName(), job, 0});
    if (!m_follow.isActive()) m_follow.start();
    return true;
}

void QtTextPrinter::followJobs() {
    bool failed = false;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        Job& job = *it;
        job.elapsedMs += kFollowIntervalMs;
        const QByteArray name = job.destination.toLocal8Bit();
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
        int state = 0;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == job.id) state = jobs[i].state;
        cupsFreeJobs(n, jobs);

        bool done = false;
        if (state == IPP_JSTATE_COMPLETED || state == 0) {
            // Printed; or gone from the server's memory, which keeps no word of how it ended.
            done = true;
        } else if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_STOPPED) {
            failed = done = true;
        } else if (queueState(name).stopped) {
            // The queue stopped under the job (what a filter or backend error does): the job
            // goes, so that it does not come out unasked once the queue runs again.
            cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job.id, 0);
            failed = done = true;
        } else if (job.elapsedMs >= kFollowLimitMs) {
            done = true;  // still waiting its turn: the queue is working, the job is there
        }
        it = done ? m_jobs.erase(it) : it + 1;
    }
    if (m_jobs.empty()) m_follow.stop();
    if (failed && jobFailed) jobFailed();
}

bool QtTextPrinter::savePdf(const QStringList& lines, const QString& path) {
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Almanaquia"));
    writer.setCreator(QStringLiteral("Almanaquia"));
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    return paintLines(writer, lines, &m_layout);
}

bool QtTextPrinter::setup(QWidget* parent) {
    QPrinter* p = printer();
    if (p == nullptr) return false;
    // The print dialog as a set-up: the printer, its paper and properties, and "OK", since
    // nothing is printed from here; the next "Imprimir" uses what was chosen.
    QPrintDialog dialog(p, parent);
    dialog.setObjectName(QStringLiteral("ConfiguraImpressora"));
    dialog.setWindowTitle(QStringLiteral("Configurar impressora"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (dialog.exec() == QDialog::Accepted) m_chosen = true;
    return true;
}

}  // namespace reports
