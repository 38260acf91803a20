#include "channelfanout.h"

#include "appserver/transport/requesterror.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <future>
#include <set>

namespace appserver {
namespace {

Q_LOGGING_CATEGORY(lcFanout, "dorvena.channel.fanout")

const QString kChannel = QStringLiteral("dorvena_kanal");

// How often the listener checks its connection and reads what it may have missed: a
// notification the driver read along with a query's answer is only noticed then.
constexpr int kCatchUpMs = 2000;

qint64 PublishRow(Database &db, const QString &source, const QByteArray &message)
{
    Transaction tx(db);
    const qint64 id =
        db.Insert(QStringLiteral("INSERT INTO kanal_mesaj (kaynak, mesaj) VALUES (?, ?)"),
                  {source, QString::fromUtf8(message)});
    // Heard by the listeners when the row they will read is committed, not before.
    db.Exec(QStringLiteral("SELECT pg_notify(?, ?)"), {kChannel, QString::number(id)});
    db.Exec(QStringLiteral("DELETE FROM kanal_mesaj"
                           " WHERE zaman < CURRENT_TIMESTAMP - INTERVAL '1 hour'"));
    tx.Commit();
    return id;
}

} // namespace

// The thread and what lives on it. Only Publish and the destructor are called from outside.
class ChannelFanout::Worker : public QThread
{
public:
    Worker(const DatabaseOptions &options, Deliver deliver)
        : m_options(options), m_deliver(std::move(deliver)),
          m_source(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
    }

    ~Worker() override
    {
        quit();
        wait();
    }

    // Starts the thread and waits until it listens; throws its error when it cannot.
    void Begin()
    {
        std::future<QString> opened = m_opened.get_future();
        start();
        const QString error = opened.get();
        if (!error.isEmpty()) {
            wait();
            throw InternalError(error);
        }
    }

    void Publish(QByteArray message, Done done)
    {
        QMutexLocker hold(&m_contextLock);
        if (!m_context) {
            done(QStringLiteral("The server is stopping"));
            return;
        }
        QMetaObject::invokeMethod(
            m_context,
            [this, message = std::move(message), done = std::move(done)] {
                done(PublishHere(message));
            },
            Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        QObject context;
        try {
            Listen();
        } catch (const platform::Error &e) {
            m_opened.set_value(
                QStringLiteral("Cannot listen for the other servers' notifications: %1")
                    .arg(QString::fromUtf8(e.what())));
            return;
        }
        QTimer catchUp;
        QObject::connect(&catchUp, &QTimer::timeout, &context, [this] { CatchUp(); });
        catchUp.start(kCatchUpMs);
        {
            QMutexLocker hold(&m_contextLock);
            m_context = &context;
        }
        m_opened.set_value({});
        exec();
        {
            QMutexLocker hold(&m_contextLock);
            m_context = nullptr;
        }
        // Publications asked for before the stop are still made, and their callers told.
        QCoreApplication::sendPostedEvents(&context);
        m_listener.reset();
        m_publisher.reset();
    }

private:
    // Opens the listening connection and subscribes; the rows from now on are the ones to
    // deliver.
    void Listen()
    {
        m_listener.reset();
        auto listener = std::make_unique<Database>(m_options);
        QSqlDriver *driver = listener->Handle().driver();
        if (!driver->subscribeToNotification(kChannel))
            throw InternalError(QStringLiteral("LISTEN %1 was refused").arg(kChannel));
        QObject::connect(
            driver, &QSqlDriver::notification, driver,
            [this](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                if (name == kChannel)
                    OnNotification(payload.toString().toLongLong());
            });
        if (m_lastStartId < 0)
            m_lastStartId =
                listener->Scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM kanal_mesaj"))
                    .toLongLong();
        m_listener = std::move(listener);
    }

    void OnNotification(qint64 id)
    {
        if (id <= m_lastStartId || m_delivered.count(id) > 0 || !m_listener)
            return;
        try {
            QSqlQuery row = m_listener->Exec(
                QStringLiteral("SELECT kaynak, mesaj FROM kanal_mesaj WHERE id = ?"), {id});
            if (row.next())
                Take(id, row.value(0).toString(), row.value(1).toString());
        } catch (const platform::Error &e) {
            // The catch-up reads it once the connection is back.
            qCWarning(lcFanout) << "Reading notification" << id << "failed:" << e.what();
        }
    }

    // Reads every row since the start that was not delivered yet, which also finds what a
    // broken connection or a notification the driver has not passed on kept back. A broken
    // listening connection is opened again.
    void CatchUp()
    {
        try {
            if (!m_listener) {
                Listen();
                qCInfo(lcFanout) << "Listening for the other servers' notifications again";
            }
            QSqlQuery rows = m_listener->Exec(
                QStringLiteral(
                    "SELECT id, kaynak, mesaj FROM kanal_mesaj WHERE id > ? ORDER BY id"),
                {m_lastStartId});
            qint64 oldest = -1;
            while (rows.next()) {
                const qint64 id = rows.value(0).toLongLong();
                if (oldest < 0)
                    oldest = id;
                if (m_delivered.count(id) == 0)
                    Take(id, rows.value(1).toString(), rows.value(2).toString());
            }
            // Rows removed from the table cannot come again: their ids need no keeping.
            m_delivered.erase(m_delivered.begin(),
                              oldest < 0 ? m_delivered.end() : m_delivered.lower_bound(oldest));
        } catch (const platform::Error &e) {
            if (m_listener)
                qCWarning(lcFanout) << "The connection for the other servers' notifications "
                                       "failed; opening it again:"
                                    << e.what();
            m_listener.reset();
        }
    }

    void Take(qint64 id, const QString &source, const QString &message)
    {
        m_delivered.insert(id);
        // This instance delivered its own broadcasts when they were sent.
        if (source != m_source)
            m_deliver(message.toUtf8());
    }

    QString PublishHere(const QByteArray &message)
    {
        // A kept connection the database has dropped since (a restart) fails once; a fresh
        // one is tried before the message is given up.
        QString error;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (!m_publisher)
                    m_publisher = std::make_unique<Database>(m_options);
                PublishRow(*m_publisher, m_source, message);
                return {};
            } catch (const platform::Error &e) {
                m_publisher.reset();
                error = QString::fromUtf8(e.what());
            }
        }
        qCWarning(lcFanout) << "A broadcast did not reach the other servers:" << error;
        return error;
    }

    const DatabaseOptions m_options;
    const Deliver m_deliver;
    const QString m_source; // this process among the publishers
    std::promise<QString> m_opened;

    QMutex m_contextLock;
    QObject *m_context = nullptr; // the thread's, while its event loop runs

    // The thread's own.
    std::unique_ptr<Database> m_listener;
    std::unique_ptr<Database> m_publisher;
    qint64 m_lastStartId = -1; // rows up to this one were there before the start
    std::set<qint64> m_delivered;
};

ChannelFanout::ChannelFanout(const DatabaseOptions &options, Deliver deliver)
    : m_worker(std::make_unique<Worker>(options, std::move(deliver)))
{
    m_worker->Begin();
}

ChannelFanout::~ChannelFanout() = default;

bool ChannelFanout::Shares(const DatabaseOptions &options)
{
    return options.driver == QLatin1String("QPSQL");
}

void ChannelFanout::Publish(QByteArray message, Done done)
{
    m_worker->Publish(std::move(message), std::move(done));
}

void ChannelFanout::PublishToAll(Database &db, const QByteArray &message)
{
    PublishRow(db, QStringLiteral("command"), message);
}

} // namespace appserver
