#pragma once

#include <QJsonValue>
#include <QPointer>
#include <QString>

class TForm1;

// The callback registered on the notification channel under the channel's name. Any message
// means that the wholesaler's content changed: the main window reloads everything.
class TGeriBildirim
{
public:
    TGeriBildirim(QString ad, TForm1 *form);

    const QString &Ad() const { return m_ad; }
    // Runs on the channel's thread: queues the reload and answers true at once, so that the
    // server is never held up by the client's reload. The argument is not looked at.
    QJsonValue Execute(const QJsonValue &arg) const;

private:
    QString m_ad;
    QPointer<TForm1> m_form;
};

// Queues the main window's reload onto the GUI thread without waiting; a window gone by then
// is left alone.
void GeriBildirimAlQue(QPointer<TForm1> form);
