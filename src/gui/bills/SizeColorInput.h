#pragma once
#include "core/data/DataSet.h"
#include "core/data/FieldAttrib.h"

#include <QDialog>
#include <memory>

class QLabel;
class TDBGrid;

// "快捷录入窗口": the quantities of one style in every colour of its colour group at once, one
// row per colour, a cell per size. A style without a colour group cannot be entered this way
// (the constructor raises the reason).
class TfrmSizeColorInput : public QDialog {
    Q_OBJECT
public:
    TfrmSizeColorInput(const QString &style, const QString &styleName, QWidget *parent = nullptr);
    ~TfrmSizeColorInput() override;

    TDataSet &matrix() { return *m_matrix; }
    TDBGrid *grid() const { return m_grid; }

    void accept() override;

private:
    TFieldArr m_columns;
    std::unique_ptr<TDataSet> m_matrix;
    TDBGrid *m_grid = nullptr;
};

// Ctrl+A on a bill's lines: when a line is being added and names its style, asks for the
// quantities by colour and turns them into lines. Returns the number of lines made.
int QuickEntryByColour(TDataSet &lines, QWidget *parent);
