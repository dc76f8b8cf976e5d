#pragma once
#include <QString>

// The stored form of an operator's password: 32 lowercase hex digits of MD5 over the GBK bytes
// of the upper-cased user name, the upper-cased password and a fixed salt. Upper-casing makes
// passwords compare without regard to letter case; GBK keeps the hashes of existing sets valid.
QString PasswordHash(const QString &userName, const QString &password);

// Whether a typed password matches a stored hash. A password with a character GBK cannot hold
// never matches: the encoder would turn that character into "?", and "a☃" would open the
// account whose password is "a?".
bool PasswordMatches(const QString &storedHash, const QString &userName, const QString &password);

// Refuses, when a password is set, a character GBK cannot hold (AppError naming it).
void CheckPasswordCharacters(const QString &password);
