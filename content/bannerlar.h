#pragma once

#include <QByteArray>

namespace platform {
class Connection;
class MemoryStream;
} // namespace platform

// The three banners that frame the main window: the header banner (GIF), the strip under the
// search bar (GIF) and the picture that scrolls along the bottom (a bitmap).
enum class Banner { Baslik, Ust, Alt };

// What a banner download brought.
struct BannerSonucu
{
    enum Durum {
        Degismez, // the connection did not open, the call failed or the bytes were short
        Yok,      // the server announced size 0: there is no such banner now
        Geldi     // the whole picture, as announced
    };
    Durum durum = Degismez;
    QByteArray veri;
};

// Downloads a banner over a copy of `bagc` (BannerResimVer, 2 or 3): opened with its message
// when it stays shut (shown on the main thread), the stream read in pieces of 1024 bytes, the
// bytes used only when they are exactly the announced size. Errors of the call are swallowed.
// Runs on any thread.
BannerSonucu BannerIndir(const platform::Connection &bagc, Banner banner);

// Reads a banner stream from its start: Yok for size 0, the bytes when their length is exactly
// `size`, Degismez otherwise.
BannerSonucu BannerOku(platform::MemoryStream *stream, qint64 size);
