#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class TForm1;
class TSonucBilgisi;

namespace platform {
class Connection;
class DataSet;
} // namespace platform

// The main window's server content: header, ticker text, the three banners, the advert count
// and the tab counters. The start-up work and every server notification load it in this order.
// The loaders talk to the server on a worker, each over its own copy of the connection taken
// when the run began, with a copy of the session record; every change to the window is made on
// the main thread while the worker waits for it. A window gone meanwhile is left alone.
class IcerikYukleyici
{
public:
    // On the main thread: the run works on copies of the window's connection and session record.
    IcerikYukleyici(TForm1 &form, const platform::Connection &bagc, const TSonucBilgisi &sbilgi);
    ~IcerikYukleyici();

    // Runs every loader in order. An error of the ticker's or the counters' call is not caught:
    // it ends the run early and reaches whoever ran it.
    void HepsiniYukle() const;

    void AnaBilgiAl() const;
    void KayanYaziYenile() const;
    void BannerREsimAl() const;
    void BannerREsimAlUst() const;
    void BannerREsimAlAlt() const;
    void AcilisReklamAdetAl() const;
    void BalonYaz() const;

    // The captions of the basket, new-item, campaign, announcement and balance tabs from the
    // counter row `row` of BalonGetir's answer, read by column position.
    static QStringList BalonBasliklari(const platform::DataSet &balon, int row);

private:
    void Pencerede(const std::function<void(TForm1 &)> &degisiklik) const;

    QPointer<TForm1> m_form;
    std::unique_ptr<platform::Connection> m_bagc;
    std::unique_ptr<TSonucBilgisi> m_bilgi;
};
