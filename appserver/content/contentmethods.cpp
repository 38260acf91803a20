/*
 * Registers the content methods on the handler table, binding each to the pool through
 * RegisterOnDatabase so that every handler is given a Database. Opening screens come from the
 * content module and are turned into contract records by Transfer, or are read straight from
 * acilis_reklam as tables. Banners are streamed by slot, and the ticker comes from the settings.
 * Mail and password requests are written to the outbox, after which one shared MailRelay is woken
 * to deliver them. The customer-card method checks the caller's computer and scope before building
 * the card.
 */
#include "contentmethods.h"

#include "banners.h"

#include "appserver/databasemethods.h"
#include "mailrelay.h"
#include "mailrequests.h"
#include "openingscreens.h"

#include "appserver/auth/scope.h"
#include "appserver/data/admin.h"
#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"
#include "appserver/transport/requesterror.h"
#include "common/contract/mobilstokunit.h"
#include "common/core/dataset.h"
#include "common/core/error.h"

#include <algorithm>
#include <limits>

namespace appserver {
namespace {

using content::BannerSlot;
using content::OpeningScreen;

// The JPEG goes out as hex text produced by HexText, not as raw bytes. The record is returned
// owned: single-record answers pass get() to SetRecord and let it die, while list answers move it
// into the list.
std::unique_ptr<TAcilisEkran> Transfer(const OpeningScreen &screen)
{
    auto entry = std::make_unique<TAcilisEkran>();
    entry->SetSiraNo(screen.sequence);
    entry->SetResim(content::HexText(screen.jpeg));
    entry->SetBaslik(screen.title);
    entry->SetArama(screen.target);
    return entry;
}

void RegisterScreens(MethodHandlers &handlers, DatabasePool &pool)
{
    // Clients use this count to pick the positions they then ask AcilisREklamVer for.
    RegisterOnDatabase(handlers, pool, "AcilisReklamAdet",
                       [](Database &db, const MethodCall &, MethodResult &result) {
                           result.SetInt(content::OpeningScreenCount(db));
                       });
    RegisterOnDatabase(
        handlers, pool, "AcilisREklamVer",
        [](Database &db, const MethodCall &call, MethodResult &result) {
            // The position is taken as the client sent it. OpeningScreenAt yields nothing for a
            // position without a screen, which leads to the error below.
            const int index = call.Int("sira");
            const std::optional<OpeningScreen> screen = content::OpeningScreenAt(db, index);
            // The count may have changed since the client asked for it: say so plainly.
            if (!screen)
                throw platform::Error(
                    QStringLiteral("There is no opening advert at position %1; there are %2")
                        .arg(index)
                        .arg(content::OpeningScreenCount(db)));
            result.SetRecord(Transfer(*screen).get());
        });
    // Both list methods send every screen, pictures included, in one answer. They differ only in
    // the container record: an Owned list inside TAcilisEkranlariki here, and TAcilisEkranlar
    // below.
    RegisterOnDatabase(handlers, pool, "AcilisEkranlarVer2",
                       [](Database &db, const MethodCall &, MethodResult &result) {
                           platform::marshal::Owned<TAcilisEkran> entries;
                           for (const OpeningScreen &screen : content::OpeningScreens(db))
                               entries.push_back(Transfer(screen));
                           TAcilisEkranlariki holder;
                           holder.SetEkranlar(std::move(entries));
                           result.SetRecord(&holder);
                       });
    RegisterOnDatabase(handlers, pool, "AcilisEkranlarVer",
                       [](Database &db, const MethodCall &, MethodResult &result) {
                           TAcilisEkranlar list;
                           for (const OpeningScreen &screen : content::OpeningScreens(db))
                               list.Add(Transfer(screen));
                           result.SetRecord(&list);
                       });
    RegisterOnDatabase(
        handlers, pool, "DuyuruVer", [](Database &db, const MethodCall &, MethodResult &result) {
            // Reads the table directly in sirano order, without pictures. The declared string
            // sizes use the same limits as the content module's titles and targets.
            result.SetTable(db.Table(
                QStringLiteral("SELECT sirano, baslik, arama FROM acilis_reklam ORDER BY sirano"),
                {},
                {{"SIRANO", platform::FieldType::Integer},
                 {"BASLIK", platform::FieldType::String, content::kMaxTitleLength},
                 {"ARAMA", platform::FieldType::String, content::kMaxTargetLength}}));
        });
    RegisterOnDatabase(
        handlers, pool, "DuyuruVer2", [](Database &db, const MethodCall &, MethodResult &result) {
            // Same as DuyuruVer with the picture added as a Blob column, so here it travels as raw
            // bytes rather than the hex text Transfer produces.
            result.SetTable(db.Table(
                QStringLiteral(
                    "SELECT sirano, baslik, arama, resim FROM acilis_reklam ORDER BY sirano"),
                {},
                {{"SIRANO", platform::FieldType::Integer},
                 {"BASLIK", platform::FieldType::String, content::kMaxTitleLength},
                 {"ARAMA", platform::FieldType::String, content::kMaxTargetLength},
                 {"RESIM", platform::FieldType::Blob}}));
        });
}

// The slot is captured by value, so each registered method keeps serving its own banner. The byte
// count is sent in "size" alongside the stream.
void RegisterBanner(MethodHandlers &handlers, DatabasePool &pool, const char *method,
                    BannerSlot slot)
{
    RegisterOnDatabase(handlers, pool, method,
                       [slot](Database &db, const MethodCall &, MethodResult &result) {
                           const QByteArray picture = content::BannerPicture(db, slot);
                           result.SetInt64("size", picture.size());
                           result.SetStream(picture);
                       });
}

// Every kind takes the same identity and address fields from the call. Only a free-text mail also
// takes a body, from "konu".
content::MailRequest RequestFrom(const MethodCall &call, content::MailKind kind)
{
    content::MailRequest r;
    r.kind = kind;
    r.machineId = call.String("idsi");
    r.subject = call.String("baslik");
    r.firm = call.String("firmaadi");
    r.address1 = call.String("adres1");
    r.address2 = call.String("adres2");
    r.district = call.String("ilce");
    r.city = call.String("sehir");
    r.phone = call.String("telefon");
    r.fax = call.String("fax");
    r.taxOffice = call.String("vd");
    r.taxNumber = call.String("vn");
    r.contact = call.String("yetkili");
    r.userName = call.String("kullaniciadi");
    r.password = call.String("sifre");
    r.mail = call.String("mail");
    r.cargo = call.String("kargoambar");
    if (kind == content::MailKind::FreeText) {
        r.body = call.String("konu");
        // The password a free-text mail comes with is the user's own: it is not passed on.
        r.password.clear();
    }
    return r;
}

// The answer is the outbox number (the client only needs the call to succeed).
qint32 StoredNumber(qint64 id)
{
    // Ids above the 32-bit range are clamped rather than wrapped: for example, 3000000000 becomes
    // 2147483647.
    return qint32(std::min<qint64>(id, std::numeric_limits<qint32>::max()));
}

// The three mail handlers capture the same relay. Each one wakes it only after its store call has
// returned, so a request that failed to store never triggers a delivery attempt.
void RegisterRequests(MethodHandlers &handlers, DatabasePool &pool, const ContentOptions &options)
{
    // Delivers what the outbox keeps when a relay is configured; lives as long as the handlers.
    auto relay = std::make_shared<content::MailRelay>(pool.Options(), content::MailTransport{},
                                                      std::chrono::minutes(1), options.relayLogin);
    RegisterOnDatabase(handlers, pool, "MailGonserCari",
                       [relay](Database &db, const MethodCall &call, MethodResult &result) {
                           result.SetInt(StoredNumber(content::StoreMailRequest(
                               db, RequestFrom(call, content::MailKind::Request))));
                           relay->Wake();
                       });
    RegisterOnDatabase(handlers, pool, "MailGonserCariNormal",
                       [relay](Database &db, const MethodCall &call, MethodResult &result) {
                           result.SetInt(StoredNumber(content::StoreMailRequest(
                               db, RequestFrom(call, content::MailKind::FreeText))));
                           relay->Wake();
                       });
    RegisterOnDatabase(handlers, pool, "SifremiUnuttum",
                       [relay](Database &db, const MethodCall &call, MethodResult &result) {
                           // QueuePasswordReminder reports through hasMail whether the user has an
                           // address. The answer carries that as "mailvarmi" (1 or 0), separately
                           // from whether a reminder was queued.
                           bool hasMail = false;
                           const bool queued =
                               content::QueuePasswordReminder(db, call.String("idsi"), hasMail);
                           result.SetInt("mailvarmi", hasMail ? 1 : 0);
                           result.SetBool(queued);
                           if (queued)
                               relay->Wake();
                       });
    RegisterOnDatabase(handlers, pool, "MobilCariBilgisiGetir",
                       [totals = options.accountTotals](Database &db, const MethodCall &call,
                                                        MethodResult &result) {
                           // The card shows the user of the computer it names: only the caller's
                           // own computer, and a customer of the caller's scope (0: the user's
                           // own).
                           const auth::Scope scope = auth::Scope::Of(call);
                           // Only the requested id is trimmed before it is compared with the
                           // caller's machine id. A mismatch ends the call with 403 before the
                           // database is read for the card.
                           if (call.String("_idsi").trimmed() != scope.Caller().machineId)
                               throw RequestError(
                                   403, QStringLiteral("Başka bir bilgisayarın cari bilgisi "
                                                       "istenemez."));
                           // CustomerCard then applies its own visibility rules as well. The
                           // caller is passed so that the card can carry the password the caller
                           // proved.
                           scope.RequireCustomer(db, call.Int("sirano"));
                           const std::unique_ptr<TMobilCariBilgisi> card = content::CustomerCard(
                               db, call.Int("sirano"), call.String("_idsi"), totals, call.Caller());
                           result.SetRecord(card.get());
                       });
}

} // namespace

// Uses default options, so the card's amounts are 0 and the relay has no login.
void RegisterContentMethods(MethodHandlers &handlers, DatabasePool &pool)
{
    RegisterContentMethods(handlers, pool, ContentOptions());
}

void RegisterContentMethods(MethodHandlers &handlers, DatabasePool &pool, ContentOptions options)
{
    RegisterScreens(handlers, pool);
    RegisterBanner(handlers, pool, "BannerResimVer", BannerSlot::Header);
    RegisterBanner(handlers, pool, "BannerResimVer2", BannerSlot::Strip);
    RegisterBanner(handlers, pool, "BannerResimVer3", BannerSlot::Bottom);
    // Returns whatever SetTicker last stored; that text was checked before it was written.
    RegisterOnDatabase(handlers, pool, "KayanYaziGetir",
                       [](Database &db, const MethodCall &, MethodResult &result) {
                           result.SetString(Setting(db, QStringLiteral("ticker")));
                       });
    RegisterRequests(handlers, pool, options);
}

} // namespace appserver
