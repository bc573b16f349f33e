#pragma once

#include <QTextBrowser>
#include <QWidget>

// The user manual, in Portuguese.
class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(QWidget* parent = nullptr);
    // Brings the manual to the front (shown already, it stays).
    void showHelp();
    QTextBrowser* Browser = nullptr;
    static QString manualHtml();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
