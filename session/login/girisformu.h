#pragma once

#include "session/common/sayfakiti.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;

namespace platform {
class BusyIndicator;
} // namespace platform

// The sign-in dialog: finds the public address, chooses the server address, asks the server
// for this computer's account and compares the typed name and password with it.
class Tgirisform : public QDialog
{
    Q_OBJECT

public:
    // Signing in sets the server address and the credentials of the main connection of
    // `baglam` and fills its live session record.
    explicit Tgirisform(const SayfaBaglami &baglam);
    ~Tgirisform() override;

    // The customer choice of salespeople, in this dialog's context; until the picker is wired
    // in it lets the sign-in finish with the account the server gave. Returns whether a
    // customer was chosen.
    std::function<bool(const SayfaBaglami &)> cariSecici;
    // Given by the program, so that the sign-in knows no window of the content features: the
    // self-update when the server announces another version, and the request page shown to
    // a computer the server does not know.
    std::function<void(QWidget *owner, int serverVersion)> surumGuncelleyici;
    std::function<void(QWidget *owner, const QString &title, const QUrl &page)> istekSayfasi;

    static QString AyarDosyasi(); // ".../velkor/ayar.ini"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void AyarOku();
    void AyarYaz();
    // The public address: the maker's echo page, then the public service, once a second,
    // until one answers (or the dialog goes).
    QString DisIpAl();
    void Devamet(const QString &publicAddress);
    bool GirisBilgisiAl();
    void SurumGuncelle();
    void IstekFormuAc(const QString &host);
    bool CariSecimi(); // false when no customer was chosen (the program then ends)
    void Button1Click();
    void Button2Click();

    const SayfaBaglami m_baglam;
    QString idsi;                              // this computer's machine identifier
    std::shared_ptr<std::atomic<bool>> m_gone; // tells a running lookup that the dialog closed

    QLabel *Image1;
    QCheckBox *benihatirla;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *adi;
    QLineEdit *sifre;
    QPushButton *Button1;
    QPushButton *Button2;
    platform::BusyIndicator *RxGIFAnimator1;
    QLabel *RxLabel1;
};
