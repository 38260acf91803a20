/*
 * Fetches the text that the server's CariVadeGunGecmismiBul returns for a customer and passes it
 * through LocaliseTurkishAmounts. CariBakiyeUyari runs the call in the background and puts the
 * reply in its label, while CariVadeUyarisiAl runs it in place and returns it. Both calls are
 * fully silent.
 */
#include "caribakiyeuyari.h"

#include "platform/connection.h"
#include "common/core/numberformat.h"
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QLabel>

CariBakiyeUyari::CariBakiyeUyari(QLabel *lbluyarbakiye) : m_label(lbluyarbakiye)
{
    // The text comes from the server: never let it be read as markup.
    if (m_label)
        m_label->setTextFormat(Qt::PlainText);
}

void CariBakiyeUyari::CariBakiyeUyariBak(const platform::Connection &bagc, int carino)
{
    if (m_label)
        m_label->clear();
    // Each check bumps the shared counter, and a reply is shown only if no later check has begun.
    // After checks 1 and 2, a late reply to check 1 finds 2 there and is dropped.
    const quint64 bakis = ++*m_sonBakis;
    auto metin = std::make_shared<QString>();
    platform::Connection ayarlar(bagc); // the helper runs the call on a copy of its own
    // No warning rather than a message: the basket works without it.
    SunucuCagrisi(ayarlar)
        .Kuralla(SunucuCagrisi::Kural::TamamenSessiz)
        .ArkaPlanda(
            m_label,
            [metin, carino](TServerMethods1Client &proxy) {
                *metin = proxy.CariVadeGunGecmismiBul(carino);
            },
            [label = m_label, sonBakis = m_sonBakis, bakis, metin](bool basarili) {
                if (*sonBakis == bakis && basarili)
                    label->setText(platform::LocaliseTurkishAmounts(*metin));
            });
}

QString CariBakiyeUyari::Metin() const
{
    return m_label ? m_label->text() : QString();
}

std::optional<QString> CariVadeUyarisiAl(platform::Connection &baglanti, int carino)
{
    QString metin;
    bool acildi = false;
    const bool tamam = SunucuCagrisi(baglanti)
                           .Kuralla(SunucuCagrisi::Kural::TamamenSessiz)
                           .Calistir([&](TServerMethods1Client &proxy) {
                               acildi = true;
                               metin = proxy.CariVadeGunGecmismiBul(carino);
                           });
    // There are three outcomes: nullopt when the proxy was never reached, an empty string when the
    // call ran but failed, and otherwise the text.
    if (!acildi)
        return std::nullopt;
    return tamam ? platform::LocaliseTurkishAmounts(metin) : QString();
}
