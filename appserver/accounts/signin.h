#pragma once

#include "appserver/transport/principal.h"

#include <QJsonObject>
#include <QString>

namespace appserver {
class Database;
}

namespace appserver::accounts {

// The longest machine identifier the server looks up or remembers.
inline constexpr int kMaxMachineIdLength = 100;

// The program version the server offers: the setting "version", 7 when it is not set.
int OfferedVersion(Database &db);

// The sign-in answer for a computer: the marshalled session record of the user registered for
// that machine identifier (Varmi true), or, for a computer the server does not know, a record
// with Varmi false, empty identity and the offered version. The attempt of an unknown computer
// is remembered as an access request.
//
// The server keeps no passwords, and gives none away: the record's password (FSIFRE) is the
// one the request proved (Principal::password) when its credentials prove that very user on
// that machine, and empty otherwise. So the client's own comparison of the typed name and
// password with the record still accepts a right password and refuses a wrong one.
QJsonObject SignInRecord(Database &db, const QString &machineId, const Principal *caller);

} // namespace appserver::accounts
