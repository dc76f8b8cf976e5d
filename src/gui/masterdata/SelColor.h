#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;

// "请选择颜色": every colour by name, in four columns, the caller's names ticked beforehand.
class TfrmSelColor : public QDialog {
    Q_OBJECT
public:
    // `ticked`: the names shown in the caller's colour box, comma-separated.
    explicit TfrmSelColor(const QString &ticked, QWidget *parent = nullptr);

    QList<QCheckBox *> boxes() const { return m_boxes; }
    // After "确定": the ticked names and their keys, in the order of the list.
    QStringList chosenNames() const;
    QList<int> chosenIds() const;

private:
    QList<QCheckBox *> m_boxes;
};
