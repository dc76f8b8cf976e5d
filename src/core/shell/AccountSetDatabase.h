#pragma once
#include <QString>

// Creates a new account-set database with every table, index and seed row at the current
// schema version, and the program's rights catalogue. Fails when the file exists.
void CreateAccountSetDatabase(const QString &file);
