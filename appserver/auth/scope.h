#pragma once

#include "appserver/transport/principal.h"

#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <memory>

class TSonucBilgisi;

namespace appserver {
class Database;
class MethodCall;
} // namespace appserver

namespace appserver::auth {

// What a method may name by its number; each belongs to exactly one customer.
enum class Document {
    Order,           // siparis
    OrderLine,       // siparis_satir, through its order
    BasketLine,      // sepet
    StatementLine,   // cari_hareket: invoices, collections and card payments on the statement
    CardPaymentSlip, // sanalpos_odeme: the card payment receipt
};

// Whom a signed-in user may act for: a dealer (customer types 0, 3 and 4, and any type not
// known) only for its own customer account, a type 1 salesperson for the customers assigned to
// them (cari.satici_id), a type 2 salesperson for every customer.
//
// The Require... checks raise RequestError(403) and are meant to run before a method reads or
// writes anything. A number that names no customer or document is let through: it shows
// nothing, and each method answers it as it always did (an empty list, 0, its own error).
class Scope
{
public:
    // The scope of whoever makes the call; refuses a call that no credentials proved.
    static Scope Of(const MethodCall &call);
    explicit Scope(Principal caller) : m_caller(std::move(caller)) {}

    const Principal &Caller() const { return m_caller; }
    bool IsSalesperson() const { return m_caller.customerType == 1 || m_caller.customerType == 2; }

    // A condition on the customer table under `alias` that keeps the customers in scope; its
    // values are appended to `values`.
    QString Condition(const QString &alias, QVariantList &values) const;

    // The customer, when it exists, is one the caller may act for.
    void RequireCustomer(Database &db, qint64 customerId) const;
    // The document, when it exists, belongs to a customer the caller may act for.
    void RequireDocument(Database &db, Document kind, qint64 number) const;
    // A user number the call gives as the one acting (who gives a line, who asks for a
    // report) must be the caller's own.
    void RequireSelf(qint64 userId) const;
    // A session record sent as an argument must be there, name the caller as its user
    // (FSirano) and, unless it names no customer (FCARINO 0), a customer in scope.
    std::unique_ptr<TSonucBilgisi> RequireSessionRecord(Database &db,
                                                        const QJsonValue &record) const;

private:
    // The owner's customer number is in scope; false for a customer that does not exist.
    bool Covers(Database &db, qint64 customerId) const;

    Principal m_caller;
};

} // namespace appserver::auth
