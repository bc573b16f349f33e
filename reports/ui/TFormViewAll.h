#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "agenda/core/RoruzaDocument.h"
#include "platform/Platform.h"
#include "reports/core/ActivityGrid.h"

class QLabel;
class QPushButton;
namespace widgets { class TSortGrid; }

// "Visualizar atividades cadastradas": every activity of the agenda in one sortable grid;
// Delete removes the selected rows' activities.
class TFormViewAll : public QDialog {
    Q_OBJECT
public:
    TFormViewAll(agenda::RoruzaDocument& doc, platform::Platform services, QWidget* parent = nullptr);

    // The agenda window's "Atividades Gerais": refuses an empty agenda with a message, or
    // fills the labels and shows the view modally. True when the view was shown (the agenda
    // window then runs its refresh).
    bool Abre();

    void Prioridades(const std::array<std::string, agenda::kPriorityCount>& labels);
    void MostraAtividades();

    // Marks the agenda as changed after a deletion (the agenda window's Modificado).
    std::function<void(bool)> modificado;
    // Runs the view modally; tests replace it to drive the shown view and close it.
    std::function<void(TFormViewAll&)> execDialog;

    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_descending; }

    widgets::TSortGrid* StrGridActivies = nullptr;
    QLabel* LbTotal = nullptr;
    QPushButton* ButFechar = nullptr;

public slots:
    void StrGridActiviesHeadingClick(int column);
    void StrGridActiviesDelete();

protected:
    void showEvent(QShowEvent* event) override;

private:
    agenda::RoruzaDocument& m_doc;
    platform::Platform m_services;
    reports::LabelTable m_labels;
    // The sort state lives as long as the program: closing the view keeps it.
    int m_sortColumn = 0;
    bool m_descending = false;
};
