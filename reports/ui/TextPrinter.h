#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace reports {

// Where the print window sends its lines. One Qt implementation on the desktop's printers;
// tests put in a fake that records the lines or fails.
class TextPrinter {
public:
    virtual ~TextPrinter() = default;
    // Prints the lines as one job on the printer in use (the default printer until the user
    // picks another in the set-up). False when there is no printer or it cannot be written to.
    virtual bool printLines(const QStringList& lines) = 0;
    // Writes the lines as a PDF file laid out as the printed page. False when it cannot.
    virtual bool savePdf(const QStringList& lines, const QString& path) = 0;
    // The printer set-up dialog (a cancel keeps the printer as it was); false when there is
    // no printer to set up.
    virtual bool setup(QWidget* parent) = 0;
};

// Lays plain lines out on pages in a fixed-pitch font: tabs stop every eight columns, a line
// wider than the page continues on the next printed line, a full page begins a new one.
// False when the device cannot be painted on. `columns`, when given, receives the line width
// in characters.
bool paintLines(QPagedPaintDevice& device, const QStringList& lines, int* columns = nullptr);

// The desktop's printers through Qt's print support (CUPS on Linux).
class QtTextPrinter : public TextPrinter {
public:
    QtTextPrinter();
    ~QtTextPrinter() override;
    bool printLines(const QStringList& lines) override;
    bool savePdf(const QStringList& lines, const QString& path) override;
    bool setup(QWidget* parent) override;
    // Characters per printed line of the last job or PDF.
    int lastColumns() const { return m_columns; }

private:
    // Made on first use, on the default printer; the set-up changes it for the rest of the run.
    QPrinter* printer();
    std::unique_ptr<QPrinter> m_printer;
    bool m_chosen = false;
    int m_columns = 0;
};

}  // namespace reports
