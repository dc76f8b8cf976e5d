#pragma once
#include "core/data/DataSet.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class TDBGrid;

// "对应条码设置": the printed codes of one style (the item-table barcode scheme). Codes are
// scanned into "扫描处"; colour and size are then chosen in the grid. "确定" stores them all,
// or nothing when one cannot be stored (a code of another style, one without colour or size).
class TfrmIBarcode : public QDialog {
    Q_OBJECT
public:
    TfrmIBarcode(const QString &style, const QString &name, QWidget *parent = nullptr);
    ~TfrmIBarcode() override;

    TDBGrid *grid() const { return m_grid; }
    TDataSet *codes() const { return m_codes.get(); }
    QLineEdit *scanBox() const { return m_scan; }
    QLabel *positionLabel() const { return m_position; }

    // Enter in "扫描处".
    void scan();
    // "确定".
    void save();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void showPosition();

    QString m_style;
    std::unique_ptr<TDataSet> m_codes;
    TDBGrid *m_grid;
    QLineEdit *m_scan;
    QLabel *m_position;
    QList<QPair<QString, int>> m_colors;   // name, key
    QList<QPair<QString, int>> m_sizes;    // in size order
};
