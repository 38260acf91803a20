#pragma once

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodhandlers.h"
#include "support/testserver.h"

#include "platform/connection.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace platform {
class DataSet;
}

namespace operationtest {

// The real server (every module) in this process on a database the test chose: SQLite or
// PostgreSQL, fresh and seeded with the small demo (`items` stock items), or one that already
// holds data (a restore).
class ServerOn
{
public:
    ServerOn(const appserver::DatabaseOptions &options, bool seedDemo, int items = 60);
    ~ServerOn();
    ServerOn(const ServerOn &) = delete;
    ServerOn &operator=(const ServerOn &) = delete;

    quint16 port() const { return m_server->port(); }
    // As the demo user bound to that computer (DEMO-PC-0000 ... 0004), not yet opened.
    platform::Connection connectionFor(const QString &machineId) const;

private:
    std::unique_ptr<appserver::DatabasePool> m_pool;
    appserver::MethodHandlers m_handlers;
    std::unique_ptr<testsupport::TestServer> m_server;
};

// A stock item as the basket takes it.
struct Item
{
    int id = 0;
    QString code;
    QString name;
    double vat = 0;
    double price = 0;
};
// Items with a price, the first `count` by number.
std::vector<Item> PricedItems(appserver::Database &db, int count);

// Demo computers placing orders through the client's proxy, each on a thread of its own, one
// after the other until stopped: one to three items into the basket, every line selected, the
// order sent.
class OrderLoad
{
public:
    OrderLoad(const ServerOn &server, const QStringList &machines, std::vector<Item> items);
    ~OrderLoad();
    OrderLoad(const OrderLoad &) = delete;
    OrderLoad &operator=(const OrderLoad &) = delete;

    int Placed() const { return m_placed.load(); }
    // Waits for the threads; the first failure of a call, empty when none failed.
    QString Stop();

private:
    void Run(platform::Connection connection, QString machine);

    std::vector<Item> m_items;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_placed{0};
    std::mutex m_mutex;
    QString m_failure;
    std::vector<std::thread> m_threads;
};

// The orders of `copy` that are not whole: an order whose header or lines differ from those of
// the same order in `live` (lines are never changed after the order is placed here), or an
// order line without its order. One line each; empty when every order is whole.
QStringList BrokenOrders(appserver::Database &copy, appserver::Database &live);

// Every cell of a table, one line a row, for comparing two servers' answers.
QString WholeTable(const platform::DataSet *table);

} // namespace operationtest
