#pragma once

#include "appserver/transport/httpmessage.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>

namespace appserver {
class Database;
}

namespace appserver::content {

class FormFields;

// A card payment the page has approved, to be booked on the customer's account.
struct CardPaymentOrder
{
    qint32 customerId = 0;
    double amount = 0; // lira, whole cents
    QString cardLast4;
    QString cardHolder;
    QString approvalCode;
    bool simulated = false; // approved by the simulated bank: no card was charged
};
// Books the payment (in its own transaction) and returns the receipt's number; raises
// platform::Error when it cannot.
using CardPaymentRecorder = std::function<qint32(Database &db, const CardPaymentOrder &order)>;

// Who approves the page's card payments. No bank is connected yet; the simulated one is for
// demonstrations only (the server's --demo-payments).
enum class CardPaymentProvider {
    None,          // the page shows what it was opened with and takes no payment
    SimulatedBank, // approves any valid card; no card is charged, the page says it is a test
};

inline constexpr double kMaxCardPayment = 1000000;
// A test card that the page always declines, so that a refusal can be tried.
inline constexpr const char *kDeclinedTestCard = "4000000000000002";

// The card-payment page (miravel.html). It shows the customer number, firm, branch and balance
// the client put into the address, never what the database knows of that number (anyone can
// type an address). Without a provider that is all: a payment sent anyway is refused before
// anything is written. With the simulated bank it adds a form for the amount and a card that
// comes back by POST, and says that this is a test: any card number that passes the check
// digit with a valid expiry month and CVV is approved, except kDeclinedTestCard. The card
// number and CVV are never stored, only the last four digits go on.
//
// Each form carries a signed token that is good for one payment for its customer within two
// hours: a form sent twice (a reload, a double click) books one payment.
class CardPaymentPage
{
public:
    CardPaymentPage(QString firmName, CardPaymentProvider provider, CardPaymentRecorder recorder);

    HttpAnswer Show(Database &db, const FormFields &query) const;
    HttpAnswer Pay(Database &db, const FormFields &form) const;

private:
    const QByteArray &SigningKey(Database &db) const;
    QString Token(qint32 customerId) const;
    bool TokenValid(const QString &token, qint32 customerId) const;
    QString Signature(const QString &nonce, const QString &issued, qint32 customerId) const;
    HttpAnswer FormAnswer(int status, qint32 customerId, const FormFields &values,
                          const QString &error) const;
    HttpAnswer Message(int status, const QString &cssClass, const QString &text) const;

    QString m_firmName;
    CardPaymentProvider m_provider;
    CardPaymentRecorder m_recorder;
    // Signs the forms' tokens. Kept in the database, made by the first instance that needs it,
    // so that every instance on the database accepts the forms of the others.
    mutable QByteArray m_key;
    mutable std::once_flag m_keyLoaded;
};

} // namespace appserver::content
