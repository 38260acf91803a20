/*
 * Builds the access-request dialog: a page area that is either a web view or a wrapped, clickable
 * label, with a "Kapat" row below it. Navigate stores the address and either loads it in the view
 * or shows it as a link and hands it to the platform shell's OpenUrl. IstekFormuGoster runs one
 * such dialog modally.
 */
#include "formistekyeniu.h"

#include "platform/shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef B2B_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

Tformistekyeni::Tformistekyeni(QWidget *owner) : QDialog(owner)
{
    resize(780, 555);
    auto *layout = new QVBoxLayout(this);
#ifdef B2B_HAVE_WEBENGINE
    sitem = new QWebEngineView(this);
#else
    auto *label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // sitem is a plain QWidget, so Navigate casts it back to the type this build created; both
    // casts must follow the same #ifdef as here.
    sitem = label;
#endif
    sitem->setObjectName(QStringLiteral("sitem"));
    // The stretch factor of 1 gives the page all the spare height, leaving the button row at its
    // natural size.
    layout->addWidget(sitem, 1);
    auto *panel = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    panel->addWidget(Button1);
    panel->addStretch(1);
    layout->addLayout(panel);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void Tformistekyeni::Navigate(const QUrl &url)
{
    m_url = url;
#ifdef B2B_HAVE_WEBENGINE
    static_cast<QWebEngineView *>(sitem)->setUrl(url);
#else
    // The address is escaped because the label renders rich text; %1 fills both the href and the
    // visible link text.
    static_cast<QLabel *>(sitem)->setText(
        QStringLiteral("<p>İstek formu tarayıcınızda açıldı:</p><p><a href=\"%1\">%1</a></p>")
            .arg(url.toString().toHtmlEscaped()));
    platform::CurrentShell().OpenUrl(url);
#endif
}

void IstekFormuGoster(QWidget *owner, const QString &title, const QUrl &page)
{
    // The dialog lives on the stack; exec blocks until it closes, and it is destroyed when this
    // function returns.
    Tformistekyeni form(owner);
    form.setWindowTitle(title);
    form.Navigate(page);
    form.exec();
}
