#pragma once
#include <QLineEdit>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// A box a scanner types into: Enter ends a code, which is handed on with codeEntered; the key
// never reaches the dialog's default button. The box keeps the code: the window clears it when
// the code was taken, or selects it when it was refused, so that the next scan replaces it.
class TBarcodeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TBarcodeBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void codeEntered(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The "扫描输入" page of a bill window: the barcode box, the sales window's discount box, a line
// beside them that says what the last scan did (red, with a beep, when it was refused: a message
// box would be closed unread by the scanner's next Enter), and the way to the rule the codes are
// read by.
class TBarcodeEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit TBarcodeEntryPage(bool withDiscount, QWidget *parent = nullptr);
    TBarcodeBox *box() const { return m_box; }
    QLineEdit *discountBox() const { return m_discount; }   // nullptr without one
    QLabel *messageLine() const { return m_message; }
    // Room at the end of the row for a window's own buttons.
    void addButton(QWidget *button);

    // The code was taken: the box is emptied and the line says what was added.
    void showTaken(const QString &what);
    // The code was refused: it stays in the box, selected, and the line says why, in red.
    void showRefused(const QString &why);
    void clearMessage();

private:
    TBarcodeBox *m_box = nullptr;
    QLineEdit *m_discount = nullptr;
    QLabel *m_message = nullptr;
    QHBoxLayout *m_row = nullptr;
};
