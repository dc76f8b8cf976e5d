#pragma once
#include <QLineEdit>
#include <QWidget>

// A box a scanner types into: Enter ends a code, which is handed on with codeEntered and the
// box cleared; the key never reaches the dialog's default button.
class TBarcodeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TBarcodeBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void codeEntered(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The "扫描输入" page of a bill window: the barcode box, and beside it the way to the rule the
// codes are read by.
class TBarcodeEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit TBarcodeEntryPage(QWidget *parent = nullptr);
    TBarcodeBox *box() const { return m_box; }

private:
    TBarcodeBox *m_box = nullptr;
};
