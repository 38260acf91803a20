#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TSonucBilgisi;
struct SayfaBaglami;

namespace platform {
class Connection;
}

// The form's mode; this program only asks for a password change.
enum class TIstek { teski };

// "Şifre Değiştirme İsteği": the customer's registered data, prefilled from the session and
// from the computer's customer record, with the user name, the wanted password and a mail
// address; "Gönder" sends it as a request to the wholesaler and the form stays open.
class Tkullanicikayit : public QDialog
{
    Q_OBJECT

public:
    // Loads the computer's customer record on its own clone of the connection of `baglam`,
    // with its own copy of the session record; a server error goes to the default error
    // display and the form opens with what it has.
    explicit Tkullanicikayit(const SayfaBaglami &baglam);
    ~Tkullanicikayit() override;

    // The main window's "Şifre Değiştirme İsteği": shows the form modally and frees it.
    static void Ac(const SayfaBaglami &baglam);

    QString _idsi;
    TIstek durum = TIstek::teski;

private:
    struct ZorunluAlan
    {
        QLineEdit *alan;
        QString mesaj;
    };
    // The fields that may not stay empty, in the order they are checked, with their warnings.
    QList<ZorunluAlan> ZorunluAlanlar() const;

    void Button2Click();
    void CariBilgisiYukle();
    bool AlanlarDolu();

    std::unique_ptr<platform::Connection> con;
    std::unique_ptr<TSonucBilgisi> Bilgim;

    QLabel *lblid;
    QLineEdit *firmaadi;
    QLineEdit *adres1;
    QLineEdit *adres2;
    QLineEdit *ilce;
    QLineEdit *sehir;
    QLineEdit *telefon;
    QLineEdit *fax;
    QLineEdit *vd;
    QLineEdit *vn;
    QLineEdit *yetkili;
    QLineEdit *kullaniciadi;
    QLineEdit *sifre;
    QLineEdit *mail;
    QLineEdit *kargoambar;
    QPushButton *Button2; // "Gönder"
    QPushButton *Button1; // "Kapat"
};
