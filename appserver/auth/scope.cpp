/*
 * Decides which customer accounts and documents a signed-in caller may act for, and refuses the
 * rest with a 403 RequestError. Scope::Condition turns the caller's customer type into an SQL
 * condition with positional values. InScope places that condition in a one-row query over the
 * customer table or a document table, and Covers, RequireCustomer and RequireDocument read its 1,
 * 0 or invalid answer, so a number that finds no row goes through. RequireSelf and
 * RequireSessionRecord compare user numbers from the call with the caller's own.
 */
#include "scope.h"

#include "appserver/data/database.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/requesterror.h"
#include "common/core/marshal.h"
#include "common/records/baglantiu.h"

namespace appserver::auth {
namespace {

// The HTTP status that every refusal in this file carries.
constexpr int kForbidden = 403;

// Where a document kind's owner is found: `from` is the FROM clause, `key` the column holding the
// document number, and `owner` the customer number column that is joined to the customer table as
// `c`.
struct DocumentOwner
{
    const char *from; // the document's table (and its order), aliased so `owner` resolves
    const char *key;
    const char *owner;
    const char *what; // for the refusal
};

// Each listed kind has its own case; any other value falls through to Q_UNREACHABLE.
DocumentOwner OwnerOf(Document kind)
{
    switch (kind) {
    case Document::Order:
        return {"siparis d", "d.id", "d.cari_id", "sipariş"};
    case Document::OrderLine:
        // An order line has no customer of its own, so its owner is read from its order through
        // the join.
        return {"siparis_satir d JOIN siparis o ON o.id = d.siparis_id", "d.id", "o.cari_id",
                "sipariş satırı"};
    case Document::BasketLine:
        return {"sepet d", "d.id", "d.cari_id", "sepet satırı"};
    case Document::StatementLine:
        return {"cari_hareket d", "d.id", "d.cari_id", "cari hareket"};
    case Document::CardPaymentSlip:
        return {"sanalpos_odeme d", "d.id", "d.cari_id", "sanal POS ödemesi"};
    }
    Q_UNREACHABLE();
}

// 1 when the customer the query finds is in scope, 0 when it is not, invalid when the query
// finds nothing.
QVariant InScope(Database &db, const Scope &scope, const QString &from, const QString &where,
                 qint64 number)
{
    // The condition's values go in first and the number last, matching the placeholder order. For
    // example, a type 1 caller with salesperson 7 asking about customer 42 gets the values [7, 42]
    // for "... c.satici_id = ? ... WHERE c.id = ?".
    QVariantList values;
    const QString condition = scope.Condition(QStringLiteral("c"), values);
    values << number;
    // Asked on most calls: one round trip (ExecOnce) instead of three.
    QSqlQuery query =
        db.ExecOnce(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM %2 WHERE %3 = ?")
                        .arg(condition, from, where),
                    values);
    // An invalid QVariant means no row matched, which callers keep apart from a 0 (found but out
    // of scope).
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

Scope Scope::Of(const MethodCall &call)
{
    // A call that no credentials proved has no Principal, so it is refused before any scope is
    // built.
    const Principal *caller = call.Caller();
    if (!caller)
        throw RequestError(kForbidden,
                           QStringLiteral("%1: bu işlem için oturum açılmalı.").arg(call.Name()));
    return Scope(*caller);
}

QString Scope::Condition(const QString &alias, QVariantList &values) const
{
    // A type 2 caller's condition is always true and adds no values.
    if (m_caller.customerType == 2)
        return QStringLiteral("1 = 1");
    if (m_caller.customerType == 1) {
        // A type 1 caller without a salesperson number matches no customer at all.
        if (m_caller.salespersonId <= 0)
            return QStringLiteral("1 = 0");
        values << m_caller.salespersonId;
        return alias + QStringLiteral(".satici_id = ?");
    }
    // Every other type is treated as a dealer limited to its own account. Without an own customer
    // number, the condition matches nothing.
    if (m_caller.ownCustomerId <= 0)
        return QStringLiteral("1 = 0");
    values << m_caller.ownCustomerId;
    return alias + QStringLiteral(".id = ?");
}

bool Scope::Covers(Database &db, qint64 customerId) const
{
    // For a dealer whose own id is 42, customer 42 yields 1 and customer 43 yields 0. A number
    // with no customer row yields an invalid value.
    const QVariant covered =
        InScope(db, *this, QStringLiteral("cari c"), QStringLiteral("c.id"), customerId);
    // An invalid answer (no such customer) counts as covered, so RequireCustomer lets it through.
    return !covered.isValid() || covered.toInt() == 1;
}

void Scope::RequireCustomer(Database &db, qint64 customerId) const
{
    if (!Covers(db, customerId))
        throw RequestError(kForbidden,
                           QStringLiteral("%1 kullanıcısı %2 numaralı cari hesap adına işlem "
                                          "yapamaz.")
                               .arg(m_caller.name)
                               .arg(customerId));
}

void Scope::RequireDocument(Database &db, Document kind, qint64 number) const
{
    const DocumentOwner owner = OwnerOf(kind);
    // The document table is joined to the customer table as `c` through the owner column, so the
    // same scope condition applies to the owner.
    const QVariant covered =
        InScope(db, *this,
                QLatin1String(owner.from) + QStringLiteral(" JOIN cari c ON c.id = ") +
                    QLatin1String(owner.owner),
                QLatin1String(owner.key), number);
    // Refuses only a document that exists and whose owner is out of scope. A number that finds
    // nothing passes.
    if (covered.isValid() && covered.toInt() != 1)
        throw RequestError(kForbidden,
                           QStringLiteral("%1 kullanıcısı %2 numaralı %3 kaydını göremez: "
                                          "başka bir cari hesabın kaydı.")
                               .arg(m_caller.name)
                               .arg(number)
                               .arg(QString::fromUtf8(owner.what)));
}

void Scope::RequireSelf(qint64 userId) const
{
    // The check applies to every customer type, so salespersons cannot act as another user either.
    if (userId != m_caller.userId)
        throw RequestError(kForbidden,
                           QStringLiteral("Başka bir kullanıcı (%1) adına işlem yapılamaz; oturum "
                                          "%2 kullanıcısınındır.")
                               .arg(userId)
                               .arg(m_caller.name));
}

std::unique_ptr<TSonucBilgisi> Scope::RequireSessionRecord(Database &db,
                                                           const QJsonValue &record) const
{
    // A null result, for a missing or unreadable record, is refused as no session sent.
    std::unique_ptr<TSonucBilgisi> session =
        platform::marshal::Reader().Read<TSonucBilgisi>(record);
    if (!session)
        throw RequestError(kForbidden, QStringLiteral("Oturum bilgisi gönderilmedi."));
    // The record's user number must be the caller's own, checked before any database lookup.
    if (session->Sirano() != m_caller.userId)
        throw RequestError(kForbidden, QStringLiteral("Oturum bilgisi geçersiz: bu bilgisayara "
                                                      "kayıtlı etkin bir kullanıcı yok."));
    RequireCustomer(db, session->CARINO()); // 0 names no customer, and passes
    return session;
}

} // namespace appserver::auth
