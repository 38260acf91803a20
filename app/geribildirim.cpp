/*
 * Turns any channel notification into a reload of the main window: Execute queues BildirimYenile
 * on the application's thread and answers true.
 */
#include "geribildirim.h"

#include "unit1.h"

#include <QCoreApplication>
#include <QMetaObject>

TGeriBildirim::TGeriBildirim(QString ad, TForm1 *form) : m_ad(std::move(ad)), m_form(form) {}

QJsonValue TGeriBildirim::Execute(const QJsonValue &) const
{
    GeriBildirimAlQue(m_form);
    return QJsonValue(true);
}

void GeriBildirimAlQue(QPointer<TForm1> form)
{
    // Without an application object, nothing is queued.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [form] {
                if (form)
                    form->BildirimYenile();
            },
            Qt::QueuedConnection);
}
