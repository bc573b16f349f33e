#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace reports {

// Where the print window sends its lines. One Qt implementation on the desktop's printers;
// tests put in a fake that records the lines or fails.
class TextPrinter {
public:
    virtual ~TextPrinter() = default;
    // Sends the lines as one job to the printer in use (the default printer until the user
    // picks another in the set-up). False when there is no printer, the queue is stopped or
    // refuses jobs, or the job cannot be handed over.
    virtual bool printLines(const QStringList& lines) = 0;
    // Writes the lines as a PDF file laid out as the printed page. False when it cannot.
    virtual bool savePdf(const QStringList& lines, const QString& path) = 0;
    // The printer set-up dialog (a cancel keeps the printer as it was); false when there is
    // no printer to set up.
    virtual bool setup(QWidget* parent) = 0;

    // Called later, from the event loop, when a job that was handed over fails in the print
    // system: cancelled or aborted there, or left waiting on a queue that stopped (a filter or
    // backend error stops it).
    std::function<void()> jobFailed;
};

// Lays plain lines out on pages in a fixed-pitch font: tabs stop every eight columns, a line
// wider than the page continues on the next printed line, a full page begins a new one.
// False when the device cannot be painted on.
struct PageLayoutInfo {
    int columns = 0;   // characters per printed line
    int rows = 0;      // printed lines per page
};
bool paintLines(QPagedPaintDevice& device, const QStringList& lines, PageLayoutInfo* layout = nullptr);

// One line (tabs already expanded) as printed lines of at most `columns` characters: broken
// after the last blank that fits, a word longer than a whole line cut where the line ends.
// Continuations keep the line's own indent while it leaves room for text.
QStringList wrapLine(const QString& line, int columns);

// The desktop's printers: Qt's print support for choosing them, CUPS for the job itself, so
// that the job's fate can be followed.
class QtTextPrinter : public TextPrinter {
public:
    QtTextPrinter();
    ~QtTextPrinter() override;
    bool printLines(const QStringList& lines) override;
    bool savePdf(const QStringList& lines, const QString& path) override;
    bool setup(QWidget* parent) override;
    // The page of the last job or PDF, in characters and lines.
    PageLayoutInfo lastLayout() const { return m_layout; }
    // Jobs handed over whose outcome is still being followed.
    bool followingJobs() const { return !m_jobs.empty(); }

    static constexpr int kFollowIntervalMs = 300;
    static constexpr int kFollowLimitMs = 10 * 60 * 1000;

private:
    struct Job {
        QString destination;
        int id = 0;
        int elapsedMs = 0;
    };
    // Made on first use, on the default printer; the set-up changes it for the rest of the run.
    QPrinter* printer();
    void followJobs();

    std::unique_ptr<QPrinter> m_printer;
    bool m_chosen = false;
    PageLayoutInfo m_layout;
    std::vector<Job> m_jobs;
    QTimer m_follow;
};

}  // namespace reports
