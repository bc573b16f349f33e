#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "agenda/core/RoruzaDocument.h"
#include "catalog/core/CatalogDocument.h"
#include "platform/Platform.h"
#include "reports/core/ActivityReport.h"
#include "reports/core/CatalogReport.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
namespace widgets { class TDateRangePicker; }
namespace reports { class TextPrinter; }

// "Indique o período a ser visualizado...": builds a plain-text report of the agenda over a
// range of days, or of the catalog, into an editable text area and prints it.
class TFormPrint : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Agenda, Catalogo };

    // `printer` is not owned.
    TFormPrint(const agenda::RoruzaDocument& doc, platform::Platform services, QString versionText,
               reports::TextPrinter& printer, QWidget* parent = nullptr);
    ~TFormPrint() override;

    // The openers: agenda mode from the agenda window, catalog mode from the catalog window
    // over its document (which must outlive the modal run). Both show the window modally.
    void showAgenda();
    void showCatalog(const catalog::CatalogDocument& catalog);
    // The printer set-up, for the agenda window's "Conf. Impressora".
    void ConfiguraImpressora(QWidget* parent);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // The ten colour boxes' hints follow the legend labels (BRANCA to PRETA).
    void setLegendHints(const QStringList& labels);

    reports::ActivityReportOptions agendaOptions() const;
    reports::CatalogReportOptions catalogOptions() const;
    QStringList reportLines() const;

    // Runs the window modally; tests replace it to drive the shown window and close it.
    std::function<void(TFormPrint&)> execDialog;

    QWidget* PanelAgenda = nullptr;
    widgets::TDateRangePicker* DateRange = nullptr;
    QLineEdit* Edit_Atividade = nullptr;
    std::array<QCheckBox*, agenda::kPriorityCount> CBox{};   // CBox1 .. CBox10
    QCheckBox* CBox_Ignorar = nullptr;
    QGroupBox* PanelCatalogo = nullptr;
    QCheckBox *CbJuridica = nullptr, *CbFisica = nullptr;
    QCheckBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr, *CB4 = nullptr;
    QPushButton *ButFiltrar = nullptr, *ButImprimir = nullptr, *ButPDF = nullptr, *ButFechar = nullptr;
    QPlainTextEdit* MemoPrint = nullptr;
    QProgressBar* Animate = nullptr;
    QScrollArea* Options = nullptr;   // the panels, scrolled on a small screen

public slots:
    void ButFiltrarClick();
    void ButImprimirClick();
    void ButPDFClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAgendaPanel();
    QGroupBox* buildCatalogPanel();
    void FormShow();
    // Opens inside the screen's free area, as large as the contents want where it allows.
    void fitToScreen();
    void run();

    const agenda::RoruzaDocument& m_doc;
    const catalog::CatalogDocument* m_catalog = nullptr;
    platform::Platform m_services;
    QString m_version;
    reports::TextPrinter& m_printer;
    Mode m_mode = Mode::Agenda;
};
