#pragma once

#include <QLineEdit>

namespace widgets {

// A line edit with an input mask that never leaves the cursor beyond what was typed. A plain
// masked QLineEdit puts the cursor where the mouse pressed, so a click in the middle of an
// empty field followed by typing fills nothing: the keys land past the blanks.
class TMaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskedEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    // The first blank position of the mask, or the end when every position is filled.
    int firstBlank() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void keepCursorWithinTyped();
};

}  // namespace widgets
