#pragma once
#include "core/data/DataSet.h"
#include <QDialog>
#include <memory>

class TDBGrid;

// "设置分仓库存报警数据": the stock limits of one style in every store.
class TfrmInvStock : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvStock(const QString &style, QWidget *parent = nullptr);
    ~TfrmInvStock() override;

    TDBGrid *grid() const { return m_grid; }
    TDataSet *limits() const { return m_limits.get(); }
    // "确定": stores the limits of every store and closes.
    void save();

private:
    QString m_style;
    std::unique_ptr<TDataSet> m_limits;
    TDBGrid *m_grid;
};
