#pragma once

#include <QDate>
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QPushButton;

// "Tarih Seç": one or two dates for a report. Only "Seç" answers OK; a caller that needs one
// date hides the second label and picker before showing it and reads the first only.
class Ttarihsec : public QDialog
{
    Q_OBJECT

public:
    explicit Ttarihsec(QWidget *owner);

    // Hides the second label and picker.
    void TekTarih();
    // The chosen days, time of day cut off.
    QDate Tarih1() const;
    QDate Tarih2() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *Label1;
    QDateTimeEdit *DateTimePicker1;
    QLabel *Label2;
    QDateTimeEdit *DateTimePicker2;
    QPushButton *Button1; // "Seç"
};

// Asks for one date (`ikiTarih` false) or two with the date dialog over `owner`; false when the
// dialog was closed without "Seç".
bool TarihSor(QWidget *owner, bool ikiTarih, QDate &tarih1, QDate &tarih2);
