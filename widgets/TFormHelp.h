#pragma once

#include <QTextBrowser>
#include <QWidget>

// The user manual, in Portuguese.
class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(QWidget* parent = nullptr);
    void toggle();
    QTextBrowser* Browser = nullptr;
    static QString manualHtml();
};
