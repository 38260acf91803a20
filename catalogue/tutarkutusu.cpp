/*
 * A right-aligned line edit for a non-negative amount. m_value holds the last committed amount and
 * the text shows it formatted; Value parses typed text on demand, and leaving the field commits it
 * through SetValue. It starts read-only with zero shown.
 */
#include "tutarkutusu.h"

#include "common/core/numberformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const QString kBicim = QStringLiteral("#,###,##0.00");

} // namespace

TutarKutusu::TutarKutusu(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QLocale locale;
    // Digits with the locale's grouping and at most two decimals; no sign, a price is never
    // negative.
    const QString pattern = QStringLiteral("[0-9%1]{0,15}(%2[0-9]{0,2})?")
                                .arg(QRegularExpression::escape(locale.groupSeparator()),
                                     QRegularExpression::escape(locale.decimalPoint()));
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    SetEditable(false);
    SetValue(0);
}

double TutarKutusu::Value() const
{
    // Unedited or read-only text is just the formatted m_value, so m_value is returned instead of
    // reparsing the display.
    if (isReadOnly() || !isModified())
        return m_value;
    const QLocale locale;
    QString text = this->text().trimmed();
    // The validator lets group separators stand anywhere, so they are removed first: where the
    // group separator is '.', "1.23.4" reads as 1234.
    text.remove(locale.groupSeparator());
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double typed = locale.toDouble(text, &ok);
    // Text the locale cannot read keeps the last committed value.
    return ok ? typed : m_value;
}

void TutarKutusu::SetValue(double value)
{
    m_value = value;
    setText(platform::FormatFloat(kBicim, value)); // also clears the modified flag
}

void TutarKutusu::SetEditable(bool editable)
{
    // Making the field read-only with uncommitted typing makes Value ignore that text, though it
    // stays on screen until the next SetValue.
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void TutarKutusu::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Committing makes later Value calls return m_value until the user types again.
    if (!isReadOnly() && isModified())
        SetValue(Value());
}
