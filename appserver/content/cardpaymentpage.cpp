/*
 * Serves the card payment page: Show draws a form for a customer number, and Pay checks and books
 * what comes back. Each form carries a token signed with an HMAC-SHA256 key that is kept in the
 * database and loaded once per instance. Pay accepts a token for two hours and spends it in
 * odeme_islem, so one form books at most one payment, then hands a CardPaymentOrder to the
 * recorder. The provider setting decides whether a test notice is shown (SimulatedBank) or payment
 * is refused (None). A re-shown form never gets the card number or CVV back, and only the card's
 * last four digits reach the order.
 */
#include "cardpaymentpage.h"

#include "webtext.h"

#include "appserver/data/database.h"
#include "common/core/error.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <exception>
#include <optional>

namespace appserver::content {
namespace {

// Two hours in seconds: the longest a form stays payable after it is issued.
constexpr qint64 kTokenLifetimeSeconds = 2 * 60 * 60;
constexpr int kMaxHolderLength = 100;

// Surrounding spaces are allowed. Zero, negative numbers and text that is not a valid int give
// none.
std::optional<qint32> CustomerNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    return number;
}

// Gives twice as many hex characters as bytes, so 16 bytes make the 32-character nonce that
// TokenValid expects.
QString RandomHex(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return QString::fromLatin1(random.toHex());
}

bool SameText(const QString &a, const QString &b)
{
    // Compares every character, so the time taken tells nothing of where they differ.
    if (a.size() != b.size())
        return false;
    // The XOR of two characters is 0 only when they match, and OR keeps any difference, so diff
    // ends at 0 only if every pair matched.
    ushort diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a.at(i).unicode() ^ b.at(i).unicode();
    return diff == 0;
}

// An amount as people type it: "1234,50", "1.234,50", "1234.50" or "1,234.50". None when it
// is not a number of whole cents.
std::optional<double> ParseAmount(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QStringLiteral("TL"), Qt::CaseInsensitive);
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    QChar decimal;
    // When both marks appear, the later one is the decimal mark: "1.234,50" picks ',' and
    // "1,234.50" picks '.'.
    if (comma >= 0 && dot >= 0)
        decimal = comma > dot ? QLatin1Char(',') : QLatin1Char('.');
    else if (comma >= 0)
        decimal = text.count(QLatin1Char(',')) == 1 ? QLatin1Char(',') : QChar();
    else if (dot >= 0 && text.count(QLatin1Char('.')) == 1 && text.size() - dot - 1 <= 2)
        decimal = QLatin1Char('.');
    QString whole = text;
    QString cents;
    if (!decimal.isNull()) {
        const qsizetype at = text.lastIndexOf(decimal);
        whole = text.left(at);
        cents = text.mid(at + 1);
    }
    // What remains before the decimal mark may be grouped by threes.
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}([.,]\\d{3})*$"));
    static const QRegularExpression plain(QStringLiteral("^\\d+$"));
    static const QRegularExpression centsForm(QStringLiteral("^\\d{0,2}$"));
    // An empty amount fails both patterns. "1234,567" fails because its part after the decimal
    // mark has three digits.
    if (!(plain.match(whole).hasMatch() || grouped.match(whole).hasMatch()) ||
        !centsForm.match(cents).hasMatch())
        return std::nullopt;
    whole.remove(QLatin1Char('.'));
    whole.remove(QLatin1Char(','));
    bool ok = false;
    const double value =
        (whole + QLatin1Char('.') + (cents.isEmpty() ? QStringLiteral("0") : cents)).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::round(value * 100) / 100;
}

QString Money(double value)
{
    // The Turkish locale groups with '.' and uses ',' for decimals, so 1234.5 becomes "1.234,50
    // TL".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, 'f', 2) +
           QStringLiteral(" TL");
}

// Starting from the rightmost digit, every second digit is doubled, 9 is subtracted from any
// result above 9, and the sum must end in 0. For example, "79927398713" sums to 70. Callers pass
// only digits.
bool LuhnValid(const QString &digits)
{
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits.at(i).digitValue();
        if (twice) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

// The last day of the card's month must not have passed.
bool ExpiryValid(const QString &text, const QDate &today)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const int month = m.captured(1).toInt();
    int year = m.captured(2).toInt();
    // A two-digit year means 20YY, so "08/27" is August 2027.
    if (year < 100)
        year += 2000;
    if (month < 1 || month > 12)
        return false;
    const QDate first(year, month, 1);
    // The first day of the next month must come after today, so a card still passes on the last
    // day of its month. Years more than 20 ahead are refused.
    return first.addMonths(1) > today && year <= today.year() + 20;
}

QString Hidden(const char *name, const QString &value)
{
    // The value is escaped with Html before it goes into the attribute.
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
        .arg(QLatin1String(name), Html(value));
}

// The simulated bank books only for accounts that exist; it answers no more than that.
bool CustomerExists(Database &db, qint32 id)
{
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM cari WHERE id = ?"), {id}).toInt() > 0;
}

const QString &TestPaymentNotice()
{
    static const QString text = QStringLiteral(
        "Bu bir deneme ödemesidir: sayfa gerçek bir bankaya bağlı değildir ve kartınızdan "
        "çekim yapılmaz.");
    return text;
}

const QString &NoProviderNotice()
{
    static const QString text = QStringLiteral(
        "Kredi kartı ile ödeme şu anda alınamıyor: bu sunucuya bağlı bir ödeme kuruluşu yok.");
    return text;
}

} // namespace

CardPaymentPage::CardPaymentPage(QString firmName, CardPaymentProvider provider,
                                 CardPaymentRecorder recorder)
    : m_firmName(std::move(firmName)), m_provider(provider), m_recorder(std::move(recorder))
{
}

// call_once loads the key at most once per instance, even under concurrent requests. If the lambda
// throws, call_once is not marked done, so a later call tries again.
const QByteArray &CardPaymentPage::SigningKey(Database &db) const
{
    std::call_once(m_keyLoaded, [&] {
        // Whichever instance comes first stores its key; the others read that one.
        db.Exec(QStringLiteral("INSERT INTO sunucu_anahtar (ad, deger) VALUES (?, ?)"
                               " ON CONFLICT (ad) DO NOTHING"),
                {QStringLiteral("odeme_formu"), RandomHex(32)});
        // The stored value is hex text. Anything that decodes to fewer than 32 bytes is refused
        // rather than used as a key.
        const QByteArray key = QByteArray::fromHex(
            db.Scalar(QStringLiteral("SELECT deger FROM sunucu_anahtar WHERE ad = ?"),
                      {QStringLiteral("odeme_formu")})
                .toString()
                .toLatin1());
        if (key.size() < 32)
            throw platform::Error(QStringLiteral("The payment forms' signing key is damaged."));
        // m_key is written only here. Signature reads m_key directly, which is why Show and Pay
        // call SigningKey first.
        m_key = key;
    });
    return m_key;
}

QString CardPaymentPage::Signature(const QString &nonce, const QString &issued,
                                   qint32 customerId) const
{
    // The customer number is part of the signed message, so a token issued for one customer fails
    // for any other.
    const QByteArray message =
        (nonce + QLatin1Char('.') + issued + QLatin1Char('.') + QString::number(customerId))
            .toLatin1();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message, m_key, QCryptographicHash::Sha256).toHex());
}

QString CardPaymentPage::Token(qint32 customerId) const
{
    const QString nonce = RandomHex(16);
    const QString issued = QString::number(QDateTime::currentSecsSinceEpoch());
    // Token layout: a 32-hex nonce, a dot, the issue time in epoch seconds, a dot, then the 64-hex
    // HMAC.
    return nonce + QLatin1Char('.') + issued + QLatin1Char('.') +
           Signature(nonce, issued, customerId);
}

bool CardPaymentPage::TokenValid(const QString &token, qint32 customerId) const
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[0].size() != 32)
        return false;
    bool ok = false;
    const qint64 issued = parts[1].toLongLong(&ok);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A token issued at time t is accepted from t-60 (allowing for clock lead) up to t+7200. At
    // t+7201, now - issued exceeds the lifetime and the token is refused.
    if (!ok || issued > now + 60 || now - issued > kTokenLifetimeSeconds)
        return false;
    // The signature is recomputed from the token's own nonce and time text, so any change to
    // either part breaks it.
    return SameText(parts[2], Signature(parts[0], parts[1], customerId));
}

HttpAnswer CardPaymentPage::Message(int status, const QString &cssClass, const QString &text) const
{
    // The text is escaped, but cssClass is inserted as given.
    return HtmlAnswer(status, m_firmName + QStringLiteral(" - Kredi Kartı ile Ödeme"),
                      QStringLiteral("<p class=\"%1\">%2</p>").arg(cssClass, Html(text)));
}

HttpAnswer CardPaymentPage::FormAnswer(int status, qint32 customerId, const FormFields &values,
                                       const QString &error) const
{
    // An empty or missing branch is shown and posted as MERKEZ.
    const QString branch = values.Value(QLatin1String("sube")).trimmed().isEmpty()
                               ? QStringLiteral("MERKEZ")
                               : values.Value(QLatin1String("sube")).trimmed();
    const QString balanceText = values.Value(QLatin1String("bakiye"));
    // The minus sign is removed before parsing because ParseAmount accepts no sign; the sign is
    // read again from the original text.
    const std::optional<double> balance =
        ParseAmount(QString(balanceText).remove(QLatin1Char('-')));
    // The customer owes only when the balance parses, is positive and has no leading minus.
    const bool owes =
        balance && !balanceText.trimmed().startsWith(QLatin1Char('-')) && *balance > 0;
    QString amount = values.Value(QLatin1String("tutar"));
    // On the first showing there is no amount field, so the amount owed is offered: "1.234,50"
    // parses to 1234.5, is formatted as "1.234,50" and becomes "1234,50" once dots are removed. An
    // amount field that was sent, even an empty one, is kept.
    if (!values.Has(QLatin1String("tutar")) && owes)
        amount = QLocale(QLocale::Turkish, QLocale::Turkey)
                     .toString(*balance, 'f', 2)
                     .remove(QLatin1Char('.'));

    QString body;
    body += QStringLiteral("<h1>Kredi Kartı ile Ödeme</h1>");
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"hata\">%1</p>").arg(Html(error));
    if (m_provider == CardPaymentProvider::SimulatedBank)
        body += QStringLiteral("<p><strong>%1</strong></p>").arg(Html(TestPaymentNotice()));
    const QString firm = values.Value(QLatin1String("firmasi"));
    body += QStringLiteral("<table><tr><td>Cari No</td><td>%1</td></tr>"
                           "<tr><td>Firma</td><td>%2</td></tr><tr><td>Şube</td><td>%3</td></tr>"
                           "<tr><td>Güncel Bakiye</td><td>%4</td></tr></table>")
                .arg(QString::number(customerId), Html(firm), Html(branch),
                     balance ? Html((balanceText.trimmed().startsWith(QLatin1Char('-'))
                                         ? QStringLiteral("-")
                                         : QString()) +
                                    Money(*balance))
                             : QStringLiteral("-"));
    // Without a provider, the customer details are shown but no form is drawn.
    if (m_provider == CardPaymentProvider::None) {
        body += QStringLiteral("<p class=\"hata\">%1</p>").arg(Html(NoProviderNotice()));
        return HtmlAnswer(status, m_firmName + QStringLiteral(" - Kredi Kartı ile Ödeme"), body);
    }
    body += QStringLiteral("<form method=\"post\" action=\"miravel.html\" autocomplete=\"off\">");
    body += Hidden("carino", QString::number(customerId));
    body += Hidden("sube", branch);
    body += Hidden("firmasi", firm);
    body += Hidden("bakiye", balanceText);
    // A fresh token is signed each time the form is drawn, so a form re-shown after an error
    // starts a new two-hour window.
    body += Hidden("islem", Token(customerId));
    // Only the amount and the holder name are filled back in; the card number and CVV always start
    // empty.
    body +=
        QStringLiteral(
            "<label for=\"tutar\">Ödenecek Tutar (TL)</label>"
            "<input id=\"tutar\" name=\"tutar\" value=\"%1\" required>"
            "<label for=\"kartsahibi\">Kart Üzerindeki İsim</label>"
            "<input id=\"kartsahibi\" name=\"kartsahibi\" value=\"%2\" maxlength=\"100\" required>"
            "<label for=\"kartno\">Kart Numarası</label>"
            "<input id=\"kartno\" name=\"kartno\" inputmode=\"numeric\" maxlength=\"23\" required>"
            "<label for=\"sonkullanma\">Son Kullanma (AA/YY)</label>"
            "<input id=\"sonkullanma\" name=\"sonkullanma\" maxlength=\"7\" required>"
            "<label for=\"cvv\">Güvenlik Kodu (CVV)</label>"
            "<input id=\"cvv\" name=\"cvv\" inputmode=\"numeric\" maxlength=\"4\" required>"
            "<button type=\"submit\">Ödemeyi Yap</button></form>")
            .arg(Html(amount), Html(values.Value(QLatin1String("kartsahibi"))));
    return HtmlAnswer(status, m_firmName + QStringLiteral(" - Kredi Kartı ile Ödeme"), body);
}

HttpAnswer CardPaymentPage::Show(Database &db, const FormFields &query) const
{
    // Loads the key before FormAnswer signs a token with it.
    SigningKey(db);
    const std::optional<qint32> number = CustomerNumber(query.Value(QLatin1String("carino")));
    if (!number)
        return Message(404, QStringLiteral("hata"), QStringLiteral("Cari hesap bulunamadı."));
    // Only the simulated bank checks that the customer exists before showing the form.
    if (m_provider == CardPaymentProvider::SimulatedBank && !CustomerExists(db, *number))
        return Message(404, QStringLiteral("hata"), QStringLiteral("Cari hesap bulunamadı."));
    return FormAnswer(200, *number, query, QString());
}

HttpAnswer CardPaymentPage::Pay(Database &db, const FormFields &form) const
{
    SigningKey(db);
    // Refused before anything is read or written: without a provider no payment exists.
    if (m_provider == CardPaymentProvider::None)
        return Message(503, QStringLiteral("hata"),
                       NoProviderNotice() + QStringLiteral(" Kartınızdan çekim yapılmadı."));
    const std::optional<qint32> number = CustomerNumber(form.Value(QLatin1String("carino")));
    if (!number || !CustomerExists(db, *number))
        return Message(404, QStringLiteral("hata"), QStringLiteral("Cari hesap bulunamadı."));
    const qint32 customerId = *number;

    const QString token = form.Value(QLatin1String("islem"));
    // A missing, expired or forged token re-shows the form with a new token instead of paying.
    if (!TokenValid(token, customerId))
        return FormAnswer(
            400, customerId, form,
            QStringLiteral("Ödeme formunun süresi dolmuş. Lütfen bilgileri tekrar giriniz."));

    const std::optional<double> amount = ParseAmount(form.Value(QLatin1String("tutar")));
    const QString holder = form.Value(QLatin1String("kartsahibi")).simplified();
    QString card = form.Value(QLatin1String("kartno"));
    card.remove(QLatin1Char(' '));
    card.remove(QLatin1Char('-'));
    static const QRegularExpression cardForm(QStringLiteral("^\\d{13,19}$"));
    static const QRegularExpression cvvForm(QStringLiteral("^\\d{3,4}$"));
    QString problem;
    // Checks stop at the first problem, so the customer sees one message at a time. For example,
    // an amount of "0" parses to 0 and fails the first check.
    if (!amount || *amount < 0.01 || *amount > kMaxCardPayment)
        problem =
            QStringLiteral("Tutar 0,01 ile %1 arasında olmalıdır.").arg(Money(kMaxCardPayment));
    else if (holder.isEmpty() || holder.size() > kMaxHolderLength)
        problem = QStringLiteral("Kart üzerindeki isim 1 ile %1 karakter arasında olmalıdır.")
                      .arg(kMaxHolderLength);
    else if (!cardForm.match(card).hasMatch() || !LuhnValid(card))
        problem = QStringLiteral("Kart numarası geçersiz.");
    else if (!ExpiryValid(form.Value(QLatin1String("sonkullanma")), QDate::currentDate()))
        problem = QStringLiteral("Son kullanma tarihi geçersiz.");
    else if (!cvvForm.match(form.Value(QLatin1String("cvv")).trimmed()).hasMatch())
        problem = QStringLiteral("Güvenlik kodu geçersiz.");
    if (!problem.isEmpty())
        return FormAnswer(400, customerId, form, problem);
    // The declined test card is answered after the form checks pass and before anything is
    // written.
    if (card == QLatin1String(kDeclinedTestCard))
        return FormAnswer(402, customerId, form,
                          QStringLiteral("Kartınız bankanızca onaylanmadı."));
    if (!m_recorder)
        return Message(503, QStringLiteral("hata"),
                       QStringLiteral("Ödeme şu anda alınamıyor. Kartınızdan çekim yapılmadı."));

    // One payment per form: the token is spent before the payment is booked.
    {
        Transaction tx(db);
        const QSqlQuery spent = db.Exec(
            QStringLiteral("INSERT INTO odeme_islem (islem, cari_id, zaman) VALUES (?, ?, ?)"
                           " ON CONFLICT (islem) DO NOTHING"),
            {token, customerId, NowText()});
        // ON CONFLICT DO NOTHING affects no row when the token has already been spent, so a form
        // that is sent again gets a 409 and books nothing.
        if (spent.numRowsAffected() != 1)
            return Message(
                409, QStringLiteral("hata"),
                QStringLiteral(
                    "Bu ödeme formu daha önce gönderildi; aynı ödeme ikinci kez alınmadı."));
        // The token is committed before the recorder runs, so a second send of the same form is
        // refused even while the first is still being booked.
        tx.Commit();
    }
    CardPaymentOrder order;
    order.customerId = customerId;
    order.amount = *amount;
    order.cardLast4 = card.right(4);
    order.cardHolder = holder;
    // bounded(900000) returns 0 to 899999, so the approval code always has six digits, from 100000
    // to 999999.
    order.approvalCode = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
    order.simulated = m_provider == CardPaymentProvider::SimulatedBank;
    qint32 receipt = 0;
    try {
        // The recorder receives the database and the order, and returns the receipt number shown
        // to the customer.
        receipt = m_recorder(db, order);
    } catch (const std::exception &e) {
        // Nothing was booked: the same form may be sent again.
        db.Exec(QStringLiteral("DELETE FROM odeme_islem WHERE islem = ?"), {token});
        // The exception's text is decoded as UTF-8 and shown in the message.
        return Message(500, QStringLiteral("hata"),
                       QStringLiteral("Ödemeniz kaydedilemedi, kartınızdan çekim yapılmadı: %1")
                           .arg(QString::fromUtf8(e.what())));
    }
    // %6, the test notice, appears before %1 in the text. QString::arg fills placeholders by
    // number, not by position, so the notice lands there.
    const QString body =
        QStringLiteral(
            "<h1>Ödemeniz Alındı</h1><p class=\"tamam\">Teşekkür ederiz.</p>"
            "<p><strong>%6</strong></p><table>"
            "<tr><td>Firma</td><td>%1</td></tr><tr><td>Tutar</td><td>%2</td></tr>"
            "<tr><td>Kart</td><td>**** **** **** %3</td></tr><tr><td>Onay Kodu</td><td>%4</td></tr>"
            "<tr><td>Dekont No</td><td>%5</td></tr></table>")
            .arg(Html(form.Value(QLatin1String("firmasi"))), Html(Money(order.amount)),
                 Html(order.cardLast4), Html(order.approvalCode), QString::number(receipt),
                 Html(TestPaymentNotice()));
    return HtmlAnswer(200, m_firmName + QStringLiteral(" - Kredi Kartı ile Ödeme"), body);
}

} // namespace appserver::content
