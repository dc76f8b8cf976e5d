#pragma once
#include "core/bills/BarcodeLabels.h"
#include "gui/bills/BarcodeLabelPainter.h"
#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

// "打印条码": styles ticked on the left; for the style under the cursor its colours and sizes
// (all of its colour group and size group ticked at first) and how many labels of each; then
// preview, print or PDF on a label sheet or a roll. Every label carries the code that the set's
// barcode rule reads back as its style, colour and size; what cannot be coded is listed.
class TfrmBarcodeLabels : public QDialog {
    Q_OBJECT
public:
    TfrmBarcodeLabels(const QStringList &styles, const QString &current, QWidget *parent = nullptr);

    QListWidget *styleList() const { return m_styles; }
    QListWidget *colorList() const { return m_colors; }
    QListWidget *sizeList() const { return m_sizes; }
    QSpinBox *copiesBox() const { return m_copies; }
    QComboBox *stockChoice() const { return m_stock; }
    QLabel *summaryLabel() const { return m_summary; }

    TLabelStock stock() const;
    // The labels as chosen now, and what cannot be printed.
    TLabelPlan plan();

    void preview();
    void printNow();
    // Asks for a file name; false when nothing was written.
    bool exportPdf();
    bool writePdf(const QString &path);

private:
    struct Choice {
        QList<int> colors;   // ticked
        QList<int> sizes;
        int copies = 1;
        bool loaded = false;
    };
    // The labels of plan(); when there are none the user is told what to tick.
    QList<TBarcodeLabel> labelsToPrint();
    void showStyle(QListWidgetItem *item);
    void keepChoice();
    void updateSummary();
    Choice &choiceOf(const QString &style);

    QListWidget *m_styles;
    QListWidget *m_colors;
    QListWidget *m_sizes;
    QSpinBox *m_copies;
    QComboBox *m_stock;
    QLabel *m_summary;
    QString m_shown;                  // the style whose colours and sizes are shown
    QHash<QString, Choice> m_choices;
    bool m_filling = false;
};
