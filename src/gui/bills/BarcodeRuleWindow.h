#pragma once
#include "core/bills/BarcodeRule.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "条码解析规则定义": which of the three schemes the account set reads scanned codes by, and
// its positions. A code typed into "试读条码" shows at once what the rule being edited reads.
class TfrmBarcodeRule : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBarcodeRule(QWidget *parent = nullptr);

    QRadioButton *schemeButton(int scheme) const { return m_schemes[scheme]; }
    QGroupBox *fixedBox() const { return m_fixedBox; }
    QGroupBox *separatorBox() const { return m_separatorBox; }
    QComboBox *separatorChoice() const { return m_separator; }
    QLineEdit *trialBox() const { return m_trial; }
    QLabel *trialResult() const { return m_trialResult; }

    // The rule as the window shows it now.
    TBarcodeRule rule() const;
    void showRule(const TBarcodeRule &rule);
    // "确定": stores the chosen scheme's settings, reloads the rule and closes.
    void save();

private:
    struct PartEditors {
        QSpinBox *pos = nullptr;
        QSpinBox *length = nullptr;
        QCheckBox *enabled = nullptr;
    };
    void enableBoxes();
    void showTrial();
    TBarcodePart partOf(const PartEditors &e, bool always) const;
    static void showPart(const PartEditors &e, const TBarcodePart &part);

    QRadioButton *m_schemes[3] = {};
    QGroupBox *m_fixedBox;
    QGroupBox *m_separatorBox;
    PartEditors m_style, m_size, m_color, m_price;
    QComboBox *m_separator;
    PartEditors m_sepSize, m_sepColor, m_sepPrice;
    QLineEdit *m_trial;
    QLabel *m_trialResult;
};

// The window shown modally, as the bill windows' "设置条码解析规则" opens it; true when a rule
// was stored.
bool EditBarcodeRule(QWidget *owner);
