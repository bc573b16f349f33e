#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The credits window: the logo, the program's name and version and who made it.
class TFormCredito : public QWidget {
    Q_OBJECT
public:
    explicit TFormCredito(const QString& versionText, QWidget* parent = nullptr);
    // Loads the logo picture from a file; the window keeps its drawn logo when that fails.
    void loadLogo(const QString& file);
    void toggle();

    QLabel* ImageLogo = nullptr;
    QLabel* LbVersao = nullptr;
    QPushButton* ButOK = nullptr;
};
