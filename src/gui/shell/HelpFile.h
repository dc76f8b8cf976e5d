#pragma once
#include <QString>

// The help: a set of HTML pages opened in the user's web browser.

// The help's first page: beside the program when installed, else the copy compiled into the
// program, written to the user's cache folder. AppError when it cannot be written there.
QString HelpFilePath();

// Whether the desktop has a web browser to hand the help to. Without one, opening the page
// "succeeds" (the opener starts) and nothing appears, so the program asks first.
bool WebBrowserAvailable();

// Opens the help in the browser; without a browser, tells the user where the help file is.
// With a section (the id of a heading, e.g. "bill-sale"), at that section.
void ShowHelp(const QString &section = QString(), const QString &sectionTitle = QString());
