// The ticker's HTML renderer on arbitrary bytes: parse, measure, draw and collect the links, as
// the ticker does with the server's text. Pictures are made up from the source's name, so no
// file is read.
#include "platform/html/simplehtml.h"
#include "platform/html/simplelinks.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QGuiApplication> g_app;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

// The replay ends the application before the process exits, as a program's main would.
extern "C" void B2BFuzzerShutdown()
{
    g_app.reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TSimpleHTML document(text);
    document.OnGetImage = [](TSimpleHTML &, const QString &uri, QImage &image) {
        if (uri.size() % 3 != 0) {
            image =
                QImage(int(uri.size() % 40) + 1, int(uri.size() % 17) + 1, QImage::Format_RGB32);
            image.fill(Qt::blue);
        }
    };
    static QImage surface(256, 32, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    QPainter painter(&surface);
    html::Canvas canvas(&surface, font, Qt::white);
    canvas.painter = &painter;
    const QSize extent = document.Extend(canvas);
    document.Draw(canvas, QRect(QPoint(0, 0), extent.boundedTo(QSize(4096, 256))));
    TSimpleLinks links;
    const int count = document.CollectLinks(canvas, surface.rect(), links);
    if (count != links.Count())
        __builtin_trap(); // the count returned is the number of links added
    return 0;
}
