/*
 * Couples the application server with a client-side order load for tests. ServerOn migrates and
 * optionally seeds the database over one connection, then builds a pool, registers every method on
 * the handlers and starts a TestServer on them. OrderLoad runs one thread per demo machine, each
 * with a connection from ServerOn::connectionFor. Each thread repeatedly fills a basket through
 * TServerMethods1Client and places an order, counting placed orders in an atomic. The first
 * exception from any thread is kept under a mutex and returned by Stop. PricedItems feeds the
 * load, and BrokenOrders and WholeTable compare results afterwards.
 */
#include "serveron.h"

#include "appserver/modules.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "server/proxy/proxim.h"
#include "support/tabletext.h"

#include <QSqlQuery>

namespace operationtest {

ServerOn::ServerOn(const appserver::DatabaseOptions &options, bool seedDemo, int items)
{
    {
        // This connection lives in its own block, so it is closed before the pool opens its
        // connections.
        appserver::Database db(options);
        appserver::MigrateSchema(db, appserver::AllSchemaSteps());
        if (seedDemo) {
            appserver::DemoOptions demo;
            demo.items = items;
            appserver::SeedDemo(db, demo);
        }
    }
    // Order matters: the handlers are registered against the pool, and the server is built on the
    // handlers.
    m_pool = std::make_unique<appserver::DatabasePool>(options);
    appserver::RegisterAllMethods(m_handlers, *m_pool);
    m_server = std::make_unique<testsupport::TestServer>(m_handlers);
}

ServerOn::~ServerOn()
{
    m_server.reset(); // no worker may use the pool after this
    m_pool.reset();
}

platform::Connection ServerOn::connectionFor(const QString &machineId) const
{
    int count = 0;
    const appserver::DemoUser *users = appserver::DemoUsers(&count);
    // Finds machineId in the demo user table and returns an unopened connection with that user's
    // name, password and machine id. An id not in the table raises platform::Error.
    for (int i = 0; i < count; ++i) {
        if (machineId != QLatin1String(users[i].machineId))
            continue;
        platform::Connection c = m_server->connection();
        c.SetCredentials(QString::fromLatin1(users[i].name), QString::fromLatin1(users[i].password),
                         machineId);
        return c;
    }
    throw platform::Error(QStringLiteral("%1 is not a computer of the demo").arg(machineId));
}

std::vector<Item> PricedItems(appserver::Database &db, int count)
{
    std::vector<Item> items;
    // ORDER BY id with the bound LIMIT gives the same items for the same data. Columns map by
    // position to id, code, name, vat and price.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT id, kod, adi, kdv, listefiyat FROM stok"
                                         " WHERE listefiyat > 0 ORDER BY id LIMIT ?"),
                          {count});
    while (q.next())
        items.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toDouble(), q.value(4).toDouble()});
    return items;
}

OrderLoad::OrderLoad(const ServerOn &server, const QStringList &machines, std::vector<Item> items)
    : m_items(std::move(items))
{
    // Threads start only after m_items is set. The atomics and mutex are declared before
    // m_threads, so they exist before any thread runs.
    for (const QString &machine : machines)
        m_threads.emplace_back(&OrderLoad::Run, this, server.connectionFor(machine), machine);
}

OrderLoad::~OrderLoad()
{
    Stop();
}

QString OrderLoad::Stop()
{
    // Each thread checks m_stop once per round, so it ends after its current order. Join then
    // makes m_failure final before it is read. A second call finds no joinable thread.
    m_stop = true;
    for (std::thread &t : m_threads)
        if (t.joinable())
            t.join();
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void OrderLoad::Run(platform::Connection connection, QString machine)
{
    try {
        connection.Open();
        TServerMethods1Client proxy(&connection);
        TSonucBilgisi session;
        const TSonucBilgisi *signedIn = proxy.BuyukGetir(machine);
        if (!signedIn)
            throw platform::Error(QStringLiteral("no session record"));
        // The session record is copied once. copy() then hands each SepetEkle2 and SiparisKaydet
        // call a fresh unique_ptr of it.
        session.Kopyala(*signedIn);
        const auto copy = [&session] {
            auto b = std::make_unique<TSonucBilgisi>();
            b->Kopyala(session);
            return b;
        };
        const int customer = session.CARINO();
        for (int round = 0; !m_stop; ++round) {
            for (int line = 0; line <= round % 3; ++line) {
                const Item &item = m_items[size_t(round * 3 + line) % m_items.size()];
                proxy.SepetEkle2(copy(), customer, item.id, item.code, item.name,
                                 1 + (round + line) % 5, item.vat, item.price, 0, session.Sirano(),
                                 0, 0, 0, 0);
            }
            const platform::DataSet *basket = proxy.SepetVer2(customer);
            // Every basket row is selected by its SIRANO. A null basket skips the loop.
            for (int row = 0; basket && row < basket->RecordCount(); ++row)
                proxy.SepetSecimGuncelle(
                    int(basket->FieldByName(QStringLiteral("SIRANO")).IntAt(row)), 1);
            if (!proxy.SiparisKaydet(copy(), customer, 1, 1, QStringLiteral("yük altında"),
                                     session.Sirano(), 1))
                throw platform::Error(QStringLiteral("the order was not taken"));
            // Counted only after SiparisKaydet succeeds, and the tests wait on this count.
            ++m_placed;
        }
    } catch (const std::exception &e) {
        // Only the first failure across all threads is kept. This thread ends while the others
        // carry on.
        std::lock_guard lock(m_mutex);
        if (m_failure.isEmpty())
            m_failure = machine + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
}

QStringList BrokenOrders(appserver::Database &copy, appserver::Database &live)
{
    const QString header =
        QStringLiteral("SELECT id, cari_id, durum, tutar, nettutar FROM siparis WHERE id = ?");
    const QString lines = QStringLiteral(
        "SELECT id, stok_id, miktar, ilkfiyat FROM siparis_satir WHERE siparis_id = ? ORDER BY id");
    QStringList broken;
    QSqlQuery orders = copy.Exec(QStringLiteral("SELECT id FROM siparis ORDER BY id"));
    std::vector<qint64> ids;
    // The ids are read out completely before the per-order queries run on the same copy
    // connection.
    while (orders.next())
        ids.push_back(orders.value(0).toLongLong());
    // Only orders present in copy are checked, so orders that live took after the backup are not
    // reported. Header and lines are compared as text.
    for (const qint64 id : ids) {
        const QString copied = testsupport::QueryText(copy, header, {id}) + QLatin1Char('\n') +
                               testsupport::QueryText(copy, lines, {id});
        const QString original = testsupport::QueryText(live, header, {id}) + QLatin1Char('\n') +
                                 testsupport::QueryText(live, lines, {id});
        if (copied != original)
            broken << QStringLiteral("order %1: copy [%2] live [%3]").arg(id).arg(copied, original);
    }
    // Lines whose siparis_id matches no header in copy are reported together on one line.
    const QString orphans = testsupport::QueryText(
        copy, QStringLiteral("SELECT id FROM siparis_satir WHERE siparis_id NOT IN"
                             " (SELECT id FROM siparis)"));
    if (!orphans.isEmpty())
        broken << QStringLiteral("lines without an order: ") + orphans;
    return broken;
}

QString WholeTable(const platform::DataSet *table)
{
    // A null table gives "(no table)". Otherwise a header of field names joined by '|' is followed
    // by RowsText over those fields.
    if (!table)
        return QStringLiteral("(no table)");
    QStringList fields;
    for (int i = 0; i < table->FieldCount(); ++i)
        fields << table->Fields(i).FieldName();
    return fields.join(QLatin1Char('|')) + QLatin1Char('\n') +
           testsupport::RowsText(*table, fields);
}

} // namespace operationtest
