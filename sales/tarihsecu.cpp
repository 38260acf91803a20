/*
 * Asks the user for one date or a date range in a small tool window placed over its owner's
 * window. TarihSor builds a Ttarihsec, hides the second picker when only one date is wanted, runs
 * it modally and reads the dates back only if it was accepted. Only the Seç button accepts;
 * closing the window rejects it.
 */
#include "tarihsecu.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QDateTimeEdit *Secici(QWidget *parent)
{
    // Starts at the current date and time; only the date part is used.
    auto *picker = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

Ttarihsec::Ttarihsec(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Tarih Seç"));
    setFixedSize(366, 160);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);

    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    DateTimePicker1 = Secici(this);
    Label2 = new QLabel(QStringLiteral("Tarih 1:"), this);
    DateTimePicker2 = Secici(this);
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setFixedSize(258, 41);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    grid->addWidget(Button1, 2, 0, 1, 2, Qt::AlignCenter);
    grid->setColumnStretch(1, 1);
    // Seç is the only path to Accepted. Closing the window or pressing Escape rejects, and
    // TarihSor then returns false.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// Hides only the second label and picker; Tarih2 still returns that picker's date. TarihSor
// ignores it in single-date mode.
void Ttarihsec::TekTarih()
{
    Label2->hide();
    DateTimePicker2->hide();
}

QDate Ttarihsec::Tarih1() const
{
    return DateTimePicker1->date();
}

QDate Ttarihsec::Tarih2() const
{
    return DateTimePicker2->date();
}

void Ttarihsec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centers the dialog on the owner's top-level frame. An owner frame at 100,100 of 1000×800 has
    // centre 599,499. The 366×160 dialog's own centre is 182,79, so the dialog moves to 417,420.
    if (const QWidget *owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - rect().center());
    }
    DateTimePicker1->setFocus();
}

bool TarihSor(QWidget *owner, bool ikiTarih, QDate &tarih1, QDate &tarih2)
{
    Ttarihsec dialog(owner);
    if (!ikiTarih)
        dialog.TekTarih();
    // On cancel, `tarih1` and `tarih2` keep whatever values the caller passed in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    tarih1 = dialog.Tarih1();
    // In single-date mode both outputs hold the same day, so callers can pass either one as the
    // end of the range.
    tarih2 = ikiTarih ? dialog.Tarih2() : tarih1;
    return true;
}
